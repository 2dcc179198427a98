// The settings commands in the real program under a private Xvfb: each
// command is typed below a sample line, selected with F4 and evaluated with
// F5, and the window's pixels show its effect on chosen places: the text
// cells of the sample line, the empty text box, the title and the layers
// behind them.
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "desktop/desktop_harness.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

namespace fs = std::filesystem;
using desk::Pause;
using desk::Shell;
using desk::SHOT;

// The sample line: a hit of the first search term ("Search"), a bracketed
// word, a word the dictionary lacks and one it holds.
const std::string SAMPLE = "Search (x) qzxv word";
// Cells of the sample line (from 0) and the bare colours used below.
constexpr int BLANKCELL = 6, OPENCELL = 7, XCELL = 8, TYPOCELL = 11;
constexpr uint32_t WINDOWRGB = 0xC86432, TEXTBACKRGB = 0x0A141E;

class SettingsScreen : public desk::DesktopTest {
protected:
    void SetUp() override {
        desk::DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path source = VORN_PROGRAM_DIR;
        ASSERT_TRUE(fs::exists(source / "bin/vorn")) << "the program is not built";
        MakeFolder("settings", folder);
        if (HasFatalFailure()) return;
        const fs::path dir = folder;
        fs::create_directories(dir / "bin");
        fs::copy_file(source / "bin/vorn", dir / "bin/vorn");
        for (const char* name : {"font", "background", "dict", "doc", "README.txt"})
            if (fs::exists(source / name)) fs::create_directory_symlink(source / name, dir / name);
        ASSERT_TRUE(program.Start({(dir / "bin/vorn").string()}, (dir / "bin").string()));
        window = FindWindow(program.Pid());
        ASSERT_FALSE(window.empty()) << program.Errors();
    }
    void TearDown() override {
        program.Kill();
        desk::DesktopTest::TearDown();
    }

    void Keys(const std::string& keys) {
        Focus(window);
        Shell("xdotool key --delay 30 " + keys);
    }
    void Type(const std::string& text) {
        Focus(window);
        Shell("xdotool type --delay 15 \"" + text + "\"");
    }
    // A fresh text: the sample line, and the command on the line below,
    // evaluated as a selected screen row.
    void Command(const std::string& command) {
        Keys("ctrl+a Delete");
        Type(SAMPLE);
        Keys("Return");
        Type(command);
        Keys("F4 F5");
    }

    // Screenshots until CHECK holds on one (true) or the patience runs out.
    bool Until(const std::function<bool(const SHOT&)>& check, double seconds = desk::PATIENCE) {
        for (double give = desk::Now() + seconds; desk::Now() < give; Pause(0.1)) {
            last = desk::Screenshot(window);
            if (last.W > 0 && check(last)) return true;
        }
        return false;
    }

    // Pixel (x, y) of sample cell k (row 2 of the window), in cells of the
    // given size.
    static uint32_t Cell(const SHOT& s, int k, int x, int y, int w = 8, int h = 17) {
        return s.At((2 + k) * w + x, 2 * h + y);
    }
    // The colours of a cell other than BACK: its glyph.
    static std::set<uint32_t> Glyph(const SHOT& s, int k, uint32_t back, int w = 8, int h = 16) {
        std::set<uint32_t> colours;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (Cell(s, k, x, y, w) != back) colours.insert(Cell(s, k, x, y, w));
        return colours;
    }
    // The right end of the painted sample line, in pixels: the last pixel
    // of pixel row Y left of the scroll bar that is not the window colour.
    static int RightEnd(const SHOT& s, int y, int from) {
        for (int x = from; x > 0; x--)
            if (s.At(x, y) != WINDOWRGB) return x;
        return 0;
    }
    // True when the two shots are the same above the bottom status bar
    // (whose clock moves by itself).
    static bool SameAbove(const SHOT& a, const SHOT& b, int bottom) {
        if (a.W != b.W || a.H != b.H) return false;
        for (int y = 0; y < bottom; y++)
            for (int x = 0; x < a.W; x++)
                if (a.At(x, y) != b.At(x, y)) return false;
        return true;
    }

    std::string folder, window;
    desk::Child program;
    SHOT last;
};

TEST_F(SettingsScreen, EffectsFontAndColoursShowInTheWindow) {
    // The animation: the falling columns move the picture; with mode 0 it
    // stands still, with the particle field it moves again.
    const int statusTop = 21 * 17;
    Command("/anim 0");
    ASSERT_TRUE(Until([&](const SHOT& s) {
        Pause(0.6);
        return SameAbove(s, desk::Screenshot(window), statusTop);
    })) << "the picture still moves after /anim 0";
    Command("/anim 3");
    EXPECT_TRUE(Until([&](const SHOT& s) {
        Pause(0.3);
        return !SameAbove(s, desk::Screenshot(window), statusTop);
    })) << "no movement with /anim 3";
    Command("/anim 0");

    // An empty place of the text box, on a row without scan line, and one
    // on a scan-line row (every third pixel row from the first text row).
    const int boxX = 300, boxY = 8 * 17 + 1, scanY = 8 * 17;
    ASSERT_EQ((scanY - 34) % 3, 0);
    ASSERT_TRUE(Until([&](const SHOT& s) { return s.At(boxX, boxY) != 0x000027; }));
    // The picture goes: the bare window colour.
    Command("/bg off");
    EXPECT_TRUE(Until([&](const SHOT& s) { return s.At(boxX, boxY) == 0x000027; })) << std::hex << last.At(boxX, boxY);
    const uint32_t shaded = BlendColor(PackColor(0, 0, 0, 50), PackColor(0, 0, 39, 155)) & 0xFFFFFF;
    EXPECT_EQ(last.At(boxX, scanY), shaded);
    Command("/sl off");
    EXPECT_TRUE(Until([&](const SHOT& s) { return s.At(boxX, scanY) == 0x000027; }))
        << std::hex << last.At(boxX, scanY);

    // The window colour, then an opaque text background on the sample's
    // cells (a blank cell is all background).
    Command("/c bg <200,100,50,255>");
    EXPECT_TRUE(Until([&](const SHOT& s) { return s.At(boxX, boxY) == WINDOWRGB; })) << std::hex << last.At(boxX, boxY);
    Command("/c textback <10,20,30,255>");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Cell(s, BLANKCELL, 3, 8) == TEXTBACKRGB; }));
    // The title in its colour.
    auto titleHas = [](const SHOT& s, uint32_t colour) {
        for (int y = 17; y < 33; y++)
            for (int x = 16; x < 16 + 6 * 8; x++)
                if (s.At(x, y) == colour) return true;
        return false;
    };
    EXPECT_TRUE(titleHas(last, 0xFFA700));
    Command("/c titlecolor <0,255,0,255>");
    EXPECT_TRUE(Until([&](const SHOT& s) { return titleHas(s, 0x00FF00) && !titleHas(s, 0xFFA700); }));

    // The glow: off, the empty rows below the text keep the window colour
    // after 3 s without input; on, the glow of the text spreads into them.
    auto glowing = [](const SHOT& s) {
        for (int y = 4 * 17; y < 5 * 17; y++)
            for (int x = 16; x < 200; x++)
                if (s.At(x, y) != WINDOWRGB) return true;
        return false;
    };
    Command("/glow off");
    Pause(4.5);
    EXPECT_FALSE(glowing(desk::Screenshot(window)));
    Command("/glow on");
    EXPECT_TRUE(Until(glowing));
    Command("/glow off");

    // The search hit's background, then plain print, which marks no hits.
    Command("/c search <0,0,255,255>");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Cell(s, 0, 0, 0) == 0x0000FF; })) << std::hex << last.At(16, 34);
    Command("/fp on");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Cell(s, 0, 0, 0) == TEXTBACKRGB; }));
    // Plain print draws brackets in the text colour.
    EXPECT_EQ(Glyph(last, OPENCELL, TEXTBACKRGB), Glyph(last, XCELL, TEXTBACKRGB));
    // Typo print puts the unknown word on red, blended over the window.
    const uint32_t typo = BlendColor(PackColor(255, 0, 0, 200), PackColor(200, 100, 50)) & 0xFFFFFF;
    Command("/tp on");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Cell(s, TYPOCELL, 0, 0) == typo; }))
        << std::hex << Cell(last, TYPOCELL, 0, 0);
    EXPECT_EQ(Cell(last, 0, 0, 0), TEXTBACKRGB);
    Command("/tp off");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Cell(s, TYPOCELL, 0, 0) == TEXTBACKRGB; }));
    // Default print again: the hit, and the bracket in its depth's hue.
    EXPECT_EQ(Cell(last, 0, 0, 0), 0x0000FFu);
    EXPECT_NE(Glyph(last, OPENCELL, TEXTBACKRGB), Glyph(last, XCELL, TEXTBACKRGB));
    // Without structure shading the bracket takes the text colour.
    Command("/se off");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Glyph(s, OPENCELL, TEXTBACKRGB) == Glyph(s, XCELL, TEXTBACKRGB); }));

    // The palette: with the hue rotation at 0 plain text has the first
    // palette colour; base colour 1 under the identity palette, then
    // palette 0 (all black).
    Command("/hrot 0");
    Command("/c1 <255,0,255,255>");
    Command("/fp on");
    const std::set<uint32_t> magenta{0xFF00FF}, black{0x000000};
    EXPECT_TRUE(Until([&](const SHOT& s) { return Glyph(s, XCELL, TEXTBACKRGB) == magenta; }));
    Command("/pal 0");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Glyph(s, XCELL, TEXTBACKRGB) == black; }));
    // The hues: base colours from the hue offset, the text colour at the
    // rotation's place around the palette.
    PI = 4 * std::atan(1.0);
    Command("/pal 1");
    Command("/hoff .5");
    const std::set<uint32_t> first{FUNC_HPRGB(0, 0.5) & 0xFFFFFF}, fourth{FUNC_HPRGB(0.5, 0.5) & 0xFFFFFF};
    EXPECT_TRUE(Until([&](const SHOT& s) { return Glyph(s, XCELL, TEXTBACKRGB) == first; }));
    Command("/hrot .5");
    EXPECT_TRUE(Until([&](const SHOT& s) { return Glyph(s, XCELL, TEXTBACKRGB) == fourth; }));

    // The TrueType font: the sample line's cells take its width.
    const int32_t image = CreateImage(1, 1);
    SetDrawTarget(image);
    const int32_t font = LoadFont(VORN_PROGRAM_DIR "/font/Courier-Bold.ttf", 17, true);
    SetFont(font);
    const int fontWidth = GetFontWidth(), fontHeight = GetFontHeight() + 1;
    ASSERT_NE(fontWidth, 8);
    const int midRow = 2 * 17 + 8;
    const int cells = (RightEnd(last, midRow, 69 * 8 - 1) + 1) / 8;
    ASSERT_GE(cells, 2 + int(SAMPLE.size()));
    Command("/font ../font/Courier-Bold.ttf");
    EXPECT_TRUE(Until([&](const SHOT& s) {
        const int right = s.W / fontWidth - 2;  // the scroll bar's column
        return RightEnd(s, 2 * fontHeight + fontHeight / 2, right * fontWidth - 1) + 1 == cells * fontWidth;
    })) << RightEnd(last, 2 * fontHeight + fontHeight / 2, 60 * fontWidth);
    EXPECT_TRUE(program.Running());
}

}  // namespace
