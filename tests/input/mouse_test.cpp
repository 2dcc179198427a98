// The mouse: left clicks placing cursor 1, right clicks placing cursor 2,
// the middle button, the wheel, and clicks on the two scroll bars, with the
// start-up geometry (text box 68 x 19, scroll bars in column 70 and row 20).
#include <string>

#include "navigation_fixture.h"
#include "platform/headless.h"

using navfixture::CellAt;
using navfixture::RankOf;
using navfixture::State;

namespace {

class MouseTest : public navfixture::NAVTEST {
protected:
    // The pointer over grid cell (COLUMN, ROW), inside the cell, with the
    // given buttons; the event is taken as the dispatcher takes it.
    static void Point(int32_t COLUMN, int32_t ROW, bool LEFT = false, bool RIGHT = false, bool MIDDLE = false,
                      int32_t WHEEL = 0) {
        HeadlessPushMouse(
            HEADLESSMOUSEEVENT{COLUMN * FONTWIDTH + FONTWIDTH - 1, ROW * FONTHEIGHT + 1, LEFT, RIGHT, MIDDLE, WHEEL});
        ASSERT_TRUE(PollMouse());
    }
    static void Left(int32_t COLUMN, int32_t ROW) {
        Point(COLUMN, ROW, true);
        EXPECT_EQ(FUNC_MOUSEBUTTON1(), 1);
        Settle();
    }
    static void Right(int32_t COLUMN, int32_t ROW) {
        Point(COLUMN, ROW, false, true);
        EXPECT_EQ(FUNC_MOUSEBUTTON2(), 1);
        Settle();
    }
};

std::string Lines(int COUNT) {
    std::string TEXT;
    for (int I = 0; I < COUNT; ++I) TEXT += (I ? "\r" : "") + std::string("ab") + char('a' + I % 26);
    return TEXT;  // line I at 4 I
}

}  // namespace

TEST_F(MouseTest, TheStartUpGeometry) {
    ASSERT_EQ(WINDOWWIDTH, 70);
    ASSERT_EQ(WINDOWHEIGHT, 21);
    ASSERT_EQ(TEXTWIDTH, 68);
    ASSERT_EQ(TEXTHEIGHT, 19);
    ASSERT_GT(FONTWIDTH, 0);
    ASSERT_GT(FONTHEIGHT, 0);
}

TEST_F(MouseTest, LeftClicksPlaceCursor1) {
    struct CASE {
        const char* NAME;
        int32_t COLUMN, ROW;
        int64_t AT1;
    };
    const CASE CASES[] = {
        {"on a character", 3, 2, 1},
        {"on the first text cell", 2, 2, 0},
        {"right of a line's end: its CR", 30, 2, 3},
        {"right of the last row's end: its last character", 30, 3, 8},
        {"below the end of the text: the last cell", 12, 10, 8},
        {"on the last row of the text box", 5, 19, 8},
    };
    for (int MODE : {0, 1, 2})
        for (const CASE& C : CASES) {
            SCOPED_TRACE(std::string(C.NAME) + ", wrap mode " + std::to_string(MODE));
            Put("abc\rdefgh", MODE, 5);
            Left(C.COLUMN, C.ROW);
            EXPECT_EQ(RankOf(ID1), C.AT1);
            EXPECT_EQ(HSCROLL, 1);
            EXPECT_EQ(ID2, ID1);
        }
    // Clicks that hit no region of the left button change nothing.
    for (const VECTOR2I AT : {VECTOR2I{0, 5}, VECTOR2I{1, 5}, VECTOR2I{10, 0}, VECTOR2I{10, 1}, VECTOR2I{10, 21},
                              VECTOR2I{69, 22}, VECTOR2I{70, 20}, VECTOR2I{70, 1}, VECTOR2I{70, 21}}) {
        SCOPED_TRACE(AT);
        Put("abc\rdefgh", 1, 5);
        const auto BEFORE = State();
        Left(AT.X, AT.Y);
        EXPECT_EQ(State(), BEFORE);
    }
}

TEST_F(MouseTest, LeftClickWithoutWrappingScrolledSideways) {
    // A line of 100 and a line of 5, the view scrolled to column 40: the
    // short line's end lies off to the left (end column 1 + 6 - 40 + 1 < 0),
    // so a click on its row shows it from the start.
    const std::string TEXT = std::string(100, 'a') + "\rbcdef\r" + std::string(90, 'g');
    Put(TEXT, 2, 50, 0, 40);
    Left(20, 3);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(RankOf(ID1), 101 + 5);
    EXPECT_EQ(CURSOR1, (VECTOR2I{7, 3}));
    // On a long row whose end lies off to the left its last character comes
    // under the pointer: HSCROLL = 90 + 1 - 20 + 1 (the last row has no CR).
    Put(TEXT, 2, 50, 0, 120);
    Left(20, 4);
    EXPECT_EQ(HSCROLL, 72);
    EXPECT_EQ(ID1, FUNC_PREVCELL(EOC));
    EXPECT_EQ(CURSOR1, (VECTOR2I{20, 4}));
}

TEST_F(MouseTest, RightClicksPlaceCursor2) {
    // After cursor 1: a selection from cursor 1 to the clicked character,
    // kept while cursor 1 moves within it.
    Put("abc\rdefgh", 1, 1);
    Right(5, 3);
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(RankOf(ID1), 1);
    EXPECT_EQ(RankOf(ID2), 7);
    EXPECT_EQ(CURSOR2, (VECTOR2I{5, 3}));
    Key(SUB_KEYRIGHTARROW);
    EXPECT_EQ(RankOf(ID2), 7);
    // Right of a row's end: its end column.
    Right(40, 2);
    EXPECT_EQ(RankOf(ID2), 3);
    // Without wrapping, on a row whose end lies scrolled off to the left,
    // cursor 2 stays where it was (and its cell is taken again).
    const std::string WIDE = std::string(100, 'a') + "\rbcdef\r" + std::string(90, 'g');
    Put(WIDE, 2, 41, 0, 40);
    Right(30, 2);
    EXPECT_EQ(RankOf(ID2), 29 + 39 - 1);
    Right(30, 3);
    EXPECT_EQ(RankOf(ID2), 29 + 39 - 1);
    EXPECT_EQ(CURSOR2, (VECTOR2I{30, 2}));
    // Before cursor 1: nothing selected after the layout.
    Put("abc\rdefgh", 1, 6);
    Right(3, 2);
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(ID2, ID1);
    // In the margins and on the bars: only the selection mode.
    for (const VECTOR2I AT : {VECTOR2I{0, 4}, VECTOR2I{1, 4}, VECTOR2I{5, 1}, VECTOR2I{5, 21}, VECTOR2I{70, 4}}) {
        SCOPED_TRACE(AT);
        Put("abc\rdefgh", 1, 1);
        CURSORMODE = 1;
        ID2 = CellAt(7);
        SUB_MAPANDCALIBRATE();
        CURSORMODE = -1;
        const auto BEFORE = State();
        Point(AT.X, AT.Y, false, true);
        EXPECT_EQ(FUNC_MOUSEBUTTON2(), 1);
        auto EXPECTED = BEFORE;
        EXPECTED.MODE = 1;
        EXPECT_EQ(State(), EXPECTED);
    }
}

// Cursor 2 that the view does not show (its grid cell is the mark (-1, -1))
// stays where it was on a right click whose row end lies scrolled off to the
// left: the selection keeps its far end instead of taking the cell that the
// mark would name.
TEST_F(MouseTest, RightClickKeepsACursor2OutOfView) {
    std::string TEXT = std::string(100, 'a') + "\rbcdef\r";
    for (int I = 0; I < 40; ++I) TEXT += "line\r";
    struct CASE {
        const char* NAME;
        int64_t AT2;  // cursor 2's cell, off the view
        int32_t COLUMN;
    };
    const CASE CASES[] = {
        {"below the view", 250, 30},
        {"on a row scrolled off to the left", 150, 30},
        {"below the view, pointer in the first text column", 250, PADLEFT + 1},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        Put(TEXT, 2, 41, 0, 40);
        CURSORMODE = 1;
        ID2 = CellAt(C.AT2);
        SUB_MAPANDCALIBRATE();
        ASSERT_EQ(CURSOR2, (VECTOR2I{-1, -1}));
        Right(C.COLUMN, 3);  // the row of "bcdef", its end at column 1 + 6 - 40 + 1
        EXPECT_EQ(CURSORMODE, 1);
        EXPECT_EQ(RankOf(ID1), 41);
        EXPECT_EQ(RankOf(ID2), C.AT2);
    }
}

TEST_F(MouseTest, RightClickOnTheHorizontalBarRow) {
    // Row 20 belongs to the right button's area; the layout leaves its row
    // empty, so cursor 2 goes to the last cell shown above it.
    Put(Lines(40), 1, 0);
    Right(30, 20);
    EXPECT_EQ(RankOf(ID2), 4 * 18 - 1);
    EXPECT_EQ(RankOf(ID1), 0);
}

TEST_F(MouseTest, VerticalBar) {
    const std::string TEXT = std::string(50, 'x') + "\r" + std::string(50, 'y');  // 101 cells
    for (int MODE : {0, 1, 2}) {
        SCOPED_TRACE("wrap mode " + std::to_string(MODE));
        // Row 11: f = (11 - 1 + 1) / (21 - 1) = 0.55; the first i with
        // i / 100 >= 0.55 is 55, so 54 steps.
        Put(TEXT, MODE, 3);
        Left(70, 11);
        EXPECT_EQ(RankOf(ID1), 54);
        EXPECT_EQ(RankOf(STARTINDEX), 54);
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
        // The bar's top and bottom rows: the first and the last cell; the
        // bottom one leaves only the last cell in view.
        Left(70, 2);
        EXPECT_EQ(RankOf(ID1), 0);
        EXPECT_EQ(RankOf(STARTINDEX), 0);
        Left(70, 19);
        EXPECT_EQ(RankOf(ID1), 100);
        EXPECT_EQ(RankOf(STARTINDEX), 100);
        EXPECT_EQ(VISIBLELINES, 1);
        EXPECT_EQ(LINEASMAPPED[1], "y");
    }
    // A one-cell text.
    Put("z", 1, 0);
    Left(70, 10);
    EXPECT_EQ(RankOf(ID1), 0);
    // Each row's share, over a longer text: row r takes
    // ceil((r - 1 + 1) / 20 * n) - 1 steps.
    Put(std::string(1000, 'q'), 1, 0);
    for (int32_t ROW = 3; ROW <= 18; ++ROW) {
        Left(70, ROW);
        EXPECT_EQ(RankOf(ID1), ROW * 50 - 1) << ROW;
    }
}

TEST_F(MouseTest, HorizontalBar) {
    // Wrap mode 1: cursor 1 moves along its row, HSCROLL stays 1. Column 35:
    // f = 34 / 69; over a row of 11 (its marker included) the first i with
    // i / 11 >= f is 6, so 5 steps.
    Put("abcdefghij\rklm", 1, 0);
    Left(35, 20);
    EXPECT_EQ(RankOf(ID1), 5);
    EXPECT_EQ(HSCROLL, 1);
    // The row is cursor 1's row, wherever the pointer's row; over a row of
    // 10 the first i with i / 10 >= 34 / 69 is 5.
    Put("abcdefghij\rklmnopqrst", 1, 13);
    Left(35, 20);
    EXPECT_EQ(RankOf(ID1), 11 + 4);
    // Column 69, the bar's last: f = 68 / 69 < 1, the last character.
    Left(69, 20);
    EXPECT_EQ(RankOf(ID1), 11 + 9);
    // Wrap mode 2: the row is the whole line whatever HSCROLL, and the view
    // scrolls by the distance cursor 1 moved. Column 21: f = 20 / 69, over
    // 101 the first i with i / 101 >= f is 30, so 29 steps: 30 cells to the
    // left of cell 59, and HSCROLL 10 - 30 stays at 1.
    Put(std::string(100, 'a') + "\rb", 2, 59, 0, 10);
    Left(21, 20);
    EXPECT_EQ(RankOf(ID1), 29);
    EXPECT_EQ(HSCROLL, 1);
    // To the right: f = 47 / 69, the first i with i / 101 >= f is 69, so
    // 68 steps, 39 cells to the right; HSCROLL follows and cursor 1 keeps
    // its screen column.
    Put(std::string(100, 'a') + "\rb", 2, 29, 0, 10);
    ASSERT_EQ(CURSOR1.X, PADLEFT + 21);
    Left(48, 20);
    EXPECT_EQ(RankOf(ID1), 68);
    EXPECT_EQ(HSCROLL, 49);
    EXPECT_EQ(CURSOR1.X, PADLEFT + 21);
}

TEST_F(MouseTest, MiddleButtonAndWheel) {
    Put("abc def\rghi", 1, 1);
    CURSORMODE = 1;
    ID2 = CellAt(5);
    HOLDINGCTRL = 1;
    Point(10, 10, false, false, true);
    EXPECT_EQ(FUNC_MOUSEBUTTON3(), 1);
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(HOLDINGCTRL, -1);
    EXPECT_EQ(FUNC_MOUSEBUTTON3(), 1);
    EXPECT_EQ(CURSORMODE, -1);

    // The wheel: one row down and up, as the arrow keys.
    Put("abc def\rghi", 1, 1);
    Point(10, 10, false, false, false, 1);
    EXPECT_EQ(FUNC_MOUSEWHEELDOWN(), 1);
    Settle();
    EXPECT_EQ(RankOf(ID1), 9);
    Point(10, 10, false, false, false, -1);
    EXPECT_EQ(FUNC_MOUSEWHEELUP(), 1);
    Settle();
    EXPECT_EQ(RankOf(ID1), 1);
}

// Through the dispatcher: a click is a handled mouse action, reported in
// the status message, with the result 0.
TEST_F(MouseTest, ThroughTheDispatcher) {
    Put("abc\rdefgh", 1, 0);
    HeadlessPushMouse(HEADLESSMOUSEEVENT{4 * FONTWIDTH + 1, 3 * FONTHEIGHT + 1, true, false, false, 0});
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(STATUSMESSAGE, "Received: mouse");
    EXPECT_EQ(RankOf(ID1), 6);
    EXPECT_EQ(CURSOR1, (VECTOR2I{4, 3}));
    // A click on the vertical bar's bottom row.
    HeadlessPushMouse(HEADLESSMOUSEEVENT{70 * FONTWIDTH + 1, 19 * FONTHEIGHT + 1, true, false, false, 0});
    EXPECT_EQ(FUNC_STATEUPDATE(), 0);
    EXPECT_EQ(RankOf(STARTINDEX), 8);
    EXPECT_EQ(RankOf(ID1), 8);
}
