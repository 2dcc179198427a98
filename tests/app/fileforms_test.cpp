// Texts in the form of the tab's file, through the real main loop with
// scripted keys: a UTF-8 file kept as bytes takes typed, pasted and
// dropped characters as UTF-8 bytes and refuses a write that would not be
// UTF-8; stand-ins for characters outside code page 437 are said in the
// status; "/write" on a new last line leaves the file's end as it was; a
// final byte 26 stays on every write.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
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

// Strict UTF-8 as RFC 3629 defines it, written apart from the program's
// decoder: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string& S) {
    size_t I = 0;
    while (I < S.size()) {
        const unsigned char C = static_cast<unsigned char>(S[I]);
        size_t N;
        unsigned char LO = 0x80, HI = 0xBF;
        if (C <= 0x7F) {
            I++;
            continue;
        } else if (C >= 0xC2 && C <= 0xDF) {
            N = 1;
        } else if (C == 0xE0) {
            N = 2, LO = 0xA0;
        } else if ((C >= 0xE1 && C <= 0xEC) || C == 0xEE || C == 0xEF) {
            N = 2;
        } else if (C == 0xED) {
            N = 2, HI = 0x9F;
        } else if (C == 0xF0) {
            N = 3, LO = 0x90;
        } else if (C >= 0xF1 && C <= 0xF3) {
            N = 3;
        } else if (C == 0xF4) {
            N = 3, HI = 0x8F;
        } else {
            return false;
        }
        for (size_t K = 1; K <= N; K++) {
            if (I + K >= S.size()) return false;
            const unsigned char D = static_cast<unsigned char>(S[I + K]);
            if (D < (K == 1 ? LO : 0x80) || D > (K == 1 ? HI : 0xBF)) return false;
        }
        I += N + 1;
    }
    return true;
}

class FileForms : public ::testing::Test {
protected:
    void Start(const std::string& PATH = std::string()) {
        mainloopfixture::StartAtNoon(mainloopfixture::OneName(PATH));
    }
    // A start without a file and PATH dropped into its empty tab.
    void StartDropped(const std::string& PATH) {
        Start();
        HeadlessDropFiles({PATH});
        SUB_MAINLOOPPASS();
    }
    void Press(int32_t KEY, std::initializer_list<int32_t> HELD = {}) { mainloopfixture::Press(KEY, HELD); }
    void Pass(int32_t KEY, std::initializer_list<int32_t> HELD = {}) {
        Press(KEY, HELD);
        SUB_MAINLOOPPASS();
    }
    void WriteKey() { Pass('S', {KEYBOARDLEFTCTRL, KEYBOARDLEFTSHIFT}); }
    void Paste() { Pass('v', {KEYBOARDLEFTCTRL}); }
    // LINE typed at the end of the text (after Enter when ENTER), selected
    // with F4 or by hand, and evaluated.
    void EvalAtEnd(const std::string& LINE, bool ENTER = true, bool F4 = true) {
        Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
        if (ENTER) Press(KEYBOARDENTER);
        HeadlessTypeText(LINE);
        SUB_MAINLOOPPASS();
        if (F4) {
            Press(KEYBOARDF4);
        } else {
            // Cursor 2 on the command's last character, cursor 1 moved back
            // to its first in selection mode: the command without its line end.
            Press(KEYBOARDLEFTARROW);
            Press(KEYBOARDESC);
            for (size_t K = 1; K < LINE.size(); K++) Press(KEYBOARDLEFTARROW);
        }
        Pass(KEYBOARDF5);
    }
    PROGRAMFOLDER FOLDER;
};

TEST_F(FileForms, TheValidatorOfTheseTestsKnowsUtf8) {
    EXPECT_TRUE(ValidUtf8("café – 😀 日本 \xF4\x8F\xBF\xBF"));
    for (const std::string BAD : {"\x82", "caf\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                  "\xF5\x80\x80\x80", "\xC3\xA9\xA9"})
        EXPECT_FALSE(ValidUtf8(BAD)) << testing::PrintToString(BAD);
}

TEST_F(FileForms, AUtf8FileKeptAsBytesTakesWhatComesInAsUtf8) {
    const std::string FILE = "😀 x – y\n";
    const std::string PATH = FOLDER.Write("emoji.txt", FILE);
    Start(PATH);
    EXPECT_EQ(ChainText(), "😀 x – y\r");
    // é typed (its code page 437 byte, 130), another program's ñ and 😀
    // pasted, and é copied in a tab of code page 437 characters.
    HeadlessTypeText("\x82");
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "Received: \x82");
    HeadlessSetForeignClipboard("ñ😀\r\n");
    Paste();
    EXPECT_EQ(STATUSMESSAGE, "Received: paste");
    Pass('2', {KEYBOARDLEFTALT});
    HeadlessTypeText("\x82");
    Pass('a', {KEYBOARDLEFTCTRL});
    Pass('c', {KEYBOARDLEFTCTRL});
    Pass('1', {KEYBOARDLEFTALT});
    Paste();
    // Tab 2's text came with its closing blank, before cursor 1 at the start.
    const std::string ONCE = "é éñ😀\r😀 x – y";
    EXPECT_EQ(ChainText(), ONCE + "\r");
    // Copied within the tab, the bytes stay as they are.
    Pass('a', {KEYBOARDLEFTCTRL});
    Pass('c', {KEYBOARDLEFTCTRL});
    Pass(KEYBOARDEND, {KEYBOARDLEFTCTRL});
    Paste();
    EXPECT_EQ(ChainText(), ONCE + ONCE + "\r\r");
    // Overwriting replaces a whole character of several bytes.
    Pass(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    Pass(KEYBOARDINS);
    HeadlessTypeText("e\x82");
    SUB_MAINLOOPPASS();
    Pass(KEYBOARDINS);
    EXPECT_EQ(ChainText(), "eé" + ONCE.substr(3) + ONCE + "\r\r");
    WriteKey();
    const std::string WRITTEN = ReadBytes(PATH);
    EXPECT_TRUE(ValidUtf8(WRITTEN)) << testing::PrintToString(WRITTEN);
    EXPECT_EQ(WRITTEN, "eééñ😀\n😀 x – yé éñ😀\n😀 x – y\n\n");
    EXPECT_EQ(STATUSMESSAGE, "Written emoji.txt (UTF-8, LF, " + std::to_string(WRITTEN.size()) + " bytes)");
    // A second write names it UTF-8 still.
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Written emoji.txt (UTF-8, LF, " + std::to_string(WRITTEN.size()) + " bytes)");
}

TEST_F(FileForms, AFileDroppedOrOpenedIntoItComesInAsUtf8) {
    const std::string PATH = FOLDER.Write("emoji.txt", "😀\n");
    const std::string CAFE = FOLDER.Write("cafe.txt", "café\n");
    const std::string BYTES = FOLDER.Write("bytes.txt", "caf\x82\n");
    const std::string MORE = FOLDER.Write("more.txt", "– 日本\n");
    StartDropped(PATH);
    // Cursor 1 stands on a byte: dropped inside 😀, a file would break
    // it, and the write says where.
    Pass(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    Pass(KEYBOARDRIGHTARROW);
    HeadlessDropFiles({CAFE});
    SUB_MAINLOOPPASS();
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: line 1 holds ≡ (byte 240), which is not UTF-8; F6 saves a copy");
    EXPECT_EQ(ReadBytes(PATH), "😀\n");
    StartDropped(PATH);
    for (const std::string& NAME : {CAFE, BYTES, MORE}) {
        Pass(KEYBOARDEND, {KEYBOARDLEFTCTRL});
        HeadlessDropFiles({NAME});
        SUB_MAINLOOPPASS();
    }
    EvalAtEnd("/open " + CAFE);
    EXPECT_EQ(STATUSMESSAGE, "Open");
    EvalAtEnd("/write");
    const std::string WRITTEN = ReadBytes(PATH);
    EXPECT_TRUE(ValidUtf8(WRITTEN)) << testing::PrintToString(WRITTEN);
    for (const std::string PART : {"😀\n", "café\n", "– 日本\n"})
        EXPECT_NE(WRITTEN.find(PART), std::string::npos) << PART << " in " << WRITTEN;
    EXPECT_EQ(STATUSMESSAGE.rfind("Written emoji.txt (UTF-8, LF, ", 0), 0u) << STATUSMESSAGE;
}

TEST_F(FileForms, AWriteThatWouldNotBeUtf8IsRefusedNamingTheCharacterAndLine) {
    const std::string FILE = "😀\nsecond\n";
    const std::string PATH = FOLDER.Write("emoji.txt", FILE);
    Start(PATH);
    // The character prompt puts in the byte it is asked for: 130 alone is
    // no UTF-8.
    EvalAtEnd("$$130", true, false);
    EXPECT_EQ(ChainText(), "😀\rsecond\r\x82\r");
    WriteKey();
    EXPECT_EQ(STATUSMESSAGE, "Not written: line 3 holds é (byte 130), which is not UTF-8; F6 saves a copy");
    EXPECT_EQ(ReadBytes(PATH), FILE);
}

TEST_F(FileForms, StandInsForCharactersOutsideCodePage437AreSaid) {
    struct CASE {
        std::string UTF8;
        std::string TEXT;  // as the text holds it
        std::string STATUS;
    };
    const CASE CASES[] = {
        {"😀", "?", "1 character outside code page 437 pasted as ?"},
        {"日本", "??", "2 characters outside code page 437 pasted as ?"},
        {"“q”", "\"q\"", "2 characters outside code page 437 pasted as \""},
        {"—", "-", "1 character outside code page 437 pasted as -"},
        {"😀 “—” À", "? \"-\" A", "5 characters outside code page 437 pasted as ?, \", - and A"},
        {"café ½", "caf\x82 \xAB", "Received: paste"},
        {"a\u200Bb", "ab", "Received: paste"},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.UTF8);
        Start();
        HeadlessSetForeignClipboard(C.UTF8);
        Paste();
        EXPECT_EQ(ChainText(), C.TEXT + " ");
        EXPECT_EQ(STATUSMESSAGE, C.STATUS);
    }
    // Shell output alike.
    Start();
    EvalAtEnd("[]printf '\\360\\237\\230\\200 \\342\\200\\224 x'", false);
    EXPECT_NE(ChainText().find("\r? - x\r"), std::string::npos) << ChainText();
    EXPECT_EQ(STATUSMESSAGE, "2 characters outside code page 437 inserted as ? and -");
}

TEST_F(FileForms, WriteOnANewLastLineLeavesTheFilesEndAsItWas) {
    const std::string FILES[] = {"a\nb\n", "a\nb", "a\n\n", "a\r\nb\r\n", "a\r\nb", "a\rb\r", "x\n\n\n", "\n", ""};
    for (const std::string& BYTES : FILES) {
        for (const bool DROPPED : {false, true}) {
            if (DROPPED && BYTES.empty()) continue;  // an empty file is not dropped
            for (const bool ENTER : {false, true}) {
                // In a tab of a file named at start, cursor 1 ends on the
                // last line end: the command needs a new line.
                if (!DROPPED && !ENTER && !BYTES.empty()) continue;
                for (const bool F4 : {true, false}) {
                    SCOPED_TRACE(testing::PrintToString(BYTES) + (DROPPED ? " dropped" : " named") +
                                 (ENTER ? ", Enter" : "") + (F4 ? ", F4" : ", by hand"));
                    const std::string PATH = FOLDER.Write("n.txt", BYTES);
                    if (DROPPED)
                        StartDropped(PATH);
                    else
                        Start(PATH);
                    // After a first write, the file's end is the one written.
                    if (F4) WriteKey();
                    EvalAtEnd("/write", ENTER, F4);
                    EXPECT_EQ(STATUSMESSAGE.rfind("Written n.txt", 0), 0u) << STATUSMESSAGE;
                    EXPECT_EQ(ReadBytes(PATH), BYTES);
                }
            }
        }
    }
    // On the first line and in the middle, the command's line goes whole.
    const std::string PATH = FOLDER.Write("n.txt", "a\r\nb\r\n");
    StartDropped(PATH);
    Pass(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    HeadlessTypeText("/write\r");
    Press(KEYBOARDUPARROW);
    Pass(KEYBOARDF4);
    Pass(KEYBOARDF5);
    EXPECT_EQ(ReadBytes(PATH), "a\r\nb\r\n");
    StartDropped(PATH);
    Pass(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    Pass(KEYBOARDDOWNARROW);
    HeadlessTypeText("/write\r");
    SUB_MAINLOOPPASS();
    for (int K = 0; K < 2; K++) Press(KEYBOARDLEFTARROW);
    Press(KEYBOARDESC);
    for (int K = 0; K < 5; K++) Press(KEYBOARDLEFTARROW);
    Pass(KEYBOARDF5);
    EXPECT_EQ(ReadBytes(PATH), "a\r\nb\r\n");
}

TEST_F(FileForms, AFinalByte26StaysOnEveryWrite) {
    const std::string PATH = FOLDER.Write("old.txt", "a\r\nb\r\n\x1a");
    Start(PATH);
    for (const std::string TYPED : {"x", "y", "z"}) {
        HeadlessTypeText(TYPED);
        WriteKey();
        EXPECT_EQ(STATUSMESSAGE.rfind("Written old.txt", 0), 0u) << STATUSMESSAGE;
    }
    EXPECT_EQ(ReadBytes(PATH), "xyza\r\nb\r\n\x1a");
    EvalAtEnd("/write");
    EXPECT_EQ(ReadBytes(PATH), "xyza\r\nb\r\n\x1a");
}

// A random file of one kind: plain ASCII, UTF-8 that code page 437 holds
// (decoded), UTF-8 beyond it (kept as bytes) or code page 437 bytes (not
// UTF-8); any line ends, a final one or none, empty lines, an order mark,
// a final byte 26, form feeds; now and then what a write refuses (TABs,
// NUL, a byte 26 inside, mixed line ends).
enum class KIND { ASCII, DECODED, KEPT, CP437 };
struct RANDOMFILE {
    KIND WHAT;
    std::string BYTES;
    bool REFUSED = false;
    bool DECODEDBOM = false;  // the order mark is the form's, not the text's
    std::string ENDS;         // as the status names them
};

RANDOMFILE MakeRandomFile(std::mt19937& RNG) {
    const auto PICK = [&RNG](int N) { return int(RNG() % unsigned(N)); };
    RANDOMFILE F;
    F.WHAT = KIND(PICK(4));
    static const char* const INSIDE[] = {"é", "ü", "£", "░", "α", "Σ", "½", "ñ", "┼"};
    static const char* const OUTSIDE[] = {"😀", "–", "“", "€", "日", "—", "ő"};
    static const char* const ENDS[] = {"\n", "\r\n", "\r", "\n\r"};
    static const char* const NAMES[] = {"LF", "CR LF", "CR", "LF CR"};
    const int END = PICK(4);
    F.ENDS = NAMES[END];
    const auto PIECE = [&]() -> std::string {
        const int R = PICK(20);
        if (R < 12) return std::string(1, char(' ' + PICK(95)));
        if (R == 12 && PICK(4) == 0) return "\x0c";
        if (F.WHAT == KIND::ASCII) return std::string(1, char('a' + PICK(26)));
        if (F.WHAT == KIND::CP437) return std::string(1, char(0x80 + PICK(128)));
        if (F.WHAT == KIND::KEPT && R > 17) return OUTSIDE[PICK(7)];
        return INSIDE[PICK(9)];
    };
    const int LINES = 1 + PICK(6);
    std::string BODY;
    for (int L = 0; L < LINES; L++) {
        const int LENGTH = PICK(13);
        for (int K = 0; K < LENGTH; K++) BODY += PIECE();
        // The kind's mark: one character that makes it what it is.
        if (L == 0 && F.WHAT == KIND::DECODED) BODY += INSIDE[PICK(9)];
        if (L == 0 && F.WHAT == KIND::KEPT) BODY += OUTSIDE[PICK(7)];
        if (L == 0 && F.WHAT == KIND::CP437) BODY += "a\x82";
        if (L + 1 < LINES || PICK(3) > 0) BODY += ENDS[END];
        if (L + 1 == LINES && PICK(4) == 0) BODY += std::string(ENDS[END]) + (PICK(2) ? ENDS[END] : "");
    }
    const int ODD = PICK(40);
    if (ODD == 0) BODY.insert(0, "\t"), F.REFUSED = true;
    if (ODD == 1) BODY.insert(0, std::string(1, '\0')), F.REFUSED = true;
    if (ODD == 2) BODY.insert(0, "a\x1a"), F.REFUSED = true;
    if (ODD == 3) BODY.insert(0, std::string("x") + ENDS[(END + 1) % 4] + "y" + ENDS[END]), F.REFUSED = true;
    // A file without a line end is named as a new file's.
    if (BODY.find_first_of("\r\n") == std::string::npos) F.ENDS = "LF";
    const bool BOM = PICK(5) == 0;
    F.DECODEDBOM = BOM && (F.WHAT == KIND::ASCII || F.WHAT == KIND::DECODED);
    F.BYTES = (BOM ? "\xEF\xBB\xBF" : "") + BODY + (PICK(7) == 0 ? "\x1a" : "");
    return F;
}

// Round trips of random files through the program: written back unedited
// (Ctrl+Shift+S, then "/write" on a new last line), edited, with é typed,
// and after a drop taken back with Ctrl+Z, each file in a tab of a file
// named at start or dropped into an empty tab. The file is never invalid
// in its own form, the status names that form, and unedited it keeps
// every byte.
TEST_F(FileForms, RandomFilesGoBackInTheirOwnForm) {
    std::mt19937 RNG(20261216);
    const int FILES = 400;
    int WRITTEN = 0, REFUSED = 0;
    int KINDS[4] = {};
    for (int N = 0; N < FILES; N++) {
        const RANDOMFILE F = MakeRandomFile(RNG);
        const int VARIANT = N % 4;
        const bool DROPPED = (N / 4) % 2 == 1;
        SCOPED_TRACE("file " + std::to_string(N) + ", variant " + std::to_string(VARIANT) +
                     (DROPPED ? ", dropped: " : ", named: ") + testing::PrintToString(F.BYTES));
        KINDS[int(F.WHAT)]++;
        const std::string PATH = FOLDER.Write("r.txt", F.BYTES);
        if (DROPPED)
            StartDropped(PATH);
        else
            Start(PATH);
        const std::string UTF8NAME = "Written r.txt (UTF-8, " + F.ENDS + ", ";
        const std::string FORMNAME =
            F.WHAT == KIND::CP437 ? "Written r.txt (code page 437, " + F.ENDS + ", " : UTF8NAME;
        const auto CHECK = [&](const std::string& EXPECTED) {
            const std::string NOW = ReadBytes(PATH);
            if (F.REFUSED) {
                EXPECT_EQ(STATUSMESSAGE.rfind("Not written: the file had ", 0), 0u) << STATUSMESSAGE;
                EXPECT_EQ(NOW, F.BYTES);
                return;
            }
            EXPECT_EQ(STATUSMESSAGE.rfind(FORMNAME, 0), 0u) << STATUSMESSAGE;
            if (F.WHAT != KIND::CP437) {
                EXPECT_TRUE(ValidUtf8(NOW)) << testing::PrintToString(NOW);
            }
            EXPECT_EQ(NOW, EXPECTED);
        };
        WriteKey();
        CHECK(F.BYTES);
        const auto INSERTED = [&F](const std::string& TYPED) {
            return F.DECODEDBOM ? F.BYTES.substr(0, 3) + TYPED + F.BYTES.substr(3) : TYPED + F.BYTES;
        };
        if (VARIANT == 0) {
            EvalAtEnd("/write");
            CHECK(F.BYTES);
        } else if (VARIANT == 1 || VARIANT == 2) {
            Pass(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
            HeadlessTypeText(VARIANT == 1 ? "x" : "\x82");
            SUB_MAINLOOPPASS();
            WriteKey();
            CHECK(INSERTED(VARIANT == 1 ? "x" : F.WHAT == KIND::CP437 ? "\x82" : "é"));
        } else {
            const std::string OTHER = FOLDER.Write("other.txt", MakeRandomFile(RNG).BYTES);
            Pass(KEYBOARDEND, {KEYBOARDLEFTCTRL});
            HeadlessDropFiles({OTHER});
            SUB_MAINLOOPPASS();
            Pass('z', {KEYBOARDLEFTCTRL});
            WriteKey();
            CHECK(F.BYTES);
        }
        (F.REFUSED ? REFUSED : WRITTEN)++;
    }
    // Every kind came often, and the refusals stayed few.
    for (const int K : KINDS) EXPECT_GT(K, FILES / 8);
    EXPECT_GT(WRITTEN, FILES * 3 / 4);
    EXPECT_GT(REFUSED, 0);
}

}  // namespace
