// Frame pacing of the desktop backend: LimitFrameRate lets at most the given
// number of passes a second through, and passes that run late are followed
// by the next at once instead of a whole period later. No window is needed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Seconds that `passes` passes take, each working `work` seconds, paced to
// `rate` passes a second.
double Paced(int passes, double work, int rate) {
    LimitFrameRate(rate);  // the schedule starts here
    double start = Now();
    for (int i = 0; i < passes; i++) {
        std::this_thread::sleep_for(std::chrono::duration<double>(work));
        LimitFrameRate(rate);
    }
    return Now() - start;
}

TEST(Pacing, KeepsToTheRateAndDoesNotSlowPassesThatRunLate) {
    // Quick passes wait for their slots: 60 at 120 a second take half a
    // second.
    EXPECT_GE(Paced(60, 0, 120), 0.49);
    // Passes of 9 ms, a little longer than a slot of 8.3 ms, take their own
    // time (0.54 s for 60); waiting a whole slot after each would double it.
    EXPECT_LT(Paced(60, 0.009, 120), 0.8);
}

}  // namespace
