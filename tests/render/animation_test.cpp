// The animated background: the set-up from the random sequence, the first
// step of each mode, the centred drawing routines, and the places where a
// step would divide by zero or run past its table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "layers_fixture.h"

namespace {

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SUB_TESTSTARTUP("abc\rdef");
        SUB_SETANIMATION();
    }

    // The pixels of a rectangle of a layer, row by row.
    static std::vector<uint32_t> FUNC_REGION(int32_t LAYER, int32_t X, int32_t Y, int32_t W, int32_t H) {
        std::vector<uint32_t> PIXELS;
        for (int32_t J = 0; J < H; J++)
            for (int32_t I = 0; I < W; I++) PIXELS.push_back(FUNC_LAYERPIXEL(LAYER, X + I, Y + J));
        return PIXELS;
    }

    // Text as the platform draws it in green on opaque black cells.
    static std::vector<uint32_t> FUNC_GREENTEXT(const std::string& TEXT) {
        const int32_t W = 8 * int32_t(TEXT.size());
        const int32_t IMAGE = CreateImage(W, 16);
        const int32_t TARGET = GetDrawTarget();
        SetDrawTarget(IMAGE);
        SetDrawColors(ARGB(255, 0, 155, 0), ARGB(255, 0, 0, 0));
        RenderText(0, 0, TEXT);
        SetDrawTarget(TARGET);
        std::vector<uint32_t> PIXELS = FUNC_REGION(IMAGE, 0, 0, W, 16);
        ReleaseImage(IMAGE);
        return PIXELS;
    }

    static void SUB_STEP(int16_t MODE) {
        ANIMATIONMODE = MODE;
        SUB_ANIMATIONUPDATE();
        EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    }
};

TEST_F(AnimationTest, SetUpDrawsItsNumbersInOrderFromTheGenerator) {
    SeedRandom(99);
    std::vector<double> R(40 + 576 + 4);
    for (double& V : R) V = NextRandom();
    SeedRandom(99);
    SUB_INITANIMATIONPOINTS();
    SUB_INITANIMATIONCOLUMNS();
    SUB_INITANIMATIONFIELD();

    EXPECT_EQ(POSITION[1].X, 576 * (R[0] - 0.5));
    EXPECT_EQ(POSITION[1].Y, 391 * (R[1] - 0.5));
    EXPECT_EQ(VELOCITY[1].X, 5 * (R[2] - 0.5));
    EXPECT_EQ(VELOCITY[10].Y, 5 * (R[39] - 0.5));
    ASSERT_EQ(MORPHEUS.size(), 577u);
    EXPECT_EQ(MORPHEUS[1], -int32_t(R[40] * 391));
    EXPECT_EQ(MORPHEUS[576], -int32_t(R[615] * 391));
    const PARTICLE& P = PARTICLES[1][1][1];
    EXPECT_EQ(P.COLOR, PackColor(0, R[616] * 255, R[617] * 255));
    EXPECT_EQ(P.X, 30 * (R[618] - 0.5));
    EXPECT_EQ(P.Y, 30 * (R[619] - 0.5));

    EXPECT_FLOAT_EQ(XCELLS, 57.6f);
    EXPECT_FLOAT_EQ(YCELLS, 39.1f);
    EXPECT_NEAR(NPC, 4.746, 0.001);
    ASSERT_EQ(VECTORFIELD.size(), 59u);
    ASSERT_EQ(VECTORFIELD[1].size(), 40u);
    ASSERT_EQ(PARTICLES[58][39].size(), 6u);
    EXPECT_NEAR(VECTORFIELD[1][1].X, -849, 0.001);
    EXPECT_NEAR(VECTORFIELD[58][1].X, 861, 0.001);
    EXPECT_NEAR(VECTORFIELD[1][1].Y, -571.5, 0.001);
    EXPECT_NEAR(VECTORFIELD[1][39].Y, 568.5, 0.001);
    for (size_t I = 1; I <= 58; I++)
        for (size_t J = 1; J <= 39; J++)
            for (size_t K = 1; K <= 5; K++) {
                const PARTICLE& Q = PARTICLES[I][J][K];
                ASSERT_EQ(GetRed(Q.COLOR), 0);
                ASSERT_EQ(GetAlpha(Q.COLOR), 255);
                ASSERT_TRUE(Q.X >= -15 && Q.X < 15 && Q.Y >= -15 && Q.Y < 15);
            }
    EXPECT_EQ(CHARGES[1].GAINXX, -0.05);
    EXPECT_EQ(CHARGES[2].GAINYY, 0.05);
    EXPECT_EQ(CHARGECOUNT, 1);
}

TEST_F(AnimationTest, ModeZeroClearsTheLayerToItsBackgroundColour) {
    SUB_SETLAYERPIXEL(SCRANIMHAND, 10, 10, ARGB(255, 1, 2, 3));
    SUB_STEP(0);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 10, 10), ARGB(255, 0, 0, 0));  // a new image's background
    // After the mode key's colours 0, 0 the layer clears to transparent.
    SetDrawTarget(SCRANIMHAND);
    SetDrawColors(0, 0);
    SetDrawTarget(SCRMAINHAND);
    SUB_STEP(0);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 10, 10), 0u);
    // An unknown mode draws nothing.
    SUB_SETLAYERPIXEL(SCRANIMHAND, 10, 10, ARGB(255, 1, 2, 3));
    SUB_STEP(7);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 10, 10), ARGB(255, 1, 2, 3));
}

TEST_F(AnimationTest, ModeOneDrawsThePotentialInBlocks) {
    for (int32_t I = 1; I <= 10; I++) POSITION[size_t(I)] = {102, 4}, VELOCITY[size_t(I)] = {0, 0};
    SUB_STEP(1);
    // Grid point (2, 4): ten points at distance 100, v = 15 * 0.1 = 1.5:
    // (382.5, 191.25, 95.6) -> (255, 191, 96). Its block runs from layer
    // pixel (288 + 2 - 5, 195.5 - 4 + 5) to (288 + 2 + 4, 195.5 - 4 - 4),
    // the halves rounded up: columns 285 to 294, rows 188 to 197.
    const uint32_t NEAR = ARGB(255, 255, 191, 96);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 285, 188), NEAR);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 294, 197), NEAR);
    EXPECT_NE(FUNC_LAYERPIXEL(SCRANIMHAND, 290, 187), NEAR);
    EXPECT_NE(FUNC_LAYERPIXEL(SCRANIMHAND, 290, 198), NEAR);
    // Grid point (-98, 4): distance 200, v = 0.75: (191.25, 95.6, 47.8).
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 185, 190), ARGB(255, 191, 96, 48));
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 194, 190), ARGB(255, 191, 96, 48));
}

// The opaque blocks meet: one step covers every pixel of the layer, also
// where the centre falls between two pixels (odd sizes, such as the
// start-up height 391).
TEST_F(AnimationTest, ModeOneBlocksCoverTheLayerAtEverySize) {
    const std::pair<int32_t, int32_t> SIZES[] = {{576, 391}, {576, 390}, {577, 391}, {513, 257}};
    for (const auto& [W, H] : SIZES) {
        ReleaseImage(SCRANIMHAND);
        SCRANIMHAND = CreateImage(W, H);
        SUB_STEP(1);
        int64_t UNCOVERED = 0;
        std::string FIRST;
        for (int32_t Y = 0; Y < H; Y++)
            for (int32_t X = 0; X < W; X++)
                if (GetAlpha(FUNC_LAYERPIXEL(SCRANIMHAND, X, Y)) != 255 && UNCOVERED++ == 0)
                    FIRST = std::to_string(X) + "," + std::to_string(Y);
        EXPECT_EQ(UNCOVERED, 0) << W << " x " << H << ", first at " << FIRST;
    }
}

TEST_F(AnimationTest, ModeOnePointsBounceAtTheEdges) {
    for (int32_t I = 1; I <= 10; I++) POSITION[size_t(I)] = {0, 0}, VELOCITY[size_t(I)] = {0, 0};
    POSITION[1] = {287, 0}, VELOCITY[1] = {3, 0};    // crosses the right edge
    POSITION[2] = {-400, 0}, VELOCITY[2] = {-2, 0};  // far outside on the left
    POSITION[3] = {0, 195}, VELOCITY[3] = {0, 1};    // crosses the top
    SUB_STEP(1);
    EXPECT_EQ(POSITION[1].X, 290);
    EXPECT_EQ(VELOCITY[1].X, -3);
    EXPECT_EQ(POSITION[2].X, -402);
    EXPECT_EQ(VELOCITY[2].X, 2);
    EXPECT_EQ(POSITION[3].Y, 196);
    EXPECT_EQ(VELOCITY[3].Y, -1);
    SUB_STEP(1);
    EXPECT_EQ(POSITION[1].X, 287);
    EXPECT_EQ(POSITION[2].X, -400);  // still outside: turned again
    EXPECT_EQ(VELOCITY[2].X, -2);
    SUB_STEP(1);
    EXPECT_EQ(POSITION[2].X, -402);
}

TEST_F(AnimationTest, ModeOnePointOnAGridPointShowsFullHeat) {
    for (int32_t I = 1; I <= 10; I++) POSITION[size_t(I)] = {-200.5, -100.5}, VELOCITY[size_t(I)] = {0, 0};
    POSITION[4] = {2, 4};
    EXPECT_TRUE(std::isinf(FUNC_CALCPOTENTIAL(2, 4)));
    SUB_STEP(1);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 290, 192), ARGB(255, 255, 255, 255));
}

TEST_F(AnimationTest, ModeTwoFadesAndDropsOneCharacterPerColumn) {
    MORPHEUS.assign(577, -30000);
    MORPHEUS[1] = 0;    // falls to row 16 and draws
    MORPHEUS[2] = -20;  // still above the top: draws nothing
    MORPHEUS[3] = 385;  // passes the bottom: starts again above the top
    MORPHEUS[73] = 0;   // beyond the 72 text columns: untouched
    SeedRandom(7);
    const double R1 = NextRandom(), R2 = NextRandom(), R3 = NextRandom(), R4 = NextRandom();
    ASSERT_GE(float(R4), 0.01f) << "choose a seed that shows no title";
    (void)R3;
    SeedRandom(7);
    SUB_STEP(2);
    EXPECT_EQ(MORPHEUS[1], 16);
    EXPECT_EQ(MORPHEUS[2], -4);
    EXPECT_EQ(MORPHEUS[3], -int32_t(R2 * 391));
    EXPECT_EQ(MORPHEUS[4], -30000 + 16);
    EXPECT_EQ(MORPHEUS[72], -30000 + 16);
    EXPECT_EQ(MORPHEUS[73], 0);
    const std::string CHARACTER(1, char(int32_t(std::ceil(R1 * 254))));
    EXPECT_EQ(FUNC_REGION(SCRANIMHAND, 0, 16, 8, 16), FUNC_GREENTEXT(CHARACTER));
    // Everywhere else the transparent layer moved towards black.
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 300, 300), ARGB(20, 0, 0, 0));
    SUB_STEP(2);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 300, 300), ARGB(38, 0, 0, 0));
}

TEST_F(AnimationTest, ModeTwoTitlesAreCentredInTheTextWindowAndReseed) {
    struct TITLE {
        std::string TEXT;
        int32_t X;
        bool TAVIRON;
    };
    for (const TITLE& T : {TITLE{"V o r n", 260, false}, TITLE{"T A V I R O N", 236, true}}) {
        // A seed whose first number shows a title and whose second picks it.
        double SEED = 1;
        for (;; SEED++) {
            SeedRandom(SEED);
            if (float(NextRandom()) < 0.01f && (NextRandom() < 0.1) == T.TAVIRON) break;
        }
        SUB_TESTSTARTUP("abc");
        MORPHEUS.assign(577, -30000);
        SeedRandom(SEED);
        SUB_STEP(2);
        const int32_t W = 8 * int32_t(T.TEXT.size());
        EXPECT_EQ(FUNC_REGION(SCRANIMHAND, T.X, 196, W, 16), FUNC_GREENTEXT(T.TEXT)) << T.TEXT;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, T.X - 1, 196), ARGB(20, 0, 0, 0)) << T.TEXT;
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, T.X + W, 196), ARGB(20, 0, 0, 0)) << T.TEXT;
        // The generator was seeded from the clock.
        const double NEXT = NextRandom();
        SeedRandom(GetDaySeconds());
        EXPECT_EQ(NEXT, NextRandom()) << T.TEXT;
    }
}

TEST_F(AnimationTest, ModeTwoOnALayerWiderThanTheColumnTable) {
    const int32_t WIDE = CreateImage(4700, 40);  // 587 text columns, table of 576
    ReleaseImage(SCRANIMHAND);
    SCRANIMHAND = WIDE;
    SUB_STEP(2);
    ASSERT_EQ(MORPHEUS.size(), 588u);
    for (size_t I = 577; I <= 587; I++) {
        EXPECT_GE(MORPHEUS[I], -39 + 16) << I;
        EXPECT_LE(MORPHEUS[I], 16) << I;
    }
}

// The field at a cell centre from the charges, as the rule gives it.
std::pair<double, double> FUNC_FIELD(double X, double Y) {
    double VX = 0, VY = 0;
    for (int32_t K = 1; K <= int32_t(CHARGECOUNT); K++) {
        const CHARGE& C = CHARGES[size_t(K)];
        const double DX = X - C.X, DY = Y - C.Y, F = 5000 / (DX * DX + DY * DY);
        VX = (VX + C.GAINXX * DX * F) + C.GAINXY * DY * F;
        VY = (VY + C.GAINYY * DY * F) + C.GAINYX * DX * F;
    }
    return {VX, VY};
}

TEST_F(AnimationTest, ModeThreeWithoutSelectionCirclesAroundCursorOne) {
    const std::vector<PARTICLE> BEFORE(PARTICLES[29][20].begin(), PARTICLES[29][20].end());
    SUB_STEP(3);
    EXPECT_EQ(CHARGECOUNT, 1);
    EXPECT_EQ(CHARGES[1].X, 2 * 8 - 288);  // cursor 1 at cell (2, 2)
    EXPECT_EQ(CHARGES[1].Y, 195.5 - 2 * 17);
    EXPECT_EQ(CHARGES[1].GAINXX, 0);
    EXPECT_EQ(CHARGES[1].GAINXY, -0.05);
    EXPECT_EQ(CHARGES[1].GAINYX, 0.05);
    // Cell (29, 20) lies near the window centre, at about (-9, -1.5).
    const FIELDLINE& C = VECTORFIELD[29][20];
    const double DX = C.X + 272, DY = C.Y - 161.5, F = 5000 / (DX * DX + DY * DY);
    EXPECT_DOUBLE_EQ(C.VX, -0.05 * DY * F);
    EXPECT_DOUBLE_EQ(C.VY, 0.05 * DX * F);
    for (size_t K = 1; K <= 5; K++) {
        const PARTICLE& P = PARTICLES[29][20][K];
        EXPECT_EQ(P.VX, C.VX);
        EXPECT_EQ(P.X, BEFORE[K].X + 0.1 * C.VX) << K;
        EXPECT_EQ(P.Y, BEFORE[K].Y + 0.1 * C.VY) << K;
        const double X = std::nearbyint(288 + double(float(C.X + P.X)));
        const double Y = std::nearbyint(195.5 - double(float(C.Y + P.Y)));
        EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, int32_t(X), int32_t(Y)), P.COLOR) << K;
    }
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRANIMHAND, 0, 0), ARGB(20, 0, 0, 0));  // faded, no particle there
}

TEST_F(AnimationTest, ModeThreeForwardSelectionMakesASinkAndASource) {
    ID2 = FUNC_NTHP(ID1, 7);  // the "f" of "abc", CR, "def"
    SUB_MAPANDCALIBRATE();
    ASSERT_EQ(CURSOR2.X, 4);
    ASSERT_EQ(CURSOR2.Y, 3);
    SUB_STEP(3);
    EXPECT_EQ(CHARGECOUNT, 2);
    EXPECT_EQ(CHARGES[1].GAINXX, -0.05);
    EXPECT_EQ(CHARGES[1].GAINXY, 0);
    EXPECT_EQ(CHARGES[2].X, 4 * 8 - 288);
    EXPECT_EQ(CHARGES[2].Y, 195.5 - 3 * 17);
    EXPECT_EQ(CHARGES[2].GAINXX, 0.05);
    for (auto [I, J] : {std::pair{29, 20}, std::pair{1, 1}, std::pair{58, 39}}) {
        const auto [VX, VY] = FUNC_FIELD(VECTORFIELD[size_t(I)][size_t(J)].X, VECTORFIELD[size_t(I)][size_t(J)].Y);
        EXPECT_DOUBLE_EQ(VECTORFIELD[size_t(I)][size_t(J)].VX, VX);
        EXPECT_DOUBLE_EQ(VECTORFIELD[size_t(I)][size_t(J)].VY, VY);
    }
}

TEST_F(AnimationTest, ModeThreeBackwardSelectionIsLikeNoSelection) {
    ID1 = FUNC_NTHP(STARTINDEX, 7);
    ID2 = STARTINDEX;
    SUB_MAPANDCALIBRATE();
    SUB_STEP(3);
    EXPECT_EQ(CHARGECOUNT, 1);
    EXPECT_EQ(CHARGES[1].X, CURSOR1.X * 8 - 288);
    EXPECT_EQ(CHARGES[1].GAINXY, -0.05);
    EXPECT_EQ(CHARGES[1].GAINYX, 0.05);
}

TEST_F(AnimationTest, ModeThreeParticlesWrapWithinTheirCell) {
    // Cell (20, 26) at about (-279, 178.5) lies close to the charge at
    // (-272, 161.5): its particles move more than 1 pixel a step.
    PARTICLE& P = PARTICLES[20][26][1];
    P.X = -14.9;
    P.Y = 0;
    SUB_STEP(3);
    ASSERT_LT(-14.9 + 0.1 * P.VX, -15);
    EXPECT_EQ(P.X, 15);
    EXPECT_EQ(P.Y, 0.1 * P.VY);
    for (int STEP = 0; STEP < 20; STEP++) SUB_STEP(3);
    for (size_t I = 1; I <= 58; I++)
        for (size_t J = 1; J <= 39; J++)
            for (size_t K = 1; K <= 5; K++) {
                const PARTICLE& Q = PARTICLES[I][J][K];
                ASSERT_TRUE(Q.X >= -15 && Q.X <= 15 && Q.Y >= -15 && Q.Y <= 15) << I << "," << J << "," << K;
            }
}

TEST_F(AnimationTest, ModeThreeCellCentreOnTheChargeKeepsItsParticles) {
    VECTORFIELD[29][20].X = 2 * 8 - 288;  // exactly where cursor 1's charge goes
    VECTORFIELD[29][20].Y = 195.5 - 2 * 17;
    SUB_STEP(3);
    EXPECT_EQ(VECTORFIELD[29][20].VX, 0);
    EXPECT_EQ(VECTORFIELD[29][20].VY, 0);
    for (size_t K = 1; K <= 5; K++) {
        EXPECT_TRUE(std::isfinite(PARTICLES[29][20][K].X));
        EXPECT_TRUE(std::isfinite(PARTICLES[29][20][K].Y));
    }
}

TEST_F(AnimationTest, CentredRoutinesPlaceTheOriginAtTheLayerCentre) {
    const uint32_t C = ARGB(255, 9, 8, 7);
    SUB_CPSET(0, 0, C);  // (288, 195.5): the half rounds to even
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 288, 196), C);
    SUB_CPSET(10.5f, -3.5f, C);  // (298.5, 199)
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 298, 199), C);
    SUB_CLINEBF(-100, 50, -91, 41, C);  // (188, 145.5) to (197, 154.5): halves up
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 188, 146), C);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 197, 155), C);
    EXPECT_NE(FUNC_LAYERPIXEL(SCRMAINHAND, 188, 145), C);
    EXPECT_NE(FUNC_LAYERPIXEL(SCRMAINHAND, 197, 156), C);
    EXPECT_NE(FUNC_LAYERPIXEL(SCRMAINHAND, 198, 154), C);
    SUB_CCIRCLE(100, 0, 5, C);  // around (388, 196)
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 393, 196), C);
    EXPECT_EQ(FUNC_LAYERPIXEL(SCRMAINHAND, 388, 191), C);
    EXPECT_NE(FUNC_LAYERPIXEL(SCRMAINHAND, 388, 196), C);
}

}  // namespace
