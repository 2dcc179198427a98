// A tab's file as a user meets it, through the real main loop with scripted
// keys: Ctrl+S writes the file back (F6 makes the time-stamped copy), the
// window title and the top bar's mark follow the text, names are taken
// from the folder the program was started from and "[]cd" moves, several
// files and new files at start, "/open" into an empty tab, and a drop or an
// open taken back with Ctrl+Z taking the tab's file back with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/tabs.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;
using corefixture::ReadBytes;

namespace {

namespace fs = std::filesystem;

const std::string MARKED = " \xE2\x80\xA2 - Vorn";  // after a file's name while the text differs

class TabFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FOLDER.Write("README.txt", "readme\n");
        FOLDER.Write("dict/english.txt", "\"editor\",\"n.\",\"One who edits.\"\n");
        fs::create_directories(WORK);
    }
    // Starts the program from the folder work/ with the names given.
    void Start(const std::vector<std::string>& NAMES = {}) {
        HeadlessReset(43200.0, 2026, 12, 14);
        ASSERT_TRUE(SetCommandFolder(WORK.string()));
        HeadlessSetCommandLine(NAMES);
        SUB_STARTUP();
        SUB_MAINLOOPPASS();
    }
    void Press(int32_t KEY, std::initializer_list<int32_t> HELD = {}) {
        mainloopfixture::Press(KEY, HELD);
        SUB_MAINLOOPPASS();
    }
    void Type(const std::string& TEXT) {
        HeadlessTypeText(TEXT);
        SUB_MAINLOOPPASS();
    }
    // LINE typed on a new last line (on the empty tab's blank in an empty
    // tab) and evaluated.
    void EvalLastLine(const std::string& LINE) {
        const bool EMPTY = ChainText() == " ";
        Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
        if (!EMPTY) Press(KEYBOARDENTER);
        Type(LINE);
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
    }
    std::string Work(const std::string& NAME) { return (WORK / NAME).string(); }
    std::vector<std::string> Saved(const std::string& PREFIX) {
        std::vector<std::string> FOUND;
        if (!fs::exists(FOLDER.ROOT / "save")) return FOUND;
        for (const fs::directory_entry& E : fs::directory_iterator(FOLDER.ROOT / "save"))
            if (E.path().filename().string().starts_with(PREFIX)) FOUND.push_back(E.path().string());
        return FOUND;
    }
    bool Bound() { return TABFILES.count(TABACTIVE) != 0; }
    PROGRAMFOLDER FOLDER;
    const fs::path WORK = FOLDER.ROOT / "work";
};

TEST_F(TabFiles, CtrlSWritesTheFileAndTheTitleAndTheMarkFollowTheText) {
    FOLDER.Write("work/notes.txt", "one\n");
    Start({"notes.txt"});
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    EXPECT_FALSE(TABFILES[1].DIFFERS);
    Type("x");
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt" + MARKED);
    EXPECT_TRUE(TABFILES[1].DIFFERS);
    // Back to the file's text by hand, and by undo: no longer marked.
    Press(KEYBOARDBKSP);
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    Type("x");
    Press('z', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ChainText(), "one\r");
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    // Ctrl+S writes the file back in its own form; no copy is made.
    Type("x");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(STATUSMESSAGE, "Written notes.txt (UTF-8, LF, 5 bytes)");
    EXPECT_EQ(ReadBytes(Work("notes.txt")), "xone\n");
    EXPECT_TRUE(Saved("Vorn_").empty());
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    EXPECT_FALSE(TABFILES[1].DIFFERS);
    // Undo after the write: the text differs from the file again. F6 makes
    // the time-stamped copy, which saves no file: the way out still writes
    // the tab's recovery file.
    Press('z', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt" + MARKED);
    Press(KEYBOARDF6);
    EXPECT_EQ(STATUSMESSAGE.rfind("Saved Vorn_Tab_1-", 0), 0u) << STATUSMESSAGE;
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt" + MARKED);
    SUB_LASTWORDS();
    const std::vector<std::string> RECOVERED = Saved("Vorn_Recover_Tab_1-");
    ASSERT_EQ(RECOVERED.size(), 1u);
    EXPECT_EQ(ReadBytes(RECOVERED[0]), "one\r\r\n");
    // The next start shows the text Ctrl+S wrote.
    Start({"notes.txt"});
    EXPECT_EQ(ChainText(), "xone\r");
}

TEST_F(TabFiles, RelativeNamesComeFromTheStartFolderAndFollowCd) {
    FOLDER.Write("work/notes.txt", "notes\n");
    FOLDER.Write("work/sub/h.txt", "AB");
    FOLDER.Write("work/sub/b.txt", "/s2 fromthebatch\n");
    Start();
    Type("text");
    EvalLastLine("/open notes.txt");
    EXPECT_EQ(STATUSMESSAGE, "Open");
    EXPECT_NE(ChainText().find("\rnotes\r"), std::string::npos) << ChainText();
    EvalLastLine("/open missing.txt");
    EXPECT_EQ(STATUSMESSAGE, "File not found: missing.txt in " + WORK.string());
    // "/write FILE" makes the file in the start folder, not in bin/.
    EvalLastLine("/write new.txt");
    EXPECT_EQ(STATUSMESSAGE.rfind("Written new.txt", 0), 0u) << STATUSMESSAGE;
    EXPECT_TRUE(fs::exists(WORK / "new.txt"));
    EXPECT_FALSE(fs::exists(FOLDER.ROOT / "bin/new.txt"));
    // "[]cd" moves the folder names are taken from.
    EvalLastLine("[]cd sub");
    EvalLastLine("/hex h.txt");
    EXPECT_EQ(STATUSMESSAGE, "Hex");
    EXPECT_NE(ChainText().find("41 42 7E |AB~"), std::string::npos) << ChainText();
    EvalLastLine("/batch b.txt");
    EXPECT_EQ(SEARCHLIST[2], "fromthebatch");
    EvalLastLine("/open notes.txt");
    EXPECT_EQ(STATUSMESSAGE, "File not found: notes.txt in " + (WORK / "sub").string());
    EvalLastLine("/batch none.txt");
    EXPECT_EQ(STATUSMESSAGE, "File not found: none.txt in " + (WORK / "sub").string());
    // The tab's own file stays where it was found, and the time-stamped
    // copies stay in the program's save folder.
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(STATUSMESSAGE.rfind("Written new.txt", 0), 0u) << STATUSMESSAGE;
    EXPECT_FALSE(fs::exists(WORK / "sub/new.txt"));
    Press(KEYBOARDF6);
    EXPECT_EQ(Saved("Vorn_Tab_1-").size(), 1u);
}

TEST_F(TabFiles, EachNameAtStartOpensInItsOwnTab) {
    FOLDER.Write("work/a.txt", "alpha\n");
    FOLDER.Write("work/b.txt", "beta\n");
    std::vector<std::string> NAMES = {"a.txt", "b.txt", "todo.txt"};
    for (const char* MORE : {"d", "e", "f", "g", "h", "i", "j"}) NAMES.push_back(std::string(MORE) + ".txt");
    Start(NAMES);
    EXPECT_EQ(ChainText(), "alpha\r");
    EXPECT_EQ(TABCONTENT[2], "beta\r");
    // Eight tabs at most: the help tab stays the ninth.
    EXPECT_EQ(STATUSMESSAGE, "Not opened (tabs 1 to 8 only): i.txt, j.txt");
    EXPECT_NE(TABCONTENT[9].find("readme"), std::string::npos);
    EXPECT_EQ(TABFILES.count(9), 0u);
    Press('2', {KEYBOARDLEFTALT});
    EXPECT_EQ(ChainText(), "beta\r");
    EXPECT_EQ(STATUSMESSAGE, "Tab 2 selected: b.txt");
    EXPECT_EQ(HeadlessWindowTitle(), "b.txt - Vorn");
    Type("to ");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ReadBytes(Work("b.txt")), "to beta\n");
    // A name of no file yet: the tab takes it, and the first write makes
    // the file.
    Press('3', {KEYBOARDLEFTALT});
    EXPECT_EQ(HeadlessWindowTitle(), "todo.txt - Vorn");
    EXPECT_FALSE(fs::exists(WORK / "todo.txt"));
    Type("milk");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(STATUSMESSAGE.rfind("Written todo.txt", 0), 0u) << STATUSMESSAGE;
    EXPECT_EQ(ReadBytes(Work("todo.txt")).rfind("milk", 0), 0u);
    // A tab left with its text changed keeps its mark in the top bar.
    Type("!");
    Press('1', {KEYBOARDLEFTALT});
    EXPECT_TRUE(TABFILES[3].DIFFERS);
    EXPECT_FALSE(TABFILES[2].DIFFERS);

    Start({"todo2.txt"});
    EXPECT_EQ(STATUSMESSAGE, "New file todo2.txt");
    EXPECT_EQ(HeadlessWindowTitle(), "todo2.txt - Vorn");
    Start({"no folder/x.txt"});
    EXPECT_EQ(STATUSMESSAGE, "File not found: no folder/x.txt in " + WORK.string());
    EXPECT_FALSE(Bound());
}

TEST_F(TabFiles, OpenIntoAnEmptyTabMakesItTheFilesTabAndUndoTakesItBack) {
    FOLDER.Write("work/notes.txt", "one\ntwo\n");
    Start();
    EvalLastLine("/open notes.txt");
    EXPECT_EQ(ChainText(), "one\rtwo\r");
    EXPECT_EQ(STATUSMESSAGE, "Open");
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    Type("1 ");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ReadBytes(Work("notes.txt")), "1 one\ntwo\n");
    // Undone back past the open: the command again, and no file.
    Press('z', {KEYBOARDLEFTCTRL});
    Press('z', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ChainText().rfind("/open notes.txt", 0), 0u) << ChainText();
    EXPECT_FALSE(Bound());
    EXPECT_EQ(HeadlessWindowTitle(), "Vorn");
    Press('S', {KEYBOARDLEFTCTRL, KEYBOARDLEFTSHIFT});
    EXPECT_EQ(STATUSMESSAGE, "Not written: the tab has no file; /write FILE names one");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(STATUSMESSAGE.rfind("Saved Vorn_Tab_1-", 0), 0u) << STATUSMESSAGE;
    EXPECT_EQ(ReadBytes(Work("notes.txt")), "1 one\ntwo\n");
    // Redone: the file comes back as it was written last.
    Press('y', {KEYBOARDLEFTCTRL});
    EXPECT_TRUE(Bound());
    Press('y', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ChainText(), "1 one\rtwo\r");
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    // The redo left cursor 1 behind the typed "1 ".
    Type("2 ");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ReadBytes(Work("notes.txt")), "1 2 one\ntwo\n");
}

TEST_F(TabFiles, ADropTakenBackLeavesTheFileAlone) {
    const std::string PATH = FOLDER.Write("dropped.txt", "dropped\n");
    Start();
    HeadlessDropFiles({PATH});
    SUB_MAINLOOPPASS();
    EXPECT_TRUE(Bound());
    EXPECT_EQ(HeadlessWindowTitle(), "dropped.txt - Vorn");
    EXPECT_FALSE(TABFILES[1].DIFFERS);
    Press('z', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ChainText(), " ");
    EXPECT_FALSE(Bound());
    EXPECT_EQ(HeadlessWindowTitle(), "Vorn");
    Press('S', {KEYBOARDLEFTCTRL, KEYBOARDLEFTSHIFT});
    EXPECT_EQ(STATUSMESSAGE, "Not written: the tab has no file; /write FILE names one");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ReadBytes(PATH), "dropped\n");
    // The empty tab has nothing to recover.
    SUB_LASTWORDS();
    EXPECT_TRUE(Saved("Vorn_Recover_").empty());
}

TEST_F(TabFiles, ALinkOfAnotherUserNamedAtStartIsRefusedAsADroppedOne) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
    const std::string TARGET = FOLDER.Write("target.txt", "target\n");
    fs::create_symlink(TARGET, WORK / "link.txt");
    ASSERT_EQ(lchown(Work("link.txt").c_str(), 65534, 65534), 0);
    Start({"link.txt"});
    EXPECT_EQ(ChainText(), "target\r");
    Type("x");
    Press('s', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(STATUSMESSAGE, "Not written: a link of another user");
    EXPECT_EQ(ReadBytes(TARGET), "target\n");
    EXPECT_TRUE(fs::is_symlink(WORK / "link.txt"));
}

TEST_F(TabFiles, AStepBackAfterAVisitToAnotherTabKeepsTheTabsFile) {
    FOLDER.Write("work/notes.txt", "one\n");
    const std::string PATH = FOLDER.Write("dropped.txt", "dropped\n");
    Start({"notes.txt"});
    Type("x");
    Press('2', {KEYBOARDLEFTALT});
    Press('1', {KEYBOARDLEFTALT});
    Press('z', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(ChainText(), "one\r");
    EXPECT_TRUE(Bound());
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
    // A drop into another tab, taken back after a visit to tab 1: that
    // tab's file goes, tab 1 keeps its own.
    Press('2', {KEYBOARDLEFTALT});
    HeadlessDropFiles({PATH});
    SUB_MAINLOOPPASS();
    EXPECT_TRUE(Bound());
    Press('1', {KEYBOARDLEFTALT});
    Press('2', {KEYBOARDLEFTALT});
    Press('z', {KEYBOARDLEFTCTRL});
    EXPECT_FALSE(Bound());
    Press('y', {KEYBOARDLEFTCTRL});
    EXPECT_EQ(HeadlessWindowTitle(), "dropped.txt - Vorn");
    Press('1', {KEYBOARDLEFTALT});
    EXPECT_EQ(HeadlessWindowTitle(), "notes.txt - Vorn");
}

}  // namespace
