// Start-up: the start values of every subsystem's variables, the
// command-line file, the help tab, and what start-up reports when its data
// files are missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/dictionary.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;

namespace {

// The eight doc files after README. WriteAllHelp writes each as doc/NAME.txt holding its own name,
// and the help tab test expects them joined in this order.
const std::string HELPNAMES[] = {"KEYSTROKES", "ASCII", "PROMPTS", "COMMANDS", "HYBRID", "BATCH", "TCPIP", "VNRTERM"};

// A start value of any number type, compared as a double.
struct VALUE {
    // Both values are converted to double, so one table can hold ints, floats and doubles. A float
    // such as 57.6f is widened on both sides, so the two sides stay equal even though 57.6f is not
    // exactly 57.6.
    template <class A, class B>
    VALUE(const char* NAME_, A ACTUAL_, B EXPECTED_)
        : NAME(NAME_), ACTUAL(double(ACTUAL_)), EXPECTED(double(EXPECTED_)) {}
    // The name is streamed into the failure message, so a mismatch names the variable and not just
    // the table row.
    const char* NAME;
    double ACTUAL;
    double EXPECTED;
};

// Each test gets a fresh PROGRAMFOLDER. Files written into it outlive the HeadlessReset calls
// inside a test, so later starts in the same test still see them.
class StartupTest : public ::testing::Test {
protected:
    // Every test begins from the same reset platform. The command-line test repeats this call
    // before each of its starts.
    void SetUp() override { HeadlessReset(43200.0, 2026, 12, 14); }
    // One dictionary entry with a CRLF ending. The dictionary test looks it up as "Vorn" and
    // expects it back as "vorn\r(n.)An editor.\r".
    void WriteDictionary() { FOLDER.Write("dict/english.txt", "\"vorn\",\"n.\",\"An editor.\"\r\n"); }
    // README plus the eight doc files, each holding its name and an LF.
    void WriteAllHelp() {
        FOLDER.Write("README.txt", "Read me\r\n");
        for (const std::string& NAME : HELPNAMES) FOLDER.Write("doc/" + NAME + ".txt", NAME + "\n");
    }
    // Files are written relative to its ROOT. Start-up runs from its bin folder, as the here.txt
    // case at the end of the command-line test shows.
    PROGRAMFOLDER FOLDER;
};

// A full start with the dictionary and every help file present, so no missing-file message changes
// the state being checked.
TEST_F(StartupTest, StartValues) {
    WriteDictionary();
    WriteAllHelp();
    SUB_STARTUP();

    // Several expected numbers fit together: slot counts are one more than their totals
    // (TABCONTENT 65537 for TABEXTENDEDTOTAL 65536, UNDODATA 257 for UNDOTOTAL 256, THECHAIN 65
    // for EOC 64, DICTIONARY 1048584 for HASHPRIMEDICT 1048583, REPLIES 113 for N3 112). TEXTWIDTH
    // 68 is WINDOWWIDTH 70 less PADLEFT and PADRIGHT, and TEXTHEIGHT 19 is 21 less PADTOP and
    // PADBOTTOM. STARTINDEX, ID1 and ID2 all sit at FUNC_NEXTCELL(0). LASTACTION equals
    // GetDaySeconds() because the reset fixes the headless clock.
    const VALUE VALUES[] = {
        {"PI", PI, 3.141592653589793},
        {"SQRT02", SQRT02, 0.1414213562373095},
        {"HASHPRIMETABS", HASHPRIMETABS, 65521},
        {"HASHPRIMEDICT", HASHPRIMEDICT, 1048583},
        {"HOLDINGCTRL", HOLDINGCTRL, -1},
        {"HOLDINGALT", HOLDINGALT, -1},
        {"HOLDINGSHIFT", HOLDINGSHIFT, -1},
        {"KEYBOARDBKSP", KEYBOARDBKSP, 8},
        {"KEYBOARDTAB", KEYBOARDTAB, 9},
        {"KEYBOARDENTER", KEYBOARDENTER, 13},
        {"KEYBOARDESC", KEYBOARDESC, 27},
        {"KEYBOARDSPACE", KEYBOARDSPACE, 32},
        {"KEYBOARDF1", KEYBOARDF1, 15104},
        {"KEYBOARDF2", KEYBOARDF2, 15360},
        {"KEYBOARDF3", KEYBOARDF3, 15616},
        {"KEYBOARDF4", KEYBOARDF4, 15872},
        {"KEYBOARDF5", KEYBOARDF5, 16128},
        {"KEYBOARDF6", KEYBOARDF6, 16384},
        {"KEYBOARDF7", KEYBOARDF7, 16640},
        {"KEYBOARDF8", KEYBOARDF8, 16896},
        {"KEYBOARDF9", KEYBOARDF9, 17152},
        {"KEYBOARDF10", KEYBOARDF10, 17408},
        {"KEYBOARDF11", KEYBOARDF11, 34048},
        {"KEYBOARDF12", KEYBOARDF12, 34304},
        {"KEYBOARDHOME", KEYBOARDHOME, 18176},
        {"KEYBOARDUPARROW", KEYBOARDUPARROW, 18432},
        {"KEYBOARDPGUP", KEYBOARDPGUP, 18688},
        {"KEYBOARDLEFTARROW", KEYBOARDLEFTARROW, 19200},
        {"KEYBOARDRIGHTARROW", KEYBOARDRIGHTARROW, 19712},
        {"KEYBOARDEND", KEYBOARDEND, 20224},
        {"KEYBOARDDOWNARROW", KEYBOARDDOWNARROW, 20480},
        {"KEYBOARDPGDN", KEYBOARDPGDN, 20736},
        {"KEYBOARDINS", KEYBOARDINS, 20992},
        {"KEYBOARDDEL", KEYBOARDDEL, 21248},
        {"KEYBOARDRIGHTSHIFT", KEYBOARDRIGHTSHIFT, 100303},
        {"KEYBOARDLEFTSHIFT", KEYBOARDLEFTSHIFT, 100304},
        {"KEYBOARDRIGHTCTRL", KEYBOARDRIGHTCTRL, 100305},
        {"KEYBOARDLEFTCTRL", KEYBOARDLEFTCTRL, 100306},
        {"KEYBOARDRIGHTALT", KEYBOARDRIGHTALT, 100307},
        {"KEYBOARDLEFTALT", KEYBOARDLEFTALT, 100308},
        {"GRAPHICSTOGGLE", GRAPHICSTOGGLE, 1},
        {"SCREENBUFFERTOGGLE", SCREENBUFFERTOGGLE, -1},
        {"FONTSIZE", FONTSIZE, 17},
        {"FONTHANDLE", FONTHANDLE, 0},
        {"FONTWIDTH", FONTWIDTH, 8},
        {"FONTHEIGHT", FONTHEIGHT, 17},
        {"BACKGROUNDCOLORBUFF", BACKGROUNDCOLORBUFF, 1},
        {"CURSOR1BACKBUFF", CURSOR1BACKBUFF, 3},
        {"CURSOR2BACKBUFF", CURSOR2BACKBUFF, 5},
        {"CURSORMIXEDBACKBUFF", CURSORMIXEDBACKBUFF, 11},
        {"CURSORSTDFACEBUFF", CURSORSTDFACEBUFF, 15},
        {"SCROLLBARBACKBUFF", SCROLLBARBACKBUFF, 7},
        {"SCROLLBARBASEBUFF", SCROLLBARBASEBUFF, 8},
        {"SCROLLBARFACEBUFF", SCROLLBARFACEBUFF, 8},
        {"STATUSBARFACEBUFF", STATUSBARFACEBUFF, 9},
        {"TEXTBACKBUFF", TEXTBACKBUFF, 9},
        {"TEXTFASTBUFF", TEXTFASTBUFF, 12},
        {"TEXTHIGHBUFF", TEXTHIGHBUFF, 4},
        {"TEXTSEARCHBACKBUFF", TEXTSEARCHBACKBUFF, 14},
        {"TEXTTYPOBUFF", TEXTTYPOBUFF, 4},
        {"TITLECOLORBUFF", TITLECOLORBUFF, 13},
        {"WIRECOLORBUFF", WIRECOLORBUFF, 8},
        {"HUEOFFSET", HUEOFFSET, 0.5},
        {"HUEROTATION", HUEROTATION, 0.05},
        {"PALETTECONSTANT", PALETTECONSTANT, 2},
        {"BOC", BOC, 0},
        {"SPACECHUNK", SPACECHUNK, 64},
        {"EOC", EOC, 64},
        {"THECHAIN slots", double(FUNC_CHAINSIZE()), 65},
        {"TABSTANDARDTOTAL", TABSTANDARDTOTAL, 9},
        {"TABEXTENDEDTOTAL", TABEXTENDEDTOTAL, 65536},
        {"TABCONTENT slots", double(TABCONTENT.size()), 65537},
        {"TABACTIVE", TABACTIVE, 1},
        {"UNDOTOGGLE", UNDOTOGGLE, 1},  // the history is on from the start
        {"UNDOTOTAL", UNDOTOTAL, 256},
        {"UNDOINDEX", UNDOINDEX, 256},
        {"UNDODATA slots", double(UNDODATA.size()), 257},
        {"HSCROLL", HSCROLL, 1},
        {"PADTOP", PADTOP, 1},
        {"PADLEFT", PADLEFT, 1},
        {"PADBOTTOM", PADBOTTOM, 1},
        {"PADRIGHT", PADRIGHT, 1},
        {"TEXTWRAPPING", TEXTWRAPPING, 1},
        {"TEXTWHITESPACETOGGLE", TEXTWHITESPACETOGGLE, -1},
        {"INSERTKEYTOGGLE", INSERTKEYTOGGLE, -1},
        {"WINDOWWIDTH", WINDOWWIDTH, 70},
        {"WINDOWHEIGHT", WINDOWHEIGHT, 21},
        {"TEXTWIDTH", TEXTWIDTH, 68},
        {"TEXTHEIGHT", TEXTHEIGHT, 19},
        {"LINEASMAPPED rows", double(LINEASMAPPED.size()), 21},
        {"SCREENBUFFER columns", double(SCREENBUFFER.size()), 73},
        {"SCREENBUFFER rows", double(SCREENBUFFER[1].size()), 24},
        {"SCREENZEROBUFFER columns", double(SCREENZEROBUFFER.size()), 73},
        {"SCREENZEROBUFFER rows", double(SCREENZEROBUFFER[72].size()), 24},
        {"CURSORMODE", CURSORMODE, -1},
        {"BACKGROUNDIMGTOGGLE", BACKGROUNDIMGTOGGLE, 1},
        {"SCANLINEEFFECTTOGGLE", SCANLINEEFFECTTOGGLE, 1},
        {"STRUCTUREEFFECTSTOGGLE", STRUCTUREEFFECTSTOGGLE, 1},
        {"ANIMATIONMODE", ANIMATIONMODE, 2},
        {"ANIMATIONSCALAR", ANIMATIONSCALAR, 0},
        {"GLOWTOGGLE", GLOWTOGGLE, -1},
        {"SOUNDEFFECTSTOGGLE", SOUNDEFFECTSTOGGLE, 1},
        {"PLAINPRINT", PLAINPRINT, -1},
        {"TYPOPRINT", TYPOPRINT, -1},
        {"BGIMG", BGIMG, 999},
        {"FUNCTIONLISTSIZE", FUNCTIONLISTSIZE, 0},
        {"VARIABLELISTSIZE", VARIABLELISTSIZE, 0},
        {"SCOPELEVEL", SCOPELEVEL, 1},
        {"KGLOB", KGLOB, 0},
        {"JGLOB", JGLOB, 0},
        {"MAVLETLOGOSIZE", MAVLETLOGOSIZE, 27},
        {"FUNCTIONLIST rows", double(FUNCTIONLIST.size()), 132},
        {"VARIABLELISTSCOPE levels", double(VARIABLELISTSCOPE[131][2].size()), 25},
        {"N1", N1, 36},
        {"N2", N2, 14},
        {"N3", N3, 112},
        {"KEYWORD slots", double(KEYWORD.size()), 37},
        {"WORDIN slots", double(WORDIN.size()), 8},
        {"REPLIES slots", double(REPLIES.size()), 113},
        {"ANIMATIONREFRESH(0)", ANIMATIONREFRESH[0], 3},
        {"ANIMATIONREFRESH(1)", ANIMATIONREFRESH[1], 10},
        {"ANIMATIONREFRESH(2)", ANIMATIONREFRESH[2], 10},
        {"ANIMATIONREFRESH(3)", ANIMATIONREFRESH[3], 3},
        {"MORPHEUS slots", double(MORPHEUS.size()), 577},
        {"XCELLS", XCELLS, 57.6f},
        {"YCELLS", YCELLS, 39.1f},
        {"VECTORFIELD columns", double(VECTORFIELD.size()), 59},
        {"VECTORFIELD rows", double(VECTORFIELD[0].size()), 40},
        {"PARTICLES per cell", double(PARTICLES[58][39].size()), 6},
        {"CHARGECOUNT", CHARGECOUNT, 1},
        {"DICTIONARY slots", double(DICTIONARY.size()), 1048584},
        {"STARTINDEX", STARTINDEX, FUNC_NEXTCELL(0)},
        {"ID1", ID1, FUNC_NEXTCELL(0)},
        {"ID2", ID2, FUNC_NEXTCELL(0)},
        {"VISIBLELINES", VISIBLELINES, 1},
        {"CURSOR1.X", CURSOR1.X, 2},
        {"CURSOR1.Y", CURSOR1.Y, 2},
        {"LASTACTION", LASTACTION, GetDaySeconds()},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so exact integers and widened floats
    // both compare cleanly.
    for (const VALUE& V : VALUES) EXPECT_DOUBLE_EQ(V.ACTUAL, V.EXPECTED) << V.NAME;
    // NPC is held to three decimals, so it is checked with a tolerance and not in the exact table.
    EXPECT_NEAR(NPC, 4.746, 0.001);

    // The same name, actual and expected layout, compared as strings.
    struct TEXTVALUE {
        const char* NAME;
        std::string ACTUAL;
        std::string EXPECTED;
    };
    // The text of tab 1 is read from the chain, which holds a single space when nothing is loaded.
    // TABCONTENT[1] stays empty; the command-line test expects this after loading a file too.
    const TEXTVALUE TEXTS[] = {
        {"LF", LF, "\n"},
        {"CR", CR, "\r"},
        {"SPACEBAR", SPACEBAR, " "},
        {"PONG", PONG, "PONG\r"},
        // "../save/" taken from the program's folder (bin) at start-up.
        {"FILESAVEPATH", FILESAVEPATH, (std::filesystem::current_path().parent_path() / "save").string() + "/"},
        {"FONTFILENAME", FONTFILENAME, "../font/Courier-Bold.ttf"},
        {"STATUSMESSAGE", STATUSMESSAGE, "Press F1 for README"},
        {"SEARCHLIST(1)", SEARCHLIST[1], "Search"},
        {"BGIMGFILE", BGIMGFILE, "../background/mandel-b-75.png"},
        {"BRACKLIST", BRACKLIST, "`',()<>[]{}"},
        {"OPLIST", OPLIST, "!^*/%+-=&|~?"},
        {"ESCAPECHAR", ESCAPECHAR, "\\"},
        {"KEYBUFFER", KEYBUFFER, ""},
        {"INBOX", INBOX, ""},
        {"text of tab 1", ChainText(), " "},
        {"TABCONTENT(1)", TABCONTENT[1], ""},
    };
    for (const TEXTVALUE& T : TEXTS) EXPECT_EQ(T.ACTUAL, T.EXPECTED) << T.NAME;

    // Each channel is compared on its own, so a failure shows which of red, green, blue or alpha
    // differs.
    struct COLOR {
        const char* NAME;
        uint32_t ACTUAL;
        int RED, GREEN, BLUE, ALPHA;
    };
    const COLOR COLORS[] = {
        {"BACKGROUNDCOLOR", BACKGROUNDCOLOR, 0, 0, 39, 155},
        {"CURSOR1BACK", CURSOR1BACK, 0, 167, 255, 255},
        {"CURSOR2BACK", CURSOR2BACK, 255, 0, 167, 255},
        {"CURSORMIXEDBACK", CURSORMIXEDBACK, 0, 240, 240, 255},
        {"CURSORSTDFACE", CURSORSTDFACE, 0, 0, 39, 255},
        {"SCROLLBARBACK", SCROLLBARBACK, 98, 98, 98, 255},
        {"SCROLLBARBASE", SCROLLBARBASE, 48, 48, 48, 255},
        {"SCROLLBARFACE", SCROLLBARFACE, 0, 49, 78, 255},
        {"STATUSBARFACE", STATUSBARFACE, 69, 118, 147, 255},
        {"TEXTBACK", TEXTBACK, 0, 49, 78, 100},
        {"TEXTHIGH", TEXTHIGH, 78, 49, 78, 200},
        {"TEXTSEARCHBACK", TEXTSEARCHBACK, 78, 149, 78, 200},
        {"TEXTTYPO", TEXTTYPO, 255, 0, 0, 200},
        {"TITLECOLOR", TITLECOLOR, 255, 167, 0, 255},
        {"WIRECOLOR", WIRECOLOR, 48, 48, 48, 255},
    };
    for (const COLOR& C : COLORS) {
        EXPECT_EQ(GetRed(C.ACTUAL), C.RED) << C.NAME;
        EXPECT_EQ(GetGreen(C.ACTUAL), C.GREEN) << C.NAME;
        EXPECT_EQ(GetBlue(C.ACTUAL), C.BLUE) << C.NAME;
        EXPECT_EQ(GetAlpha(C.ACTUAL), C.ALPHA) << C.NAME;
    }

    // Tables that start empty.
    for (size_t I = 1; I < REMOTECLIENTHANDLE.size(); I++) EXPECT_EQ(REMOTECLIENTHANDLE[I], 0);
    // Eleven slots in all. The loop above checks slots 1 to 10 for zero and leaves slot 0
    // unchecked.
    EXPECT_EQ(REMOTECLIENTHANDLE.size(), 11u);
    // Starts at 2 because slot 1 already holds "Search".
    for (size_t I = 2; I < SEARCHLIST.size(); I++) EXPECT_EQ(SEARCHLIST[I], "");
    // Every undo snapshot is empty, slot 0 included.
    for (const auto& SNAPSHOT : UNDODATA) EXPECT_TRUE(SNAPSHOT.empty());

    // Four distinct layers of 72 x 23 cells; the main one is shown and drawn on.
    const int32_t LAYERS[] = {SCRMAINHAND, SCRBACKHAND, SCRANIMHAND, SCRGLOWHAND};
    // 576 x 391 pixels is 72 columns of FONTWIDTH 8 by 23 rows of FONTHEIGHT 17.
    for (int32_t LAYER : LAYERS) {
        ASSERT_TRUE(IsImage(LAYER));
        EXPECT_EQ(GetImageWidth(LAYER), 576);
        EXPECT_EQ(GetImageHeight(LAYER), 391);
    }
    // Each of the six pairs is compared once, with A < B, so no two layers share a handle.
    for (int32_t A = 0; A < 4; A++)
        for (int32_t B = A + 1; B < 4; B++) EXPECT_NE(LAYERS[A], LAYERS[B]);
    // Start-up leaves the main layer both shown and drawn on.
    EXPECT_EQ(GetDisplayImage(), SCRMAINHAND);
    EXPECT_EQ(GetDrawTarget(), SCRMAINHAND);

    // The logo: 27 lines of 25 characters, and the same lines as one vector
    // of 27 quotes.
    for (int32_t LINE = 1; LINE <= 27; LINE++) EXPECT_EQ(MAVLETLOGOTEXT[size_t(LINE)].size(), 25u) << LINE;
    // AT counts 27 comma-separated elements, one per logo line, and the two checks below require
    // it to be wrapped in angle brackets.
    EXPECT_EQ(FUNC_COUNTELEMENTS(AT, ","), 27);
    EXPECT_EQ(AT.front(), '<');
    EXPECT_EQ(AT.back(), '>');

    // Window and console.
    EXPECT_EQ(HeadlessWindowTitle(), "Vorn");
    EXPECT_TRUE(HeadlessWindowIconSet());
    EXPECT_TRUE(ConsoleExists());
    EXPECT_FALSE(HeadlessConsoleShown());
    EXPECT_EQ(HeadlessConsoleCaption(), "Vorn");
    // Start-up leaves KEYTIMER non-zero.
    EXPECT_NE(KEYTIMER, 0);

    // Nothing is presented before the main loop.
    EXPECT_EQ(HeadlessPresentedFrameCount(), 0);
    // No error was recorded anywhere in start-up.
    EXPECT_TRUE(HeadlessErrors().empty());
}

// Each case resets the platform and runs start-up again, so no case sees another's tabs, chain or
// status.
TEST_F(StartupTest, CommandLineFileBecomesTabOne) {
    WriteDictionary();
    WriteAllHelp();
    struct CASE {
        std::vector<std::string> ARGUMENTS;
        std::string EXPECTED;
        std::string STATUS;
    };
    // Write returns the file's path. The CRLF line ends come back as lone CRs with no trailing
    // space: "a\r\nb\r\n" loads as "a\rb\r", while an empty tab reads " ".
    const std::string AB = FOLDER.Write("two lines.txt", "a\r\nb\r\n");
    const std::string EMPTY = FOLDER.Write("empty.txt", "");
    // In the two-argument case the chain holds only one copy of the text, so tab 1 shows a single
    // file.
    const CASE CASES[] = {
        {{AB}, "a\rb\r", "Press F1 for README"},      // one argument, blanks and all
        {{}, " ", "Press F1 for README"},             // no argument
        {{AB, AB}, "a\rb\r", "Press F1 for README"},  // two arguments: one file a tab
        {{EMPTY}, " ", "Press F1 for README"},        // an empty file
        // A name taken from the user's folder (here the program's own) that
        // names no file yet is a new file's.
        {{"two lines.txt"}, " ", "New file two lines.txt"},
        {{(FOLDER.ROOT / "absent.txt").string()}, " ", "New file " + (FOLDER.ROOT / "absent.txt").string()},
        {{(FOLDER.ROOT / "no folder" / "absent.txt").string()}, " ", "File not found"},
        {{FOLDER.ROOT.string()}, " ", "File not found"},  // a folder
    };
    // Whatever was loaded, both cursors and STARTINDEX end on FUNC_NEXTCELL(0), and TABCONTENT[1]
    // stays empty.
    for (const CASE& C : CASES) {
        HeadlessReset(43200.0, 2026, 12, 14);
        HeadlessSetCommandLine(C.ARGUMENTS);
        SUB_STARTUP();
        EXPECT_EQ(ChainText(), C.EXPECTED);
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(ID1, FUNC_NEXTCELL(0));
        EXPECT_EQ(ID2, ID1);
        EXPECT_EQ(STARTINDEX, ID1);
        EXPECT_EQ(TABCONTENT[1], "");
    }
    // A file that exists but cannot be read says so, as a missing one does.
    HeadlessReset(43200.0, 2026, 12, 14);
    // The file exists but is written unreadable. The status must then carry the system's reason,
    // not "File not found".
    HeadlessSetCommandLine({corefixture::WriteUnreadable(FOLDER.ROOT / "locked.txt", "secret\n")});
    {
        // Start-up runs only while USER is in scope.
        corefixture::ORDINARYUSER USER;
        SUB_STARTUP();
    }
    EXPECT_EQ(ChainText(), " ");
    EXPECT_EQ(STATUSMESSAGE, "Cannot read file: Permission denied");

    // A file that cannot fit in the memory left (more than half of what the
    // system has free; this one holds no data on the disk) is refused at
    // once, and says so.
    const uint64_t FREE = GetAvailableMemory();
    // The size below is built from FREE, so a zero reading would make the case meaningless.
    ASSERT_GT(FREE, 0u);
    const std::string HUGE = FOLDER.Write("huge.txt", "");
    // resize_file makes the file FREE / 2 plus 1 GiB long without writing data. With 8 GiB free,
    // for example, that is 5 GiB against a 4 GiB limit.
    std::filesystem::resize_file(HUGE, FREE / 2 + (uint64_t(1) << 30));
    HeadlessReset(43200.0, 2026, 12, 14);
    HeadlessSetCommandLine({HUGE});
    SUB_STARTUP();
    EXPECT_EQ(ChainText(), " ");
    // Only the prefix is checked, since the figure after "over " depends on the machine's free
    // memory.
    EXPECT_EQ(STATUSMESSAGE.rfind("File too large for the memory left (over ", 0), 0u) << STATUSMESSAGE;
    std::filesystem::remove(HUGE);

    HeadlessReset(43200.0, 2026, 12, 14);
    // Written under bin, the folder start-up runs from, so the bare name "here.txt" finds it.
    // THEFILEIN keeps the name exactly as given.
    FOLDER.Write("bin/here.txt", "x\n");
    HeadlessSetCommandLine({"here.txt"});
    SUB_STARTUP();
    EXPECT_EQ(THEFILEIN, "here.txt");
    EXPECT_EQ(ChainText(), "x\r");
}

// The dictionary is written so that only the help files are missing. With none of them, the help
// tab (TABCONTENT[9]) is empty and the status reports README.
TEST_F(StartupTest, HelpTabJoinsTheFilesThatExist) {
    WriteDictionary();
    SUB_STARTUP();
    EXPECT_EQ(TABCONTENT[9], "");
    EXPECT_EQ(STATUSMESSAGE, "README not found");

    // Only a doc file: the help text begins with a CR.
    FOLDER.Write("doc/ASCII.txt", "ascii\n");
    // The reset takes its defaults here, and the ASCII file written above persists into this
    // start.
    HeadlessReset();
    SUB_STARTUP();
    // README is absent, so nothing comes before the separator. ASCII adds "\r" and then its text,
    // with the LF turned into a CR.
    EXPECT_EQ(TABCONTENT[9], "\rascii\r");

    // README, a missing KEYSTROKES, ASCII, an empty PROMPTS.
    FOLDER.Write("README.txt", "readme\r\n");
    FOLDER.Write("doc/PROMPTS.txt", "");
    HeadlessReset();
    SUB_STARTUP();
    // Traced: "readme\r" from README, then "\r" + "ascii\r", then "\r" + "" for the empty PROMPTS.
    // The missing KEYSTROKES adds nothing, so an existing file adds its separator even when it is
    // empty.
    EXPECT_EQ(TABCONTENT[9], "readme\r\rascii\r\r");
    EXPECT_EQ(STATUSMESSAGE, "Press F1 for README");

    // All nine, in their order.
    WriteAllHelp();
    HeadlessReset();
    SUB_STARTUP();
    // Built the same way as the trace above: README's text, then a CR and the text for each doc
    // file in HELPNAMES order.
    std::string EXPECTED = "Read me\r";
    for (const std::string& NAME : HELPNAMES) EXPECTED += "\r" + NAME + "\r";
    EXPECT_EQ(TABCONTENT[9], EXPECTED);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(StartupTest, DictionaryIsLoadedOrReportedMissing) {
    WriteAllHelp();
    SUB_STARTUP();
    EXPECT_EQ(STATUSMESSAGE, "Dictionary not found");
    // A word not found, here because there is no dictionary, comes back as two CRs.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("vorn"), "\r\r");

    WriteDictionary();
    HeadlessReset();
    SUB_STARTUP();
    EXPECT_EQ(STATUSMESSAGE, "Press F1 for README");
    // The lookup matches "Vorn" to the entry "vorn" and returns the word, a CR, the class in
    // parentheses, the definition and a CR.
    EXPECT_EQ(FUNC_DICTIONARYLOOKUP("Vorn"), "vorn\r(n.)An editor.\r");
}

// A picture file that cannot be decoded counts as no picture.
TEST_F(StartupTest, UndecodablePictureCountsAsNone) {
    // The bytes are not a picture. BGIMG keeps its start value 999, yet the background layer is
    // still built.
    FOLDER.Write("background/mandel-b-75.png", "not a picture");
    SUB_STARTUP();
    EXPECT_EQ(BGIMG, 999);
    EXPECT_TRUE(IsImage(SCRBACKHAND));
}

// The start does not decode the background picture: the first frame shows
// the plain box, the decoding begins once a frame is shown, and keys typed
// meanwhile land as ever; the picture comes in when it is ready.
TEST_F(StartupTest, ThePictureIsDecodedAfterTheFirstFrame) {
    // The real picture is copied from the program's folder. The size check makes sure a real file
    // was found before the test relies on it.
    const std::string BYTES = corefixture::ReadBytes(std::string(VORN_PROGRAM_DIR) + "/background/mandel-b-75.png");
    ASSERT_GT(BYTES.size(), 1000u);
    FOLDER.Write("background/mandel-b-75.png", BYTES);
    const std::string FILE = "../background/mandel-b-75.png";
    SUB_STARTUP();
    // Right after start-up the file is only named as pending: BGIMG holds no picture and no
    // preload has begun.
    EXPECT_EQ(PICTUREPENDING, FILE);
    EXPECT_EQ(BGIMG, NOPICTURE);
    EXPECT_FALSE(ImageFilePreloaded(FILE));
    // A press of x and the same code negated, typed before the decoding has started.
    HeadlessPushKey('x');
    HeadlessPushKey(-'x');
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "x ");
    // At most 100000 passes with a 1 ms sleep while the picture is pending, so a decoding that
    // never ends fails the ASSERT below instead of hanging.
    for (int PASS = 0; !PICTUREPENDING.empty() && PASS < 100000; PASS++) {
        SUB_MAINLOOPPASS();
        if (!PICTUREPENDING.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(PICTUREPENDING.empty());
    EXPECT_TRUE(IsImage(BGIMG));
    // The picture's arrival leaves the typed text as it was.
    EXPECT_EQ(ChainText(), "x ");
}

// The background picture that start-up did not wait for: taken once it is
// decoded (by the main loop, or at once when asked to wait), it leaves
// BGIMG, the background layer and the frame as loading it at once does; a
// picture that the picture command replaced meanwhile is let go.
TEST_F(StartupTest, APictureLeftDecodingComesAsLoadingItAtOnce) {
    const std::string BYTES = corefixture::ReadBytes(std::string(VORN_PROGRAM_DIR) + "/background/mandel-b-75.png");
    ASSERT_GT(BYTES.size(), 1000u);
    FOLDER.Write("background/mandel-b-75.png", BYTES);
    const std::string FILE = "../background/mandel-b-75.png";
    // Copies width x height pixels into a vector, so two layers can be compared by value.
    const auto LAYER = [](int32_t IMAGE) {
        const uint32_t* P = GetImagePixels(IMAGE);
        return std::vector<uint32_t>(P, P + size_t(GetImageWidth(IMAGE)) * size_t(GetImageHeight(IMAGE)));
    };
    // The plain way: the picture loaded at once.
    const auto LOADEDATONCE = [&] {
        // The old picture is released before it is replaced. NOPICTURE is skipped because it names
        // no image.
        if (BGIMG != NOPICTURE) ReleaseImage(BGIMG);
        BGIMG = LoadImageFile(FILE);
        SUB_INITBACKGROUND();
        SUB_PRINTEVERYTHING();
        return std::make_pair(LAYER(SCRBACKHAND), LAYER(SCRMAINHAND));
    };
    // Left pending as start-up leaves it when the decoding is not done.
    const auto LEAVEPENDING = [&] {
        // Rebuilds by hand the state start-up leaves: no picture yet, the file named in both
        // BGIMGFILE and PICTUREPENDING, and its decoding begun.
        if (BGIMG != NOPICTURE) ReleaseImage(BGIMG);
        BGIMG = NOPICTURE;
        BGIMGFILE = FILE;
        PreloadImageFile(FILE);
        PICTUREPENDING = FILE;
        SUB_INITBACKGROUND();
    };

    SUB_STARTUP();
    // With true, the call waits for the decoding to finish, so the picture is taken at once.
    FUNC_TAKEPENDINGPICTURE(true);
    ASSERT_TRUE(PICTUREPENDING.empty());
    ASSERT_TRUE(IsImage(BGIMG));
    const auto STARTED = std::make_pair(LAYER(SCRBACKHAND), LAYER(SCRMAINHAND));
    const auto PLAIN = LOADEDATONCE();
    // Both the background and the main layer must match what a direct load produces.
    EXPECT_TRUE(STARTED == PLAIN);

    // Taken by the main loop, once the decoding is done.
    LEAVEPENDING();
    EXPECT_EQ(BGIMG, NOPICTURE);
    for (int PASS = 0; !PICTUREPENDING.empty() && PASS < 100000; PASS++) {
        SUB_MAINLOOPPASS();
        if (!PICTUREPENDING.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(PICTUREPENDING.empty());
    ASSERT_TRUE(IsImage(BGIMG));
    // The background layer must come out as it does after a direct load.
    EXPECT_TRUE(LAYER(SCRBACKHAND) == PLAIN.first);
    EXPECT_TRUE(LAYER(SCRMAINHAND) == LOADEDATONCE().second);

    // The picture command chose another picture meanwhile: it stays.
    LEAVEPENDING();
    BGIMGFILE = "../background/other.png";
    // The pending file no longer matches BGIMGFILE, so the decoded picture is not taken: the call
    // returns false and BGIMG keeps NOPICTURE.
    EXPECT_FALSE(FUNC_TAKEPENDINGPICTURE(true));
    EXPECT_EQ(BGIMG, NOPICTURE);
    // Pending is cleared even though nothing was taken.
    EXPECT_TRUE(PICTUREPENDING.empty());
    // ... or the same picture again, loaded at once.
    LEAVEPENDING();
    BGIMG = LoadImageFile(FILE);
    const int32_t CHOSEN = BGIMG;
    // BGIMG already holds a picture loaded at once, so the pending one is not taken and that
    // picture is kept.
    EXPECT_FALSE(FUNC_TAKEPENDINGPICTURE(true));
    EXPECT_EQ(BGIMG, CHOSEN);
}

}  // namespace
