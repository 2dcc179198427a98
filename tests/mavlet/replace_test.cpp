// Text replacement and operator scanning of Mavlet text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mavlet/primitives/scanning.h"

namespace {

const std::string MARK(1, '\x1a');  // the marker character, code 26

TEST(ReplaceRaw, LeftmostFirstUntilNoneIsLeft) {
    struct Case {
        std::string a, find, repl, result;
    };
    const std::vector<Case> cases = {
        {"aaa", "a", "b", "bbb"},        {"abcabc", "bc", "x", "axax"},
        {"abc", "x", "y", "abc"},        {"abab", "ab", "ab", "abab"},  // repl equal to find: unchanged
        {"`a'", "a", "b", "`b'"},                                       // quotes protect nothing
        {"\\a", "a", "b", "\\b"},                                       // nor do escapes
        {"aab", "ab", "b", "b"},                                        // an occurrence formed by a replacement
        {"abb", "ab", "a", "a"},                                        // ... with its right neighbour
        {"aaabbb", "ab", "", ""},                                       // a cascade of removals
        {"aab", "ab", "bba", "bbbbaa"},                                 // a growing rule that ends
        {"a\\tb", "\\t", "\t", "a\tb"},  {"", "a", "b", ""},
        {"abc", "", "x", "abc"},          // empty find: unchanged
        {"a-b-c", "-", "--", "a--b--c"},  // repl holding find: each occurrence once
        {"aaa", "a", "aa", "aaaaaa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_REPLACERAW(c.a, c.find, c.repl), c.result)
            << "a = " << c.a << ", find = " << c.find << ", repl = " << c.repl;
}

// The replacement as literally stated: replace the leftmost occurrence, then
// search the whole text again from its start.
std::string REPLACEBYPASSES(std::string t, const std::string& find, const std::string& repl) {
    for (size_t k = t.find(find); k != std::string::npos; k = t.find(find)) t.replace(k, find.size(), repl);
    return t;
}

TEST(ReplaceRaw, OnePassEqualsRepeatedLeftmostReplacement) {
    std::mt19937 rng(7);
    auto word = [&](size_t most) {
        std::string w;
        for (size_t k = rng() % (most + 1); k > 0; --k) w += "ab"[rng() % 2];
        return w;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string a = word(16);
        std::string find = word(4), repl = word(3);
        // Rules that shrink the text, or whose replacement cannot form a new
        // occurrence, always end.
        const bool ends = repl.size() < find.size() || (find.size() == 1 && repl.find(find) == std::string::npos);
        if (find.empty() || !ends) continue;
        ASSERT_EQ(FUNC_REPLACERAW(a, find, repl), REPLACEBYPASSES(a, find, repl))
            << "a = " << a << ", find = " << find << ", repl = " << repl;
    }
}

// The callers protect a replacement from further replacement by going through
// the marker character: escaped quote marks stay, unescaped ones go.
TEST(ReplaceRaw, MarkerCharacterProtectsAReplacement) {
    std::string t = "`a\\`b'";
    t = FUNC_REPLACERAW(t, "\\`", MARK);
    t = FUNC_REPLACERAW(t, "`", "");
    t = FUNC_REPLACERAW(t, "'", "");
    t = FUNC_REPLACERAW(t, MARK, "`");
    EXPECT_EQ(t, "a`b");
}

// A rule that keeps the text's length can take many passes and still end:
// swapping "ba" for "ab" ends only when every "a" stands before every "b".
TEST(ReplaceRaw, LongRunOfALengthKeepingRuleEnds) {
    const std::string a = std::string(1500, 'b') + std::string(1500, 'a');
    EXPECT_EQ(FUNC_REPLACERAW(a, "ba", "ab"), std::string(1500, 'a') + std::string(1500, 'b'));
}

// A rule whose repetition would grow the text without useful end gives the
// single-pass result instead of hanging or exhausting memory.
TEST(ReplaceRaw, RunawayGrowthFallsBackToOnePass) {
    const std::string a = std::string(40, 'a') + "b";
    EXPECT_EQ(FUNC_REPLACERAW(a, "ab", "bbaa"), std::string(39, 'a') + "bbaa");
}

TEST(ReplaceWord, QuoteEscapeAndBraceAware) {
    struct Case {
        std::string a, find, repl;
        int64_t depth;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"[x]+`[x]'", "[x]", "5", 0, "5+`[x]'"},
        {"{[x]}", "[x]", "5", 0, "{[x]}"},
        {"{[x]}", "[x]", "5", 1, "{5}"},
        {"{{{[x]}}}", "[x]", "5", -1, "{{{5}}}"},
        {"{{{[x]}}}", "[x]", "5", 2, "{{{[x]}}}"},
        {"{{{[x]}}}", "[x]", "5", 3, "{{{5}}}"},
        {"\\[x]", "[x]", "5", 0, "\\[x]"},
        {"[x][x]", "[x]", "5", 0, "55"},
        {"aaa", "aa", "b", -1, "ba"},                   // no overlap, no second scan
        {"ab", "a", "ab", -1, "abb"},                   // the replacement is not scanned
        {"{x}", "{x}", "5", 0, "{x}"},                  // tested at the depth it raises
        {"{x}{x}{x}{x}{x}", "{x}", "5", 4, "5555{x}"},  // each replaced "{x}" leaves a level open
        {"`a`x'x'x", "x", "y", -1, "`a`x'x'y"},         // nested quote
        {"\\`x", "x", "y", -1, "\\`y"},                 // an escaped quote mark opens nothing
        {"'x", "x", "y", -1, "'x"},                     // a lone "'" leaves quote depth 0
        {"}x", "x", "y", 0, "}y"},                      // brace depth below 0
        {"x\\", "x", "y", -1, "y\\"},                   // escape at the end
        {"a\\b", "a\\", "z", -1, "zb"},
        {"1--2", "--", "+", -1, "1+2"},
        {"abc", "x", "y", -1, "abc"},
        {"abc", "", "y", -1, "abc"},  // empty find: unchanged
        {"", "a", "b", -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_REPLACEWORD(c.a, c.find, c.repl, c.depth), c.result)
            << "a = " << c.a << ", find = " << c.find << ", depth = " << c.depth;
}

TEST(ScanForName, ExtentOfANameBesideAPosition) {
    struct Case {
        std::string a;
        int64_t pos;
        std::string dir;
        int64_t result;
    };
    const std::vector<Case> cases = {
        {"2*abc+1", 6, "left", 3},  {"2*abc+1", 2, "right", 5}, {"2*abc+1", 3, "left", 3},  // the neighbour is a stop
                                                                                            // character: empty name
        {"2*abc+1", 1, "left", 1},  {"2*abc+1", 7, "right", 7}, {"2*abc+1", 6, "up", -1},  {"abc", 2, "left", 1},
        {"abc", 3, "left", 1},      {"abc", 1, "right", 3},     {"x`y", 3, "left", 3},  // a quote mark stops a name
        {"f(a b:c)", 8, "left", 3},  // blanks and ":" belong to names
        {"a\\+b", 4, "left", 4},     // escapes play no part
        {"ab+c", 10, "left", 4},     // positions past the end hold nothing
        {"ab+c", -3, "right", 2},   {"", 1, "left", 1},         {"", 1, "right", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_SCANFORNAME(c.a, c.pos, c.dir), c.result)
            << "a = " << c.a << ", pos = " << c.pos << ", dir = " << c.dir;
}

TEST(ScanForOperator, RightmostTopLevelOperatorBetweenOperands) {
    struct Case {
        std::string a, op;
        int64_t pos;
    };
    const std::vector<Case> cases = {
        {"5-3", "-", 2},     {"-5", "-", -1},                        // a leading sign
        {"+5", "+", -1},     {"-5-3", "-", 3},   {"2*-3", "-", -1},  // right after another operator
        {"2*-3", "*", 2},    {"(1-2)", "-", -1}, {"`a-b'", "-", -1}, {"a\\-b", "-", -1},
        {"x=-1", "-", -1},   {"x=-1", "=", 2},   {"1+2+3", "+", 4},  {"8/4/2", "/", 4},
        {"1-2-3", "-", 4},   {"*5", "*", 1},     // other operators count at position 1
        {"(1-2)-3", "-", 6}, {"5-3)", "-", -1},  // an unmatched ")" leaves everything left of it below the top
        {"(5-3", "-", 3},    {"5-3\\", "-", 2},  // escape at the end
        {"2\\*-3", "-", -1},                     // the character before is an operator, escaped or not
        {"a<b>-c", "-", 5},  {"x@3", "@", 2},    {"", "-", -1},      {"5-3", "", -1},
        {"5-3", "+", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_SCANFOROPERATOR(c.a, c.op), c.pos) << "a = " << c.a << ", op = " << c.op;
}

TEST(ManageOperators, FoldsSignPairsUntilNothingChanges) {
    struct Case {
        std::string a, result;
    };
    const std::vector<Case> cases = {
        {"1+2", "1+2"},       {"1--2", "1+2"},        {"1---2", "1-2"},
        {"+-+-1", "+1"},      {"2*+3", "2*3"},        {"2^+3", "2^3"},
        {"2/+3", "2/3"},      {"1++2", "1+2"},        {"1-+2", "1-2"},
        {"2*-3", "2*-3"},  // a negative right operand is not folded
        {"2^-3", "2^-3"},     {"(1--2)", "(1+2)"},    {"`a--b'", "`a--b'"},
        {"1\\--2", "1\\--2"},  // escaped sign
        {"{a}{b}", "{ab}"},   {"{a}{b}{c}", "{abc}"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_MANAGEOPERATORS(c.a), c.result) << "a = " << c.a;
}

// The word replacement as literally stated: one walk, character by
// character, with the depths, each occurrence compared where it may begin.
std::string REPLACEWORDBYCHARACTERS(const std::string& a, const std::string& find, const std::string& repl,
                                    int64_t depth) {
    if (find.empty() || a.find(find) == std::string::npos) return a;
    std::string out;
    int64_t quote = 0, brace = 0;
    size_t i = 0;
    while (i < a.size()) {
        const char c = a[i];
        if (i > 0 && a[i - 1] == '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '`') ++quote;
        if (c == '\'') --quote;
        if (quote == 0) {
            if (depth >= 0) {
                if (c == '{')
                    ++brace;
                else if (c == '}')
                    --brace;
            } else {
                brace = depth;
            }
            if (brace <= depth && a.compare(i, find.size(), find) == 0) {
                out += repl;
                i += find.size();
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// The sign folding as literally stated: every pair replaced in turn, the
// passes repeated until one changes nothing.
std::string FOLDBYPASSES(const std::string& a) {
    const char* const FOLDS[][2] = {{"^+", "^"}, {"*+", "*"}, {"/+", "/"}, {"++", "+"},
                                    {"+-", "-"}, {"-+", "-"}, {"--", "+"}, {"}{", ""}};
    std::string text = a;
    for (;;) {
        std::string next = text;
        for (const auto& f : FOLDS) next = REPLACEWORDBYCHARACTERS(next, f[0], f[1], -1);
        if (next == text) return text;
        text = next;
    }
}

// Random texts of the characters that matter (quote marks, braces, the
// escape, signs) and plain ones, long enough for the runs copied whole.
TEST(ReplaceWord, RunsCopiedWholeGiveTheWalkByCharacters) {
    std::mt19937 rng(3601);
    const std::string alphabet = "`'{}\\+-*^/ab[]x";
    const char* const finds[] = {"[x]", "{x}", "+-", "}{", "a", "ab", "x]", "{", "--"};
    const char* const repls[] = {"", "y", "<1,2>", "{`E'}*2", "+"};
    for (int n = 0; n < 3000; ++n) {
        std::string a;
        const size_t len = rng() % 90;
        for (size_t k = 0; k < len; ++k) a += alphabet[rng() % alphabet.size()];
        const std::string find = finds[rng() % std::size(finds)], repl = repls[rng() % std::size(repls)];
        const int64_t depth = int64_t(rng() % 6) - 1;
        ASSERT_EQ(FUNC_REPLACEWORD(a, find, repl, depth), REPLACEWORDBYCHARACTERS(a, find, repl, depth))
            << "a = " << a << ", find = " << find << ", repl = " << repl << ", depth = " << depth;
        ASSERT_EQ(FUNC_MANAGEOPERATORS(a), FOLDBYPASSES(a)) << "a = " << a;
    }
}

TEST(VectorAsmd, ElementWiseExpression) {
    struct Case {
        std::string a, b, op, result;
    };
    const std::vector<Case> cases = {
        {"<1,2,3>", "<4,5>", "+", "<(1 + 4),(2 + 5)>"},
        {"<1>", "<2>", "*", "<(1 * 2)>"},
        {"", "", "+", "<( + )>"},
        {"<<1,2>,3>", "<4,5>", "-", "<(<1,2> - 4),(3 - 5)>"},
        {"<>", "<1,2>", "+", "<( + 1)>"},
        {"<`a,b',2>", "<3,4>", "^", "<(`a,b' ^ 3),(2 ^ 4)>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_VECTORASMD(c.a, c.b, c.op), c.result) << "a = " << c.a << ", b = " << c.b;
}

// Positions reach beyond 16 bits, and the long replacements finish.
TEST(LongTexts, PositionsAreNotLimitedTo16Bits) {
    std::string sum;
    for (int k = 0; k < 25000; ++k) sum += "[x]+";
    sum += "1";
    std::string expected;
    for (int k = 0; k < 25000; ++k) expected += "2+";
    expected += "1";
    EXPECT_EQ(FUNC_REPLACEWORD(sum, "[x]", "2", 0), expected);
    EXPECT_EQ(FUNC_SCANFOROPERATOR(sum, "+"), static_cast<int64_t>(sum.size()) - 1);

    const std::string name = std::string(100000, 'n') + "+1";
    EXPECT_EQ(FUNC_SCANFORNAME(name, 100001, "left"), 1);
    EXPECT_EQ(FUNC_SCANFORNAME(name, 0, "right"), 100000);

    EXPECT_EQ(FUNC_REPLACERAW(std::string(100000, 'a'), "a", "b"), std::string(100000, 'b'));
    EXPECT_EQ(FUNC_REPLACERAW(std::string(50000, 'a') + std::string(50000, 'b'), "ab", ""), "");
    EXPECT_EQ(FUNC_MANAGEOPERATORS("1" + std::string(100000, '-') + "2"), "1+2");
    EXPECT_EQ(FUNC_MANAGEOPERATORS("1" + std::string(99999, '-') + "2"), "1-2");
}

}  // namespace
