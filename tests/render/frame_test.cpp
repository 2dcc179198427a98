// Composition of a frame: the order of the layers, the text window over
// them, the scan lines, and the console mirror.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "layers_fixture.h"
#include "render/pixels.h"

namespace {

std::vector<int16_t> FUNC_LEVELS() {
    std::vector<int16_t> LEVELS;
    for (int16_t L = 0; L <= FUNC_PIXELSIMDMAX(); L++) LEVELS.push_back(L);
    return LEVELS;
}

// Every test runs with each level of bulk loops that the processor has.
class FrameTest : public ::testing::TestWithParam<int16_t> {
protected:
    // Pixel (2, 2) lies in the margin, where no painter draws: the layers
    // alone decide it.
    static constexpr int32_t PX = 2, PY = 2;
    static constexpr uint32_t ANIM = ARGB(255, 255, 0, 0);
    static constexpr uint32_t BACK = ARGB(51, 0, 255, 0);
    static constexpr uint32_t GLOW = ARGB(102, 0, 0, 255);

    void SetUp() override {
        SUB_TESTSTARTUP("a b");
        PIXELSIMDLEVEL = GetParam();
        SUB_SETLAYERPIXEL(SCRANIMHAND, PX, PY, ANIM);
        SUB_SETLAYERPIXEL(SCRBACKHAND, PX, PY, BACK);
        SUB_SETLAYERPIXEL(SCRGLOWHAND, PX, PY, GLOW);
        ANIMATIONMODE = 1;
        BACKGROUNDIMGTOGGLE = 1;
        GLOWTOGGLE = 1;
        LASTACTION = GetDaySeconds() - 4;
    }

    void TearDown() override { PIXELSIMDLEVEL = FUNC_PIXELSIMDMAX(); }
};

TEST_P(FrameTest, LayersLieAnimationUnderBackgroundUnderGlow) {
    struct CASE {
        const char* NAME;
        int16_t MODE, BACKGROUND, GLOWSWITCH;
        double IDLE;
        uint32_t EXPECTED;
    };
    // Expected values: the blending rule applied by hand to the window
    // colour (155, 0, 0, 39) and the three layer pixels, in this order.
    const CASE CASES[] = {
        {"all three", 1, 1, 1, 4, ARGB(255, 122, 31, 102)},      {"no animation", 0, 1, 1, 4, ARGB(207, 0, 31, 121)},
        {"no background", 2, -1, 1, 4, ARGB(255, 153, 0, 102)},  {"glow off", 3, 1, -1, 4, ARGB(255, 204, 51, 0)},
        {"idle exactly 3 s", 1, 1, 1, 3, ARGB(255, 204, 51, 0)}, {"nothing", 0, -1, -1, 4, ARGB(155, 0, 0, 39)},
    };
    for (const CASE& C : CASES) {
        ANIMATIONMODE = C.MODE;
        BACKGROUNDIMGTOGGLE = C.BACKGROUND;
        GLOWTOGGLE = C.GLOWSWITCH;
        LASTACTION = GetDaySeconds() - C.IDLE;
        SUB_PRINTEVERYTHING();
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, PX, PY), C.EXPECTED) << C.NAME;
    }
}

// A layer nothing was drawn into yet is left unread, and the frame is the
// one that composing its zeros gives.
TEST_P(FrameTest, ALayerNothingWasDrawnIntoGivesTheSameFrameUnread) {
    const int32_t KEPT = SCRANIMHAND;
    SCRANIMHAND = CreateImage(GetImageWidth(KEPT), GetImageHeight(KEPT));
    ASSERT_TRUE(ImageUntouched(SCRANIMHAND));
    const size_t N = size_t(GetImageWidth(SCRMAINHAND)) * size_t(GetImageHeight(SCRMAINHAND));
    SUB_PRINTEVERYTHING();
    EXPECT_TRUE(ImageUntouched(SCRANIMHAND));
    const std::vector<uint32_t> UNREAD(PeekImagePixels(SCRMAINHAND), PeekImagePixels(SCRMAINHAND) + N);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, PX, PY), ARGB(207, 0, 31, 121));  // as with no animation
    GetImagePixels(SCRANIMHAND);                                             // touched, still zeros
    ASSERT_FALSE(ImageUntouched(SCRANIMHAND));
    SUB_PRINTEVERYTHING();
    const std::vector<uint32_t> READ(PeekImagePixels(SCRMAINHAND), PeekImagePixels(SCRMAINHAND) + N);
    EXPECT_TRUE(UNREAD == READ);
    SCRANIMHAND = KEPT;
}

TEST_P(FrameTest, EveryFrameStartsFromTheWindowColour) {
    SetDrawColors(0, ARGB(255, 1, 2, 3));
    ClearTarget();
    SUB_SETLAYERPIXEL(SCRANIMHAND, 3, 3, 0);
    SUB_SETLAYERPIXEL(SCRBACKHAND, 3, 3, 0);
    SUB_SETLAYERPIXEL(SCRGLOWHAND, 3, 3, 0);
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 3, 3), BACKGROUNDCOLOR);
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
}

TEST_P(FrameTest, TextIsPaintedOverTheGlow) {
    // The blank of "a b" sits in column 3 of row 2; its cell is drawn in
    // the text background over whatever the layers left there.
    SCANLINEEFFECTTOGGLE = -1;
    const int32_t X = 3 * 8 + 1, Y = 2 * 17 + 1;
    SUB_SETLAYERPIXEL(SCRGLOWHAND, X, Y, ARGB(255, 255, 255, 255));
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, X, Y), ARGB(255, 155, 174, 186));
}

TEST_P(FrameTest, CursorOneIsPaintedOverCursorTwo) {
    // Both cursors on the same cell: cursor 2 draws its own background,
    // cursor 1 covers it with the mixed one.
    SCANLINEEFFECTTOGGLE = -1;
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(CURSOR1.X, 2);
    EXPECT_EQ(CURSOR1.Y, 2);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 2 * 8, 2 * 17), CURSORMIXEDBACK);
}

TEST_P(FrameTest, ScanLinesDarkenEveryThirdRowOfTheTextBox) {
    SetDrawColors(0, ARGB(255, 255, 255, 255));
    ClearTarget();
    SUB_SCANLINEEFFECT();
    const uint32_t WHITE = ARGB(255, 255, 255, 255), SHADED = ARGB(255, 205, 205, 205);
    int32_t LINES = 0;
    for (int32_t Y = 0; Y < 391; Y++) {
        const bool LINE = Y >= 34 && Y <= 340 && (Y - 34) % 3 == 0;
        LINES += LINE;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 16, Y), LINE ? SHADED : WHITE) << Y;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 560, Y), LINE ? SHADED : WHITE) << Y;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 15, Y), WHITE) << Y;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 561, Y), WHITE) << Y;
    }
    EXPECT_EQ(LINES, 103);
}

// The same lines drawn by the platform's line routine, from x 16 to 560 at
// y = 34, 37, ..., 340, over a layer of many colours.
TEST_P(FrameTest, ScanLinesAreTheLinesOfTheLineRoutine) {
    uint32_t* PIXELS = GetImagePixels(SCRMAINHAND);
    for (int32_t I = 0; I < 576 * 391; I++) PIXELS[I] = uint32_t(I) * 2654435761u;
    const int32_t REFERENCE = CreateImage(576, 391);
    std::copy(PIXELS, PIXELS + 576 * 391, GetImagePixels(REFERENCE));
    SUB_SCANLINEEFFECT();
    SetDrawTarget(REFERENCE);
    for (int32_t Y = 34; Y <= 340; Y += 3) DrawLine(16, Y, 560, Y, ARGB(50, 0, 0, 0));
    SetDrawTarget(SCRMAINHAND);
    EXPECT_TRUE(std::equal(PIXELS, PIXELS + 576 * 391, GetImagePixels(REFERENCE)));
    ReleaseImage(REFERENCE);
}

TEST_P(FrameTest, ScanLinesAreDrawnLastAndOnlyWhileSwitchedOn) {
    // Pixel (20, 337) lies in an empty text row: the scan line darkens the
    // composed layers there.
    const uint32_t BEFORE = ARGB(255, 9, 9, 9);
    SUB_SETLAYERPIXEL(SCRANIMHAND, 20, 337, BEFORE);
    SUB_SETLAYERPIXEL(SCRBACKHAND, 20, 337, 0);
    SCANLINEEFFECTTOGGLE = -1;
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 20, 337), BEFORE);
    SCANLINEEFFECTTOGGLE = 1;
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 20, 337), ARGB(255, 7, 7, 7));  // 9 * 205 / 255 = 7.2
}

TEST_P(FrameTest, ScreenBuffersAreEmptiedAndRefilledOnlyWhileTheMirrorIsOn) {
    SCREENBUFFERTOGGLE = 1;
    SCREENBUFFER[1][1] = "#";  // window cell (0, 0): no painter draws there
    SCREENZEROBUFFER[1][1] = "#";
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(SCREENBUFFER[1][1], "");
    EXPECT_EQ(SCREENZEROBUFFER[1][1], "");
    EXPECT_EQ(SCREENBUFFER[3][3], "a");  // window cell (2, 2): the first text cell
    // With the mirror off nothing is emptied and nothing recorded.
    SCREENBUFFERTOGGLE = -1;
    SCREENBUFFER[1][1] = "#";
    SCREENBUFFER[3][3] = "#";
    SUB_PRINTEVERYTHING();
    EXPECT_EQ(SCREENBUFFER[1][1], "#");
    EXPECT_EQ(SCREENBUFFER[3][3], "#");
}

// A layout that fills the text box's last row puts it on the horizontal
// scroll bar's row: the frame line's corner lies under cursor 1's row
// marker ">", the bar under the body text, and cursor 1 over all of it.
TEST_P(FrameTest, PaintersRunInTheirOrderOnTheRowBelowTheTextBox) {
    std::string TEXT;
    for (int I = 0; I < 16; I++) TEXT += "x\r";
    // Rows 17 to 19: 60 letters and a blank; 7 letters and a blank; the 60
    // letters carried out of row 18.
    SUB_TESTSTARTUP(TEXT + std::string(60, 'a') + " " + std::string(7, 'b') + " " + std::string(60, 'c'));
    PIXELSIMDLEVEL = GetParam();
    SCREENBUFFERTOGGLE = 1;
    ID1 = ID2 = FUNC_PREVCELL(EOC);
    SUB_MAPANDCALIBRATE();
    ASSERT_EQ(VISIBLELINES, 19);
    ASSERT_EQ(CURSOR1.X, 61);
    ASSERT_EQ(CURSOR1.Y, 20);
    SUB_PRINTEVERYTHING();
    std::string ROW;
    for (size_t X = 1; X <= 72; X++) ROW += SCREENBUFFER[X][21].empty() ? " " : SCREENBUFFER[X][21];
    // The thumb stands at the row's end (fraction 1); "<" covers the corner.
    EXPECT_EQ(ROW, " >" + std::string(60, 'c') + std::string(7, char(177)) + "%< ");
    const auto TAGOF = [](int FORE, int BACK, char C) {
        return char(225) + std::to_string(FORE) + char(226) + std::to_string(BACK) + char(227) + C;
    };
    EXPECT_EQ(SCREENZEROBUFFER[2][21], TAGOF(8, 7, '>'));
    EXPECT_EQ(SCREENZEROBUFFER[61][21], TAGOF(12, 9, 'c'));
    EXPECT_EQ(SCREENZEROBUFFER[62][21], TAGOF(7, 11, 'c'));
    EXPECT_EQ(SCREENZEROBUFFER[71][21], TAGOF(8, 7, '<'));
}

TEST_P(FrameTest, ConsoleMirrorRunsOnlyWithMirrorAndConsole) {
    struct CASE {
        int16_t MIRROR;
        bool CONSOLE;
        bool ECHOED;
    };
    for (const CASE& C : {CASE{1, true, true}, CASE{1, false, false}, CASE{-1, true, false}}) {
        SUB_TESTSTARTUP("a b");
        PIXELSIMDLEVEL = GetParam();
        if (C.CONSOLE) ShowConsole();
        SCREENBUFFERTOGGLE = C.MIRROR;
        HeadlessClearRecords();
        SUB_PRINTECHOEVERYTHING();
        EXPECT_EQ(!HeadlessConsoleLines().empty(), C.ECHOED) << C.MIRROR << " " << C.CONSOLE;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 2, 2), BACKGROUNDCOLOR);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FrameTest, ::testing::ValuesIn(FUNC_LEVELS()));

// The row loops of composition against BlendColor: every alpha over every
// pair of channel values, then random stacks of three layers with mixed
// stretches of transparent, opaque and other pixels and rows of every length.
TEST(ComposeRowTest, EveryLevelBlendsLikeBlendColor) {
    for (int16_t LEVEL : FUNC_LEVELS()) {
        std::vector<uint32_t> SOURCE(256), OUT(256);
        const uint32_t* LAYER = SOURCE.data();
        for (uint32_t A = 0; A < 256; A++) {
            for (uint32_t S = 0; S < 256; S++) SOURCE[S] = ARGB(A, S, 255 - S, S ^ 0x5A);
            for (uint32_t D = 0; D < 256; D++) {
                const uint32_t BASE = ARGB(D, D, D ^ 0xA5, 255 - D);
                SUB_COMPOSEROWSIMD(LEVEL, OUT.data(), BASE, &LAYER, 1, 256);
                for (uint32_t S = 0; S < 256; S++)
                    ASSERT_EQ(OUT[S], BlendColor(SOURCE[S], BASE)) << LEVEL << " " << A << " " << S << " " << D;
            }
        }
        std::mt19937 RANDOM(11);
        for (int32_t N = 0; N <= 70; N++) {
            std::vector<uint32_t> LAYERS[3];
            for (std::vector<uint32_t>& L : LAYERS)
                for (int32_t I = 0; I < N; I++) {
                    const uint32_t C = RANDOM(), KIND = (uint32_t(I) / 8 + RANDOM() % 2) % 3;
                    L.push_back(KIND == 0 ? C & 0x00FFFFFFu : KIND == 1 ? C | 0xFF000000u : C);
                }
            const uint32_t* ROWS[3] = {LAYERS[0].data(), LAYERS[1].data(), LAYERS[2].data()};
            const uint32_t BASE = RANDOM();
            OUT.assign(size_t(N), 0);
            SUB_COMPOSEROWSIMD(LEVEL, OUT.data(), BASE, ROWS, 3, N);
            for (int32_t I = 0; I < N; I++)
                ASSERT_EQ(OUT[size_t(I)],
                          BlendColor(LAYERS[2][size_t(I)],
                                     BlendColor(LAYERS[1][size_t(I)], BlendColor(LAYERS[0][size_t(I)], BASE))))
                    << LEVEL << " " << N << " " << I;
        }
    }
}

}  // namespace
