// The history as a user meets it, through the main loop on the headless
// backend: on from the start, one undo step per change as the user means it
// (a typed run up to a movement, a line end or a pause of a second; an
// evaluation with its answer; a paste; a deleted selection; a dropped file;
// a command), each undone and redone with cursor 1 on the change and in
// view; no selection left over after an evaluation; and the status of a
// large deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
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

// Where a step from the text FROM to the text TO puts cursor 1: after an
// undo on the first character that differs, after a redo on the character
// behind the changed stretch (the last character when it ends the text).
int64_t ChangeAt(const std::string& FROM, const std::string& TO, bool UNDO) {
    const size_t LIMIT = std::min(FROM.size(), TO.size());
    size_t HEAD = 0, TAIL = 0;
    while (HEAD < LIMIT && FROM[HEAD] == TO[HEAD]) HEAD++;
    while (TAIL < LIMIT - HEAD && FROM[FROM.size() - 1 - TAIL] == TO[TO.size() - 1 - TAIL]) TAIL++;
    return int64_t(std::min(UNDO ? HEAD : TO.size() - TAIL, TO.size() - 1));
}

class HistoryTest : public ::testing::Test {
public:
    void SetUp() override {
        HeadlessReset(NOON, 2026, 12, 14);
        FOLDER.Write("README.txt", "readme\n");
    }
    // The program started with a file of TEXT named on its command line,
    // after its first pass.
    void Start(const std::string& TEXT) {
        HeadlessSetCommandLine({FOLDER.Write("opened.txt", TEXT)});
        SUB_STARTUP();
        SUB_MAINLOOPPASS();
    }
    // Keys as the window delivers them, each group taken in one pass.
    void Type(const std::string& TEXT) {
        HeadlessTypeText(TEXT);
        SUB_MAINLOOPPASS();
    }
    void Key(int32_t CODE) {
        HeadlessPushKey(CODE);
        HeadlessPushKey(-CODE);
        SUB_MAINLOOPPASS();
    }
    void Ctrl(int32_t CODE) {
        HeadlessPushKey(KEYBOARDLEFTCTRL);
        HeadlessPushKey(CODE);
        HeadlessPushKey(-CODE);
        HeadlessPushKey(-KEYBOARDLEFTCTRL);
        SUB_MAINLOOPPASS();
    }
    static int64_t Cursor1() { return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), ID1); }
    static bool Cursor1InView() {
        return CURSOR1.Y > PADTOP && CURSOR1.Y <= PADTOP + TEXTHEIGHT && CURSOR1.X > PADLEFT &&
               CURSOR1.X <= PADLEFT + TEXTWIDTH;
    }
    // Ctrl+Z (UNDO) or Ctrl+Y: the text becomes TEXT, with cursor 1 on the
    // character at AT, cursor 2 on it, and in view.
    void Step(bool UNDO, const std::string& TEXT, int64_t AT) {
        Ctrl(UNDO ? 'z' : 'y');
        EXPECT_EQ(STATUSMESSAGE.rfind(UNDO ? "Received: undo" : "Received: redo", 0), 0u) << STATUSMESSAGE;
        EXPECT_EQ(ChainText(), TEXT);
        EXPECT_EQ(Cursor1(), AT);
        EXPECT_EQ(ID2, ID1);
        EXPECT_TRUE(Cursor1InView()) << CURSOR1.X << "," << CURSOR1.Y;
    }
    // Undoes the one step from BEFORE to AFTER (the text now), finds nothing
    // further back when FIRST, and redoes it.
    void UndoAndRedo(const std::string& BEFORE, const std::string& AFTER) {
        ASSERT_EQ(ChainText(), AFTER);
        Step(true, BEFORE, ChangeAt(AFTER, BEFORE, true));
        Step(false, AFTER, ChangeAt(BEFORE, AFTER, false));
    }
    PROGRAMFOLDER FOLDER;
};

TEST_F(HistoryTest, OnFromTheStartAndTheOpenedTextIsTheFirstStepBack) {
    Start("alpha\nbeta\n");
    EXPECT_EQ(UNDOTOGGLE, 1);
    Type("new ");
    Step(true, "alpha\rbeta\r", 0);
    // Nothing lies further back: the text stays.
    Ctrl('z');
    EXPECT_EQ(STATUSMESSAGE, "Nothing to undo, text kept (History 256/256)");
    EXPECT_EQ(ChainText(), "alpha\rbeta\r");
    Step(false, "new alpha\rbeta\r", 4);
    // Ctrl+U still turns it off and on, with the same statuses.
    Ctrl('u');
    EXPECT_EQ(STATUSMESSAGE, "Toggle history off");
    Ctrl('z');
    EXPECT_EQ(STATUSMESSAGE, "Disabled");
    Ctrl('u');
    EXPECT_EQ(STATUSMESSAGE, "Toggle history on");
}

// The first case of all: a word typed into the empty tab of a program
// started without a file goes with one Ctrl+Z, cursor 1 where it began.
TEST_F(HistoryTest, AWordTypedIntoTheEmptyTabGoesWithOneUndo) {
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
    Type("word");
    Step(true, " ", 0);
    Step(false, "word ", 4);
}

// A run of typed characters is one step, ended by a movement, a line end
// or a pause of more than a second; each step comes back whole.
TEST_F(HistoryTest, ATypedRunIsOneStep) {
    struct CASE {
        const char* NAME;
        void (*BETWEEN)(HistoryTest&);  // between the two runs of keys
        std::string FIRST, SECOND;      // the two runs
        std::string AFTERFIRST, AFTERBOTH;
        int64_t UNDOSECONDAT, UNDOFIRSTAT, REDOFIRSTAT, REDOSECONDAT;
    };
    const CASE CASES[] = {
        // The cursor stays on the "a" while "xy" goes in before it; Right
        // takes it to the "l", before which "z" goes.
        {"movement", [](HistoryTest& T) { T.Key(KEYBOARDRIGHTARROW); }, "xy", "z", "xyalpha\rbeta\r",
         "xyazlpha\rbeta\r", 3, 0, 2, 4},
        // Enter ends the run it belongs to.
        {"line end", [](HistoryTest&) {}, "x\n", "yz", "x\ralpha\rbeta\r", "x\ryzalpha\rbeta\r", 2, 0, 2, 4},
        {"pause", [](HistoryTest&) { HeadlessAdvanceClock(1.2); }, "xy", "z", "xyalpha\rbeta\r", "xyzalpha\rbeta\r", 2,
         0, 2, 3},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        HeadlessReset(NOON, 2026, 12, 14);
        Start("alpha\nbeta\n");
        Type(C.FIRST);
        C.BETWEEN(*this);
        Type(C.SECOND);
        ASSERT_EQ(ChainText(), C.AFTERBOTH);
        Step(true, C.AFTERFIRST, C.UNDOSECONDAT);
        Step(true, "alpha\rbeta\r", C.UNDOFIRSTAT);
        Step(false, C.AFTERFIRST, C.REDOFIRSTAT);
        Step(false, C.AFTERBOTH, C.REDOSECONDAT);
    }
    // Keys a short pause apart, Backspace and Tab among them, stay one run.
    HeadlessReset(NOON, 2026, 12, 14);
    Start("alpha\nbeta\n");
    Type("ab");
    HeadlessAdvanceClock(0.8);
    Type("c");
    Key(KEYBOARDBKSP);
    Key(KEYBOARDTAB);
    ASSERT_EQ(ChainText(), "ab    alpha\rbeta\r");
    Step(true, "alpha\rbeta\r", 0);
    Step(false, "ab    alpha\rbeta\r", 6);
}

TEST_F(HistoryTest, AnEvaluationWithItsAnswerIsOneStep) {
    Start("");
    Type("#=1+2");
    const std::string TYPED = ChainText();
    Key(KEYBOARDF4);
    Key(KEYBOARDF5);
    const std::string ANSWERED = ChainText();
    ASSERT_NE(ANSWERED, TYPED);
    ASSERT_NE(ANSWERED.find('3'), std::string::npos);
    UndoAndRedo(TYPED, ANSWERED);
    // Ctrl+Enter the same, on the prompt the answer ends with.
    Ctrl(KEYBOARDEND);
    Type("6*7");
    const std::string SECOND = ChainText();
    Key(KEYBOARDF4);
    Ctrl(KEYBOARDENTER);
    ASSERT_NE(ChainText().find("42"), std::string::npos);
    UndoAndRedo(SECOND, ChainText());
}

TEST_F(HistoryTest, APasteADeletedSelectionADropAndACommandAreOneStepEach) {
    const std::string DROPPED = FOLDER.Write("dropped.txt", "dropped\nlines\n");
    Start("first line\nsecond line\nthird line\n\n");
    struct CASE {
        const char* NAME;
        void (*DO)(HistoryTest&, const std::string&);
    };
    const CASE CASES[] = {
        {"paste",
         [](HistoryTest& T, const std::string&) {
             HeadlessSetClipboard("pasted\ntext");
             T.Key(KEYBOARDDOWNARROW);
             T.Ctrl('v');
         }},
        {"deleted selection",
         [](HistoryTest& T, const std::string&) {
             T.Ctrl(KEYBOARDHOME);
             T.Key(KEYBOARDF4);
             T.Key(KEYBOARDDEL);
         }},
        {"dropped file",
         [](HistoryTest& T, const std::string& FILE) {
             T.Key(KEYBOARDRIGHTARROW);
             HeadlessDropFiles({FILE});
             SUB_MAINLOOPPASS();
         }},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        const std::string BEFORE = ChainText();
        C.DO(*this, DROPPED);
        const std::string AFTER = ChainText();
        ASSERT_NE(AFTER, BEFORE);
        UndoAndRedo(BEFORE, AFTER);
    }
    // A command: typed on the empty last line (a typed run), then run with
    // F4 and F5, which inserts the file it names (one step with all it did).
    const std::string OPENED = FOLDER.Write("inserted.txt", "inserted\n");
    const std::string BEFORE = ChainText();
    Ctrl(KEYBOARDEND);
    Type("/open " + OPENED);
    const std::string TYPED = ChainText();
    ASSERT_EQ(TYPED, BEFORE.substr(0, BEFORE.size() - 1) + "/open " + OPENED + "\r");
    Key(KEYBOARDF4);
    Key(KEYBOARDF5);
    const std::string AFTER = ChainText();
    ASSERT_NE(AFTER.find("inserted\r"), std::string::npos);
    UndoAndRedo(TYPED, AFTER);
    Step(true, TYPED, ChangeAt(AFTER, TYPED, true));
    Step(true, BEFORE, ChangeAt(TYPED, BEFORE, true));
    Step(false, TYPED, ChangeAt(BEFORE, TYPED, false));
    Step(false, AFTER, ChangeAt(TYPED, AFTER, false));
}

// Undo and redo bring cursor 1 to the change wherever the view is, and
// scroll it into view instead of to the top; a change in view keeps the
// view where it is.
TEST_F(HistoryTest, UndoScrollsTheChangeIntoView) {
    std::string TEXT;
    for (int K = 1; K <= 200; K++) TEXT += "line " + std::to_string(K) + "\n";
    Start(TEXT);
    std::string CHAIN = TEXT;
    for (char& C : CHAIN)
        if (C == '\n') C = '\r';
    // Line 150: down from the top, and two characters along it.
    for (int K = 1; K < 150; K++) HeadlessPushKey(KEYBOARDDOWNARROW), HeadlessPushKey(-KEYBOARDDOWNARROW);
    SUB_MAINLOOPPASS();
    Key(KEYBOARDRIGHTARROW);
    Key(KEYBOARDRIGHTARROW);
    const int64_t AT = Cursor1();
    ASSERT_EQ(CHAIN.substr(size_t(AT - 2), 9), "line 150\r");
    const std::string TYPED = CHAIN.substr(0, size_t(AT)) + "x" + CHAIN.substr(size_t(AT));
    Type("x");
    Ctrl(KEYBOARDHOME);
    ASSERT_EQ(Cursor1(), 0);
    Step(true, CHAIN, AT);
    const int64_t VIEW = FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), STARTINDEX);
    EXPECT_GT(VIEW, 1000);
    // The change is in view now: redo leaves the view where it is.
    Step(false, TYPED, AT + 1);
    EXPECT_EQ(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), STARTINDEX), VIEW);
    // From the end of the text, the same.
    Ctrl(KEYBOARDEND);
    Step(true, CHAIN, AT);
    Ctrl(KEYBOARDHOME);
    Step(false, TYPED, AT + 1);
}

// The sequence that once wiped a tab: the evaluation ends the selection
// that F4 made, so that Ctrl+Home and Delete take one character.
TEST_F(HistoryTest, NoSelectionIsLeftAfterAnEvaluation) {
    for (const bool CTRLENTER : {false, true}) {
        SCOPED_TRACE(CTRLENTER ? "Ctrl+Enter" : "F5");
        HeadlessReset(NOON, 2026, 12, 14);
        Start("");
        Type("#=1+2");
        Key(KEYBOARDF4);
        ASSERT_EQ(CURSORMODE, 1);
        if (CTRLENTER) {
            Ctrl(KEYBOARDENTER);
        } else {
            Key(KEYBOARDF5);
        }
        EXPECT_EQ(CURSORMODE, -1);
        EXPECT_EQ(ID2, ID1);
        EXPECT_EQ(CURSOR2.X, CURSOR1.X);
        EXPECT_EQ(CURSOR2.Y, CURSOR1.Y);
        const std::string TAB = ChainText();
        Ctrl(KEYBOARDHOME);
        Key(KEYBOARDDEL);
        EXPECT_EQ(ChainText(), TAB.substr(1));
        EXPECT_EQ(STATUSMESSAGE, "Received: delete");
        // A movement after it moves cursor 1 alone.
        Key(KEYBOARDRIGHTARROW);
        EXPECT_EQ(ID2, ID1);
    }
}

// A Delete that removes more than the text box shows (more characters than
// its cells, or as many line ends as its rows) says how much it removed.
TEST_F(HistoryTest, ALargeDeleteSaysSo) {
    struct CASE {
        std::string TEXT;  // selected whole with Ctrl+A and deleted
        bool HISTORY;
        std::string STATUS;
    };
    const int64_t CELLS = 68 * 19;  // the text box at the start-up size
    const CASE CASES[] = {
        // A file's text ends with a line end: one character more.
        {std::string(size_t(CELLS) - 1, 'a'), true, "Received: delete"},
        {std::string(size_t(CELLS), 'a'), true, "Deleted 1,293 characters; Ctrl+Z brings them back"},
        {std::string(3213, 'b'), false, "Deleted 3,214 characters; history is off"},
        {std::string(18, '\n'), true, "Received: delete"},
        {std::string(19, '\n'), true, "Deleted 19 characters; Ctrl+Z brings them back"},
        {std::string(1234566, 'c'), true, "Deleted 1,234,567 characters; Ctrl+Z brings them back"},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.STATUS);
        HeadlessReset(NOON, 2026, 12, 14);
        Start(C.TEXT);
        if (!C.HISTORY) Ctrl('u');
        const std::string BEFORE = ChainText();
        Ctrl('a');
        Key(KEYBOARDDEL);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(ChainText(), " ");
        Ctrl('z');
        EXPECT_EQ(ChainText(), C.HISTORY ? BEFORE : " ");
    }
    // A single character is never large, and a selection below the size
    // reports as before.
    HeadlessReset(NOON, 2026, 12, 14);
    Start("one\ntwo\n");
    Key(KEYBOARDDEL);
    EXPECT_EQ(STATUSMESSAGE, "Received: delete");
    EXPECT_EQ(ChainText(), "ne\rtwo\r");
}

}  // namespace
