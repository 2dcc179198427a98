// The glow: one pass over a small layer, its rounding and clamping, the
// snapshot that keeps a pass from feeding itself, and the reset that paints
// the body text alone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layers_fixture.h"
#include "render/pixels.h"

namespace {

// Every test runs with each level of bulk loops that the processor has; the
// small layer is wide enough for whole vectors of 16 pixels.
class GlowTest : public ::testing::TestWithParam<int16_t> {
protected:
    static constexpr int32_t W = 40, H = 6;
    int32_t LAYER = 0;

    void SetUp() override {
        SUB_TESTSTARTUP("a b");
        PIXELSIMDLEVEL = GetParam();
        LAYER = CreateImage(W, H);
    }

    void TearDown() override { PIXELSIMDLEVEL = FUNC_PIXELSIMDMAX(); }

    // One pass with the layer as display image and drawing target, as the
    // main loop runs it.
    void SUB_PASS() {
        SetDisplayImage(LAYER);
        SUB_GLOWAPPLY();
        SetDisplayImage(SCRMAINHAND);
    }

    std::vector<uint32_t> FUNC_PIXELS() const {
        const uint32_t* P = GetImagePixels(LAYER);
        return std::vector<uint32_t>(P, P + W * H);
    }
};

constexpr uint32_t WHITE = ARGB(255, 255, 255, 255);

TEST_P(GlowTest, OneWhitePixelSpreadsToItsFourNeighbours) {
    SUB_SETLAYERPIXEL(LAYER, 20, 2, WHITE);
    SUB_PASS();
    // Each neighbour: channel average 63.75 * 1.025 = 65.3 -> 65, alpha
    // 3 * 63.75 = 191.25 -> 191, blended onto transparent black.
    const uint32_t SPREAD = ARGB(191, 49, 49, 49);
    for (int32_t Y = 0; Y < H; Y++) {
        for (int32_t X = 0; X < W; X++) {
            const bool NEIGHBOUR = (X == 20 && (Y == 1 || Y == 3)) || (Y == 2 && (X == 19 || X == 21));
            const uint32_t EXPECTED = X == 20 && Y == 2 ? WHITE : NEIGHBOUR ? SPREAD : 0u;
            EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, X, Y), EXPECTED) << X << "," << Y;
        }
    }
}

TEST_P(GlowTest, BorderRowsAndColumnsNeverChange) {
    SUB_SETLAYERPIXEL(LAYER, 1, 1, WHITE);
    SUB_SETLAYERPIXEL(LAYER, W - 2, H - 2, WHITE);
    SUB_PASS();
    for (int32_t X = 0; X < W; X++) {
        EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, X, 0), 0u) << X;
        EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, X, H - 1), 0u) << X;
    }
    for (int32_t Y = 0; Y < H; Y++) {
        EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 0, Y), 0u) << Y;
        EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, W - 1, Y), 0u) << Y;
    }
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 2, 1), ARGB(191, 49, 49, 49));
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, W - 2, H - 3), ARGB(191, 49, 49, 49));
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, W - 3, H - 2), ARGB(191, 49, 49, 49));
}

TEST_P(GlowTest, TransparentLayerStaysUnchanged) {
    SUB_PASS();
    EXPECT_EQ(FUNC_PIXELS(), std::vector<uint32_t>(W * H, 0u));
    // Colour without brightness does not spread either: only the channels
    // count, not the neighbours' alpha.
    for (int32_t X = 0; X < W; X++) SUB_SETLAYERPIXEL(LAYER, X, 2, ARGB(255, 0, 0, 0));
    const std::vector<uint32_t> BEFORE = FUNC_PIXELS();
    SUB_PASS();
    EXPECT_EQ(FUNC_PIXELS(), BEFORE);
}

TEST_P(GlowTest, EachPassReadsTheLayerAsItWasBefore) {
    // A white pixel next to the left border: its right neighbour changes,
    // the pixel after that must not see the change within the same pass.
    SUB_SETLAYERPIXEL(LAYER, 1, 2, WHITE);
    SUB_PASS();
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 2, 2), ARGB(191, 49, 49, 49));
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 3, 2), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 2, 3), 0u);
    // The second pass spreads one step further.
    SUB_PASS();
    EXPECT_NE(FUNC_LAYERPIXEL(LAYER, 3, 2), 0u);
}

TEST_P(GlowTest, ComponentsAreRoundedTiesToEvenAndClamped) {
    // Four white neighbours: 255 * 1.025 clamps to 255, alpha 765 to 255,
    // and the opaque result replaces the red pixel.
    SUB_SETLAYERPIXEL(LAYER, 20, 2, ARGB(255, 255, 0, 0));
    for (auto [X, Y] : {std::pair{20, 1}, std::pair{20, 3}, std::pair{19, 2}, std::pair{21, 2}})
        SUB_SETLAYERPIXEL(LAYER, X, Y, WHITE);
    // Pixel (1, 4) has a single dim neighbour of red 10: alpha 2.5 rounds to
    // 2 (even), red 2.5 * 1.025 = 2.56 to 3, blended over opaque white.
    SUB_SETLAYERPIXEL(LAYER, 1, 4, WHITE);
    SUB_SETLAYERPIXEL(LAYER, 1, 3, ARGB(0, 10, 0, 0));
    SUB_PASS();
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 20, 2), WHITE);
    EXPECT_EQ(FUNC_LAYERPIXEL(LAYER, 1, 4), ARGB(255, 253, 253, 253));
}

TEST_P(GlowTest, ResetPaintsOnlyTheBodyTextOnTransparentBlack) {
    // Leftovers of an earlier glow are cleared.
    SUB_SETLAYERPIXEL(SCRGLOWHAND, 1, 1, WHITE);
    SUB_SETLAYERPIXEL(SCRGLOWHAND, 100, 300, WHITE);
    SetDrawColors(0, ARGB(255, 1, 2, 3));
    ClearTarget();
    SUB_GLOWRESET();
    EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 1, 1), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 100, 300), 0u);
    // The blank of "a b" (column 3, row 2): the text background over
    // transparent black. The cursor's cell (column 2) holds the body text's
    // background too: no cursor on the glow layer.
    const uint32_t TEXTBACKONCLEAR = ARGB(100, 0, 19, 31);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 3 * 8 + 1, 2 * 17 + 1), TEXTBACKONCLEAR);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 2 * 8, 2 * 17), TEXTBACKONCLEAR);
    // No frame line (column 1), no status bar (row 1, row 21).
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 1 * 8 + 1, 2 * 17 + 1), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 10 * 8, 1 * 17 + 1), 0u);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, 10 * 8, 21 * 17 + 1), 0u);
    // The main layer is left alone.
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 5, 5), ARGB(255, 1, 2, 3));
    // With the mirror on, the body text is recorded again at its cells,
    // whichever layer it is drawn on; nothing else is.
    SCREENBUFFERTOGGLE = 1;
    SUB_SCREENBUFFRESET(SCREENBUFFER);
    SUB_GLOWRESET();
    EXPECT_EQ(SCREENBUFFER[3][3], "a");
    EXPECT_EQ(SCREENBUFFER[5][3], "b");
    EXPECT_EQ(SCREENBUFFER[2][3], "");  // the left frame line
    EXPECT_EQ(SCREENBUFFER[2][2], "");  // the frame's top-left corner
}

TEST_P(GlowTest, FullSizePassMatchesThePixelByPixelDefinition) {
    // A pass over the glow layer holding text, checked against the rule
    // carried out with the platform's own colour routines.
    SUB_TESTSTARTUP("The glow (of [text]) burns in\rand spreads {while} idle: 0123456789\rover several rows");
    SUB_GLOWRESET();
    for (int32_t X = 200; X < 260; X++) SUB_SETLAYERPIXEL(SCRGLOWHAND, X, 100, ARGB(90 + X % 100, X % 256, 200, 17));
    const int32_t W = 576, H = 391;
    PIXELSIMDLEVEL = GetParam();
    const std::vector<uint32_t> BEFORE(GetImagePixels(SCRGLOWHAND), GetImagePixels(SCRGLOWHAND) + W * H);
    SetDisplayImage(SCRGLOWHAND);
    SUB_GLOWAPPLY();
    SetDisplayImage(SCRMAINHAND);
    int32_t CHANGED = 0;
    for (int32_t Y = 0; Y < H; Y++) {
        for (int32_t X = 0; X < W; X++) {
            uint32_t EXPECTED = BEFORE[size_t(Y * W + X)];
            if (X > 0 && Y > 0 && X < W - 1 && Y < H - 1) {
                const uint32_t N[4] = {BEFORE[size_t((Y + 1) * W + X)], BEFORE[size_t(Y * W + X - 1)],
                                       BEFORE[size_t(Y * W + X + 1)], BEFORE[size_t((Y - 1) * W + X)]};
                double R = 0, G = 0, B = 0;
                for (uint32_t C : N) R += GetRed(C), G += GetGreen(C), B += GetBlue(C);
                R *= 0.25, G *= 0.25, B *= 0.25;
                EXPECTED = BlendColor(PackColor(R * 1.025, G * 1.025, B * 1.025, R + G + B), EXPECTED);
            }
            CHANGED += EXPECTED != BEFORE[size_t(Y * W + X)];
            ASSERT_EQ(FUNC_LAYERPIXEL(SCRGLOWHAND, X, Y), EXPECTED) << X << "," << Y;
        }
    }
    EXPECT_GT(CHANGED, 5000);
}

TEST_P(GlowTest, RandomLayersGiveThePixelsOfThePortableLoop) {
    // Random colours reach every channel sum, the rounding halves included;
    // widths leave rows with and without a partial vector at the end. The
    // glow also reads another image than it writes, as a snapshot.
    std::mt19937 RANDOM(7);
    for (int32_t WIDTH : {3, 17, 18, 35, 64, 101}) {
        const int32_t SOURCE = CreateImage(WIDTH, 23), TARGET = CreateImage(WIDTH, 23);
        for (int32_t I = 0; I < WIDTH * 23; I++) {
            const uint32_t C = RANDOM();
            // Whole stretches of the same alpha: transparent, opaque, any.
            const uint32_t A = (I / 16) % 3 == 0 ? 0u : (I / 16) % 3 == 1 ? 255u : C >> 24;
            GetImagePixels(SOURCE)[I] = (A << 24) | (C & 0x00FFFFFFu);
            GetImagePixels(TARGET)[I] = RANDOM();
        }
        const std::vector<uint32_t> SOURCEPIXELS(GetImagePixels(SOURCE), GetImagePixels(SOURCE) + WIDTH * 23);
        const std::vector<uint32_t> TARGETPIXELS(GetImagePixels(TARGET), GetImagePixels(TARGET) + WIDTH * 23);
        std::vector<uint32_t> RESULTS[2][2];  // [portable, this level][same image, another]
        for (int RUN = 0; RUN < 2; RUN++) {
            PIXELSIMDLEVEL = RUN == 0 ? 0 : GetParam();
            std::copy(SOURCEPIXELS.begin(), SOURCEPIXELS.end(), GetImagePixels(SOURCE));
            std::copy(TARGETPIXELS.begin(), TARGETPIXELS.end(), GetImagePixels(TARGET));
            SetDisplayImage(SOURCE);
            SUB_GLOWAPPLY();
            RESULTS[RUN][0].assign(GetImagePixels(SOURCE), GetImagePixels(SOURCE) + WIDTH * 23);
            SetDrawTarget(TARGET);  // SOURCE stays the display image
            SUB_GLOWAPPLY();
            RESULTS[RUN][1].assign(GetImagePixels(TARGET), GetImagePixels(TARGET) + WIDTH * 23);
        }
        SetDisplayImage(SCRMAINHAND);
        EXPECT_EQ(RESULTS[1][0], RESULTS[0][0]) << WIDTH;
        EXPECT_EQ(RESULTS[1][1], RESULTS[0][1]) << WIDTH;
        EXPECT_NE(RESULTS[0][0], SOURCEPIXELS) << WIDTH;
        ReleaseImage(SOURCE);
        ReleaseImage(TARGET);
    }
}

// A frame of full-HD size is worked on in bands of rows by several threads:
// the glow pass (in place and from another image) and the laying of the
// layers must give every pixel that one thread gives, the rows where bands
// meet included.
TEST(GlowBands, SeveralThreadsGiveThePixelsOfOne) {
    SUB_TESTSTARTUP("bands of rows");
    SUB_RESIZEEVERYTHING(1920, 1080);
    const int32_t W = GetImageWidth(SCRMAINHAND), H = GetImageHeight(SCRMAINHAND);
    ASSERT_GE(FUNC_BANDCOUNT(int64_t(W) * H), RENDERTHREADS > 1 ? 2 : 1);
    std::mt19937 RANDOM(17);
    std::vector<uint32_t> LAYERS[3];
    const int32_t HANDS[3] = {SCRANIMHAND, SCRBACKHAND, SCRGLOWHAND};
    for (int L = 0; L < 3; L++) {
        ASSERT_EQ(GetImageWidth(HANDS[L]), W);
        LAYERS[L].resize(size_t(W) * size_t(H));
        for (uint32_t& C : LAYERS[L]) C = RANDOM() & (L == 2 ? 0x80FFFFFFu : 0xFFFFFFFFu);
    }
    const int32_t OTHER = CreateImage(W, H);
    const int32_t KEPT = RENDERTHREADS;
    std::vector<uint32_t> RESULTS[2][3];  // [one thread, several][in place, from another, frame]
    for (int RUN = 0; RUN < 2; RUN++) {
        RENDERTHREADS = RUN == 0 ? 1 : 4;
        for (int L = 0; L < 3; L++) std::copy(LAYERS[L].begin(), LAYERS[L].end(), GetImagePixels(HANDS[L]));
        std::copy(LAYERS[0].begin(), LAYERS[0].end(), GetImagePixels(OTHER));
        SetDisplayImage(SCRGLOWHAND);
        SUB_GLOWAPPLY();
        RESULTS[RUN][0].assign(GetImagePixels(SCRGLOWHAND), GetImagePixels(SCRGLOWHAND) + W * H);
        SetDrawTarget(OTHER);  // the glow layer stays the display image
        SUB_GLOWAPPLY();
        RESULTS[RUN][1].assign(GetImagePixels(OTHER), GetImagePixels(OTHER) + W * H);
        SetDisplayImage(SCRMAINHAND);
        ANIMATIONMODE = 2;
        BACKGROUNDIMGTOGGLE = 1;
        GLOWTOGGLE = 1;
        LASTACTION = GetDaySeconds() - 10;
        SUB_PRINTEVERYTHING();
        RESULTS[RUN][2].assign(GetImagePixels(SCRMAINHAND), GetImagePixels(SCRMAINHAND) + W * H);
    }
    RENDERTHREADS = KEPT;
    ReleaseImage(OTHER);
    for (int WHAT = 0; WHAT < 3; WHAT++) EXPECT_TRUE(RESULTS[1][WHAT] == RESULTS[0][WHAT]) << WHAT;
    EXPECT_FALSE(RESULTS[0][0] == LAYERS[2]);
}

TEST(GlowComponentTest, WholeNumberRuleMatchesTheFloatingPointRule) {
    for (int32_t S = 0; S <= 1020; S++)
        ASSERT_EQ(FUNC_GLOWCOMPONENT(S), GetRed(PackColor(double(S) * 0.25 * 1.025, 0, 0))) << S;
}

std::vector<int16_t> FUNC_LEVELS() {
    std::vector<int16_t> LEVELS;
    for (int16_t L = 0; L <= FUNC_PIXELSIMDMAX(); L++) LEVELS.push_back(L);
    return LEVELS;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, GlowTest, ::testing::ValuesIn(FUNC_LEVELS()));

}  // namespace
