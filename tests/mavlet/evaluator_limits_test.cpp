// Runaway evaluations end with the error value of the bound they passed, and
// the next evaluation works as before.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "evaluator_fixture.h"
#include "mavlet/evaluator/plans.h"

namespace {

using Limits = EvaluatorTest;

// The budgets of one test: the standard ones with some changed.
MAVLETBUDGET BUDGETWITH(uint64_t STEPS, double SECONDS) {
    MAVLETBUDGET B;
    B.STEPS = STEPS;
    B.SECONDS = SECONDS;
    return B;
}

void EXPECTNEXTEVALUATIONWORKS() {
    EXPECT_FALSE(FUNC_MAVLETSTOPPED());
    EXPECT_FALSE(FUNC_MAVLETRUNNING());
    EXPECT_EQ(SCOPELEVEL, 1);
    EXPECT_EQ(FUNC_MAVLETEVAL("1+2"), "+3.0");
    EXPECT_EQ(FUNC_MAVLETEVAL("let(after,<1+1,`a'>)"), "<+2.0,a>");
}

TEST_F(Limits, ATextThatGrowsWithoutEnd) {
    FUNC_INTERNALEVAL("func(dbl,{dbl([x]*2)})");
    EXPECT_EQ(FUNC_INTERNALEVAL("dbl(`a')"), MAVLETLENGTHERROR);
    EXPECTNEXTEVALUATIONWORKS();
    // A repetition too long to build is refused before it is built.
    EXPECT_EQ(FUNC_INTERNALEVAL("`ab'*1D+300"), MAVLETLENGTHERROR);
    EXPECT_EQ(FUNC_INTERNALEVAL("1D+18*`ab'"), MAVLETLENGTHERROR);
    EXPECTNEXTEVALUATIONWORKS();
}

TEST_F(Limits, RewritingWithoutAFixedPoint) {
    FUNC_INTERNALEVAL("func(up,{up([x]+1)})");
    SUB_MAVLETSETBUDGET(BUDGETWITH(50000, 60));
    EXPECT_EQ(FUNC_INTERNALEVAL("up(1)"), MAVLETSTEPERROR);
    EXPECTNEXTEVALUATIONWORKS();
    SUB_MAVLETSETBUDGET(BUDGETWITH(UINT64_MAX, 0.2));
    EXPECT_EQ(FUNC_MAVLETEVAL("up(1)"), "{ERROR: Time limit reached in evaluation.}");
    EXPECTNEXTEVALUATIONWORKS();
}

TEST_F(Limits, AJumpBackWithoutEnd) {
    SUB_MAVLETSETBUDGET(BUDGETWITH(50000, 60));
    EXPECT_EQ(FUNC_SUBEXECUTE("anchor_a:print_1:goto_a", "inline", "_private"), MAVLETSTEPERROR);
    EXPECTNEXTEVALUATIONWORKS();
}

TEST_F(Limits, NestingPastTheBound) {
    // A function that calls itself inside a vector recurses on every element.
    FUNC_INTERNALEVAL("func(deep,{<deep([x])>})");
    EXPECT_EQ(FUNC_INTERNALEVAL("deep(1)"), MAVLETDEPTHERROR);
    EXPECTNEXTEVALUATIONWORKS();
    const std::string DEEP = std::string(20000, '<') + "1" + std::string(20000, '>');
    EXPECT_EQ(FUNC_INTERNALEVAL(DEEP), MAVLETDEPTHERROR);
    EXPECTNEXTEVALUATIONWORKS();
    // Well inside the bound the same form gives its value.
    EXPECT_EQ(FUNC_INTERNALEVAL(std::string(100, '<') + "1+1" + std::string(100, '>')),
              std::string(100, '<') + "+2.0" + std::string(100, '>'));
}

TEST_F(Limits, FormsThatEndByThemselves) {
    EXPECTVALUES({
        {"((1)", "(1"},
        {"(1>)+1", "(1>)+1"},
        {"`abc'/`'", "`abc'"},
        {"<1,2", "<1,2"},
        {"func(same,{same([x])})", "same"},
        {"same(1)", "same(1)"},  // the step gives its input back
    });
}

TEST_F(Limits, AStopInsideAPrivateBlockStillRestoresTheScope) {
    FUNC_INTERNALEVAL("func(up,{up([x]+1)})");
    SUB_MAVLETSETBUDGET(BUDGETWITH(50000, 60));
    EXPECT_EQ(FUNC_SUBEXECUTE("let(inside,1):print_up(1):print_2", "inline", "_private"), MAVLETSTEPERROR);
    EXPECT_EQ(FUNC_INTERNALEVAL("alet(inside)"), "-1");
    EXPECTNEXTEVALUATIONWORKS();
}

TEST_F(Limits, PrivateBlocksNestedPastTheScopeTables) {
    FUNC_INTERNALEVAL("let(x,1)");
    FUNC_INTERNALEVAL("func(nest,{sub({let(x,2):print_nest(1)})})");
    EXPECT_EQ(FUNC_INTERNALEVAL("nest(1)"), "{`ERROR: Scope level out of range sent to block.'}");
    EXPECT_EQ(FUNC_INTERNALEVAL("[x]"), "1");
    EXPECTNEXTEVALUATIONWORKS();
}

TEST_F(Limits, AFileThatIncludesItself) {
    char PATTERN[] = "/tmp/vorn_limitsXXXXXX";
    ASSERT_NE(mkdtemp(PATTERN), nullptr);
    const std::string PATH = std::string(PATTERN) + "/self.txt";
    std::ofstream(PATH) << "print_1:include(`" << PATH << "')\n";
    EXPECT_EQ(FUNC_INTERNALEVAL("include(`" + PATH + "')"), MAVLETINCLUSIONERROR);
    EXPECTNEXTEVALUATIONWORKS();
    std::remove(PATH.c_str());
    rmdir(PATTERN);
}

// Long work inside one step holds the time budget: a structure nested far
// past the nesting bound is taken apart level by level on a long text, and
// the exact division of huge operands is one built-in call; both end with
// the time error value, not after the work.
TEST_F(Limits, LongWorkInsideAStepStopsOnTheClock) {
    // Each piece of work is many times the budget on any machine (the
    // product of two 2,000,000-digit numbers included).
    SUB_MAVLETSETBUDGET(BUDGETWITH(UINT64_MAX, 0.01));
    const std::string DEEP = std::string(450000, '<') + "1" + std::string(450000, '>');
    EXPECT_EQ(FUNC_INTERNALEVAL(DEEP), MAVLETTIMEERROR);
    EXPECTNEXTEVALUATIONWORKS();
    const std::string A(300000, '7'), B(150000, '3'), C(2000000, '7');
    EXPECT_EQ(FUNC_INTERNALEVAL("largediv(" + A + "," + B + ")"), MAVLETTIMEERROR);
    EXPECT_EQ(FUNC_INTERNALEVAL("largemul(" + C + "," + C + ")"), MAVLETTIMEERROR);
    SUB_MAVLETDEFAULTBUDGET();
    EXPECTNEXTEVALUATIONWORKS();
}

// A loop whose passes are taken in one go still ends on the clock and on
// the user's stop (asked for from another thread, as the program thread
// does at Esc): 900 million passes, far past either.
TEST_F(Limits, LoopPassesTakenInOneGoStopOnTheClockAndTheUser) {
    const std::string BLOCK = "let(i,0):30000:do:30000:do:let(i,[i]+1):loop:loop:print_[i]";
    const uint64_t QUICK = PLANQUICKPASSES;
    SUB_MAVLETSETBUDGET(BUDGETWITH(UINT64_MAX, 0.05));
    EXPECT_EQ(FUNC_INTERNALEVAL("sub({" + BLOCK + "})"), MAVLETTIMEERROR);
    EXPECT_GT(PLANQUICKPASSES, QUICK);
    EXPECTNEXTEVALUATIONWORKS();
    SUB_MAVLETSETBUDGET(BUDGETWITH(UINT64_MAX, 600));
    std::thread ESC([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SUB_MAVLETREQUESTSTOP(true);
    });
    const std::string STOPPED = FUNC_INTERNALEVAL("sub({" + BLOCK + "})");
    ESC.join();
    SUB_MAVLETREQUESTSTOP(false);
    EXPECT_EQ(STOPPED, MAVLETUSERSTOPERROR);
    SUB_MAVLETDEFAULTBUDGET();
    EXPECTNEXTEVALUATIONWORKS();
}

}  // namespace
