// The user's text is safe and can be found, through the real main loop with
// scripted keys: saves and recovery files stay in the program's save folder
// whatever folder the shell prompts moved to, the status names the saved
// file, a failed "cd" inserts nothing, a stopped shell command says so,
// Ctrl+Q ends the program as closing the window does, "/s1 WORD" selected
// with F4 on the last line sets WORD, the find strip of Ctrl+F, and Ctrl+End
// on a text of one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;
using corefixture::ReadBytes;

namespace {

namespace fs = std::filesystem;

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> FilesIn(const fs::path& FOLDER) {
    std::map<std::string, std::string> FILES;
    if (!fs::is_directory(FOLDER)) return FILES;
    for (const fs::directory_entry& E : fs::directory_iterator(FOLDER))
        if (E.is_regular_file() && E.path().filename().string()[0] != '.')
            FILES[E.path().filename().string()] = ReadBytes(E.path());
    return FILES;
}

class UserText : public ::testing::Test {
protected:
    void SetUp() override {
        FOLDER.Write("README.txt", "readme\n");
        Start();
    }
    // A fresh start of the program in the program folder, at noon on
    // 12-14-2026, with its first pass made.
    void Start() { mainloopfixture::StartAtNoon(); }
    // Presses KEY with the modifiers held, then lets them go.
    void Press(int32_t KEY, std::initializer_list<int32_t> HELD = {}) { mainloopfixture::Press(KEY, HELD); }
    // Types LINE, selects its row with F4 and evaluates it with F5, all
    // taken in one pass of the main loop.
    void EvalLine(const std::string& LINE) {
        HeadlessTypeText(LINE);
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
        SUB_MAINLOOPPASS();
    }
    // Ctrl+S in a pass of its own.
    void Save() {
        Press('s', {KEYBOARDLEFTCTRL});
        SUB_MAINLOOPPASS();
    }
    // Ends the program as closing the window does.
    void Close() {
        HeadlessEndAfterFrames(1);
        EXPECT_THROW(SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    }
    std::string WindowRow(int32_t R) { return mainloopfixture::WindowRow(R); }
    int64_t Rank(int32_t K) { return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K); }

    PROGRAMFOLDER FOLDER;
    const fs::path SAVES = fs::current_path().parent_path() / "save";
};

// ---------------------------------------------------------------- the save folder
TEST_F(UserText, SavesAndRecoveryStayInTheProgramsSaveFolderAfterCd) {
    const fs::path ELSEWHERE = FOLDER.ROOT / "other" / "elsewhere";
    fs::create_directories(ELSEWHERE);
    EvalLine("[]cd " + ELSEWHERE.string());
    // The shell's folder moved: its commands run there.
    Press(KEYBOARDENTER);
    EvalLine("[]pwd");
    EXPECT_NE(ChainText().find("[]pwd\r" + ELSEWHERE.string() + "\r"), std::string::npos) << ChainText();
    // The program's own folder did not: Ctrl+S writes into save/ beside
    // bin, and the status names the file.
    Save();
    const std::string NAME = "Vorn_Tab_1-12-14-2026-43200.txt";
    EXPECT_EQ(STATUSMESSAGE, "Saved " + NAME);
    EXPECT_EQ(FilesIn(SAVES).count(NAME), 1u);
    EXPECT_TRUE(FilesIn(ELSEWHERE).empty());
    // Not in "../save/" as seen from the shell's folder either.
    EXPECT_FALSE(fs::exists(FOLDER.ROOT / "other" / "save"));
    // The data files are still found from the program's folder: the help
    // tab holds the README.
    Press(KEYBOARDF1);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText().rfind("readme", 0), 0u);
    Press('1', {KEYBOARDLEFTALT});
    // A change after the save is written on the way out, into the same
    // folder, and the next start names the file.
    HeadlessTypeText("more");
    SUB_MAINLOOPPASS();
    const std::string TEXT = ChainText();
    Close();
    std::string RECOVERED;
    for (const auto& [FILE, BYTES] : FilesIn(SAVES))
        if (FILE.rfind("Vorn_Recover_Tab_1-", 0) == 0) {
            RECOVERED = FILE;
            EXPECT_EQ(BYTES, TEXT + "\r\n");
        }
    ASSERT_FALSE(RECOVERED.empty());
    EXPECT_TRUE(FilesIn(ELSEWHERE).empty());
    Start();
    ASSERT_FALSE(STARTNOTES.empty());
    EXPECT_EQ(STARTNOTES.front(), "Recovered text: " + RECOVERED);
}

// A relative "/path" is taken from the program's folder when it is given,
// whatever the shell's folder; the status then names the whole path.
TEST_F(UserText, ARelativePathIsTakenFromTheProgramsFolderWhenSet) {
    const std::string PROGRAM = fs::current_path().string();
    EXPECT_EQ(FILESAVEPATH, SAVES.string() + "/");
    EvalLine("[]cd /");
    Press(KEYBOARDENTER);
    EvalLine("/path ../notes/");
    const fs::path NOTES = fs::path(PROGRAM).parent_path() / "notes";
    EXPECT_EQ(FILESAVEPATH, NOTES.string() + "/");
    Save();
    const std::string NAME = (NOTES / "Vorn_Tab_1-12-14-2026-43200.txt").string();
    EXPECT_EQ(STATUSMESSAGE, "Saved " + NAME);
    EXPECT_TRUE(fs::exists(NAME));
    // The recovery files still go where the next start looks.
    HeadlessTypeText("x");
    SUB_MAINLOOPPASS();
    Close();
    EXPECT_EQ(FilesIn(NOTES).size(), 1u);
    ASSERT_EQ(FilesIn(SAVES).size(), 1u);
    EXPECT_EQ(FilesIn(SAVES).begin()->first.rfind("Vorn_Recover_Tab_1-", 0), 0u);
}

TEST_F(UserText, AFailedCdInsertsNothing) {
    const std::string LINE = "[]cd /nonexistent_dir";
    EvalLine(LINE);
    EXPECT_EQ(ChainText(), LINE + " ");
    ASSERT_EQ(HeadlessErrors().size(), 1u);
    EXPECT_EQ(HeadlessErrors()[0].NUMBER, 76);
    EXPECT_EQ(HeadlessErrors()[0].WHAT, "Path not found: /nonexistent_dir");
    EXPECT_EQ(STATUSMESSAGE, "Folder not changed");
    // Shell commands still run in the program's folder.
    Press(KEYBOARDENTER);
    EvalLine("[]pwd");
    EXPECT_NE(ChainText().find("\r[]pwd\r" + fs::current_path().string() + "\r"), std::string::npos) << ChainText();
}

// ---------------------------------------------------------------- shell commands stopped, Ctrl+Q
TEST_F(UserText, AShellCommandStoppedWithEscSaysSo) {
    // Esc comes once the command has printed and made the file "f" (in the
    // program's folder, where shell commands run).
    const fs::path MARK = fs::current_path() / "f";
    struct CASE {
        std::string LINE, ANSWER;
    } CASES[] = {
        {"[]sleep 600", "\r[stopped]\r[]"},
        {"[]echo begun; touch f; sleep 600", "\rbegun\r[stopped]\r[]"},
        {"[]printf half; touch f; sleep 600", "\rhalf\r[stopped]\r[]"},
        {"<>(echo begun; touch f; sleep 600)", "\rbegun\r[stopped]\r<>"},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.LINE);
        Start();
        fs::remove(MARK);
        const bool WAITS = C.LINE.find("touch") != std::string::npos;
        HeadlessTypeText(C.LINE);
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
        HeadlessPushKeyWhen(KEYBOARDESC, [&] { return !WAITS || fs::exists(MARK); });
        HeadlessPushKey(-KEYBOARDESC);
        SUB_MAINLOOPPASS();
        EXPECT_EQ(ChainText(), C.LINE + C.ANSWER + " ");
    }
    // A command that ends by itself is not marked.
    Start();
    EvalLine("[]echo done");
    EXPECT_EQ(ChainText(), "[]echo done\rdone\r\r[] ");
}

TEST_F(UserText, CtrlQEndsTheProgramAsClosingTheWindowDoes) {
    HeadlessTypeText("unsaved");
    SUB_MAINLOOPPASS();
    Press('q', {KEYBOARDLEFTCTRL});
    EXPECT_THROW(SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    const std::map<std::string, std::string> FILES = FilesIn(SAVES);
    ASSERT_EQ(FILES.size(), 1u);
    EXPECT_EQ(FILES.begin()->first.rfind("Vorn_Recover_Tab_1-12-14-2026-", 0), 0u);
    EXPECT_EQ(FILES.begin()->second, "unsaved \r\n");
}

// ---------------------------------------------------------------- search
// The last line's row ends with the text's closing blank: F4 takes it, and
// the evaluation leaves it out as it leaves out a CR.
TEST_F(UserText, SearchTermSetWithF4OnTheLastLineIsFoundAtALineEnd) {
    HeadlessTypeText("total 250\rheading\r\r");
    EvalLine("/s1 250");
    EXPECT_EQ(SEARCHLIST[1], "250");
    EXPECT_EQ(STATUSMESSAGE, "Searching: 250");
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    Press(KEYBOARDF3);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(Rank(ID1), 6);
    // A word that ends a line (a heading) is found the same way.
    Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
    Press(KEYBOARDENTER);
    EvalLine("/s1 heading");
    EXPECT_EQ(SEARCHLIST[1], "heading");
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    Press(KEYBOARDF3);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(Rank(ID1), 10);
    // Commands whose argument is trimmed answer as before.
    Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
    Press(KEYBOARDENTER);
    EvalLine("#=1+2");
    const std::string ANSWER = "\r#=1+2\r+3.0\r#= ";
    EXPECT_EQ(ChainText().substr(ChainText().size() - ANSWER.size()), ANSWER);
}

TEST_F(UserText, CtrlFOpensAFindStripOverCursor1sRow) {
    SCREENBUFFERTOGGLE = 1;
    HeadlessTypeText("one word\rtwo words\rword three\r");
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    Press(KEYBOARDDOWNARROW);
    SUB_MAINLOOPPASS();
    const int32_t ROW = CURSOR1.Y;
    Press('f', {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    // Term 1 is shown, selected, on cursor 1's row; the text stays.
    EXPECT_TRUE(FINDSTRIPOPEN);
    EXPECT_TRUE(FINDSTRIPSELECTED);
    EXPECT_EQ(WindowRow(ROW).substr(2, 12), "Find: Search");
    EXPECT_EQ(STATUSMESSAGE, "Find");
    // Typing replaces it, and no key reaches the text.
    HeadlessTypeText("wort");
    Press(KEYBOARDBKSP);
    HeadlessTypeText("d");
    Press(KEYBOARDDEL);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(WindowRow(ROW).substr(2, 11), "Find: word ");
    EXPECT_EQ(ChainText(), "one word\rtwo words\rword three\r ");
    EXPECT_EQ(SEARCHLIST[1], "Search");
    // Enter sets term 1 and finds the next place after cursor 1; the strip
    // stays open with the term, off the row where cursor 1 shows the place.
    Press(KEYBOARDENTER);
    SUB_MAINLOOPPASS();
    EXPECT_TRUE(FINDSTRIPOPEN);
    EXPECT_EQ(SEARCHLIST[1], "word");
    EXPECT_EQ(Rank(ID1), 13);
    EXPECT_EQ(STATUSMESSAGE, "Searching: word");
    EXPECT_NE(FINDSTRIPROW, CURSOR1.Y);
    EXPECT_EQ(WindowRow(FINDSTRIPROW).substr(2, 11), "Find: word ");
    // Enter and Shift+Enter again and again, on from the other end past the
    // last place; the text never changes.
    const struct {
        bool BACK;
        int64_t AT;
        const char* STATUS;
    } STEPS[] = {
        {false, 19, "Searching: word"}, {false, 4, "Found from the top"},    {false, 13, "Searching: word"},
        {true, 4, "Searching: word"},   {true, 19, "Found from the bottom"}, {true, 13, "Searching: word"},
    };
    for (const auto& STEP : STEPS) {
        if (STEP.BACK)
            Press(KEYBOARDENTER, {KEYBOARDLEFTSHIFT});
        else
            Press(KEYBOARDENTER);
        SUB_MAINLOOPPASS();
        EXPECT_TRUE(FINDSTRIPOPEN);
        EXPECT_EQ(Rank(ID1), STEP.AT);
        EXPECT_EQ(STATUSMESSAGE, STEP.STATUS);
        EXPECT_NE(FINDSTRIPROW, CURSOR1.Y);
    }
    EXPECT_EQ(ChainText(), "one word\rtwo words\rword three\r ");
    // Ctrl+F again closes it.
    Press('f', {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    EXPECT_FALSE(FINDSTRIPOPEN);
    EXPECT_EQ(Rank(ID1), 13);
    // Esc closes the strip and changes nothing.
    Press('f', {KEYBOARDLEFTCTRL});
    HeadlessTypeText("three");
    Press(KEYBOARDESC);
    SUB_MAINLOOPPASS();
    EXPECT_FALSE(FINDSTRIPOPEN);
    EXPECT_EQ(SEARCHLIST[1], "word");
    EXPECT_EQ(Rank(ID1), 13);
    // A term that the text does not hold leaves cursor 1 and the view and
    // says so; the strip stays.
    Press('f', {KEYBOARDLEFTCTRL});
    HeadlessTypeText("absent");
    Press(KEYBOARDENTER);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(Rank(ID1), 13);
    EXPECT_EQ(STATUSMESSAGE, "Not found");
    EXPECT_TRUE(FINDSTRIPOPEN);
    Press(KEYBOARDESC);
    // F3 and Shift+F3 stop at the last and the first place.
    Press('f', {KEYBOARDLEFTCTRL});
    HeadlessTypeText("wo");
    Press(KEYBOARDENTER);
    Press(KEYBOARDESC);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(SEARCHLIST[1], "wo");
    EXPECT_EQ(Rank(ID1), 19);
    Press(KEYBOARDF3);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(Rank(ID1), 19);
    Press(KEYBOARDF3, {KEYBOARDLEFTSHIFT});
    Press(KEYBOARDF3, {KEYBOARDLEFTSHIFT});
    Press(KEYBOARDF3, {KEYBOARDLEFTSHIFT});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(Rank(ID1), 4);
    // A mouse action closes the strip.
    Press('f', {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    HeadlessPushMouse({40, 60, true, false, false, 0});
    SUB_MAINLOOPPASS();
    EXPECT_FALSE(FINDSTRIPOPEN);
    HeadlessPushMouse({40, 60, false, false, false, 0});
    SUB_MAINLOOPPASS();
}

// ---------------------------------------------------------------- moving
TEST_F(UserText, CtrlEndReachesTheLastCellOfAOneLineText) {
    for (const std::string& TEXT : {std::string("abc"), std::string(150, 'w')}) {
        SCOPED_TRACE(TEXT.size());
        Start();
        HeadlessTypeText(TEXT);
        Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
        Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
        SUB_MAINLOOPPASS();
        EXPECT_EQ(FUNC_NEXTCELL(ID1), EOC);
        EXPECT_EQ(Rank(ID1), int64_t(TEXT.size()));
    }
}

}  // namespace
