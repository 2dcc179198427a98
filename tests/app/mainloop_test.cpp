// The main loop on the headless backend with its scripted clock: key events,
// the redraw after a handled event, the idle clock and the new day, the glow
// phase, resizes, dropped files, the animation count, presentation and pace;
// and the whole program run with a file named on its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/dictionary.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;

namespace {

const double NOON = 43200.0;

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset(NOON, 2026, 12, 14);
        FOLDER.Write("README.txt", "readme\n");
        SUB_STARTUP();
        SUB_MAINLOOPPASS();
        HeadlessClearRecords();
    }
    // Replaces the text of the chain, with the view and both cursors on the
    // cell at the given step from the first (1 = the first cell).
    void SetText(const std::string& TEXT, int32_t CURSOR) {
        SUB_INITTEXTCHAIN(TEXT);
        STARTINDEX = FUNC_NEXTCELL(BOC);
        ID1 = FUNC_NTHP(STARTINDEX, CURSOR);
        ID2 = ID1;
        SUB_MAPANDCALIBRATE();
    }
    void Passes(int COUNT) {
        for (int I = 0; I < COUNT; I++) SUB_MAINLOOPPASS();
    }
    PROGRAMFOLDER FOLDER;
};

TEST_F(MainLoopTest, EachPassPresentsOnceAndKeepsThePace) {
    const double BEFORE = GetDaySeconds();
    Passes(120);
    EXPECT_EQ(HeadlessPresentedFrameCount(), 120);
    EXPECT_NEAR(GetDaySeconds(), BEFORE + 1.0, 0.06);  // 120 passes a second
    HeadlessSetFocus(false);
    Passes(30);
    EXPECT_EQ(HeadlessPresentedFrameCount(), 150);
    EXPECT_NEAR(GetDaySeconds(), BEFORE + 2.0, 0.06);  // 30 without the focus
    EXPECT_EQ(HeadlessLastFrameWidth(), 576);
    EXPECT_EQ(HeadlessLastFrameHeight(), 391);
}

// A pass takes every key event that waits, each with a turn of the
// dispatcher: presses become tokens, releases of letters are dropped, the
// release of a modifier reaches the dispatcher.
TEST_F(MainLoopTest, APassTakesEveryWaitingKeyEvent) {
    HeadlessTypeText("ab");
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "ab ");
    EXPECT_EQ(STATENOW, 'b');  // the last handled key
    EXPECT_EQ(KEYBUFFER, "");
    EXPECT_EQ(HeadlessPresentedFrameCount(), 1);

    // Ctrl held over c: the c is not typed; Ctrl's release clears the latch.
    HeadlessPushKey(KEYBOARDLEFTCTRL);
    HeadlessPushKey('c');
    HeadlessPushKey(-'c');
    HeadlessPushKey(-KEYBOARDLEFTCTRL);
    HeadlessPushKey('d');
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "abd ");
    EXPECT_EQ(HOLDINGCTRL, -1);
    // Only a modifier's press: nothing handled, no redraw.
    HeadlessPushKey(KEYBOARDLEFTSHIFT);
    SUB_MAINLOOPPASS();
    EXPECT_LT(STATENOW, 0);
    HeadlessPushKey(-KEYBOARDLEFTSHIFT);
    SUB_MAINLOOPPASS();
}

// A burst of typing, faster than frames, lands in one pass in its order;
// Ctrl+S at its end saves all of it, the same bytes as one key a pass.
TEST_F(MainLoopTest, ABurstOfKeysLandsInOrderAndIsSaved) {
    std::string BURST;
    for (int I = 0; I < 2000; I++) BURST += char('a' + (I * 7) % 26);
    for (int I = 0; I < 2000; I += 97) BURST[size_t(I)] = '\n';
    HeadlessTypeText(BURST);
    HeadlessPushKey(KEYBOARDLEFTCTRL);
    HeadlessPushKey('s');
    HeadlessPushKey(-'s');
    HeadlessPushKey(-KEYBOARDLEFTCTRL);
    SUB_MAINLOOPPASS();
    std::string WANT = BURST;
    for (char& C : WANT)
        if (C == '\n') C = '\r';
    EXPECT_EQ(ChainText(), WANT + " ");
    EXPECT_EQ(HeadlessPresentedFrameCount(), 1);
    std::vector<std::filesystem::path> SAVED;
    for (const auto& ENTRY : std::filesystem::directory_iterator(FOLDER.ROOT / "save")) SAVED.push_back(ENTRY.path());
    ASSERT_EQ(SAVED.size(), 1u);
    EXPECT_EQ(corefixture::ReadBytes(SAVED[0]), WANT + " \r\n");
}

// A handled event redraws and restarts the idle phases; a negative result
// (a modifier press) does neither.
TEST_F(MainLoopTest, HandledEventsNoteTheTime) {
    LASTACTION = 100;
    HeadlessPushKey(KEYBOARDLEFTSHIFT);
    SUB_MAINLOOPPASS();
    EXPECT_LT(STATENOW, 0);
    EXPECT_EQ(LASTACTION, 100);
    HeadlessPushKey(-KEYBOARDLEFTSHIFT);
    SUB_MAINLOOPPASS();
    HeadlessPushKey('x');
    const double NOW = GetDaySeconds();
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATENOW, 'x');
    EXPECT_EQ(LASTACTION, NOW);
}

TEST_F(MainLoopTest, IdleClockAfterFiveSeconds) {
    HeadlessSetClock(NOON + 7);
    const double NOW = GetDaySeconds();
    STATUSMESSAGE = "typed";
    LASTACTION = NOW - 5;  // exactly 5 s: not yet
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "typed");
    HeadlessSetClock(NOON + 7);
    LASTACTION = NOW - 5.2;
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "12-14-2026 12:00:07");
    // Set again on every pass: it follows the clock.
    HeadlessSetClock(NOON + 9);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "12-14-2026 12:00:09");
}

// After midnight the time of the last action becomes the time of day, so
// the idle phases count from midnight.
TEST_F(MainLoopTest, NewDayRestartsTheIdleCount) {
    HeadlessSetClock(86399.5);
    LASTACTION = GetDaySeconds();
    STATUSMESSAGE = "typed";
    HeadlessAdvanceClock(2.5);  // into the next day
    const double AFTER = GetDaySeconds();
    SUB_MAINLOOPPASS();
    EXPECT_EQ(LASTACTION, AFTER);
    EXPECT_EQ(STATUSMESSAGE, "typed");
    HeadlessSetClock(7.5);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "12-15-2026 00:00:07");
}

TEST_F(MainLoopTest, GlowBurnsBetweenThreeAndSixSeconds) {
    GLOWTOGGLE = 1;
    struct CASE {
        double IDLE;
        std::string STATUS;
    };
    const CASE CASES[] = {
        {3.0, "typed"},  // strict: not at exactly 3 s
        {3.2, "Burning..."},
        {5.5, "Burning..."},  // the clock, then the glow pass
        {6.0, "12-14-2026 12:00:20"},
        {8.0, "12-14-2026 12:00:20"},
    };
    for (const CASE& C : CASES) {
        HeadlessSetClock(NOON + 20);
        LASTACTION = GetDaySeconds() - C.IDLE;
        STATUSMESSAGE = "typed";
        SUB_MAINLOOPPASS();
        EXPECT_EQ(STATUSMESSAGE, C.STATUS) << "idle " << C.IDLE;
        EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
    }
    GLOWTOGGLE = -1;
    HeadlessSetClock(NOON + 20);
    LASTACTION = GetDaySeconds() - 4;
    STATUSMESSAGE = "typed";
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "typed");
}

// The glow burns at 30 passes a second whatever the loop's pace: over the
// 3 seconds of the burn the loop at 120 passes a second (focus) and at 30
// (no focus) run the same 89 or 90 glow passes and leave the same glow.
TEST_F(MainLoopTest, GlowPassesKeepTheirPaceAtBothLoopRates) {
    std::vector<std::vector<uint32_t>> GLOW;
    for (const bool FOCUS : {true, false}) {
        SCOPED_TRACE(FOCUS ? "focus" : "no focus");
        HeadlessSetFocus(FOCUS);
        HeadlessSetClock(NOON + 100);
        SetText("Glow on a line\rand another line", 1);
        GLOWTOGGLE = 1;
        HeadlessTypeText("x");
        SUB_MAINLOOPPASS();
        ASSERT_EQ(STATUSMESSAGE, "Received: x");
        const int64_t FRAMES = HeadlessPresentedFrameCount();
        while (!(GetDaySeconds() > LASTACTION + 7)) SUB_MAINLOOPPASS();
        EXPECT_GE(HeadlessPresentedFrameCount() - FRAMES, (FOCUS ? 120 : 30) * 7 - 1);
        EXPECT_GE(GLOWPASSES, 89);
        EXPECT_LE(GLOWPASSES, 90);
        const uint32_t* PIXELS = GetImagePixels(SCRGLOWHAND);
        GLOW.emplace_back(PIXELS, PIXELS + size_t(GetImageWidth(SCRGLOWHAND)) * size_t(GetImageHeight(SCRGLOWHAND)));
    }
    ASSERT_EQ(GLOW.size(), 2u);
    EXPECT_TRUE(GLOW[0] == GLOW[1]);
}

// The window shown at its start size reports no resize, so the first pass
// does not build the layers again: its frame is the frame that a report of
// that size, rebuilding everything, gives.
TEST(MainModule, TheFirstFrameIsTheFrameOfARebuildAtTheStartSize) {
    PROGRAMFOLDER FOLDER;
    FOLDER.Write("README.txt", "readme\n");
    FOLDER.Write("background/mandel-b-75.png",
                 corefixture::ReadBytes(std::string(VORN_PROGRAM_DIR) + "/background/mandel-b-75.png"));
    std::vector<uint32_t> FRAMES[2];
    int32_t LAYERS[2];
    for (int REPORTED = 0; REPORTED < 2; REPORTED++) {
        HeadlessReset(NOON, 2026, 12, 14);
        SUB_STARTUP();
        FUNC_TAKEPENDINGPICTURE(true);
        const int32_t STARTLAYER = SCRMAINHAND;
        if (REPORTED) HeadlessPushResize(576, 391);
        SUB_MAINLOOPPASS();
        FRAMES[REPORTED] = HeadlessLastFrame();
        LAYERS[REPORTED] = SCRMAINHAND == STARTLAYER;
    }
    EXPECT_EQ(LAYERS[0], 1);  // no report: the start-up layers stay
    EXPECT_EQ(LAYERS[1], 0);  // a report: everything built again
    ASSERT_FALSE(FRAMES[0].empty());
    EXPECT_TRUE(FRAMES[0] == FRAMES[1]);
}

TEST_F(MainLoopTest, ResizeAtAndBelowTheLeastSize) {
    const int32_t OLDMAIN = SCRMAINHAND;
    HeadlessPushResize(511, 600);
    HeadlessPushResize(600, 255);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(SCRMAINHAND, OLDMAIN);
    EXPECT_EQ(GetImageWidth(SCRMAINHAND), 576);
    EXPECT_EQ(WINDOWWIDTH, 70);

    HeadlessPushResize(512, 256);
    SUB_MAINLOOPPASS();
    for (int32_t LAYER : {SCRMAINHAND, SCRBACKHAND, SCRANIMHAND, SCRGLOWHAND}) {
        ASSERT_TRUE(IsImage(LAYER));
        EXPECT_EQ(GetImageWidth(LAYER), 512);
        EXPECT_EQ(GetImageHeight(LAYER), 256);
    }
    EXPECT_NE(SCRMAINHAND, OLDMAIN);
    EXPECT_EQ(WINDOWWIDTH, 62);
    EXPECT_EQ(WINDOWHEIGHT, 13);
    EXPECT_EQ(TEXTWIDTH, 60);
    EXPECT_EQ(TEXTHEIGHT, 11);
    EXPECT_EQ(SCREENBUFFER.size(), 65u);
    EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
    EXPECT_EQ(HeadlessLastFrameWidth(), 512);
    EXPECT_EQ(HeadlessLastFrameHeight(), 256);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(MainLoopTest, DroppedFileGoesBeforeCursorOne) {
    const std::string X = FOLDER.Write("x.txt", "x\n");
    const std::string Y = FOLDER.Write("y.txt", "y\n");
    struct CASE {
        int32_t CURSOR;  // cursor 1's cell in "ab"
        std::string EXPECTED;
        char CURSORCHARACTER;  // where both cursors end
    };
    const CASE CASES[] = {
        {2, "ax\rb", 'a'},  // on the b: cursors on the a before the insertion
        {1, "x\rab", 'a'},  // on the first cell: cursors stay on it
    };
    for (const CASE& C : CASES) {
        SetText("ab", C.CURSOR);
        HeadlessDropFiles({X, Y});
        SUB_MAINLOOPPASS();
        EXPECT_EQ(ChainText(), C.EXPECTED);
        EXPECT_EQ(ID1, ID2);
        EXPECT_EQ(FUNC_CELLCONTENT(ID1), C.CURSORCHARACTER);
        EXPECT_EQ(GetDroppedFileCount(), 0);  // the second file is discarded
    }
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "x\rab");
}

// A drop that holds no readable text changes nothing in the text, finishes
// the drop and says why.
TEST_F(MainLoopTest, DroppedFolderVanishedOrEmptyFile) {
    const std::string GONE = FOLDER.Write("gone.txt", "gone\n");
    std::filesystem::remove(GONE);
    const std::string EMPTY = FOLDER.Write("empty.txt", "");
    const std::string X = FOLDER.Write("x.txt", "x\n");
    struct CASE {
        std::vector<std::string> DROP;
        std::string STATUS;
    };
    const CASE CASES[] = {
        {{FOLDER.ROOT.string()}, "File not found"},
        {{GONE, X}, "File not found"},
        {{EMPTY}, "Empty file"},
    };
    for (const CASE& C : CASES) {
        SetText("ab", 2);
        const int32_t CURSOR = ID1;
        HeadlessDropFiles(C.DROP);
        SUB_MAINLOOPPASS();
        EXPECT_EQ(ChainText(), "ab");
        EXPECT_EQ(ID1, CURSOR);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(GetDroppedFileCount(), 0);
    }
    EXPECT_TRUE(HeadlessErrors().empty());
}

// A dropped file beyond the bound of "/open" (32 MB) is refused before it
// is read: here one of 2 GB, which holds no data on the disk. One at the
// bound is taken.
TEST_F(MainLoopTest, ADroppedFileBeyondTheOpenBoundIsRefused) {
    const std::string HUGE = FOLDER.Write("huge.txt", "");
    std::filesystem::resize_file(HUGE, uint64_t(2) << 30);
    const std::string ATBOUND = FOLDER.Write("bound.txt", std::string((size_t(32) << 20) - 1, 'a') + "\n");
    SetText("ab", 2);
    HeadlessDropFiles({HUGE});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "ab");
    EXPECT_EQ(STATUSMESSAGE, "File too large (over 32 MB)");
    EXPECT_EQ(GetDroppedFileCount(), 0);
    HeadlessDropFiles({ATBOUND});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText().size(), (size_t(32) << 20) + 2);  // its line and CR, then "ab"
}

TEST_F(MainLoopTest, DroppedFileThatCannotBeReadSaysSo) {
    SetText("ab", 2);
    const int32_t CURSOR = ID1;
    HeadlessDropFiles({corefixture::WriteUnreadable(FOLDER.ROOT / "locked.txt", "secret\n")});
    {
        corefixture::ORDINARYUSER USER;
        SUB_MAINLOOPPASS();
    }
    EXPECT_EQ(ChainText(), "ab");
    EXPECT_EQ(ID1, CURSOR);
    EXPECT_EQ(STATUSMESSAGE, "Cannot read file: Permission denied");
    EXPECT_EQ(GetDroppedFileCount(), 0);
}

TEST_F(MainLoopTest, AnimationStepsEveryFewPasses) {
    for (int16_t MODE : {0, 1, 2, 3}) {
        const int16_t EVERY = MODE == 1 || MODE == 2 ? 10 : 3;
        ANIMATIONMODE = MODE;
        ANIMATIONSCALAR = 0;
        Passes(EVERY - 1);
        EXPECT_EQ(ANIMATIONSCALAR, EVERY - 1) << "mode " << MODE;
        SUB_MAINLOOPPASS();
        EXPECT_EQ(ANIMATIONSCALAR, 0) << "mode " << MODE;
        EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    }
}

// A key that comes while the loop waits for the end of its slot wakes it:
// the next pass begins at the key's arrival and takes it, and the pace
// keeps its slots of 1/120 s.
TEST_F(MainLoopTest, AKeyWakesTheWaitingLoopAndThePaceKeepsItsSlots) {
    const double START = HeadlessSteadySeconds();
    HeadlessPushKeyAfter(0.001, 'W');
    SUB_MAINLOOPPASS();  // nothing to take yet; its wait ends when the key comes
    EXPECT_EQ(ChainText(), " ");
    EXPECT_NEAR(HeadlessSteadySeconds(), START + 0.001, 1e-9);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "W ");
    EXPECT_EQ(HeadlessPresentedFrameCount(), 2);  // its frame was shown by that pass
    EXPECT_NEAR(HeadlessSteadySeconds(), START + 1.0 / 120, 1e-9);
    SUB_MAINLOOPPASS();
    EXPECT_NEAR(HeadlessSteadySeconds(), START + 2.0 / 120, 1e-9);
}

// Passes woken by keys come on top of the pace: over a second with thirty
// typed keys (each inside a slot), the passes that waited for their slot are
// still 120 and the falling columns step 12 times, as with no key at all.
TEST_F(MainLoopTest, KeysDoNotSpeedUpThePaceOrTheAnimation) {
    ANIMATIONMODE = 2;
    ANIMATIONSCALAR = 0;
    const double START = HeadlessSteadySeconds();
    for (int K = 0; K < 30; K++) {
        HeadlessPushKeyAfter(K / 30.0 + 0.003, 'a');
        HeadlessPushKeyAfter(K / 30.0 + 0.003, -'a');
    }
    int PASSES = 0, STEPS = 0;
    while (HeadlessSteadySeconds() < START + 1 - 0.001) {
        SUB_MAINLOOPPASS();
        PASSES++;
        if (ANIMATIONSCALAR == 0) STEPS++;
    }
    EXPECT_EQ(ChainText(), std::string(30, 'a') + " ");
    EXPECT_EQ(PASSES, 120 + 30);
    EXPECT_EQ(STEPS, 12);
}

// The frame shows the text: a typed character is drawn in plain text colour
// in the first text cell of the presented frame; a cell past the text is not.
TEST_F(MainLoopTest, PresentedFrameShowsTypedText) {
    auto HOLDSTEXTCOLOR = [](int32_t COLUMN, int32_t ROW) {
        const std::vector<uint32_t>& FRAME = HeadlessLastFrame();
        const int32_t WIDTH = HeadlessLastFrameWidth();
        for (int32_t Y = ROW * FONTHEIGHT; Y < (ROW + 1) * FONTHEIGHT; Y++)
            for (int32_t X = COLUMN * FONTWIDTH; X < (COLUMN + 1) * FONTWIDTH; X++)
                if ((FRAME[size_t(Y * WIDTH + X)] & 0xFFFFFFu) == (TEXTFAST & 0xFFFFFFu)) return true;
        return false;
    };
    HeadlessPushKey('W');
    SUB_MAINLOOPPASS();
    ASSERT_EQ(ChainText(), "W ");
    EXPECT_TRUE(HOLDSTEXTCOLOR(2, 2));
    EXPECT_FALSE(HOLDSTEXTCOLOR(5, 2));
}

// The program as it runs: start-up with a file named on the command line,
// the help tab from the program folder, typed keys, and the loop until the
// window is closed.
TEST(MainModule, RunsWithAFileOnTheCommandLine) {
    HeadlessReset(NOON, 2026, 12, 14);
    PROGRAMFOLDER FOLDER;
    FOLDER.Write("README.txt", "Vorn\r\n");
    FOLDER.Write("doc/KEYSTROKES.txt", "F1 help\n");
    FOLDER.Write("dict/english.txt", "\"editor\",\"n.\",\"One who edits.\"\n");
    const std::string FILE = FOLDER.Write("notes.txt", "first\r\nsecond\r\n");
    HeadlessSetCommandLine({FILE});
    HeadlessTypeText("hi");
    HeadlessEndAfterFrames(10);
    bool ENDED = false;
    try {
        MAINMODULE();
    } catch (const HEADLESSPROGRAMEND&) {
        ENDED = true;
    }
    EXPECT_TRUE(ENDED);
    EXPECT_EQ(HeadlessPresentedFrameCount(), 10);
    EXPECT_EQ(ChainText(), "hifirst\rsecond\r");
    EXPECT_EQ(TABCONTENT[9], "Vorn\r\rF1 help\r");
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("editor"), "editor\r(n.)One who edits.\r");
    EXPECT_EQ(THEFILEIN, FILE);
    // The title names the tab's file, marked: the typed text differs from it.
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt \u2022 - Vorn");
    EXPECT_EQ(HeadlessLastFrameWidth(), 576);
    EXPECT_EQ(STATUSMESSAGE, "Received: i");
    EXPECT_TRUE(HeadlessErrors().empty());
}

}  // namespace
