// The headless backend: scripted keys, lines, mouse, resizes, drops, the
// clipboard and focus; recorded frames, tones, console output, titles and
// run-time errors; EndProgram and HeadlessReset.
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace {

// Each test starts from HeadlessReset, so queued input, recorded output and images from an earlier
// test do not carry over.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
};

TEST_F(Headless, KeysAndTypedLines) {
    EXPECT_EQ(PollKey(), 0);
    // A negative code is pushed here as the release of the key pushed just before it. PollKey
    // hands codes back in push order.
    HeadlessPushKey(15104);  // F1
    HeadlessPushKey(-15104);
    // HeadlessTypeText turns each character into a press and release pair. 'a' gives 97 and -97,
    // '\n' becomes 13, 'B' gives 66 and -66, and 0x7F becomes 21248. Once the queue is empty,
    // PollKey keeps returning 0.
    HeadlessTypeText("a\nB\x7f");
    const int32_t expected[] = {15104, -15104, 97, -97, 13, -13, 66, -66, 21248, -21248, 0, 0};
    for (int32_t code : expected) EXPECT_EQ(PollKey(), code);

    // With nothing queued, ReadTypedLine returns an empty string. Queued lines come back first in,
    // first out.
    EXPECT_EQ(ReadTypedLine(), "");
    HeadlessPushTypedLine("first");
    HeadlessPushTypedLine("second");
    EXPECT_EQ(ReadTypedLine(), "first");
    EXPECT_EQ(ReadTypedLine(), "second");
    EXPECT_EQ(ReadTypedLine(), "");
}

TEST_F(Headless, MouseStateFollowsThePolledEvent) {
    EXPECT_FALSE(PollMouse());
    // The fields are, in order: x, y, the flags for buttons 1 to 3, and the wheel step. Pushing
    // alone changes none of the Get values; they change only when PollMouse takes the event.
    HeadlessPushMouse({10, 20, true, false, false, 0});
    HeadlessPushMouse({11, 21, false, true, true, -1});
    HeadlessPushMouse({12, 22, false, false, false, 1});
    EXPECT_EQ(GetMouseX(), 0);  // nothing polled yet

    ASSERT_TRUE(PollMouse());
    EXPECT_EQ(GetMouseX(), 10);
    EXPECT_EQ(GetMouseY(), 20);
    EXPECT_TRUE(IsMouseButtonDown(1));
    EXPECT_FALSE(IsMouseButtonDown(2));
    EXPECT_FALSE(IsMouseButtonDown(3));
    EXPECT_EQ(GetMouseWheel(), 0);

    ASSERT_TRUE(PollMouse());
    EXPECT_EQ(GetMouseX(), 11);
    EXPECT_FALSE(IsMouseButtonDown(1));
    EXPECT_TRUE(IsMouseButtonDown(2));
    EXPECT_TRUE(IsMouseButtonDown(3));
    // The event carries no flag for button 4, so button 4 always reads as up.
    EXPECT_FALSE(IsMouseButtonDown(4));
    EXPECT_EQ(GetMouseWheel(), -1);

    ASSERT_TRUE(PollMouse());
    EXPECT_EQ(GetMouseWheel(), 1);
    EXPECT_FALSE(IsMouseButtonDown(2));

    EXPECT_FALSE(PollMouse());
    EXPECT_EQ(GetMouseWheel(), 0);  // the wheel belongs to one event
    EXPECT_EQ(GetMouseX(), 12);     // the position stays
    EXPECT_EQ(GetMouseY(), 22);
}

// The window shown at its start size reports no resize (nothing changed);
// later sizes are reported in order.
TEST_F(Headless, ResizesAreReportedInOrderAfterTheStartSize) {
    EXPECT_FALSE(PollResize());
    // The start size, 576 by 391, can be read before any resize has been polled.
    EXPECT_EQ(GetResizeWidth(), 576);
    EXPECT_EQ(GetResizeHeight(), 391);
    // Two pushed sizes are polled one at a time; the second push does not replace the first.
    HeadlessPushResize(800, 600);
    HeadlessPushResize(300, 200);
    ASSERT_TRUE(PollResize());
    EXPECT_EQ(GetResizeWidth(), 800);
    EXPECT_EQ(GetResizeHeight(), 600);
    ASSERT_TRUE(PollResize());
    EXPECT_EQ(GetResizeWidth(), 300);
    EXPECT_FALSE(PollResize());
    EXPECT_EQ(GetResizeHeight(), 200);  // the last report stays readable
}

TEST_F(Headless, FileDropWaitsForEnableAndFinishEmptiesIt) {
    // Files dropped before EnableFileDrop are held back and counted as 0. Enabling the drop
    // releases them.
    HeadlessDropFiles({"/tmp/a.txt", "b c.txt"});
    EXPECT_EQ(GetDroppedFileCount(), 0);
    EnableFileDrop();
    ASSERT_EQ(GetDroppedFileCount(), 2);
    // Dropped files are indexed from 1.
    EXPECT_EQ(GetDroppedFile(1), "/tmp/a.txt");
    EXPECT_EQ(GetDroppedFile(2), "b c.txt");
    EXPECT_TRUE(HeadlessErrors().empty());
    // An index past the count, or 0, returns an empty string. Each such call also records one
    // run-time error, which is why the error count goes from 0 to 2.
    EXPECT_EQ(GetDroppedFile(3), "");
    EXPECT_EQ(GetDroppedFile(0), "");
    EXPECT_EQ(HeadlessErrors().size(), 2u);
    FinishFileDrop();
    EXPECT_EQ(GetDroppedFileCount(), 0);
}

TEST_F(Headless, ClipboardFocusTitleAndConsole) {
    // The text is built with an explicit length of 5, so the NUL and 0xFF stay part of it. This
    // checks that the clipboard keeps any bytes.
    std::string bytes("x\ry\0\xff", 5);
    SetClipboardText(bytes);
    EXPECT_EQ(HeadlessGetClipboard(), bytes);
    HeadlessSetClipboard("pasted");
    EXPECT_EQ(GetClipboardText(), "pasted");

    EXPECT_TRUE(WindowExists());
    EXPECT_TRUE(WindowHasFocus());
    // The window starts out focused; HeadlessSetFocus changes what WindowHasFocus reports.
    HeadlessSetFocus(false);
    EXPECT_FALSE(WindowHasFocus());
    SetWindowTitle("Vorn");
    SetWindowIcon();
    EXPECT_EQ(HeadlessWindowTitle(), "Vorn");
    EXPECT_TRUE(HeadlessWindowIconSet());

    // Start-up: show, wait for it, caption, hide; it exists from then on.
    EXPECT_FALSE(ConsoleExists());
    ShowConsole();
    EXPECT_TRUE(ConsoleExists());
    EXPECT_TRUE(HeadlessConsoleShown());
    SetConsoleCaption("Vorn");
    HideConsole();
    EXPECT_TRUE(ConsoleExists());
    EXPECT_FALSE(HeadlessConsoleShown());
    EXPECT_EQ(HeadlessConsoleCaption(), "Vorn");
    // Each WriteConsoleLine call is recorded as one line exactly as given, escape sequences
    // included.
    WriteConsoleLine("\x1b[2J\x1b[H");
    WriteConsoleLine("row");
    EXPECT_EQ(HeadlessConsoleLines(), (std::vector<std::string>{"\x1b[2J\x1b[H", "row"}));
}

TEST_F(Headless, TonesAndBeeps) {
    // PlayBeep is recorded as a tone with frequency 0, in call order between the two explicit
    // tones. TICKS keeps the length argument unchanged.
    PlayTone(550.0f, 0.05f);
    PlayBeep();
    PlayTone(400.0f, 0.25f);
    ASSERT_EQ(HeadlessTones().size(), 3u);
    EXPECT_EQ(HeadlessTones()[0].FREQUENCY, 550.0f);
    EXPECT_EQ(HeadlessTones()[0].TICKS, 0.05f);
    EXPECT_EQ(HeadlessTones()[1].FREQUENCY, 0.0f);
    EXPECT_EQ(HeadlessTones()[2].TICKS, 0.25f);
}

TEST_F(Headless, PresentedFramesAreCopies) {
    // With no display image, PresentFrame still counts a frame, but it records an empty frame of
    // width 0.
    PresentFrame();  // no display image yet
    EXPECT_EQ(HeadlessPresentedFrameCount(), 1);
    EXPECT_EQ(HeadlessLastFrameWidth(), 0);
    EXPECT_TRUE(HeadlessLastFrame().empty());

    int32_t image = CreateImage(4, 3);
    // Image handles are negative numbers, and the test requires this before it uses the handle.
    ASSERT_LT(image, 0);
    SetDisplayImage(image);
    uint32_t* pixels = GetImagePixels(image);
    // Each pixel gets its own value, so the recorded frame can be checked pixel by pixel in
    // row-major order.
    for (int i = 0; i < 12; i++) pixels[i] = 0xFF000000u + uint32_t(i);
    PresentFrame();
    GetImagePixels(image)[0] = 0xFFFFFFFFu;  // drawn after the frame: not shown yet
    EXPECT_EQ(HeadlessPresentedFrameCount(), 2);
    ASSERT_EQ(HeadlessLastFrameWidth(), 4);
    ASSERT_EQ(HeadlessLastFrameHeight(), 3);
    ASSERT_EQ(HeadlessLastFrame().size(), 12u);
    for (int i = 0; i < 12; i++) EXPECT_EQ(HeadlessLastFrame()[size_t(i)], 0xFF000000u + uint32_t(i));
    // Presenting again shows the later write. So each frame is a copy taken at PresentFrame, not a
    // view of the live pixels.
    PresentFrame();
    EXPECT_EQ(HeadlessLastFrame()[0], 0xFFFFFFFFu);
}

TEST_F(Headless, EndProgramThrowsAndEndAfterFramesCounts) {
    // EndProgram throws HEADLESSPROGRAMEND, so a test can catch the end of the program.
    EXPECT_THROW(EndProgram(), HEADLESSPROGRAMEND);
    // With a count of 3, the third PresentFrame after this call throws.
    HeadlessEndAfterFrames(3);
    PresentFrame();
    PresentFrame();
    EXPECT_THROW(PresentFrame(), HEADLESSPROGRAMEND);
    EXPECT_EQ(HeadlessPresentedFrameCount(), 3);  // the last frame is recorded too
    EXPECT_NO_THROW(PresentFrame());              // counting has stopped
    // A negative count turns the limit off: ten frames pass without a throw. A count of 0 makes
    // the very next frame throw.
    HeadlessEndAfterFrames(-1);
    for (int i = 0; i < 10; i++) PresentFrame();
    HeadlessEndAfterFrames(0);
    EXPECT_THROW(PresentFrame(), HEADLESSPROGRAMEND);
}

TEST_F(Headless, PacingAdvancesTheScriptedClock) {
    // The reset takes a start time in seconds of the day. 12*3600 is noon, which reads as
    // "12:00:00".
    HeadlessReset(12 * 3600.0);
    EXPECT_EQ(GetTimeText(), "12:00:00");
    // Each LimitFrameRate(30) call moves the scripted clock by one 1/30 s slot. After 29 calls the
    // clock is still short of one second.
    for (int i = 0; i < 29; i++) LimitFrameRate(30);
    EXPECT_EQ(GetTimeText(), "12:00:00");
    LimitFrameRate(30);
    LimitFrameRate(120);
    EXPECT_EQ(GetTimeText(), "12:00:01");
    // WaitSeconds moves the scripted clock on by the whole amount, here from 12:00:01 to 12:00:03.
    WaitSeconds(2);
    EXPECT_EQ(GetTimeText(), "12:00:03");
    PollKey();  // taking keys lets no time pass
    EXPECT_EQ(GetTimeText(), "12:00:03");
}

// Input that waits ends the pacing's wait at once, with no time passing,
// and the next wait keeps the slot that was cut short; a key that is not
// ready yet does not.
TEST_F(Headless, WaitingInputEndsThePacingWaitAtOnce) {
    // Each case pushes one kind of input and states whether that input should cut the next pacing
    // wait short.
    const struct {
        const char* what;
        std::function<void()> push;
        bool wakes;
    } cases[] = {
        {"a key", [] { HeadlessPushKey('k'); }, true},
        {"a click",
         [] {
             HeadlessPushMouse({5, 5, true, false, false, 0});
         },
         true},
        {"the wheel",
         [] {
             HeadlessPushMouse({5, 5, false, false, false, 1});
         },
         true},
        {"a new size", [] { HeadlessPushResize(800, 600); }, true},
        {"a key not ready", [] { HeadlessPushKeyWhen('k', [] { return false; }); }, false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh clock and one paced frame before the input is pushed. The
        // next LimitFrameRate is then measured against HeadlessSteadySeconds.
        HeadlessReset(12 * 3600.0);
        LimitFrameRate(120);
        c.push();
        const double before = HeadlessSteadySeconds();
        // LimitFrameRate returns false when waiting input ended its wait early, with the clock
        // unchanged. It returns true when it waited the full 1/120 s, about 8.33 ms.
        EXPECT_EQ(LimitFrameRate(120), !c.wakes) << c.what;
        EXPECT_NEAR(HeadlessSteadySeconds(), before + (c.wakes ? 0 : 1.0 / 120), 1e-9) << c.what;
        if (!c.wakes) continue;
        // All three polls take the input, so it cannot wake the next wait as well.
        PollKey(), PollMouse(), PollResize();  // taken
        // With 2 ms advanced by hand, the next wait ends at before + 1/120 s. It does not end at
        // before + 0.002 + 1/120 s, as a fresh slot starting now would.
        HeadlessAdvanceClock(0.002);
        EXPECT_TRUE(LimitFrameRate(120)) << c.what;
        EXPECT_NEAR(HeadlessSteadySeconds(), before + 1.0 / 120, 1e-9) << c.what;  // the same slot's end
    }
}

TEST_F(Headless, RaiseErrorReportsRecordsAndReturns) {
    // Capturing stderr lets the test compare the exact text that RaiseError writes.
    testing::internal::CaptureStderr();
    RaiseError(53, "File not found: x.txt");
    RaiseError(9, "Subscript out of range");
    // Each error becomes one stderr line of the form "Vorn: run-time error N: text", in call
    // order. Each is also kept in HeadlessErrors with its number and text.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Vorn: run-time error 53: File not found: x.txt\n"
              "Vorn: run-time error 9: Subscript out of range\n");
    ASSERT_EQ(HeadlessErrors().size(), 2u);
    EXPECT_EQ(HeadlessErrors()[0].NUMBER, 53);
    EXPECT_EQ(HeadlessErrors()[0].WHAT, "File not found: x.txt");
    EXPECT_EQ(HeadlessErrors()[1].NUMBER, 9);
}

TEST_F(Headless, ClearRecordsKeepsInputAndResetForgetsEverything) {
    int32_t image = CreateImage(2, 2);
    SetDisplayImage(image);
    PresentFrame();
    PlayBeep();
    WriteConsoleLine("x");
    RaiseError(5, "Illegal function call");
    HeadlessPushKey(65);
    // HeadlessClearRecords drops only the recorded output: frames, tones, console lines and
    // errors. The queued key 65 survives and is still polled.
    HeadlessClearRecords();
    EXPECT_EQ(HeadlessPresentedFrameCount(), 0);
    EXPECT_TRUE(HeadlessLastFrame().empty());
    EXPECT_TRUE(HeadlessTones().empty());
    EXPECT_TRUE(HeadlessConsoleLines().empty());
    EXPECT_TRUE(HeadlessErrors().empty());
    EXPECT_EQ(PollKey(), 65);

    HeadlessPushKey(66);
    HeadlessPushMouse({1, 1, true, false, false, 0});
    HeadlessPushTypedLine("line");
    HeadlessSetFocus(false);
    SetWindowTitle("T");
    ShowConsole();
    HeadlessSetCommandLine({"a", "b"});
    EnableFileDrop();
    HeadlessDropFiles({"f"});
    HeadlessPushResize(800, 600);
    // HeadlessReset clears the input queues, focus, title, console, command line, file-drop state,
    // and images created before it.
    HeadlessReset();
    EXPECT_EQ(PollKey(), 0);
    EXPECT_FALSE(PollMouse());
    EXPECT_EQ(ReadTypedLine(), "");
    EXPECT_TRUE(WindowHasFocus());
    EXPECT_EQ(HeadlessWindowTitle(), "");
    EXPECT_FALSE(ConsoleExists());
    EXPECT_EQ(GetArgumentCount(), 0);
    EnableFileDrop();
    EXPECT_EQ(GetDroppedFileCount(), 0);
    // The image made before the reset is no longer a valid handle.
    EXPECT_FALSE(IsImage(image));
    EXPECT_FALSE(PollResize());  // the pushed size is gone; the start size is no resize
    EXPECT_EQ(GetResizeWidth(), 576);
}

}  // namespace
