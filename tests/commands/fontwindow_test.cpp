// Font, picture, window size and margin commands: the status of each, the
// font and layers they leave, and the arguments that would leave the editor
// without room for its text or without a usable font or picture.
#include <cmath>
#include <string>

#include "settings_fixture.h"

namespace {

using namespace settingsfixture;

class FontWindowTest : public SETTINGSTEST {
protected:
    void Run(const std::string& TEXT) { Take(FUNC_EVALFTBGWDW, TEXT); }

    // True when HANDLE is a font the platform still holds: releasing it
    // again is refused with a run-time error.
    static bool Released(int32_t HANDLE) {
        EXPECT_TRUE(HeadlessErrors().empty());
        FreeFont(HANDLE);
        const bool GONE = !HeadlessErrors().empty();
        HeadlessClearRecords();
        return GONE;
    }

    CELLSIZE Cell() const { return {FONTWIDTH, int32_t(FONTHEIGHT) - 1}; }
};

TEST_F(FontWindowTest, FontFileSizeAndBuiltInFont) {
    const CELLSIZE AT17 = FontCell(FONTFILENAME, 17), AT20 = FontCell(FONTFILENAME, 20),
                   AT22 = FontCell(FONTFILENAME, 22), AT24 = FontCell(FONTFILENAME, 24);
    ASSERT_NE(AT17, (CELLSIZE{8, 16})) << "the font file must differ from the built-in font";
    ASSERT_NE(AT17, AT24);

    Run("/font");
    EXPECT_EQ(STATUSMESSAGE, "Cyberbit (default)");
    Run("/fs");
    EXPECT_EQ(STATUSMESSAGE, "Font size: 17");

    // A path with blanks around it: reported without them.
    const std::string PATH = FONTFILENAME;
    Run("/font   " + PATH + "  ");
    EXPECT_EQ(STATUSMESSAGE, PATH);
    EXPECT_EQ(FONTFILENAME, PATH);
    EXPECT_NE(FONTHANDLE, 0);
    EXPECT_EQ(Cell(), AT17);
    Run("/font");
    EXPECT_EQ(STATUSMESSAGE, PATH);
    // The layers were made anew with the new cell: the grid follows it.
    EXPECT_EQ(WINDOWWIDTH, int16_t(std::nearbyint(576.0 / AT17.W - 2)));

    int32_t BEFORE = FONTHANDLE;
    Run("/fs 24");
    EXPECT_EQ(STATUSMESSAGE, "Font size: 24");
    EXPECT_EQ(FONTSIZE, 24);
    EXPECT_EQ(Cell(), AT24);
    EXPECT_TRUE(Released(BEFORE));
    Run("/fs");
    EXPECT_EQ(STATUSMESSAGE, "Font size: 24");

    // Sizes are rounded to whole pixels, ties to even; the status shows the
    // argument as typed.
    Run("/fs 20.5");
    EXPECT_EQ(STATUSMESSAGE, "Font size: 20.5");
    EXPECT_EQ(FONTSIZE, 20);
    EXPECT_EQ(Cell(), AT20);
    Run("/fs 21.5");
    EXPECT_EQ(FONTSIZE, 22);
    EXPECT_EQ(Cell(), AT22);

    BEFORE = FONTHANDLE;
    Run("/cyberbit anything");
    EXPECT_EQ(STATUSMESSAGE, "Font reset: Cyberbit");
    EXPECT_EQ(FONTHANDLE, 0);
    EXPECT_EQ(FONTWIDTH, 8);
    EXPECT_EQ(FONTHEIGHT, 17);
    EXPECT_EQ(FONTFILENAME, PATH);
    EXPECT_EQ(FONTSIZE, 22);
    EXPECT_TRUE(Released(BEFORE));
    Run("/font");
    EXPECT_EQ(STATUSMESSAGE, "Cyberbit (default)");

    // "/fs" goes back to the font file, also from the built-in font.
    Run("/fs 17");
    EXPECT_NE(FONTHANDLE, 0);
    EXPECT_EQ(Cell(), AT17);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FontWindowTest, MissingFolderOrUnreadableFontFiles) {
    const std::string PATH = FONTFILENAME;
    Run("/fs 17");
    const int32_t LOADED = FONTHANDLE;
    ASSERT_NE(LOADED, 0);

    // A missing file, or a folder: the built-in font, the file name kept,
    // the replaced font released.
    Run("/font ../font/missing.ttf");
    EXPECT_EQ(STATUSMESSAGE, "Not found");
    EXPECT_EQ(FONTHANDLE, 0);
    EXPECT_EQ(FONTWIDTH, 8);
    EXPECT_EQ(FONTFILENAME, PATH);
    EXPECT_TRUE(Released(LOADED));
    Run("/font");
    EXPECT_EQ(STATUSMESSAGE, "Cyberbit (default)");
    Run("/font ../font");
    EXPECT_EQ(STATUSMESSAGE, "Not found");

    // A file that is no font: said so, and the built-in font is used.
    const std::string TEXTFILE = FOLDER.Write("notafont.ttf", "plain text\n");
    Run("/fs 17");
    Run("/font " + TEXTFILE);
    EXPECT_EQ(STATUSMESSAGE, "Not a font: " + TEXTFILE);
    EXPECT_EQ(FONTHANDLE, 0);
    EXPECT_EQ(FONTFILENAME, PATH);

    // "/fs" while the font file is missing changes nothing.
    Run("/fs 17");
    FONTFILENAME = "../font/gone.ttf";
    const int32_t HANDLE = FONTHANDLE;
    Run("/fs 30");
    EXPECT_EQ(STATUSMESSAGE, "Font not found");
    EXPECT_EQ(FONTHANDLE, HANDLE);
    EXPECT_EQ(FONTSIZE, 17);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FontWindowTest, FontSizesThatWouldBreakTheWindowAreRefused) {
    Run("/fs 17");
    const int32_t HANDLE = FONTHANDLE;
    const CELLSIZE CELL = Cell();
    struct CASE {
        std::string ARGUMENT, STATUS;
    };
    const CASE CASES[] = {
        {"0", "Font size out of range: 0 (1 to 1024)"},
        {"0.4", "Font size out of range: 0.4 (1 to 1024)"},
        {"-12", "Font size out of range: -12 (1 to 1024)"},
        {"x", "Font size out of range: x (1 to 1024)"},
        {"10000", "Font size out of range: 10000 (1 to 1024)"},
        {"1e30", "Font size out of range: 1e30 (1 to 1024)"},
        // Loads, but its cells leave no text row in a 391-pixel window.
        {"1000", "Font too large for the window: 1000"},
        {"200", "Font too large for the window: 200"},
    };
    for (const CASE& C : CASES) {
        Run("/fs " + C.ARGUMENT);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(FONTHANDLE, HANDLE) << C.ARGUMENT;
        EXPECT_EQ(FONTSIZE, 17) << C.ARGUMENT;
        EXPECT_EQ(Cell(), CELL) << C.ARGUMENT;
        EXPECT_GE(TEXTWIDTH, 1);
        EXPECT_GE(TEXTHEIGHT, 1);
    }
    EXPECT_TRUE(HeadlessErrors().empty());
    // The font still draws.
    SUB_PRINTEVERYTHING();
    // A refused size leaves the layers at their size, also when the window
    // last reported a size that the main loop ignores (below 512 x 256).
    HeadlessPushResize(300, 200);
    ASSERT_TRUE(PollResize());
    Run("/fs 150");
    EXPECT_EQ(STATUSMESSAGE, "Font too large for the window: 150");
    EXPECT_EQ(MainWidth(), 576);
    EXPECT_EQ(MainHeight(), 391);
    EXPECT_EQ(Cell(), CELL);
}

TEST_F(FontWindowTest, BackgroundPicture) {
    // Start-up found no picture.
    ASSERT_EQ(BGIMG, NOPICTURE);
    const std::string RED = FOLDER.Write("red.ppm", Picture(4, 2, 255, 0, 0));
    const std::string BLUE = FOLDER.Write("blue.ppm", Picture(2, 2, 0, 0, 255));
    const std::string TEXTFILE = FOLDER.Write("notes.png", "not a picture\n");
    // A point inside the text box (inside the margins) of the background.
    const int32_t X = 8 * 10, Y = 17 * 5;

    Run("/bgimg  " + RED + " ");
    EXPECT_EQ(STATUSMESSAGE, "Applying: " + RED);
    EXPECT_EQ(BGIMGFILE, RED);
    ASSERT_TRUE(IsImage(BGIMG));
    EXPECT_EQ(GetImageWidth(BGIMG), 4);
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), 0xFFFF0000u);

    const int32_t REDPICTURE = BGIMG;
    Run("/bgimg " + BLUE);
    EXPECT_FALSE(IsImage(REDPICTURE));
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), 0xFF0000FFu);

    // Missing files, folders and files that are no picture keep the
    // picture; the background layer is made anew all the same.
    struct CASE {
        std::string ARGUMENT, STATUS;
    };
    const CASE CASES[] = {
        {"../background/missing.png", "File not found"},
        {FOLDER.ROOT.string(), "File not found"},
        {TEXTFILE, "Not a picture: " + TEXTFILE},
        {"", "File not found"},
    };
    for (const CASE& C : CASES) {
        const int32_t PICTURE = BGIMG, LAYER = SCRBACKHAND;
        Run("/bgimg " + C.ARGUMENT);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(BGIMG, PICTURE);
        EXPECT_TRUE(IsImage(BGIMG));
        EXPECT_EQ(BGIMGFILE, BLUE);
        EXPECT_NE(SCRBACKHAND, LAYER);
        EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), 0xFF0000FFu);
    }

    // The picture shows only while the picture switch is on.
    BACKGROUNDIMGTOGGLE = -1;
    Run("/bgimg " + RED);
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), BlendColor(BACKGROUNDCOLOR, 0));
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FontWindowTest, WindowSize) {
    ASSERT_EQ(MainWidth(), 576);
    ASSERT_EQ(MainHeight(), 391);
    Run("/widthpx 800");
    EXPECT_EQ(STATUSMESSAGE, "Width: 800");
    EXPECT_EQ(MainWidth(), 800);
    EXPECT_EQ(MainHeight(), 391);
    EXPECT_EQ(GetImageWidth(SCRBACKHAND), 800);
    EXPECT_EQ(GetImageWidth(SCRANIMHAND), 800);
    EXPECT_EQ(GetImageWidth(SCRGLOWHAND), 800);
    EXPECT_EQ(WINDOWWIDTH, 800 / 8 - 2);
    // The window takes the new size: the next command builds on it.
    Run("/heightpx 600.4");
    EXPECT_EQ(STATUSMESSAGE, "Height: 600.4");
    EXPECT_EQ(MainWidth(), 800);
    EXPECT_EQ(MainHeight(), 600);
    EXPECT_EQ(GetResizeWidth(), 800);
    EXPECT_EQ(GetResizeHeight(), 600);
    EXPECT_EQ(SCREENBUFFER.size(), size_t(WINDOWWIDTH) + 3);

    struct CASE {
        std::string COMMAND, STATUS;
    };
    const CASE CASES[] = {
        {"/widthpx 0", "Window too small: 0"},
        {"/widthpx", "Window too small: "},
        {"/heightpx 0.4", "Window too small: 0.4"},
        {"/heightpx -600", "Window too small: -600"},
        {"/widthpx many", "Window too small: many"},
        // Layers, but no text column or row left.
        {"/widthpx 24", "Window too small: 24"},
        {"/heightpx 40", "Window too small: 40"},
        {"/widthpx 100000", "Window too large: 100000"},
        {"/heightpx 32768", "Window too large: 32768"},
    };
    for (const CASE& C : CASES) {
        const int32_t LAYER = SCRMAINHAND;
        Run(C.COMMAND);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(MainWidth(), 800) << C.COMMAND;
        EXPECT_EQ(MainHeight(), 600) << C.COMMAND;
        EXPECT_EQ(WINDOWWIDTH, 98) << C.COMMAND;
        if (C.STATUS.rfind("Window too large", 0) == 0) {
            EXPECT_EQ(SCRMAINHAND, LAYER) << C.COMMAND;
        }
    }
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FontWindowTest, Margins) {
    // 72 x 23 cells of 8 x 17 pixels; one cell of margin all round.
    ASSERT_EQ(TEXTWIDTH, 68);
    ASSERT_EQ(TEXTHEIGHT, 19);
    struct CASE {
        std::string COMMAND, STATUS;
        int16_t* PAD;
        int16_t VALUE;
    };
    const CASE CASES[] = {
        {"/pt 2.5", "Top pad: 2.5", &PADTOP, 2},    {"/pt 3.5", "Top pad: 3.5", &PADTOP, 4},
        {"/pb 2", "Bottom pad: 2", &PADBOTTOM, 2},  {"/pl", "Left pad: ", &PADLEFT, 0},
        {"/pr   3 ", "Right pad: 3", &PADRIGHT, 3},
    };
    for (const CASE& C : CASES) {
        Run(C.COMMAND);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(*C.PAD, C.VALUE) << C.COMMAND;
    }
    // Rows: 23 - (2 + 1) - 4 - 1; columns: 72 - (3 + 1) - 0 - 1.
    EXPECT_EQ(WINDOWHEIGHT, 20);
    EXPECT_EQ(TEXTHEIGHT, 15);
    EXPECT_EQ(WINDOWWIDTH, 68);
    EXPECT_EQ(TEXTWIDTH, 67);
    // The layers keep their size; the background box moves inside the new
    // margins (filled from row 4 on).
    EXPECT_EQ(MainWidth(), 576);
    EXPECT_EQ(PixelOf(SCRBACKHAND, 4, 17 * 4 - 1), 0u);
    EXPECT_EQ(PixelOf(SCRBACKHAND, 4, 17 * 4), BlendColor(BACKGROUNDCOLOR, 0));
    // The text is laid out anew in the new box.
    EXPECT_EQ(LINEASMAPPED[1].substr(0, 6), "abcdef");
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FontWindowTest, MarginsThatLeaveNoRoomOrAreNegativeAreRefused) {
    // The largest top margin still leaves one text row: 23 - 2 - 19 - 1.
    Run("/pt 19");
    EXPECT_EQ(STATUSMESSAGE, "Top pad: 19");
    EXPECT_EQ(TEXTHEIGHT, 1);
    Run("/pt 1");
    struct CASE {
        std::string COMMAND, STATUS;
    };
    const CASE CASES[] = {
        {"/pt 20", "Top pad too large: 20"},
        {"/pb 500", "Bottom pad too large: 500"},
        {"/pl 69", "Left pad too large: 69"},
        {"/pr 32767", "Right pad too large: 32767"},
        {"/pr 32768", "Right pad out of range: 32768"},
        {"/pl -1", "Left pad out of range: -1"},
        {"/pb -0.6", "Bottom pad out of range: -0.6"},
    };
    for (const CASE& C : CASES) {
        Run(C.COMMAND);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(PADTOP, 1);
        EXPECT_EQ(PADBOTTOM, 1);
        EXPECT_EQ(PADLEFT, 1);
        EXPECT_EQ(PADRIGHT, 1);
        EXPECT_EQ(TEXTWIDTH, 68) << C.COMMAND;
        EXPECT_EQ(TEXTHEIGHT, 19) << C.COMMAND;
    }
    // "-0.4" rounds to 0 and is taken.
    Run("/pb -0.4");
    EXPECT_EQ(PADBOTTOM, 0);
}

TEST_F(FontWindowTest, AGridLargerThanTheScreenBuffersPaintsWithinThem) {
    // With the mirror on, margins of 0 make the grid one column and one row
    // larger than the screen buffers of the last rebuild.
    SCREENBUFFERTOGGLE = 1;
    const size_t COLUMNS = SCREENBUFFER.size(), ROWS = SCREENBUFFER[1].size();
    for (const char* COMMAND : {"/pt 0", "/pb 0", "/pl 0", "/pr 0"}) Run(COMMAND);
    ASSERT_EQ(size_t(WINDOWWIDTH) + 2, COLUMNS);
    // As the dispatcher does after a command: layout, then the frame.
    SUB_MAPANDCALIBRATE();
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(SCREENBUFFER.size(), COLUMNS);
    EXPECT_EQ(SCREENBUFFER[1].size(), ROWS);
    EXPECT_EQ(SCREENZEROBUFFER.size(), COLUMNS);
    // The text row is recorded from the first column on.
    EXPECT_EQ(SCREENBUFFER[2][2], "a");
}

TEST_F(FontWindowTest, WordsArePrefixesAndEveryCommandMovesCursor1) {
    // "/fontx" is "/font" with the argument "x", a missing file.
    Run("/fontx");
    EXPECT_EQ(STATUSMESSAGE, "Not found");
    Run("/pt1");
    EXPECT_EQ(STATUSMESSAGE, "Top pad: 1");
    Run("/widthpx576");
    EXPECT_EQ(STATUSMESSAGE, "Width: 576");
    // Not this stage's: case counts, and no blank may come first.
    for (const char* TEXT : {"/FONT", " /font", "/f", "/p", "/cy", "/width 800", "/bg on", "/c bg <1,2,3,4>"})
        EXPECT_EQ(FUNC_EVALFTBGWDW(TEXT), TEXT);
}

}  // namespace
