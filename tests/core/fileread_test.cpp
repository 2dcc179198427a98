// Whole-file reading: every line-end form becomes CR, and bad input gives
// the empty text without a fault.
#include "core/fileread.h"

#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "platform/headless.h"
#include "platform/platform.h"

using corefixture::TEMPFOLDER;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    std::string Read(const std::string& bytes) { return FUNC_INPUTFILETOSTRING(FOLDER.Write("f.txt", bytes)); }
    TEMPFOLDER FOLDER;
};

TEST_F(FileReadTest, LineEndsBecomeCr) {
    struct CASE {
        std::string FILE;
        std::string EXPECTED;
    };
    const CASE CASES[] = {
        {"ab\r\nc", "ab\rc\r"},      // no final line end
        {"ab\r\nc\r\n", "ab\rc\r"},  // final CR LF
        {"ab\nc\n", "ab\rc\r"},      // LF
        {"ab\rc\r", "ab\rc\r"},      // CR
        {"a\n\rb", "a\rb\r"},        // LF CR is one line end
        {"a\r\rb", "a\r\rb\r"},      // an empty line between
        {"a\n\nb", "a\r\rb\r"},
        {"\r\n", "\r"},        // only a line end
        {"\n\n\n", "\r\r\r"},  // only line ends
        {"\r\n\r\n\r\n", "\r\r\r"},
        {"a\tb", "a\tb\r"},  // TAB stays
        {"ab\x1a"
         "cd",
         "ab\r"},  // byte 26 ends the file
        {"", ""},  // empty file
    };
    for (const CASE& C : CASES) {
        const std::string TEXT = Read(C.FILE);
        EXPECT_EQ(TEXT, C.EXPECTED) << "file of " << C.FILE.size() << " bytes";
        EXPECT_EQ(TEXT.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FileReadTest, BinaryBytesAreKept) {
    std::string BYTES;
    for (int C = 0; C < 256; C++)
        if (C != 10 && C != 13 && C != 26) BYTES += char(C);
    EXPECT_EQ(Read(BYTES + "\n" + BYTES), BYTES + "\r" + BYTES + "\r");
}

TEST_F(FileReadTest, NoFileGivesTheEmptyTextWithoutAnError) {
    EXPECT_EQ(FUNC_INPUTFILETOSTRING(""), "");
    EXPECT_EQ(FUNC_INPUTFILETOSTRING((FOLDER.ROOT / "absent.txt").string()), "");
    EXPECT_EQ(FUNC_INPUTFILETOSTRING(FOLDER.ROOT.string()), "");  // a folder
    EXPECT_TRUE(HeadlessErrors().empty());
}

// The file is closed within the call: a second file reads in full after it,
// and a file can be written right after it was read.
TEST_F(FileReadTest, EachCallOpensAndClosesItsFile) {
    const std::string A = FOLDER.Write("a.txt", "one\ntwo\n");
    const std::string B = FOLDER.Write("b.txt", "three");
    EXPECT_EQ(FUNC_INPUTFILETOSTRING(A), "one\rtwo\r");
    EXPECT_EQ(FUNC_INPUTFILETOSTRING(B), "three\r");
    ASSERT_TRUE(OpenTextOutput(A));
    WriteTextLine("new");
    CloseFile();
    EXPECT_EQ(FUNC_INPUTFILETOSTRING(A), "new\r");
}

TEST_F(FileReadTest, OneLineOfTenMegabytes) {
    const std::string LINE(10 * 1024 * 1024, 'x');
    const std::string TEXT = Read(LINE);
    ASSERT_EQ(TEXT.size(), LINE.size() + 1);
    EXPECT_EQ(TEXT.back(), '\r');
    EXPECT_EQ(TEXT.find_first_not_of('x'), LINE.size());
}

}  // namespace
