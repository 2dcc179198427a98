// Statement plans against the rewrite steps alone: random blocks of
// assignments in loops, run once with plans and once without from the same
// tables and budgets, must give the same text, count the same steps, stop
// with the same error and leave the same tables.
#include <random>

#include "evaluator_fixture.h"
#include "mavlet/evaluator/plans.h"
#include "mavlet/primitives/scanning.h"

namespace {

using Plans = EvaluatorTest;

struct OUTCOME {
    std::string RESULT;
    uint64_t STEPS;
    std::vector<std::vector<std::string>> VARIABLES;
    int16_t VARIABLESIZE;
    int16_t SCOPE;
    size_t ERRORS;  // run-time errors raised
};

bool operator==(const OUTCOME& A, const OUTCOME& B) {
    return A.RESULT == B.RESULT && A.STEPS == B.STEPS && A.VARIABLES == B.VARIABLES &&
           A.VARIABLESIZE == B.VARIABLESIZE && A.SCOPE == B.SCOPE && A.ERRORS == B.ERRORS;
}

// The starting state of one case: variable rows, user functions, budgets,
// the escape character.
struct START {
    std::vector<std::pair<std::string, std::string>> VARIABLES;
    std::vector<std::pair<std::string, std::string>> FUNCTIONS;
    MAVLETBUDGET BUDGET;
    std::string ESCAPE = "\\";
    bool PUBLIC = true;
};

OUTCOME FUNC_RUN(const std::string& BLOCK, const START& S, bool PLANS) {
    HeadlessReset();
    SUB_INITMAVLET();
    ESCAPECHAR = S.ESCAPE;
    for (const auto& [NAME, VALUE] : S.VARIABLES) {
        VARIABLELISTSIZE++;
        VARIABLELIST[size_t(VARIABLELISTSIZE)][1] = NAME;
        VARIABLELIST[size_t(VARIABLELISTSIZE)][2] = VALUE;
    }
    for (const auto& [NAME, BODY] : S.FUNCTIONS) {
        FUNCTIONLISTSIZE++;
        FUNCTIONLIST[size_t(FUNCTIONLISTSIZE)][1] = NAME;
        FUNCTIONLIST[size_t(FUNCTIONLISTSIZE)][2] = BODY;
    }
    SUB_MAVLETSETBUDGET(S.BUDGET);
    MAVLETSHORTCUTS = PLANS;
    OUTCOME O;
    O.RESULT = FUNC_SUBEXECUTE(BLOCK, "inline", S.PUBLIC ? "_public" : "_private");
    O.STEPS = FUNC_MAVLETSTEPSTAKEN();
    MAVLETSHORTCUTS = true;
    O.VARIABLES = VARIABLELIST;
    O.VARIABLESIZE = VARIABLELISTSIZE;
    O.SCOPE = SCOPELEVEL;
    O.ERRORS = HeadlessErrors().size();
    ESCAPECHAR = "\\";
    return O;
}

std::string FUNC_DESCRIBE(const OUTCOME& O) {
    std::string T = "result " + O.RESULT + ", steps " + std::to_string(O.STEPS) + ", rows";
    for (int16_t K = 1; K <= O.VARIABLESIZE; K++)
        T += " " + O.VARIABLES[size_t(K)][1] + "=" + O.VARIABLES[size_t(K)][2];
    return T;
}

// Values the variables start with: numbers in every form the operators
// give and read, and texts a plan must leave to the steps.
const char* const VALUES[] = {"5",
                              "+5.0",
                              "-3",
                              "1.5",
                              "0",
                              "+0.0",
                              ".5",
                              "7.",
                              "-0.25",
                              "1e5",
                              "+1D+20.0",
                              "`q'",
                              "<1,2>",
                              "(1,2)",
                              "{x}",
                              "[j]",
                              "",
                              "1,2",
                              "{`ERROR: Division by zero sent to /.'}",
                              "12.3.4",
                              "-",
                              "(3)",
                              "a b",
                              "{null}"};
const char* const NAMES[] = {"i", "a", "x1", "_t", "n"};
// Rows may also be named so that "[name]" spans two variables of a value.
const char* const ROWNAMES[] = {"i", "a", "x1", "_t", "n", "i]+[a", "a]*[i"};
const char* const TERMS[] = {"[i]", "[a]", "[x1]", "[_t]", "[n]", "[j]", "1", "2.5", "0", "-1", "+1", "3.", "7"};
const char* const OPERATORS[] = {"+", "-", "*", "/", "%", "=", "&", "|", "!", "^", "+-", "*-"};
const char* const ODDITIES[] = {"(", ")", "`", ",", "<", "{", " ", "e", "D"};

TEST_F(Plans, LoopsOfAssignmentsGiveWhatTheStepsGive) {
    std::mt19937 RNG(2026);
    auto PICK = [&](const auto& LIST) { return std::string(LIST[RNG() % std::size(LIST)]); };
    int PLANNED = 0;
    const uint64_t QUICK = PLANQUICKPASSES;
    for (int CASE = 0; CASE < 1200; CASE++) {
        START S;
        const int ROWS = int(RNG() % 5);
        for (int K = 0; K < ROWS; K++) S.VARIABLES.push_back({RNG() % 8 ? PICK(NAMES) : PICK(ROWNAMES), PICK(VALUES)});
        if (RNG() % 10 == 0) S.FUNCTIONS.push_back({"let", "{[x]}"});
        if (RNG() % 10 == 0) S.FUNCTIONS.push_back({"f", "{[x]+1}"});
        // A table with one free row, or none.
        if (RNG() % 20 == 0)
            for (int K = int(S.VARIABLES.size()); K < MAVLETLISTROWS - int(RNG() % 2); K++)
                S.VARIABLES.push_back({"v" + std::to_string(K), "1"});
        // Bounds small enough for texts that never settle to stop soon.
        S.BUDGET.SECONDS = 120;
        S.BUDGET.STEPS = 1500;
        S.BUDGET.LENGTH = 5000;
        switch (RNG() % 6) {
            case 0:
                S.BUDGET.STEPS = 1 + RNG() % 400;
                break;
            case 1:
                S.BUDGET.LENGTH = 4 + RNG() % 40;
                break;
            case 2:
                S.BUDGET.DEPTH = 1 + int32_t(RNG() % 7);
                break;
            default:
                break;
        }
        if (RNG() % 25 == 0) S.ESCAPE = RNG() % 2 ? "a" : "+";
        S.PUBLIC = RNG() % 4 != 0;

        // A block: a start value, loops of assignments, a print.
        std::string BLOCK = "let(" + PICK(NAMES) + "," + PICK(TERMS) + ")";
        const int STATEMENTS = 1 + int(RNG() % 3);
        BLOCK += ":" + std::to_string(RNG() % 12) + ":do";
        for (int K = 0; K < STATEMENTS; K++) {
            std::string VALUE = PICK(TERMS);
            const int MORE = int(RNG() % 4);
            for (int J = 0; J < MORE; J++) VALUE += PICK(OPERATORS) + PICK(TERMS);
            if (RNG() % 12 == 0) VALUE.insert(RNG() % (VALUE.size() + 1), PICK(ODDITIES));
            if (RNG() % 15 == 0) VALUE = "f(" + VALUE + ")";
            BLOCK += std::string(RNG() % 5 == 0 ? ":print_" : ":") + "let(" + PICK(NAMES) + "," + VALUE + ")";
        }
        BLOCK += ":loop:print_[" + PICK(NAMES) + "]";

        const OUTCOME WITH = FUNC_RUN(BLOCK, S, true);
        const OUTCOME WITHOUT = FUNC_RUN(BLOCK, S, false);
        ASSERT_TRUE(WITH == WITHOUT) << "block: " << BLOCK << "\nwith plans:    " << FUNC_DESCRIBE(WITH)
                                     << "\nwithout plans: " << FUNC_DESCRIBE(WITHOUT);
        if (WITH.RESULT.find("ERROR") == std::string::npos) PLANNED++;
    }
    // Most cases ran to their end rather than into a bound, and many passes
    // were taken in one go.
    EXPECT_GT(PLANNED, 400);
    EXPECT_GT(PLANQUICKPASSES - QUICK, 40u);
}

// Every bound met at every point of a pass: the steps, the length and the
// nesting budgets set to each value up to past what a few blocks need, so
// that the plan stops where the steps stop, with the same error.
TEST_F(Plans, EveryBoundAtEveryPoint) {
    const char* const BLOCKS[] = {
        "let(i,1):3:do:let(i,[i]/7):loop",                                // values longer than their texts
        "let(i,0):2:do:let(i,[i]+1):let(i,[i]):loop",                     // a settled value, a value unchanged
        "let(q,`a'):2:do:let(i,1+2):let(i,[q]):loop",                     // a quote: the steps take over
        "let(i,2):2:do:let(i,1/0):let(i,[i]+1):loop",                     // an error value
        "let(i,3):let(j,4):3:do:let(i,[i]*[j]+[i]):let(j,[i]-[j]):loop",  // two variables
    };
    for (const char* BLOCK : BLOCKS) {
        START S;
        S.BUDGET.SECONDS = 120;
        for (uint64_t STEPS = 1; STEPS <= 90; STEPS++) {
            S.BUDGET.STEPS = STEPS;
            ASSERT_TRUE(FUNC_RUN(BLOCK, S, true) == FUNC_RUN(BLOCK, S, false)) << BLOCK << ", steps " << STEPS;
        }
        S.BUDGET = MAVLETBUDGET();
        S.BUDGET.SECONDS = 120;
        for (uint64_t LENGTH = 1; LENGTH <= 60; LENGTH++) {
            S.BUDGET.LENGTH = LENGTH;
            ASSERT_TRUE(FUNC_RUN(BLOCK, S, true) == FUNC_RUN(BLOCK, S, false)) << BLOCK << ", length " << LENGTH;
        }
        S.BUDGET = MAVLETBUDGET();
        S.BUDGET.SECONDS = 120;
        for (int32_t DEPTH = 1; DEPTH <= 8; DEPTH++) {
            S.BUDGET.DEPTH = DEPTH;
            ASSERT_TRUE(FUNC_RUN(BLOCK, S, true) == FUNC_RUN(BLOCK, S, false)) << BLOCK << ", depth " << DEPTH;
        }
    }
}

// A row whose name spans two variables of the value ("[i]+[a]") is put in
// before them when it comes first, and the value then is its text.
TEST_F(Plans, ANameThatSpansTwoVariables) {
    START S;
    S.VARIABLES = {{"i]+[a", "100"}, {"i", "1"}, {"a", "2"}};
    const std::string BLOCK = "2:do:let(n,[i]+[a]):loop:print_[n]";
    const OUTCOME WITH = FUNC_RUN(BLOCK, S, true);
    EXPECT_EQ(WITH.RESULT, "100");
    EXPECT_TRUE(WITH == FUNC_RUN(BLOCK, S, false)) << FUNC_DESCRIBE(WITH);
}

// A counting loop through plans gives the sum: 2 * (1 + ... + 100); the
// count itself is taken in one go at every pass.
TEST_F(Plans, ACountingLoop) {
    const uint64_t QUICK = PLANQUICKPASSES;
    EXPECT_EQ(
        FUNC_SUBEXECUTE("let(i,0):let(s,0):100:do:let(i,[i]+1):let(s,[s]+[i]*2):loop:print_[s]", "inline", "_private"),
        "+10100.0");
    EXPECT_EQ(PLANQUICKPASSES - QUICK, 100u);
}

}  // namespace

namespace {

// Loops of assignments on whole numbers, whose passes are taken thousands
// at once, against the rewrite steps alone: counts past one stretch, nested
// loops, values that leave the whole numbers (fractions, results past
// 10^15, division by 0), variables that only are read, and budgets that end
// the loop inside a stretch. Texts that leave the numbers soon meet a
// short length bound.
TEST_F(Plans, WholePassesGiveWhatTheStepsGive) {
    std::mt19937 RNG(36);
    auto PICK = [&](const auto& LIST) { return std::string(LIST[RNG() % std::size(LIST)]); };
    const char* const STARTS[] = {
        "0",    "1",  "+1.0", "-7",  "5",   "12345678", "999999999999990", "-999999999999998", "2.5", ".5",
        "+0.0", "-0", "3.",   "1e3", "`q'", "-"};
    const char* const LITERALS[] = {"1", "2", "3", "0", "7.0", "1.5", ".", "10", "0.0", "1000003"};
    const char* const OPS[] = {"+", "-", "*", "/", "%"};
    const char* const NAMES[] = {"i", "j", "k", "n"};
    const uint64_t WHOLE = PLANWHOLEPASSES;
    for (int CASE = 0; CASE < 160; CASE++) {
        START S;
        S.BUDGET.SECONDS = 120;
        S.BUDGET.LENGTH = 120;
        if (RNG() % 5 == 0) S.BUDGET.STEPS = 1 + RNG() % 60000;
        if (RNG() % 10 == 0) S.BUDGET.LENGTH = 5 + RNG() % 30;
        if (RNG() % 10 == 0) S.BUDGET.DEPTH = 1 + int32_t(RNG() % 8);
        S.PUBLIC = RNG() % 3 != 0;
        std::string BLOCK;
        for (const char* N : NAMES)
            BLOCK += std::string(BLOCK.empty() ? "" : ":") + "let(" + N + "," + PICK(STARTS) + ")";
        auto VALUE = [&] {
            switch (RNG() % 4) {
                case 0:
                    return "[" + PICK(NAMES) + "]" + PICK(OPS) + "[" + PICK(NAMES) + "]";
                case 1:
                    return PICK(LITERALS) + PICK(OPS) + "[" + PICK(NAMES) + "]";
                default:
                    return "[" + PICK(NAMES) + "]" + PICK(OPS) + PICK(LITERALS);
            }
        };
        auto BODY = [&] {
            std::string B;
            const int COUNT = 1 + int(RNG() % 3);
            for (int K = 0; K < COUNT; K++) B += ":let(" + PICK(NAMES) + "," + VALUE() + ")";
            return B;
        };
        const int COUNT = int(RNG() % 9000);
        if (RNG() % 4 == 0)
            BLOCK += ":" + std::to_string(1 + RNG() % 4) + ":do" + BODY() + ":" + std::to_string(COUNT / 4) + ":do" +
                     BODY() + ":loop:loop";
        else
            BLOCK += ":" + std::to_string(COUNT) + ":do" + BODY() + ":loop";
        BLOCK += ":print_<[i],[j],[k],[n]>";
        const OUTCOME WITH = FUNC_RUN(BLOCK, S, true);
        const OUTCOME WITHOUT = FUNC_RUN(BLOCK, S, false);
        ASSERT_TRUE(WITH == WITHOUT) << "block: " << BLOCK << "\nwith plans:    " << FUNC_DESCRIBE(WITH)
                                     << "\nwithout plans: " << FUNC_DESCRIBE(WITHOUT);
    }
    EXPECT_GT(PLANWHOLEPASSES - WHOLE, 50000u);
}

// The step budget ends a loop at each of its first steps and at points
// across its stretches; the loop stops where the steps stop it.
TEST_F(Plans, WholePassesStopAtEveryStepBudget) {
    const char* const BLOCKS[] = {
        "let(i,0):4200:do:let(i,[i]+1):loop:print_[i]",
        "let(i,0):let(j,1):3:do:1500:do:let(i,[i]+2):let(j,[i]-[j]):loop:loop:print_<[i],[j]>",
    };
    for (const char* BLOCK : BLOCKS) {
        START S;
        S.BUDGET.SECONDS = 120;
        const uint64_t ALL = FUNC_RUN(BLOCK, S, false).STEPS;
        std::vector<uint64_t> BUDGETS;
        for (uint64_t K = 1; K <= 40; K++) BUDGETS.push_back(K);
        for (uint64_t K = 1; K <= 10; K++)
            for (uint64_t D = 0; D < 3; D++) BUDGETS.push_back(ALL * K / 10 - D);
        for (uint64_t STEPS : BUDGETS) {
            S.BUDGET.STEPS = STEPS;
            ASSERT_TRUE(FUNC_RUN(BLOCK, S, true) == FUNC_RUN(BLOCK, S, false)) << BLOCK << ", steps " << STEPS;
        }
    }
}

// The benchmark's loop: 100,000 passes counted as the steps count them, with
// all but a few of them taken thousands at once.
TEST_F(Plans, AHundredThousandPasses) {
    std::string BLOCK = "let(i,0)";
    for (int K = 0; K < 10; K++) BLOCK += ":10000:do:let(i,[i]+1):loop";
    BLOCK += ":print_[i]";
    START S;
    S.BUDGET.SECONDS = 120;
    const uint64_t WHOLE = PLANWHOLEPASSES;
    const OUTCOME WITH = FUNC_RUN(BLOCK, S, true);
    EXPECT_EQ(WITH.RESULT, "+100000.0");
    EXPECT_GT(PLANWHOLEPASSES - WHOLE, 99000u);
    EXPECT_TRUE(WITH == FUNC_RUN(BLOCK, S, false)) << FUNC_DESCRIBE(WITH);
}

}  // namespace

namespace {

// Assignments of texts that are not plain numbers (quotes with blanks,
// brackets and commas in them, occults, error values, vectors, escapes,
// "{null}", calls through "~" and "?"), in loops, against the rewrite steps
// alone: the plan evaluates such a value where it stands and counts the
// answer's step without taking it again wherever that step ran nothing.
TEST_F(Plans, AssignmentsOfAnyTextGiveWhatTheStepsGive) {
    std::mt19937 RNG(3636);
    auto PICK = [&](const auto& LIST) { return std::string(LIST[RNG() % std::size(LIST)]); };
    const char* const STARTS[] = {"{`ERROR: Result out of range sent to *.'}",
                                  "`a b'",
                                  "`(x'",
                                  "<1,2>",
                                  "<`p',<3>>",
                                  "{null}",
                                  "{q}",
                                  "`\\''",
                                  "2",
                                  "+1.5",
                                  "`x,y'",
                                  "{`a'}",
                                  "<>",
                                  "`'",
                                  "a",
                                  "(1,2)",
                                  "<(1 + 2)>",
                                  "-0.5",
                                  "1.0000001",
                                  "{`E'}*2",
                                  "2*{`E'}-{`E'}"};
    // Texts in which the variables' names stand, rarer.
    const char* const MENTIONS[] = {"{[z]}", "`[z]'", "`{w}'", "<[y]>", "{[w]}", "`[y]'"};
    const char* const TERMS[] = {"[y]",       "[z]",   "[w]",    "`t'",  "{`E: x'}", "<1,2>", "2",
                                 "1.0000001", "`u v'", "{null}", "`(`'", "`,'",      "x",     "3.5",
                                 "-1",        "[y]",   "[y]",    "[z]",  "[v]"};
    const char* const OPS[] = {"*", "+", "-", "/", "=", "&", "|", "~g~", "?", "%", "^", "*-", "+", "*", "*"};
    const char* const ODDITIES[] = {"(", ")", ",", " ", "\\", "`", "'", "<", "}", "{", "[", "]"};
    const char* const NAMES[] = {"y", "z", "w"};
    // Assigned in the loop only, so that its row is new at its first pass.
    const char* const TARGETS[] = {"y", "z", "w", "v"};
    const uint64_t OPEN = PLANOPENPASSES, QUIETANSWERS = PLANQUIETANSWERS;
    for (int CASE = 0; CASE < 1500; CASE++) {
        START S;
        S.BUDGET.SECONDS = 120;
        S.BUDGET.STEPS = 3000;
        S.BUDGET.LENGTH = 4000;
        switch (RNG() % 6) {
            case 0:
                S.BUDGET.STEPS = 1 + RNG() % 300;
                break;
            case 1:
                S.BUDGET.LENGTH = 10 + RNG() % 300;
                break;
            case 2:
                S.BUDGET.DEPTH = 1 + int32_t(RNG() % 8);
                break;
            default:
                break;
        }
        if (RNG() % 3 == 0) S.FUNCTIONS.push_back({"g", RNG() % 2 ? "{[x]}" : "{let(w,[y])}"});
        // A row whose name stands in the values' texts.
        if (RNG() % 6 == 0) S.VARIABLES.push_back({RNG() % 2 ? "E" : "t", "[y]"});
        // Values no evaluation leaves: blanks outside quotes, a "," at the
        // top, an escape at the end.
        const char* const PRESETS[] = {"x y", "`a' `b'", "<1 , 2>", "{ q }", "1,2", "a\\ b", "`q'\\", "<1>,<2>"};
        if (RNG() % 4 == 0) S.VARIABLES.push_back({"v", PICK(PRESETS)});
        if (RNG() % 25 == 0) S.ESCAPE = "`";
        S.PUBLIC = RNG() % 3 != 0;
        std::string BLOCK;
        for (const char* N : NAMES)
            BLOCK += std::string(BLOCK.empty() ? "" : ":") + "let(" + N + "," +
                     (RNG() % 10 == 0 ? PICK(MENTIONS) : PICK(STARTS)) + ")";
        BLOCK += ":" + std::to_string(1 + RNG() % 7) + ":do";
        const int STATEMENTS = 1 + int(RNG() % 3);
        for (int K = 0; K < STATEMENTS; K++) {
            std::string VALUE = PICK(TERMS);
            const int MORE = int(RNG() % 3);
            for (int J = 0; J < MORE; J++) VALUE += PICK(OPS) + (RNG() % 30 == 0 ? PICK(MENTIONS) : PICK(TERMS));
            if (RNG() % 8 == 0) VALUE.insert(RNG() % (VALUE.size() + 1), PICK(ODDITIES));
            BLOCK += std::string(RNG() % 4 == 0 ? ":print_" : ":") + "let(" + PICK(TARGETS) + "," + VALUE + ")";
            // A variable's value alone, printed or not.
            if (RNG() % 3 == 0) BLOCK += std::string(RNG() % 2 ? ":print_[" : ":[") + PICK(TARGETS) + "]";
        }
        BLOCK += ":loop:print_[y]:print_[z]:print_[w]";
        const OUTCOME WITH = FUNC_RUN(BLOCK, S, true);
        const OUTCOME WITHOUT = FUNC_RUN(BLOCK, S, false);
        ASSERT_TRUE(WITH == WITHOUT) << "block: " << BLOCK << "\nwith plans:    " << FUNC_DESCRIBE(WITH)
                                     << "\nwithout plans: " << FUNC_DESCRIBE(WITHOUT);
    }
    // Many values took the plan, and many answers were counted.
    EXPECT_GT(PLANOPENPASSES - OPEN, 600u);
    EXPECT_GT(PLANQUIETANSWERS - QUIETANSWERS, 600u);
}

// The benchmark's growing text: a value squared until it is an error value
// whose text doubles with every statement, up to a length bound of 200,000
// characters, with plans and without.
TEST_F(Plans, AGrowingTextGivesWhatTheStepsGive) {
    START S;
    S.BUDGET.SECONDS = 120;
    S.BUDGET.LENGTH = 200000;
    const std::string BLOCK =
        "let(y,3):8:do:63:do:print_[y]:let(y,[y]*1.0000001):let(y,[y]*[y]):let(y,2*[y]-[y]):loop:loop:print_[y]";
    const uint64_t QUIETANSWERS = PLANQUIETANSWERS;
    const OUTCOME WITH = FUNC_RUN(BLOCK, S, true);
    EXPECT_EQ(WITH.RESULT, MAVLETLENGTHERROR);
    const std::string& Y = WITH.VARIABLES[1][2];
    EXPECT_GT(Y.size(), 50000u);
    EXPECT_EQ(Y.rfind("2*2*2*2*2*2*{`ERROR: Result out of range sent to *.'}-{`ERROR", 0), 0u) << Y.substr(0, 80);
    EXPECT_GT(PLANQUIETANSWERS - QUIETANSWERS, 5u);
    EXPECT_TRUE(WITH == FUNC_RUN(BLOCK, S, false)) << FUNC_DESCRIBE(WITH).substr(0, 400);
}

}  // namespace
