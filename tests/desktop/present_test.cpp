// Presentation follows changes: while the display image stays the same,
// PresentFrame hands nothing over and the window draws nothing new; the next
// change of a pixel reaches the screen at once. Only the changed rows go out,
// so the window must keep the rest: after many small changes, a change of
// size and an expose, the window holds exactly the probe's picture.
#include <map>
#include <utility>

#include "desktop_harness.h"

namespace {

using desk::Child;
using desk::Pause;
using desk::SHOT;

using PIXELS = std::map<std::pair<int, int>, uint32_t>;  // (x, y) -> 0xRRGGBB

class Present : public desk::DesktopTest {
protected:
    // The presentation thread's count of drawn frames, as the probe reports it.
    static long Drawn(Child& probe) {
        size_t from = probe.Lines().size();
        probe.Send("drawn");
        long at = probe.WaitForPrefix("drawn ", from);
        return at < 0 ? -1 : std::stol(probe.Lines()[size_t(at)].substr(6));
    }

    // Sets pixels of the probe's picture, all before its next frame (one
    // write, read at once).
    static void SetPixels(Child& probe, const PIXELS& pixels) {
        std::string lines;
        char line[64];
        for (const auto& [at, colour] : pixels) {
            std::snprintf(line, sizeof line, "pixel %d %d %06x\n", at.first, at.second, colour);
            lines += line;
        }
        size_t from = probe.Lines().size();
        lines.pop_back();  // Send ends the last line
        probe.Send(lines);
        for (size_t i = 0; i < pixels.size(); i++) {
            long at = probe.WaitForLine("pixeled", from);
            ASSERT_GE(at, 0);
            from = size_t(at) + 1;
        }
    }

    // How a screenshot differs from the probe's picture of four quarters
    // (red, green / blue, white) at the given size with the given pixels
    // changed; empty when it matches.
    static std::string Differences(const SHOT& shot, int width, int height, const PIXELS& changed) {
        if (shot.W != width || shot.H != height)
            return "size " + std::to_string(shot.W) + " x " + std::to_string(shot.H);
        int wrong = 0;
        char first[96] = "";
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                bool right = x >= width / 2, bottom = y >= height / 2;
                uint32_t want = !bottom ? (right ? 0x00FF00u : 0xFF0000u) : (right ? 0xFFFFFFu : 0x0000FFu);
                if (auto it = changed.find({x, y}); it != changed.end()) want = it->second;
                if (shot.At(x, y) != want && wrong++ == 0)
                    std::snprintf(first, sizeof first, "first at %d,%d: %06x instead of %06x", x, y, shot.At(x, y),
                                  want);
            }
        }
        return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ, " + first;
    }

    // Waits until the window shows that picture; the differences of the
    // last screenshot, empty when it matched.
    static std::string WaitForPicture(const std::string& window, int width, int height, const PIXELS& changed) {
        SHOT shot;
        desk::ShowsSoon(
            window, [&](const SHOT& s) { return Differences(s, width, height, changed).empty(); }, &shot);
        return Differences(shot, width, height, changed);
    }
};

TEST_F(Present, AnIdleWindowDrawsNothingAndTheNextChangeShowsAtOnce) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    ASSERT_EQ(WaitForPicture(window, 576, 391, {}), "");
    // The first frame and the redraws of the new window (its exposes, the
    // move onto the screen) come when the machine gets to them: the count
    // is taken once it has stood still for half a second.
    long before = Drawn(probe);
    for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give;) {
        Pause(0.5);
        const long again = Drawn(probe);
        if (again == before) break;
        before = again;
    }
    ASSERT_GE(before, 1);
    // The probe presents on every pass, 120 times a second.
    Pause(1.0);
    long idle = Drawn(probe);
    EXPECT_LE(idle - before, 1) << "an unchanged image was presented again";

    size_t from = probe.Lines().size();
    probe.Send("pixel 100 100 00ff00");  // inside the red quarter
    ASSERT_GE(probe.WaitForLine("pixeled", from), 0);
    double asked = desk::Now();
    SHOT shot;
    bool shown = false;
    while (!shown && desk::Now() < asked + desk::PATIENCE) {
        shot = desk::Screenshot(window);
        shown = shot.W == 576 && shot.At(100, 100) == 0x00FF00 && shot.At(101, 100) == 0xFF0000;
        if (!shown) Pause(0.02);
    }
    EXPECT_TRUE(shown) << "the changed pixel did not reach the window";
    // The presentation thread counts a frame a moment after it reached the
    // screen.
    long drawn = Drawn(probe);
    for (double give = desk::Now() + desk::PATIENCE; drawn <= idle && desk::Now() < give; Pause(0.02))
        drawn = Drawn(probe);
    EXPECT_GT(drawn, idle);
}

TEST_F(Present, ChangedRowsReachTheWindowAndTheOtherRowsStay) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    ASSERT_EQ(WaitForPicture(window, 576, 391, {}), "");
    // One frame changes twelve rows far apart (more runs of rows than one
    // frame sends, so some are joined), the first and the last row among
    // them, in every quarter.
    PIXELS changed;
    const uint32_t colours[] = {0x00FFFF, 0xFF00FF, 0x123456, 0xFFFF00};
    for (int i = 0; i < 12; i++) changed[{(i * 97 + 3) % 576, i == 11 ? 390 : i * 35}] = colours[i % 4];
    SetPixels(probe, changed);
    EXPECT_EQ(WaitForPicture(window, 576, 391, changed), "");
    // Then single rows: one near the top changes, one near the bottom
    // returns to its quarter's colour.
    PIXELS next = {{{300, 1}, 0x000000}, {changed.rbegin()->first, 0xFFFFFF}};
    SetPixels(probe, next);
    changed.erase(changed.rbegin()->first);
    changed[{300, 1}] = 0x000000;
    EXPECT_EQ(WaitForPicture(window, 576, 391, changed), "");
}

TEST_F(Present, AfterAChangeOfSizeAndAnExposeTheWholePictureShows) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    size_t from = probe.Lines().size();
    probe.Send("size 640 420");
    ASSERT_GE(probe.WaitForPrefix("sized", from), 0);
    ASSERT_EQ(WaitForPicture(window, 640, 420, {}), "");
    PIXELS changed = {{{10, 200}, 0x00FFFF}};
    SetPixels(probe, changed);
    EXPECT_EQ(WaitForPicture(window, 640, 420, changed), "");

    // Unmapped and mapped again, the window has lost its contents; the
    // expose brings back the whole picture, and changes go on from there.
    desk::Shell("xdotool windowunmap --sync " + window + " windowmap --sync " + window);
    EXPECT_EQ(WaitForPicture(window, 640, 420, changed), "");
    changed[{630, 410}] = 0x654321;
    SetPixels(probe, {{{630, 410}, 0x654321}});
    EXPECT_EQ(WaitForPicture(window, 640, 420, changed), "");
}

}  // namespace
