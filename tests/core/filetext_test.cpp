// Files as the user edits them: UTF-8 decoded when code page 437 has every
// character, the form kept, what the text does not show reported, and the
// text of an unedited load giving the file's bytes back.
#include "core/filetext.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "core/fileread.h"
#include "core_fixture.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/textcode.h"

using corefixture::TEMPFOLDER;

namespace {

class FileTextTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    FILETEXT Read(const std::string& BYTES) { return FUNC_READFILETEXT(FOLDER.Write("f.txt", BYTES)); }
    TEMPFOLDER FOLDER;
};

// Code page 437 bytes of the characters used below (from the code page's
// published table): é 130, ï 139, £ 156, ░ 176, ▒ 177, ▓ 178, α 224, π 227,
// Σ 228, ü 129.
const std::string CP437CAFE = "caf\x82";

TEST_F(FileTextTest, EachFileComesInAndGoesBackAsItWas) {
    struct CASE {
        const char* WHAT;
        std::string FILE;
        std::string TEXT;     // as the tab shows it
        std::string FORM;     // as the status names it
        std::string NOTE;     // the status after the load
        std::string REFUSAL;  // why it is not written back
    };
    const CASE CASES[] = {
        {"ASCII, LF", "one\ntwo\n", "one\rtwo\r", "UTF-8, LF", "", ""},
        {"ASCII, CR LF", "one\r\ntwo\r\n", "one\rtwo\r", "UTF-8, CR LF", "", ""},
        {"ASCII, CR, no final line end", "one\rtwo", "one\rtwo\r", "UTF-8, CR", "", ""},
        {"LF CR", "a\n\rb\n\r", "a\rb\r", "UTF-8, LF CR", "", ""},
        {"one line without its end", "abc", "abc\r", "UTF-8, LF", "", ""},
        {"only a line end", "\n", "\r", "UTF-8, LF", "", ""},
        {"empty lines at the end", "a\n\n\n", "a\r\r\r", "UTF-8, LF", "", ""},
        {"UTF-8 all in code page 437", "café naïve £5 ░▒▓ απΣ\n",
         CP437CAFE + " na\x8Bve \x9C"
                     "5 \xB0\xB1\xB2 \xE0\xE3\xE4\r",
         "UTF-8, LF", "", ""},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "café\r\n",
         CP437CAFE + "\r", "UTF-8, CR LF", "", ""},
        {"UTF-8 outside code page 437", "café naïve – “quotes” — 😀 日本\n", "café naïve – “quotes” — 😀 日本\r",
         "UTF-8, LF", "UTF-8 text: 7 characters outside code page 437, shown as bytes", ""},
        {"code page 437 bytes", CP437CAFE + "\r\n\x81\r\n", CP437CAFE + "\r\x81\r", "code page 437, CR LF", "", ""},
        {"overlong UTF-8 is bytes", "a\xC0\xAF\n", "a\xC0\xAF\r", "code page 437, LF", "", ""},
        {"control bytes",
         "a\x0c"
         "b\x7f\n",
         "a\x0c"
         "b\x7f\r",
         "UTF-8, LF", "2 control bytes shown as symbols", ""},
        {"a byte 26 in the middle",
         "ab\ncd\x1a"
         "ef\n",
         "ab\rcd\r", "UTF-8, LF", "Text ends at byte 26: 4 bytes not shown", "the file had a byte 26"},
        {"TABs", "a\tb\n\tc\n", "a\tb\r\tc\r", "UTF-8, LF", "2 TABs shown as blanks", "the file had TABs"},
        {"NUL", std::string("a\0b\n", 4), std::string("a\0b\r", 4), "UTF-8, LF", "1 NUL byte shown as blanks",
         "the file had NUL bytes"},
        {"mixed line ends", "a\nb\r\nc\n", "a\rb\rc\r", "UTF-8, LF", "", "the file had mixed line ends"},
        {"the old end-of-text mark", "a\r\nb\r\n\x1a", "a\rb\r", "UTF-8, CR LF", "", ""},
        {"empty", "", "", "UTF-8, LF", "", ""},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.WHAT);
        const FILETEXT R = Read(C.FILE);
        EXPECT_EQ(R.TEXT, C.TEXT);
        EXPECT_EQ(FUNC_FILEFORMNAME(R.FORM), C.FORM);
        EXPECT_EQ(FUNC_LOADNOTE(R.FORM), C.NOTE);
        EXPECT_EQ(FUNC_WRITEREFUSAL(R.FORM), C.REFUSAL);
        EXPECT_EQ(R.FORM.SIZE, int64_t(C.FILE.size()));
        EXPECT_TRUE(R.STAMP.EXISTS);
        if (C.REFUSAL.empty()) {
            EXPECT_EQ(FUNC_TEXTTOFILEBYTES(R.TEXT, R.FORM), C.FILE);
        }
        // What is not decoded is what the plain whole-file reading gives.
        const std::string PLAIN = FUNC_INPUTFILETOSTRING(FOLDER.Write("f.txt", C.FILE));
        EXPECT_EQ(R.TEXT, R.FORM.UTF8 ? Utf8ToEditorText(PLAIN) : PLAIN);
    }
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(FileTextTest, AnEditedTextGoesOutInTheFilesForm) {
    FILETEXT R = Read(
        "\xEF\xBB\xBF"
        "café\r\nend\r\n");
    const std::string EDITED =
        "caf\x82 \x81"
        "ber\rend\rnew line\r";
    EXPECT_EQ(FUNC_TEXTTOFILEBYTES(EDITED, R.FORM),
              "\xEF\xBB\xBF"
              "café über\r\nend\r\nnew line\r\n");
    // A file of code page 437 bytes gets bytes, and keeps its last line
    // without a line end.
    R = Read(CP437CAFE + "\rend");
    EXPECT_EQ(FUNC_TEXTTOFILEBYTES(EDITED, R.FORM), CP437CAFE +
                                                        " \x81"
                                                        "ber\rend\rnew line");
    // A new file: UTF-8 and LF, the last line ended.
    EXPECT_EQ(FUNC_TEXTTOFILEBYTES("\xE0 and \x9C\rtwo", FUNC_NEWFILEFORM()), "α and £\ntwo\n");
    EXPECT_EQ(FUNC_TEXTTOFILEBYTES("", FUNC_NEWFILEFORM()), "");
}

// Random files of line ends, bytes 26, TABs and UTF-8 (valid, cut off and
// outside code page 437): the text is the plain reading's (decoded exactly
// when it is UTF-8 within code page 437), and it goes back byte for byte
// unless it is refused.
TEST_F(FileTextTest, RandomFilesAgreeWithThePlainReadingAndGoBackWhole) {
    const std::string PIECES[] = {
        "a",   "bc", "\r", "\n", "\r\n", "\n\r", "\x1a", "\t",           std::string(1, '\0'),
        "é",   "£",  "░",  "😀",  "–",    "\xC3", "\x82", "\xEF\xBB\xBF", "xxxxxxxxxxxxxxxxxxx",
        "\x0c"};
    std::mt19937 RANDOM(34);
    int DECODED = 0, BYTES = 0, WRITABLE = 0;
    for (int K = 0; K < 1500; K++) {
        std::string FILE;
        const int N = int(RANDOM() % 12);
        for (int I = 0; I < N; I++) {
            // Most files are plain text, so that all ways are taken often.
            const size_t P = RANDOM() % 4 ? RANDOM() % 6 : RANDOM() % std::size(PIECES);
            FILE += P == 5 ? (RANDOM() % 2 ? "é" : "\n") : PIECES[P];
        }
        std::string TEXT = FILE;
        const FILEFORM FORM = FUNC_FILEBYTESTOTEXT(TEXT);
        const std::string PLAIN = FUNC_INPUTFILETOSTRING(FOLDER.Write("r.txt", FILE));
        (FORM.UTF8 && IsUtf8BeyondAscii(PLAIN) ? DECODED : BYTES)++;
        std::string EXPECTED = FORM.UTF8 ? Utf8ToEditorText(PLAIN) : PLAIN;
        // A file of the order mark alone is an empty text, not an empty line.
        if (FORM.BOM && (FILE.size() == 3 || FILE[3] == 26)) EXPECTED.clear();
        ASSERT_EQ(TEXT, EXPECTED) << "file " << testing::PrintToString(FILE);
        if (FUNC_WRITEREFUSAL(FORM).empty()) {
            WRITABLE++;
            ASSERT_EQ(FUNC_TEXTTOFILEBYTES(TEXT, FORM), FILE) << "file " << testing::PrintToString(FILE);
        }
    }
    EXPECT_GT(DECODED, 100);
    EXPECT_GT(BYTES, 100);
    EXPECT_GT(WRITABLE, 100);
}

TEST_F(FileTextTest, TenMegabytesOfUtf8GoBackWhole) {
    std::string FILE;
    while (FILE.size() < 10 * 1024 * 1024) FILE += "Ça coûte 5 £ à Zürich — non: 5 €? ░▒▓ αβγ\n";
    // The euro sign and the dash lie outside code page 437: bytes.
    FILETEXT R = Read(FILE);
    EXPECT_FALSE(R.FORM.UTF8);
    EXPECT_EQ(FUNC_TEXTTOFILEBYTES(R.TEXT, R.FORM), FILE);
    std::string INSIDE;
    while (INSIDE.size() < 10 * 1024 * 1024) INSIDE += "Ça coûte 5 £ à Zürich ░▒▓ αß\r\n";
    R = Read(INSIDE);
    EXPECT_TRUE(R.FORM.UTF8);
    EXPECT_LT(R.TEXT.size(), INSIDE.size());
    EXPECT_EQ(R.TEXT.find('\n'), std::string::npos);
    EXPECT_EQ(FUNC_TEXTTOFILEBYTES(R.TEXT, R.FORM), INSIDE);
}

// A last line without its line end is ended in the room read with the file:
// the text is not moved to a buffer twice its size for that one byte.
TEST_F(FileTextTest, TheLineEndOfALastLineFitsInTheRoomReadWithTheFile) {
    for (const std::string END : {"", "\n", "\r\n"}) {
        std::string FILE;
        const std::string LINEEND = END.empty() ? "\n" : END;
        while (FILE.size() < 4 * 1024 * 1024) FILE += "a line of plain text" + LINEEND;
        FILE += "the last line" + END;
        const FILETEXT R = Read(FILE);
        ASSERT_EQ(R.TEXT.back(), '\r') << END.size();
        EXPECT_LT(R.TEXT.capacity(), FILE.size() + FILE.size() / 16) << END.size();
        EXPECT_TRUE(FUNC_TEXTTOFILEBYTES(R.TEXT, R.FORM) == FILE) << END.size();
    }
}

}  // namespace
