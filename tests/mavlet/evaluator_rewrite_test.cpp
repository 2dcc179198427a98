// The rewrite driver, display text and element-wise builders.
#include <random>

#include "evaluator_fixture.h"
#include "mavlet/evaluator/groupmemory.h"
#include "mavlet/primitives/scanning.h"

namespace {

using Rewrite = EvaluatorTest;

TEST_F(Rewrite, ValuesOfTheDriver) {
    EXPECTVALUES({
        {"", ""},
        {"  \t ", ""},
        {"1 + 2", "+3.0"},
        {"1+2", "+3.0"},
        {"`a b'", "`a b'"},  // a blank inside a quote stays
        {"2*(3+4)", "+14.0"},
        {"(1+1,2)", "(+2.0,2)"},  // a tuple keeps its parentheses
        {"()", "()"},
        {"{null}", ""},
        {"2(3)", "23"},  // "2" taken as a name
        {"<1+1,2>", "<+2.0,2>"},
        {"<>", "<>"},
        {"<1,>", "<1,>"},
        {"(1>)+1", "(1>)+1"},      // a group without partner ends it
        {"f((1,2))", "f((1,2))"},  // a tuple inside stops the call
        {"(1,2)+1", "(1,2)+1"},
        {"(1+1,2)+1", "(+2.0,2)+1"},
        {"f(`a')", "f`a'"},  // unknown names stay as calls
        {"f(1,2)", "f(1,2)"},
        {"<1,2", "<1,2"},  // a vector never closed stays
        {">1", ">1"},
    });
}

TEST_F(Rewrite, VariablesAndUserFunctions) {
    EXPECTVALUES({
        {"let(x,5)", "5"},
        {"[x]", "5"},
        {"{x}", "5"},
        {"`[x]'", "`[x]'"},
        {"{[x]}", "{[x]}"},
        {"{{{{x}}}}", "{{{5}}}"},        // inside three enclosing braces
        {"{{{{{x}}}}}", "{{{{{x}}}}}"},  // four are too deep
        {"func(g,{[x]+1})", "g"},
        {"2*g(3)", "+7.0"},  // the body is a macro: 2*3+1
        {"func(len,{[x]*10})", "len"},
        {"len(2)", "+20.0"},  // a user function shadows a built-in
        {"func(h,{[y]})", "h"},
        {"let(y,9)", "9"},
        {"h(1)", "9"},               // a slot without argument waits for a variable
        {"func(n,{[x]*{x}})", "n"},  // "{x}" takes its value when defined
        {"report(n)", "{[x]*5}"},
    });
}

TEST_F(Rewrite, ArgumentsBeyondTheSixthAreNeverEvaluated) {
    // Parentheses inside a vector are no group of the call, so the argument
    // runs its "let" only when it is evaluated.
    FUNC_INTERNALEVAL("func(seven,{[x]})");
    EXPECT_EQ(FUNC_INTERNALEVAL("seven(1,2,3,4,5,6,<let(side,1)>)"), "1");
    EXPECT_EQ(FUNC_INTERNALEVAL("alet(side)"), "-1");
    EXPECT_EQ(FUNC_INTERNALEVAL("seven(1,2,3,4,5,<let(side,1)>)"), "1");
    EXPECT_EQ(FUNC_INTERNALEVAL("alet(side)"), "1");
}

TEST_F(Rewrite, OneStepDoesOneKindOfWork) {
    FUNC_INTERNALEVAL("let(x,2)");
    EXPECT_EQ(FUNC_EVALSTEP("[x]*(1+1)"), "2*(1+1)");  // variables first
    EXPECT_EQ(FUNC_EVALSTEP("2*(1+1)"), "2*+2.0");     // then the innermost group
    EXPECT_EQ(FUNC_EVALSTEP("1+2*3"), "+7.0");         // operators run to the end
    EXPECT_EQ(FUNC_EVALSTEP("<1+1>"), "<+2.0>");       // vector elements
    EXPECT_EQ(FUNC_EVALSTEP("1+(2)"), "1+2");          // parentheses go
    EXPECT_EQ(FUNC_STRUCTUREEVAL("<1,1+1>x+1", "<", ">"), "<1,+2.0>x+1");
}

TEST(DisplayText, EscapesAndQuoteMarks) {
    const std::string TAB = "\t", LF = "\n", CR = "\r", MARK(1, char(26));
    const std::vector<EVALCASE> CASES = {
        {"`Hello, world'", "Hello, world"},
        {"`it\\'s'", "it's"},
        {"``a''", "a"},
        {"<`a',`b'>", "<a,b>"},
        {"`a\\tb'", "a" + TAB + "b"},
        {"\\r\\n", CR + LF},
        {"a\\\\b", "a\\b"},
        {"a\\b", "ab"},
        {"\\\\n", LF},  // the escape sequence first
        {"\\,", ","},
        {"\\`", "`"},
        {"{\\}", ""},
        {"{{\\}\\}", ""},
        {"{`ERROR: Negative argument sent to ln().'}", "{ERROR: Negative argument sent to ln().}"},
        {"a" + MARK + "b", "ab"},
        {"(1,<2>)[x]{y}", "(1,<2>)[x]{y}"},
    };
    for (const EVALCASE& C : CASES) EXPECT_EQ(FUNC_FORMATFORTERMINAL(C.TEXT), C.EXPECTED) << C.TEXT;
}

TEST(ElementWise, Builders) {
    struct CASE {
        bool FUNCTION;
        std::string STRUCTURE, PART, EXPECTED;
    };
    const std::vector<CASE> CASES = {
        {true, "<1,2,3>", "2*", "<2*(1),2*(2),2*(3)>"},
        {true, "<1,<2,3>>", "f", "<f(1),f(<2,3>)>"},
        {false, "<1,2>", "+1", "<(1+1),(2+1)>"},
        {false, "<`a',`b'>", "+`x'", "<(`a'+`x'),(`b'+`x')>"},
        {true, "<5>", "f", "<f(5)>"},
        {true, "<>", "f", "<f()>"},
        {false, "<>", "*2", "<(*2)>"},
        {true, "<`a,b',c>", "f", "<f(`a,b'),f(c)>"},
        {true, "<<1,2>,3>", "f", "<f(<1,2>),f(3)>"},
        {true, "1,2", "f", "<f(1,2)>"},
    };
    for (const CASE& C : CASES) {
        const std::string GOT = C.FUNCTION ? FUNC_STRUCTUREAPPLYFUNC(C.STRUCTURE, C.PART, "<>")
                                           : FUNC_STRUCTUREAPPLYTAILOP(C.STRUCTURE, C.PART, "<>");
        EXPECT_EQ(GOT, C.EXPECTED) << C.STRUCTURE << " with " << C.PART;
    }
}

// Texts that are their own value at once (number literals, tuples and
// vectors of them) give what the plain driver gives: the steps repeated
// until one changes nothing. Random shapes, literal forms and neighbours.
TEST_F(Rewrite, SettledTextsGiveWhatTheStepsGive) {
    auto STEPWISE = [](const std::string& TEXT) {
        std::string CURRENT = FUNC_MANAGEWHITESPACE(TEXT), PREVIOUS;
        while (CURRENT != PREVIOUS) {
            PREVIOUS = CURRENT;
            CURRENT = FUNC_EVALSTEP(PREVIOUS);
        }
        return CURRENT;
    };
    const char* const LITERALS[] = {"1", "+2", "-3.5", ".5", "7.",  "+0.0", "12.3.4", "-",   "+",
                                    ".", "",   "1+2",  "-8", "2*3", "1e5",  "`q'",    "<1>", "(4)"};
    uint32_t SEED = 12345;
    auto NEXT = [&](uint32_t N) { return (SEED = SEED * 1103515245u + 12345u) / 65536u % N; };
    for (int K = 0; K < 2000; K++) {
        std::string TEXT;
        const uint32_t SHAPE = NEXT(4), COUNT = 1 + NEXT(4);
        if (SHAPE == 1) TEXT += "(";
        if (SHAPE == 2) TEXT += "<";
        for (uint32_t I = 0; I < COUNT; I++) {
            if (I > 0) TEXT += ",";
            TEXT += LITERALS[NEXT(std::size(LITERALS))];
        }
        if (SHAPE == 1) TEXT += ")";
        if (SHAPE == 2) TEXT += ">";
        if (SHAPE == 3) TEXT = "(" + TEXT;
        ASSERT_EQ(FUNC_INTERNALEVAL(TEXT), STEPWISE(TEXT)) << "text: " << TEXT;
    }
}

// Texts of two plain numbers and an operator, whose value is read at once,
// give what the steps give: the same text, the same steps counted, the same
// stop under every small step and length budget (inside an evaluation, so
// that what a stopped evaluation hands back is compared too).
TEST_F(Rewrite, PlainArithmeticGivesWhatTheStepsGive) {
    const char* const NUMBERS[] = {"1", "+2", "-3.5", ".5", "7.", "0", "12.3.4", "1e5", "9999999999999999999", "3"};
    const char* const OPERATORS[] = {"+", "-", "*", "/", "%", "^", "=", " + ", "+-"};
    std::mt19937 RNG(31);
    for (int K = 0; K < 3000; K++) {
        const std::string TEXT = std::string(NUMBERS[RNG() % std::size(NUMBERS)]) +
                                 OPERATORS[RNG() % std::size(OPERATORS)] + NUMBERS[RNG() % std::size(NUMBERS)];
        MAVLETBUDGET B;
        B.SECONDS = 120;
        if (K % 3 == 1) B.STEPS = 1 + RNG() % 4;
        if (K % 3 == 2) B.LENGTH = 1 + RNG() % 24;
        SUB_MAVLETSETBUDGET(B);
        std::string VALUE[2];
        uint64_t STEPS[2];
        for (int SHORTCUTS = 0; SHORTCUTS < 2; SHORTCUTS++) {
            MAVLETSHORTCUTS = SHORTCUTS == 1;
            const MAVLETEVALUATION OUTER;
            VALUE[SHORTCUTS] = FUNC_INTERNALEVAL(TEXT);
            STEPS[SHORTCUTS] = FUNC_MAVLETSTEPSTAKEN();
        }
        MAVLETSHORTCUTS = true;
        ASSERT_EQ(VALUE[1], VALUE[0]) << TEXT << " (budget " << K % 3 << ")";
        ASSERT_EQ(STEPS[1], STEPS[0]) << TEXT << " (budget " << K % 3 << ")";
    }
}

// The remembered group search finds what the plain search finds, after
// any sequence of told changes: stretches replaced before, across and after
// where the last search stood, over texts of quotes, brackets, escapes and
// unmatched marks, and with the escape character changed between two.
TEST(GroupMemory, FindsWhatThePlainSearchFindsAfterEveryChange) {
    const std::string MARKS = "ab((())),`'<>{}[]\\+";
    std::mt19937 RNG(99);
    auto PIECE = [&](size_t N) {
        std::string P;
        for (size_t K = 0; K < N; K++) P += MARKS[RNG() % MARKS.size()];
        return P;
    };
    for (int T = 0; T < 300; T++) {
        GROUPMEMORY MEMORY(0);
        std::string TEXT = PIECE(RNG() % 300);
        for (int STEP = 0; STEP < 60; STEP++) {
            ASSERT_EQ(MEMORY.FIND(TEXT), FUNC_FINDMOSTEMBEDDED(TEXT)) << T << "/" << STEP << ": " << TEXT;
            if (STEP % 20 == 19) ESCAPECHAR = ESCAPECHAR == "\\" ? "a" : "\\";
            // Mostly a short stretch around the innermost group, as a call
            // step replaces; sometimes anywhere.
            const int64_t AT = FUNC_FINDMOSTEMBEDDED(TEXT);
            size_t FROM = RNG() % (TEXT.size() + 1);
            if (AT > 0 && RNG() % 4) FROM = size_t(AT - 1) - std::min<size_t>(size_t(AT - 1), RNG() % 4);
            const size_t END = std::min(TEXT.size(), FROM + RNG() % 12);
            const std::string VALUE = PIECE(RNG() % 12);
            MEMORY.CHANGED(TEXT, FROM, END, VALUE.size());
            TEXT = TEXT.substr(0, FROM) + VALUE + TEXT.substr(END);
        }
        ESCAPECHAR = "\\";
    }
}

// Long texts of calls, which the driver steps through with the group search
// remembered, give what single steps from scratch give.
TEST_F(Rewrite, LongTextsOfCallsGiveWhatSingleStepsGive) {
    EXPECTVALUES({{"func(f,{[x]*2+[y]})", "f"}, {"func(g,{<[x],`q'>})", "g"}, {"func(h,{f([x],1)})", "h"}});
    auto STEPWISE = [](const std::string& TEXT) {
        std::string CURRENT = FUNC_MANAGEWHITESPACE(TEXT), PREVIOUS;
        while (CURRENT != PREVIOUS) {
            PREVIOUS = CURRENT;
            CURRENT = FUNC_EVALSTEP(PREVIOUS);
        }
        return CURRENT;
    };
    const char* const TERMS[] = {"f(1,2)",  "g(3)", "h(4)", "(5)",     "f(g(1),2)", "h(h(2))", "`a(b)'",
                                 "<1,(2)>", "{x}",  "\\(",  "abs(-3)", "f(1,",      ")",       "3"};
    std::mt19937 RNG(5);
    for (int T = 0; T < 40; T++) {
        std::string TEXT = "1";
        while (TEXT.size() < 2500 + RNG() % 3000) {
            TEXT += RNG() % 3 ? "+" : "*";
            TEXT += TERMS[RNG() % (T % 2 ? 4 : std::size(TERMS))];
        }
        ASSERT_EQ(FUNC_INTERNALEVAL(TEXT), STEPWISE(TEXT)) << TEXT;
    }
}

}  // namespace
