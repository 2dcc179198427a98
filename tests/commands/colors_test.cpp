// Colour commands: colour vectors packed into colours (rounding, clamping,
// missing components), the base colours and the palette matrix, the hue
// commands, the single colours of the window, and which words are taken.
#include <string>

#include "settings_fixture.h"

namespace {

using namespace settingsfixture;

class ColorsTest : public SETTINGSTEST {
protected:
    void Run(const std::string& TEXT) { Take(FUNC_EVALCOLOR, TEXT); }
};

TEST_F(ColorsTest, ColourVectorsPack) {
    struct CASE {
        std::string VECTOR;
        uint32_t COLOR;
    };
    const CASE CASES[] = {
        {"<255,0,0,255>", 0xFFFF0000u},
        {"<0,0,39,155>", 0x9B000027u},
        // Rounded to the nearest, ties to even, and clamped.
        {"<300,-5,127.5,128.5>", 0x80FF0080u},
        {"<1.5,2.5,0.49,254.6>", 0xFF020200u},
        // Components are Mavlet expressions.
        {"<100+155,2*3,0,255>", 0xFFFF0600u},
        {"<200/2,256-1,1/2,250+10>", 0xFF64FF00u},
        // A missing alpha is 0: fully transparent.
        {"<10,20,30>", 0x000A141Eu},
        {"<>", 0u},
        // Components that read as no number count as 0.
        {"<red,16,x7,255>", 0xFF001000u},
        // No vector at all.
        {"255", 0u},
        {"", 0u},
    };
    for (const CASE& C : CASES) EXPECT_EQ(FUNC_MAVLETVECTORTOCOLOR(C.VECTOR), C.COLOR) << C.VECTOR;
}

TEST_F(ColorsTest, BaseColoursUseTheIdentityPaletteAndLeaveTheCursors) {
    ASSERT_EQ(PALETTECONSTANT, 2);
    const int32_t CURSOR1 = ID1, CURSOR2 = ID2;
    ASSERT_NE(CURSOR1, CURSOR2);
    STATUSMESSAGE.clear();
    EXPECT_EQ(FUNC_EVALCOLOR("/c1 <255,0,0,255>"), "");
    EXPECT_EQ(COLORLISTMANUAL[1], 0xFFFF0000u);
    EXPECT_EQ(PALETTECONSTANT, 1);
    EXPECT_EQ(COLORLIST[1], 0xFFFF0000u);
    EXPECT_EQ(STATUSMESSAGE, "Color 1 set");
    EXPECT_EQ(ID1, CURSOR1);
    EXPECT_EQ(ID2, CURSOR2);

    // The palette's alpha is always opaque; the base colour keeps its own.
    EXPECT_EQ(FUNC_EVALCOLOR("/c6 <1,2,3,4>"), "");
    EXPECT_EQ(COLORLISTMANUAL[6], 0x04010203u);
    EXPECT_EQ(COLORLIST[6], 0xFF010203u);
    EXPECT_EQ(STATUSMESSAGE, "Color 6 set");

    // The first character after the word is dropped whatever it is: with
    // no blank, the "<" goes and what is left is no vector.
    EXPECT_EQ(FUNC_EVALCOLOR("/c2<0,255,0,255>"), "");
    EXPECT_EQ(COLORLISTMANUAL[2], 0u);
    EXPECT_EQ(FUNC_EVALCOLOR("/c4"), "");
    EXPECT_EQ(COLORLISTMANUAL[4], 0u);
    EXPECT_EQ(ID1, CURSOR1);

    // The palette colours follow the matrix of the chosen palette: palette
    // 0 maps every colour to black.
    Run("/pal 0");
    EXPECT_EQ(COLORLIST[1], 0xFF000000u);
    EXPECT_EQ(COLORLIST[6], 0xFF000000u);
    EXPECT_EQ(COLORLISTMANUAL[1], 0xFFFF0000u);
    Run("/pal 1");
    EXPECT_EQ(COLORLIST[1], 0xFFFF0000u);
}

TEST_F(ColorsTest, PaletteNumbers) {
    struct CASE {
        std::string ARGUMENT;
        int16_t PALETTE;
    };
    const CASE CASES[] = {{"9", 9}, {"12", 2},   {"-3", 3},  {"2.7", 2}, {"-9.5", 9},
                          {"", 0},  {"many", 0}, {"1e6", 0}, {" 5 ", 5}};
    for (const CASE& C : CASES) {
        Run("/pal " + C.ARGUMENT);
        EXPECT_EQ(PALETTECONSTANT, C.PALETTE) << C.ARGUMENT;
        EXPECT_EQ(STATUSMESSAGE, "Palette constant: " + std::to_string(C.PALETTE));
    }
    // The palette colours are made anew: palette 1 is the identity.
    Run("/pal 1");
    for (int32_t K = 1; K <= PALETTESIZE; K++)
        EXPECT_EQ(COLORLIST[size_t(K)], COLORLISTMANUAL[size_t(K)] | 0xFF000000u) << K;
}

TEST_F(ColorsTest, HueOffsetAndRotation) {
    struct CASE {
        std::string COMMAND;
        double* HUE;
        double VALUE;
        std::string STATUS;
    };
    const CASE CASES[] = {
        {"/hoff 2.5", &HUEOFFSET, 0.5, "Hue offset: .5"},
        {"/hoff 3", &HUEOFFSET, 1, "Hue offset: 1"},
        {"/hoff -0.25", &HUEOFFSET, 0.25, "Hue offset: .25"},
        {"/hoff 1", &HUEOFFSET, 1, "Hue offset: 1"},
        {"/hoff 1e300", &HUEOFFSET, 1, "Hue offset: 1"},
        {"/hoff", &HUEOFFSET, 0, "Hue offset: 0"},
        {"/hrot 0.75", &HUEROTATION, 0.75, "Hue rotation: .75"},
        {"/hrot -7.125", &HUEROTATION, 0.125, "Hue rotation: .125"},
        {"/hrot", &HUEROTATION, 0, "Hue rotation: 0"},
    };
    for (const CASE& C : CASES) {
        Run(C.COMMAND);
        EXPECT_EQ(*C.HUE, C.VALUE) << C.COMMAND;
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
    }
    // "/hoff" replaces every base colour with those of the turned hues, and
    // the palette follows.
    EXPECT_EQ(FUNC_EVALCOLOR("/c1 <1,2,3,255>"), "");
    Run("/pal 1");
    Run("/hoff .5");
    for (int32_t K = 1; K <= PALETTESIZE; K++) {
        EXPECT_EQ(COLORLISTMANUAL[size_t(K)], FUNC_HPRGB((K - 1) / 6.0, 0.5)) << K;
        EXPECT_EQ(COLORLIST[size_t(K)], COLORLISTMANUAL[size_t(K)]) << K;
    }
    // The plain text colour follows the rotation.
    Run("/hrot .25");
    EXPECT_EQ(TEXTFAST, FUNC_HINTERP(0.25, COLORLIST));
}

TEST_F(ColorsTest, WindowColours) {
    struct CASE {
        std::string WORD;
        uint32_t* COLOR;
    };
    const CASE CASES[] = {
        {"/c bg", &BACKGROUNDCOLOR}, {"/c search", &TEXTSEARCHBACK}, {"/c textback", &TEXTBACK},
        {"/c texthigh", &TEXTHIGH},  {"/c titlecolor", &TITLECOLOR},
    };
    for (const CASE& C : CASES) {
        STATUSMESSAGE = "kept";
        Run(C.WORD + "   <12,34,56,78>  ");
        EXPECT_EQ(*C.COLOR, 0x4E0C2238u) << C.WORD;
        EXPECT_EQ(STATUSMESSAGE, "kept");
    }
    // The window colour fills the background box at once.
    Run("/c bg <0,0,3*13,155>");
    EXPECT_EQ(BACKGROUNDCOLOR, 0x9B000027u);
    EXPECT_EQ(PixelOf(SCRBACKHAND, 8 * 10, 17 * 5), BlendColor(0x9B000027u, 0));
    // Further letters are the argument: no vector.
    Run("/c bgx");
    EXPECT_EQ(BACKGROUNDCOLOR, 0u);
}

TEST_F(ColorsTest, OnlyItsOwnWordsAreTaken) {
    for (const char* TEXT :
         {"/c7 <1,2,3,4>", "/c0", "/c", "/C1 <1,2,3,4>", " /pal 3", "/c BG <1,2,3,4>", "/ho", "/c back"})
        EXPECT_EQ(FUNC_EVALCOLOR(TEXT), TEXT);
    // "/c1" comes before the named colours and is no prefix of them; "/c10"
    // is the base colour 1 with the argument after its "0".
    EXPECT_EQ(FUNC_EVALCOLOR("/c10<9,9,9,9>"), "");
    EXPECT_EQ(COLORLISTMANUAL[1], 0x09090909u);
}

}  // namespace
