// Value kinds and structure scanning of Mavlet text.
#include "mavlet/primitives/scanning.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mavlet/primitives/structure_scan.h"

namespace {

TEST(ScannerLists, StartUpValuesAndTheirSetUp) {
    EXPECT_EQ(BRACKLIST, "`',()<>[]{}");
    EXPECT_EQ(OPLIST, "!^*/%+-=&|~?");
    EXPECT_EQ(ESCAPECHAR, "\\");
    BRACKLIST = "x";
    OPLIST = "";
    ESCAPECHAR = "/";
    SUB_INITSCANNERLISTS();
    EXPECT_EQ(BRACKLIST, "`',()<>[]{}");
    EXPECT_EQ(OPLIST, "!^*/%+-=&|~?");
    EXPECT_EQ(ESCAPECHAR, "\\");
}

TEST(TypeCheck, KindFromFirstCharacter) {
    struct Case {
        std::string a, kind;
    };
    const std::vector<Case> cases = {
        {"", "number"},     {"+3.0", "number"},
        {"-x", "number"},   {".5", "number"},
        {"7", "number"},    {"(", "paren"},
        {")", "paren"},     {"`x'", "quote"},
        {"'", "quote"},     {"<1>", "vector"},
        {">", "vector"},    {"{", "occult"},
        {"}", "occult"},    {"{`ERROR: x'}", "occult"},
        {"[x]", "symbol"},  {"]", "symbol"},
        {",", "separator"}, {" 1", "word"},
        {"#=", "word"},     {"abc", "word"},
        {"\\(", "word"},    {"@", "word"},
        {"e5", "word"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_TYPECHECK(c.a), c.kind) << "a = " << c.a;
}

TEST(CountElements, TopLevelSeparatorsOfAWrappedList) {
    struct Case {
        std::string a, sep;
        int64_t count;
    };
    const std::vector<Case> cases = {
        {"", ",", 1},
        {"<>", ",", 1},
        {"<,>", ",", 2},
        {"<a,b,c>", ",", 3},
        {"<a,<b,c>>", ",", 2},
        {"(x)", ",", 1},
        {"a,b", ",", 1},          // unwrapped: the separator stands at depth 0
        {"<a\\,b>", ",", 1},      // escaped comma
        {"<a\\\\,b>", ",", 1},    // the comma's neighbour is an escape, escaped or not
        {"<`a,b',c>", ",", 2},    // comma inside a quote
        {"<`a`,'b',c>", ",", 2},  // quotes nest by count
        {"{a:b:c}", ":", 3},
        {"(<a,b>)", ",", 1},
        {"<(a,b],c>", ",", 2},  // bracket kinds are not matched against each other
        {"<a,b>", ",,", 1},     // a separator of two characters never matches
        {"<a,b>", "", 1},
        {"<a,b", ",", 2},    // unclosed list
        {"a>,b", ",", 1},    // depth goes negative
        {"<`a,b>", ",", 1},  // unclosed quote hides the rest
        {"<a,\\", ",", 2},   // escape at the end of the text
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_COUNTELEMENTS(c.a, c.sep), c.count) << "a = " << c.a << ", sep = " << c.sep;
}

TEST(GetSeparatorPos, NthSeparatorOrNextOnTheStartLevel) {
    struct Case {
        std::string a, sep;
        int64_t n, start, pos;
    };
    const std::vector<Case> cases = {
        {"<1,2,3>", ",", 1, 1, 3},     {"<1,2,3>", ",", 2, 1, 5},
        {"<1,2,3>", ",", 3, 1, -1},    {"<1,2,3>", ",", 0, 1, -1},
        {"<1,2,3>", ",", -2, 1, -1},   {"<1,2,3>", ",", 2, 0, 5},  // a start below 1 scans from 1
        {"<1,2,3>", ",", 1, -5, 3},    {"<1,2,3>", ",", 7, 4, 5},  // start after the bracket: n is ignored
        {"<1,2,3>", ",", 0, 4, 5},     {"<1,2,3>", ",", 1, 3, 3},  // a start on a separator finds it
        {"<1,2,3>", ",", 1, 6, -1},    {"<1,2,3>", ",", 1, 99, -1},
        {"<1,<2,3>,4>", ",", 1, 4, 9},  // the end of an element that is a vector
        {"<a\\,b,c>", ",", 1, 4, 6},    // the escape is read from the text, not the scan
        {"<123>", ",", 1, 1, -1},      {"", ",", 1, 1, -1},
        {"<1,2>", "", 1, 1, -1},       {"{a:b}", ":", 1, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_GETSEPARATORPOS(c.a, c.sep, c.n, c.start), c.pos)
            << "a = " << c.a << ", n = " << c.n << ", start = " << c.start;
}

TEST(ReturnElement, ElementsOfWrappedLists) {
    struct Case {
        std::string a;
        int64_t n;
        std::string sep, element;
    };
    const std::vector<Case> cases = {
        {"<1,2,3>", 1, ",", "1"},
        {"<1,2,3>", 2, ",", "2"},
        {"<1,2,3>", 3, ",", "3"},
        {"<1,2,3>", 4, ",", ""},
        {"<1,2,3>", 0, ",", ""},
        {"<1,2,3>", -1, ",", ""},
        {"<7>", 1, ",", "7"},
        {"(7)", 1, ",", "(7)"},  // a one-element group keeps its parentheses
        {"7", 1, ",", "7"},
        {"<7>", 2, ",", ""},
        {"<,>", 1, ",", ""},
        {"<,>", 2, ",", ""},
        {"{a:b}", 1, ":", "a"},
        {"{a:b}", 2, ":", "b"},
        {"{a}", 1, ":", "{a}"},  // one statement comes back whole
        {"<`x,y',<1,2>>", 1, ",", "`x,y'"},
        {"<`x,y',<1,2>>", 2, ",", "<1,2>"},
        {"<1,<2,3>,4>", 2, ",", "<2,3>"},
        {"<a,b,c,d>", 3, ",", "c"},
        {"<a\\,b,c>", 1, ",", "a\\,b"},
        {"", 1, ",", ""},
        {"<>", 1, ",", ""},
        {"<a;b>", 2, ";", "b"},
        {"<7>", 1, ";", "<7"},  // other separators: the last-element rule
        {"<7>", 1, "", "<7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_RETURNELEMENT(c.a, c.n, c.sep), c.element) << "a = " << c.a << ", n = " << c.n;
}

// The element rules spelled out through the separator search, one search per
// rule, as the single-pass split must reproduce them.
std::string ELEMENTBYRULES(const std::string& a, int64_t n, const std::string& sep) {
    const int64_t c = FUNC_COUNTELEMENTS(a, sep);
    const int64_t len = static_cast<int64_t>(a.size());
    auto mid = [&](int64_t from, int64_t to) {
        if (from < 1) from = 1;
        if (to > len) to = len;
        return to < from ? std::string() : a.substr(from - 1, to - from + 1);
    };
    if (n == 1 && c == 1 && sep == ",") return FUNC_REMOVEWRAPPING(a, "<>");
    if (n == 1 && c == 1 && sep == ":") return a;
    if (n == 1 && c > 1) return mid(2, FUNC_GETSEPARATORPOS(a, sep, 1, 1) - 1);
    if (n == c) return mid(FUNC_GETSEPARATORPOS(a, sep, c - 1, 1) + 1, len - 1);
    const int64_t i = FUNC_GETSEPARATORPOS(a, sep, n - 1, 1);
    const int64_t j = FUNC_GETSEPARATORPOS(a, sep, n, i + 1);
    return j - i - 1 <= 0 ? std::string() : mid(i + 1, j - 1);
}

TEST(ReturnElement, AgreesWithTheSeparatorRulesOnRandomTexts) {
    std::mt19937 rng(20240611);
    const std::string alphabet = "<>(){}[],:`'\\ab";
    for (int round = 0; round < 20000; ++round) {
        std::string a;
        const int len = static_cast<int>(rng() % 14);
        for (int k = 0; k < len; ++k) a += alphabet[rng() % alphabet.size()];
        for (const std::string sep : {",", ":"}) {
            const int64_t c = FUNC_COUNTELEMENTS(a, sep);
            const std::vector<std::string> all = FUNC_SPLITELEMENTS(a, sep);
            ASSERT_EQ(static_cast<int64_t>(all.size()), c) << a;
            for (int64_t n = 0; n <= c + 1; ++n) {
                const std::string want = ELEMENTBYRULES(a, n, sep);
                ASSERT_EQ(FUNC_RETURNELEMENT(a, n, sep), want) << "a = " << a << ", n = " << n << ", sep = " << sep;
                if (n >= 1 && n <= c) {
                    ASSERT_EQ(all[n - 1], want) << a;
                }
            }
        }
    }
}

TEST(SplitElements, AllElementsInOrder) {
    using List = std::vector<std::string>;
    EXPECT_EQ(FUNC_SPLITELEMENTS("<1,<2,3>,`a,b',4>", ","), (List{"1", "<2,3>", "`a,b'", "4"}));
    EXPECT_EQ(FUNC_SPLITELEMENTS("<>", ","), (List{""}));
    EXPECT_EQ(FUNC_SPLITELEMENTS("(7)", ","), (List{"(7)"}));
    EXPECT_EQ(FUNC_SPLITELEMENTS("<,>", ","), (List{"", ""}));
    EXPECT_EQ(FUNC_SPLITELEMENTS("{a:[x]:{b:c}}", ":"), (List{"a", "[x]", "{b:c}"}));
}

TEST(FindMatching, PartnerOfBracketsAndQuoteMarks) {
    struct Case {
        std::string a, mark;
        int64_t start, pos;
    };
    const std::vector<Case> cases = {
        {"(a(b)c)", "(", 1, 7}, {"(a(b)c)", "(", 3, 5}, {"(a(b)c)", ")", 7, 1},
        {"(a(b)c)", ")", 5, 3}, {"`a`b'c'", "`", 1, 7}, {"`a`b'c'", "'", 7, 1},
        {"(a`)'b)", "(", 1, 7},  // a bracket inside a quote does not count
        {"(a\\)b)", "(", 1, 6},  // nor does an escaped one
        {"(a]b)", "(", 1, -1},   // "]" already closes the level
        {"<a>b>", "<", 1, 3},   {"{`}'}", "{", 1, 5},   {"[x]", "[", 1, 3},
        {"(ab", "(", 1, -1},    // unclosed
        {"(a\\", "(", 1, -1},   // escape at the end
        {")a(", "(", 1, -1},    // begins with a closing bracket
        {"ab)", ")", 3, -1},    // never opened
        {"a(b)", "(", 1, 4},    // the character at start is not checked
        {"\\(a)", "(", 2, -1},  // an escaped mark counts for nothing
        {"(a)", "x", 1, -1},    {"(a)", "x", 3, -1},    {"(a)", "", 1, -1},
        {"(a)", "((", 1, -1},   {"(a)", "x", 0, 0},  // no partner and a start outside the text:
        {"(a)", "x", -4, -4},                        // the start itself
        {"(a)", "x", 4, 4},     {"(a)", "((", 9, 9},    {"", "x", 1, 1},
        {"(a)", "(", 0, 3},   // start before the text: forward from 1
        {"(a)", ")", 99, 1},  // start after the text: backward from the end
        {"(a)", "(", 99, -1},   {"(a)", ")", 0, -1},    {"", "(", 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FUNC_FINDMATCHING(c.a, c.mark, c.start), c.pos)
            << "a = " << c.a << ", mark = " << c.mark << ", start = " << c.start;
}

TEST(FindMostEmbedded, FirstOpenerOfTheDeepestLevel) {
    struct Case {
        std::string a;
        int64_t pos;
    };
    const std::vector<Case> cases = {
        {"abc", -1},    {"(1+2)", 1},    {"((1))(2)", 2}, {"(<(1)>)", 1},      {"(a)(b(c))", 6}, {"f(<(1)>)", 2},
        {"`(a)'", -1},  {")(a)", -1},    {"(abc", -1},    {"abc)", -1},        {"\\(a)", -1},    {"[(x)]", -1},
        {"({(x)})", 1}, {"(a\\(b))", 1}, {"", -1},        {"g(f(x),h(y))", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_FINDMOSTEMBEDDED(c.a), c.pos) << "a = " << c.a;
}

TEST(ManageWhitespace, DropsWhitespaceOutsideQuotes) {
    struct Case {
        std::string a, result;
    };
    const std::vector<Case> cases = {
        {"1 + 2", "1+2"},
        {"`a b' c", "`a b'c"},
        {"a\\ b", "a\\ b"},  // an escaped blank stays, with its escape
        {"a\\`b", "a\\`b"},  // no whitespace: unchanged, escapes and all
        {"\t1\n+\r2 ", "1+2"},
        {"x\\\t y", "x\\\ty"},
        {"a' b", "a' b"},                   // a lone "'" makes the quote depth -1
        {"`a b", "`a b"},                   // unclosed quote
        {"`a`b c'd e' f", "`a`b c'd e'f"},  // nested quote
        {"a \\", "a\\"},                    // escape at the end
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_MANAGEWHITESPACE(c.a), c.result) << "a = " << c.a;
}

// The in-place removal against the rule read character by character, on
// random texts of quotes, escapes and whitespace, with two escape
// characters (one of them a blank).
TEST(ManageWhitespace, InPlaceFollowsTheRuleOnRandomTexts) {
    const std::string MARKS = "ab `'\\\t\n\r";
    std::mt19937 rng(228);
    for (const char* escape : {"\\", " "}) {
        ESCAPECHAR = escape;
        for (int t = 0; t < 2000; ++t) {
            std::string a;
            const size_t n = rng() % (t % 10 == 0 ? 3000 : 40);
            for (size_t k = 0; k < n; ++k) a += MARKS[rng() % MARKS.size()];
            std::string expected;
            int64_t quote = 0;
            for (size_t i = 0; i < a.size(); ++i) {
                const bool escaped = i > 0 && a[i - 1] == escape[0];
                if (!escaped) {
                    if (a[i] == '`') ++quote;
                    if (a[i] == '\'') --quote;
                    if (quote == 0 && (a[i] == ' ' || a[i] == '\t' || a[i] == '\n' || a[i] == '\r')) continue;
                }
                expected += a[i];
            }
            std::string inplace = a;
            SUB_MANAGEWHITESPACE(inplace);
            ASSERT_EQ(inplace, expected) << "a = " << a;
            ASSERT_EQ(FUNC_MANAGEWHITESPACE(a), expected) << "a = " << a;
        }
    }
    SUB_INITSCANNERLISTS();
}

TEST(RemoveWrapping, StripsAMatchingPair) {
    struct Case {
        std::string a, w, result;
    };
    const std::vector<Case> cases = {
        {"(x)", "()", "x"},     {"(x)", "<>", "(x)"}, {"`abc'", "`'", "abc"},     {"~f~", "~~", "f"}, {"~", "~~", ""},
        {"<>", "<>", ""},       {"<", "<>", "<"},     {"<a>,<b>", "<>", "a>,<b"},  // the ends are not tested for
                                                                                   // belonging together
        {"<<1>>", "<>", "<1>"}, {"", "<>", ""},       {"(x)", "(", "(x)"},    // a one-character wrapper strips nothing
        {"x", "x", "x"},        {"(x)", "", "(x)"},   {"abXbc", "abc", "X"},  // three characters: two from each end
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_REMOVEWRAPPING(c.a, c.w), c.result) << "a = " << c.a << ", w = " << c.w;
}

// Positions and counts reach beyond 16 bits.
TEST(LongTexts, PositionsAreNotLimitedTo16Bits) {
    const int64_t count = 30000;
    std::string vec = "<";
    for (int64_t k = 1; k <= count; ++k) {
        if (k > 1) vec += ',';
        vec += std::to_string(k);
    }
    vec += '>';
    ASSERT_GT(vec.size(), 100000u);
    EXPECT_EQ(FUNC_COUNTELEMENTS(vec, ","), count);
    EXPECT_EQ(FUNC_RETURNELEMENT(vec, count, ","), std::to_string(count));
    EXPECT_EQ(FUNC_RETURNELEMENT(vec, 25000, ","), "25000");
    const std::vector<std::string> all = FUNC_SPLITELEMENTS(vec, ",");
    ASSERT_EQ(all.size(), static_cast<size_t>(count));
    EXPECT_EQ(all[19999], "20000");
    const int64_t last_sep = static_cast<int64_t>(vec.rfind(','));
    EXPECT_EQ(FUNC_GETSEPARATORPOS(vec, ",", count - 1, 1), last_sep + 1);

    const std::string group = "(" + std::string(100000, 'x') + "(y))";
    EXPECT_EQ(FUNC_FINDMATCHING(group, "(", 1), 100005);
    EXPECT_EQ(FUNC_FINDMATCHING(group, ")", 100005), 1);
    EXPECT_EQ(FUNC_FINDMATCHING(group, "(", 100002), 100004);
    EXPECT_EQ(FUNC_FINDMOSTEMBEDDED(group), 100002);

    const std::string spaced = std::string(100000, ' ') + "1 + 2";
    EXPECT_EQ(FUNC_MANAGEWHITESPACE(spaced), "1+2");
}

}  // namespace

namespace {

// The search for a text, sixteen characters at a time, against the
// library's search: needles of every length up to past sixteen, found at
// the ends of the text and at every start position, in texts where the
// needle's first character is frequent.
TEST(FindText, FindsWhatTheLibrarySearchFinds) {
    std::mt19937 rng(16);
    const std::string MARKS = "{y}[*";
    for (int t = 0; t < 3000; ++t) {
        std::string a, find;
        const size_t n = rng() % (t % 7 == 0 ? 200 : 40);
        for (size_t k = 0; k < n; ++k) a += MARKS[rng() % MARKS.size()];
        const size_t m = rng() % 20;
        for (size_t k = 0; k < m; ++k) find += MARKS[rng() % MARKS.size()];
        if (t % 3 == 0 && !a.empty()) {
            // A needle cut from the text itself, often at its very end.
            const size_t at = t % 2 ? a.size() - std::min(a.size(), m) : rng() % a.size();
            find = a.substr(at, m);
        }
        for (size_t from = 0; from <= a.size() + 1; from += 1 + rng() % 5)
            ASSERT_EQ(FUNC_FINDTEXT(a, find, from), a.find(find, from))
                << "a = " << a << ", find = " << find << ", from " << from;
    }
}

}  // namespace
