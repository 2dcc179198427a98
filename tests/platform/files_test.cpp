// Files and directories: line ends in both read modes, writing, the single
// open file, error numbers, and the current directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

class Files : public ::testing::Test {
protected:
    std::string dir;
    std::string startFolder;

    void SetUp() override {
        HeadlessReset();
        char pattern[] = "/tmp/vorn-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        startFolder = cwd;
    }
    void TearDown() override {
        CloseFile();
        ASSERT_EQ(chdir(startFolder.c_str()), 0);
        std::filesystem::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    void WriteRaw(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << bytes;
    }
    std::string ReadRaw(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every line the file gives until AtEndOfFile, in the given mode.
    std::vector<std::string> Lines(const std::string& bytes, bool binary) {
        WriteRaw("in.txt", bytes);
        std::vector<std::string> lines;
        bool opened = binary ? OpenBinaryInput(Path("in.txt")) : OpenTextInput(Path("in.txt"));
        EXPECT_TRUE(opened);
        while (!AtEndOfFile() && lines.size() < 100000) lines.push_back(ReadTextLine());
        CloseFile();
        return lines;
    }

    int32_t LastError() const { return HeadlessErrors().empty() ? 0 : HeadlessErrors().back().NUMBER; }
};

using LINES = std::vector<std::string>;

TEST_F(Files, TextModeLineEnds) {
    using namespace std::string_literals;
    struct {
        std::string bytes;
        LINES lines;
    } cases[] = {
        {"", {}},
        {"abc", {"abc"}},
        {"a\rb\nc\r\nd\n\re", {"a", "b", "c", "d", "e"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},  // LF CR, then a lone LF
        {"a\r\n\rb", {"a", "", "b"}},  // CR LF, then a lone CR
        {"a\r", {"a"}},
        {"a\x1a"
         "b\r\n",
         {"a"}},  // byte 26 ends the file
        {"a\r\x1a"
         "b",
         {"a"}},
        {"\x1a"
         "abc",
         {}},
        {"a\0b\rc"s, {"a\0b"s, "c"}},  // NUL bytes are kept
        {"\xff\xfe\x80\r\x7f", {"\xff\xfe\x80", "\x7f"}},
    };
    for (auto& c : cases) EXPECT_EQ(Lines(c.bytes, false), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(Files, BinaryModeLineEnds) {
    struct {
        std::string bytes;
        LINES lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\rb\n", {"a\rb"}},  // a lone CR stays in the line
        {"a\r\r\n", {"a\r"}},  // only one CR is dropped
        {"a\x1a"
         "b\n",
         {"a\x1a"
          "b"}},  // byte 26 is an ordinary byte
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\r", {"a", "\r"}},
        {"\"word\",\"n.\",\"meaning\"\r\n", {"\"word\",\"n.\",\"meaning\""}},
    };
    for (auto& c : cases) EXPECT_EQ(Lines(c.bytes, true), c.lines) << testing::PrintToString(c.bytes);
}

TEST_F(Files, LineEndsAcrossBufferBoundaries) {
    // The pair CR LF straddles the 64 KiB read buffer in both files.
    std::string longLine(65535, 'x');
    EXPECT_EQ(Lines(longLine + "\r\ny", false), (LINES{longLine, "y"}));
    EXPECT_EQ(Lines(longLine + "\r\ny", true), (LINES{longLine, "y"}));
    std::string huge(3 * 1024 * 1024 + 7, 'z');
    EXPECT_EQ(Lines(huge, false), (LINES{huge}));
    EXPECT_EQ(Lines(huge + "\n", true), (LINES{huge}));
}

// Reading the rest of a text input at once gives what reading it line by
// line gives, each line followed by CR, also after some lines were read one
// by one (a CR LF pair may then straddle the read-ahead) and across byte 26.
TEST_F(Files, TextRestAtOnceEqualsLineByLine) {
    using namespace std::string_literals;
    std::mt19937 g(5);
    const std::string alphabet = "ab\r\n\r\n\x1a";
    std::vector<std::string> files = {"",
                                      "abc",
                                      "a\r\n",
                                      "\r\n\n\r\r",
                                      "a\x1a",
                                      "\x1a"
                                      "b",
                                      "a\rb\x1a\nc",
                                      std::string(65535, 'x') + "\r\ny\n",
                                      std::string(70000, 'x') + "\n\rz",
                                      "a\0b\rc"s};
    for (int i = 0; i < 300; i++) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, i % 10 == 0 ? 140000 : 40)(g);
        for (int k = 0; k < length; k++) bytes += alphabet[g() % (i % 10 == 0 ? 4 : alphabet.size())];
        files.push_back(bytes);
    }
    for (const std::string& bytes : files) {
        const LINES lines = Lines(bytes, false);
        for (size_t first : {size_t(0), size_t(1), size_t(3)}) {
            // FIRST lines one by one, then the rest at once.
            std::string expected = "head";
            for (size_t k = first; k < lines.size(); k++) expected += lines[k] + "\r";
            ASSERT_TRUE(OpenTextInput(Path("in.txt")));
            for (size_t k = 0; k < first && !AtEndOfFile(); k++) ReadTextLine();
            std::string rest = "head";
            EXPECT_TRUE(ReadTextRest(rest));
            EXPECT_TRUE(AtEndOfFile());
            CloseFile();
            ASSERT_EQ(rest, expected) << testing::PrintToString(bytes.substr(0, 80)) << " of " << bytes.size()
                                      << " bytes, after " << first << " lines";
        }
    }
    EXPECT_TRUE(HeadlessErrors().empty());
    std::string out;
    EXPECT_FALSE(ReadTextRest(out));  // nothing open
    ASSERT_TRUE(OpenBinaryInput(Path("in.txt")));
    EXPECT_FALSE(ReadTextRest(out));  // not a text input
    EXPECT_EQ(LastError(), 52);
}

// A file without line ends that is larger than the memory (a disk image
// dropped on the window) is an "Out of memory" run-time error that ends the
// file, not the end of the program. The child process may use 128 MiB more
// address space than it has and reads an 8 GiB sparse file in both modes.
// The bound of a whole read holds for the file that was opened: another
// file given its name afterwards changes nothing, and a file that grows
// past the bound while it is read gives nothing and says why.
TEST_F(Files, BoundedReadHoldsForTheOpenedFile) {
    // The text read (lines ended by CR) and the binary read (bytes as they are).
    struct MODE {
        bool (*OPEN)(const std::string&);
        bool (*READ)(std::string&, uint64_t);
        std::string SMALL;
    };
    const MODE MODES[] = {{OpenTextInput, ReadTextRest, "small\r"}, {OpenBinaryInput, ReadBinaryRest, "small\n"}};
    for (const MODE& M : MODES) {
        SCOPED_TRACE(M.SMALL);
        WriteRaw("in.txt", "small\n");
        WriteRaw("big.txt", std::string(4096, 'b'));
        ASSERT_TRUE(M.OPEN(Path("in.txt")));
        std::filesystem::rename(Path("big.txt"), Path("in.txt"));
        EXPECT_EQ(GetInputFileBytes(), 6u);
        std::string out;
        EXPECT_TRUE(M.READ(out, 100));
        EXPECT_EQ(out, M.SMALL);
        CloseFile();
        EXPECT_EQ(GetInputFileBytes(), 0u);

        ClearFileError();
        ASSERT_TRUE(M.OPEN(Path("in.txt")));
        EXPECT_EQ(GetInputFileBytes(), 4096u);
        out.clear();
        EXPECT_FALSE(M.READ(out, 100));
        EXPECT_EQ(GetFileErrorText(), "File too large");
        CloseFile();

        WriteRaw("grows.txt", "12345\n");
        ClearFileError();
        ASSERT_TRUE(M.OPEN(Path("grows.txt")));
        {
            std::ofstream more(Path("grows.txt"), std::ios::binary | std::ios::app);
            more << std::string(1 << 20, 'g');
        }
        out.clear();
        EXPECT_FALSE(M.READ(out, 1000));
        EXPECT_EQ(GetFileErrorText(), "File too large");
        CloseFile();
        ClearFileError();
    }
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(Files, LineLargerThanMemoryIsAnErrorNotACrash) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit under the sanitizer";
#endif
    int fd = open(Path("huge.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(8) << 30), 0);  // zeros, no disk space used
    close(fd);
    auto readWithLittleMemory = [this] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(128) << 20);
        rlimit limit{bytes, bytes};
        if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
        bool ok = true;
        for (bool binary : {false, true}) {
            ok = ok && (binary ? OpenBinaryInput(Path("huge.bin")) : OpenTextInput(Path("huge.bin")));
            ok = ok && ReadTextLine().empty() && LastError() == 7 && AtEndOfFile();
            CloseFile();
        }
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(readWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

// Saving a text whose line is nearly as large as the memory left: the line
// goes to the file without a second copy, so the text is saved whole.
TEST_F(Files, LongLineIsWrittenWithoutACopy) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit under the sanitizer";
#endif
    const size_t size = size_t(40) << 20;
    auto writeWithLittleMemory = [this, size] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        std::string line(size, 'w');
        // Room for the line and the file buffer, not for the line twice.
        rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + size + (rlim_t(24) << 20);
        rlimit limit{bytes, bytes};
        if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
        bool ok = OpenTextOutput(Path("long.txt"));
        WriteTextLine("first");
        WriteTextLine(line);
        WriteTextLine("last");
        CloseFile();
        std::_Exit(ok && HeadlessErrors().empty() ? 0 : 1);
    };
    EXPECT_EXIT(writeWithLittleMemory(), ::testing::ExitedWithCode(0), "");
    struct stat info;
    ASSERT_EQ(stat(Path("long.txt").c_str(), &info), 0);
    EXPECT_EQ(size_t(info.st_size), 7 + size + 2 + 6);
    std::string bytes = ReadRaw("long.txt");
    EXPECT_EQ(bytes.substr(0, 8), "first\r\nw");
    EXPECT_EQ(bytes.substr(6 + size), "w\r\nlast\r\n");
}

TEST_F(Files, WriteEndsLinesWithCrLfAndEmptiesTheFile) {
    WriteRaw("out.txt", "old text that must go away");
    ASSERT_TRUE(OpenTextOutput(Path("out.txt")));
    WriteTextLine("a");
    WriteTextLine("");
    WriteTextLine("b\rc");
    CloseFile();
    EXPECT_EQ(ReadRaw("out.txt"), "a\r\n\r\nb\rc\r\n");

    std::string big(200000, 'q');
    ASSERT_TRUE(OpenTextOutput(Path("big.txt")));
    WriteTextLine(big);
    WriteTextLine(big);
    // Opening another file closes (and completes) this one.
    ASSERT_TRUE(OpenTextInput(Path("out.txt")));
    EXPECT_EQ(ReadRaw("big.txt"), big + "\r\n" + big + "\r\n");
    EXPECT_EQ(ReadTextLine(), "a");
    // Writing while a file is open for reading is an error; reading goes on.
    WriteTextLine("x");
    EXPECT_EQ(LastError(), 52);
    EXPECT_EQ(ReadTextLine(), "");
    EXPECT_EQ(ReadTextLine(), "b");
    EXPECT_EQ(ReadTextLine(), "c");
    EXPECT_TRUE(AtEndOfFile());
    EXPECT_EQ(ReadTextLine(), "");
    EXPECT_EQ(LastError(), 62);  // input past end of file
    CloseFile();
    CloseFile();                 // closing twice does nothing
    EXPECT_TRUE(AtEndOfFile());  // nothing open: nothing more to read
    EXPECT_EQ(ReadTextLine(), "");
    EXPECT_EQ(LastError(), 52);
}

TEST_F(Files, OpenFailuresRaiseNumberedErrors) {
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0777), 0);
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0666), 0);
    struct {
        std::string path;
        bool output;
        int32_t error;
    } cases[] = {
        {Path("missing.txt"), false, 53},
        {Path("nodir/x.txt"), false, 76},
        {Path("nodir/x.txt"), true, 76},
        {Path("sub"), false, 75},
        {Path("sub"), true, 75},
        {Path("fifo"), false, 75},  // a pipe would block or never end
        {"", false, 64},
    };
    for (auto& c : cases) {
        bool opened = c.output ? OpenTextOutput(c.path) : OpenTextInput(c.path);
        EXPECT_FALSE(opened) << c.path;
        EXPECT_EQ(LastError(), c.error) << c.path;
        EXPECT_TRUE(AtEndOfFile());
    }
    EXPECT_FALSE(OpenBinaryInput(Path("missing.txt")));
    EXPECT_EQ(LastError(), 53);
}

TEST_F(Files, FailedWritesAreReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(OpenTextOutput("/dev/full"));
    WriteTextLine("lost");
    CloseFile();
    EXPECT_EQ(LastError(), 61);  // disk full
}

TEST_F(Files, ExistenceAndRemoval) {
    WriteRaw("f.txt", "x");
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0777), 0);
    EXPECT_TRUE(FileExists(Path("f.txt")));
    EXPECT_FALSE(FileExists(Path("sub")));
    EXPECT_FALSE(FileExists(Path("none")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(Path("sub")));
    EXPECT_FALSE(DirectoryExists(Path("f.txt")));
    EXPECT_FALSE(DirectoryExists(""));

    EXPECT_TRUE(RemoveFile(Path("f.txt")));
    EXPECT_FALSE(FileExists(Path("f.txt")));
    EXPECT_FALSE(RemoveFile(Path("f.txt")));
    EXPECT_EQ(LastError(), 53);
    EXPECT_FALSE(RemoveFile(Path("sub")));
    EXPECT_EQ(LastError(), 75);
    EXPECT_TRUE(DirectoryExists(Path("sub")));
}

TEST_F(Files, DirectoriesAndRelativePaths) {
    EXPECT_TRUE(MakeDirectory(Path("save/")));
    EXPECT_TRUE(DirectoryExists(Path("save")));
    EXPECT_FALSE(MakeDirectory(Path("save")));
    EXPECT_EQ(LastError(), 75);
    EXPECT_FALSE(MakeDirectory(Path("a/b")));
    EXPECT_EQ(LastError(), 76);

    ASSERT_TRUE(ChangeDirectory(Path("save")));
    char real[PATH_MAX];
    ASSERT_NE(realpath(Path("save").c_str(), real), nullptr);
    EXPECT_EQ(GetCurrentDirectoryText(), real);
    ASSERT_TRUE(OpenTextOutput("rel.txt"));
    WriteTextLine("here");
    CloseFile();
    EXPECT_EQ(ReadRaw("save/rel.txt"), "here\r\n");
    EXPECT_TRUE(FileExists("../save/rel.txt"));

    EXPECT_FALSE(ChangeDirectory("no such folder"));
    EXPECT_EQ(LastError(), 76);  // "Path not found"
    EXPECT_EQ(GetCurrentDirectoryText(), real);
}

}  // namespace
