// The settings batch that Ctrl+F6 saves, replayed through "/batch", brings
// back every setting it names: saved from one editor and replayed in a
// freshly started one, and replayed over changed settings.
#include <string>
#include <vector>

#include "settings_fixture.h"

namespace {

using namespace settingsfixture;

// Every setting the batch names, as the editor holds it.
struct SETTINGS {
    bool FONTFILE = false;
    std::string FONTFILENAME;
    int16_t FONTSIZE = 0, FONTWIDTH = 0, FONTHEIGHT = 0;
    uint32_t BACKGROUNDCOLOR = 0;
    int16_t BACKGROUNDIMGTOGGLE = 0;
    std::string BGIMGFILE;
    int32_t WIDTH = 0, HEIGHT = 0;
    int16_t PADTOP = 0, PADLEFT = 0, PADBOTTOM = 0, PADRIGHT = 0;
    int16_t SCREENBUFFERTOGGLE = 0, TEXTWRAPPING = 0;
    int16_t STRUCTURE = 0, SCANLINES = 0, ANIMATIONMODE = 0, GLOW = 0, PLAIN = 0, TYPO = 0;
    std::vector<uint32_t> COLORLISTMANUAL, COLORLIST;
    int16_t PALETTECONSTANT = 0;
    double HUEOFFSET = 0, HUEROTATION = 0;
    uint32_t TEXTFAST = 0, TEXTSEARCHBACK = 0, TEXTBACK = 0, TEXTHIGH = 0;
    bool operator==(const SETTINGS&) const = default;
};

// Names the settings in which A and B differ, for the failure message.
std::string Differences(const SETTINGS& A, const SETTINGS& B) {
    std::string D;
    const auto CHECK = [&D](bool SAME, const char* NAME) {
        if (!SAME) D += std::string(D.empty() ? "" : ", ") + NAME;
    };
    // With the built-in font the batch names no font file or size.
    CHECK(A.FONTFILE == B.FONTFILE && (!B.FONTFILE || (A.FONTFILENAME == B.FONTFILENAME && A.FONTSIZE == B.FONTSIZE)),
          "font");
    CHECK(A.FONTWIDTH == B.FONTWIDTH && A.FONTHEIGHT == B.FONTHEIGHT, "font cell");
    CHECK(A.BACKGROUNDCOLOR == B.BACKGROUNDCOLOR, "window colour");
    CHECK(A.BACKGROUNDIMGTOGGLE == B.BACKGROUNDIMGTOGGLE && A.BGIMGFILE == B.BGIMGFILE, "picture");
    CHECK(A.WIDTH == B.WIDTH && A.HEIGHT == B.HEIGHT, "window size");
    CHECK(A.PADTOP == B.PADTOP && A.PADLEFT == B.PADLEFT && A.PADBOTTOM == B.PADBOTTOM && A.PADRIGHT == B.PADRIGHT,
          "margins");
    CHECK(A.SCREENBUFFERTOGGLE == B.SCREENBUFFERTOGGLE, "console");
    CHECK(A.TEXTWRAPPING == B.TEXTWRAPPING, "wrap mode");
    CHECK(A.STRUCTURE == B.STRUCTURE && A.SCANLINES == B.SCANLINES && A.GLOW == B.GLOW, "effects");
    CHECK(A.ANIMATIONMODE == B.ANIMATIONMODE, "animation");
    CHECK(A.PLAIN == B.PLAIN && A.TYPO == B.TYPO, "print mode");
    CHECK(A.COLORLISTMANUAL == B.COLORLISTMANUAL, "base colours");
    CHECK(A.COLORLIST == B.COLORLIST && A.TEXTFAST == B.TEXTFAST, "palette");
    CHECK(A.PALETTECONSTANT == B.PALETTECONSTANT, "palette number");
    CHECK(A.HUEOFFSET == B.HUEOFFSET && A.HUEROTATION == B.HUEROTATION, "hues");
    CHECK(A.TEXTSEARCHBACK == B.TEXTSEARCHBACK && A.TEXTBACK == B.TEXTBACK && A.TEXTHIGH == B.TEXTHIGH, "text colours");
    return D;
}

SETTINGS Current() {
    return {FONTHANDLE != 0,
            FONTFILENAME,
            FONTSIZE,
            FONTWIDTH,
            FONTHEIGHT,
            BACKGROUNDCOLOR,
            BACKGROUNDIMGTOGGLE,
            BGIMGFILE,
            GetImageWidth(SCRMAINHAND),
            GetImageHeight(SCRMAINHAND),
            PADTOP,
            PADLEFT,
            PADBOTTOM,
            PADRIGHT,
            SCREENBUFFERTOGGLE,
            TEXTWRAPPING,
            STRUCTUREEFFECTSTOGGLE,
            SCANLINEEFFECTTOGGLE,
            ANIMATIONMODE,
            GLOWTOGGLE,
            PLAINPRINT,
            TYPOPRINT,
            COLORLISTMANUAL,
            COLORLIST,
            PALETTECONSTANT,
            HUEOFFSET,
            HUEROTATION,
            TEXTFAST,
            TEXTSEARCHBACK,
            TEXTBACK,
            TEXTHIGH};
}

class SettingsBatchTest : public SETTINGSTEST {
protected:
    // Runs each command as the user would: a line through the pipeline.
    void Commands(const std::vector<std::string>& LINES) {
        for (const std::string& LINE : LINES) SUB_EVALGENERAL(LINE + "\r");
    }

    // The settings batch saved as Ctrl+F6 saves it; the file's name.
    std::string SaveBatch() {
        FILESAVEPATH = (FOLDER.ROOT / "save").string() + "/";
        SUB_SAVESTATE();
        EXPECT_FALSE(LASTSAVEFILE.empty());
        return LASTSAVEFILE;
    }

    void Replay(const std::string& FILE) {
        Load(" ");
        SUB_EVALGENERAL("/batch " + FILE);
        SUB_MAPANDCALIBRATE();
    }

    // Differs from the start-up settings in every setting the batch names;
    // base colours of their own under a palette that mixes them.
    const std::vector<std::string> CHANGES = {
        "/fs 20",
        "/c bg <10,20,30,200>",
        "/bgimg " + FOLDER.Write("red.ppm", Picture(3, 3, 200, 0, 0)),
        "/bg on",
        "/widthpx 640",
        "/heightpx 420",
        "/pt 2",
        "/pl 3",
        "/pb 0",
        "/pr 2",
        "/cons",
        "/wrap 0",
        "/se off",
        "/sl off",
        "/anim 3",
        "/glow on",
        "/fp on",
        "/hoff .25",
        "/hrot .75",
        "/c2 <50,60,70,80>",
        "/c5 <1,2,3,255>",
        "/pal 7",
        "/c search <1,2,3,4>",
        "/c textback <5,6,7,8>",
        "/c texthigh <9,10,11,12>",
    };
};

TEST_F(SettingsBatchTest, ReplayedInAFreshEditorRestoresEverySetting) {
    Commands(CHANGES);
    const SETTINGS SAVED = Current();
    ASSERT_TRUE(SAVED.FONTFILE);
    ASSERT_EQ(SAVED.WIDTH, 640);
    ASSERT_EQ(SAVED.COLORLISTMANUAL[2], 0x50323C46u);
    ASSERT_EQ(SAVED.PALETTECONSTANT, 7);
    ASSERT_EQ(SAVED.SCREENBUFFERTOGGLE, 1);
    ASSERT_EQ(SAVED.TEXTWRAPPING, 0);
    const std::string FILE = SaveBatch();

    // A new start of the editor, then the batch.
    HeadlessReset(43200.0, 2026, 12, 14);
    SUB_STARTUP();
    HeadlessClearRecords();
    ASSERT_FALSE(Current() == SAVED);
    Replay(FILE);
    EXPECT_EQ(Differences(Current(), SAVED), "");
    EXPECT_EQ(STATUSMESSAGE, "Palette constant: 7");
    EXPECT_EQ(FUNC_SETTINGSBATCH(), corefixture::ReadBytes(FILE).substr(0, FUNC_SETTINGSBATCH().size()));
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(SettingsBatchTest, ReplayedOverChangedSettingsRestoresTheStartUpOnes) {
    // The start-up settings with the picture switch off: "/cyberbit" and
    // "/bg off" in the batch.
    Commands({"/bg off"});
    const SETTINGS SAVED = Current();
    ASSERT_FALSE(SAVED.FONTFILE);
    const std::string FILE = SaveBatch();
    Commands(CHANGES);
    ASSERT_FALSE(Current() == SAVED);
    Replay(FILE);
    SETTINGS AFTER = Current();
    // With the picture switch off the batch names no picture file.
    EXPECT_NE(AFTER.BGIMGFILE, SAVED.BGIMGFILE);
    AFTER.BGIMGFILE = SAVED.BGIMGFILE;
    EXPECT_EQ(Differences(AFTER, SAVED), "");
    EXPECT_TRUE(HeadlessErrors().empty());
}

}  // namespace
