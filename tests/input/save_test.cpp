// Saving: the file name (save folder, tab, date, whole seconds), the exact
// bytes of saved texts and screens, a second save in the same second getting
// a name of its own, and a folder that cannot be made.
#include <filesystem>
#include <string>

#include "commands/commands.h"
#include "tests/input/save_fixture.h"

namespace {

namespace fs = std::filesystem;

using corefixture::ReadBytes;

using savefixture::SaveTest;

TEST_F(SaveTest, TextGoesToANewFolderWithItsOwnLineEndsAndAFinalCrLf) {
    TABACTIVE = 3;
    ASSERT_FALSE(fs::exists(SAVES));
    SUB_GENERICSAVE("first\rsecond\r\rthird");
    EXPECT_TRUE(fs::is_directory(SAVES));
    EXPECT_EQ(LASTSAVEFILE, Named("43200").string());
    EXPECT_EQ(ReadBytes(Named("43200")), "first\rsecond\r\rthird\r\n");
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(SaveTest, TheWholeTextOfTheChainIsSaved) {
    Load("a\tb\r\nc", 2);
    SUB_GENERICSAVE(FUNC_WHOLETEXT());
    EXPECT_EQ(ReadBytes(Named("43200")), "a    b\rc\r\n");
}

TEST_F(SaveTest, FileNameCarriesTheWholeSecondsOfTheDay) {
    struct CASE {
        double CLOCK;
        std::string SECONDS;
    };
    const CASE CASES[] = {{0.0, "0"}, {59.5, "59"}, {43200.99, "43200"}, {86399.99, "86399"}};
    for (const CASE& C : CASES) {
        HeadlessSetClock(C.CLOCK);
        EXPECT_EQ(FUNC_SAVEFILENAME(), Named(C.SECONDS).string()) << C.CLOCK;
    }
}

TEST_F(SaveTest, SavesInTheSameSecondGetNamesOfTheirOwn) {
    SUB_GENERICSAVE("one");
    SUB_GENERICSAVE("two");
    SUB_GENERICSAVE("three");
    EXPECT_EQ(ReadBytes(Named("43200")), "one\r\n");
    EXPECT_EQ(ReadBytes(Named("43200-2")), "two\r\n");
    EXPECT_EQ(ReadBytes(Named("43200-3")), "three\r\n");
    EXPECT_EQ(LASTSAVEFILE, Named("43200-3").string());
    // A later second starts plain again (the clock reads in ticks of
    // 1/18.2 s, so 1.5 s on it reads 43201.4).
    HeadlessAdvanceClock(1.5);
    SUB_GENERICSAVE("four");
    EXPECT_EQ(ReadBytes(Named("43201")), "four\r\n");
    // Another tab in the same second has its own name anyway.
    TABACTIVE = 2;
    SUB_GENERICSAVE("five");
    EXPECT_EQ(ReadBytes(Named("43201")), "five\r\n");
}

TEST_F(SaveTest, FolderWithoutFinalSeparatorIsMadeButTheFileLandsBesideIt) {
    FILESAVEPATH = (FOLDER.ROOT / "keep").string();
    SUB_GENERICSAVE("text");
    EXPECT_TRUE(fs::is_directory(FOLDER.ROOT / "keep"));
    EXPECT_EQ(ReadBytes(FOLDER.ROOT / "keepVorn_Tab_1-12-14-2026-43200.txt"), "text\r\n");
}

TEST_F(SaveTest, FolderThatCannotBeMadeWritesNothingAndReportsAnError) {
    corefixture::WriteBytes(FOLDER.ROOT / "plain", "a file, not a folder");
    FILESAVEPATH = (FOLDER.ROOT / "plain" / "sub").string() + "/";
    SUB_GENERICSAVE("lost?");
    EXPECT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(LASTSAVEFILE, "");
    EXPECT_FALSE(fs::exists(FOLDER.ROOT / "plain" / "sub"));
}

// Every save key names the file it wrote ("Saved " and its path, as the save
// folder is not the program's own), and reports "Save failed: " with the
// reason, never a file, when it cannot write one; the text stays in the tab
// either way.
TEST_F(SaveTest, SaveKeysReportFailuresWithTheirReason) {
    using keysfixture::CTRL;
    struct KEY {
        int32_t CODE;
        std::vector<keysfixture::MODIFIER> HELD;
        std::string DONE;
    };
    const KEY KEYS[] = {
        {'s', {CTRL}, "43200"},
        {KEYBOARDF6, {}, "43200-2"},
        {KEYBOARDF6, {CTRL}, "43200-3"},
        {KEYBOARDF7, {CTRL}, "43200-4"},
    };
    corefixture::WriteBytes(FOLDER.ROOT / "plain", "a file, not a folder");
    const fs::path LOCKED = FOLDER.ROOT / "locked";
    fs::create_directories(LOCKED);
    fs::permissions(LOCKED, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct PLACE {
        std::string FOLDER, REASON;
    };
    const PLACE PLACES[] = {
        {(LOCKED).string() + "/", "Permission denied"},          // no writing in it
        {(LOCKED / "new").string() + "/", "Permission denied"},  // cannot be made
        {(FOLDER.ROOT / "plain" / "sub").string() + "/", "Not a directory"},
    };
    for (const PLACE& P : PLACES) {
        for (const KEY& K : KEYS) {
            SCOPED_TRACE(P.FOLDER + " " + K.DONE);
            Load("keep\rme", 2);
            FILESAVEPATH = P.FOLDER;
            {
                corefixture::ORDINARYUSER USER;
                Press(K.CODE, K.HELD);
            }
            EXPECT_EQ(STATUSMESSAGE, "Save failed: " + P.REASON);
            EXPECT_EQ(LASTSAVEFILE, "");
            EXPECT_EQ(editfixture::ChainText(), "keep\rme");
        }
    }
    EXPECT_TRUE(fs::is_empty(LOCKED));
    for (const KEY& K : KEYS) {
        Load("keep\rme", 2);
        FILESAVEPATH = SAVES.string() + "/";
        Press(K.CODE, K.HELD);
        EXPECT_EQ(STATUSMESSAGE, "Saved " + Named(K.DONE).string());
        EXPECT_TRUE(fs::exists(LASTSAVEFILE)) << K.DONE;
        EXPECT_EQ(editfixture::ChainText(), "keep\rme");
    }
}

TEST_F(SaveTest, ScreenWithTheMirrorOffIsRowsOfBlanks) {
    SCREENBUFFERTOGGLE = -1;
    Load("hello");
    SUB_SAVESCREEN();
    std::string EXPECTED;
    for (int32_t ROW = 1; ROW <= WINDOWHEIGHT + 2; ++ROW)
        EXPECTED += std::string(size_t(WINDOWWIDTH + 2), ' ') + "\r\n";
    EXPECT_EQ(ReadBytes(Named("43200")), EXPECTED);
}

TEST_F(SaveTest, ScreenWithTheMirrorOnHoldsTheShownText) {
    SCREENBUFFERTOGGLE = 1;
    Load("hello screen");
    SUB_SAVESCREEN();
    const std::string SAVED = ReadBytes(Named("43200"));
    const size_t WIDTH = size_t(WINDOWWIDTH + 2);
    ASSERT_EQ(SAVED.size(), size_t(WINDOWHEIGHT + 2) * (WIDTH + 2));
    // Every row has the window's width and ends with CR LF.
    for (size_t AT = 0; AT < SAVED.size(); AT += WIDTH + 2) EXPECT_EQ(SAVED.substr(AT + WIDTH, 2), "\r\n");
    EXPECT_NE(SAVED.find("hello screen"), std::string::npos);
}

}  // namespace
