// The operator step: choice of operator, operand extents and the rule of
// each pair of value kinds.
#include <cstring>
#include <limits>
#include <random>

#include "evaluator_fixture.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

using Operators = EvaluatorTest;

const std::string DIVISIONERROR = "{`ERROR: Division by zero sent to /.'}";
const std::string REMAINDERERROR = "{`ERROR: Division by zero sent to %.'}";
const std::string POWERERROR = "{`ERROR: ((t1 < 0) AND (t3 = 0)): Result of ^ failed.'}";

TEST_F(Operators, OneCall) {
    const std::vector<EVALCASE> CASES = {
        {"3+4", "+7.0"},
        {"1/4", "+0.25"},
        {"-1/4", "-0.25"},
        {"2^10", "+1024.0"},
        {"10^20", "+1D+20.0"},
        {"15*10^19", "15*+1D+19.0"},
        {"1.5*1D+20", "+1.5D+20"},
        {"-8^2", "+64.0"},
        {"-5", "-5"},
        {"+3", "+3"},
        {"", ""},
        {"3+-4", "-1.0"},  // folded to 3-4
        {"3--4", "+7.0"},
        {"1D+3*2", "+2000.0"},
        {"AD+1", "AD+1"},
        {"ODE+1", "ODE+1"},
        {"ODE*2", "+0.0"},
        {"5!", "0"},
        {"0!", "1"},
        {"-1&1", "0"},
        {"0|2", "1"},
        {"-1|-2", "0"},
        {"2=2.0", "1"},
        {"5%0", REMAINDERERROR},
        {"5%0.4", REMAINDERERROR},
        {"2/0", DIVISIONERROR},
        {"7%3", "+1.0"},
        {"-7%3", "-1.0"},
        {"7.5%2", "+0.0"},
        {"6.5%4", "+2.0"},
        {"3*`ab'", "`ababab'"},
        {"`ab'*2.9", "`abab'"},
        {"0*`ab'", "`'"},
        {"3+`ab'", "`3ab'"},
        {"`ab'+3", "`ab3'"},
        {"`ab'-3", "`ab'-3"},
        {"`ab'-3=1", "=1"},
        {"abc+def", "abc+def"},
        {"x+abc+def", "x+"},
        {"abc=abc", "1"},
        {"abc=abd", "0"},
        {"`file.txt'-`.txt'", "`file'"},
        {"`abc'-`x'", "`abc'"},
        {"`a'=`a'", "1"},
        {"`a'&`'", "0"},
        {"`a'|`'", "1"},
        {"`abc'*`-'", "`a-b-c-'"},
        {"`banana'/`an'", "`ba'"},
        {"`aabb'/`ab'", "`'"},
        {"`ab'/`'", "`ab'"},       // removing the empty text ends
        {"`ab'^`c'", "`ab'^`c'"},  // no entry: operands drop, text kept
        {"1+2+x*3", "1+2+x*3"},
        {"2*<1,2>", "<2*(1),2*(2)>"},
        {"<1,2>+1", "<(1+1),(2+1)>"},
        {"<1,0>!", "<(1!),(0!)>"},
        {"`a'+<1,2>", "<`a'+(1),`a'+(2)>"},
        {"<1,2>*`x'", "<(1*`x'),(2*`x')>"},
        {"<1,2,3>+<10,20>", "<(1 + 10),(2 + 20)>"},
        {"<6,7>%<4,4>", "<(6 % 4),(7 % 4)>"},
        {"{a}+1", "{a}+1"},  // an occult and a number: no rule
        {"1+", "1+"},
        {"*2", "*2"},
    };
    for (const EVALCASE& C : CASES) EXPECT_EQ(FUNC_NUMBERCRUNCH(C.TEXT), C.EXPECTED) << "text: " << C.TEXT;
}

TEST_F(Operators, PowerOfANegativeBaseRaisesTheRunTimeError) {
    EXPECT_EQ(FUNC_NUMBERCRUNCH("-8^0.5"), POWERERROR);
    ASSERT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 5);
    // An underflow of a negative base gives the error value alone.
    HeadlessClearRecords();
    EXPECT_EQ(FUNC_NUMBERCRUNCH("-2^-2000"), POWERERROR);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(Operators, RepeatedToTheEnd) {
    EXPECTVALUES({
        {"8/4/2", "+4.0"},
        {"2^3^2", "+512.0"},
        {"8/4*2", "+1.0"},
        {"5-3-1", "+1.0"},
        {"2-8^2", "+66.0"},
        {"2=2!", "0"},
        {"1+2/0", "1+" + DIVISIONERROR},
        {"1-2/0", "1-" + DIVISIONERROR},
        {"2*-8^0.5", "2*" + POWERERROR},  // a sign after an operator goes
        {"1+4/2", "+3.0"},
        {"<1,2,3>+<10,20>", "<+11.0,+22.0>"},
        {"2*<1,<2,3>>", "<+2.0,<+4.0,+6.0>>"},
    });
}

TEST_F(Operators, CallsAndApplication) {
    EXPECTVALUES({
        {"func(f,{[x]*10+[y]})", "f"},
        {"3~f~4", "+34.0"},
        {"3~f~4+1", "+35.0"},  // "+" first, then f(3,+5.0)
        {"func(g,{[x]+1})", "g"},
        {"g?5", "+6.0"},
        {"func(first,{[x]})", "first"},
        {"{a}~first~2", "{a}"},
        {"3~nobody~4", "(nobody(3,4))"},
    });
}

TEST_F(Operators, ResultsOutsideTheDoubleRangeHaveOneStableText) {
    EXPECTVALUES({
        {"1D+300*1D+300", "{`ERROR: Result out of range sent to *.'}"},
        {"0^-1", "{`ERROR: Result out of range sent to ^.'}"},
        {"1D+400-1", "{`ERROR: Result out of range sent to -.'}"},
        {"1D+300*1D+300+1", "{`ERROR: Result out of range sent to *.'}+1"},
    });
    // The largest finite results are still written as numbers and read back.
    EXPECT_EQ(FUNC_INTERNALEVAL("1D+300*1D+8"), "+1D+308.0");
    EXPECT_EQ(FUNC_INTERNALEVAL("1D+300*1D+8/1D+308"), "+1.0");
}

// The repeated operator steps (which work on the tail of a long text while
// its head stays) give what the single steps repeated give, on random
// chains of operands and operators long enough to be cut, with quotes,
// escapes, vectors, braces, exponents, sign pairs and calls among them.
TEST_F(Operators, RepeatedStepsGiveWhatSingleStepsGive) {
    EXPECTVALUES({{"func(f,{[x]*10+[y]})", "f"}, {"func(g,{[x]+1})", "g"}});
    // Repeated quotes grow fast: a smaller length bound keeps the test short
    // and brings the bound's stop into it.
    MAVLETBUDGET B;
    B.SECONDS = 120;
    B.LENGTH = 100000;
    SUB_MAVLETSETBUDGET(B);
    // Each within an evaluation of its own, so that both start with the
    // same step count.
    auto REPEATED = [](const std::string& T) {
        const MAVLETEVALUATION EVALUATION;
        return FUNC_OPERATORSTEPS(T);
    };
    auto STEPWISE = [](std::string T) {
        const MAVLETEVALUATION EVALUATION;
        for (;;) {
            std::string NEXT = FUNC_NUMBERCRUNCH(T);
            if (NEXT == T) return T;
            T = std::move(NEXT);
            if (FUNC_MAVLETTICK() || !FUNC_MAVLETFITS(T.size())) return T;
        }
    };
    const char* const OPERANDS[] = {"1",   "+2",   "-3.5", ".5",    "7.",  "1e5",  "2E-3", "1D+3", "x",
                                    "abc", "`ab'", "`'",   "<1,2>", "{a}", "\\+1", "0",    "12",   "E"};
    const char* const RARE[] = {"*",  "/",  "^",  "%", "=", "&", "|", "!", "~f~", "?", "+-",
                                "--", "*+", "}{", "'", "`", "~", "(", ")", "<",   ">", "\\"};
    // The operators that most joints take, per text; the others now and then.
    const std::vector<std::vector<const char*>> COMMON = {{"+", "-"}, {"+", "-", "+"}, {"*", "/", "+"}, {"~f~", "+"},
                                                          {"~f~"},    {"=", "&", "|"}, {"?", "-"},      {"^", "%"}};
    std::mt19937 RNG(4242);
    for (int K = 0; K < 1500; K++) {
        const std::vector<const char*>& JOINTS = COMMON[RNG() % COMMON.size()];
        std::string TEXT = OPERANDS[RNG() % 8];
        const int TERMS = 20 + int(RNG() % 400);
        const unsigned RARITY = 2 + RNG() % 60;  // one rare joint in so many
        for (int I = 0; I < TERMS; I++) {
            TEXT += RNG() % RARITY == 0 ? RARE[RNG() % std::size(RARE)] : JOINTS[RNG() % JOINTS.size()];
            if (RNG() % RARITY == 0) TEXT += RNG() % 2 ? "(" : "<";
            TEXT += RNG() % 4 ? OPERANDS[RNG() % 8] : OPERANDS[RNG() % std::size(OPERANDS)];
            if (RNG() % RARITY == 0) TEXT += RNG() % 2 ? ")" : ">";
        }
        ASSERT_EQ(REPEATED(TEXT), STEPWISE(TEXT)) << "text: " << TEXT;
    }
}

// The step of one or two plain numbers, taken at once, is the step the
// rules give: every short text over digits, points, signs and operators
// (and a few other marks), with the shortcut and without.
TEST_F(Operators, PlainArithmeticStepsAreTheRulesSteps) {
    const std::string ALPHABET = "0123456789..++--*/%^=!eD(`";
    std::mt19937 RNG(77);
    for (int K = 0; K < 20000; K++) {
        std::string TEXT;
        const size_t LENGTH = 1 + RNG() % 9;
        for (size_t I = 0; I < LENGTH; I++) TEXT += ALPHABET[RNG() % (K % 2 ? ALPHABET.size() : 18)];
        const std::string FAST = FUNC_NUMBERCRUNCH(TEXT);
        MAVLETSHORTCUTS = false;
        const std::string RULES = FUNC_NUMBERCRUNCH(TEXT);
        MAVLETSHORTCUTS = true;
        ASSERT_EQ(FAST, RULES) << "text: " << TEXT;
    }
    // A digit as the escape character makes "+" in "21+3" plain text: the
    // shortcut stands aside.
    ESCAPECHAR = "1";
    const std::string FAST = FUNC_NUMBERCRUNCH("21+3");
    MAVLETSHORTCUTS = false;
    EXPECT_EQ(FAST, FUNC_NUMBERCRUNCH("21+3"));
    MAVLETSHORTCUTS = true;
    ESCAPECHAR = "\\";
}

TEST(OperatorNumberText, Forms) {
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(7), "+7.0");
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(0.25), "+0.25");
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(-0.25), "-0.25");
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(1e20), "+1D+20.0");
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(1.5e20), "+1.5D+20");
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(0), "+0.0");
    EXPECT_EQ(FUNC_OPERATORNUMBERTEXT(-0.0), "+0.0");
}

// The text built in one pass is the rule applied step by step to the number
// text: blanks out, a "+" where no "-" leads, a 0 before a leading point,
// ".0" where no point is. Doubles of every kind: random bits, whole
// numbers, short decimals, both signs, the largest and the smallest.
TEST(OperatorNumberText, OnePassIsTheRule) {
    const auto RULE = [](double VALUE) {
        std::string T;
        for (char C : FormatNumber(VALUE))
            if (C != ' ') T += C;
        if (T.empty() || T[0] != '-') T.insert(0, 1, '+');
        if (T.size() > 1 && T[1] == '.') T.insert(1, 1, '0');
        if (T.find('.') == std::string::npos) T += ".0";
        return T;
    };
    std::mt19937_64 RNG(14);
    std::vector<double> VALUES = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  -0.5,
                                  1e15,
                                  -1e15,
                                  1e16,
                                  1e-300,
                                  -1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (int K = 0; K < 100000; K++) {
        uint64_t BITS = RNG();
        double D;
        std::memcpy(&D, &BITS, sizeof D);
        VALUES.push_back(D);
        VALUES.push_back(double(int64_t(RNG() % 2000000000001) - 1000000000000));
        VALUES.push_back(double(int64_t(RNG() % 200001) - 100000) / double(1 + RNG() % 1000));
    }
    for (double V : VALUES) ASSERT_EQ(FUNC_OPERATORNUMBERTEXT(V), RULE(V)) << V;
}

}  // namespace

namespace {

// The step folds the signs of its whole text first: a pair that needs
// folding is found wherever it stands in a long text, so the step on a
// text and on its folded form give the same.
TEST_F(Operators, ThePairsToFoldAreFoundAnywhere) {
    const char* const PAIRS[] = {"^+", "*+", "/+", "++", "+-", "-+", "--", "}{"};
    for (const char* PAIR : PAIRS)
        for (size_t AT = 0; AT < 70; AT++) {
            std::string T = "`" + std::string(AT, 'q') + "'+2";
            T.insert(AT % 2 ? T.size() - 2 : T.size(), PAIR);
            EXPECT_EQ(FUNC_NUMBERCRUNCH(T), FUNC_NUMBERCRUNCH(FUNC_MANAGEOPERATORS(T))) << T;
            EXPECT_NE(FUNC_NUMBERCRUNCH(T), T) << T;
        }
}

}  // namespace
