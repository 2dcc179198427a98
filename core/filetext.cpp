// Files as the user edits them: bytes in (UTF-8 decoded, line ends made CR,
// what the text cannot show counted) and the same form back out.
#include "core/filetext.h"

#include <algorithm>
#include <cstring>

#include "core/fileread.h"
#include "platform/platform.h"
#include "platform/textcode.h"

namespace {

constexpr uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080;
constexpr unsigned char BYTECR = 13, BYTELF = 10, EOFMARK = 26;

uint64_t Word(const unsigned char* P) {
    uint64_t W;
    std::memcpy(&W, P, 8);
    return W;
}

// Whether all eight bytes are printable ASCII (32-126).
bool PlainWord(uint64_t W) {
    const uint64_t LOW = W & ~HIGHS;
    const uint64_t ATLEAST32 = LOW + ONES * 0x60;  // bit 7 set when the byte is 32 or more
    const uint64_t IS127 = LOW + ONES;             // bit 7 set when the byte is 127 (or above 127)
    return ((ATLEAST32 & ~IS127 & ~W) & HIGHS) == HIGHS;
}

// Whether any byte is below 14 (CR and LF among them), or, when DECODING,
// above 127.
bool SpecialWord(uint64_t W, bool DECODING) {
    const uint64_t BELOW14 = (W - ONES * 14) & ~W;
    return ((DECODING ? BELOW14 | W : BELOW14) & HIGHS) != 0;
}

enum : unsigned { KINDLF = 1, KINDCRLF = 2, KINDCR = 4, KINDLFCR = 8 };

const unsigned char BOMBYTES[3] = {0xEF, 0xBB, 0xBF};

// The first pass: the form, and whether the text is decoded.
FILEFORM FUNC_SCANBYTES(const std::string& BYTES, bool& DECODE) {
    FILEFORM F;
    F.SIZE = int64_t(BYTES.size());
    const unsigned char* S = reinterpret_cast<const unsigned char*>(BYTES.data());
    const size_t N = BYTES.size();
    unsigned KINDS = 0;
    bool VALID = true;
    const bool HASBOM = N >= 3 && std::memcmp(S, BOMBYTES, 3) == 0;
    size_t I = HASBOM ? 3 : 0;
    size_t END = N;
    while (I < N) {
        while (I + 8 <= N && PlainWord(Word(S + I))) I += 8;
        if (I >= N) break;
        const unsigned char C = S[I];
        if (C >= 32 && C < 127) {
            I++;
        } else if (C == EOFMARK) {
            // As the very last byte it is the old end-of-text mark, which
            // goes back out after the text.
            F.ENDMARK = I + 1 == N;
            if (!F.ENDMARK) F.CUT = int64_t(I);
            END = I;
            break;
        } else if (C == BYTECR || C == BYTELF) {
            const bool PAIR = I + 1 < N && S[I + 1] == (C == BYTECR ? BYTELF : BYTECR);
            KINDS |= C == BYTECR ? (PAIR ? KINDCRLF : KINDCR) : (PAIR ? KINDLFCR : KINDLF);
            I += PAIR ? 2 : 1;
        } else if (C < 128) {
            if (C == '\t')
                F.TABS++;
            else if (C == 0)
                F.NULS++;
            else
                F.CONTROLS++;
            I++;
        } else if (VALID) {
            uint32_t CP;
            const size_t LEN = DecodeUtf8(BYTES.data(), N, I, CP);
            if (LEN == 0) {
                VALID = false;
                I++;
            } else {
                (Cp437UpperByte(CP) ? F.BEYOND : F.OUTSIDE)++;
                I += LEN;
            }
        } else {
            I++;
        }
    }
    const bool ONEKIND = (KINDS & (KINDS - 1)) == 0;
    F.ENDS = !ONEKIND            ? LINEENDS::MIXED
             : KINDS == KINDLF   ? LINEENDS::LF
             : KINDS == KINDCRLF ? LINEENDS::CRLF
             : KINDS == KINDCR   ? LINEENDS::CR
             : KINDS == KINDLFCR ? LINEENDS::LFCR
                                 : LINEENDS::NONE;
    if (!VALID) {
        F.UTF8 = false;
        F.BEYOND = F.OUTSIDE = 0;
    } else if (F.OUTSIDE > 0) {
        // Shown as bytes, the order mark too.
        F.UTF8 = false;
        F.UTF8KEPT = true;
        F.BEYOND = 0;
        if (HASBOM) F.OUTSIDE++;
    }
    DECODE = F.UTF8 && (F.BEYOND > 0 || HASBOM);
    F.BOM = DECODE && HASBOM;
    // A file without a line yet ends its lines as a new one does.
    F.FINALEND = END <= (F.BOM ? 3u : 0u) || S[END - 1] == BYTECR || S[END - 1] == BYTELF;
    return F;
}

}  // namespace

int64_t FUNC_ENDINGCRS(const std::string& TEXT) {
    const size_t LAST = TEXT.find_last_not_of(char(BYTECR));
    return int64_t(LAST == std::string::npos ? TEXT.size() : TEXT.size() - 1 - LAST);
}

FILEFORM FUNC_NEWFILEFORM() {
    FILEFORM F;
    F.ENDS = LINEENDS::LF;
    return F;
}

FILEFORM FUNC_FILEBYTESTOTEXT(std::string& BYTES) {
    bool DECODE = false;
    const FILEFORM F = FUNC_SCANBYTES(BYTES, DECODE);
    if (F.ENDMARK) BYTES.pop_back();
    if (F.CUT >= 0) BYTES.resize(size_t(F.CUT));
    char* const P = BYTES.data();
    const size_t N = BYTES.size();
    const unsigned char* const S = reinterpret_cast<const unsigned char*>(P);
    size_t R = F.BOM ? 3 : 0;  // next byte to read
    size_t W = 0;              // next byte to write
    while (R < N) {
        // A stretch of bytes that stay as they are, moved in one piece.
        size_t E = R;
        while (E + 8 <= N && !SpecialWord(Word(S + E), DECODE)) E += 8;
        while (E < N && S[E] >= 14 && !(DECODE && S[E] >= 128)) E++;
        if (W != R) std::memmove(P + W, P + R, E - R);
        W += E - R;
        R = E;
        if (R == N) break;
        const unsigned char C = S[R];
        if (C == BYTECR || C == BYTELF) {
            P[W++] = char(BYTECR);
            R++;
            if (R < N && S[R] == (C == BYTECR ? BYTELF : BYTECR)) R++;
        } else if (C >= 128) {
            uint32_t CP;
            const size_t LEN = DecodeUtf8(P, N, R, CP);
            P[W++] = char(Cp437UpperByte(CP));
            R += LEN;
        } else {
            P[W++] = char(C);
            R++;
        }
    }
    BYTES.resize(W);
    // A last line without its line end is ended as every other.
    if (W > 0 && BYTES.back() != char(BYTECR)) BYTES.push_back(char(BYTECR));
    FILEFORM FORM = F;
    FORM.LASTENDS = FUNC_ENDINGCRS(BYTES);
    return FORM;
}

FILETEXT FUNC_READFILETEXT(const std::string& NAME, int64_t BOUND) {
    FILETEXT R;
    FILEREADERROR.clear();
    const bool NAMED = !NAME.empty();
    const bool PRESENT = FileExists(NAME);
    if (!NAMED || !PRESENT) return R;
    R.STAMP = GetFileStamp(NAME);
    ClearFileError();
    if (OpenBinaryInput(NAME)) {
        // The bound holds for the file that was opened, whatever the name
        // names by now, and for one that grows while it is read.
        // One byte of room beyond the file for the line end a last line
        // without one is given: without it that byte would move the whole
        // text to a buffer twice its size.
        ReadBinaryRest(R.TEXT, BOUND < 0 ? UINT64_MAX : uint64_t(BOUND), 1);
        CloseFile();
        // The bytes as read: a write-back later tells by them a file
        // rewritten with its size and time put back.
        R.STAMP.HASH = FileHash(R.TEXT.data(), R.TEXT.size());
        R.STAMP.HASHED = true;
    }
    FILEREADERROR = GetFileErrorText();
    if (FILEREADERROR == FILETOOLARGE) {
        std::string().swap(R.TEXT);
        return R;
    }
    R.FORM = FUNC_FILEBYTESTOTEXT(R.TEXT);
    return R;
}

std::string FUNC_LOADNOTE(const FILEFORM& F) {
    const auto COUNT = [](int64_t N, const char* ONE, const char* MANY) {
        return FormatNumberGrouped(N) + " " + (N == 1 ? ONE : MANY);
    };
    std::string NOTE;
    const auto ADD = [&NOTE](const std::string& PART) { NOTE += (NOTE.empty() ? "" : "; ") + PART; };
    if (F.OUTSIDE > 0)
        ADD("UTF-8 text: " + COUNT(F.OUTSIDE, "character", "characters") + " outside code page 437, shown as bytes");
    if (F.CUT >= 0) ADD("Text ends at byte 26: " + COUNT(F.SIZE - F.CUT, "byte", "bytes") + " not shown");
    if (F.TABS > 0) ADD(COUNT(F.TABS, "TAB", "TABs") + " shown as blanks");
    if (F.NULS > 0) ADD(COUNT(F.NULS, "NUL byte", "NUL bytes") + " shown as blanks");
    if (F.CONTROLS > 0) ADD(COUNT(F.CONTROLS, "control byte", "control bytes") + " shown as symbols");
    return NOTE;
}

std::string FUNC_WRITEREFUSAL(const FILEFORM& F) {
    if (F.TABS > 0) return "the file had TABs";
    if (F.CUT >= 0) return "the file had a byte 26";
    if (F.NULS > 0) return "the file had NUL bytes";
    if (F.ENDS == LINEENDS::MIXED) return "the file had mixed line ends";
    return std::string();
}

std::string FUNC_TEXTTOFILEBYTES(const std::string& TEXT, const FILEFORM& F) {
    const char* const END = F.ENDS == LINEENDS::CRLF   ? "\r\n"
                            : F.ENDS == LINEENDS::CR   ? "\r"
                            : F.ENDS == LINEENDS::LFCR ? "\n\r"
                                                       : "\n";
    std::string OUT;
    OUT.reserve(TEXT.size() + TEXT.size() / 8 + 8);
    if (F.BOM) OUT.append(reinterpret_cast<const char*>(BOMBYTES), 3);
    // The last line's end goes out as the file had it.
    size_t N = TEXT.size();
    if (N > 0 && TEXT[N - 1] == char(BYTECR)) N--;
    const unsigned char* S = reinterpret_cast<const unsigned char*>(TEXT.data());
    for (size_t I = 0; I < N;) {
        size_t E = I;
        while (E < N && S[E] != BYTECR && (S[E] < 128 || !F.UTF8)) E++;
        OUT.append(TEXT, I, E - I);
        if (E == N) break;
        if (S[E] == BYTECR)
            OUT += END;
        else
            AppendUtf8(OUT, Cp437CodePoint(S[E]));
        I = E + 1;
    }
    if (!TEXT.empty() && F.FINALEND) OUT += END;
    if (F.ENDMARK) OUT += char(EOFMARK);
    return OUT;
}

std::string FUNC_TEXTREFUSAL(const std::string& TEXT, const FILEFORM& F) {
    if (!F.UTF8KEPT) return std::string();
    int64_t LINE = 1;
    for (size_t I = 0; I < TEXT.size();) {
        const unsigned char C = static_cast<unsigned char>(TEXT[I]);
        if (C < 128) {
            LINE += C == BYTECR;
            I++;
            continue;
        }
        uint32_t CP;
        const size_t LEN = DecodeUtf8(TEXT, I, CP);
        if (LEN == 0) {
            std::string SHOWN;
            AppendUtf8(SHOWN, Cp437CodePoint(C));
            return "line " + FormatNumberGrouped(LINE) + " holds " + SHOWN + " (byte " + std::to_string(C) +
                   "), which is not UTF-8";
        }
        I += LEN;
    }
    return std::string();
}

FILEFORM FUNC_WRITTENFORM(const FILEFORM& FORM, const std::string& TEXT, int64_t SIZE) {
    FILEFORM F = FUNC_NEWFILEFORM();
    F.UTF8 = FORM.UTF8;
    F.UTF8KEPT = FORM.UTF8KEPT;
    F.BOM = FORM.BOM;
    F.ENDS = FORM.ENDS;
    F.FINALEND = FORM.FINALEND;
    F.ENDMARK = FORM.ENDMARK;
    F.SIZE = SIZE;
    // The text as a read of the file gives it: its last line ended.
    F.LASTENDS = TEXT.empty() ? 0 : std::max<int64_t>(FUNC_ENDINGCRS(TEXT), 1);
    return F;
}

std::string FUNC_TEXTFORFORM(const std::string& TEXT, bool HOLDSUTF8, const FILEFORM& F) {
    if (!F.UTF8KEPT || HOLDSUTF8) return TEXT;
    std::string OUT;
    OUT.reserve(TEXT.size());
    for (const char C : TEXT) {
        if (static_cast<unsigned char>(C) < 128)
            OUT += C;
        else
            AppendUtf8(OUT, Cp437CodePoint(static_cast<unsigned char>(C)));
    }
    return OUT;
}

std::string FUNC_UTF8FORFORM(const std::string& UTF8, const FILEFORM& F, STANDINS& MET) {
    return F.UTF8KEPT ? Utf8WithEditorLineEnds(UTF8) : Utf8ToEditorText(UTF8, &MET);
}

std::string FUNC_STANDINNOTE(const STANDINS& MET, const std::string& HOW) {
    if (MET.COUNT == 0) return std::string();
    std::string AS;
    const int32_t SHOWN = std::min<int32_t>(MET.KINDS, 4);
    for (int32_t K = 0; K < SHOWN; K++) AS += (K == 0 ? "" : K + 1 == MET.KINDS ? " and " : ", ") + MET.AS[K];
    if (MET.KINDS > SHOWN) AS += ", ...";
    return FormatNumberGrouped(MET.COUNT) + (MET.COUNT == 1 ? " character" : " characters") +
           " outside code page 437 " + HOW + " as " + AS;
}

std::string FUNC_FILEFORMNAME(const FILEFORM& F) {
    const char* ENDS = F.ENDS == LINEENDS::CRLF   ? "CR LF"
                       : F.ENDS == LINEENDS::CR   ? "CR"
                       : F.ENDS == LINEENDS::LFCR ? "LF CR"
                                                  : "LF";
    return std::string(F.UTF8 || F.UTF8KEPT ? "UTF-8" : "code page 437") + ", " + ENDS;
}
