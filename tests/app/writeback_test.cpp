// A tab written back to its file, through the real main loop with scripted
// keys: the file named at start or dropped into an empty tab, "/write",
// "/write FILE", "/write!" and Ctrl+Shift+S; the bytes in the file's own
// form, the refusals, the atomic write (mode kept, the old file whole when
// the write fails) and the statuses after a load and a tab switch.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;
using corefixture::ReadBytes;

namespace {

namespace fs = std::filesystem;

class WriteBack : public ::testing::Test {
protected:
    void SetUp() override { FOLDER.Write("README.txt", "readme\n"); }
    // Starts the program with the file PATH named (none when empty).
    void Start(const std::string& PATH = std::string()) {
        mainloopfixture::StartAtNoon(mainloopfixture::OneName(PATH));
    }
    void Press(int32_t KEY, std::initializer_list<int32_t> HELD = {}) { mainloopfixture::Press(KEY, HELD); }
    void WriteKey() {
        Press('S', {KEYBOARDLEFTCTRL, KEYBOARDLEFTSHIFT});
        SUB_MAINLOOPPASS();
    }
    // A new line at the end of the text with LINE on it, evaluated.
    void EvalLastLine(const std::string& LINE) {
        SUB_MAINLOOPPASS();
        const bool EMPTY = ChainText() == " ";
        Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
        if (!EMPTY) Press(KEYBOARDENTER);
        HeadlessTypeText(LINE);
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
        SUB_MAINLOOPPASS();
    }
    std::string Path(const std::string& NAME) { return (FOLDER.ROOT / NAME).string(); }
    // Files in the folder other than the named ones (a temporary file
    // left behind would be one).
    std::vector<std::string> Others(const fs::path& IN, std::initializer_list<std::string> NAMES) {
        std::vector<std::string> FOUND;
        for (const fs::directory_entry& E : fs::directory_iterator(IN)) {
            const std::string N = E.path().filename().string();
            if (std::find(NAMES.begin(), NAMES.end(), N) == NAMES.end()) FOUND.push_back(N);
        }
        return FOUND;
    }
    PROGRAMFOLDER FOLDER;
};

TEST_F(WriteBack, AFileWrittenBackUneditedIsTheFile) {
    const std::string FILES[] = {
        "notes\nline two\n",           // LF
        "notes\r\nline two",           // CR LF, no final line end
        "notes\rline two\r",           // CR
        "café über £5 ░▒▓\n",          // UTF-8 all in code page 437
        "café – “quotes” — 😀 日本\n",  // UTF-8 outside it: bytes
        "caf\x82 \x81"
        "ber\r\n",  // code page 437 bytes
        "",         // empty
    };
    for (const std::string& BYTES : FILES) {
        SCOPED_TRACE(testing::PrintToString(BYTES));
        const std::string PATH = FOLDER.Write("notes.txt", BYTES);
        Start(PATH);
        WriteKey();
        EXPECT_EQ(ReadBytes(PATH), BYTES);
        EXPECT_EQ(STATUSMESSAGE.rfind("Written notes.txt (", 0), 0u) << STATUSMESSAGE;
        // "/write" on a line of its own: the command line is not written.
        EvalLastLine("/write");
        EXPECT_EQ(ReadBytes(PATH), BYTES);
        EXPECT_EQ(STATUSMESSAGE.rfind("Written notes.txt (", 0), 0u) << STATUSMESSAGE;
    }
    EXPECT_EQ(STATUSMESSAGE, "Written notes.txt (UTF-8, LF, 0 bytes)");
    EXPECT_TRUE(Others(FOLDER.ROOT, {"notes.txt", "README.txt", "bin", "save"}).empty());
}

TEST_F(WriteBack, AnEditedTextIsWrittenInTheFilesForm) {
    const std::string PATH = FOLDER.Write("notes.txt", "café\r\nend\r\n");
    Start(PATH);
    EXPECT_EQ(ChainText(), "caf\x82\rend\r");
    HeadlessTypeText(
        "\x81"
        "ber ");
    EvalLastLine("/write");
    EXPECT_EQ(ReadBytes(PATH), "über café\r\nend\r\n");
    EXPECT_EQ(STATUSMESSAGE, "Written notes.txt (UTF-8, CR LF, 18 bytes)");
    // F6 still saves its time-stamped copy in the save folder.
    Press(KEYBOARDF6);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "Saved Vorn_Tab_1-12-14-2026-43200.txt");
}

TEST_F(WriteBack, WriteFileMakesItTheTabsFileAndTheTabSwitchNamesIt) {
    Start();
    HeadlessTypeText("hello \x82\rworld");
    EvalLastLine("/write " + Path("new.txt"));
    EXPECT_EQ(ReadBytes(Path("new.txt")), "hello é\nworld\n");
    EXPECT_EQ(STATUSMESSAGE, "Written new.txt (UTF-8, LF, 15 bytes)");
    // An existing file is not replaced without "!".
    FOLDER.Write("other.txt", "keep\n");
    EvalLastLine("/write " + Path("other.txt"));
    EXPECT_EQ(STATUSMESSAGE,
              "Not written: " + Path("other.txt") + " exists; /write! " + Path("other.txt") + " replaces it");
    EXPECT_EQ(ReadBytes(Path("other.txt")), "keep\n");
    // The tab's file is new.txt now: Ctrl+Shift+S writes there (the whole
    // tab, the command lines too).
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE.rfind("Written new.txt (UTF-8, LF, ", 0), 0u) << STATUSMESSAGE;
    Press('2', {KEYBOARDLEFTALT});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "Tab 2 selected");
    Press('[', {KEYBOARDLEFTALT});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "Tab previous: new.txt");
    // A tab without a file says how to name one.
    Press('3', {KEYBOARDLEFTALT});
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: the tab has no file; /write FILE names one");
    EvalLastLine("/write! " + Path("other.txt"));
    EXPECT_EQ(ReadBytes(Path("other.txt")), "");
}

TEST_F(WriteBack, ItRefusesWhatItCouldNotGiveBackAndWritesNothing) {
    struct CASE {
        std::string BYTES;
        std::string NOTE;
        std::string STATUS;
    };
    const CASE CASES[] = {
        {"a\tb\n", "1 TAB shown as blanks", "Not written: the file had TABs; F6 saves a copy"},
        {"ab\x1a"
         "cdef",
         "Text ends at byte 26: 5 bytes not shown", "Not written: the file had a byte 26; F6 saves a copy"},
        {std::string("a\0b\n", 4), "1 NUL byte shown as blanks",
         "Not written: the file had NUL bytes; F6 saves a copy"},
        {"a\nb\r\n", "Dictionary not found", "Not written: the file had mixed line ends; F6 saves a copy"},
        {"café – 😀\n", "UTF-8 text: 2 characters outside code page 437, shown as bytes", ""},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.STATUS);
        const std::string PATH = FOLDER.Write("odd.txt", C.BYTES);
        Start(PATH);
        ASSERT_FALSE(STARTNOTES.empty());
        EXPECT_EQ(STARTNOTES.front(), C.NOTE);
        if (C.STATUS.empty()) continue;
        HeadlessTypeText("x");
        WriteKey();
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
        EXPECT_EQ(ReadBytes(PATH), C.BYTES);
    }
}

TEST_F(WriteBack, AFileChangedOnDiskIsReplacedOnlyWithBang) {
    const std::string PATH = FOLDER.Write("notes.txt", "mine\n");
    Start(PATH);
    FOLDER.Write("notes.txt", "theirs, longer\n");
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: changed on disk since it was opened; /write! replaces it");
    EXPECT_EQ(ReadBytes(PATH), "theirs, longer\n");
    EvalLastLine("/write!");
    EXPECT_EQ(ReadBytes(PATH), "mine\n");
    // Written, it is the file on disk again.
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE.rfind("Written notes.txt (UTF-8, LF, ", 0), 0u) << STATUSMESSAGE;
}

// Rewritten by another program with its size and time put back, the file
// is still refused: its bytes are not the ones read. Deleted since the
// load, it is made again with the mode it had, whatever the umask.
TEST_F(WriteBack, ARewriteWithTheTimePutBackIsRefusedAndADeletedFileKeepsItsMode) {
    const std::string PATH = FOLDER.Write("notes.txt", "mine\n");
    fs::permissions(PATH, fs::perms(0640));
    Start(PATH);
    struct stat BEFORE;
    ASSERT_EQ(stat(PATH.c_str(), &BEFORE), 0);
    {
        std::ofstream OUT(PATH, std::ios::binary | std::ios::in);
        OUT << "them\n";
    }
    const timespec TIMES[2] = {BEFORE.st_atim, BEFORE.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, PATH.c_str(), TIMES, 0), 0);
    HeadlessTypeText("x");
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: changed on disk since it was opened; /write! replaces it");
    EXPECT_EQ(ReadBytes(PATH), "them\n");
    fs::remove(PATH);
    const mode_t MASK = umask(022);
    WriteKey();
    umask(MASK);
    EXPECT_EQ(STATUSMESSAGE, "Written notes.txt (UTF-8, LF, 6 bytes)");
    EXPECT_EQ(ReadBytes(PATH), "xmine\n");
    EXPECT_EQ(fs::status(PATH).permissions(), fs::perms(0640));
}

TEST_F(WriteBack, ADroppedFileInAnEmptyTabBecomesItsFile) {
    const std::string PATH = FOLDER.Write("dropped.txt", "naïve\n");
    Start();
    HeadlessDropFiles({PATH});
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "na\x8Bve\r ");
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    HeadlessTypeText("so ");
    WriteKey();
    EXPECT_EQ(ReadBytes(PATH), "so naïve\n");
    // Dropped into a tab with text, a file is inserted only.
    const std::string OTHER = FOLDER.Write("other.txt", "x\n");
    Press('2', {KEYBOARDLEFTALT});
    HeadlessTypeText("text");
    SUB_MAINLOOPPASS();
    HeadlessDropFiles({OTHER});
    SUB_MAINLOOPPASS();
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: the tab has no file; /write FILE names one");
}

TEST_F(WriteBack, TheWriteKeepsTheModeAndLeavesTheOldFileWholeWhenItFails) {
    const fs::path DIR = FOLDER.ROOT / "docs";
    fs::create_directories(DIR);
    const std::string PATH = FOLDER.Write("docs/notes.txt", "old\n");
    fs::permissions(PATH, fs::perms(0640));
    Start(PATH);
    HeadlessTypeText("new ");
    WriteKey();
    EXPECT_EQ(ReadBytes(PATH), "new old\n");
    EXPECT_EQ(fs::status(PATH).permissions(), fs::perms(0640));
    // A folder that cannot be written: nothing changes.
    fs::permissions(PATH, fs::perms(0666));
    fs::permissions(DIR, fs::perms(0555));
    HeadlessTypeText("newer ");
    {
        corefixture::ORDINARYUSER USER;
        WriteKey();
    }
    fs::permissions(DIR, fs::perms(0755));
    EXPECT_EQ(STATUSMESSAGE, "Not written: Permission denied");
    EXPECT_EQ(ReadBytes(PATH), "new old\n");
    EXPECT_TRUE(Others(DIR, {"notes.txt"}).empty());
}

TEST_F(WriteBack, AFullFileSystemLeavesTheOldFileWhole) {
    const fs::path DIR = FOLDER.ROOT / "small";
    fs::create_directories(DIR);
    if (geteuid() != 0 || mount("tmpfs", DIR.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "a small file system needs root and mount";
    struct UNMOUNT {
        fs::path D;
        ~UNMOUNT() { umount2(D.c_str(), MNT_DETACH); }
    } UNMOUNTED{DIR};
    const std::string PATH = (DIR / "notes.txt").string();
    const std::string OLD = std::string(40 * 1024, 'o') + "\n";
    corefixture::WriteBytes(PATH, OLD);
    Start(PATH);
    HeadlessTypeText("x");
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: No space left on device");
    EXPECT_EQ(ReadBytes(PATH), OLD);
    EXPECT_TRUE(Others(DIR, {"notes.txt"}).empty());
}

TEST_F(WriteBack, ALinkOfAnotherUserIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
    const std::string TARGET = FOLDER.Write("target.txt", "target\n");
    const std::string LINK = Path("link.txt");
    const std::string PATH = FOLDER.Write("notes.txt", "notes\n");
    Start(PATH);
    fs::create_symlink(TARGET, LINK);
    ASSERT_EQ(lchown(LINK.c_str(), 65534, 65534), 0);
    EvalLastLine("/write! " + LINK);
    EXPECT_EQ(STATUSMESSAGE, "Not written: a link of another user");
    EXPECT_EQ(ReadBytes(TARGET), "target\n");
    // A link of one's own is written through, and stays a link.
    ASSERT_EQ(lchown(LINK.c_str(), 0, 0), 0);
    EvalLastLine("/write! " + LINK);
    EXPECT_EQ(ReadBytes(TARGET).rfind("notes\n", 0), 0u);
    EXPECT_TRUE(fs::is_symlink(LINK));
}

}  // namespace
