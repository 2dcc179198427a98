// Text encodings: UTF-8 sequences, the code page 437 table (one for the
// whole program, made by the font generator beside the glyphs) and the
// conversion of other programs' UTF-8 to the editor's 8-bit text.
#include "platform/textcode.h"

#include <array>

#include "platform/platform.h"
#include "platform/raster.h"

namespace {

// The unaccented ASCII letter of a Latin-1 letter (U+00C0-U+00FF) that code
// page 437 does not have.
char BaseLetter(uint32_t CP) {
    static const char BASES[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";
    return CP >= 0xC0 && CP <= 0xFF ? BASES[CP - 0xC0] : 0;
}

// Every upper code page 437 character lies below U+2600.
constexpr uint32_t UPPERLIMIT = 0x2600;

}  // namespace

size_t DecodeUtf8(const char* TEXT, size_t N, size_t I, uint32_t& CP) {
    const unsigned char* S = reinterpret_cast<const unsigned char*>(TEXT);
    const unsigned char C = S[I];
    if (C < 0x80) return CP = C, 1;
    size_t LEN;
    uint32_t MIN;
    if ((C & 0xE0) == 0xC0)
        LEN = 2, CP = C & 0x1F, MIN = 0x80;
    else if ((C & 0xF0) == 0xE0)
        LEN = 3, CP = C & 0x0F, MIN = 0x800;
    else if ((C & 0xF8) == 0xF0)
        LEN = 4, CP = C & 0x07, MIN = 0x10000;
    else
        return 0;
    if (I + LEN > N) return 0;
    for (size_t K = 1; K < LEN; K++) {
        if ((S[I + K] & 0xC0) != 0x80) return 0;
        CP = (CP << 6) | (S[I + K] & 0x3F);
    }
    if (CP < MIN || CP > 0x10FFFF || (CP >= 0xD800 && CP <= 0xDFFF)) return 0;
    return LEN;
}

void AppendUtf8(std::string& OUT, uint32_t CP) {
    if (CP < 0x80) {
        OUT += char(CP);
    } else if (CP < 0x800) {
        OUT += char(0xC0 | (CP >> 6));
        OUT += char(0x80 | (CP & 0x3F));
    } else if (CP < 0x10000) {
        OUT += char(0xE0 | (CP >> 12));
        OUT += char(0x80 | ((CP >> 6) & 0x3F));
        OUT += char(0x80 | (CP & 0x3F));
    } else {
        OUT += char(0xF0 | (CP >> 18));
        OUT += char(0x80 | ((CP >> 12) & 0x3F));
        OUT += char(0x80 | ((CP >> 6) & 0x3F));
        OUT += char(0x80 | (CP & 0x3F));
    }
}

const char* AsciiLookAlike(uint32_t CP) {
    switch (CP) {
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
            return "'";
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033:
            return "\"";
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            return "-";
        case 0x2026:
            return "...";
        case 0x2022:
        case 0x2027:
            return "*";
        case 0x2039:
            return "<";
        case 0x203A:
            return ">";
        case 0x20AC:
            return "EUR";
        case 0x2122:
            return "TM";
        case 0x00A9:
            return "(C)";
        case 0x00AE:
            return "(R)";
        case 0x2028:
        case 0x2029:
            return "\n";
        case 0xFEFF:
        case 0x200B:
        case 0x200C:
        case 0x200D:
        case 0x2060:
            return "";
    }
    if ((CP >= 0x2000 && CP <= 0x200A) || CP == 0x202F || CP == 0x205F || CP == 0x3000) return " ";
    return nullptr;
}

uint32_t Cp437CodePoint(unsigned char C) { return CP437_TO_UNICODE[C]; }

unsigned char Cp437UpperByte(uint32_t CP) {
    // One byte per code point below the limit: a look-up, not a search, for
    // the decoding of large files.
    static const std::array<unsigned char, UPPERLIMIT> TABLE = [] {
        std::array<unsigned char, UPPERLIMIT> T{};
        for (int C = 128; C < 256; C++)
            if (CP437_TO_UNICODE[C] >= 0x80 && CP437_TO_UNICODE[C] < UPPERLIMIT)
                T[CP437_TO_UNICODE[C]] = (unsigned char)C;
        return T;
    }();
    return CP < UPPERLIMIT ? TABLE[CP] : 0;
}

namespace {

// Calls PUT(CP, OUT) for each code point of UTF8 but line ends, which
// become one CR each (CR LF, LF or CR).
template <class PUTTER>
std::string RecodeWithEditorLineEnds(const std::string& UTF8, PUTTER PUT) {
    bool AFTERCR = false;
    return RecodeUtf8(UTF8, [&AFTERCR, &PUT](uint32_t CP, std::string& OUT) {
        const bool LF = CP == '\n';
        if (LF && AFTERCR) {
            AFTERCR = false;
            return;
        }
        AFTERCR = CP == '\r';
        if (AFTERCR || LF)
            OUT += '\r';
        else
            PUT(CP, OUT);
    });
}

void SUB_NOTESTANDIN(STANDINS& MET, const std::string& AS) {
    MET.COUNT++;
    for (int32_t K = 0; K < MET.KINDS && K < 4; K++)
        if (MET.AS[K] == AS) return;
    if (MET.KINDS < 4) MET.AS[MET.KINDS] = AS;
    MET.KINDS++;
}

}  // namespace

std::string Utf8ToEditorText(const std::string& UTF8, STANDINS* MET) {
    return RecodeWithEditorLineEnds(UTF8, [MET](uint32_t CP, std::string& OUT) {
        if (CP < 128) {
            OUT += char(CP);
            return;
        }
        if (CP == CP437_TO_UNICODE[127]) {
            OUT += char(127);
            return;
        }
        if (unsigned char B = Cp437UpperByte(CP)) {
            OUT += char(B);
            return;
        }
        const size_t AT = OUT.size();
        if (const char* ALIKE = AsciiLookAlike(CP))
            OUT += ALIKE;
        else if (char BASE = BaseLetter(CP))
            OUT += BASE;
        else
            OUT += '?';
        // Invisible characters (zero widths, the order mark) and the line
        // and paragraph separators lose nothing that shows.
        if (MET && OUT.size() > AT && OUT.back() != '\n') SUB_NOTESTANDIN(*MET, OUT.substr(AT));
    });
}

std::string Utf8WithEditorLineEnds(const std::string& UTF8) {
    return RecodeWithEditorLineEnds(UTF8, [](uint32_t CP, std::string& OUT) { AppendUtf8(OUT, CP); });
}

bool IsUtf8BeyondAscii(const std::string& TEXT) {
    bool BEYOND = false;
    for (size_t I = 0; I < TEXT.size();) {
        if ((unsigned char)TEXT[I] < 0x80) {
            I++;
            continue;
        }
        uint32_t CP;
        const size_t LEN = DecodeUtf8(TEXT, I, CP);
        if (LEN == 0) return false;
        BEYOND = true;
        I += LEN;
    }
    return BEYOND;
}

std::string GetClipboardText() {
    bool FOREIGN = false;
    std::string TEXT = GetClipboardRaw(FOREIGN);
    return FOREIGN ? Utf8ToEditorText(TEXT) : TEXT;
}
