// Cell output: the pixels of a drawn cell, what the two screen buffers
// record and with which colour indices, the screen text of a buffer, and
// the console mirror's bytes.
#include "render_fixture.h"

using namespace renderfixture;

namespace {

class Cells : public ::testing::Test {
protected:
    void SetUp() override {
        SUB_STARTSTATE();
        SUB_CLEARSCREEN();
    }
};

const std::string ESC(1, char(27));
const char FULLBLOCK = char(219);

TEST_F(Cells, CellPixelsAreBlendedBackgroundThenGlyph) {
    SUB_STRINGPRINT(3, 2, std::string(" ") + FULLBLOCK, TEXTHIGH, TEXTBACK);
    // The blank at (3, 2): TEXTBACK (0, 49, 78, alpha 100) over opaque
    // black gives (0, 19.2, 30.6) -> (0, 19, 31), opaque; the font is 16
    // pixels high, so the cell's 17th pixel row keeps the black.
    for (int32_t Y = 0; Y < 16; Y++)
        for (int32_t X = 0; X < 8; X++) ASSERT_EQ(PIXEL(24 + X, 34 + Y), RGBA(0, 19, 31)) << X << "," << Y;
    EXPECT_EQ(PIXEL(24, 50), OPAQUEBLACK);
    // The full block at (4, 2): TEXTHIGH (78, 49, 78, alpha 200) over that:
    // 78 * 200/255 = 61.2, 49 * 200/255 + 19 * 55/255 = 42.5, 78 * 200/255
    // + 31 * 55/255 = 67.9.
    for (int32_t Y = 0; Y < 16; Y++)
        for (int32_t X = 0; X < 8; X++) ASSERT_EQ(PIXEL(32 + X, 34 + Y), RGBA(61, 43, 68)) << X << "," << Y;
    // Neighbouring cells are untouched.
    EXPECT_EQ(PIXEL(23, 34), OPAQUEBLACK);
    EXPECT_EQ(PIXEL(40, 34), OPAQUEBLACK);
    EXPECT_EQ(PIXEL(24, 33), OPAQUEBLACK);
}

TEST_F(Cells, RecordsEveryCharacterWithItsColourIndices) {
    SUB_STRINGPRINT(0, 0, "ab", TEXTFAST, TEXTBACK);
    EXPECT_EQ(SCREENBUFFER[1][1], "a");
    EXPECT_EQ(SCREENBUFFER[2][1], "b");
    EXPECT_EQ(SCREENZEROBUFFER[1][1], std::string("\xE1") + "12" + "\xE2" + "9" + "\xE3" + "a");
    // The last character of a text of length n drawn at column x lands at
    // buffer column x + n.
    SUB_STRINGPRINT(10, 4, "xyz", TEXTFAST, TEXTBACK);
    EXPECT_EQ(SCREENBUFFER[13][5], "z");
    EXPECT_EQ(SCREENBUFFER[10][5], "");
    // A later call for a cell covers the earlier one.
    SUB_STRINGPRINT(11, 4, "Q", TITLECOLOR, CURSOR1BACK);
    EXPECT_EQ(CELLTEXT(11, 4), "Q");
    EXPECT_EQ(TAGGED(11, 4), TAG(13, 3, 'Q'));
}

TEST_F(Cells, ColourIndexTable) {
    struct CASE {
        uint32_t FORE, BACK;
        int FOREINDEX, BACKINDEX;
    };
    const CASE CASES[] = {
        {BACKGROUNDCOLOR, CURSOR2BACK, 1, 5},
        // (0, 0, 39) with alpha 155 is the window colour, with alpha 255 the
        // cursor face: told apart.
        {CURSORSTDFACE, BACKGROUNDCOLOR, 15, 1},
        {CURSORMIXEDBACK, SCROLLBARBACK, 11, 7},
        {STATUSBARFACE, TEXTSEARCHBACK, 9, 14},
        {TEXTTYPO, TEXTHIGH, 4, 4},
        // Colours that match no entry: 7 in front, 15 behind.
        {OPAQUEBLACK, RGBA(1, 2, 3), 7, 15},
        {RGBA(176, 243, 230), RGBA(0, 0, 39, 154), 7, 15},
    };
    for (const CASE& C : CASES) {
        SUB_STRINGPRINT(5, 5, "k", C.FORE, C.BACK);
        EXPECT_EQ(TAGGED(5, 5), TAG(C.FOREINDEX, C.BACKINDEX, 'k')) << C.FOREINDEX << " " << C.BACKINDEX;
    }
    // The wire colour equals the scroll-bar base: the earlier entry's index
    // wins, whatever the later one says.
    WIRECOLORBUFF = 2;
    SCROLLBARFACEBUFF = 6;
    SUB_STRINGPRINT(5, 5, "k", WIRECOLOR, TEXTBACK);
    EXPECT_EQ(TAGGED(5, 5), TAG(8, 9, 'k'));
    SCROLLBARBASE = RGBA(1, 1, 1);
    SUB_STRINGPRINT(5, 5, "k", WIRECOLOR, SCROLLBARFACE);
    EXPECT_EQ(TAGGED(5, 5), TAG(2, 6, 'k'));
}

TEST_F(Cells, NothingRecordedWithTheMirrorOffOrForAnEmptyText) {
    SCREENBUFFERTOGGLE = -1;
    SUB_STRINGPRINT(2, 2, std::string(1, FULLBLOCK), TEXTFAST, TEXTBACK);
    EXPECT_EQ(CELLTEXT(2, 2), "");
    EXPECT_EQ(TAGGED(2, 2), "");
    EXPECT_EQ(PIXEL(16, 34), TEXTFAST);  // drawn all the same
    SCREENBUFFERTOGGLE = 1;
    SUB_STRINGPRINT(3, 3, "", TEXTFAST, TEXTBACK);
    EXPECT_EQ(CELLTEXT(3, 3), "");
    EXPECT_EQ(PIXEL(24, 51), OPAQUEBLACK);
}

// Characters whose cell lies outside the buffers are drawn (clipped) but not
// recorded; the buffers' own size bounds the recording, not the geometry.
TEST_F(Cells, CharactersOutsideTheBuffers) {
    SUB_STRINGPRINT(-2, 3, "abcd", TEXTFAST, TEXTBACK);
    EXPECT_EQ(SCREENBUFFER[1][4], "c");
    EXPECT_EQ(SCREENBUFFER[2][4], "d");
    SUB_STRINGPRINT(70, 22, "xyz", TEXTFAST, TEXTBACK);
    EXPECT_EQ(SCREENBUFFER[71][23], "x");
    EXPECT_EQ(SCREENBUFFER[72][23], "y");
    SUB_STRINGPRINT(5, 23, "r", TEXTFAST, TEXTBACK);
    SUB_STRINGPRINT(5, -1, "r", TEXTFAST, TEXTBACK);
    WINDOWWIDTH = 100;  // a margin command changes the geometry, not the buffers
    SUB_STRINGPRINT(80, 3, "w", TEXTFAST, TEXTBACK);
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(SCREENBUFFER, "|").size(), size_t(23 * 72 + 22));
}

TEST_F(Cells, ScreenText) {
    SCREENTABLE B(4, std::vector<std::string>(3));  // columns 1..3, rows 1..2
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(B, "\r\n"), std::string("   \r\n   "));
    B[1][1] = "a";
    B[3][2] = "z";
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(B, "/"), "a  /  z");
    // One CR at the very end is dropped.
    B[3][2] = "\r";
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(B, "\r"), "a  \r  ");
    B[3][2] = TAG(12, 9, 'q');
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(B, "\r"), "a  \r  " + TAG(12, 9, 'q'));
    SUB_SCREENBUFFRESET(B);
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(B, "\r"), "   \r   ");
    // The tagged screen text of a frame with nothing recorded.
    const std::string BLANKROW(72, ' ');
    std::string EXPECTED = BLANKROW;
    for (int R = 2; R <= 23; R++) EXPECTED += "\r" + BLANKROW;
    EXPECT_EQ(FUNC_SCREENBUFFPROJ(SCREENZEROBUFFER, "\r"), EXPECTED);
}

// A window of 14 x 5 cells (16 x 7 with the margins): the body and the two
// cursors, echoed to the console.
class Echo : public ::testing::Test {
protected:
    void SetUp() override {
        SUB_STARTSTATE(128, 119);
        ASSERT_EQ(WINDOWWIDTH, 14);
        ASSERT_EQ(WINDOWHEIGHT, 5);
        ASSERT_EQ(TEXTWIDTH, 12);
        ASSERT_EQ(TEXTHEIGHT, 3);
    }
    void PAINT() {
        SUB_CLEARSCREEN();
        SUB_PRINTBODYTEXTGENERAL();
        SUB_PRINTCURSOR2();
        SUB_PRINTCURSOR1();
        SUB_ECHOMAINWINDOW();
    }
    static std::string SCREEN(const std::string& ROW3, const std::string& ROW4) {
        const std::string BLANK(16, ' ');
        return BLANK + "\r\n" + BLANK + "\r\n" + ROW3 + "\r\n" + ROW4 + "\r\n" + BLANK + "\r\n" + BLANK + "\r\n" +
               BLANK;
    }
};

TEST_F(Echo, FrameWithBothCursors) {
    SUB_LOADTEXT("ab\rcd", 2, 4);  // cursor 1 on b, cursor 2 on c
    ASSERT_EQ(CURSOR1.X, 3);
    ASSERT_EQ(CURSOR2.X, 2);
    ASSERT_EQ(CURSOR2.Y, 3);
    PAINT();
    const std::string T = SCREEN("  ab            ", "  cd            ");
    ASSERT_EQ(HeadlessConsoleLines().size(), 1u);
    EXPECT_EQ(HeadlessConsoleLines()[0], ESC + "[H" + T + ESC + "[3;4H" + ESC + "[7mb" + ESC + "[0m" + ESC + "[4;3H" +
                                             ESC + "[7mc" + ESC + "[0m" + ESC + "[H");
    EXPECT_EQ(SCREENBUFFEROLD, T);
    // The same screen again: nothing is written.
    PAINT();
    EXPECT_EQ(HeadlessConsoleLines().size(), 1u);
}

TEST_F(Echo, CursorOnALineEndAndCursorTwoOutOfView) {
    SUB_LOADTEXT("ab\rcd\ref\rgh", 3, 10);  // cursor 1 on the first CR, cursor 2 past the view
    ASSERT_EQ(CURSOR2.X, -1);
    PAINT();
    // The buffer shows the cursor's "~", the console frame the CR itself.
    const std::string T = SCREEN("  ab~           ", "  cd            ");
    ASSERT_EQ(HeadlessConsoleLines().size(), 1u);
    EXPECT_EQ(HeadlessConsoleLines()[0], ESC + "[H" + T + ESC + "[3;5H" + ESC + "[7m\r" + ESC + "[0m" + ESC + "[H");
    // Moving cursor 1 changes the screen text and brings a full frame.
    ID1 = ID2 = FUNC_CELLAT(1);
    SUB_MAPANDCALIBRATE();
    PAINT();
    ASSERT_EQ(HeadlessConsoleLines().size(), 2u);
    const std::string T2 = SCREEN("  ab            ", "  cd            ");
    EXPECT_EQ(HeadlessConsoleLines()[1], ESC + "[H" + T2 + ESC + "[3;3H" + ESC + "[7ma" + ESC + "[0m" + ESC + "[3;3H" +
                                             ESC + "[7ma" + ESC + "[0m" + ESC + "[H");
}

// Turning the mirror off and on, or clearing the console, does not forget
// the last echoed text: only a changed screen is written again.
TEST_F(Echo, OnlyAChangedScreenIsWritten) {
    SUB_LOADTEXT("ab", 1);
    PAINT();
    SCREENBUFFERTOGGLE = -1;
    SCREENBUFFERTOGGLE = 1;
    PAINT();
    EXPECT_EQ(HeadlessConsoleLines().size(), 1u);
    SUB_STRINGPRINT(WINDOWWIDTH - 2, WINDOWHEIGHT, "ok", STATUSBARFACE, BACKGROUNDCOLOR);
    SUB_ECHOMAINWINDOW();
    ASSERT_EQ(HeadlessConsoleLines().size(), 2u);
    EXPECT_NE(HeadlessConsoleLines()[1].find("ok"), std::string::npos);
}

}  // namespace
