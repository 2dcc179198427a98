// The key and mouse bindings: for every group of held modifiers the status
// text and the click of each bound key, then the effects of the bindings on
// the text, both cursors, the view start and the switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "tests/input/keys_fixture.h"

namespace {

using namespace keysfixture;
using corefixture::ReadBytes;

// Each row first puts this text in STATUSMESSAGE, so the test can tell when the dispatcher wrote
// no status at all.
constexpr const char* UNCHANGED = "(unchanged)";
// Lines end in CR. The "(" at rank 1 balances the ")" at rank 9, and the second line runs from
// rank 20 to its CR at rank 31.
const std::string SAMPLE = "f(a [b] c) Search g\rsecond line\rthird\r";

class BINDINGSTEST : public KEYSTEST {
protected:
    // CLICKS says whether the key sounds exactly one tone, and STATUS is the expected status text.
    struct ROW {
        std::string NAME;
        int32_t CODE;
        std::string STATUS;  // UNCHANGED: the dispatcher leaves it
        bool CLICKS;
    };

    // Each row on a fresh copy of SAMPLE with cursor 1 on its second cell:
    // the modifiers are pressed, the key, the modifiers released.
    void CheckRows(const std::vector<MODIFIER>& HELD, const std::vector<ROW>& ROWS) {
        // Every row starts again from the same state: tab 1, a fresh SAMPLE, the sound on, an
        // empty key buffer and a closed find strip. Without this, one row's effects would leak
        // into the next.
        for (const ROW& R : ROWS) {
            SCOPED_TRACE(R.NAME);
            // The Alt digit rows select other tabs, so the test goes back to tab 1 first.
            if (TABACTIVE != 1) SUB_TABSELECT(1, TABSTANDARDTOTAL);
            Load(SAMPLE, 1);
            // The sound goes back on here because the Alt+S row turns it off, and clicks can only
            // be counted while it is on.
            SOUNDEFFECTSTOGGLE = 1;
            KEYBUFFER.clear();
            SUB_CLOSEFINDSTRIP();
            STATUSMESSAGE = UNCHANGED;
            for (MODIFIER M : HELD) Token(ModifierCode(M));
            // The tones are cleared after the modifiers are pressed, so only the bound key's click
            // is counted.
            ClearTones();
            const int16_t RESULT = Token(R.CODE);
            // The dispatcher hands back the key code cut to its low 16 bits and read as int16_t.
            EXPECT_EQ(RESULT, static_cast<int16_t>(R.CODE & 0xFFFF));
            EXPECT_EQ(STATUSMESSAGE, R.STATUS);
            EXPECT_EQ(Tones().size(), R.CLICKS ? 1u : 0u);
            // A negative code releases a modifier.
            for (MODIFIER M : HELD) Token(-ModifierCode(M));
            // All three modifiers are forced up, so a release that the dispatcher missed cannot
            // carry over into the next row.
            HOLDINGCTRL = HOLDINGALT = HOLDINGSHIFT = -1;
            KEYBUFFER.clear();
        }
    }
};

// ---------------------------------------------------------------- status texts and clicks
TEST_F(BINDINGSTEST, CtrlGroupStatusTexts) {
    // These start values decide the expected statuses: history off gives "Disabled" for Y and Z,
    // glow at -1 gives "on", and animation mode 2 steps to 3.
    UNDOTOGGLE = -1;
    GLOWTOGGLE = -1;
    ANIMATIONMODE = 2;
    CheckRows({CTRL}, {
                          {"Right", KEYBOARDRIGHTARROW, "Forward one structure", true},
                          {"Left", KEYBOARDLEFTARROW, "Back one structure", true},
                          {"Page Up", KEYBOARDPGUP, "Received: top", true},
                          {"Home", KEYBOARDHOME, "Received: top", true},
                          {"Page Down", KEYBOARDPGDN, "Received: bottom", true},
                          {"End", KEYBOARDEND, "Received: bottom", true},
                          {"Enter", KEYBOARDENTER, "Received: eval", true},
                          {"A", 'a', "Select all", true},
                          {"B", 'b', "Animation mode: 3", true},
                          {"C", 'c', "Copied (...", true},
                          {"L", 'l', "Select line", true},
                          {"N", 'n', "New Vorn", true},
                          // Saves in the program's save folder are named without the folder.
                          {"S", 's', "Saved Vorn_Tab_1-12-14-2026-43200.txt", true},
                          {"Y with history off", 'y', "Disabled", true},
                          {"Z with history off", 'z', "Disabled", true},
                          {"U", 'u', "Toggle history on", true},
                          {"V", 'v', "Received: paste", true},
                          {"X", 'x', "Received: cut", true},
                          {"F6", KEYBOARDF6, "Saved Vorn_Tab_1-12-14-2026-43200-2.txt", true},
                          {"F7", KEYBOARDF7, "Saved Vorn_Tab_1-12-14-2026-43200-3.txt", true},
                          {"F", 'f', "Find", true},
                          {"D", 'd', UNCHANGED, true},
                          {"G", 'g', "Toggle glow on", true},
                          {"unbound letter", 'k', UNCHANGED, false},
                          {"unbound digit", '1', UNCHANGED, false},
                          {"unbound F1", KEYBOARDF1, UNCHANGED, false},
                          {"unbound Delete", KEYBOARDDEL, UNCHANGED, false},
                          {"unbound Up", KEYBOARDUPARROW, UNCHANGED, false},
                      });
}

// The start values fix each status: shading, scan lines and background go from on to off, palette
// 2 steps to 3, and hue rotation 0.05 steps to .1914213562373095. Hue offset 0.5 steps to .6, both
// print modes off lead to plain print on, and wrapping 1 steps to "none".
TEST_F(BINDINGSTEST, AltGroupStatusTexts) {
    STRUCTUREEFFECTSTOGGLE = 1;
    SCANLINEEFFECTTOGGLE = 1;
    BACKGROUNDIMGTOGGLE = 1;
    PALETTECONSTANT = 2;
    HUEROTATION = 0.05;
    HUEOFFSET = 0.5;
    PLAINPRINT = TYPOPRINT = -1;
    TEXTWRAPPING = 1;
    std::vector<ROW> ROWS = {
        {"Right", KEYBOARDRIGHTARROW, "Forward one word", true},
        {"Left", KEYBOARDLEFTARROW, "Back one word", true},
        {"Up", KEYBOARDUPARROW, "Received: pgup", true},
        {"Down", KEYBOARDDOWNARROW, "Received: pgdn", true},
        {"[", '[', "Tab previous", true},
        {"]", ']', "Tab next", true},
        {"A", 'a', "Toggle structure shading off", true},
        // The sound is off by the time the click would sound.
        {"S", 's', "Toggle sound off", false},
        {"D", 'd', "Toggle scan line effect off", true},
        {"F", 'f', "Show/Hide whitespace", true},
        {"G", 'g', "Palette constant: 3", true},
        {"H", 'h', "Hue rotation: .1914213562373095", true},
        {"J", 'j', "Hue offset: .6", true},
        {"P", 'p', "Toggle plain print on", true},
        {"Z", 'z', "Wrapping: none", true},
        {"B", 'b', "Toggle background image off", true},
        {"unbound letter", 'k', UNCHANGED, false},
        {"unbound Enter", KEYBOARDENTER, UNCHANGED, false},
        {"unbound F5", KEYBOARDF5, UNCHANGED, false},
        {"unbound 0", '0', UNCHANGED, false},
    };
    // Alt with digits 1 to 9 (codes '1' to '9') selects those tabs, while Alt+0 is listed above as
    // unbound.
    for (int32_t N = 1; N <= 9; ++N)
        ROWS.push_back({"digit " + std::to_string(N), '0' + N, "Tab " + std::to_string(N) + " selected", true});
    CheckRows({ALT}, ROWS);
}

// HUEROTATION 0.05 gives the F10 status. Wrap mode 1 keeps F7 and F8 at scroll 1. The movement
// keys other than End sound no click.
TEST_F(BINDINGSTEST, PlainGroupStatusTexts) {
    HUEROTATION = 0.05;
    TEXTWRAPPING = 1;
    CheckRows({}, {
                      {"Backspace", KEYBOARDBKSP, "Received: backspace", true},
                      {"Tab", KEYBOARDTAB, "Received: tab", true},
                      {"Esc", KEYBOARDESC, "Esc", true},
                      {"F1", KEYBOARDF1, "Help", true},
                      {"F2", KEYBOARDF2, UNCHANGED, true},
                      {"F3", KEYBOARDF3, UNCHANGED, true},
                      {"F4", KEYBOARDF4, "Line select", true},
                      {"F5", KEYBOARDF5, "Eval", true},
                      {"F6", KEYBOARDF6, "Saved Vorn_Tab_1-12-14-2026-43200.txt", true},
                      {"F7", KEYBOARDF7, "Horizontal scroll: 1", true},
                      {"F8", KEYBOARDF8, "Horizontal scroll: 1", true},
                      {"F9", KEYBOARDF9, "Chain defragment", true},
                      {"F10", KEYBOARDF10, "Hue rotation .1914213562373095", true},
                      {"F11", KEYBOARDF11, UNCHANGED, true},
                      {"F12", KEYBOARDF12, UNCHANGED, true},
                      {"Home", KEYBOARDHOME, "Received: home", false},
                      {"Up", KEYBOARDUPARROW, "Received: up arrow", false},
                      {"Page Up", KEYBOARDPGUP, "Received: pgup", false},
                      {"Left", KEYBOARDLEFTARROW, "Received: left arrow", false},
                      {"Right", KEYBOARDRIGHTARROW, "Received: right arrow", false},
                      {"End", KEYBOARDEND, "Received: end", true},
                      {"Down", KEYBOARDDOWNARROW, "Received: down arrow", false},
                      {"Page Down", KEYBOARDPGDN, "Received: pgdn", false},
                      {"Insert", KEYBOARDINS, "Toggle insert", true},
                      {"Delete", KEYBOARDDEL, "Received: delete", true},
                      {"unbound control code", 2, UNCHANGED, true},
                  });
}

// Every Shift row leaves the status and the text alone, yet each one still clicks.
TEST_F(BINDINGSTEST, ShiftGroupBindsOnlyF3) {
    CheckRows({SHIFT}, {
                           {"F3", KEYBOARDF3, UNCHANGED, true},
                           {"F1", KEYBOARDF1, UNCHANGED, true},
                           {"F4", KEYBOARDF4, UNCHANGED, true},
                           {"Tab", KEYBOARDTAB, UNCHANGED, true},
                           {"Right", KEYBOARDRIGHTARROW, UNCHANGED, true},
                           {"Page Down", KEYBOARDPGDN, UNCHANGED, true},
                           {"Delete", KEYBOARDDEL, UNCHANGED, true},
                       });
    // None of them changed the text.
    EXPECT_EQ(ChainText(), SAMPLE);
}

// ---------------------------------------------------------------- history pushes
TEST_F(BINDINGSTEST, TextChangingKeysPushTheHistory) {
    struct CASE {
        std::string NAME;
        std::vector<MODIFIER> HELD;
        int32_t CODE;
        bool PUSHES;
    };
    // A push moves UNDOINDEX to 1; with no push it stays at UNDOTOTAL, where SUB_EMPTYUNDO leaves
    // it.
    const std::vector<CASE> CASES = {
        {"Backspace", {}, KEYBOARDBKSP, true},
        {"Tab", {}, KEYBOARDTAB, true},
        {"Delete", {}, KEYBOARDDEL, true},
        {"F5", {}, KEYBOARDF5, true},
        {"typed letter", {}, 'k', true},
        {"Enter", {}, KEYBOARDENTER, true},
        {"Ctrl+Enter", {CTRL}, KEYBOARDENTER, true},
        {"Ctrl+V", {CTRL}, 'v', true},
        {"Ctrl+X", {CTRL}, 'x', true},
        {"Right", {}, KEYBOARDRIGHTARROW, false},
        {"Insert", {}, KEYBOARDINS, false},
        {"F6", {}, KEYBOARDF6, false},
        {"Ctrl+C", {CTRL}, 'c', false},
        {"Ctrl+A", {CTRL}, 'a', false},
        {"Alt+F", {ALT}, 'f', false},
    };
    // The clipboard has content, so Ctrl+V has text to insert.
    HeadlessSetClipboard("clip");
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        SUB_EMPTYUNDO();
        UNDOTOGGLE = 1;
        // With overwrite off, the typed letter is inserted at rank 3.
        INSERTKEYTOGGLE = -1;
        Load(SAMPLE, 3);
        Press(C.CODE, C.HELD);
        EXPECT_EQ(UNDOINDEX, C.PUSHES ? 1 : UNDOTOTAL);
        // With the history off nothing is recorded.
        SUB_EMPTYUNDO();
        UNDOTOGGLE = -1;
        Load(SAMPLE, 3);
        Press(C.CODE, C.HELD);
        EXPECT_EQ(UNDOINDEX, UNDOTOTAL);
    }
}

// ---------------------------------------------------------------- Ctrl effects
TEST_F(BINDINGSTEST, CtrlJumpsAndSelection) {
    // Structures: from "(" to the ")" that balances it, and back.
    Load(SAMPLE, 1);
    // Ctrl+Right goes from the "(" at rank 1 to its balancing ")" at rank 9, and Ctrl+Left goes
    // back.
    Press(KEYBOARDRIGHTARROW, {CTRL});
    EXPECT_EQ(RankOf(ID1), 9);
    Press(KEYBOARDLEFTARROW, {CTRL});
    EXPECT_EQ(RankOf(ID1), 1);

    // Top and bottom of a long text.
    const std::string LONG = NumberedLines(60);
    for (int32_t KEY : {KEYBOARDHOME, KEYBOARDPGUP}) {
        Load(LONG, 4 * 35, -1, 4 * 30);
        Press(KEY, {CTRL});
        EXPECT_EQ(ID1, CellAt(0));
        EXPECT_EQ(STARTINDEX, CellAt(0));
    }
    for (int32_t KEY : {KEYBOARDEND, KEYBOARDPGDN}) {
        Load(LONG, 0);
        Press(KEY, {CTRL});
        // At the bottom, cursor 1 is at least on the first line of the last screenful, and the
        // view has scrolled down from rank 0.
        EXPECT_GE(RankOf(ID1), 4 * (60 - TEXTHEIGHT));
        EXPECT_GT(RankOf(STARTINDEX), 0);
    }

    // Select all.
    Load(SAMPLE, 5, -1, 0);
    Press('a', {CTRL});
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(ID1, CellAt(0));
    // Select all ends on the final CR, rank SAMPLE.size() - 1.
    EXPECT_EQ(ID2, CellAt(int64_t(SAMPLE.size()) - 1));
    EXPECT_EQ(STARTINDEX, CellAt(0));

    // Select the screen row of cursor 1: its first letter to its CR.
    CURSORMODE = -1;
    // Rank 24 lies inside "second line", which spans ranks 20 to 31.
    Load(SAMPLE, 24);
    Press('l', {CTRL});
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(FUNC_PROJECTION(ID1, ID2), "second line\r");
}

TEST_F(BINDINGSTEST, CtrlEvaluatesTheSelection) {
    // Cursor 1 is at rank 1 and cursor 2 at rank 2, so the selection is "bc", both ends included.
    Load("abc def", 1, 2);
    CURSORMODE = 1;
    Press(KEYBOARDENTER, {CTRL});
    // Text that no command takes comes back after the selection's end.
    EXPECT_EQ(ChainText(), "ab\rbc\rc def");
    // Cursor 1 lands on the original "c", now at rank 6, just after the inserted "\rbc\r", and the
    // selection closes.
    EXPECT_EQ(ID1, CellAt(6));
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(STATUSMESSAGE, "Received: eval");

    // F5 sets its status before the evaluation.
    Load("abc def", 4);
    CURSORMODE = -1;
    Press(KEYBOARDF5);
    EXPECT_EQ(ChainText(), "abc \rd\rdef");
    EXPECT_EQ(STATUSMESSAGE, "Eval");
}

TEST_F(BINDINGSTEST, CtrlClipboard) {
    // Copy the selection; the selection ends.
    CURSORMODE = 1;
    // Ranks 1 to 6 inclusive give "bcdefg". The status shows only the first five characters,
    // followed by "...".
    Load("abcdefgh", 1, 6);
    Press('c', {CTRL});
    EXPECT_EQ(HeadlessGetClipboard(), "bcdefg");
    EXPECT_EQ(STATUSMESSAGE, "Copied bcdef...");
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(ChainText(), "abcdefgh");

    // Without a selection the character under cursor 1.
    CURSORMODE = -1;
    Load("abcdefgh", 3);
    Press('c', {CTRL});
    EXPECT_EQ(HeadlessGetClipboard(), "d");
    EXPECT_EQ(STATUSMESSAGE, "Copied d...");

    // Cut: the selection goes to the clipboard and leaves the text.
    CURSORMODE = 1;
    // The cut takes ranks 1 to 3, and cursor 1 lands on "e", which has moved up to rank 1.
    Load("abcdefgh", 1, 3);
    Press('x', {CTRL});
    EXPECT_EQ(HeadlessGetClipboard(), "bcd");
    EXPECT_EQ(ChainText(), "aefgh");
    EXPECT_EQ(ID1, CellAt(1));

    // Paste before cursor 1, as chain text.
    CURSORMODE = -1;
    // CR LF becomes a single CR and the tab becomes four spaces, so "XY\rZ    W" is 9 cells.
    // Inserted at rank 1, it leaves cursor 1 on "b" at rank 10.
    HeadlessSetClipboard("XY\r\nZ\tW");
    Load("abc", 1);
    Press('v', {CTRL});
    EXPECT_EQ(ChainText(), "aXY\rZ    Wbc");
    EXPECT_EQ(ID1, CellAt(10));
}

// Cursor 2 scrolled out of view above the view start lies before cursor 1:
// the keys that act on the selection take it as cursor 2 on cursor 1, so
// that they act on the character under cursor 1 and the answers of
// evaluations land before it, in view.
TEST_F(BINDINGSTEST, CursorTwoBeforeCursorOneCountsAsOnCursorOne) {
    std::string TEXT;
    for (int I = 10; I < 40; ++I) TEXT += "line " + std::to_string(I) + "\r";  // 8 cells a line
    const int64_t AT1 = 25 * 8 + 5, AT2 = 2 * 8, START = 20 * 8;               // the "3" of "line 35"
    struct CASE {
        std::string NAME;
        int32_t CODE;
        std::vector<MODIFIER> HELD;
        std::string TEXT, CLIPBOARD;
        int64_t AT1;
    };
    const std::string BEFORE = TEXT.substr(0, size_t(AT1)), AFTER = TEXT.substr(size_t(AT1));
    // Each evaluation inserts "\r3\r" before cursor 1, moving it to 208. Delete and Ctrl+X remove
    // just the "3" under cursor 1.
    const CASE CASES[] = {
        {"F5", KEYBOARDF5, {}, BEFORE + "\r3\r" + AFTER, "", AT1 + 3},
        {"Ctrl+Enter", KEYBOARDENTER, {CTRL}, BEFORE + "\r3\r" + AFTER, "", AT1 + 3},
        {"Delete", KEYBOARDDEL, {}, BEFORE + AFTER.substr(1), "", AT1},
        {"Ctrl+X", 'x', {CTRL}, BEFORE + AFTER.substr(1), "3", AT1},
        {"Ctrl+C", 'c', {CTRL}, TEXT, "3", AT1},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        HeadlessSetClipboard("");
        CURSORMODE = 1;
        Load(TEXT, AT1, AT2, START);
        ASSERT_EQ(ID2, CellAt(AT2));
        Press(C.CODE, C.HELD);
        EXPECT_EQ(ChainText(), C.TEXT);
        EXPECT_EQ(HeadlessGetClipboard(), C.CLIPBOARD);
        EXPECT_EQ(RankOf(ID1), C.AT1);
        EXPECT_EQ(ID2, ID1);
        // Cursor 1 must stay strictly inside the text rows after the key.
        EXPECT_GT(CURSOR1.Y, PADTOP);
        EXPECT_LT(CURSOR1.Y, PADTOP + TEXTHEIGHT);
    }
}

// The history is on from the start: Ctrl+U turns it off and on again with
// the same statuses; undo and redo work only while it is on.
TEST_F(BINDINGSTEST, CtrlHistoryKeys) {
    EXPECT_EQ(UNDOTOGGLE, 1);
    Open("abc", 2);
    // Cursor 1 sits on "c" at rank 2, so the two letters go in before it.
    Token('x');
    Token('y');
    EXPECT_EQ(ChainText(), "abxyc");
    // The two keys are one typed run: one undo takes both back, to the text
    // as it was opened.
    Press('z', {CTRL});
    EXPECT_EQ(ChainText(), "abc");
    // The status reports the history index after the step: it reads 256/256 after the undo and
    // 1/256 after the redo.
    EXPECT_EQ(STATUSMESSAGE, "Received: undo (History 256/256)");
    EXPECT_EQ(ID1, CellAt(2));
    Press('y', {CTRL});
    EXPECT_EQ(ChainText(), "abxyc");
    EXPECT_EQ(STATUSMESSAGE, "Received: redo (History 1/256)");
    EXPECT_EQ(ID1, CellAt(4));
    Press('u', {CTRL});
    EXPECT_EQ(UNDOTOGGLE, -1);
    EXPECT_EQ(STATUSMESSAGE, "Toggle history off");
    // With the history off, undo leaves the text as it is.
    Press('z', {CTRL});
    EXPECT_EQ(ChainText(), "abxyc");
    EXPECT_EQ(STATUSMESSAGE, "Disabled");
    Press('y', {CTRL});
    EXPECT_EQ(STATUSMESSAGE, "Disabled");
    Press('u', {CTRL});
    EXPECT_EQ(UNDOTOGGLE, 1);
    EXPECT_EQ(STATUSMESSAGE, "Toggle history on");
    Press('z', {CTRL});
    EXPECT_EQ(ChainText(), "abc");
}

// Switching the history on keeps the text as it stands for the first push,
// which then shares it instead of copying the whole text; the first undo
// goes back to that text.
TEST_F(BINDINGSTEST, SwitchingTheHistoryOnKeepsTheTextForTheFirstPush) {
    // A 300000-cell text makes a full copy show in FUNC_UNDOMEMORY.
    const std::string TEXT(300000, 'h');
    Load(TEXT, 10);
    UNDOTOGGLE = -1;
    SUB_EMPTYUNDO();
    // With the history off and empty, the memory stays well below one copy of the text.
    EXPECT_LT(FUNC_UNDOMEMORY(), 30000);
    Press('u', {CTRL});
    // Turning the history on keeps one copy of the text as it stands.
    EXPECT_GT(FUNC_UNDOMEMORY(), 300000);
    Token('x');
    Token('y');
    // Two typed keys add less than 60000, so the first push shares the kept text rather than
    // copying it again.
    EXPECT_LT(FUNC_UNDOMEMORY(), 360000);
    EXPECT_TRUE(ChainText() == TEXT.substr(0, 10) + "xy" + TEXT.substr(10));
    Press('z', {CTRL});
    EXPECT_TRUE(ChainText() == TEXT);
}

TEST_F(BINDINGSTEST, CtrlSavesAndStartsACopy) {
    Load("abc\rdef", 0);
    Press('s', {CTRL});
    // Saves go to a "save" folder beside the working folder. The name comes from the tab and a
    // fixed time, and a second save in the same second gets "-2".
    const std::string SAVES = std::filesystem::current_path().parent_path().string() + "/save/";
    EXPECT_EQ(LASTSAVEFILE, SAVES + "Vorn_Tab_1-12-14-2026-43200.txt");
    // The saved bytes end the text with an added CR LF.
    EXPECT_EQ(ReadBytes(LASTSAVEFILE), "abc\rdef\r\n");

    // F6 without Ctrl saves the tab as well.
    Press(KEYBOARDF6);
    EXPECT_EQ(ReadBytes(LASTSAVEFILE), "abc\rdef\r\n");
    EXPECT_EQ(LASTSAVEFILE, SAVES + "Vorn_Tab_1-12-14-2026-43200-2.txt");

    Press(KEYBOARDF6, {CTRL});
    // Ctrl+F6 writes a file whose contents start with "###\r".
    EXPECT_EQ(ReadBytes(LASTSAVEFILE).substr(0, 4), "###\r");

    Press(KEYBOARDF7, {CTRL});
    EXPECT_FALSE(LASTSAVEFILE.empty());
    EXPECT_TRUE(FileExists(LASTSAVEFILE));

    Press('n', {CTRL});
    // Ctrl+N starts one new copy of the program, with an empty argument.
    ASSERT_EQ(HeadlessSelfStarts().size(), 1u);
    EXPECT_EQ(HeadlessSelfStarts()[0], "");
}

TEST_F(BINDINGSTEST, CtrlFindAndSwitches) {
    SEARCHLIST[1] = "Search";
    // "Search" is at ranks 2 and 18, while the lowercase "search" at rank 11 is skipped, so the
    // find is case sensitive.
    Load("a Search b search Search c", 0);
    // Ctrl+F opens the find strip with term 1; Enter finds its next place.
    Press('f', {CTRL});
    EXPECT_TRUE(FINDSTRIPOPEN);
    EXPECT_EQ(RankOf(ID1), 0);
    Press(KEYBOARDENTER);
    EXPECT_TRUE(FINDSTRIPOPEN);
    EXPECT_EQ(RankOf(ID1), 2);
    Press(KEYBOARDENTER);
    EXPECT_EQ(RankOf(ID1), 18);
    // Ctrl+F again closes it.
    Press('f', {CTRL});
    EXPECT_FALSE(FINDSTRIPOPEN);
    Press('d', {CTRL});
    EXPECT_EQ(RankOf(ID1), 2);
    EXPECT_EQ(ChainText(), "a Search b search Search c");

    GLOWTOGGLE = -1;
    Press('g', {CTRL});
    EXPECT_EQ(GLOWTOGGLE, 1);
    Press('g', {CTRL});
    EXPECT_EQ(GLOWTOGGLE, -1);
    EXPECT_EQ(STATUSMESSAGE, "Toggle glow off");
}

TEST_F(BINDINGSTEST, CtrlBStepsTheAnimationAndClearsItsLayer) {
    // Mode 3 is where Ctrl+B wraps round to mode 0.
    ANIMATIONMODE = 3;
    ANIMATIONSCALAR = 7;
    SetDrawTarget(SCRANIMHAND);
    FillBox(0, 0, 20, 20, PackColor(200, 10, 10));
    SetDrawTarget(SCRMAINHAND);
    Load("abc");
    Press('b', {CTRL});
    EXPECT_EQ(ANIMATIONMODE, 0);
    EXPECT_EQ(ANIMATIONSCALAR, 0);
    EXPECT_EQ(STATUSMESSAGE, "Animation mode: 0");
    const uint32_t* P = GetImagePixels(SCRANIMHAND);
    const size_t N = size_t(GetImageWidth(SCRANIMHAND)) * size_t(GetImageHeight(SCRANIMHAND));
    size_t LIT = 0;
    for (size_t I = 0; I < N; ++I) LIT += P[I] != 0;
    EXPECT_EQ(LIT, 0u);
    // The layer is cleared by drawing on it, and the main layer is left as the draw target again.
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    Press('b', {CTRL});
    // From mode 0, the next Ctrl+B steps to mode 1.
    EXPECT_EQ(ANIMATIONMODE, 1);
}

// ---------------------------------------------------------------- Alt effects
TEST_F(BINDINGSTEST, AltWordJumpsAndPages) {
    Load("one two three", 1);
    Press(KEYBOARDRIGHTARROW, {ALT});
    // Alt+Right jumps to word starts: from rank 1 to "two" at rank 4, then to "three" at rank 8.
    EXPECT_EQ(RankOf(ID1), 4);
    Press(KEYBOARDRIGHTARROW, {ALT});
    EXPECT_EQ(RankOf(ID1), 8);
    Press(KEYBOARDLEFTARROW, {ALT});
    EXPECT_EQ(RankOf(ID1), 4);

    Load(NumberedLines(40), 0);
    Press(KEYBOARDDOWNARROW, {ALT});
    // With 4-cell lines, Alt+Down moves ten lines, which is 40 cells.
    EXPECT_EQ(RankOf(ID1), 40);
    Press(KEYBOARDUPARROW, {ALT});
    EXPECT_EQ(RankOf(ID1), 0);
}

TEST_F(BINDINGSTEST, AltSelectsTabs) {
    TABCONTENT[3] = "third tab";
    Load("first tab", 2);
    Press('3', {ALT});
    EXPECT_EQ(TABACTIVE, 3);
    EXPECT_EQ(ChainText(), "third tab");
    EXPECT_EQ(ID1, CellAt(0));
    // Leaving a tab stores its text in TABCONTENT.
    EXPECT_EQ(TABCONTENT[1], "first tab");

    // Wrapping at both ends of the standard tabs.
    Press('1', {ALT});
    // From tab 1, "[" wraps round to tab 9, and "]" from tab 9 wraps back to tab 1.
    Press('[', {ALT});
    EXPECT_EQ(TABACTIVE, 9);
    Press(']', {ALT});
    EXPECT_EQ(TABACTIVE, 1);
    EXPECT_EQ(ChainText(), "first tab");
    Press(']', {ALT});
    EXPECT_EQ(TABACTIVE, 2);

    // F1: the help tab.
    Press(KEYBOARDF1);
    EXPECT_EQ(TABACTIVE, TABSTANDARDTOTAL);
}

TEST_F(BINDINGSTEST, AltPaletteAndHueSteps) {
    Load("abc");
    PALETTECONSTANT = 9;
    Press('g', {ALT});
    // The palette constant wraps from 9 back to 0.
    EXPECT_EQ(PALETTECONSTANT, 0);
    EXPECT_EQ(STATUSMESSAGE, "Palette constant: 0");

    // The hue rotation wraps only above 1.
    HUEROTATION = 0.9;
    Press('h', {ALT});
    // 0.9 plus the step is more than 1, so 1 is taken off.
    EXPECT_DOUBLE_EQ(HUEROTATION, 0.9 + SQRT02 - 1);
    HUEROTATION = 1 - SQRT02;
    Press('h', {ALT});
    // A sum of exactly 1 is kept unchanged. The status drops the trailing zeros.
    EXPECT_EQ(HUEROTATION, 1.0);
    EXPECT_EQ(STATUSMESSAGE, "Hue rotation: 1");
    HUEROTATION = 1 - SQRT02;
    Press(KEYBOARDF10);
    EXPECT_EQ(HUEROTATION, 1.0);
    // F10 takes the same step, but its status has no colon.
    EXPECT_EQ(STATUSMESSAGE, "Hue rotation 1");

    // Alt+H refreshes the palette (the plain text colour follows the hue
    // rotation), F10 does not.
    PALETTECONSTANT = 2;
    HUEROTATION = 0.3;
    SUB_SETPALETTE();
    const uint32_t BEFORE = TEXTFAST;
    Press(KEYBOARDF10);
    EXPECT_EQ(TEXTFAST, BEFORE);
    // The hue has moved, so the colour must differ, or else the next check would prove nothing.
    ASSERT_NE(FUNC_HINTERP(HUEROTATION, COLORLIST), BEFORE);
    Press('h', {ALT});
    EXPECT_EQ(TEXTFAST, FUNC_HINTERP(HUEROTATION, COLORLIST));

    HUEOFFSET = 0.95;
    Press('j', {ALT});
    // Alt+J adds 0.1, and 1.05 wraps round to 0.05.
    EXPECT_NEAR(HUEOFFSET, 0.05, 1e-12);
}

TEST_F(BINDINGSTEST, AltWrapModes) {
    const std::string LINE = std::string(120, 'w') + "\r";
    TEXTWRAPPING = 1;
    HSCROLL = 1;
    Load(LINE, 30);
    // The modes cycle 1 → 2 ("none") → 0 ("square") → 1 ("fluid").
    Press('z', {ALT});
    EXPECT_EQ(TEXTWRAPPING, 2);
    EXPECT_EQ(STATUSMESSAGE, "Wrapping: none");
    HSCROLL = 7;
    Press('z', {ALT});
    EXPECT_EQ(TEXTWRAPPING, 0);
    // Entering mode 0 resets the horizontal scroll to 1.
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(STATUSMESSAGE, "Wrapping: square");
    Press('z', {ALT});
    EXPECT_EQ(TEXTWRAPPING, 1);
    EXPECT_EQ(STATUSMESSAGE, "Wrapping: fluid");

    // From mode 1 to 2 the horizontal scroll is kept.
    HSCROLL = 7;
    Load(LINE, 30);
    Press('z', {ALT});
    EXPECT_EQ(HSCROLL, 7);
}

TEST_F(BINDINGSTEST, AltSwitches) {
    Load("abc");
    struct CASE {
        char KEY;
        int16_t* SWITCH;
    };
    const CASE CASES[] = {
        {'a', &STRUCTUREEFFECTSTOGGLE}, {'s', &SOUNDEFFECTSTOGGLE},  {'d', &SCANLINEEFFECTTOGGLE},
        {'f', &TEXTWHITESPACETOGGLE},   {'b', &BACKGROUNDIMGTOGGLE},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.KEY);
        *C.SWITCH = 1;
        Press(C.KEY, {ALT});
        EXPECT_EQ(*C.SWITCH, -1);
        Press(C.KEY, {ALT});
        EXPECT_EQ(*C.SWITCH, 1);
    }
    // The print modes cycle through three states.
    PLAINPRINT = TYPOPRINT = -1;
    // Print cycles from default to plain, then typo, then default again.
    Press('p', {ALT});
    EXPECT_EQ(PLAINPRINT, 1);
    Press('p', {ALT});
    EXPECT_EQ(TYPOPRINT, 1);
    EXPECT_EQ(STATUSMESSAGE, "Toggle typo print on");
    Press('p', {ALT});
    EXPECT_EQ(PLAINPRINT, -1);
    EXPECT_EQ(TYPOPRINT, -1);
    EXPECT_EQ(STATUSMESSAGE, "Toggle default print");
}

// ---------------------------------------------------------------- plain effects
TEST_F(BINDINGSTEST, PlainEditingKeys) {
    Load("abcd", 2);
    // Backspace removes the "b" before cursor 1, which stays on "c", now at rank 1. Delete removes
    // the "c" under cursor 1, and Tab inserts four spaces before "d".
    Press(KEYBOARDBKSP);
    EXPECT_EQ(ChainText(), "acd");
    EXPECT_EQ(ID1, CellAt(1));
    Press(KEYBOARDDEL);
    EXPECT_EQ(ChainText(), "ad");
    EXPECT_EQ(ID1, CellAt(1));
    Press(KEYBOARDTAB);
    EXPECT_EQ(ChainText(), "a    d");
    EXPECT_EQ(ID1, CellAt(5));

    // Insert switches overwrite mode on and off.
    Load("abcd", 1);
    // With overwrite on, "X" replaces the "b" under cursor 1. Once overwrite is off again, "Y" is
    // inserted before the "c".
    Press(KEYBOARDINS);
    EXPECT_EQ(INSERTKEYTOGGLE, 1);
    Token('X');
    EXPECT_EQ(ChainText(), "aXcd");
    Press(KEYBOARDINS);
    EXPECT_EQ(INSERTKEYTOGGLE, -1);
    Token('Y');
    EXPECT_EQ(ChainText(), "aXYcd");
}

TEST_F(BINDINGSTEST, PlainMovementKeys) {
    const std::string TEXT = NumberedLines(40);
    struct CASE {
        std::string NAME;
        int32_t CODE;
        int64_t FROM, TO;
    };
    // Lines are 4 cells: Down and Up move 4 cells, Home goes from 6 back to the line start at 4,
    // and End goes from 4 to the line's CR at 7. The page keys move ten lines.
    const std::vector<CASE> CASES = {
        {"Right", KEYBOARDRIGHTARROW, 5, 6}, {"Left", KEYBOARDLEFTARROW, 5, 4}, {"Down", KEYBOARDDOWNARROW, 5, 9},
        {"Up", KEYBOARDUPARROW, 5, 1},       {"Home", KEYBOARDHOME, 6, 4},      {"End", KEYBOARDEND, 4, 7},
        {"Page Down", KEYBOARDPGDN, 1, 41},  {"Page Up", KEYBOARDPGUP, 45, 5},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        Load(TEXT, C.FROM);
        Press(C.CODE);
        EXPECT_EQ(RankOf(ID1), C.TO);
        // None of these moves scrolls the view away from rank 0.
        EXPECT_EQ(STARTINDEX, CellAt(0));
    }
}

TEST_F(BINDINGSTEST, F2TypesTheNameBehindWaitingKeys) {
    Load("ab", 1);
    KEYBUFFER.clear();
    SUB_ADDKEYHITTOKEYBUFFER(KEYBOARDF2);
    SUB_ADDKEYHITTOKEYBUFFER('x');
    // Handling F2 returns its own code and changes nothing yet. The "x" that was already waiting
    // is typed before the name.
    EXPECT_EQ(FUNC_STATEUPDATE(), int16_t(KEYBOARDF2));
    EXPECT_EQ(ChainText(), "ab");
    // A key pressed after F2 was handled comes after the name.
    SUB_ADDKEYHITTOKEYBUFFER('y');
    // Six updates empty the buffer. The "y" that came after F2 is typed after "Vorn".
    for (int I = 0; I < 6; ++I) FUNC_STATEUPDATE();
    EXPECT_EQ(ChainText(), "axVornyb");
    EXPECT_EQ(STATUSMESSAGE, "Received: y");
    EXPECT_TRUE(KEYBUFFER.empty());
}

TEST_F(BINDINGSTEST, F7AndF8ScrollOnlyInWrapModeTwo) {
    const std::string LINE = std::string(120, 'h') + "\r";
    TEXTWRAPPING = 1;
    HSCROLL = 1;
    Load(LINE, 30);
    // In wrap mode 1, F8 leaves both the scroll and cursor 1 where they were.
    Press(KEYBOARDF8);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(RankOf(ID1), 30);
    EXPECT_EQ(STATUSMESSAGE, "Horizontal scroll: 1");

    TEXTWRAPPING = 2;
    Load(LINE, 30);
    Press(KEYBOARDF8);
    // In mode 2, F8 raises the scroll by one and moves cursor 1 one cell right.
    EXPECT_EQ(HSCROLL, 2);
    EXPECT_EQ(RankOf(ID1), 31);
    EXPECT_EQ(STATUSMESSAGE, "Horizontal scroll: 2");
    Press(KEYBOARDF8);
    Press(KEYBOARDF7);
    EXPECT_EQ(HSCROLL, 2);
    EXPECT_EQ(RankOf(ID1), 31);
    Press(KEYBOARDF7);
    EXPECT_EQ(HSCROLL, 1);
    // The scroll never falls below 1; the left step still runs.
    Press(KEYBOARDF7);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(RankOf(ID1), 29);
    EXPECT_EQ(STATUSMESSAGE, "Horizontal scroll: 1");
}

TEST_F(BINDINGSTEST, F9DefragmentsAndF11F12DoNothing) {
    Load("abc def", 4);
    Press(KEYBOARDF9);
    EXPECT_EQ(ChainText(), "abc def");
    EXPECT_EQ(ID1, CellAt(0));
    // Defragmenting renumbers the cells, so cursor 1 goes to the first cell, whose id is 1.
    EXPECT_EQ(ID1, 1);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");

    Load("abc def", 4);
    STATUSMESSAGE = UNCHANGED;
    // F11 and F12 return a negative value and leave the text, cursor and status untouched.
    EXPECT_LT(Press(KEYBOARDF11), 0);
    EXPECT_LT(Press(KEYBOARDF12), 0);
    EXPECT_EQ(ChainText(), "abc def");
    EXPECT_EQ(ID1, CellAt(4));
    EXPECT_EQ(STATUSMESSAGE, UNCHANGED);
}

TEST_F(BINDINGSTEST, EscDropsTheSelectionThenSwitchesTheMode) {
    CURSORMODE = 1;
    Load("abcdef", 1, 4);
    Press(KEYBOARDESC);
    // The first Esc only closes the selection; the second Esc switches the cursor mode.
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(CURSORMODE, 1);
    Press(KEYBOARDESC);
    EXPECT_EQ(CURSORMODE, -1);
}

TEST_F(BINDINGSTEST, ShiftF3FindsBackwards) {
    SEARCHLIST[1] = "Search";
    Load("Search x Search y", 16);
    Press(KEYBOARDF3, {SHIFT});
    // From rank 16, Shift+F3 finds the "Search" at rank 9 and then the one at rank 0. Forward F3
    // from rank 9 stays at 9.
    EXPECT_EQ(RankOf(ID1), 9);
    Press(KEYBOARDF3);
    EXPECT_EQ(RankOf(ID1), 9);
    Press(KEYBOARDF3, {SHIFT});
    EXPECT_EQ(RankOf(ID1), 0);
}

// ---------------------------------------------------------------- the mouse
TEST_F(BINDINGSTEST, MouseButtons) {
    // Right click after cursor 1: selection from cursor 1 to the click.
    Load("abcdef\rghi", 1);
    // A right click with cursor 1 at rank 1 selects "bcde", from cursor 1 to the clicked cell.
    // Mouse updates return 0.
    HEADLESSMOUSEEVENT R = MouseAt(PADLEFT + 5, PADTOP + 1);
    R.RIGHT = true;
    HeadlessPushMouse(R);
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(STATUSMESSAGE, "Received: mouse");
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(FUNC_PROJECTION(ID1, ID2), "bcde");

    // Middle click drops it.
    HEADLESSMOUSEEVENT M = MouseAt(PADLEFT + 5, PADTOP + 1);
    M.MIDDLE = true;
    HeadlessPushMouse(M);
    STATUSMESSAGE = UNCHANGED;
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(STATUSMESSAGE, "Received: mouse");
    EXPECT_EQ(ID2, ID1);

    // A click right of a row's end: its last character, the CR.
    HeadlessPushMouse(LeftAt(PADLEFT + 30, PADTOP + 1));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(ID1, CellAt(6));
}

}  // namespace
