// Presentation follows changes only: while the display image stays the same,
// PresentFrame hands nothing over and the window draws nothing new; the next
// change of a pixel reaches the screen at once.
#include "desktop_harness.h"

namespace {

using desk::Child;
using desk::Pause;
using desk::SHOT;

class Present : public desk::DesktopTest {
protected:
    // The presentation thread's count of drawn frames, as the probe reports it.
    static long Drawn(Child& probe) {
        size_t from = probe.Lines().size();
        probe.Send("drawn");
        long at = probe.WaitForPrefix("drawn ", from, 10);
        return at < 0 ? -1 : std::stol(probe.Lines()[size_t(at)].substr(6));
    }
};

TEST_F(Present, AnIdleWindowDrawsNothingAndTheNextChangeShowsAtOnce) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    Pause(0.5);  // the first frame and any redraws of the new window are done
    // The probe presents on every pass, 120 times a second.
    long before = Drawn(probe);
    ASSERT_GE(before, 1);
    Pause(1.0);
    long idle = Drawn(probe);
    EXPECT_LE(idle - before, 1) << "an unchanged image was presented again";

    size_t from = probe.Lines().size();
    probe.Send("pixel 100 100 00ff00");  // inside the red quarter
    ASSERT_GE(probe.WaitForLine("pixeled", from), 0);
    double asked = desk::Now();
    SHOT shot;
    bool shown = false;
    while (!shown && desk::Now() < asked + 5) {
        shot = desk::Screenshot(window);
        shown = shot.W == 576 && shot.At(100, 100) == 0x00FF00 && shot.At(101, 100) == 0xFF0000;
        if (!shown) Pause(0.02);
    }
    EXPECT_TRUE(shown) << "the changed pixel did not reach the window";
    EXPECT_LT(desk::Now() - asked, 1.0);
    EXPECT_GT(Drawn(probe), idle);
}

}  // namespace
