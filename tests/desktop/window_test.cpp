// The desktop window under a private Xvfb: its title and icon, the picture
// it shows, size changes in both directions, closing, timers at the pacing
// point, the console and silent sound.
#include "desktop_harness.h"

namespace {

using desk::Child;
using desk::Pause;
using desk::Screenshot;
using desk::Shell;
using desk::SHOT;
using desk::ShowsSoon;

class Window : public desk::DesktopTest {};

// The probe's picture: red, green / blue, white quarters.
bool ShowsQuarters(const SHOT& s, int w, int h, int margin) {
    if (s.W != w || s.H != h) return false;
    int left = w / 2 - 1 - margin, right = w / 2 + margin, top = h / 2 - 1 - margin, bottom = h / 2 + margin;
    return s.At(0, 0) == 0xFF0000 && s.At(left, top) == 0xFF0000 && s.At(right, 0) == 0x00FF00 &&
           s.At(w - 1, top) == 0x00FF00 && s.At(0, bottom) == 0x0000FF && s.At(left, h - 1) == 0x0000FF &&
           s.At(right, bottom) == 0xFFFFFF && s.At(w - 1, h - 1) == 0xFFFFFF;
}

TEST_F(Window, IsTitledVornWithAnIconAndShowsThePicture) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    EXPECT_EQ(desk::FirstLine(Shell("xdotool getwindowname " + window).OUT), "Vorn");
    std::string props = Shell("xprop -id " + window + " _NET_WM_NAME _NET_WM_ICON WM_NAME").OUT;
    EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Vorn\""), std::string::npos) << props;
    EXPECT_NE(props.find("Icon (32 x 32)"), std::string::npos) << props;
    SHOT shot;
    // Exact pixels at the quarters' edges: the window shows the image
    // unscaled at its own size, 576 x 391.
    EXPECT_TRUE(ShowsSoon(
        window, [](const SHOT& s) { return ShowsQuarters(s, 576, 391, 0); }, &shot))
        << shot.W << "x" << shot.H;
    EXPECT_EQ(probe.Errors(), "");  // no start-up noise from GL, ALSA or JACK
}

TEST_F(Window, UserResizeIsReportedAndTheImageStretches) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    size_t mark = probe.Lines().size();
    Shell("xdotool windowsize --sync " + window + " 1152 782");
    ASSERT_GE(probe.WaitForLine("resize 1152 782", mark), 0);
    // The program keeps its 576 x 391 image: the window shows it stretched
    // to twice the size (the quarter edges blur by filtering, so test a
    // few pixels away from them).
    SHOT shot;
    EXPECT_TRUE(ShowsSoon(
        window, [](const SHOT& s) { return ShowsQuarters(s, 1152, 782, 3); }, &shot))
        << shot.W << "x" << shot.H;
}

TEST_F(Window, ProgramResizeMovesTheWindowWithoutAReport) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    size_t mark = probe.Lines().size();
    // A display image of another size: the window's client area follows,
    // and GetResizeWidth/Height give the new size at once.
    probe.Send("size 700 450");
    ASSERT_GE(probe.WaitForLine("sized 700 450", mark), 0);
    SHOT shot;
    EXPECT_TRUE(ShowsSoon(
        window, [](const SHOT& s) { return ShowsQuarters(s, 700, 450, 0); }, &shot))
        << shot.W << "x" << shot.H;
    EXPECT_NE(Shell("xdotool getwindowgeometry " + window).OUT.find("Geometry: 700x450"), std::string::npos);
    // The program's own change is not reported back as a user's resize.
    Pause(0.5);
    EXPECT_LT(probe.WaitForPrefix("resize", mark, 0.1), 0);
    // A user's resize afterwards still is.
    Shell("xdotool windowsize --sync " + window + " 640 480");
    EXPECT_GE(probe.WaitForLine("resize 640 480", mark), 0);
}

TEST_F(Window, ClosingEndsTheProgram) {
    struct WAY {
        const char* name;
        const char* before;   // a probe command first
        std::string command;  // closes the window; %W is the window
    } ways[] = {
        {"window manager's close request", nullptr, desk::XDNDSOURCE + " close %W"},
        {"window destroyed by another client", nullptr, "xdotool windowclose %W"},
        {"close request while the program thread is busy", "busy 600", desk::XDNDSOURCE + " close %W"},
        {"close request while a line is being typed", "readline", desk::XDNDSOURCE + " close %W"},
    };
    for (const WAY& way : ways) {
        SCOPED_TRACE(way.name);
        Child probe;
        std::string window;
        StartProbe(probe, window);
        if (way.before) {
            size_t mark = probe.Lines().size();
            probe.Send(way.before);
            ASSERT_GE(probe.WaitForPrefix(std::string(way.before) == "busy 600" ? "busy" : "reading", mark), 0);
        }
        std::string command = way.command;
        command.replace(command.find("%W"), 2, window);
        Shell(command);
        // Without waiting for the busy program thread, which would reach
        // a safe point again only after ten minutes.
        EXPECT_EQ(probe.WaitExit(desk::PATIENCE), 0);
    }
}

TEST_F(Window, TimersRunWhileThePassIsPaced) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    size_t mark = probe.Lines().size();
    probe.Send("timer");
    EXPECT_GE(probe.WaitForLine("tick", mark), 0);
}

TEST_F(Window, ConsoleLinesAndSilentSound) {
    Child probe;
    std::string window;
    StartProbe(probe, window);
    size_t mark = probe.Lines().size();
    // Nothing reaches standard output before the console is shown, nor
    // after it is hidden again.
    probe.Send("console not\\x20shown");
    probe.Send("show");
    // Standard output is a pipe here: the console text arrives unchanged,
    // 8-bit characters included, with a line end.
    probe.Send("console mirror\\x20line\\xB3");
    probe.Send("hide");
    probe.Send("console hidden");
    probe.Send("show");
    probe.Send("console again");
    EXPECT_GE(probe.WaitForLine("again", mark), 0);
    EXPECT_GE(probe.WaitForLine("mirror line\xB3", mark, 0), 0);
    EXPECT_LT(probe.WaitForLine("not shown", mark, 0), 0);
    EXPECT_LT(probe.WaitForLine("hidden", mark, 0), 0);
    // There is no sound device: tones, odd ones included, play silently and
    // print nothing.
    for (const char* tone : {"tone 440 2", "tone 550 0.05", "tone 0 1", "tone -5 3", "tone 440 -1", "tone nan nan",
                             "tone 1e30 1e30", "beep"})
        probe.Send(tone);
    EXPECT_GE(probe.WaitForLine("beeped", mark), 0);
    EXPECT_TRUE(probe.Running());
    EXPECT_EQ(probe.Errors(), "");
}

}  // namespace
