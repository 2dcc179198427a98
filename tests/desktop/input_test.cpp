// Keys and mouse of the desktop window under a private Xvfb, typed and
// clicked with xdotool (XTEST input through the X server).
#include "desktop_harness.h"

namespace {

using desk::Child;
using desk::Pause;
using desk::Shell;

class Input : public desk::DesktopTest {
protected:
    void SetUp() override {
        desk::DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        StartProbe(probe, window);
        BindKeysyms({"eacute", "ntilde", "sterling", "atilde"});
    }

    // Types an xdotool key sequence into the window and returns the codes
    // that PollKey gave for it.
    std::vector<int> Type(const std::string& sequence, size_t expected) {
        Focus(window);
        size_t mark = probe.Lines().size();
        Shell("xdotool " + sequence);
        std::vector<int> keys = WaitKeys(probe, mark, expected);
        Pause(0.1);  // nothing more arrives
        return KeysFrom(probe, mark);
    }

    // The mouse lines the probe reported for an xdotool sequence.
    std::vector<std::string> Mouse(const std::string& sequence, size_t expected) {
        size_t mark = probe.Lines().size();
        Shell("xdotool " + sequence);
        std::vector<std::string> events;
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give;) {
            events.clear();
            const std::vector<std::string>& lines = probe.Lines();
            for (size_t i = mark; i < lines.size(); i++)
                if (lines[i].rfind("mouse ", 0) == 0) events.push_back(lines[i].substr(6));
            if (events.size() >= expected) break;
            probe.WaitForPrefix("mouse", probe.Lines().size(), 0.2);
        }
        return events;
    }

    Child probe;
    std::string window;
};

TEST_F(Input, KeysGiveTheirCodesPressAndRelease) {
    struct CASE {
        const char* keys;
        std::vector<int> codes;
    } cases[] = {
        {"keydown a keyup a", {97, -97}},
        {"keydown space keyup space", {32, -32}},
        {"keydown shift keydown b keyup b keyup shift", {100304, 66, -66, -100304}},
        // Shift let go first: the letter's release still undoes the "B".
        {"keydown shift keydown b keyup shift keyup b", {100304, 66, -100304, -66}},
        {"keydown ctrl keydown x keyup x keyup ctrl", {100306, 120, -120, -100306}},
        {"keydown ctrl keydown shift keydown s keyup s keyup shift keyup ctrl",
         {100306, 100304, 83, -83, -100304, -100306}},
        {"keydown ctrl keydown Return keyup Return keyup ctrl", {100306, 13, -13, -100306}},
        {"keydown ctrl keydown h keyup h keyup ctrl", {100306, 104, -104, -100306}},
        {"keydown alt keydown 1 keyup 1 keyup alt", {100308, 49, -49, -100308}},
        {"keydown alt keydown bracketright keyup bracketright keyup alt", {100308, 93, -93, -100308}},
        {"key F1 F5 F10 F11 F12", {15104, -15104, 16128, -16128, 17408, -17408, 34048, -34048, 34304, -34304}},
        {"key Home Up Prior Left Right End Down Next Insert Delete",
         {18176, -18176, 18432, -18432, 18688, -18688, 19200, -19200, 19712, -19712,
          20224, -20224, 20480, -20480, 20736, -20736, 20992, -20992, 21248, -21248}},
        {"key BackSpace Tab Return Escape KP_Enter", {8, -8, 9, -9, 13, -13, 27, -27, 13, -13}},
        {"key eacute", {130, -130}},  // code page 437
        {"key ntilde", {164, -164}},
        {"key sterling", {156, -156}},
        {"key atilde a", {97, -97}},  // atilde is not in code page 437: no key
    };
    for (const CASE& c : cases) EXPECT_EQ(Type(c.keys, c.codes.size()), c.codes) << c.keys;

    // The right-hand modifiers. xdotool holds the left one of a pair around
    // each of them; those codes are left out here.
    std::vector<int> right;
    const char* rightKeys = "keydown Shift_R keyup Shift_R keydown Control_R keyup Control_R keydown Alt_R keyup Alt_R";
    for (int code : Type(rightKeys, 12))
        if (std::abs(code) != 100304 && std::abs(code) != 100306 && std::abs(code) != 100308) right.push_back(code);
    EXPECT_EQ(right, std::vector<int>({100303, -100303, 100305, -100305, 100307, -100307}));
}

TEST_F(Input, HeldKeyRepeatsPresses) {
    Focus(window);
    size_t mark = probe.Lines().size();
    // Held until the probe has a second press, the server's first repeat
    // (after its delay, however late a busy machine makes it).
    Shell("xdotool keydown x");
    EXPECT_GE(WaitKeys(probe, mark, 2).size(), 2u);
    Shell("xdotool keyup x");
    // The release comes last, however late the probe reads it.
    ASSERT_GE(probe.WaitForLine("key -120", mark), 0);
    Pause(0.2);  // nothing follows it
    std::vector<int> keys = KeysFrom(probe, mark);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.back(), -120);
    for (size_t i = 0; i + 1 < keys.size(); i++) EXPECT_EQ(keys[i], 120) << i;  // presses only, one release
}

TEST_F(Input, KeysHeldWhenTheFocusLeavesAreReleased) {
    Focus(window);
    size_t mark = probe.Lines().size();
    Shell("xdotool keydown ctrl");
    ASSERT_EQ(WaitKeys(probe, mark, 1), std::vector<int>({100306}));
    probe.Send("focus");
    EXPECT_GE(probe.WaitForLine("focus 1", mark), 0);
    // The keyboard goes to the root window, the pointer leaves.
    std::string root = desk::FirstLine(Shell("xdotool search --maxdepth 0 \"\"").OUT);
    ASSERT_FALSE(root.empty());
    Shell("xdotool mousemove 1500 1100 windowfocus --sync " + root + " keyup ctrl");
    EXPECT_EQ(WaitKeys(probe, mark, 2), std::vector<int>({100306, -100306}));
    size_t after = probe.Lines().size();
    probe.Send("focus");
    EXPECT_GE(probe.WaitForLine("focus 0", after), 0);
    Pause(0.2);
    EXPECT_EQ(KeysFrom(probe, mark), std::vector<int>({100306, -100306}));  // the late release is not ours
}

TEST_F(Input, TypedLineIsEchoedAndEdited) {
    size_t mark = probe.Lines().size();
    probe.Send("strip 0 20");
    ASSERT_GE(probe.WaitForLine("stripped", mark), 0);
    probe.Send("readline");
    ASSERT_GE(probe.WaitForLine("reading", mark), 0);
    // The line is typed on the strip (pixel rows 0 to 19, black, over the red
    // quarter), after the prompt "> ": 8 x 16 cells from pixel (4, 2), so the
    // typed characters start in cell 2.
    auto cells = [&](const desk::SHOT& shot, int cell) {
        int white = 0, black = 0;
        for (int y = 2; y < 18; y++)
            for (int x = 4 + cell * 8; x < 12 + cell * 8; x++)
                white += shot.At(x, y) == 0xFFFFFF, black += shot.At(x, y) == 0x000000;
        return std::make_pair(white, black);
    };
    auto waitShot = [&](const std::function<bool(const desk::SHOT&)>& check) {
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give; Pause(0.1)) {
            desk::SHOT shot = desk::Screenshot(window);
            if (shot.W > 40 && check(shot)) return true;
        }
        return false;
    };
    EXPECT_TRUE(waitShot([&](const desk::SHOT& s) { return cells(s, 0).first > 0 && cells(s, 2).first == 0; }));
    Focus(window);
    Shell("xdotool type --delay 30 \"ab\"");
    EXPECT_TRUE(waitShot([&](const desk::SHOT& s) { return cells(s, 2).first > 0 && cells(s, 3).first > 0; }));
    // Backspace takes the "b" away: its cell is black again.
    Shell("xdotool key BackSpace");
    EXPECT_TRUE(
        waitShot([&](const desk::SHOT& s) { return cells(s, 2).first > 0 && cells(s, 3) == std::make_pair(0, 128); }));
    Shell("xdotool key --delay 30 shift+c ctrl+z Left space");
    Shell("xdotool type --delay 30 \"d!\"");
    Shell("xdotool key Return");
    // Ctrl+Z and the arrow are not typed; the space is.
    EXPECT_GE(probe.WaitForLine("line aC\\x20d!", mark), 0);
    // The strip is gone: the red quarter shows again.
    EXPECT_TRUE(waitShot([&](const desk::SHOT& s) { return s.At(30, 10) == 0xFF0000 && s.At(4, 2) == 0xFF0000; }));
}

// A run-time error is offered on a bar at the bottom of the window until the
// user answers: Enter goes on, Ctrl+Q ends the program.
TEST_F(Input, RunTimeErrorIsOfferedUntilAnswered) {
    size_t mark = probe.Lines().size();
    auto bar = [&](bool shown) {
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give; Pause(0.1)) {
            desk::SHOT shot = desk::Screenshot(window);
            if (shot.W > 40 && (shot.At(1, shot.H - 1) == 0xA01010) == shown) return true;
        }
        return false;
    };
    probe.Send("error 76 Path not found: /nonexistent_dir");
    ASSERT_GE(probe.WaitForLine("raising", mark), 0);
    EXPECT_TRUE(bar(true));
    // Other keys are dropped while it waits.
    Focus(window);
    Shell("xdotool type --delay 30 \"xy\"");
    Pause(0.3);
    EXPECT_EQ(probe.WaitForLine("raised", mark, 0.1), -1);
    Shell("xdotool key Return");
    EXPECT_GE(probe.WaitForLine("raised", mark), 0);
    EXPECT_TRUE(bar(false));
    for (int key : KeysFrom(probe, mark)) EXPECT_TRUE(key != 'x' && key != 'y') << key;
    mark = probe.Lines().size();
    probe.Send("error 5 Illegal function call");
    ASSERT_GE(probe.WaitForLine("raising", mark), 0);
    EXPECT_TRUE(bar(true));
    Shell("xdotool key ctrl+q");
    EXPECT_EQ(probe.WaitExit(desk::PATIENCE), 0);
}

TEST_F(Input, MouseButtonsAndWheelInImagePixels) {
    std::string at = "mousemove --window " + window + " 100 50 ";
    EXPECT_EQ(Mouse(at + "click 1", 3),
              std::vector<std::string>({"100 50 0 0 0 0", "100 50 1 0 0 0", "100 50 0 0 0 0"}));
    EXPECT_EQ(Mouse("click 3 click 2", 4),
              std::vector<std::string>({"100 50 0 1 0 0", "100 50 0 0 0 0", "100 50 0 0 1 0", "100 50 0 0 0 0"}));
    // Each wheel step is one event: -1 away from the user (X button 4), 1
    // toward (button 5); the button's release adds nothing.
    EXPECT_EQ(Mouse("click 4 click 5 click 5", 3),
              std::vector<std::string>({"100 50 0 0 0 -1", "100 50 0 0 0 1", "100 50 0 0 0 1"}));
    // Dragging with the left button held reports the moves with the button.
    std::vector<std::string> drag = Mouse("mousedown 1 mousemove --window " + window + " 130 60 mouseup 1", 3);
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag.front(), "100 50 1 0 0 0");
    EXPECT_EQ(drag[drag.size() - 2], "130 60 1 0 0 0");
    EXPECT_EQ(drag.back(), "130 60 0 0 0 0");
}

TEST_F(Input, MousePositionsFollowAStretchedImage) {
    size_t mark = probe.Lines().size();
    Shell("xdotool windowsize --sync " + window + " 1152 782");
    ASSERT_GE(probe.WaitForLine("resize 1152 782", mark), 0);
    // The 576 x 391 image fills a window twice its size.
    EXPECT_EQ(Mouse("mousemove --window " + window + " 201 101 click 1", 3),
              std::vector<std::string>({"100 50 0 0 0 0", "100 50 1 0 0 0", "100 50 0 0 0 0"}));
}

}  // namespace
