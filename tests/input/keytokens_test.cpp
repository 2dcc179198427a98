// The key-token queue and the dispatcher's frame: token writing and taking,
// malformed tokens, the modifier latches and the choice of the binding group,
// the 16-bit result, the mouse drain, typed characters and overwrite mode,
// and the key click with its release tone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/input/keys_fixture.h"

namespace {

using namespace keysfixture;

// ---------------------------------------------------------------- the queue
TEST_F(KEYSTEST, QueueWritersAppendTokensBackToBack) {
    KEYBUFFER.clear();
    SUB_ADDKEYHITTOKEYBUFFER(65);
    SUB_ADDKEYHITTOKEYBUFFER(-100306);
    SUB_ADDKEYHITTOKEYBUFFER(15104);
    EXPECT_EQ(KEYBUFFER, "$65$-100306$15104");
    SUB_ADDSTRINGTOKEYBUFFER("");
    EXPECT_EQ(KEYBUFFER, "$65$-100306$15104");
    SUB_ADDSTRINGTOKEYBUFFER(std::string("Vo n\xE9", 5));
    EXPECT_EQ(KEYBUFFER, "$65$-100306$15104$86$111$32$110$233");
}

TEST_F(KEYSTEST, TakingATokenLeavesTheRestOfTheQueue) {
    struct CASE {
        const char* QUEUE;
        int32_t CODE;
        const char* REST;
    };
    const CASE CASES[] = {
        {"$65$66", 65, "$66"},
        {"$65", 65, ""},
        {"", 0, ""},
        {"$-100306$9", -100306, "$9"},
        {"$2147483647", 2147483647, ""},
        // Digits that form no number, an empty token, a lone "$".
        {"$abc$65", 0, "$65"},
        {"$$65", 0, "$65"},
        {"$", 0, ""},
        {"$-$65", 0, "$65"},
        // Rounded to the nearest whole number, ties to even.
        {"$1.5", 2, ""},
        {"$2.5", 2, ""},
        {"$97.4$1", 97, "$1"},
        // Numbers beyond 32 bits are no key code.
        {"$99999999999$65", 0, "$65"},
        {"$-99999999999", 0, ""},
        {"$2147483648", 0, ""},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.QUEUE);
        KEYBUFFER = C.QUEUE;
        EXPECT_EQ(FUNC_TAKEKEYTOKEN(), C.CODE);
        EXPECT_EQ(KEYBUFFER, C.REST);
    }
}

TEST_F(KEYSTEST, MalformedTokensAreConsumedWithoutEffect) {
    Load("abc", 1);
    KEYBUFFER = "$xyz$$-$99999999999$65";
    for (int I = 0; I < 4; ++I) EXPECT_EQ(FUNC_STATEUPDATE(), -1) << "token " << I;
    EXPECT_EQ(ChainText(), "abc");
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(KEYBUFFER, "$65");
    EXPECT_EQ(FUNC_STATEUPDATE(), 65);
    EXPECT_EQ(ChainText(), "aAbc");
    EXPECT_TRUE(KEYBUFFER.empty());
}

TEST_F(KEYSTEST, EachCallTakesExactlyOneToken) {
    Load("xy", 1);
    SUB_ADDSTRINGTOKEYBUFFER("abc");
    EXPECT_EQ(FUNC_STATEUPDATE(), 'a');
    EXPECT_EQ(ChainText(), "xay");
    EXPECT_EQ(FUNC_STATEUPDATE(), 'b');
    EXPECT_EQ(FUNC_STATEUPDATE(), 'c');
    EXPECT_EQ(FUNC_STATEUPDATE(), -1);
    EXPECT_EQ(ChainText(), "xabcy");
    EXPECT_EQ(ID1, CellAt(4));
}

TEST_F(KEYSTEST, AnIdleCallHandlesNothingButCursorTwoFollows) {
    Load("abc\rdef", 1, 5);
    STATUSMESSAGE = "Press F1 for README";
    // Nothing is laid out: a cursor cell set by hand survives.
    CURSOR1 = VECTOR2I{40, 15};
    CURSORMODE = -1;
    EXPECT_EQ(FUNC_STATEUPDATE(), -1);
    EXPECT_EQ(CURSOR1.X, 40);
    EXPECT_EQ(CURSOR1.Y, 15);
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(STATUSMESSAGE, "Press F1 for README");

    // In selection mode cursor 2 stays.
    ID2 = CellAt(5);
    CURSORMODE = 1;
    EXPECT_EQ(FUNC_STATEUPDATE(), -1);
    EXPECT_EQ(ID2, CellAt(5));
}

// ---------------------------------------------------------------- result and latches
TEST_F(KEYSTEST, ResultIsTheCodeInItsLowSixteenBits) {
    Load("abc");
    struct CASE {
        int32_t CODE;
        int16_t RESULT;
    };
    const CASE CASES[] = {
        {'q', 'q'},
        {KEYBOARDF1, 15104},
        {KEYBOARDF10, 17408},
        {KEYBOARDINS, 20992},
        {KEYBOARDF11, -31488},
        {KEYBOARDF12, -31232},
        {KEYBOARDLEFTSHIFT, -30768},
        {KEYBOARDRIGHTSHIFT, -30769},
        {KEYBOARDLEFTCTRL, -30766},
        {KEYBOARDRIGHTCTRL, -30767},
        {KEYBOARDLEFTALT, -30764},
        {KEYBOARDRIGHTALT, -30765},
        {-KEYBOARDLEFTCTRL, -1},
        {-KEYBOARDRIGHTALT, -1},
        {-KEYBOARDLEFTSHIFT, -1},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.CODE);
        EXPECT_EQ(Token(C.CODE), C.RESULT);
        // Whatever the key latched is released again.
        HOLDINGCTRL = HOLDINGALT = HOLDINGSHIFT = -1;
    }
}

TEST_F(KEYSTEST, EachLatchCoversBothKeysOfItsPair) {
    Load("abc");
    struct CASE {
        int32_t PRESS, RELEASE;
        int16_t* LATCH;
    };
    const CASE CASES[] = {
        {KEYBOARDLEFTCTRL, -KEYBOARDRIGHTCTRL, &HOLDINGCTRL},
        {KEYBOARDRIGHTCTRL, -KEYBOARDLEFTCTRL, &HOLDINGCTRL},
        {KEYBOARDRIGHTALT, -KEYBOARDLEFTALT, &HOLDINGALT},
        {KEYBOARDLEFTALT, -KEYBOARDRIGHTALT, &HOLDINGALT},
        {KEYBOARDLEFTSHIFT, -KEYBOARDRIGHTSHIFT, &HOLDINGSHIFT},
        {KEYBOARDRIGHTSHIFT, -KEYBOARDLEFTSHIFT, &HOLDINGSHIFT},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.PRESS);
        Token(C.PRESS);
        EXPECT_EQ(*C.LATCH, 1);
        ClearTones();
        // A release matches no binding, never clicks and reports nothing.
        EXPECT_EQ(Token(C.RELEASE), -1);
        EXPECT_EQ(*C.LATCH, -1);
        EXPECT_TRUE(Tones().empty());
    }
    EXPECT_EQ(ChainText(), "abc");
}

TEST_F(KEYSTEST, LatchesChooseTheGroup) {
    // Each case holds some modifiers and presses one key; the text and the
    // status show which group took it.
    struct CASE {
        std::vector<keysfixture::MODIFIER> HELD;
        int32_t CODE;
        const char* TEXT;
        const char* STATUS;
        bool CLICKS;
    };
    const std::vector<CASE> CASES = {
        {{}, 'q', "aqbc", "Received: q", true},
        {{SHIFT}, 'Q', "aQbc", "Received: Q", true},
        {{SHIFT}, KEYBOARDENTER, "a\rbc", "Received: ~", true},
        // Ctrl+K and Alt+K are bound to nothing (Ctrl+Q ends the program).
        {{CTRL}, 'k', "abc", "Press F1 for README", false},
        {{ALT}, 'k', "abc", "Press F1 for README", false},
        {{CTRL, ALT}, 'a', "abc", "Received: Ctrl+Alt", false},
        {{CTRL, SHIFT}, 's', "abc", "Press F1 for README", true},
        {{ALT, SHIFT}, 'a', "abc", "Press F1 for README", true},
        {{CTRL, ALT, SHIFT}, 'a', "abc", "Press F1 for README", true},
        // With Shift held the named keys do nothing but click.
        {{SHIFT}, KEYBOARDBKSP, "abc", "Press F1 for README", true},
        {{SHIFT}, KEYBOARDDEL, "abc", "Press F1 for README", true},
        {{SHIFT}, KEYBOARDLEFTARROW, "abc", "Press F1 for README", true},
        {{SHIFT}, KEYBOARDF5, "abc", "Press F1 for README", true},
        {{SHIFT}, KEYBOARDINS, "abc", "Press F1 for README", true},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(std::to_string(C.CODE) + " with " + std::to_string(C.HELD.size()) + " modifiers");
        Load("abc", 1);
        for (auto M : C.HELD) Token(ModifierCode(M));
        STATUSMESSAGE = "Press F1 for README";
        ClearTones();
        const int16_t RESULT = Token(C.CODE);
        EXPECT_EQ(RESULT, int16_t(C.CODE));
        EXPECT_EQ(ChainText(), C.TEXT);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(Tones().size(), C.CLICKS ? 1u : 0u);
        for (auto M : C.HELD) Token(-ModifierCode(M));
        EXPECT_EQ(HOLDINGCTRL, -1);
        EXPECT_EQ(HOLDINGALT, -1);
        EXPECT_EQ(HOLDINGSHIFT, -1);
        EXPECT_EQ(INSERTKEYTOGGLE, -1);
    }
}

TEST_F(KEYSTEST, SecondModifierOfCtrlAltReportsSilently) {
    Load("abc");
    Token(KEYBOARDLEFTALT);
    ClearTones();
    Token(KEYBOARDRIGHTCTRL);
    EXPECT_EQ(STATUSMESSAGE, "Received: Ctrl+Alt");
    EXPECT_TRUE(Tones().empty());
}

TEST_F(KEYSTEST, EscClearsLatchesLeftSetInAnyGroup) {
    // A modifier whose release never reached the queue: Esc still frees
    // the keyboard, whatever the latches say.
    Load("abc", 1);
    Token(KEYBOARDLEFTCTRL);
    Token(KEYBOARDLEFTSHIFT);
    Token(KEYBOARDRIGHTALT);
    Token(KEYBOARDESC);
    EXPECT_EQ(HOLDINGCTRL, -1);
    EXPECT_EQ(HOLDINGALT, -1);
    EXPECT_EQ(HOLDINGSHIFT, -1);
    EXPECT_EQ(STATUSMESSAGE, "Esc");
    Token('x');
    EXPECT_EQ(ChainText(), "axbc");
}

// ---------------------------------------------------------------- typed characters
TEST_F(KEYSTEST, TypedCharactersInsertOrOverwrite) {
    struct CASE {
        const char* NAME;
        const char* TEXT;
        int64_t AT;
        int16_t INSERT;  // INSERTKEYTOGGLE
        int32_t CODE;
        const char* RESULT;
        int64_t CURSOR;  // position of cursor 1 afterwards
        const char* STATUS;
    };
    const CASE CASES[] = {
        {"insert", "abc", 1, -1, 'X', "aXbc", 2, "Received: X"},
        {"insert a space", "abc", 1, -1, ' ', "a bc", 2, "Received: _"},
        {"insert Enter", "abc", 1, -1, KEYBOARDENTER, "a\rbc", 2, "Received: ~"},
        {"insert at the first cell", "abc", 0, -1, '~', "~abc", 1, "Received: ~"},
        {"overwrite", "abc", 1, 1, 'X', "aXc", 2, "Received: X"},
        {"overwrite with a space", "abc", 0, 1, ' ', " bc", 1, "Received: _"},
        {"overwrite with Enter", "abc", 1, 1, KEYBOARDENTER, "a\rc", 2, "Received: ~"},
        {"overwrite a line end", "ab\rcd", 2, 1, 'X', "abXcd", 3, "Received: X"},
        {"overwrite on the last cell inserts", "abc", 2, 1, 'X', "abXc", 3, "Received: X"},
        {"overwrite on a one-cell text inserts", "a", 0, 1, 'X', "Xa", 1, "Received: X"},
        // Keys beyond ASCII arrive as their code page 437 bytes.
        {"insert e acute", "abc", 1, -1, 130,
         "a\x82"
         "bc",
         2, "Received: \x82"},
        {"insert the last code", "abc", 1, -1, 255,
         "a\xff"
         "bc",
         2, "Received: \xff"},
        {"overwrite with n tilde", "abc", 1, 1, 164,
         "a\xa4"
         "c",
         2, "Received: \xa4"},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        Load(C.TEXT, C.AT);
        INSERTKEYTOGGLE = C.INSERT;
        EXPECT_EQ(Token(C.CODE), C.CODE);
        EXPECT_EQ(ChainText(), C.RESULT);
        EXPECT_EQ(RankOf(ID1), C.CURSOR);
        EXPECT_EQ(ID2, ID1);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}

TEST_F(KEYSTEST, ControlCodesAreNotTyped) {
    Load("abc", 1);
    for (int32_t CODE : {1, 7, 12, 31, 127, 256, 300}) {
        SCOPED_TRACE(CODE);
        Token(CODE);
        EXPECT_EQ(ChainText(), "abc");
    }
}

TEST_F(KEYSTEST, TypedCharacterPushesHistoryOnlyWhenOn) {
    Load("abc", 1);
    UNDOTOGGLE = -1;
    Token('x');
    EXPECT_EQ(UNDOINDEX, UNDOTOTAL);
    UNDOTOGGLE = 1;
    Token('y');
    EXPECT_EQ(UNDOINDEX, 1);
    Press('z', {CTRL});
    EXPECT_EQ(ChainText(), "axybc");
    EXPECT_EQ(STATUSMESSAGE, "Nothing to undo, text kept (History 1/256)");
}

TEST_F(KEYSTEST, TypingAtTheLastColumnScrollsInWrapModeTwo) {
    TEXTWRAPPING = 2;
    const std::string LINE = std::string(100, 'a') + "\rshort\r";
    // Cursor 1 on the 68th character: the last text column.
    Load(LINE, 67);
    ASSERT_EQ(CURSOR1.X - PADLEFT, TEXTWIDTH);
    Token('x');
    EXPECT_EQ(HSCROLL, 2);
    EXPECT_EQ(RankOf(ID1), 68);

    // Elsewhere the view stays.
    HSCROLL = 1;
    Load(LINE, 10);
    Token('x');
    EXPECT_EQ(HSCROLL, 1);

    // Enter goes back to the first column.
    HSCROLL = 5;
    Load(LINE, 40);
    Token(KEYBOARDENTER);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(ChainText().substr(0, 41), std::string(40, 'a') + "\r");
}

TEST_F(KEYSTEST, EnterOnTheSecondLastRowAlsoMovesDownAndHome) {
    ASSERT_EQ(TEXTHEIGHT, 19);
    const std::string TEXT = NumberedLines(30);
    struct CASE {
        int32_t LINE;    // cursor 1 at the start of this line
        int32_t ROW;     // its screen row
        int64_t CURSOR;  // cursor 1's position afterwards
    };
    const CASE CASES[] = {
        // Row TEXTHEIGHT - 1: the down arrow and Home run on the layout of
        // before the key, which puts cursor 1 one row further.
        {17, 18, 68},
        // Any other row: cursor 1 stays behind the new line end, also on
        // the last text row, PADTOP + TEXTHEIGHT - 1.
        {16, 17, 61},
        {18, 19, 69},
        {19, 20, 73},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.LINE);
        Load(TEXT, 4 * (C.LINE - 1));
        ASSERT_EQ(CURSOR1.Y, C.ROW);
        Token(KEYBOARDENTER);
        EXPECT_EQ(ChainText(), TEXT.substr(0, size_t(4 * (C.LINE - 1))) + "\r" + TEXT.substr(size_t(4 * (C.LINE - 1))));
        EXPECT_EQ(RankOf(ID1), C.CURSOR);
    }
}

// ---------------------------------------------------------------- key clicks
TEST_F(KEYSTEST, KeyClickTones) {
    struct CASE {
        std::vector<keysfixture::MODIFIER> HELD;
        int32_t CODE;
        float FREQUENCY;  // 0: silent
    };
    // (code MOD 127) x 3 + 660.
    const std::vector<CASE> CASES = {
        {{}, 'a', 951},
        {{}, KEYBOARDENTER, 699},
        {{}, ' ', 756},
        {{}, KEYBOARDF1, 1014},
        {{}, KEYBOARDEND, 753},
        {{}, KEYBOARDDEL, 777},
        {{}, KEYBOARDF11, 696},
        {{}, KEYBOARDLEFTSHIFT, 963},
        {{}, KEYBOARDLEFTCTRL, 0},
        {{}, KEYBOARDLEFTALT, 0},
        {{}, KEYBOARDRIGHTARROW, 0},
        {{}, KEYBOARDUPARROW, 0},
        {{}, KEYBOARDHOME, 0},
        {{}, KEYBOARDPGDN, 0},
        {{}, -KEYBOARDLEFTCTRL, 0},
        {{}, 1, 0},
        {{SHIFT}, 'A', 855},
        {{CTRL}, 'b', 954},
        {{CTRL}, 'k', 0},
        {{ALT}, 'k', 0},
        {{ALT}, KEYBOARDRIGHTARROW, 741},
        {{CTRL, ALT}, 'a', 0},
        {{CTRL, SHIFT}, KEYBOARDLEFTCTRL, 969},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.CODE);
        Load("abc def", 1);
        for (auto M : C.HELD) Token(ModifierCode(M));
        ClearTones();
        Token(C.CODE);
        const std::vector<HEADLESSTONE> T = Tones();
        if (C.FREQUENCY == 0) {
            EXPECT_TRUE(T.empty());
        } else {
            ASSERT_EQ(T.size(), 1u);
            EXPECT_EQ(T[0].FREQUENCY, C.FREQUENCY);
            EXPECT_FLOAT_EQ(T[0].TICKS, 0.05f);
        }
        HOLDINGCTRL = HOLDINGALT = HOLDINGSHIFT = -1;
    }
}

TEST_F(KEYSTEST, ReleaseToneFollowsAClickOnce) {
    Load("abc");
    Token('a');
    ASSERT_EQ(Tones().size(), 1u);
    HeadlessAdvanceClock(0.02);
    RunDueTimers();
    EXPECT_EQ(Tones().size(), 1u);
    HeadlessAdvanceClock(0.04);
    RunDueTimers();
    ASSERT_EQ(Tones().size(), 2u);
    EXPECT_EQ(Tones()[1].FREQUENCY, 550.0f);
    EXPECT_FLOAT_EQ(Tones()[1].TICKS, 0.05f);
    // The handler stopped its timer.
    HeadlessAdvanceClock(0.5);
    RunDueTimers();
    EXPECT_EQ(Tones().size(), 2u);
}

TEST_F(KEYSTEST, SoundSwitchGatesTheClick) {
    Load("abc");
    SOUNDEFFECTSTOGGLE = -1;
    Token('a');
    EXPECT_TRUE(Tones().empty());
    // Alt+S that turns the sound on clicks at once; turning it off does not.
    Press('s', {ALT});
    EXPECT_EQ(STATUSMESSAGE, "Toggle sound on");
    ASSERT_EQ(Tones().size(), 1u);
    EXPECT_EQ(Tones()[0].FREQUENCY, 1005.0f);
    ClearTones();
    Press('s', {ALT});
    EXPECT_EQ(STATUSMESSAGE, "Toggle sound off");
    EXPECT_TRUE(Tones().empty());
}

TEST_F(KEYSTEST, SoundKeyPressPlaysOnlyPositiveTonesButAlwaysStartsTheTimer) {
    SUB_SOUNDKEYPRESS(0, 0.05);
    SUB_SOUNDKEYPRESS(700, 0);
    EXPECT_TRUE(Tones().empty());
    HeadlessAdvanceClock(0.06);
    RunDueTimers();
    ASSERT_EQ(Tones().size(), 1u);
    EXPECT_EQ(Tones()[0].FREQUENCY, 550.0f);
}

// ---------------------------------------------------------------- the mouse
TEST_F(KEYSTEST, LeftClickIsAMouseAction) {
    Load("abcdef\rghi", 0);
    HeadlessPushMouse(LeftAt(PADLEFT + 3, PADTOP + 1));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(STATUSMESSAGE, "Received: mouse");
    EXPECT_EQ(ID1, CellAt(2));
    EXPECT_EQ(CURSOR1.X, PADLEFT + 3);
    EXPECT_TRUE(Tones().empty());
}

// A press acts where it came, also when its release (or another click)
// comes in the same call; a button held while the pointer moves acts once a
// call, where the last event left it.
TEST_F(KEYSTEST, EveryPressCountsWhereItCame) {
    const auto UP = [](int32_t COLUMN, int32_t ROW) { return MouseAt(COLUMN, ROW); };
    struct CASE {
        const char* NAME;
        std::vector<HEADLESSMOUSEEVENT> EVENTS;
        int64_t AT1;
    };
    const CASE CASES[] = {
        {"press and release", {LeftAt(PADLEFT + 3, PADTOP + 1), UP(PADLEFT + 3, PADTOP + 1)}, 2},
        {"released elsewhere", {LeftAt(PADLEFT + 3, PADTOP + 1), UP(PADLEFT + 2, PADTOP + 2)}, 2},
        {"two clicks",
         {LeftAt(PADLEFT + 3, PADTOP + 1), UP(PADLEFT + 3, PADTOP + 1), LeftAt(PADLEFT + 2, PADTOP + 2),
          UP(PADLEFT + 2, PADTOP + 2)},
         8},
        {"pressed, then moved while held", {LeftAt(PADLEFT + 3, PADTOP + 1), LeftAt(PADLEFT + 5, PADTOP + 1)}, 2},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        Load("abcdef\rghi", 0);
        for (const HEADLESSMOUSEEVENT& E : C.EVENTS) HeadlessPushMouse(E);
        EXPECT_EQ(FUNC_STATEUPDATE(), 0);
        EXPECT_EQ(ID1, CellAt(C.AT1));
        EXPECT_EQ(STATUSMESSAGE, "Received: mouse");
        HeadlessPushMouse(UP(PADLEFT + 3, PADTOP + 1));
        FUNC_STATEUPDATE();
    }
    // Held while moving: each call repeats the action at the last place.
    Load("abcdef\rghi", 0);
    HeadlessPushMouse(LeftAt(PADLEFT + 1, PADTOP + 1));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    HeadlessPushMouse(LeftAt(PADLEFT + 1, PADTOP + 2));
    HeadlessPushMouse(LeftAt(PADLEFT + 2, PADTOP + 2));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(ID1, CellAt(8));
    // A release alone is no action.
    HeadlessPushMouse(UP(PADLEFT + 4, PADTOP + 1));
    EXPECT_EQ(FUNC_STATEUPDATE(), -1);
    EXPECT_EQ(ID1, CellAt(8));
    // The middle button pressed and moved in one call is one Esc; two
    // clicks are two.
    HEADLESSMOUSEEVENT MIDDLE = MouseAt(10, 5);
    MIDDLE.MIDDLE = true;
    const int16_t MODE = CURSORMODE;
    HeadlessPushMouse(MIDDLE);
    MIDDLE.X += FONTWIDTH;
    HeadlessPushMouse(MIDDLE);
    HeadlessPushMouse(MouseAt(11, 5));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(CURSORMODE, -MODE);
    HeadlessPushMouse(MIDDLE);
    HeadlessPushMouse(MouseAt(11, 5));
    HeadlessPushMouse(MIDDLE);
    HeadlessPushMouse(MouseAt(11, 5));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(CURSORMODE, -MODE);
}

TEST_F(KEYSTEST, EachWheelStepCounts) {
    Load(NumberedLines(30), 0);
    HeadlessPushMouse(Wheel(1));
    HeadlessPushMouse(Wheel(1));
    HeadlessPushMouse(Wheel(0));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(RankOf(ID1), 8);
    HeadlessPushMouse(Wheel(-1));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(RankOf(ID1), 4);
}

TEST_F(KEYSTEST, CtrlWheelPagesTenRows) {
    Load(NumberedLines(40), 0);
    Token(KEYBOARDLEFTCTRL);
    HeadlessPushMouse(Wheel(1));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(RankOf(ID1), 40);
    EXPECT_EQ(STATUSMESSAGE, "Received: mouse");
    HeadlessPushMouse(Wheel(-1));
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(RankOf(ID1), 0);
}

TEST_F(KEYSTEST, MiddleClickClearsTheLatches) {
    Load("abc");
    Token(KEYBOARDLEFTCTRL);
    Token(KEYBOARDLEFTALT);
    HEADLESSMOUSEEVENT E = MouseAt(10, 5);
    E.MIDDLE = true;
    HeadlessPushMouse(E);
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(HOLDINGCTRL, -1);
    EXPECT_EQ(HOLDINGALT, -1);
}

TEST_F(KEYSTEST, KeyTakenWithAMouseActionIsNotLost) {
    Load("abcdef", 0);
    HeadlessPushMouse(LeftAt(PADLEFT + 4, PADTOP + 1));
    SUB_ADDKEYHITTOKEYBUFFER('X');
    // The click places cursor 1, then the key is typed there.
    EXPECT_EQ(FUNC_STATEUPDATE(), 'X');
    EXPECT_EQ(ChainText(), "abcXdef");
    EXPECT_EQ(ID1, CellAt(4));
    EXPECT_EQ(STATUSMESSAGE, "Received: X");
    ASSERT_EQ(Tones().size(), 1u);
    EXPECT_EQ(Tones()[0].FREQUENCY, 924.0f);
}

// The key runs on the layout that the mouse action leaves: a call that
// takes both ends where a call with the mouse event and a following call
// with the key end. (A vertical-bar click moves the view and cursor 1 but
// not cursor 1's grid cell, which only the layout after it places.)
TEST_F(KEYSTEST, KeyAfterAMouseActionSeesItsLayout) {
    const std::string TEXT = NumberedLines(60);
    HEADLESSMOUSEEVENT RIGHTCLICK = MouseAt(PADLEFT + 2, PADTOP + 6);
    RIGHTCLICK.RIGHT = true;
    struct MOUSECASE {
        const char* NAME;
        HEADLESSMOUSEEVENT EVENT;
    };
    const MOUSECASE MICE[] = {
        {"vertical bar", LeftAt(WINDOWWIDTH, PADTOP + 10)},
        {"horizontal bar", LeftAt(PADLEFT + 30, WINDOWHEIGHT - 1)},
        {"text", LeftAt(PADLEFT + 2, PADTOP + 4)},
        {"wheel", Wheel(1)},
        {"right button", RIGHTCLICK},
    };
    const int32_t KEYS[] = {KEYBOARDDOWNARROW, KEYBOARDUPARROW, KEYBOARDHOME, KEYBOARDEND,
                            KEYBOARDF4,        KEYBOARDENTER,   'x',          KEYBOARDBKSP,
                            KEYBOARDLEFTARROW};
    struct STATE {
        std::string TEXT, STATUS;
        int64_t AT1, AT2, START;
        int32_t SCROLL, X, Y;
        int16_t MODE;
        bool operator==(const STATE&) const = default;
    };
    const auto NOW = [] {
        return STATE{ChainText(), STATUSMESSAGE, RankOf(ID1), RankOf(ID2), RankOf(STARTINDEX),
                     HSCROLL,     CURSOR1.X,     CURSOR1.Y,   CURSORMODE};
    };
    for (const MOUSECASE& M : MICE)
        for (const int32_t KEY : KEYS) {
            SCOPED_TRACE(std::string(M.NAME) + ", key " + std::to_string(KEY));
            Load(TEXT, 4 * 9 + 1);
            CURSORMODE = -1;
            HeadlessPushMouse(M.EVENT);
            EXPECT_EQ(FUNC_STATEUPDATE(), 0);
            EXPECT_EQ(Token(KEY), KEY);
            const STATE APART = NOW();

            Load(TEXT, 4 * 9 + 1);
            CURSORMODE = -1;
            HeadlessPushMouse(M.EVENT);
            EXPECT_EQ(Token(KEY), KEY);
            EXPECT_TRUE(NOW() == APART) << "together: ID1 @" << RankOf(ID1) << ", view @" << RankOf(STARTINDEX)
                                        << "; apart: ID1 @" << APART.AT1 << ", view @" << APART.START;
        }
}

}  // namespace
