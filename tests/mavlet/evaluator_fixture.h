// A fresh evaluator for every test: empty symbol tables, scope level 1, the
// headless backend reset (clock, random sequence, typed lines, errors) and
// the standard budgets, except that the clock allows two minutes: the time
// bound has tests of its own, and a loaded machine (sanitizers, parallel
// tests) must not end the other tests' evaluations early.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mavlet/evaluator/evaluator.h"
#include "platform/headless.h"

class EvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        SUB_INITMAVLET();
        MAVLETBUDGET B;
        B.SECONDS = 120;
        SUB_MAVLETSETBUDGET(B);
    }
    void TearDown() override { SUB_MAVLETDEFAULTBUDGET(); }
};

// A Mavlet text and what it must give.
struct EVALCASE {
    std::string TEXT;
    std::string EXPECTED;
};

// Evaluates each case's text (value, not display text) in order, the table
// state carried from one case to the next.
inline void EXPECTVALUES(const std::vector<EVALCASE>& CASES) {
    for (const EVALCASE& C : CASES) EXPECT_EQ(FUNC_INTERNALEVAL(C.TEXT), C.EXPECTED) << "text: " << C.TEXT;
}

// The same for display texts.
inline void EXPECTDISPLAYS(const std::vector<EVALCASE>& CASES) {
    for (const EVALCASE& C : CASES) EXPECT_EQ(FUNC_MAVLETEVAL(C.TEXT), C.EXPECTED) << "text: " << C.TEXT;
}
