// The numeric, exact-arithmetic and plot built-ins: each call of the table
// runs once on a built-in frame filled as the dispatcher fills it, and once
// as Mavlet text through the evaluator. Expected numbers were checked with
// python3's math module and against the decimal-string routines' own tests.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "evaluator_fixture.h"
#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/numbers.h"
#include "mavlet/primitives/scanning.h"
#include "platform/backend.h"
#include "platform/platform.h"

namespace {

struct BuiltinCase {
    std::string name;   // the built-in
    std::string group;  // its evaluated argument group
    std::string out;    // the value that replaces the call
};

const std::string LNERROR = "{`ERROR: Negative argument sent to ln().'}";
const std::string SQRTERROR = "{`ERROR: Negative argument sent to sqrt().'}";
const std::string DIVERROR = "{`ERROR: Division by zero passed to BigNumDiv.'}";

const std::vector<BuiltinCase> CASES = {
    // the number guard: another kind leaves the evaluated group; an empty
    // slot passes and reads as 0; "()" is a paren and fails
    {"abs", "-2", "2"},
    {"abs", "-0.5", ".5"},
    {"abs", "`a'", "`a'"},
    {"abs", "<-1,2>", "<-1,2>"},
    {"abs", "(,5)", "0"},
    {"abs", "()", "()"},
    {"abs", "1D20", "1D+20"},
    // values beyond the double range (1D400 reads as infinity) and results
    // that are no number give one error value naming the built-in
    {"abs", "-1D400", "{`ERROR: Result out of range sent to abs().'}"},
    {"sin", "1D400", "{`ERROR: Result out of range sent to sin().'}"},
    {"int", "1D400", "{`ERROR: Result out of range sent to int().'}"},
    {"rand", "1D400", "{`ERROR: Result out of range sent to rand().'}"},
    {"ln", "1D400", "{`ERROR: Result out of range sent to ln().'}"},
    {"sgn", "-1D400", "-1"},
    {"atan", "1D400", "1.570796326794897"},
    {"atan", "1", ".7853981633974483"},
    {"atan2", "(1,2)", ".4636476090008061"},
    {"atan2", "1", "1.570796326794897"},
    {"atan2", "(`a',1)", "(`a',1)"},
    {"atan2", "(1,`a')", "(1,`a')"},
    {"cos", "0", "1"},
    {"cos", "3.141592653589793", "-1"},
    {"eul", "0", "1"},
    {"eul", "1", "2.718281828459045"},
    {"eul", "-1000", "0"},
    {"eul", "<1>", "<1>"},
    // "greater" has no guard and compares in extended precision
    {"greater", "(3,2)", "1"},
    {"greater", "(2,2)", "0"},
    {"greater", "(`b',`a')", "0"},
    {"greater", "(1,`a')", "1"},
    {"greater", "(1.00000000000000001,1)", "1"},
    {"int", "-1.5", "-2"},
    {"int", "2.5", "2"},
    {"int", "-0.25", "-1"},
    {"ln", "0", LNERROR},
    {"ln", "-1", LNERROR},
    {"ln", "1", "0"},
    {"ln", "10", "2.302585092994046"},
    {"ln", "`e'", "`e'"},
    {"rand", "0", "0"},
    {"sgn", "-3", "-1"},
    {"sgn", "0", "0"},
    {"sgn", ".001", "1"},
    {"sin", "0", "0"},
    {"sin", "1", ".8414709848078965"},
    {"sin", "`x'", "`x'"},
    {"sqrt", "4", "2"},
    {"sqrt", "0", "0"},
    {"sqrt", "-1", SQRTERROR},
    {"sqrt", "2", "1.414213562373095"},
    {"tan", "1", "1.557407724654902"},
    // "unf" rewrites the text of a normal number
    {"unf", "+0.0", "0"},
    {"unf", "+0.5", ".5"},
    {"unf", "-0.25", "-.25"},
    {"unf", "-1.5", "-1.5"},
    {"unf", "+2.0", "2"},
    {"unf", "+10.0", "10"},
    {"unf", "7", "7"},
    {"unf", "`x'", "`x'"},
    {"unf", "(+2.0,1)", "2"},
    // exact arithmetic: the decimal-string routines' texts
    {"largeadd", "(1,2)", "+3.0"},
    {"largeadd", "(0.25,0.25)", "+0.50"},
    {"largesub", "(1,3)", "-2.0"},
    {"largemul", "(12,-12)", "-144.0"},
    {"largemul", "(99999999999999999999,99999999999999999999)", "+9999999999999999999800000000000000000001.0"},
    {"largediv", "(1,2)", "+0.4999999999999999"},
    {"largediv", "(1,3)", "+0.3333333333333333"},
    {"largediv", "(1,0)", DIVERROR},
    {"largeabs", "-5", "+5.0"},
    {"largesci", "123.45", "<+1.2345,+2.0>"},
    {"largeunsci", "<+1.2345,+2.0>", "+123.45"},
};

// Runs NAME on a frame filled from the evaluated GROUP: the elements of a
// paren group in slots 1..N, any other group whole in slot 1.
std::string FUNC_RUNFRAME(const std::string& NAME, const std::string& GROUP) {
    BUILTINFRAME F;
    F.SLOT.assign(BUILTINSLOTS + 1, std::string());
    F.GROUP = GROUP;
    if (FUNC_TYPECHECK(GROUP) == "paren") {
        F.N = int16_t(FUNC_COUNTELEMENTS(GROUP, ","));
        for (int32_t K = 1; K <= F.N; K++) F.SLOT[K] = FUNC_RETURNELEMENT(GROUP, K, ",");
    } else {
        F.SLOT[1] = GROUP;
    }
    const struct {
        const BUILTINENTRY* TABLE;
        size_t COUNT;
    } GROUPS[] = {
        {NUMERICBUILTINS, NUMERICBUILTINCOUNT}, {PLOTBUILTINS, PLOTBUILTINCOUNT}, {EXACTBUILTINS, EXACTBUILTINCOUNT}};
    for (const auto& G : GROUPS)
        for (size_t I = 0; I < G.COUNT; I++)
            if (NAME == G.TABLE[I].NAME) {
                G.TABLE[I].ROUTINE(F);
                return F.GROUP;
            }
    ADD_FAILURE() << "no built-in " << NAME;
    return std::string();
}

// The call as Mavlet text: a paren group is already the call's group.
std::string FUNC_CALLTEXT(const BuiltinCase& C) {
    return C.name + (FUNC_TYPECHECK(C.group) == "paren" ? C.group : "(" + C.group + ")");
}

using NumericBuiltins = EvaluatorTest;

TEST_F(NumericBuiltins, TableOnTheFrame) {
    for (const BuiltinCase& C : CASES) EXPECT_EQ(FUNC_RUNFRAME(C.name, C.group), C.out) << C.name << " of " << C.group;
}

TEST_F(NumericBuiltins, TableThroughTheEvaluator) {
    for (const BuiltinCase& C : CASES) EXPECT_EQ(FUNC_INTERNALEVAL(FUNC_CALLTEXT(C)), C.out) << FUNC_CALLTEXT(C);
}

TEST_F(NumericBuiltins, TheTablesHoldEveryNameInOrder) {
    const std::vector<std::string> NAMES = {"abs",      "atan",     "atan2",    "cos",      "eul",      "greater",
                                            "int",      "ln",       "rand",     "sgn",      "sin",      "sqrt",
                                            "tan",      "unf",      "plot",     "scatter",  "hist",     "largeadd",
                                            "largesub", "largemul", "largediv", "largeabs", "largesci", "largeunsci"};
    std::vector<std::string> FOUND;
    for (size_t I = 0; I < NUMERICBUILTINCOUNT; I++) FOUND.push_back(NUMERICBUILTINS[I].NAME);
    for (size_t I = 0; I < PLOTBUILTINCOUNT; I++) FOUND.push_back(PLOTBUILTINS[I].NAME);
    for (size_t I = 0; I < EXACTBUILTINCOUNT; I++) FOUND.push_back(EXACTBUILTINS[I].NAME);
    EXPECT_EQ(FOUND, NAMES);
}

// e to a power that does not fit: run-time error "Overflow", then "0".
TEST_F(NumericBuiltins, EulOverflowRaisesAndGoesOnWithZero) {
    EXPECT_EQ(FUNC_RUNFRAME("eul", "709.78"), "1.792822794394516D+308");
    EXPECT_TRUE(RaisedErrors().empty());
    for (const char* X : {"710", "1D400"}) {
        ResetRaisedErrors();
        EXPECT_EQ(FUNC_RUNFRAME("eul", X), "0") << X;
        ASSERT_EQ(RaisedErrors().size(), 1u) << X;
        EXPECT_EQ(RaisedErrors()[0].NUMBER, 6);
    }
}

// rand(y): a single-precision value in [0, 1) times y.
TEST_F(NumericBuiltins, RandScalesASinglePrecisionValue) {
    for (int I = 0; I < 200; I++) {
        const double R = double(ParseNumber(FUNC_RUNFRAME("rand", "1")));
        ASSERT_GE(R, 0.0);
        ASSERT_LT(R, 1.0);
        // 24 bits: the text (16 digits) lies next to a multiple of 2^-24
        EXPECT_NEAR(R * 16777216.0, std::nearbyint(R * 16777216.0), 1e-6) << R;
        const double S = double(ParseNumber(FUNC_RUNFRAME("rand", "-8")));
        ASSERT_LE(S, 0.0);
        ASSERT_GT(S, -8.0);
    }
}

// The precision of "largediv" is the two texts' lengths together, at least
// 16: 1/3 gives that many threes.
TEST_F(NumericBuiltins, LargeDivPrecisionFollowsTheOperands) {
    const std::string DIVISOR = "3." + std::string(30, '0');  // 32 characters
    const std::string OUT = FUNC_RUNFRAME("largediv", "(1," + DIVISOR + ")");
    EXPECT_EQ(OUT, "+0." + std::string(33, '3'));
    const std::string LONG(20000, '7');
    const std::string QUOTIENT = FUNC_RUNFRAME("largediv", "(" + LONG + "," + LONG + ")");
    EXPECT_EQ(QUOTIENT.substr(0, 8), "+0.99999") << QUOTIENT.substr(0, 40);
    EXPECT_GT(QUOTIENT.size(), 40000u);
}

// Slots read as 16-bit integers: single precision, nearest (ties to even),
// the low 16 bits.
TEST_F(NumericBuiltins, SlotsReadAsShortIntegers) {
    const struct {
        std::string slot;
        int16_t value;
    } SHORTS[] = {{"", 0},           {"2.5", 2},   {"3.5", 4},    {"-2.5", -2}, {"`x'", 0},   {"32767", 32767},
                  {"32768", -32768}, {"65537", 1}, {"-65535", 1}, {"1D30", 0},  {"1D400", 0}, {"16777217", 0}};
    for (const auto& S : SHORTS) EXPECT_EQ(FUNC_SLOTSHORT(S.slot), S.value) << S.slot;
}

// The help's examples of numbers, exact arithmetic and plots: every "#="
// line answers, the answers the help names are the ones the user gets, and
// only the example shown as an error gives one.
TEST_F(NumericBuiltins, HelpExamplesAnswer) {
    std::ifstream IN(std::string(VORN_SOURCE_DIR) + "/data/README.txt");
    std::vector<std::string> EXAMPLES;
    bool INSIDE = false;
    for (std::string LINE; std::getline(IN, LINE);) {
        if (LINE.rfind("Numbers, exact arithmetic and plots", 0) == 0) INSIDE = true;
        if (LINE == "HELP") INSIDE = false;
        if (INSIDE && LINE.rfind("#=", 0) == 0) EXAMPLES.push_back(LINE.substr(2));
    }
    ASSERT_GE(EXAMPLES.size(), 12u);
    const std::map<std::string, std::string> NAMED = {
        {"sqrt(2)", "1.414213562373095"},
        {"atan2(1,1)*4", "+3.141592653589793"},
        {"int(-1.5)", "-2"},
        {"unf(3/4)", ".75"},
        {"ln(0)", "{ERROR: Negative argument sent to ln().}"},
        {"largeadd(0.1,0.2)", "+0.3"},
        {"largediv(1,7)", "+0.1428571428571428"},
        {"largesci(0.000125)", "<+1.25,-4.0>"},
        {"largeunsci(<+1.25,-4.0>)", "+0.000125"},
        {"scatter(<<0,0>,<1,1>,<2,4>,<3,9>>,8,5)", "\n       *\n    *   \n        \n *      \n*       \n"},
    };
    size_t FOUND = 0;
    for (const std::string& TEXT : EXAMPLES) {
        const std::string ANSWER = FUNC_MAVLETEVAL(TEXT);
        EXPECT_NE(ANSWER, FUNC_FORMATFORTERMINAL(TEXT)) << TEXT << " stays as written";
        if (TEXT != "ln(0)") {
            EXPECT_EQ(ANSWER.find("ERROR"), std::string::npos) << TEXT << " gives " << ANSWER;
        }
        if (const auto AT = NAMED.find(TEXT); AT != NAMED.end()) {
            EXPECT_EQ(ANSWER, AT->second) << TEXT;
            ++FOUND;
        }
    }
    EXPECT_EQ(FOUND, NAMED.size());
}

// The exact built-ins take operands of a million digits: the call text of
// two of them (2 MB) and the results fit the standard length bound, and the
// evaluation gives what the primitives give.
TEST_F(NumericBuiltins, MillionDigitOperandsFitTheLengthBound) {
    std::string A(1000000, '0'), B(1000000, '0');
    uint64_t X = 88172645463325252ull;
    for (size_t I = 0; I < A.size(); I++) {
        X ^= X << 13, X ^= X >> 7, X ^= X << 17;
        A[I] = char('0' + X % 10), B[I] = char('0' + (X >> 20) % 10);
    }
    A[0] = '7', B[0] = '3';
    const std::string PRODUCT = FUNC_INTERNALEVAL("largemul(" + A + "," + B + ")");
    EXPECT_EQ(PRODUCT.size(), 2000000u + 3) << PRODUCT.substr(0, 60);
    EXPECT_EQ(PRODUCT, FUNC_BIGNUMMUL(A, B));
    const std::string QUOTIENT = FUNC_INTERNALEVAL("largediv(" + A + "," + B + ")");
    EXPECT_EQ(QUOTIENT.rfind("{`ERROR", 0), std::string::npos) << QUOTIENT.substr(0, 60);
    EXPECT_EQ(QUOTIENT, FUNC_BIGNUMDIV(A, B, 2000000));
}

}  // namespace
