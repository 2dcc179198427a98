// Tables of built-in calls and the text each built-in returns, before the
// rewrite loop goes on with it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mavlet/evaluator/evaluator.h"

struct BUILTINCASE {
    std::string NAME;    // the built-in
    std::string GROUP;   // the call's group, parentheses included when several
    std::string RESULT;  // what takes the place of the call
};

// Dispatches each call as the rewrite step does: the group is evaluated and
// split into slots, then the built-in of that name runs.
inline void EXPECTBUILTINRESULTS(const std::vector<BUILTINCASE>& CASES) {
    for (const BUILTINCASE& C : CASES) EXPECT_EQ(FUNC_FUNCTIONCRUNCH(C.NAME, C.GROUP), C.RESULT) << C.NAME << C.GROUP;
}
