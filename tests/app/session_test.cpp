// The session comes back as it was, however the program ended: the journal
// in save/session/ gives the next start every tab's text and file, the
// active tab's cursors, view and selection; it is on the disk before a
// command that may end the program runs; a journal that a running copy
// holds is never taken over; a damaged one is moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "app/session_fixture.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::PROGRAMFOLDER;
using mainloopfixture::Press;

namespace {

namespace fs = std::filesystem;

void Type(const std::string& TEXT) {
    HeadlessTypeText(TEXT);
    SUB_MAINLOOPPASS();
}

void ToTab(int32_t TAB) {
    Press('0' + TAB, {KEYBOARDLEFTALT});
    SUB_MAINLOOPPASS();
}

// Tab TAB's text as it stands (the active tab's from the chain).
std::string TabText(int32_t TAB) { return TAB == TABACTIVE ? FUNC_WHOLETEXT() : TABCONTENT[size_t(TAB)]; }

bool NoteSays(const std::string& PART) {
    for (const std::string& NOTE : STARTNOTES)
        if (NOTE.find(PART) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Journals() {
    std::vector<std::string> FOUND;
    if (!fs::is_directory("../save/session")) return FOUND;
    for (const auto& E : fs::directory_iterator("../save/session"))
        if (E.path().extension() == ".db") FOUND.push_back(E.path().string());
    return FOUND;
}

class Session : public ::testing::Test {
protected:
    void TearDown() override { SUB_ENDJOURNAL(false); }
    PROGRAMFOLDER FOLDER;
};

TEST_F(Session, EveryTabComesBackWithTheActiveTabsCursorsAndFile) {
    corefixture::WriteBytes(fs::current_path() / "notes.txt", "alpha\nbeta\n");
    sessionfixture::StartKept({"notes.txt"});
    Type("one\rtwo");
    ToTab(2);
    Type("second tab");
    ToTab(1);
    // Cursor 1 after "alpha", cursor 2 at the text's start, in selection mode.
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    const std::string ONE = TabText(1), TWO = TabText(2);
    const int64_t C1 = 3, C2 = 6;
    ID1 = FUNC_NTHP(FUNC_NEXTCELL(BOC), C1 + 1);
    ID2 = FUNC_NTHP(FUNC_NEXTCELL(BOC), C2 + 1);
    CURSORMODE = 1;
    SUB_MAINLOOPPASS();
    ASSERT_EQ(ONE, "one\rtwoalpha\rbeta\r");
    SUB_JOURNALDURABLE();

    // The next start, without the copy ending through its way out.
    sessionfixture::StartKept();
    EXPECT_TRUE(NoteSays("Restored 2 tabs of the last session (it ended without closing)"))
        << testing::PrintToString(STARTNOTES);
    EXPECT_EQ(TABACTIVE, 1);
    EXPECT_EQ(TabText(1), ONE);
    EXPECT_EQ(TabText(2), TWO);
    EXPECT_EQ(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), ID1), C1);
    EXPECT_EQ(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), ID2), C2);
    EXPECT_EQ(CURSORMODE, 1);
    ASSERT_EQ(TABFILES.count(1), 1u);
    EXPECT_EQ(TABFILES[1].NAME, "notes.txt");
    // It differs from its file: Ctrl+S writes it back as the file's form.
    Press('s', {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(corefixture::ReadBytes("notes.txt"), "one\ntwoalpha\nbeta\n");

    // An orderly end says so, and the text typed since is there.
    ToTab(2);
    Type("!");
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    sessionfixture::StartKept();
    EXPECT_TRUE(NoteSays("Restored 2 tabs of the last session (it was closed)")) << testing::PrintToString(STARTNOTES);
    EXPECT_EQ(TABACTIVE, 2);
    EXPECT_EQ(TabText(2), "!" + TWO);
    EXPECT_EQ(TabText(1), "one\rtwoalpha\rbeta\r");
    EXPECT_FALSE(TABFILES[1].DIFFERS);
}

TEST_F(Session, AFileNamedAtStartGoesIntoTheFirstTabTheSessionLeftEmpty) {
    corefixture::WriteBytes(fs::current_path() / "named.txt", "named\n");
    sessionfixture::StartKept();
    Type("kept");
    ToTab(3);
    Type("three");
    SUB_JOURNALDURABLE();
    sessionfixture::StartKept({"named.txt"});
    EXPECT_EQ(TabText(1), "kept ");
    EXPECT_EQ(TabText(3), "three ");
    EXPECT_EQ(TabText(2), "named\r");
    ASSERT_EQ(TABFILES.count(2), 1u);
    EXPECT_EQ(TABFILES[2].NAME, "named.txt");
    EXPECT_EQ(TABFILES.count(1), 0u);
    // The file's tab, untouched, is kept by its name and hash only; it comes
    // back from the file.
    SUB_JOURNALDURABLE();
    sessionfixture::StartKept();
    EXPECT_EQ(TabText(2), "named\r");
    EXPECT_EQ(TabText(1), "kept ");
}

TEST_F(Session, ARunningCopysJournalIsNotTakenOver) {
    sessionfixture::StartKept();
    Type("live");
    SUB_JOURNALDURABLE();
    const std::vector<std::string> FIRST = Journals();
    ASSERT_EQ(FIRST.size(), 1u);
    // Another copy holds the journal: this one's lock stays while a child
    // that shares nothing else runs its own start.
    const pid_t CHILD = fork();
    if (CHILD == 0) {
        // The child holds the parent's journal through the inherited lock
        // only if flock followed the fork: it must not take it either way.
        sessionfixture::StartKept();
        _exit(TabText(1) == " " && Journals().size() == 2 ? 0 : 1);
    }
    int STATUS = 0;
    waitpid(CHILD, &STATUS, 0);
    EXPECT_TRUE(WIFEXITED(STATUS) && WEXITSTATUS(STATUS) == 0);
}

TEST_F(Session, SessionOffStartsFreshAndTheBatchKeepsIt) {
    sessionfixture::StartKept();
    Type("gone");
    Type("\r/session off");
    Press(KEYBOARDF4);
    Press(KEYBOARDF5);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "Session off: the next start is fresh");
    EXPECT_NE(FUNC_SETTINGSBATCH().find("\r/session off\r"), std::string::npos);
    sessionfixture::StartKept();
    EXPECT_EQ(TabText(1), " ");
    EXPECT_TRUE(Journals().empty());
    EXPECT_EQ(FUNC_JOURNALFILE(), "");
    EXPECT_EQ(FUNC_SETSESSION(true), "Session kept");
    Type("again");
    SUB_JOURNALDURABLE();
    sessionfixture::StartKept();
    EXPECT_EQ(TabText(1), "again ");
    EXPECT_EQ(FUNC_SETTINGSBATCH().find("/session"), std::string::npos);
}

TEST_F(Session, ADamagedJournalIsMovedAsideAndTheStartGoesOn) {
    sessionfixture::StartKept();
    Type("text");
    SUB_JOURNALDURABLE();
    SUB_ENDJOURNAL(false);
    const std::string DB = Journals().at(0);
    fs::remove(DB + "-wal");
    fs::remove(DB + "-shm");
    // Garbage over the whole database.
    std::ofstream(DB, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    sessionfixture::StartKept();
    EXPECT_EQ(TabText(1), " ");
    EXPECT_TRUE(NoteSays("Session journal damaged, moved aside as ")) << testing::PrintToString(STARTNOTES);
    EXPECT_TRUE(fs::exists(DB.substr(0, DB.size() - 3) + ".damaged"));
    Type("fresh");
    SUB_JOURNALDURABLE();
    sessionfixture::StartKept();
    EXPECT_EQ(TabText(1), "fresh ");
}

TEST_F(Session, JournalFilesAreTheUsersAlone) {
    sessionfixture::StartKept();
    Type("private");
    SUB_JOURNALDURABLE();
    struct stat S {};
    ASSERT_EQ(stat("../save/session", &S), 0);
    EXPECT_EQ(S.st_mode & 0777, 0700u);
    for (const auto& E : fs::directory_iterator("../save/session")) {
        ASSERT_EQ(stat(E.path().c_str(), &S), 0);
        EXPECT_EQ(S.st_mode & 0077, 0u) << E.path();
    }
}

TEST_F(Session, EditsReplayOntoTheirBase) {
    // (position, removed, inserted) in turn, against a plain string model.
    std::mt19937 RANDOM(7);
    std::string MODEL = "0123456789abcdef";
    std::vector<JOURNALEDIT> EDITS;
    for (int K = 0; K < 2000; K++) {
        const int64_t AT = int64_t(RANDOM() % (MODEL.size() + 1));
        const int64_t REMOVED = int64_t(RANDOM() % 4) == 0 ? int64_t(RANDOM() % 6) : 0;
        const std::string CHARS(RANDOM() % 3, char('A' + K % 26));
        EDITS.push_back({AT, REMOVED, CHARS});
        MODEL.replace(size_t(AT), size_t(std::min<int64_t>(REMOVED, int64_t(MODEL.size()) - AT)), CHARS);
    }
    EXPECT_EQ(FUNC_APPLYEDITS("0123456789abcdef", EDITS), MODEL);
}

}  // namespace

namespace {

void Undo() {
    Press('z', {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
}

// Ctrl+Z after a start goes on where the last session's history was, in
// every tab.
TEST_F(Session, TheHistoryComesBackWithEachTab) {
    sessionfixture::StartKept();
    Type("one");
    Press(KEYBOARDHOME);
    Type("two");
    ToTab(2);
    Type("x");
    Press(KEYBOARDHOME);
    Type("y");
    ToTab(1);
    ASSERT_EQ(TabText(1), "twoone ");
    SUB_JOURNALDURABLE();
    sessionfixture::StartKept();
    ASSERT_EQ(TabText(1), "twoone ");
    Undo();
    EXPECT_EQ(TabText(1), "one ");
    Undo();
    EXPECT_EQ(TabText(1), " ");
    ToTab(2);
    ASSERT_EQ(TabText(2), "yx ");
    Undo();
    EXPECT_EQ(TabText(2), "x ");
    // An undo is kept as well: the next start goes on from it.
    SUB_JOURNALDURABLE();
    sessionfixture::StartKept();
    EXPECT_EQ(TabText(2), "x ");
    Undo();
    EXPECT_EQ(TabText(2), " ");
}

}  // namespace
