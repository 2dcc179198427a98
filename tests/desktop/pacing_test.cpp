// Frame pacing of the desktop backend: LimitFrameRate lets at most the given
// number of passes a second through, and passes that run late are followed
// by the next at once instead of a whole period later. No window is needed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Quick passes wait for their slots: 60 at 120 a second take at least half a
// second (a busy machine can only make them slower).
TEST(Pacing, QuickPassesWaitForTheirSlots) {
    LimitFrameRate(120);  // the schedule starts here
    const double start = Now();
    for (int i = 0; i < 60; i++) LimitFrameRate(120);
    EXPECT_GE(Now() - start, 0.49);
}

// The schedule itself, on a clock of our own with a period of 10: a pass
// that goes on at a time no later than it came goes on at once.
TEST(Pacing, LatePassesGoOnAtOnceAndStallsStartAgain) {
    struct STEP {
        double now;    // when the pass reaches the pacing
        double until;  // when it may go on
    } steps[] = {
        {0, 10},              // the first slot ends a period later
        {10, 20},             // a pass of no work waits a whole period
        {23, 30},             // one of 3 waits for the rest of its slot
        {42, 40},             // one of 12 ran late: at once
        {45, 50},             // the rate is kept: the next slot still ends at 50
        {50, 60},  {75, 70},  // 15 late, within a period of its slot's end: at once
        {95, 95},             // a stall of more than a period: slots start from now
        {96, 105},
    };
    double slotEnd = 0;
    for (const STEP& s : steps) EXPECT_EQ(DesktopPaceSlot(slotEnd, s.now, 10), s.until) << "at " << s.now;
}

}  // namespace
