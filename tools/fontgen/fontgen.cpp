// Generates the built-in 8 x 16 code page 437 font table.
//
//   vorn_fontgen OUTPUT.cpp UNIFONT.hex FONT.psf[.gz] ...
//
// Every code 0-255 is mapped to its Unicode code point (the code page 437
// table below, with the graphic meanings of the control codes 1-31 and 127).
// The glyph of that code point is taken from the first console font in the
// order given on the command line that has it in its Unicode table (PSF1 or
// PSF2, gzip-compressed or not, 8 pixels wide and 16 high), otherwise from
// GNU Unifont's 8 x 16 half-width glyphs. Code 0 is blank. A code point that
// no source has is an error: the build stops rather than ship a hole.
//
// Small console fonts stand one glyph in for several characters (the
// single-line box pieces for the double-line ones, the arrow for the
// triangle). A glyph slot whose Unicode list holds several characters of the
// code page is taken for the first of them only; the others are looked for
// in the next font. The no-break space is the one character that rightly
// shares a glyph (the space's).
//
// The output defines BUILTIN_FONT_GLYPHS (256 glyphs of 16 rows, bit 7 the
// leftmost pixel) and CP437_TO_UNICODE (the mapping used here, which the
// TrueType text path uses as well).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Code page 437 -> Unicode, control codes as their graphic characters.
const uint16_t CP437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

using Glyph = std::vector<uint8_t>;  // 16 rows, bit 7 leftmost

bool InCodePage(uint32_t cp) {
    for (uint16_t c : CP437)
        if (c == cp && cp != 0) return true;
    return false;
}

// Adds the code points of one glyph slot, leaving out the characters of the
// code page that the slot only approximates.
void AddSlot(std::map<uint32_t, std::vector<uint8_t>>& glyphs, const std::vector<uint32_t>& codePoints,
             const uint8_t* rows) {
    uint32_t first = 0;
    for (uint32_t cp : codePoints) {
        bool page = InCodePage(cp);
        if (page && first != 0 && !(cp == 0x00A0 && first == 0x0020)) continue;
        if (page && first == 0) first = cp;
        glyphs.emplace(cp, std::vector<uint8_t>(rows, rows + 16));
    }
}

struct Source {
    std::string name;
    std::map<uint32_t, Glyph> glyphs;  // code point -> glyph (first wins)
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    return false;
}

bool ReadCompressed(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");  // reads plain files as they are
    if (!f) return Fail("cannot open " + path);
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    bool ok = n == 0;
    gzclose(f);
    return ok ? true : Fail("cannot read " + path);
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t(d[at + 3]) << 24);
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table; false when malformed.
bool NextUtf8(const std::vector<uint8_t>& d, size_t& at, size_t end, uint32_t& cp) {
    uint8_t c = d[at++];
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) return false;
    cp = more == 0 ? c : c & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        if (at >= end || (d[at] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (d[at++] & 0x3F);
    }
    return true;
}

bool ReadPsf(const std::string& path, Source& source) {
    std::vector<uint8_t> d;
    if (!ReadCompressed(path, d)) return false;
    source.name = path.substr(path.find_last_of('/') + 1);
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1: always 8 wide
        uint8_t mode = d[2], height = d[3];
        size_t count = (mode & 1) ? 512 : 256;
        if (height != 16) return Fail(path + ": glyphs are not 16 rows high");
        if (!(mode & 6)) return Fail(path + ": no Unicode table");
        size_t at = 4 + count * 16;
        if (d.size() < at) return Fail(path + ": truncated");
        std::vector<uint32_t> slot;
        for (size_t g = 0; g < count && at + 1 < d.size();) {
            uint32_t u = d[at] | (d[at + 1] << 8);
            at += 2;
            if (u == 0xFFFF) {
                AddSlot(source.glyphs, slot, &d[4 + g * 16]);
                slot.clear();
                g++;
                continue;
            }
            if (u == 0xFFFE) {  // sequences of this glyph: not single code points
                while (at + 1 < d.size() && (d[at] | (d[at + 1] << 8)) != 0xFFFF) at += 2;
                continue;
            }
            slot.push_back(u);
        }
        return true;
    }
    if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {  // PSF2
        uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16);
        uint32_t glyphBytes = Le32(d, 20), height = Le32(d, 24), width = Le32(d, 28);
        if (width != 8 || height != 16 || glyphBytes != 16) return Fail(path + ": not an 8 x 16 font");
        if (!(flags & 1)) return Fail(path + ": no Unicode table");
        size_t at = size_t(headerSize) + size_t(count) * glyphBytes;
        if (d.size() < at) return Fail(path + ": truncated");
        bool inSequence = false;
        std::vector<uint32_t> slot;
        for (uint32_t g = 0; g < count && at < d.size();) {
            uint8_t c = d[at];
            if (c == 0xFF) {
                AddSlot(source.glyphs, slot, &d[headerSize + size_t(g) * glyphBytes]);
                slot.clear();
                at++;
                g++;
                inSequence = false;
                continue;
            }
            if (c == 0xFE) {
                at++;
                inSequence = true;
                continue;
            }
            uint32_t cp;
            if (!NextUtf8(d, at, d.size(), cp)) return Fail(path + ": bad Unicode table");
            if (!inSequence) slot.push_back(cp);
        }
        return true;
    }
    return Fail(path + ": not a PSF font");
}

// GNU Unifont: "XXXX:hex" lines; only the 8 x 16 (32 hex digit) glyphs.
bool ReadUnifont(const std::string& path, Source& source) {
    std::ifstream in(path);
    if (!in) return Fail("cannot open " + path);
    source.name = path.substr(path.find_last_of('/') + 1);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string hex = line.substr(colon + 1);
        while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
        std::string key = line.substr(0, colon);
        auto isHex = [](const std::string& t) {
            return !t.empty() && t.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
        };
        if (hex.size() != 32 || key.size() > 6 || !isHex(key) || !isHex(hex)) continue;
        uint32_t cp = std::stoul(key, nullptr, 16);
        Glyph g(16);
        for (int r = 0; r < 16; r++) g[r] = uint8_t(std::stoul(hex.substr(r * 2, 2), nullptr, 16));
        source.glyphs.emplace(cp, g);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorn_fontgen OUTPUT.cpp UNIFONT.hex FONT.psf[.gz] ...\n");
        return 2;
    }
    std::string output = argv[1];
    std::vector<Source> sources(argc - 2);
    for (int i = 3; i < argc; i++)
        if (!ReadPsf(argv[i], sources[i - 3])) return 1;
    if (!ReadUnifont(argv[2], sources.back())) return 1;

    std::ostringstream out;
    out << "// Generated by tools/fontgen from the console fonts";
    for (int i = 3; i < argc; i++) out << " " << sources[i - 3].name;
    out << " and " << sources.back().name << ". Do not edit.\n"
        << "#include \"platform/raster.h\"\n\n"
        << "const uint16_t CP437_TO_UNICODE[256] = {";
    for (int c = 0; c < 256; c++) {
        char item[16];
        std::snprintf(item, sizeof item, "%s0x%04X,", c % 8 ? " " : "\n    ", CP437[c]);
        out << item;
    }
    out << "\n};\n\nconst uint8_t BUILTIN_FONT_GLYPHS[256][16] = {\n";
    for (int c = 0; c < 256; c++) {
        Glyph glyph(16, 0);
        std::string from = "blank";
        if (c != 0) {
            const Source* found = nullptr;
            for (const Source& s : sources)
                if (s.glyphs.count(CP437[c])) {
                    found = &s;
                    break;
                }
            if (!found) {
                std::fprintf(stderr, "fontgen: no glyph for code %d (U+%04X)\n", c, CP437[c]);
                return 1;
            }
            glyph = found->glyphs.at(CP437[c]);
            from = found->name;
        }
        char head[64];
        std::snprintf(head, sizeof head, "    {  // %d U+%04X from ", c, CP437[c]);
        out << head << from << "\n       ";
        for (int r = 0; r < 16; r++) {
            char item[8];
            std::snprintf(item, sizeof item, " 0x%02X,", glyph[r]);
            out << item;
        }
        out << "},\n";
    }
    out << "};\n";

    // Written whole to a temporary file first, so a failed run leaves no
    // half table behind.
    std::string temporary = output + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            std::fprintf(stderr, "fontgen: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
