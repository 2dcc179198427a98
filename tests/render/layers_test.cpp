// The font cell, block rounding, the background layer and the rebuilding of
// all layers after a resize.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "layers_fixture.h"

namespace {

class LayersTest : public ::testing::Test {
protected:
    void SetUp() override { SUB_TESTSTARTUP(); }
};

// The cases show the rule: X + 1 moves towards zero to a multiple of the block size, whatever its
// sign. For example, 382 + 1 = 383 = 22.5 blocks of 17, which gives 22 * 17 = 374; -10 + 1 = -9
// gives -8; and 5 + 1 = 6 with size -4 gives 4.
TEST(BlockRoundTest, BringsXPlusOneTowardsZeroToAMultiple) {
    struct CASE {
        int16_t X, B, EXPECTED;
    };
    const CASE CASES[] = {
        {568, 8, 568}, {382, 17, 374}, {0, 8, 0},         {7, 8, 8}, {-10, 8, -8},  // -9 towards zero
        {-1, 8, 0},    {5, -4, 4},     {32767, 8, 32760},  // 32768 does not fit: one block less
        {41, 0, 42},                                       // no block size: x + 1
    };
    // The X values stay within int16_t: 32767 + 1 does not fit, so the result is 4095 blocks of 8,
    // which is 32760.
    for (const CASE& C : CASES) EXPECT_EQ(FUNC_BLOCKROUND(C.X, C.B), C.EXPECTED) << C.X << " " << C.B;
}

// Font metrics come from the platform. The cell height is one pixel more than the font's own
// height. Handle 0 brings back the built-in 8 x 16 font, whose cell is 8 x 17, whatever font was
// active before. ASSERT_GT stops the test if the font file cannot be loaded.
TEST_F(LayersTest, BuiltInFontGivesEightBySeventeenWhateverFontWasActive) {
    const int32_t FONT = LoadFont("/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf", 25);
    ASSERT_GT(FONT, 0);
    FONTHANDLE = FONT;
    SUB_APPLYFONT();
    EXPECT_EQ(FONTWIDTH, GetFontWidth());
    EXPECT_EQ(FONTHEIGHT, GetFontHeight() + 1);
    EXPECT_NE(FONTWIDTH, 8);
    FONTHANDLE = 0;
    SUB_APPLYFONT();
    EXPECT_EQ(FONTWIDTH, 8);
    EXPECT_EQ(FONTHEIGHT, 17);
    EXPECT_EQ(GetFontWidth(), 8);
    EXPECT_EQ(GetFontHeight(), 16);
}

// The box covers x 8 to 568 and y 17 to 374, both ends included: one cell in from the left and
// top, and 576 - 8 and 391 - 17 on the right and bottom. The old background image is released, and
// drawing goes back to the main layer.
TEST_F(LayersTest, WithoutPictureTheBoxFillsTheFramedAreaBlendedOntoTransparent) {
    const int32_t OLD = SCRBACKHAND;
    SUB_INITBACKGROUND();
    EXPECT_FALSE(IsImage(OLD));
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    ASSERT_EQ(GetImageWidth(SCRBACKHAND), 576);
    ASSERT_EQ(GetImageHeight(SCRBACKHAND), 391);
    const uint32_t BOX = ARGB(155, 0, 0, 24);  // BACKGROUNDCOLOR over transparent black
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 8, 17), BOX);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 568, 374), BOX);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 7, 17), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 8, 16), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 569, 374), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 568, 375), 0u);
}

// A one-colour 10 x 10 picture is stretched over x 8 to 567 and y 17 to 372. That is one pixel
// short of the box on the right and two at the bottom.
TEST_F(LayersTest, PictureIsStretchedJustInsideTheCellGrid) {
    BGIMG = CreateImage(10, 10);
    SetDrawTarget(BGIMG);
    SetDrawColors(0, ARGB(255, 200, 10, 20));
    ClearTarget();
    SetDrawTarget(SCRMAINHAND);
    SUB_INITBACKGROUND();
    const uint32_t PICTURE = ARGB(255, 200, 10, 20);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 8, 17), PICTURE);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 567, 372), PICTURE);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 568, 372), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 567, 373), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 7, 100), 0u);
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);

    // With the switch off the box is built even though a picture is loaded.
    BACKGROUNDIMGTOGGLE = -1;
    SUB_INITBACKGROUND();
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 568, 374), ARGB(155, 0, 0, 24));
}

// Handles 0 and -5000 are no images. Each falls back to the box, and nothing reaches the
// platform's error records.
TEST_F(LayersTest, APictureHandleThatIsNoImageGivesTheBox) {
    for (int32_t HANDLE : {0, -5000}) {
        BGIMG = HANDLE;
        HeadlessClearRecords();
        SUB_INITBACKGROUND();
        EXPECT_TRUE(HeadlessErrors().empty()) << HANDLE;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 568, 374), ARGB(155, 0, 0, 24)) << HANDLE;
    }
}

// With the console shown, a resize writes the clear-screen and cursor-home escape to it.
// LayersTest.ResizeWithoutConsoleWritesNothingToIt checks that nothing is written when the console
// is hidden.
TEST_F(LayersTest, ResizeRebuildsLayersGeometryBuffersAndClearsTheConsole) {
    ShowConsole();
    const int32_t OLD[4] = {SCRMAINHAND, SCRBACKHAND, SCRANIMHAND, SCRGLOWHAND};
    SCREENBUFFER[3][4] = "x";
    SCREENZEROBUFFER[5][6] = "y";
    HeadlessClearRecords();
    SUB_RESIZEEVERYTHING(800.5, 600.4);  // rounded to 800 x 600

    const int32_t NOW[4] = {SCRMAINHAND, SCRBACKHAND, SCRANIMHAND, SCRGLOWHAND};
    for (int L = 0; L < 4; L++) {
        EXPECT_FALSE(IsImage(OLD[L])) << L;
        ASSERT_TRUE(IsImage(NOW[L])) << L;
        EXPECT_EQ(GetImageWidth(NOW[L]), 800) << L;
        EXPECT_EQ(GetImageHeight(NOW[L]), 600) << L;
    }
    EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    // The text area is two columns and two rows smaller than the window: 98 - 2 = 96 and 33 - 2 =
    // 31.
    EXPECT_EQ(WINDOWWIDTH, 98);   // 800 / 8 - 2
    EXPECT_EQ(WINDOWHEIGHT, 33);  // 600 / 17 - 2 = 33.29
    EXPECT_EQ(TEXTWIDTH, 96);
    EXPECT_EQ(TEXTHEIGHT, 31);
    for (const SCREENTABLE* BUFFER : {&SCREENBUFFER, &SCREENZEROBUFFER}) {
        // Each buffer holds the window's 98 columns, the two frame columns and index 0, which the
        // loop skips. Each column holds 33 + 2 + 1 cells, and every cell is emptied.
        ASSERT_EQ(BUFFER->size(), size_t(98 + 2 + 1));
        for (size_t C = 1; C < BUFFER->size(); C++) {
            ASSERT_EQ((*BUFFER)[C].size(), size_t(33 + 2 + 1));
            for (const std::string& CELLTEXT : (*BUFFER)[C]) EXPECT_TRUE(CELLTEXT.empty());
        }
    }
    // The background of the new size, the animation and glow layers empty.
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 792, 583), ARGB(155, 0, 0, 24));
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRBACKHAND, 793, 583), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 400, 300), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 400, 300), 0u);
    // The text is laid out for the new grid.
    EXPECT_EQ(LINEASMAPPED.size(), size_t(31 + 1 + 1));
    EXPECT_EQ(VISIBLELINES, 1);
    // Fonts went to the animation and glow layers.
    SetDrawTarget(SCRANIMHAND);
    EXPECT_EQ(GetFontHeight(), 16);
    SetDrawTarget(SCRMAINHAND);

    ASSERT_FALSE(HeadlessConsoleLines().empty());
    EXPECT_EQ(HeadlessConsoleLines().back(), std::string("\x1b[2J\x1b[H"));
}

TEST_F(LayersTest, ResizeWithoutConsoleWritesNothingToIt) {
    HeadlessClearRecords();
    SUB_RESIZEEVERYTHING(576, 391);
    EXPECT_TRUE(HeadlessConsoleLines().empty());
    EXPECT_EQ(GetImageWidth(SCRMAINHAND), 576);
}

// Widths or heights below one pixel, negative, NaN or 40000 make no layers. The old handles stay,
// and so does the start-up window width of 576 / 8 - 2 = 70.
TEST_F(LayersTest, ResizeToASizeWithoutLayersKeepsEverything) {
    const int32_t OLD[4] = {SCRMAINHAND, SCRBACKHAND, SCRANIMHAND, SCRGLOWHAND};
    struct SIZE {
        double W, H;
    };
    for (const SIZE& S :
         {SIZE{0.4, 300}, SIZE{600, -2}, SIZE{std::numeric_limits<double>::quiet_NaN(), 300}, SIZE{40000, 300}}) {
        SUB_RESIZEEVERYTHING(S.W, S.H);
        const int32_t NOW[4] = {SCRMAINHAND, SCRBACKHAND, SCRANIMHAND, SCRGLOWHAND};
        for (int L = 0; L < 4; L++) {
            EXPECT_EQ(NOW[L], OLD[L]) << S.W << " x " << S.H;
            EXPECT_TRUE(IsImage(NOW[L]));
        }
        EXPECT_EQ(WINDOWWIDTH, 70);
        EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
    }
}

}  // namespace
