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
// `rate` passes a second; `waited` gets the seconds spent in the pacing.
double Paced(int passes, double work, int rate, double& waited) {
    LimitFrameRate(rate);  // the schedule starts here
    double start = Now();
    waited = 0;
    for (int i = 0; i < passes; i++) {
        std::this_thread::sleep_for(std::chrono::duration<double>(work));
        const double before = Now();
        LimitFrameRate(rate);
        waited += Now() - before;
    }
    return Now() - start;
}

TEST(Pacing, KeepsToTheRateAndDoesNotSlowPassesThatRunLate) {
    double waited = 0;
    // Quick passes wait for their slots: 60 at 120 a second take half a
    // second.
    EXPECT_GE(Paced(60, 0, 120, waited), 0.49);
    EXPECT_GE(waited, 0.45);
    // Passes of 9 ms, a little longer than a slot of 8.3 ms, are each late
    // and go on at once: waiting a whole slot after each would add half a
    // second. (The pacing's own time is measured, not the passes', so that
    // a loaded machine that sleeps too long cannot fail it.)
    Paced(60, 0.009, 120, waited);
    EXPECT_LT(waited, 0.2);
}

}  // namespace
