// Long work in plain sight, through the real start-up and main loop on the
// headless backend: Esc stops a runaway evaluation, a shell command with its
// whole process group and a batch; frames go on while work runs; keys typed
// meanwhile run afterwards; run-time errors are offered; "input" is shown on
// cursor 1's row; and results are those of the plain evaluator without Esc.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/history.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;

namespace {

namespace fs = std::filesystem;

const std::string STOPPED = "{ERROR: Stopped by the user.}";

class Work : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        SUB_STARTUP();
        SUB_MAINLOOPPASS();  // the window's first size report
        // Only the user's Esc ends the endless texts below.
        MAVLETBUDGET B;
        B.STEPS = UINT64_MAX;
        B.SECONDS = 600;
        SUB_MAVLETSETBUDGET(B);
    }
    void TearDown() override { SUB_MAVLETDEFAULTBUDGET(); }
    // The text with both cursors on its first cell, laid out.
    void SetText(const std::string& TEXT) {
        SUB_INITTEXTCHAIN(TEXT);
        STARTINDEX = FUNC_NEXTCELL(BOC);
        ID1 = STARTINDEX;
        ID2 = ID1;
        SUB_MAPANDCALIBRATE();
    }
    void Press(int32_t CODE) {
        HeadlessPushKey(CODE);
        HeadlessPushKey(-CODE);
    }
    // F4 selects the first row, F5 evaluates it; KEYS follow, the first of
    // them once the work has presented WORKFRAMES frames of its own (and
    // the frames before the work began). The passes run until every key was
    // taken.
    void Evaluate(const std::vector<int32_t>& KEYS, int64_t WORKFRAMES = 0) {
        const int64_t START = HeadlessPresentedFrameCount();
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
        for (size_t I = 0; I < KEYS.size(); I++) {
            if (I == 0 && WORKFRAMES > 0)
                HeadlessPushKeyWhen(KEYS[I], [=] { return HeadlessPresentedFrameCount() >= START + 2 + WORKFRAMES; });
            else
                HeadlessPushKey(KEYS[I]);
            HeadlessPushKey(-KEYS[I]);
        }
        for (int I = 0; I < 8 + 2 * int(KEYS.size()); I++) SUB_MAINLOOPPASS();
    }
    PROGRAMFOLDER FOLDER;
};

// Whether any process runs whose command line (its words joined by blanks)
// holds TEXT, or is TEXT when EXACT.
bool ProcessRuns(const std::string& TEXT, bool EXACT = false) {
    DIR* PROC = opendir("/proc");
    bool FOUND = false;
    while (dirent* E = PROC ? readdir(PROC) : nullptr) {
        std::ifstream IN(std::string("/proc/") + E->d_name + "/cmdline");
        std::stringstream S;
        S << IN.rdbuf();
        std::string LINE = S.str();
        for (char& C : LINE)
            if (C == '\0') C = ' ';
        if (!LINE.empty() && LINE.back() == ' ') LINE.pop_back();
        if (EXACT ? LINE == TEXT : LINE.find(TEXT) != std::string::npos) FOUND = true;
    }
    if (PROC) closedir(PROC);
    return FOUND;
}

// A killed process is gone only once the kernel has run it to its end, a
// moment after the signal was sent.
bool WaitUntilGone(const std::string& TEXT, bool EXACT = false) {
    for (int I = 0; I < 6000 && ProcessRuns(TEXT, EXACT); I++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !ProcessRuns(TEXT, EXACT);
}

TEST_F(Work, EscStopsARunawayEvaluation) {
    struct CASE {
        const char* NAME;
        std::string TEXT;
    } CASES[] = {
        {"a loop without end", "#=sub({anchor_a:goto_a})"},
        {"a user function without end", "#=func(up,{up([x]+1)})+up(1)"},
        {"a for over a huge range", "#=for(<i,1,1D+300,1>,{[i]})"},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        SetText(C.TEXT + "\r");
        // Esc once the window has shown the work for a few frames.
        Evaluate({KEYBOARDESC}, 3);
        EXPECT_EQ(ChainText(), C.TEXT + "\r" + STOPPED + "\r#=\r");
        EXPECT_EQ(STATUSMESSAGE.rfind("Eval", 0), 0u) << STATUSMESSAGE;
        // The next evaluation runs as ever.
        SetText("#=1+2\r");
        Evaluate({});
        EXPECT_EQ(ChainText(), "#=1+2\r+3.0\r#=\r");
    }
}

TEST_F(Work, EscStopsAShellCommandAndItsWholeGroup) {
    struct CASE {
        std::string TEXT, LAST, ANSWER;
    } CASES[] = {
        // What the command printed stays, followed by a line "[stopped]".
        {"[]echo before; (sleep 617; echo never) & sleep 618", "sleep 618", "\rbefore\r[stopped]\r[]"},
        {"<>(echo before; sleep 619 & sleep 620)", "sleep 620", "\rbefore\r[stopped]\r<>"},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.TEXT);
        SetText(C.TEXT + "\r");
        // Esc once the command's last sleep runs (and so its echo is done).
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
        HeadlessPushKeyWhen(KEYBOARDESC, [LAST = C.LAST] { return ProcessRuns(LAST, true); });
        HeadlessPushKey(-KEYBOARDESC);
        for (int I = 0; I < 8; I++) SUB_MAINLOOPPASS();
        EXPECT_EQ(ChainText(), C.TEXT + C.ANSWER + "\r");
        for (const char* SLEEP : {"sleep 617", "sleep 618", "sleep 619", "sleep 620"})
            EXPECT_TRUE(WaitUntilGone(SLEEP)) << SLEEP;
    }
}

TEST_F(Work, EscStopsABatchBeforeItsNextLine) {
    SetText("###\r#=sub({anchor_a:goto_a})\r#=1+1\r#=2+2\r");
    // The whole batch is selected: F4 would take one row.
    HeadlessPushKey(KEYBOARDLEFTCTRL);
    Press('a');
    HeadlessPushKey(-KEYBOARDLEFTCTRL);
    Press(KEYBOARDF5);
    // Esc once the window has shown the work (the endless first line).
    const int64_t START = HeadlessPresentedFrameCount();
    HeadlessPushKeyWhen(KEYBOARDESC, [=] { return HeadlessPresentedFrameCount() >= START + 8; });
    HeadlessPushKey(-KEYBOARDESC);
    for (int I = 0; I < 12; I++) SUB_MAINLOOPPASS();
    const std::string TEXT = ChainText();
    EXPECT_NE(TEXT.find(STOPPED), std::string::npos) << TEXT;
    EXPECT_EQ(TEXT.find("+2.0"), std::string::npos) << TEXT;
    EXPECT_EQ(TEXT.find("+4.0"), std::string::npos) << TEXT;
}

// Frames go on while an evaluation runs: the program is ended by the
// third frame presented after F5, which only a frame of the work can be,
// and that frame's status bar says what runs. Keys typed meanwhile wait.
TEST_F(Work, FramesGoOnWhileWorkRuns) {
    SCREENBUFFERTOGGLE = 1;
    SetText("#=sub({anchor_a:goto_a})\r");
    Press(KEYBOARDF4);
    SUB_MAINLOOPPASS();
    SUB_MAINLOOPPASS();
    Press(KEYBOARDF5);
    Press('x');
    HeadlessEndAfterFrames(3);
    EXPECT_THROW(SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    const std::string SCREEN = FUNC_SCREENBUFFPROJ(SCREENBUFFER, CR);
    EXPECT_NE(SCREEN.find("Evaluating "), std::string::npos) << SCREEN;
    EXPECT_NE(SCREEN.find(" s  Esc stops"), std::string::npos) << SCREEN;
    EXPECT_EQ(HELDKEYS, std::deque<KEYEVENT>({{-KEYBOARDF5, 0}, {'x', 0}, {-'x', 0}}));
    HELDKEYS.clear();
}

TEST_F(Work, KeysTypedWhileWorkRunsRunAfterwardsInOrder) {
    SetText("#=sub({anchor_a:goto_a})\r");
    Evaluate({'x', 'y', KEYBOARDESC, 'z'}, 2);
    EXPECT_EQ(ChainText(), "#=sub({anchor_a:goto_a})\r" + STOPPED + "\r#=xyz\r");
}

// Ctrl held from before an evaluation until after it: Ctrl+Z taken while
// it ran comes with Ctrl down and undoes the stopped evaluation's result.
TEST_F(Work, CtrlHeldThroughWorkKeepsItsKeysCtrlKeys) {
    SetText("#=sub({anchor_a:goto_a})\r");
    SUB_HISTORYPUSH();
    HeadlessPushKey(KEYBOARDLEFTCTRL);
    Press('l');
    Press(KEYBOARDENTER);  // Ctrl+Enter evaluates the row Ctrl+L selected
    const int64_t START = HeadlessPresentedFrameCount();
    HeadlessPushKeyWhen('z', [=] { return HeadlessPresentedFrameCount() >= START + 4; });
    HeadlessPushKey(-'z');
    // What waits once the work took Esc; the pass that ran the work takes
    // it after the work.
    std::deque<KEYEVENT> HELD;
    HeadlessPushKey(KEYBOARDESC);
    HeadlessPushKeyWhen(-KEYBOARDESC, [&] {
        HELD = HELDKEYS;
        return true;
    });
    SUB_MAINLOOPPASS();
    // Enter's own release came after the work began.
    EXPECT_EQ(HELD, std::deque<KEYEVENT>({{-KEYBOARDENTER, KEYCTRL}, {'z', KEYCTRL}, {-'z', KEYCTRL}}));
    EXPECT_EQ(ChainText(), "#=sub({anchor_a:goto_a})\r");
    EXPECT_EQ(HOLDINGCTRL, 1);
    HeadlessPushKey(-KEYBOARDLEFTCTRL);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(HOLDINGCTRL, -1);
}

// A latch left set (a remote copy's Ctrl whose release never came) goes off
// at a key that waited through work with the platform's word that Ctrl was
// up: the x is typed, not cut.
TEST_F(Work, AKeyHeldThroughWorkFreesALatchItsModifiersSayIsUp) {
    SetText("abc");
    HOLDINGCTRL = 1;
    HELDKEYS.push_back(KEYEVENT{'x', 0});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "xabc");
    EXPECT_EQ(HOLDINGCTRL, -1);
}

TEST_F(Work, RunTimeErrorsAreOfferedFromTheEvaluation) {
    SetText("#=chr(300)\r");
    Evaluate({});
    // Going on (the default answer) gives the text it always gave.
    EXPECT_EQ(HeadlessErrorOffers(), 1);
    ASSERT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 5);
    EXPECT_EQ(ChainText(), "#=chr(300)\rchr(300)\r#=\r");
    // Ending at the offer ends the program.
    HeadlessSetErrorAnswer(true);
    SetText("#=chr(300)\r");
    Press(KEYBOARDF4);
    Press(KEYBOARDF5);
    EXPECT_THROW(for (int I = 0; I < 8; I++) SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    EXPECT_EQ(HeadlessErrorOffers(), 2);
    HeadlessSetErrorAnswer(false);
}

// An evaluation that raises one error after another: Esc on the first
// error bar stops the evaluation, not just that bar.
TEST_F(Work, EscOnAnErrorBarStopsTheEvaluation) {
    MAVLETBUDGET B;
    B.STEPS = UINT64_MAX;
    B.SECONDS = 30;  // without the stop, the loop would end only here
    SUB_MAVLETSETBUDGET(B);
    HeadlessSetErrorEscape(true);
    SetText("#=sub({anchor_a:chr(300):goto_a})\r");
    Evaluate({});
    HeadlessSetErrorEscape(false);
    // The stop is asked for before the evaluation goes on from the first
    // error, so no second bar is offered.
    EXPECT_EQ(HeadlessErrorOffers(), 1);
    EXPECT_NE(ChainText().find(STOPPED), std::string::npos) << ChainText();
    // An Esc that answered a bar outside any work stops nothing later.
    SetText("#=1+2\r");
    Evaluate({});
    EXPECT_EQ(ChainText(), "#=1+2\r+3.0\r#=\r");
}

// A shell command still running when the program ends gets SIGTERM to its
// whole group and, a second later, SIGKILL: here one that ignores SIGTERM,
// with a child of its own. Nothing of it outlives the program.
TEST_F(Work, NothingOfARunningCommandOutlivesTheProgram) {
    CatchEndSignals();
    SetText("[]trap '' TERM; sleep 622 & sleep 623\r");
    Press(KEYBOARDF4);
    Press(KEYBOARDF5);
    // The program is asked to end once both sleeps run.
    HeadlessPushKeyWhen('x', [] {
        if (!ProcessRuns("sleep 622", true) || !ProcessRuns("sleep 623", true)) return false;
        std::raise(SIGTERM);
        return true;
    });
    EXPECT_THROW(for (int I = 0; I < 8; I++) SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    EXPECT_TRUE(WaitUntilGone("sleep 622", true));
    EXPECT_TRUE(WaitUntilGone("sleep 623", true));
}

TEST_F(Work, InputIsTypedOnCursor1sRow) {
    SetText("\r\r#=input(a)+1\r");
    ID1 = FUNC_NTHP(STARTINDEX, 3);
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    const int32_t ROW = CURSOR1.Y;
    HeadlessPushTypedLine("41");
    Evaluate({});
    EXPECT_EQ(ChainText(), "\r\r#=input(a)+1\r+42.0\r#=\r");
    EXPECT_EQ(HeadlessPromptTop(), ROW * FONTHEIGHT);
    EXPECT_EQ(HeadlessPromptHeight(), FONTHEIGHT);
    // The strip shows "> 41" in white on black, drawn over the frame.
    const std::vector<uint32_t>& SHOWN = HeadlessPromptFrame();
    ASSERT_EQ(SHOWN.size(), size_t(576) * 391);
    int32_t WHITE = 0;
    for (int32_t Y = ROW * FONTHEIGHT; Y < (ROW + 1) * FONTHEIGHT; Y++)
        for (int32_t X = 0; X < 40; X++) WHITE += SHOWN[size_t(Y) * 576 + size_t(X)] == 0xFFFFFFFFu;
    EXPECT_GT(WHITE, 20);
}

// Without Esc the watched evaluation gives exactly what the plain one gives,
// on the evaluator's fuzzing seeds (each from the same tables and random
// sequence).
TEST_F(Work, ResultsWithoutEscAreThePlainEvaluators) {
    // Bounds small enough for the endless seeds to end soon, as in fuzzing;
    // the clock is left out (a busy machine would meet it on one way and not
    // the other), the steps end them.
    MAVLETBUDGET B;
    B.STEPS = 20000;
    B.LENGTH = 100000;
    B.SECONDS = 600;
    B.DEPTH = 200;
    B.INCLUSIONS = 16;
    SUB_MAVLETSETBUDGET(B);
    fs::current_path(fs::path(VORN_SOURCE_DIR) / "tests/fuzz/files");
    int32_t COUNT = 0;
    for (const fs::directory_entry& E : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "tests/fuzz/corpus")) {
        std::ifstream IN(E.path(), std::ios::binary);
        std::stringstream S;
        S << IN.rdbuf();
        const std::string TEXT = S.str();
        std::string RESULTS[2];
        for (int WAY = 0; WAY < 2; WAY++) {
            SUB_INITMAVLET();
            SeedRandom(7);
            if (TEXT.find("input") != std::string::npos) HeadlessPushTypedLine("1+1");
            RESULTS[WAY] = WAY == 0 ? FUNC_MAVLETEVAL(TEXT) : FUNC_WATCHEDEVAL(TEXT);
        }
        EXPECT_EQ(RESULTS[1], RESULTS[0]) << E.path();
        COUNT++;
    }
    EXPECT_GT(COUNT, 100);
}

}  // namespace
