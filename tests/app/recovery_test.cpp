// No text lost on the way out: every way the program ends writes each tab
// whose text changed since it was loaded or saved into the save folder, with
// the bytes Ctrl+S writes, and the next start names those files once.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/app.h"
#include "core/core_fixture.h"
#include "core/tabs.h"
#include "input/input.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::PROGRAMFOLDER;

namespace {

namespace fs = std::filesystem;

// The files of the save folder by name, with their bytes.
std::map<std::string, std::string> SavedFiles() {
    std::map<std::string, std::string> FILES;
    if (!fs::is_directory("../save")) return FILES;
    for (const fs::directory_entry& E : fs::directory_iterator("../save")) {
        std::ifstream IN(E.path(), std::ios::binary);
        std::stringstream S;
        S << IN.rdbuf();
        FILES[E.path().filename().string()] = S.str();
    }
    return FILES;
}

class Recovery : public ::testing::Test {
protected:
    // STATE stands for the user's state folder, when given.
    void Start(const std::string& STATE = "") {
        HeadlessReset();
        if (!STATE.empty()) HeadlessSetStateFolder(STATE);
        SUB_STARTUP();
        SUB_MAINLOOPPASS();
    }
    void Passes(int COUNT) {
        for (int I = 0; I < COUNT; I++) SUB_MAINLOOPPASS();
    }
    PROGRAMFOLDER FOLDER;
};

TEST_F(Recovery, ChangedTabsAreWrittenOnEveryWayOut) {
    CatchEndSignals();
    struct WAY {
        const char* NAME;
        void (*END)();
    } WAYS[] = {
        {"the window closed", [] { HeadlessEndAfterFrames(1); }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
        {"SIGINT (Ctrl+C in the terminal)", [] { std::raise(SIGINT); }},
        {"SIGQUIT", [] { std::raise(SIGQUIT); }},
        {"ending at a run-time error",
         [] {
             HeadlessSetErrorAnswer(true);
             RaiseError(5, "Illegal function call");
         }},
    };
    for (const WAY& W : WAYS) {
        SCOPED_TRACE(W.NAME);
        fs::remove_all("../save");
        Start();
        // Tab 1 typed into, tab 2 given a text, tab 3 visited but left
        // empty, the help tab unchanged; tab 1 active at the end.
        HeadlessTypeText("typed");
        Passes(10);
        TABCONTENT[2] = "two\rlines\r";
        SUB_TABSELECT(3, TABSTANDARDTOTAL);
        SUB_TABSELECT(1, TABSTANDARDTOTAL);
        EXPECT_THROW(
            {
                W.END();
                Passes(3);
            },
            HEADLESSPROGRAMEND);
        HeadlessSetErrorAnswer(false);
        std::map<std::string, std::string> FILES = SavedFiles();
        ASSERT_EQ(FILES.size(), 2u);
        const std::string STAMP = "-" + GetDateText() + "-";
        auto ONE = FILES.begin(), TWO = std::next(ONE);
        EXPECT_EQ(ONE->first.rfind("Vorn_Recover_Tab_1" + STAMP, 0), 0u) << ONE->first;
        EXPECT_EQ(TWO->first.rfind("Vorn_Recover_Tab_2" + STAMP, 0), 0u) << TWO->first;
        EXPECT_EQ(TWO->second, "two\rlines\r\r\n");
        // Tab 1's file holds what Ctrl+S writes of the same text.
        fs::remove_all("../save");
        HeadlessPushKey(KEYBOARDLEFTCTRL);
        HeadlessPushKey('s');
        Passes(3);
        ASSERT_EQ(SavedFiles().size(), 1u);
        EXPECT_EQ(ONE->second, SavedFiles().begin()->second);
        EXPECT_EQ(ONE->second, "typed \r\n");
    }
}

TEST_F(Recovery, SavedTextsAreNotWrittenAgain) {
    Start();
    HeadlessTypeText("kept");
    HeadlessPushKey(KEYBOARDLEFTCTRL);
    HeadlessPushKey('s');
    HeadlessPushKey(-KEYBOARDLEFTCTRL);
    Passes(14);
    ASSERT_EQ(SavedFiles().size(), 1u);
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(Passes(1), HEADLESSPROGRAMEND);
    EXPECT_EQ(SavedFiles().size(), 1u);
    // A text typed after its save is written.
    Start();
    HeadlessTypeText("x");
    HeadlessPushKey(KEYBOARDF6);
    Passes(4);
    HeadlessTypeText("y");
    Passes(2);
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(Passes(1), HEADLESSPROGRAMEND);
    int32_t RECOVERED = 0;
    for (const auto& [NAME, BYTES] : SavedFiles()) {
        if (NAME.rfind("Vorn_Recover_", 0) != 0) continue;
        RECOVERED++;
        EXPECT_EQ(BYTES, "xy \r\n");
    }
    EXPECT_EQ(RECOVERED, 1);
}

// A recovery file that cannot be written holds nothing up: the error is
// recorded, not offered, and the program ends.
TEST_F(Recovery, AFailureOnTheWayOutIsNotOffered) {
    Start();
    HeadlessTypeText("lost");
    Passes(8);
    // The recovery files go to the program's save folder, here one that
    // cannot be made at once.
    PROGRAMSAVEPATH = "../save/none/deeper/";
    const int64_t OFFERS = HeadlessErrorOffers();
    const size_t ERRORS = HeadlessErrors().size();
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(Passes(1), HEADLESSPROGRAMEND);
    EXPECT_GT(HeadlessErrors().size(), ERRORS);
    EXPECT_EQ(HeadlessErrorOffers(), OFFERS);
}

TEST_F(Recovery, TheNextStartNamesTheFilesOnce) {
    Start();
    EXPECT_EQ(STATUSMESSAGE.rfind("Recovered text", 0), std::string::npos);
    HeadlessTypeText("one");
    Passes(6);
    TABCONTENT[4] = "four\r";
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(Passes(1), HEADLESSPROGRAMEND);
    std::string NAMES;
    for (const auto& [NAME, BYTES] : SavedFiles()) NAMES += (NAMES.empty() ? "" : ", ") + NAME;
    Start();
    ASSERT_FALSE(STARTNOTES.empty());
    EXPECT_EQ(STARTNOTES.front(), "Recovered text: " + NAMES);
    EXPECT_EQ(STATUSMESSAGE.rfind("Recovered text: " + NAMES, 0), 0u) << STATUSMESSAGE;
    // Once named, they are not named again.
    Start();
    EXPECT_EQ(STATUSMESSAGE.rfind("Recovered text", 0), std::string::npos) << STATUSMESSAGE;
}

// Recovery files are readable by the user alone, whole under their names,
// and never written through a link planted where one would go: the file
// takes the next name, and the link's target is not made. No temporary
// file is left.
TEST_F(Recovery, FilesArePrivateWholeAndFollowNoLink) {
    Start();
    HeadlessTypeText("private");
    Passes(10);
    const std::string BIG(3 << 20, 'b');
    TABCONTENT[2] = BIG;
    fs::create_directories("../save");
    const std::string TARGET = fs::absolute("../planted-target").string();
    const std::string PLANTED = FUNC_SAVEFILENAME(RECOVERYKIND, 1, PROGRAMSAVEPATH);
    fs::create_symlink(TARGET, PLANTED);
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(Passes(1), HEADLESSPROGRAMEND);
    EXPECT_FALSE(fs::exists(TARGET));
    EXPECT_TRUE(fs::is_symlink(PLANTED));
    int32_t RECOVERED = 0;
    for (const fs::directory_entry& E : fs::directory_iterator("../save")) {
        const std::string NAME = E.path().filename().string();
        EXPECT_EQ(NAME.find(".vorn-"), std::string::npos) << NAME;
        if (E.is_symlink() || NAME.rfind("Vorn_Recover_", 0) != 0) continue;
        RECOVERED++;
        struct stat INFO;
        ASSERT_EQ(lstat(E.path().c_str(), &INFO), 0);
        EXPECT_EQ(INFO.st_mode & 07777, 0600u) << NAME;
        EXPECT_EQ(size_t(INFO.st_size), NAME.find("Tab_2") != std::string::npos ? BIG.size() + 2 : 10u) << NAME;
    }
    EXPECT_EQ(RECOVERED, 2);
}

// A recovery that the save folder cannot take (a folder that cannot be
// made; a full one, where the machine lets the test make a small one) goes
// to the user's state folder, and the next start names it there with its
// path. What the save folder takes stays there.
TEST_F(Recovery, WhatTheSaveFolderCannotTakeGoesToTheStateFolder) {
    const fs::path STATE = fs::absolute("../state");
    struct WAY {
        const char* NAME;
        bool FULL;
    } WAYS[] = {{"a save folder that cannot be made", false}, {"a full save folder", true}};
    for (const WAY& W : WAYS) {
        SCOPED_TRACE(W.NAME);
        fs::remove_all("../save");
        fs::remove_all(STATE);
        fs::create_directories("../save");
        bool MOUNTED = false;
        if (W.FULL) {
            MOUNTED = geteuid() == 0 && mount("tmpfs", "../save", "tmpfs", 0, "size=1m") == 0;
            if (!MOUNTED) continue;  // the machine does not let the test make one
        }
        Start(STATE.string());
        HeadlessTypeText("small");
        Passes(8);
        TABCONTENT[2] = std::string(2 << 20, 'L');
        if (!W.FULL) PROGRAMSAVEPATH = "../save/none/deeper/";
        HeadlessEndAfterFrames(1);
        EXPECT_THROW(Passes(1), HEADLESSPROGRAMEND);
        std::vector<std::string> INSTATE, INSAVE;
        for (const fs::directory_entry& E : fs::directory_iterator(STATE / "vorn"))
            if (E.path().filename().string().rfind("Vorn_Recover_", 0) == 0) {
                INSTATE.push_back(E.path().filename().string());
                EXPECT_EQ(E.file_size(),
                          E.path().filename().string().find("Tab_2") != std::string::npos ? (2u << 20) + 2 : 8u);
            }
        for (const auto& [NAME, BYTES] : SavedFiles())
            if (NAME.rfind("Vorn_Recover_", 0) == 0) INSAVE.push_back(NAME);
        EXPECT_EQ(INSTATE.size() + INSAVE.size(), 2u);
        EXPECT_EQ(INSAVE.size(), W.FULL ? 1u : 0u);
        for (const std::string& NAME : INSAVE) EXPECT_NE(NAME.find("Tab_1"), std::string::npos) << NAME;
        // The next start names them all, those of the state folder with it.
        Start(STATE.string());
        ASSERT_EQ(STATUSMESSAGE.rfind("Recovered text: ", 0), 0u) << STATUSMESSAGE;
        for (const std::string& NAME : INSTATE)
            EXPECT_NE(STATUSMESSAGE.find((STATE / "vorn" / NAME).string()), std::string::npos) << STATUSMESSAGE;
        for (const std::string& NAME : INSAVE)
            EXPECT_NE(STATUSMESSAGE.find(" " + NAME), std::string::npos) << STATUSMESSAGE;
        if (MOUNTED) umount("../save");
    }
    fs::remove_all(STATE);
}

}  // namespace
