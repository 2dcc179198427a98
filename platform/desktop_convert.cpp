// Pure conversions of the desktop backend: text encodings of the clipboard
// and the console, dropped-file URI lists, key codes and the window icon.

#include <algorithm>
#include <utility>

#include "platform/desktop_internal.h"
#include "platform/raster.h"
#include "platform/textcode.h"

namespace {

// The code page 437 byte (127-255) that shows code point cp; 0 for none.
// Bytes below 127 are ASCII on the clipboard, never the symbols the font
// draws for control characters.
unsigned char Cp437Byte(uint32_t cp) { return cp == Cp437CodePoint(127) ? 127 : Cp437UpperByte(cp); }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of one URI, or "" when it names no local file.
std::string FilePath(const std::string& uri, const std::string& hostName) {
    if (uri.size() < 6 || !EqualNoCase(uri.substr(0, 5), "file:")) return "";
    std::string rest = uri.substr(5);
    if (rest.starts_with("//")) {
        size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return "";
        std::string host = rest.substr(2, slash - 2);
        if (!host.empty() && !EqualNoCase(host, "localhost") && !EqualNoCase(host, hostName)) return "";
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') return "";
    std::string path;
    for (size_t i = 0; i < rest.size(); i++) {
        int hi, lo;
        if (rest[i] == '%' && i + 2 < rest.size() && (hi = HexValue(rest[i + 1])) >= 0 &&
            (lo = HexValue(rest[i + 2])) >= 0) {
            path += char(hi * 16 + lo);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    if (path.find('\0') != std::string::npos) return "";
    return path;
}

}  // namespace

std::string DesktopUtf8ToLatin1(const std::string& utf8) {
    return RecodeUtf8(utf8, [](uint32_t cp, std::string& out) {
        if (cp < 256)
            out += char(cp);
        else if (const char* alike = AsciiLookAlike(cp))
            out += alike;
        else
            out += '?';
    });
}

std::string DesktopLatin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string DesktopTextToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c == '\r') {
            // A line end, CR or CR LF, as other programs here write it.
            if (i + 1 < text.size() && text[i + 1] == '\n') i++;
            out += '\n';
        } else if (c < 127) {
            out += char(c);
        } else {
            AppendUtf8(out, CP437_TO_UNICODE[c]);
        }
    }
    return out;
}

std::string DesktopUtf8ToText(const std::string& utf8) { return Utf8ToEditorText(utf8); }

std::vector<std::string> DesktopDecodeUriList(const std::string& list, const std::string& hostName) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t' || line.back() == '\0'))
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string path = FilePath(line.substr(first), hostName);
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

int32_t DesktopKeyCode(uint32_t keysym, int32_t typedByte, bool ctrl, bool shift) {
    // Named keys by their X keysyms (keypad variants included).
    switch (keysym) {
        case 0xFF08:
            return 8;  // BackSpace
        case 0xFF09:
        case 0xFE20:
        case 0xFF89:
            return 9;  // Tab, ISO_Left_Tab, KP_Tab
        case 0xFF0D:
        case 0xFF8D:
            return 13;  // Return, KP_Enter
        case 0xFF1B:
            return 27;  // Escape
        case 0xFF50:
        case 0xFF95:
            return 18176;  // Home
        case 0xFF52:
        case 0xFF97:
            return 18432;  // Up
        case 0xFF55:
        case 0xFF9A:
            return 18688;  // Prior
        case 0xFF51:
        case 0xFF96:
            return 19200;  // Left
        case 0xFF53:
        case 0xFF98:
            return 19712;  // Right
        case 0xFF57:
        case 0xFF9C:
            return 20224;  // End
        case 0xFF54:
        case 0xFF99:
            return 20480;  // Down
        case 0xFF56:
        case 0xFF9B:
            return 20736;  // Next
        case 0xFF63:
        case 0xFF9E:
            return 20992;  // Insert
        case 0xFFFF:
        case 0xFF9F:
            return 21248;  // Delete
        case 0xFFC8:
            return 34048;  // F11
        case 0xFFC9:
            return 34304;  // F12
        case 0xFFE2:
            return 100303;  // Shift_R
        case 0xFFE1:
            return 100304;  // Shift_L
        case 0xFFE4:
            return 100305;  // Control_R
        case 0xFFE3:
            return 100306;  // Control_L
        case 0xFFEA:
        case 0xFFE8:
            return 100307;  // Alt_R, Meta_R
        case 0xFFE9:
        case 0xFFE7:
            return 100308;  // Alt_L, Meta_L
    }
    if (keysym >= 0xFFBE && keysym <= 0xFFC7) return 15104 + int32_t(keysym - 0xFFBE) * 256;  // F1-F10
    // Characters: Latin-1 keysyms are their own codes, Unicode keysyms
    // 0x1000000 + code point.
    uint32_t cp = 0;
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        cp = keysym;
    else if (keysym >= 0x10000A0 && keysym <= 0x10000FF)
        cp = keysym - 0x1000000;
    else if (keysym >= 0x1000100 && keysym <= 0x110FFFF)
        cp = keysym - 0x1000000;
    if (cp >= 0x80) {
        // A character beyond ASCII arrives as its code page 437 byte, as the
        // clipboard converts it; one that code page 437 lacks is dropped.
        return Cp437Byte(cp);
    }
    if (cp != 0) {
        // With Ctrl the letter counts, upper case only with Shift (Caps Lock
        // does not turn Ctrl+C into Ctrl+Shift+C).
        if (ctrl && cp >= 'A' && cp <= 'Z' && !shift) cp += 'a' - 'A';
        if (ctrl && cp >= 'a' && cp <= 'z' && shift) cp -= 'a' - 'A';
        return int32_t(cp);
    }
    // Keypad digits and operators and other keys that type one character.
    if (typedByte == 127) return 21248;
    if ((typedByte >= 32 && typedByte <= 126) || typedByte == 8 || typedByte == 9 || typedByte == 13 || typedByte == 27)
        return typedByte;
    return 0;
}

std::vector<uint32_t> DesktopIconPixels(int32_t size) {
    // A "V" of character cells on a dark tile: 8 x 8 cells, each with a gap
    // of one pixel at its right and bottom edges once cells are large enough.
    static const char* const rows[8] = {
        "#......#", "#......#", ".#....#.", ".#....#.", "..#..#..", "..#..#..", "...##...", "...##...",
    };
    const uint32_t tile = 0xFF14213Du, lit = 0xFF7FE3FFu, dim = 0xFF1D3557u;
    if (size < 8) size = 8;
    int32_t cell = size / 8;
    std::vector<uint32_t> pixels(size_t(size) * size_t(size), tile);
    for (int32_t y = 0; y < size; y++) {
        for (int32_t x = 0; x < size; x++) {
            uint32_t& p = pixels[size_t(y) * size_t(size) + size_t(x)];
            int32_t cx = x / cell, cy = y / cell;
            if (cx > 7 || cy > 7) continue;
            bool gap = cell >= 3 && (x % cell == cell - 1 || y % cell == cell - 1);
            if (gap) continue;
            p = rows[cy][cx] == '#' ? lit : dim;
        }
    }
    return pixels;
}

std::string DesktopConsoleText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        AppendUtf8(out, CP437_TO_UNICODE[c]);
    }
    return out;
}
