// The settings batch as text: its lines in order for chosen settings, the
// font and picture lines as the settings ask for them, and its bytes once
// saved.
#include <filesystem>
#include <string>

#include "commands/commands.h"
#include "tests/input/save_fixture.h"

namespace {

namespace fs = std::filesystem;

using corefixture::ReadBytes;

using savefixture::SaveTest;

// Display settings with values chosen for the test.
void SetDisplaySettings() {
    // With no font handle the batch opens with "/cyberbit" and names no font file or size; the
    // second test sets a handle to get the "/font" and "/fs" lines instead.
    FONTHANDLE = 0;
    BACKGROUNDCOLOR = PackColor(0, 0, 39, 155);
    BACKGROUNDIMGTOGGLE = 1;
    BGIMGFILE = "../background/mandel-b-75.png";
    HeadlessPushResize(800, 600);
    // The empty loop takes every pending resize, so the main image is 800 by 600 before the batch
    // writes "/widthpx 800" and "/heightpx 600".
    while (PollResize()) {
    }
    PADTOP = 1;
    PADLEFT = 2;
    PADBOTTOM = 3;
    PADRIGHT = 4;
    // A value of -1 comes out as "/coff"; the second test's 1 comes out as "/cons".
    SCREENBUFFERTOGGLE = -1;
    TEXTWRAPPING = 2;
    STRUCTUREEFFECTSTOGGLE = 1;
    SCANLINEEFFECTTOGGLE = -1;
    ANIMATIONMODE = 3;
    GLOWTOGGLE = 1;
    PLAINPRINT = -1;
    TYPOPRINT = 1;
    // Seven entries, but only entries 1 to 6 are written, as "/c1" to "/c6"; entry 0 stays out of
    // the batch.
    COLORLISTMANUAL.assign(7, 0);
    COLORLISTMANUAL[1] = PackColor(255, 0, 0);
    // A colour packed from three values carries alpha 255 in the batch, while this one keeps its
    // alpha of 10.
    COLORLISTMANUAL[2] = PackColor(255, 255, 0, 10);
    COLORLISTMANUAL[3] = PackColor(0, 255, 0);
    COLORLISTMANUAL[4] = PackColor(0, 255, 255);
    COLORLISTMANUAL[5] = PackColor(1, 2, 3, 4);
    COLORLISTMANUAL[6] = PackColor(255, 0, 255);
    // The palette made from them is not written.
    COLORLIST.assign(7, PackColor(9, 9, 9));
    PALETTECONSTANT = 7;
    HUEOFFSET = 0.5;
    // The batch writes this value as ".1414213562373095", with no zero before the point.
    HUEROTATION = 0.1414213562373095;
    TEXTSEARCHBACK = PackColor(78, 149, 78, 200);
    TEXTBACK = PackColor(0, 49, 78, 100);
    TEXTHIGH = PackColor(78, 49, 78, 200);
}

TEST_F(SaveTest, SettingsBatchLinesInOrder) {
    SetDisplaySettings();
    const std::string EXPECTED =
        "###\r"
        "/cyberbit\r"
        "/c bg <0,0,39,155>\r"
        "/bgimg ../background/mandel-b-75.png\r"
        "/bg on\r"
        "/widthpx 800\r"
        "/heightpx 600\r"
        "/pt 1\r"
        "/pl 2\r"
        "/pb 3\r"
        "/pr 4\r"
        "/coff\r"
        "/wrap 2\r"
        "/se on\r"
        "/sl off\r"
        "/anim 3\r"
        "/glow on\r"
        "/fp off\r"
        "/tp on\r"
        "/hoff .5\r"
        "/hrot .1414213562373095\r"
        "/c1 <255,0,0,255>\r"
        "/c2 <255,255,0,10>\r"
        "/c3 <0,255,0,255>\r"
        "/c4 <0,255,255,255>\r"
        "/c5 <1,2,3,4>\r"
        "/c6 <255,0,255,255>\r"
        "/pal 7\r"
        "/c search <78,149,78,200>\r"
        "/c textback <0,49,78,100>\r"
        "/c texthigh <78,49,78,200>\r";
    EXPECT_EQ(FUNC_SETTINGSBATCH(), EXPECTED);
    // Saved like any text: the last line's CR, then CR LF.
    SUB_SAVESTATE();
    // The saved file holds the batch exactly, with CR LF after its last CR.
    EXPECT_EQ(ReadBytes(Named("43200")), EXPECTED + "\r\n");
}

TEST_F(SaveTest, SettingsBatchWithAFontFileAndNoPicture) {
    SetDisplaySettings();
    FONTHANDLE = 5;
    FONTFILENAME = "../font/Courier-Bold.ttf";
    FONTSIZE = 17;
    // The switch off gives "/bg off" and drops the "/bgimg" line.
    BACKGROUNDIMGTOGGLE = -1;
    SCREENBUFFERTOGGLE = 1;
    // Whole numbers are written without a point, as "/hoff 1" and "/hrot 0".
    HUEOFFSET = 1;
    HUEROTATION = 0;
    const std::string BATCH = FUNC_SETTINGSBATCH();
    EXPECT_EQ(
        BATCH.rfind("###\r/font ../font/Courier-Bold.ttf\r/fs 17\r/c bg <0,0,39,155>\r/bg off\r/widthpx 800\r", 0), 0u);
    EXPECT_EQ(BATCH.find("/bgimg"), std::string::npos);
    EXPECT_EQ(BATCH.find("/cyberbit"), std::string::npos);
    EXPECT_NE(BATCH.find("\r/cons\r/wrap 2\r"), std::string::npos);
    EXPECT_NE(BATCH.find("\r/hoff 1\r/hrot 0\r"), std::string::npos);
}

}  // namespace
