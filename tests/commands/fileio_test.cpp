// File commands: the save folder, a file's text or its hex dump inserted
// before cursor 2, dictionary entries, and the files that are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "commands/commands.h"
#include "core/dictionary.h"
#include "tests/core/editing_fixture.h"

using editfixture::CellAt;
using editfixture::ChainText;

namespace {

namespace fs = std::filesystem;

// Dumps written out by hand: two upper-case digits and a blank per
// character, "| " after a full line of 16, "|" alone before the last line.
TEST(StringToHex, LinesOfSixteenAndTheLastLine) {
    struct CASE {
        std::string TEXT, DUMP;
    };
    const CASE CASES[] = {
        {"", "|\r"},
        {"ab\rcd", "61 62 7E 63 64 |ab~cd\r"},
        {"0123456789abcdef", "30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 | 0123456789abcdef\r|\r"},
        {"0123456789abcdefg", "30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 | 0123456789abcdef\r67 |g\r"},
        {std::string("\x05\xff\x00", 3), "05 FF 00 |" + std::string("\x05\xff\x00", 3) + "\r"},
        // LF and CR both show as "~" and dump as 7E, as a real "~" does.
        {"\r\n", "7E 7E |~~\r"},
        {"a\nb ~", "61 7E 62 20 7E |a~b ~\r"},
        {"\t", "09 |\t\r"},
    };
    for (const CASE& C : CASES) EXPECT_EQ(FUNC_STRINGTOHEX(C.TEXT), C.DUMP) << C.TEXT;

    // 32 characters: two full lines, then the empty last line.
    const std::string DUMP = FUNC_STRINGTOHEX(std::string(32, 'A'));
    std::string FULL;
    for (int K = 0; K < 16; K++) FULL += "41 ";
    FULL += "| " + std::string(16, 'A') + "\r";
    EXPECT_EQ(DUMP, FULL + FULL + "|\r");
}

class FileCommands : public editfixture::EDITINGTEST {
protected:
    // Runs COMMAND through the file stage with both cursors on the "@" of
    // "before@after"; returns what the stage handed on.
    std::string Run(const std::string& COMMAND) {
        Load("before@after", 6);
        STATUSMESSAGE = "unchanged";
        return FUNC_EVALFILEIO(COMMAND);
    }
    // What the command inserted before the "@".
    static std::string Inserted() {
        const std::string T = ChainText();
        EXPECT_EQ(T.substr(T.size() - 6), "@after");
        return T.substr(6, T.size() - 12);
    }
    void ExpectCursorsOnTheAt() {
        EXPECT_EQ(ID1, ID2);
        EXPECT_EQ(FUNC_CELLCONTENT(ID2), '@');
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
    std::string File(const std::string& NAME, const std::string& BYTES) { return FOLDER.Write(NAME, BYTES); }
};

TEST_F(FileCommands, OpenInsertsTheLinesOfAnyLineEnd) {
    struct CASE {
        std::string BYTES, INSERTED;
    };
    const CASE CASES[] = {
        {"a\nb", "\ra\rb\r\r/"},
        {"a\r\nb\r\n", "\ra\rb\r\r/"},
        {"a\n\rb\r", "\ra\rb\r\r/"},
        {"", "\r\r/"},
        // A TAB goes in as four blanks.
        {"x\ty", "\rx    y\r\r/"},
    };
    for (const CASE& C : CASES) {
        const std::string NAME = File("text.txt", C.BYTES);
        // Blanks around the name are trimmed; the word needs no blank after it.
        EXPECT_EQ(Run("/open   " + NAME + "  "), "");
        EXPECT_EQ(Inserted(), C.INSERTED);
        // The status says what the text does not show as the file had it.
        EXPECT_EQ(STATUSMESSAGE, C.BYTES.find('\t') == std::string::npos ? "Open" : "Open: 1 TAB shown as blanks");
        ExpectCursorsOnTheAt();
    }
    const std::string NAME = File("plain", "z");
    EXPECT_EQ(Run("/open" + NAME), "");
    EXPECT_EQ(Inserted(), "\rz\r\r/");
}

TEST_F(FileCommands, HexDumpsTheTextAsReadNotTheBytes) {
    // Each line end, whatever its bytes, is one "~".
    EXPECT_EQ(Run("/hex " + File("crlf.txt", "ab\r\ncd\r\n")), "");
    EXPECT_EQ(Inserted(), "\r61 62 7E 63 64 7E |ab~cd~\r\r/");
    EXPECT_EQ(STATUSMESSAGE, "Hex");
    ExpectCursorsOnTheAt();

    // An empty file dumps as the empty last line.
    EXPECT_EQ(Run("/hex " + File("empty.txt", "")), "");
    EXPECT_EQ(Inserted(), "\r|\r\r/");

    // A TAB dumps as 09 but is inserted as four blanks.
    EXPECT_EQ(Run("/hex " + File("tab.txt", "a\tb")), "");
    EXPECT_EQ(Inserted(), "\r61 09 62 7E |a    b~\r\r/");

    // The text reading ends at a byte 26, and the status says so.
    EXPECT_EQ(Run("/hex " + File("cut.bin", std::string("ab\x1a"
                                                        "cd",
                                                        5))),
              "");
    EXPECT_EQ(Inserted(), "\r61 62 7E |ab~\r\r/");
    EXPECT_EQ(STATUSMESSAGE, "Hex: text ends at byte 26, offset 2");

    // NUL bytes are dumped like any other character.
    EXPECT_EQ(Run("/hex " + File("nul.bin", std::string("\x00\x01", 2))), "");
    EXPECT_EQ(Inserted(), "\r00 01 7E |" + std::string("\x00\x01", 2) + "~\r\r/");
    EXPECT_EQ(STATUSMESSAGE, "Hex");
}

TEST_F(FileCommands, FilesThatAreNotReadInsertNothing) {
    const std::string BIG = (FOLDER.ROOT / "big.bin").string();
    File("big.bin", "");
    fs::resize_file(BIG, uint64_t(100) << 20);  // 100 MB, sparse
    const std::string MEDIUM = (FOLDER.ROOT / "medium.txt").string();
    File("medium.txt", "");
    fs::resize_file(MEDIUM, (uint64_t(4) << 20) + 1);
    fs::create_directories(FOLDER.ROOT / "folder");
    struct CASE {
        std::string COMMAND, STATUS;
    };
    const CASE CASES[] = {
        {"/open " + (FOLDER.ROOT / "absent.txt").string(), "File not found"},
        {"/hex " + (FOLDER.ROOT / "absent.txt").string(), "File not found"},
        {"/open " + (FOLDER.ROOT / "folder").string(), "File not found"},
        {"/hex " + (FOLDER.ROOT / "folder").string(), "File not found"},
        {"/open", "File not found"},
        {"/open " + BIG, "File too large (over 32 MB)"},
        {"/hex " + BIG, "File too large (over 4 MB)"},
        {"/hex " + MEDIUM, "File too large (over 4 MB)"},
        {"/open " + File("nul.bin", std::string("a\0b", 3)), "Binary file not opened (see /hex)"},
        {"/open " + File("cut.bin",
                         "a\x1a"
                         "b"),
         "Binary file not opened (see /hex)"},
    };
    for (const CASE& C : CASES) {
        EXPECT_EQ(Run(C.COMMAND), "") << C.COMMAND;
        EXPECT_EQ(ChainText(), "before@after") << C.COMMAND;
        EXPECT_EQ(STATUSMESSAGE, C.STATUS) << C.COMMAND;
        ExpectCursorsOnTheAt();
    }
    // A byte 26 as the last byte loses nothing: the file is text.
    EXPECT_EQ(Run("/open " + File("marked.txt", "a\rb\x1a")), "");
    EXPECT_EQ(Inserted(), "\ra\rb\r\r/");
    EXPECT_EQ(STATUSMESSAGE, "Open");
}

// The name of an opened file swapped again and again between a small text
// and a file over the bound: whichever file the look before the read finds,
// a read of the large one is refused; the small one comes in whole.
TEST_F(FileCommands, OpenHoldsItsBoundForTheFileItReads) {
    const fs::path NAME = FOLDER.ROOT / "swapped.txt", OTHER = FOLDER.ROOT / "other.txt";
    File("swapped.txt", "small");
    File("other.txt", "");
    fs::resize_file(OTHER, uint64_t(OPENFILEBOUND) + 1);  // sparse
    std::atomic<bool> STOP{false};
    std::atomic<int> SWAPS{0};
    std::thread SWAPPER([&] {
        while (!STOP)
            if (renameat2(AT_FDCWD, NAME.c_str(), AT_FDCWD, OTHER.c_str(), RENAME_EXCHANGE) == 0) SWAPS++;
    });
    while (SWAPS == 0) std::this_thread::yield();
    int OPENED = 0, REFUSED = 0;
    // Until both files were seen often (on a loaded machine the swapper may
    // wait long between its turns), for a minute at most.
    const auto END = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int TRIAL = 0; (OPENED < 20 || REFUSED < 20) && std::chrono::steady_clock::now() < END; TRIAL++) {
        EXPECT_EQ(Run("/open " + NAME.string()), "") << TRIAL;
        if (STATUSMESSAGE == "Open") {
            EXPECT_EQ(Inserted(), "\rsmall\r\r/") << TRIAL;
            OPENED++;
        } else {
            EXPECT_EQ(STATUSMESSAGE, "File too large (over 32 MB)") << TRIAL;
            EXPECT_EQ(ChainText(), "before@after") << TRIAL;
            REFUSED++;
        }
    }
    STOP = true;
    SWAPPER.join();
    EXPECT_GE(OPENED, 20);
    EXPECT_GE(REFUSED, 20);
}

// A relative folder is taken from the program's folder now, once; no
// separator is added to a folder that does not exist.
TEST_F(FileCommands, PathIsStoredAsTyped) {
    const std::string PROGRAM = fs::current_path().string(), ROOT = fs::current_path().parent_path().string();
    const std::string CASES[][2] = {
        {"/path   ../elsewhere  ", ROOT + "/elsewhere"},  // no separator is added
        {"/path/tmp/x/", "/tmp/x/"},
        {"/path ./a/../b/", PROGRAM + "/b/"},
        {"/path", PROGRAM + "/"},
    };
    for (const auto& C : CASES) {
        EXPECT_EQ(Run(C[0]), "");
        EXPECT_EQ(FILESAVEPATH, C[1]);
        EXPECT_EQ(STATUSMESSAGE, "New path set");
        EXPECT_EQ(ChainText(), "before@after");
        ExpectCursorsOnTheAt();
    }
}

// An existing folder named without its final "/" is saved into, not beside.
TEST_F(FileCommands, PathToAnExistingFolderGetsItsSeparator) {
    const std::string FOLDER = fs::path(File("inside/x.txt", "x")).parent_path().string();
    EXPECT_EQ(Run("/path " + FOLDER), "");
    EXPECT_EQ(FILESAVEPATH, FOLDER + "/");
    EXPECT_EQ(STATUSMESSAGE, "New path set: " + FOLDER + "/");
    SUB_GENERICSAVE("saved");
    EXPECT_EQ(fs::path(LASTSAVEFILE).parent_path().string(), FOLDER);
    EXPECT_TRUE(fs::exists(LASTSAVEFILE));
}

TEST_F(FileCommands, DictInsertsTheSlotOfTheLowerCaseWord) {
    DICTIONARY.assign(size_t(HASHPRIMEDICT) + 1, DICTIONARYWORD{});
    SUB_DICTIONARYLOAD(File("english.txt", "\"apple\",\"n.\",\"A fruit.\"\n"));
    for (const char* COMMAND : {"/dict apple", "/dict  ApPlE ", "/dictAPPLE"}) {
        EXPECT_EQ(Run(COMMAND), "");
        EXPECT_EQ(Inserted(), "\rapple\r(n.)A fruit.\r\r/dict ") << COMMAND;
        EXPECT_EQ(STATUSMESSAGE, "Dictionary");
        ExpectCursorsOnTheAt();
    }
    // An empty slot: no message, just the empty entry.
    EXPECT_EQ(Run("/dict quince"), "");
    EXPECT_EQ(Inserted(), "\r\r\r\r/dict ");
}

TEST_F(FileCommands, OtherTextsPassOnUntouched) {
    for (const char* TEXT : {"", " /open x", "/Open x", "/pat", "/he", "/di", "/diff <1,2,3>", "open"}) {
        EXPECT_EQ(Run(TEXT), TEXT);
        EXPECT_EQ(STATUSMESSAGE, "unchanged");
        EXPECT_EQ(ChainText(), "before@after");
    }
}

}  // namespace
