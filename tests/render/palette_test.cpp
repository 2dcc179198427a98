// Palette and colour maths: the hue formula, the largest of three, the
// colour at a phase around the palette, the base colours, the ten palette
// matrices and the plain text colour.
#include <cmath>

#include "render_fixture.h"

using namespace renderfixture;

namespace {

class Palette : public ::testing::Test {
protected:
    void SetUp() override { SUB_STARTSTATE(); }
};

std::vector<uint32_t> TABLE(std::initializer_list<uint32_t> ENTRIES) {
    std::vector<uint32_t> T{0};
    T.insert(T.end(), ENTRIES);
    return T;
}

TEST_F(Palette, StartUpColours) {
    const uint32_t BASE[] = {RGBA(255, 0, 0),   RGBA(255, 255, 0), RGBA(0, 255, 0),
                             RGBA(0, 255, 255), RGBA(0, 0, 255),   RGBA(255, 0, 255)};
    const uint32_t PALETTE[] = {RGBA(67, 179, 174),  RGBA(186, 255, 255), RGBA(119, 171, 86),
                                RGBA(229, 255, 147), RGBA(110, 139, 61),  RGBA(177, 255, 235)};
    for (int K = 1; K <= 6; K++) {
        EXPECT_EQ(COLORLISTMANUAL[size_t(K)], BASE[K - 1]) << K;
        EXPECT_EQ(COLORLIST[size_t(K)], PALETTE[K - 1]) << K;
    }
    EXPECT_EQ(TEXTFAST, RGBA(103, 202, 198));
}

// Red, green and blue through each matrix give the matrix's three rows
// (times 255, rounded to even); yellow = red + green shows the clamp.
TEST_F(Palette, TheTenMatrices) {
    struct CASE {
        int16_t N;
        uint32_t RED, GREEN, BLUE;
    };
    const CASE CASES[] = {
        {0, RGBA(0, 0, 0), RGBA(0, 0, 0), RGBA(0, 0, 0)},
        {1, RGBA(255, 0, 0), RGBA(0, 255, 0), RGBA(0, 0, 255)},
        {2, RGBA(67, 179, 174), RGBA(119, 171, 86), RGBA(110, 139, 61)},
        // 0.5 * 255 = 127.5 rounds to the even 128.
        {3, RGBA(252, 40, 71), RGBA(255, 128, 0), RGBA(130, 102, 68)},
        {4, RGBA(175, 64, 53), RGBA(218, 166, 82), RGBA(58, 78, 95)},
        {5, RGBA(196, 166, 97), RGBA(166, 111, 181), RGBA(255, 128, 0)},
        {6, RGBA(205, 87, 0), RGBA(0, 144, 0), RGBA(169, 169, 169)},
        {7, RGBA(199, 21, 133), RGBA(236, 204, 96), RGBA(254, 76, 64)},
        {8, RGBA(0, 255, 127), RGBA(153, 50, 204), RGBA(169, 169, 169)},
        {9, RGBA(139, 105, 105), RGBA(230, 128, 109), RGBA(205, 133, 63)},
        {10, RGBA(0, 0, 0), RGBA(0, 0, 0), RGBA(0, 0, 0)},
        {-1, RGBA(0, 0, 0), RGBA(0, 0, 0), RGBA(0, 0, 0)},
    };
    for (const CASE& C : CASES) {
        PALETTECONSTANT = C.N;
        SUB_SETPALETTE();
        EXPECT_EQ(COLORLIST[1], C.RED) << C.N;
        EXPECT_EQ(COLORLIST[3], C.GREEN) << C.N;
        EXPECT_EQ(COLORLIST[5], C.BLUE) << C.N;
    }
    PALETTECONSTANT = 3;
    SUB_SETPALETTE();
    EXPECT_EQ(COLORLIST[2], RGBA(255, 168, 71));  // (507.2, 167.535, 70.89)
}

TEST_F(Palette, TextColourFollowsMatrixAndPhase) {
    PALETTECONSTANT = 1;
    SUB_SETPALETTE();
    // 0.05 * 6 is a little above 0.3: green 76.50000000000001 rounds up.
    EXPECT_EQ(TEXTFAST, RGBA(255, 77, 0));
    PALETTECONSTANT = 0;
    SUB_SETPALETTE();
    EXPECT_EQ(TEXTFAST, RGBA(0, 0, 0));
    for (int K = 1; K <= 6; K++) EXPECT_EQ(COLORLIST[size_t(K)], RGBA(0, 0, 0));
    PALETTECONSTANT = 1;
    HUEROTATION = 0.5;
    SUB_SETPALETTE();
    EXPECT_EQ(TEXTFAST, RGBA(0, 255, 255));
}

TEST_F(Palette, BaseColoursAloneLeaveThePalette) {
    const std::vector<uint32_t> BEFORE = COLORLIST;
    const uint32_t TEXTBEFORE = TEXTFAST;
    HUEOFFSET = 0;
    SUB_INITCOLORLIST();
    EXPECT_EQ(COLORLISTMANUAL[1], RGBA(255, 128, 128));  // weight 0: hue 0 is pink
    EXPECT_EQ(COLORLIST, BEFORE);
    EXPECT_EQ(TEXTFAST, TEXTBEFORE);
}

TEST_F(Palette, HueFormula) {
    struct CASE {
        double HUE, WEIGHT;
        uint32_t COLOR;
    };
    const CASE CASES[] = {
        {0.0, 0.5, RGBA(255, 0, 0)},     {1.0 / 6, 0.5, RGBA(255, 255, 0)},   {1.0 / 3, 0.5, RGBA(0, 255, 0)},
        {0.5, 0.5, RGBA(0, 255, 255)},   {2.0 / 3, 0.5, RGBA(0, 0, 255)},     {5.0 / 6, 0.5, RGBA(255, 0, 255)},
        {0.0, 0.0, RGBA(255, 128, 128)}, {2.0 / 3, 0.0, RGBA(127, 128, 255)}, {0.0, 0.25, RGBA(255, 85, 85)},
        {0.1, 0.5, RGBA(255, 149, 0)},   {0.7, 0.3, RGBA(106, 40, 255)},      {1.0, 0.5, RGBA(255, 0, 0)},
    };
    for (const CASE& C : CASES) EXPECT_EQ(FUNC_HPRGB(C.HUE, C.WEIGHT), C.COLOR) << C.HUE << " " << C.WEIGHT;
    // At the full weight the largest channel is 0 up to rounding at these
    // hues: any colour will do, but an opaque one.
    for (double HUE : {0.0, 1.0 / 3, 2.0 / 3, 0.5}) EXPECT_EQ(GetAlpha(FUNC_HPRGB(HUE, 1.0)), 255) << HUE;
}

TEST_F(Palette, LargestOfThreeKeepsTheEarlierOnATie) {
    EXPECT_EQ(FUNC_MAX3(1, 1, 0), 1.0L);
    EXPECT_EQ(FUNC_MAX3(-1, -2, -3), -1.0L);
    EXPECT_EQ(FUNC_MAX3(1, 2, 3), 3.0L);
    EXPECT_EQ(FUNC_MAX3(1, 3, 2), 3.0L);
    // The two zeros are equal: which one comes back shows the tie rule.
    EXPECT_FALSE(std::signbit(FUNC_MAX3(0.0, -0.0, -1)));
    EXPECT_TRUE(std::signbit(FUNC_MAX3(-0.0, 0.0, -1)));
}

TEST_F(Palette, ColourAtAPhase) {
    // Six entries: x = 0 and 1 give entry 1, x = k/6 entry k + 1.
    EXPECT_EQ(FUNC_HINTERP(0, COLORLIST), COLORLIST[1]);
    EXPECT_EQ(FUNC_HINTERP(1, COLORLIST), COLORLIST[1]);
    EXPECT_EQ(FUNC_HINTERP(0.5, COLORLIST), COLORLIST[4]);
    EXPECT_EQ(FUNC_HINTERP(5.0 / 6, COLORLIST), COLORLIST[6]);
    // Between entries the channels run linearly; past the last entry the
    // way leads back to entry 1.
    const std::vector<uint32_t> THREE = TABLE({RGBA(0, 100, 255), RGBA(100, 0, 255), RGBA(200, 50, 0)});
    EXPECT_EQ(FUNC_HINTERP(1.0 / 6, THREE), RGBA(50, 50, 255));
    // From entry 3 a quarter of the way to entry 1: (150, 62.5, 63.75), the
    // tie rounded to the even 62.
    EXPECT_EQ(FUNC_HINTERP(0.75, THREE), RGBA(150, 62, 64));
    EXPECT_EQ(FUNC_HINTERP(0.8, THREE), RGBA(120, 70, 102));
    EXPECT_EQ(GetAlpha(FUNC_HINTERP(0.3, COLORLIST)), 255);
}

// A phase outside 0 to 1 would address entries outside the table: it is
// taken around the cycle instead, and a phase that is no number reads
// entry 1.
TEST_F(Palette, PhaseOutsideTheCycle) {
    EXPECT_EQ(FUNC_HINTERP(-0.25, COLORLIST), FUNC_HINTERP(0.75, COLORLIST));
    EXPECT_EQ(FUNC_HINTERP(1.5, COLORLIST), COLORLIST[4]);
    EXPECT_EQ(FUNC_HINTERP(1.1, COLORLIST), FUNC_HINTERP(0.1, COLORLIST));
    EXPECT_EQ(FUNC_HINTERP(-3.0, COLORLIST), COLORLIST[1]);
    EXPECT_EQ(FUNC_HINTERP(std::nan(""), COLORLIST), COLORLIST[1]);
    EXPECT_EQ(FUNC_HINTERP(INFINITY, COLORLIST), COLORLIST[1]);
    EXPECT_EQ(FUNC_HINTERP(0.5, std::vector<uint32_t>{0}), RGBA(0, 0, 0));
}

}  // namespace
