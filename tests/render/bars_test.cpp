// The frame lines, the two scroll bars and the two status bars: which
// character stands in which cell, in which colours, and where the thumbs go
// for a known text.
#include "render_fixture.h"

using namespace renderfixture;

namespace {

class Bars : public ::testing::Test {
protected:
    void SetUp() override {
        SUB_STARTSTATE();
        SUB_CLEARSCREEN();
    }
    double PAINT() {
        SUB_CLEARSCREEN();
        SUB_PRINTWIRES();
        SUB_HORIZONTALSCROLLBAR();
        const double F = FUNC_VERTICALSCROLLBAR();
        SUB_PRINTSTATUSBARS(F);
        return F;
    }
};

std::string C(int CODE) { return std::string(1, char(CODE)); }
std::string REPEAT(int CODE, size_t N) { return std::string(N, char(CODE)); }

// The start-up window (70 x 21, margins 1) with a text of several cells and
// cursor 1 on its first cell: rows 1, 2, 20 and 21, cell by cell.
TEST_F(Bars, StartUpFrame) {
    SUB_LOADTEXT("hello world\rsecond line\r", 1);
    EXPECT_EQ(PAINT(), 0.0);
    const std::string TOP = ROWPLAN(72)
                                .AT(1, C(218))
                                .AT(2, "[Vorn]")
                                .AT(8, C(196))
                                .AT(9, "[1]23456789")
                                .AT(20, REPEAT(196, 25))
                                .AT(45, "256")   // the history is on from the start
                                .AT(48, C(196))  // selection mode off
                                .AT(49, C(241) + C(139) + C(224) + C(234) + C(157) + C(168) + C(247) + C(238) + C(236))
                                .AT(58, C(196))
                                .AT(59, REPEAT(254, 6))
                                .AT(65, C(196))
                                .AT(66, "[0%]")
                                .AT(70, C(191))
                                .T;
    EXPECT_EQ(ROWTEXT(1), TOP);
    // Cursor 1's row: ">" over the left line, "<" over the thumb of the
    // vertical bar.
    EXPECT_EQ(CELLTEXT(1, 2), ">");
    EXPECT_EQ(CELLTEXT(70, 2), "<");
    for (int32_t Y = 3; Y <= 19; Y++) {
        EXPECT_EQ(CELLTEXT(1, Y), C(179)) << Y;
        EXPECT_EQ(CELLTEXT(70, Y), C(177)) << Y;
        EXPECT_EQ(CELLTEXT(35, Y), "") << Y;  // the body is not painted here
    }
    EXPECT_EQ(ROWTEXT(20), ROWPLAN(72).AT(1, C(192) + "^" + REPEAT(177, 67) + C(217)).T);
    EXPECT_EQ(ROWTEXT(21), ROWPLAN(72).AT(2, "(L1 h 1,1)").AT(51, "Press F1 for README").T);

    // Colours, by console index.
    EXPECT_EQ(TAGGED(1, 1), TAG(8, 1, char(218)));   // wire colour = scroll-bar base: 8
    EXPECT_EQ(TAGGED(2, 1), TAG(13, 1, '['));        // title
    EXPECT_EQ(TAGGED(9, 1), TAG(8, 1, '['));         // scroll-bar face
    EXPECT_EQ(TAGGED(10, 1), TAG(11, 1, '1'));       // active tab
    EXPECT_EQ(TAGGED(12, 1), TAG(8, 1, '2'));        // other tabs in the wire colour
    EXPECT_EQ(TAGGED(48, 1), TAG(9, 1, char(196)));  // selection-mode mark, off
    EXPECT_EQ(TAGGED(45, 1), TAG(8, 1, '2'));        // history slot
    EXPECT_EQ(TAGGED(49, 1), TAG(9, 1, char(241)));  // history on
    EXPECT_EQ(TAGGED(52, 1), TAG(9, 1, char(234)));  // sound on
    EXPECT_EQ(TAGGED(53, 1), TAG(9, 1, char(157)));  // scan lines on
    EXPECT_EQ(TAGGED(54, 1), TAG(8, 1, char(168)));  // whitespace off
    EXPECT_EQ(TAGGED(55, 1), TAG(9, 1, char(247)));  // fluid wrap
    EXPECT_EQ(TAGGED(59, 1), TAG(7, 1, char(254)));  // palette swatch
    EXPECT_EQ(TAGGED(66, 1), TAG(9, 1, '['));        // percentage
    EXPECT_EQ(TAGGED(2, 20), TAG(8, 7, '^'));        // over the thumb
    EXPECT_EQ(TAGGED(3, 20), TAG(8, 1, char(177)));  // track
    EXPECT_EQ(TAGGED(70, 2), TAG(8, 7, '<'));
    EXPECT_EQ(TAGGED(6, 21), TAG(15, 3, 'h'));  // cursor 1's character
    EXPECT_EQ(TAGGED(51, 21), TAG(9, 1, 'P'));
    // The swatches stand in the palette's colours, drawn over the top line.
    EXPECT_EQ(CELLPIXELS(SCRMAINHAND, 59, 1),
              REFERENCECELL({{char(196), WIRECOLOR, BACKGROUNDCOLOR}, {char(254), COLORLIST[1], BACKGROUNDCOLOR}}));
}

// Cursor 1's place in the whole text: the fraction, the percentage (floor of
// a 64-bit product) and the thumb row.
TEST_F(Bars, VerticalFraction) {
    struct CASE {
        std::string TEXT;
        int32_t AT;
        double FRACTION;
        std::string PERCENT;
        int32_t THUMB;
    };
    const std::string HUNDREDONE(101, 'x');
    const CASE CASES[] = {
        {"abcdefghijk", 6, 0.5, "[50%]", 10},  // 1 - 5/10; floor(0.5 * 17) = 8
        {"abcdefghijk", 11, 1.0, "[100%]", 19},
        {"abcdefghijk", 1, 0.0, "[0%]", 2},
        {"q", 1, 1.0, "[100%]", 19},  // a text of one cell
        // 1 - 1/3 = 0.666..: 66 percent, floor(11.33) = 11.
        {"abcd", 3, 2.0 / 3, "[66%]", 13},
        // 1 - 71/100 taken in extended precision is stored as the double
        // nearest to 0.29, and 100 times that is 28.999999999999996.
        {HUNDREDONE, 30, 0.29, "[28%]", 6},
    };
    for (const CASE& K : CASES) {
        SUB_LOADTEXT(K.TEXT, K.AT);
        const double F = PAINT();
        EXPECT_EQ(F, K.FRACTION) << K.TEXT.size() << " " << K.AT;
        EXPECT_EQ(ROWTEXT(1).substr(70 - K.PERCENT.size(), K.PERCENT.size() + 1), K.PERCENT + C(191)) << K.AT;
        EXPECT_EQ(TAGGED(70, K.THUMB), K.THUMB == CURSOR1.Y ? TAG(8, 7, '<') : TAG(8, 7, '%')) << K.AT;
        for (int32_t Y = 2; Y <= 19; Y++) {
            if (Y == K.THUMB || Y == CURSOR1.Y) continue;
            EXPECT_EQ(TAGGED(70, Y), TAG(8, 1, char(177))) << Y;
        }
    }
}

// Cursor 1's place in its mapped row: the thumb column, and "^" at the
// cursor's own column.
TEST_F(Bars, HorizontalThumb) {
    SUB_LOADTEXT("abcdefghij", 6);  // a = 5, b = 10: floor(5/9 * 67) = 37
    PAINT();
    EXPECT_EQ(CELLTEXT(39, 20), "%");
    EXPECT_EQ(CELLTEXT(7, 20), "^");
    EXPECT_EQ(TAGGED(39, 20), TAG(8, 7, '%'));
    SUB_LOADTEXT("abcdefghij", 10);  // the row's last cell: f = 1
    PAINT();
    EXPECT_EQ(CELLTEXT(69, 20), "%");
    EXPECT_EQ(CELLTEXT(11, 20), "^");
    // A mapped row of length 1 puts the thumb in the first column, under
    // the cursor's "^": no other cell of the track holds it.
    SUB_LOADTEXT("a\r\rb", 3);
    ASSERT_EQ(CURSOR1.Y, 3);
    ASSERT_EQ(LINEASMAPPED[2].size(), 1u);
    PAINT();
    EXPECT_EQ(ROWTEXT(20), ROWPLAN(72).AT(1, C(192) + "^" + REPEAT(177, 67) + C(217)).T);
    // A row shorter than the cursor's steps into it: the fraction stops at 1;
    // an empty row gives 0.
    SUB_LOADTEXT("abcdefghij", 5);
    LINEASMAPPED[1] = "ab";
    PAINT();
    EXPECT_EQ(CELLTEXT(69, 20), "%");
    LINEASMAPPED[1].clear();
    PAINT();
    EXPECT_EQ(CELLTEXT(2, 20), "%");
    // Without wrapping the mapped row is the whole line, counted from its
    // first cell whatever is scrolled off to the left: cursor 1 on the 80th
    // of 100 letters (the row 101 long with its marker) seen from column 20:
    // floor(79/100 * 67) = 52.
    TEXTWRAPPING = 2;
    SUB_LOADTEXT(std::string(100, 'x') + "\ry", 80);
    HSCROLL = 20;
    SUB_MAPANDCALIBRATE();
    ASSERT_EQ(CURSOR1.X, 62);
    PAINT();
    EXPECT_EQ(ROWTEXT(20), ROWPLAN(72).AT(1, C(192) + REPEAT(177, 68) + C(217)).AT(54, "%").AT(62, "^").T);
}

TEST_F(Bars, ExtendedTabInboxAndHistory) {
    SUB_LOADTEXT("abc", 1);
    TABACTIVE = 12;
    INBOX = "hello";
    UNDOTOGGLE = 1;
    CURSORMODE = 1;
    PAINT();
    const std::string ROW = ROWTEXT(1);
    EXPECT_EQ(ROW.substr(9, 15), "123456789" + C(196) + "[12]" + C(228));
    EXPECT_EQ(TAGGED(9, 1), TAG(8, 1, '1'));  // tab 1 is not active
    EXPECT_EQ(TAGGED(20, 1), TAG(11, 1, '1'));
    EXPECT_EQ(TAGGED(23, 1), TAG(13, 1, char(228)));
    // History on: the slot number ends one column left of the lit
    // selection-mode mark.
    EXPECT_EQ(ROW.substr(45, 5), "256" + C(176) + C(241));
    EXPECT_EQ(TAGGED(45, 1), TAG(8, 1, '2'));
    EXPECT_EQ(TAGGED(48, 1), TAG(9, 1, char(176)));
    EXPECT_EQ(TAGGED(49, 1), TAG(9, 1, char(241)));
    // With the standard tabs, one free cell separates the inbox mark.
    TABACTIVE = 1;
    PAINT();
    EXPECT_EQ(ROWTEXT(1).substr(18, 5), "89" + C(196) + C(228) + C(196));
}

TEST_F(Bars, BottomBar) {
    // Cursor 1 on a CR on line 3, at column 1 of row 4 (line 1 takes two
    // rows).
    SUB_LOADTEXT(std::string(70, 'a') + "\rb\r\rz", 74);
    ASSERT_EQ(CURSOR1.X, 2);
    ASSERT_EQ(CURSOR1.Y, 5);
    PAINT();
    EXPECT_EQ(ROWTEXT(21).substr(0, 13), "  (L3 ~ 1,4) ");
    EXPECT_EQ(TAGGED(6, 21), TAG(15, 3, '~'));
    EXPECT_EQ(TAGGED(2, 21), TAG(9, 1, '('));

    // Selection mode with cursor 2 in view, scrolled sideways by 4.
    SUB_LOADTEXT("first\rsecond line\rthird", 2, 9);
    CURSORMODE = 1;
    HSCROLL = 5;
    PAINT();
    // "(L1, H5 " "i" " 2,1)" free "░" free "(L2, H5 " "c" " 3,2)"
    EXPECT_EQ(ROWTEXT(21).substr(0, 34), "  (L1, H5 i 2,1) " + C(176) + " (L2, H5 c 3,2) ");
    EXPECT_EQ(TAGGED(17, 21), TAG(4, 4, char(176)));
    EXPECT_EQ(TAGGED(27, 21), TAG(15, 5, 'c'));

    // Cursor 2 out of view: its part ends with ")" alone.
    HSCROLL = 1;
    SUB_LOADTEXT(std::string(40, 'x') + "\r" + std::string(30, '\r') + "end", 1, 72);
    ASSERT_EQ(CURSOR2.X, -1);
    PAINT();
    EXPECT_EQ(ROWTEXT(21).substr(0, 23), "  (L1 x 1,1) " + C(176) + " (L32 e) ");
}

// A window of 18 columns is too narrow for the top bar: the right part,
// drawn second, covers the left one and runs past the window's left edge,
// where nothing is recorded; the status message covers the cursor part.
TEST_F(Bars, NarrowWindow) {
    SUB_STARTSTATE(160, 391);
    ASSERT_EQ(WINDOWWIDTH, 18);
    SUB_LOADTEXT("abc", 1);
    PAINT();
    // Marks from column 5 (fast print) leftwards: only the first six stay
    // in the window; the title keeps its "n", the tab digits 3, 8 and 9
    // show between and beyond the swatches and the percentage.
    EXPECT_EQ(ROWTEXT(1), ROWPLAN(20)
                              .AT(0, C(234) + C(157) + C(168) + C(247) + C(238) + C(236))
                              .AT(6, "n")
                              .AT(7, REPEAT(254, 6))
                              .AT(13, "3[0%]89")
                              .T);
    EXPECT_EQ(TAGGED(0, 1), TAG(9, 1, char(234)));
    EXPECT_EQ(TAGGED(18, 1), TAG(8, 1, '8'));  // over the corner
    // "Press F1 for README" is longer than the bar: it takes the row below
    // as well, both rows from one column.
    EXPECT_EQ(ROWTEXT(21), ROWPLAN(20).AT(2, "(L1 ").AT(6, "Press F1 for").T);
    EXPECT_EQ(ROWTEXT(22), ROWPLAN(20).AT(6, "README").T);
}

// The words "w01" to "w40" from FIRST to LAST, one blank apart.
std::string WORDS(int FIRST, int LAST) {
    std::string T;
    for (int K = FIRST; K <= LAST; K++)
        T += (T.empty() ? "w" : " w") + std::string(1, char('0' + K / 10)) + char('0' + K % 10);
    return T;
}

// A status longer than the bar keeps its start: its words run on into the
// row below, a long path is shortened in its middle, and what two rows
// cannot hold ends with "...".
TEST_F(Bars, LongStatusMessage) {
    SUB_LOADTEXT("abc", 1);
    const std::string PATH = "/home/user/" + std::string(90, 'p') + "/notes.txt";
    struct CASE {
        std::string STATUS;
        int32_t COLUMN;
        std::string ROW21, ROW22;
    } const CASES[] = {
        // A single word: shortened in its middle, on the bar alone.
        {std::string(5, '<') + std::string(70, 'm'), 0,
         std::string(5, '<') + std::string(29, 'm') + "..." + std::string(33, 'm'), ""},
        // The verb and the reason first, then the path shortened to the rest
        // of the row; the words after it on the next row.
        {"Not written: " + PATH + " (Permission denied)", 0,
         "Not written: /home/user/" + std::string(16, 'p') + "..." + std::string(17, 'p') + "/notes.txt",
         "(Permission denied)"},
        // Long names that need three rows: shortened to 32 characters, they
        // take two.
        {std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c'), 5,
         std::string(15, 'a') + "..." + std::string(14, 'a') + " " + std::string(15, 'b') + "..." +
             std::string(14, 'b'),
         std::string(15, 'c') + "..." + std::string(14, 'c')},
        // Short words that need three rows: the second one ends with "...".
        {WORDS(1, 40), 0, WORDS(1, 17), WORDS(18, 34) + "..."},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.STATUS);
        STATUSMESSAGE = C.STATUS;
        PAINT();
        EXPECT_EQ(ROWTEXT(21).substr(size_t(C.COLUMN), C.ROW21.size()), C.ROW21);
        EXPECT_EQ(ROWTEXT(22).substr(size_t(C.COLUMN), C.ROW22.size() + 1), C.ROW22 + " ");
    }
    STATUSMESSAGE = "ready";
    PAINT();
    EXPECT_EQ(ROWTEXT(21).substr(65, 7), "ready  ");
    EXPECT_EQ(ROWTEXT(22), std::string(72, ' '));
}

TEST_F(Bars, TabsThatDifferFromTheirFilesAreMarked) {
    SUB_LOADTEXT("abc", 1);
    TABFILES.clear();
    TABFILES[1].DIFFERS = true;
    TABFILES[3].DIFFERS = true;
    TABFILES[4].DIFFERS = false;
    PAINT();
    // The active tab: a dot in the free cell after the title; another tab:
    // its number in the title's colour.
    EXPECT_EQ(ROWTEXT(1).substr(2, 13), "[Vorn]" + C(249) + "[1]234");
    EXPECT_EQ(TAGGED(8, 1), TAG(13, 1, char(249)));
    EXPECT_EQ(TAGGED(13, 1), TAG(13, 1, '3'));
    EXPECT_EQ(TAGGED(14, 1), TAG(8, 1, '4'));
    EXPECT_EQ(TAGGED(12, 1), TAG(8, 1, '2'));
    TABFILES.clear();
    PAINT();
    EXPECT_EQ(CELLTEXT(8, 1), C(196));
}

}  // namespace
