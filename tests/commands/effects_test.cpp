// Effect commands: each phrase sets its switch and status, the print modes
// exclude each other, "/anim" picks a mode and clears the animation layer,
// and only whole phrases are taken.
#include <algorithm>
#include <string>

#include "settings_fixture.h"

namespace {

using namespace settingsfixture;

class EffectsTest : public SETTINGSTEST {
protected:
    void Run(const std::string& TEXT) { Take(FUNC_EVALEFFECTS, TEXT); }
};

TEST_F(EffectsTest, PhrasesSetTheirSwitches) {
    struct CASE {
        std::string PHRASE;
        int16_t* SWITCH;
        int16_t VALUE;
        std::string STATUS;
    };
    const CASE CASES[] = {
        {"/bg off", &BACKGROUNDIMGTOGGLE, -1, "Toggle background image off"},
        {"/bg on", &BACKGROUNDIMGTOGGLE, 1, "Toggle background image on"},
        {"/se off", &STRUCTUREEFFECTSTOGGLE, -1, "Toggle structure effects off"},
        {"/se on", &STRUCTUREEFFECTSTOGGLE, 1, "Toggle structure effects on"},
        {"/sl off", &SCANLINEEFFECTTOGGLE, -1, "Toggle scan line effect off"},
        {"/sl on", &SCANLINEEFFECTTOGGLE, 1, "Toggle scan line effect on"},
        {"/glow on", &GLOWTOGGLE, 1, "Toggle glow on"},
        {"/glow off", &GLOWTOGGLE, -1, "Toggle glow off"},
        {"/fp on", &PLAINPRINT, 1, "Toggle plain print on"},
        {"/fp off", &PLAINPRINT, -1, "Toggle plain print off"},
        {"/tp on", &TYPOPRINT, 1, "Toggle typo print on"},
        {"/tp off", &TYPOPRINT, -1, "Toggle typo print off"},
    };
    for (const CASE& C : CASES) {
        // Set twice: the second time changes nothing but the status.
        for (int TIMES = 0; TIMES < 2; TIMES++) {
            STATUSMESSAGE.clear();
            Run(C.PHRASE);
            EXPECT_EQ(STATUSMESSAGE, C.STATUS);
            EXPECT_EQ(*C.SWITCH, C.VALUE) << C.PHRASE;
        }
    }
    // Anything after the phrase is ignored.
    Run("/glow onwards and more");
    EXPECT_EQ(GLOWTOGGLE, 1);
    EXPECT_EQ(STATUSMESSAGE, "Toggle glow on");
}

TEST_F(EffectsTest, PrintModesExcludeEachOther) {
    Run("/fp on");
    EXPECT_EQ(PLAINPRINT, 1);
    EXPECT_EQ(TYPOPRINT, -1);
    Run("/tp on");
    EXPECT_EQ(PLAINPRINT, -1);
    EXPECT_EQ(TYPOPRINT, 1);
    Run("/fp on");
    EXPECT_EQ(PLAINPRINT, 1);
    EXPECT_EQ(TYPOPRINT, -1);
    // "off" touches only its own switch: default painting.
    Run("/tp off");
    Run("/fp off");
    EXPECT_EQ(PLAINPRINT, -1);
    EXPECT_EQ(TYPOPRINT, -1);
}

TEST_F(EffectsTest, BackgroundSwitchRebuildsTheBackgroundLayer) {
    const std::string RED = FOLDER.Write("red.ppm", Picture(2, 2, 255, 0, 0));
    Run("/bg off");
    EXPECT_EQ(FUNC_EVALFTBGWDW("/bgimg " + RED), "");
    const int32_t X = 8 * 10, Y = 17 * 5;
    // The picture is loaded but the switch is off: the plain box.
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), BlendColor(BACKGROUNDCOLOR, 0));
    Run("/bg on");
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), 0xFFFF0000u);
    // Set again, the layer is still made anew.
    const int32_t LAYER = SCRBACKHAND;
    Run("/bg on");
    EXPECT_NE(SCRBACKHAND, LAYER);
    Run("/bg off");
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), BlendColor(BACKGROUNDCOLOR, 0));
    // No picture at all: the plain box also with the switch on.
    ReleaseImage(BGIMG);
    BGIMG = NOPICTURE;
    Run("/bg on");
    EXPECT_EQ(PixelOf(SCRBACKHAND, X, Y), BlendColor(BACKGROUNDCOLOR, 0));
}

TEST_F(EffectsTest, AnimationModes) {
    struct CASE {
        std::string ARGUMENT;
        int16_t MODE;
    };
    const CASE CASES[] = {
        {"2", 2},    {"5", 1},    {"-1.5", 2},  {"-0.5", 1},  {"", 0},
        {"3.99", 3}, {"lots", 0}, {"  7  ", 3}, {"1e300", 0}, {"-4e18", 0},
    };
    for (const CASE& C : CASES) {
        // Something on the animation layer, and passes counted.
        SetDrawTarget(SCRANIMHAND);
        FillBox(0, 0, 50, 50, 0xFF123456);
        SetDrawTarget(SCRMAINHAND);
        ANIMATIONSCALAR = 7;
        Run("/anim " + C.ARGUMENT);
        EXPECT_EQ(ANIMATIONMODE, C.MODE) << C.ARGUMENT;
        EXPECT_EQ(STATUSMESSAGE, "Animation mode: " + std::to_string(C.MODE));
        EXPECT_EQ(ANIMATIONSCALAR, 0);
        const uint32_t* PIXELS = GetImagePixels(SCRANIMHAND);
        const size_t COUNT = size_t(GetImageWidth(SCRANIMHAND)) * size_t(GetImageHeight(SCRANIMHAND));
        EXPECT_TRUE(std::all_of(PIXELS, PIXELS + COUNT, [](uint32_t P) { return P == 0; })) << C.ARGUMENT;
        EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);
    }
    // The word alone, and directly followed by its argument.
    Run("/anim");
    EXPECT_EQ(ANIMATIONMODE, 0);
    Run("/anim3");
    EXPECT_EQ(ANIMATIONMODE, 3);
    // Every mode animates from the cleared layer.
    for (int16_t MODE = 0; MODE < 4; MODE++) {
        Run("/anim " + std::to_string(MODE));
        for (int PASS = 0; PASS < 3; PASS++) SUB_ANIMATIONUPDATE();
        SUB_PRINTEVERYTHING();
    }
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(EffectsTest, OnlyWholePhrasesAreTaken) {
    for (const char* TEXT : {"/glow", "/bg o", "/bg", "/GLOW ON", " /glow on", "/glowon", "/se  on", "/an"})
        EXPECT_EQ(FUNC_EVALEFFECTS(TEXT), TEXT);
    // Through the whole pipeline an incomplete phrase comes back as
    // command output below the command.
    Load("/glow\r", 0, 5);
    const int16_t GLOW = GLOWTOGGLE;
    SUB_EVALGENERAL(FUNC_PROJECTION(ID1, ID2));
    EXPECT_EQ(ChainText(), "/glow\r/glow\r\r");
    EXPECT_EQ(GLOWTOGGLE, GLOW);
}

}  // namespace
