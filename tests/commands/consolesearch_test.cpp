// Console, search-term, wrap and tab commands.
#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "tests/core/editing_fixture.h"

using editfixture::CellAt;
using editfixture::ChainText;
using editfixture::RankOf;

namespace {

// Each test loads its own text through Run or Load, so the cursors, status and tab start from the
// same known state for every command it checks.
class ConsoleSearch : public editfixture::EDITINGTEST {
protected:
    // Both stages in pipeline order, with cursor 1 on "x" and cursor 2 on
    // "y" of "ab x cd y".
    std::string Run(const std::string& COMMAND) {
        // Cursor 1 sits at rank 3, on the "x", and cursor 2 at rank 8, on the "y", so a command
        // that moves cursor 1 onto cursor 2 shows as a change.
        Load("ab x cd y", 3, 8);
        // The placeholder status shows whether a command set a status of its own or left it alone.
        STATUSMESSAGE = "unchanged";
        // The console stage runs first; a text it takes comes back empty, and the search, wrap and
        // tab stage then returns that empty text unchanged.
        return FUNC_EVALSCHWRPTAB(FUNC_EVALCONS(COMMAND));
    }
    // The console and wrap commands leave cursor 1 on cursor 2, at rank 8; the search-term
    // commands keep both cursors where they were.
    void ExpectCursor1OnCursor2() {
        EXPECT_EQ(ID1, ID2);
        EXPECT_EQ(RankOf(ID2), 8);
    }
};

TEST_F(ConsoleSearch, ConsoleOnOffAndClear) {
    // Any text after the word is ignored.
    EXPECT_EQ(Run("/consider this"), "");
    EXPECT_EQ(STATUSMESSAGE, "Console on");
    // The console switch is 1 when the console is on and -1 when it is off.
    EXPECT_EQ(SCREENBUFFERTOGGLE, 1);
    EXPECT_TRUE(HeadlessConsoleShown());
    ExpectCursor1OnCursor2();

    EXPECT_EQ(Run("/cls"), "");
    EXPECT_EQ(STATUSMESSAGE, "Console cls");
    ASSERT_EQ(HeadlessConsoleLines().size(), 1u);
    // "/cls" sends the console one line, made of the ANSI erase-display and cursor-home sequences.
    EXPECT_EQ(HeadlessConsoleLines()[0], "\x1b[2J\x1b[H");
    ExpectCursor1OnCursor2();

    EXPECT_EQ(Run("/coff"), "");
    EXPECT_EQ(STATUSMESSAGE, "Console off");
    EXPECT_EQ(SCREENBUFFERTOGGLE, -1);
    EXPECT_FALSE(HeadlessConsoleShown());
    ExpectCursor1OnCursor2();
}

TEST_F(ConsoleSearch, WithoutAConsoleOnlyTheSwitchAndStatusChange) {
    HeadlessReset();  // no console has been made
    SCREENBUFFERTOGGLE = 1;
    EXPECT_EQ(FUNC_EVALCONS("/cls"), "");
    EXPECT_EQ(STATUSMESSAGE, "Console cls");
    EXPECT_EQ(FUNC_EVALCONS("/coff"), "");
    EXPECT_EQ(STATUSMESSAGE, "Console off");
    EXPECT_EQ(SCREENBUFFERTOGGLE, -1);
    // "/cls" and "/coff" change only the switch and the status here; no console is made and
    // nothing is written to one.
    EXPECT_FALSE(ConsoleExists());
    EXPECT_TRUE(HeadlessConsoleLines().empty());
}

TEST_F(ConsoleSearch, SearchTermsDropOneSeparatorAndKeepTheCursors) {
    struct CASE {
        std::string COMMAND;
        int32_t SLOT;
        std::string TERM;
    };
    // The one character after the slot word is dropped, whatever it is: "/s1abc" loses its "a",
    // and "/s3  word" keeps one of its two blanks. "/s10" is matched before "/s1".
    const CASE CASES[] = {
        {"/s1", 1, ""},
        {"/s1 ", 1, ""},
        {"/s3  word", 3, " word"},
        {"/s1abc", 1, "bc"},
        {"/s10 word", 10, "word"},
        {"/s10", 10, ""},
        {"/s9 trailing  ", 9, "trailing  "},
        {"/s2 \r", 2, "\r"},
    };
    for (const CASE& C : CASES) {
        // Slots count from 1, hence SEARCHTERMS + 1 entries; every slot starts as "old" so the
        // test can check that only the named slot changes.
        SEARCHLIST.assign(SEARCHTERMS + 1, "old");
        EXPECT_EQ(Run(C.COMMAND), "") << C.COMMAND;
        for (int32_t K = 1; K <= SEARCHTERMS; K++)
            EXPECT_EQ(SEARCHLIST[size_t(K)], K == C.SLOT ? C.TERM : "old") << C.COMMAND << " slot " << K;
        EXPECT_EQ(STATUSMESSAGE, "Searching: " + C.TERM);
        EXPECT_EQ(RankOf(ID1), 3);
        EXPECT_EQ(RankOf(ID2), 8);
    }
}

TEST_F(ConsoleSearch, OtherTextsPassOnUntouched) {
    // None of these texts is taken: slot 0, a capital letter, a leading blank and shortened words
    // all pass on with the status and cursors untouched.
    for (const char* TEXT : {"", "/s", "/s0 x", "/sl on", "/se off", "/S1 x", " /s1 x", "/wra", "/ta", "/co", "/cl"}) {
        EXPECT_EQ(Run(TEXT), TEXT);
        EXPECT_EQ(STATUSMESSAGE, "unchanged");
        EXPECT_EQ(RankOf(ID1), 3);
    }
}

TEST_F(ConsoleSearch, WrapTakesTheWholePartOfTheAbsoluteValueModuloThree) {
    struct CASE {
        const char* COMMAND;
        int16_t MODE;
    };
    // The mode is the whole part of the absolute value, modulo 3: "-2" gives 2, "2.9" gives 2,
    // "1000" gives 1 because 999 divides by 3, and "x" gives 0.
    const CASE CASES[] = {{"/wrap", 0},      {"/wrap 4", 1}, {"/wrap -2", 2},   {"/wrap 2.9", 2}, {"/wrap 1", 1},
                          {"/wrap -0.5", 0}, {"/wrap x", 0}, {"/wrap 1000", 1}, {"/wrap2", 2}};
    const char* const NAMES[] = {"Wrapping: square", "Wrapping: fluid", "Wrapping: none"};
    for (const CASE& C : CASES) {
        // Every case starts in mode 2 with a scroll of 5, so leaving mode 2 shows up as the scroll
        // reset to 1.
        TEXTWRAPPING = 2;
        HSCROLL = 5;
        EXPECT_EQ(Run(C.COMMAND), "");
        EXPECT_EQ(TEXTWRAPPING, C.MODE) << C.COMMAND;
        EXPECT_EQ(STATUSMESSAGE, NAMES[C.MODE]);
        // Only the mode without wrapping keeps the sideways scroll.
        EXPECT_EQ(HSCROLL, C.MODE == 2 ? 5 : 1) << C.COMMAND;
        ExpectCursor1OnCursor2();
    }
}

TEST_F(ConsoleSearch, WrapFromAScrolledLinePlacesTheCursorAsAFreshLayout) {
    // The 150-letter line is long enough that cursor 1 on its 120th letter needs the sideways
    // scroll of 100.
    const std::string TEXT = std::string(150, 'b') + "\rend";
    for (int16_t MODE : {0, 1}) {
        // The place of cursor 1 on the 120th letter in a view never scrolled.
        TEXTWRAPPING = MODE;
        HSCROLL = 1;
        Load(TEXT, 120);
        const VECTOR2I FRESH = CURSOR1;

        TEXTWRAPPING = 2;
        HSCROLL = 100;
        Load(TEXT, 120);
        ASSERT_EQ(HSCROLL, 100);
        EXPECT_EQ(FUNC_EVALSCHWRPTAB("/wrap " + std::to_string(MODE)), "");
        SUB_MAPANDCALIBRATE();  // as the evaluate key does after a command
        EXPECT_EQ(CURSOR1.X, FRESH.X) << "mode " << MODE;
        EXPECT_EQ(CURSOR1.Y, FRESH.Y) << "mode " << MODE;
    }
}

TEST_F(ConsoleSearch, TabStoresTheTextAndShowsTheOtherTab) {
    TABCONTENT[3] = "third\rtab";
    EXPECT_EQ(Run("/tab 3"), "");
    EXPECT_EQ(TABACTIVE, 3);
    EXPECT_EQ(TABCONTENT[1], "ab x cd y");
    EXPECT_EQ(ChainText(), "third\rtab");
    // After a tab switch both cursors sit on the first cell after BOC.
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    EXPECT_EQ(ID1, FIRST);
    EXPECT_EQ(ID2, FIRST);
    EXPECT_EQ(STATUSMESSAGE, "unchanged");

    struct CASE {
        const char* COMMAND;
        int32_t TAB;
    };
    // These cases fix the tab numbers: 2.5 gives 2 and 3.5 gives 4, ties going to the even number;
    // 70000 and 99999999999 give 1; no argument, a negative one or one that is no number gives
    // 65536.
    const CASE CASES[] = {{"/tab", 65536}, {"/tab 70000", 1},       {"/tab -4", 65536}, {"/tab 2.5", 2},
                          {"/tab 3.5", 4}, {"/tab 99999999999", 1}, {"/tab x", 65536},  {"/tab12", 12}};
    for (const CASE& C : CASES) {
        EXPECT_EQ(Run(C.COMMAND), "");
        EXPECT_EQ(TABACTIVE, C.TAB) << C.COMMAND;
    }
}

// Through the pipeline: in a batch, the lines after "/tab" act on the tab
// it shows.
TEST_F(ConsoleSearch, BatchLinesAfterTabActOnTheNewTab) {
    const std::string BATCH = "###\r/wrap 2\r/tab 3\rhello\r/s2 two";
    Load(BATCH);
    SUB_EVALGENERAL(BATCH);
    EXPECT_EQ(TEXTWRAPPING, 2);
    EXPECT_EQ(TABACTIVE, 3);
    // Tab 1 keeps the whole batch as it stood when "/tab 3" ran.
    EXPECT_EQ(TABCONTENT[1], BATCH);
    EXPECT_EQ(ChainText(), "\rhello\r ");
    EXPECT_EQ(SEARCHLIST[2], "two");
}

// The saved settings name the console and the wrap mode; replayed, they
// bring both back.
TEST_F(ConsoleSearch, SettingsBatchRestoresConsoleAndWrapMode) {
    for (int16_t MODE : {0, 2}) {
        for (bool CONSOLE : {true, false}) {
            TEXTWRAPPING = MODE;
            FUNC_EVALCONS(CONSOLE ? "/cons" : "/coff");
            const std::string BATCH = FUNC_SETTINGSBATCH();
            // Both settings are turned away from the saved ones, so only the replayed batch can
            // bring them back.
            FUNC_EVALSCHWRPTAB("/wrap 1");
            FUNC_EVALCONS(CONSOLE ? "/coff" : "/cons");
            Load(" ");
            SUB_EVALGENERAL(BATCH);
            EXPECT_EQ(TEXTWRAPPING, MODE);
            EXPECT_EQ(SCREENBUFFERTOGGLE, CONSOLE ? 1 : -1);
            EXPECT_EQ(HeadlessConsoleShown(), CONSOLE);
        }
    }
}

}  // namespace
