// Feeds Mavlet texts to the evaluator's entry. Every text must come back
// without a crash or a hang, leave no evaluation running and no private
// scope open, and the next evaluation must work as before. Files named by
// "run" and "include" are looked up in the folder the fuzzer runs in.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mavlet/evaluator/evaluator.h"
#include "platform/headless.h"

namespace {

void SUB_FAIL(const char* WHAT) {
    std::fprintf(stderr, "mavlet_fuzz: %s\n", WHAT);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    SUB_INITMAVLET();
    // Budgets small enough for many runs a second; the bounds themselves are
    // what is tried, not their size.
    MAVLETBUDGET BUDGET;
    BUDGET.STEPS = 20000;
    BUDGET.LENGTH = 100000;
    BUDGET.SECONDS = 1.0;
    BUDGET.DEPTH = 200;
    BUDGET.INCLUSIONS = 16;
    SUB_MAVLETSETBUDGET(BUDGET);
    // Every text, short ones too, goes through the remembered group search.
    GROUPMEMORYFROM = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* DATA, size_t SIZE) {
    // Each text starts from empty tables, so that a finding can be replayed.
    FUNCTIONLISTSIZE = 0;
    VARIABLELISTSIZE = 0;
    SCOPELEVEL = 1;
    const std::string TEXT(reinterpret_cast<const char*>(DATA), SIZE);
    if (TEXT.find("input") != std::string::npos) HeadlessPushTypedLine("1+1");
    FUNC_MAVLETEVAL(TEXT);
    if (FUNC_MAVLETRUNNING() || FUNC_MAVLETSTOPPED()) SUB_FAIL("an evaluation is still marked running");
    if (SCOPELEVEL != 1) SUB_FAIL("a private scope was left open");
    if (FUNCTIONLISTSIZE < 0 || FUNCTIONLISTSIZE > MAVLETLISTROWS || VARIABLELISTSIZE < 0 ||
        VARIABLELISTSIZE > MAVLETLISTROWS)
        SUB_FAIL("a table size is out of its range");
    if (FUNC_MAVLETEVAL("<1+2,`a'>") != "<+3.0,a>") SUB_FAIL("the next evaluation went wrong");
    return 0;
}
