// The built-in code page 437 font, TrueType fonts and text drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

const char* const FREEMONO_BOLD = "/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf";
const uint32_t WHITE = 0xFFFFFFFFu, BLACK = 0xFF000000u, BLUE = 0xFF0000FFu;

// A console font's glyph for a code point, read here on its own (PSF1 with
// a Unicode table, through gzip): 16 rows, bit 7 leftmost; empty if absent.
std::vector<uint8_t> PsfGlyph(const std::string& name, uint32_t codePoint) {
    std::string command = "gzip -dc /usr/share/consolefonts/" + name + ".psf.gz";
    std::vector<uint8_t> d;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        int c;
        while ((c = std::fgetc(pipe)) != EOF) d.push_back(uint8_t(c));
        pclose(pipe);
    }
    if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != 16) return {};
    size_t glyphs = (d[2] & 1) ? 512 : 256, at = 4 + glyphs * 16;
    for (size_t g = 0; g < glyphs && at + 1 < d.size(); at += 2) {
        uint32_t u = d[at] | (d[at + 1] << 8);
        if (u == 0xFFFF)
            g++;
        else if (u == codePoint)
            return std::vector<uint8_t>(d.begin() + 4 + g * 16, d.begin() + 4 + g * 16 + 16);
    }
    return {};
}

std::vector<uint8_t> UnifontGlyph(uint32_t codePoint) {
    char key[16];
    std::snprintf(key, sizeof key, "%04X:", codePoint);
    std::ifstream in("/usr/share/unifont/unifont.hex");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            std::vector<uint8_t> rows;
            for (size_t i = 0; i < 16; i++) rows.push_back(uint8_t(std::stoul(line.substr(5 + 2 * i, 2), nullptr, 16)));
            return rows;
        }
    return {};
}

class Text : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }

    int32_t Canvas(int32_t w, int32_t h, uint32_t fill = 0) {
        int32_t image = CreateImage(w, h);
        SetDisplayImage(image);
        std::fill(GetImagePixels(image), GetImagePixels(image) + size_t(w) * h, fill);
        return image;
    }
    static uint32_t At(int32_t image, int32_t x, int32_t y) {
        return GetImagePixels(image)[size_t(y) * GetImageWidth(image) + x];
    }
    static std::vector<uint32_t> Pixels(int32_t image) {
        return std::vector<uint32_t>(GetImagePixels(image),
                                     GetImagePixels(image) + size_t(GetImageWidth(image)) * GetImageHeight(image));
    }
    // The built-in glyph of a code as drawn: 16 rows of lit bits.
    std::vector<uint8_t> Drawn(uint8_t code) {
        int32_t image = Canvas(8, 16, 0x12345678u);
        SetDrawColors(WHITE, BLACK);
        RenderText(0, 0, std::string(1, char(code)));
        std::vector<uint8_t> rows(16, 0);
        for (int32_t y = 0; y < 16; y++)
            for (int32_t x = 0; x < 8; x++) {
                uint32_t p = At(image, x, y);
                EXPECT_TRUE(p == WHITE || p == BLACK) << int(code) << " " << x << "," << y;
                if (p == WHITE) rows[y] |= uint8_t(0x80 >> x);
            }
        ReleaseImage(image);
        return rows;
    }
    static size_t Errors() { return HeadlessErrors().size(); }
};

TEST_F(Text, BuiltinGlyphsMatchTheirSources) {
    EXPECT_EQ(Drawn(219), std::vector<uint8_t>(16, 0xFF));  // full block
    EXPECT_EQ(Drawn(32), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(Drawn(0), std::vector<uint8_t>(16, 0));
    struct Case {
        uint8_t code;
        const char* font;
        uint32_t codePoint;
    } cases[] = {
        {'A', "FullGreek-VGA16", 0x41},
        {'~', "FullGreek-VGA16", 0x7E},
        {196, "FullGreek-VGA16", 0x2500},  // box drawing, single line
        {205, "FullGreek-VGA16", 0x2550},  // double line
        {225, "FullGreek-VGA16", 0xDF},    // sharp s
        {227, "FullGreek-VGA16", 0x3C0},   // pi
        {1, "FullGreek-VGA16", 0x263A},    // the control codes' pictures
        {30, "FullGreek-VGA16", 0x25B2},
        {127, "FullGreek-VGA16", 0x2302},
        {134, "Uni2-VGA16", 0xE5},  // not in the first font
        {16, nullptr, 0x25BA},      // only in Unifont
    };
    for (auto& c : cases) {
        std::vector<uint8_t> want = c.font ? PsfGlyph(c.font, c.codePoint) : UnifontGlyph(c.codePoint);
        ASSERT_EQ(want.size(), 16u) << int(c.code);
        EXPECT_EQ(Drawn(c.code), want) << int(c.code);
    }
    // The horizontal lines are whole rows of ink and nothing else: one row
    // for the single line, two apart for the double line (not the single
    // line standing in for it, as small console fonts do).
    auto fullRows = [&](uint8_t code) {
        std::vector<int> rows;
        std::vector<uint8_t> glyph = Drawn(code);
        for (int y = 0; y < 16; y++) {
            EXPECT_TRUE(glyph[y] == 0 || glyph[y] == 0xFF) << int(code) << " " << y;
            if (glyph[y] == 0xFF) rows.push_back(y);
        }
        return rows;
    };
    EXPECT_EQ(fullRows(196).size(), 1u);
    std::vector<int> twice = fullRows(205);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_GE(twice[1] - twice[0], 2);
}

TEST_F(Text, CellsAreFilledWithBackgroundThenGlyphBothBlended) {
    const uint32_t fore = 0x80FFFFFFu, back = 0x80FF0000u;
    int32_t image = Canvas(40, 20, BLUE);
    SetDrawColors(fore, back);
    RenderText(3, 2, "\xDB A");  // full block, blank, letter
    uint32_t cell = BlendColor(back, BLUE), ink = BlendColor(fore, cell);
    EXPECT_EQ(cell, 0xFF80007Fu);  // by hand: red 255*128/255, blue 255*127/255
    for (int32_t y = 0; y < 20; y++)
        for (int32_t x = 0; x < 40; x++) {
            uint32_t p = At(image, x, y);
            bool inside = x >= 3 && x < 27 && y >= 2 && y < 18;
            if (!inside)
                ASSERT_EQ(p, BLUE) << x << "," << y;
            else if (x < 11)
                ASSERT_EQ(p, ink) << x << "," << y;
            else if (x < 19)
                ASSERT_EQ(p, cell) << x << "," << y;
            else
                ASSERT_TRUE(p == cell || p == ink) << x << "," << y;
        }
}

TEST_F(Text, TextIsClippedAtEveryEdge) {
    int32_t want = Canvas(8, 16);
    RenderText(0, 0, "B");
    int32_t image = Canvas(8, 16);
    RenderText(-8, 0, "AB");
    EXPECT_EQ(Pixels(image), Pixels(want));
    image = Canvas(8, 16);
    RenderText(0, -4, "B");
    for (int32_t y = 0; y < 12; y++)
        for (int32_t x = 0; x < 8; x++) ASSERT_EQ(At(image, x, y), At(want, x, y + 4));
    for (int32_t y = 12; y < 16; y++)
        for (int32_t x = 0; x < 8; x++) ASSERT_EQ(At(image, x, y), 0u);
    image = Canvas(20, 20);
    RenderText(15, 10, std::string(100000, 'W'));  // clipped right and bottom
    RenderText(-2000000000, -2000000000, "far");
    RenderText(2000000000, 5, "far");
    EXPECT_EQ(At(image, 14, 12), 0u);
    EXPECT_EQ(At(image, 19, 10), BLACK);  // inside the 'W' cell's background row
}

TEST_F(Text, PrintAtCursorContinuesWrapsAndScrolls) {
    int32_t want = Canvas(24, 32);
    RenderText(0, 0, "abc");
    int32_t image = Canvas(24, 32);
    PrintAtCursor("ab");
    PrintAtCursor("c");
    EXPECT_EQ(Pixels(image), Pixels(want));
    PrintAtCursor("def");  // "d" starts the second row of cells
    SetDrawTarget(want);
    RenderText(0, 16, "def");
    EXPECT_EQ(Pixels(image), Pixels(want));
    SetDrawTarget(image);
    PrintAtCursor("g");  // a third row does not fit: everything moves up
    want = Canvas(24, 32);
    RenderText(0, 0, "def");
    RenderText(0, 16, "g  ");
    EXPECT_EQ(Pixels(image), Pixels(want));
}

TEST_F(Text, TrueTypeTextInFixedCells) {
    size_t before = Errors();
    int32_t font = LoadFont(FREEMONO_BOLD, 17);
    ASSERT_GT(font, 0);
    EXPECT_NE(font, BUILTIN_FONT);
    int32_t image = Canvas(60, 30);
    SetFont(font);
    // FreeMono advances 600/1000 em: 10.2 pixels at 17, 10 whole pixels.
    EXPECT_EQ(GetFontWidth(), 10);
    EXPECT_EQ(GetFontHeight(), 17);
    SetDrawColors(WHITE, BLUE);
    // 0xDB is the full block and 0xE1 the sharp s in code page 437.
    RenderText(5, 4, "Hg\xE1\xDB");
    int inkRows[4][17] = {};
    int fullPixels = 0;
    for (int32_t y = 0; y < 30; y++)
        for (int32_t x = 0; x < 60; x++) {
            uint32_t p = At(image, x, y);
            bool inside = x >= 5 && x < 45 && y >= 4 && y < 21;
            if (!inside) {
                ASSERT_EQ(p, 0u) << x << "," << y;  // ink stays in its cells
                continue;
            }
            // White with coverage c over opaque blue: red = green = c.
            ASSERT_EQ(GetAlpha(p), 255) << x << "," << y;
            ASSERT_EQ(GetBlue(p), 255) << x << "," << y;
            ASSERT_EQ(GetRed(p), GetGreen(p)) << x << "," << y;
            int cell = (x - 5) / 10;
            if (GetRed(p) >= 128) inkRows[cell][y - 4]++;
            if (cell == 3 && GetRed(p) >= 250) fullPixels++;
        }
    auto inkBelow = [&](int cell, int row) {
        int n = 0;
        for (int r = row; r < 17; r++) n += inkRows[cell][r];
        return n;
    };
    // H stands on the baseline (row 14 of the cell), g hangs below it.
    EXPECT_GT(inkBelow(0, 0), 20);
    EXPECT_EQ(inkBelow(0, 14), 0);
    EXPECT_GT(inkBelow(1, 14), 3);
    EXPECT_GT(inkBelow(2, 0), 20);
    // The full block, not Latin-1's U-circumflex: nearly the whole cell.
    EXPECT_GE(fullPixels, 170 * 8 / 10);
    EXPECT_EQ(Errors(), before);
}

TEST_F(Text, FontHandlesAndFailures) {
    size_t before = Errors();
    std::string notAFont = ::testing::TempDir() + "font_test_not_a_font.ttf";
    std::ofstream(notAFont) << "no glyphs here\n";
    EXPECT_EQ(LoadFont("/no/such/font.ttf", 17), 0);
    EXPECT_EQ(LoadFont(notAFont, 17), 0);
    EXPECT_EQ(Errors(), before);
    EXPECT_EQ(LoadFont(FREEMONO_BOLD, 0), 0);  // refused with a run-time error
    ASSERT_EQ(Errors(), before + 1);
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 5);
    std::remove(notAFont.c_str());

    SetFont(BUILTIN_FONT);  // without a target: nothing to do, no error
    EXPECT_EQ(GetFontWidth(), 8);
    int32_t small = LoadFont(FREEMONO_BOLD, 12), large = LoadFont(FREEMONO_BOLD, 30);
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_NE(small, large);
    int32_t a = Canvas(10, 10), b = CreateImage(10, 10);
    SetFont(small);
    EXPECT_EQ(GetFontHeight(), 12);
    SetDrawTarget(b);
    EXPECT_EQ(GetFontHeight(), 16);  // each image keeps its own font
    SetFont(large);
    EXPECT_EQ(GetFontHeight(), 30);
    EXPECT_EQ(GetFontWidth(), 18);  // 600/1000 of 30
    size_t mark = Errors();
    SetFont(12345);
    FreeFont(BUILTIN_FONT);
    FreeFont(777);
    EXPECT_EQ(Errors(), mark + 3);
    EXPECT_EQ(GetFontHeight(), 30);
    // A freed font leaves the images that used it on the built-in font.
    FreeFont(large);
    EXPECT_EQ(GetFontHeight(), 16);
    FreeFont(large);
    EXPECT_EQ(Errors(), mark + 4);
    SetDrawTarget(a);
    EXPECT_EQ(GetFontHeight(), 12);
    SetFont(BUILTIN_FONT);
    EXPECT_EQ(GetFontWidth(), 8);
}

}  // namespace
