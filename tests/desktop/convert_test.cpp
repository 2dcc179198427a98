// The desktop backend's conversions, without a display: clipboard text
// encodings, dropped-file URI lists, key codes from X key symbols, the
// console's characters and the window icon.
#include <gtest/gtest.h>

#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

TEST(ClipboardText, Utf8BecomesEightBitText) {
    struct CASE {
        const char* utf8;
        const char* text;
    } cases[] = {
        {"plain ASCII ~!\r\n\t", "plain ASCII ~!\r\n\t"},
        {"caf\xC3\xA9 \xC3\xBF \xC2\xA0", "caf\xE9 \xFF \xA0"},                // Latin-1 letters and NBSP
        {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99", "\"q\" 's'"},  // typographic quotes
        {"a\xE2\x80\x94"
         "b\xE2\x80\xA6",
         "a-b..."},  // dash, ellipsis
        {"\xE2\x82\xAC"
         "5",
         "EUR5"},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "??"},  // no 8-bit form
        {"\xEF\xBB\xBFtext", "text"},            // byte order mark
        // Bytes that are not UTF-8 are kept as they are: a lone Latin-1
        // byte, an overlong form, a surrogate, a cut-off sequence.
        {"\xE9t\xE9", "\xE9t\xE9"},
        {"\xC0\xAF", "\xC0\xAF"},
        {"\xED\xA0\x80", "\xED\xA0\x80"},
        {"ab\xE2\x82", "ab\xE2\x82"},
    };
    for (const CASE& c : cases) EXPECT_EQ(DesktopUtf8ToLatin1(c.utf8), c.text) << c.utf8;
}

TEST(ClipboardText, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int i = 0; i < 256; i++) all += char(i);
    std::string utf8 = DesktopLatin1ToUtf8(all);
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(DesktopLatin1ToUtf8("\xE9\xFF"), "\xC3\xA9\xC3\xBF");
    EXPECT_EQ(DesktopUtf8ToLatin1(utf8), all);
}

// The clipboard carries the text as the window shows it: code page 437.
TEST(ClipboardText, CodePage437BothWays) {
    struct CASE {
        const char* text;
        const char* utf8;
    } out[] = {
        {"caf\x82 \x9C"
         "5 \xE9\xE3",
         "caf\xC3\xA9 \xC2\xA3"
         "5 \xCE\x98\xCF\x80"},                                                    // é £ Θ π
        {"\xB3\xC4\xDB \xFF|", "\xE2\x94\x82\xE2\x94\x80\xE2\x96\x88 \xC2\xA0|"},  // │ ─ █, NBSP
        {"\x7F", "\xE2\x8C\x82"},                                                  // ⌂
        {"one\rtwo\r", "one\ntwo\n"},                                              // line ends as LF
        {"a\r\nb", "a\nb"},
    };
    for (const CASE& c : out) EXPECT_EQ(DesktopTextToUtf8(c.text), c.utf8) << c.text;
    const CASE in[] = {
        {"caf\x82 \x9C \xE9", "caf\xC3\xA9 \xC2\xA3 \xCE\x98"},
        {"x\ry\rz\rw\r\r", "x\r\ny\nz\rw\n\n"},                   // CR LF, LF and CR all end a line
        {"\x7F\x7F", "\xE2\x8C\x82\x7F"},                         // ⌂ and DEL
        {"A (C) ? \x82", "\xC3\x83 \xC2\xA9 \xE4\xB8\xAD \xE9"},  // Ã, ©, no form, a Latin-1 byte
        {"\"q\" -", "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94"},
    };
    for (const CASE& c : in) EXPECT_EQ(DesktopUtf8ToText(c.utf8), c.text) << c.utf8;
    // Every code from 32 to 255, and the line end, comes back as it went.
    std::string all = "\r";
    for (int i = 32; i < 256; i++) all += char(i);
    EXPECT_EQ(DesktopUtf8ToText(DesktopTextToUtf8(all)), all);
}

TEST(DroppedFiles, UriListGivesLocalPaths) {
    std::string list =
        "# a comment line\r\n"
        "file:///home/ann/notes.txt\r\n"
        "file:///tmp/a%20b%23c%25.txt\r\n"
        "http://example.com/file.txt\r\n"
        "file://localhost/etc/hosts\r\n"
        "FILE://WorkBox/srv/data\r\n"
        "file://otherbox/srv/remote\r\n"
        "file:/single/slash\n"
        "file:///bad%zzescape%4\n"
        "file:///nul%00byte\n"
        "file://no-path\n"
        "\r\n"
        "  file:///indented  \r\n"
        "file:///%C3%A9t%C3%A9";  // no line end on the last one
    std::vector<std::string> expected = {"/home/ann/notes.txt", "/tmp/a b#c%.txt", "/etc/hosts", "/srv/data",
                                         "/single/slash",       "/bad%zzescape%4", "/indented",  "/\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(DesktopDecodeUriList(list, "workbox"), expected);
    EXPECT_TRUE(DesktopDecodeUriList("", "h").empty());
    EXPECT_TRUE(DesktopDecodeUriList(std::string("\0\0\xFF\r\n", 5), "h").empty());
}

TEST(KeyCodes, NamedKeysGiveTheirCodes) {
    struct CASE {
        uint32_t keysym;
        int32_t code;
    } cases[] = {
        {0xFF08, 8},      {0xFF09, 9},      {0xFE20, 9},      {0xFF0D, 13},     {0xFF8D, 13},     {0xFF1B, 27},
        {0x0020, 32},     {0xFFBE, 15104},  {0xFFBF, 15360},  {0xFFC2, 16128},  {0xFFC7, 17408},  {0xFFC8, 34048},
        {0xFFC9, 34304},  {0xFF50, 18176},  {0xFF52, 18432},  {0xFF55, 18688},  {0xFF51, 19200},  {0xFF53, 19712},
        {0xFF57, 20224},  {0xFF54, 20480},  {0xFF56, 20736},  {0xFF63, 20992},  {0xFFFF, 21248},  {0xFF9F, 21248},
        {0xFF95, 18176},  {0xFFE2, 100303}, {0xFFE1, 100304}, {0xFFE4, 100305}, {0xFFE3, 100306}, {0xFFEA, 100307},
        {0xFFE9, 100308},
    };
    for (const CASE& c : cases) EXPECT_EQ(DesktopKeyCode(c.keysym, -1, false, false), c.code) << std::hex << c.keysym;
}

TEST(KeyCodes, CharactersAndCtrlLetters) {
    // keysym, the byte the keyboard mapping types, Ctrl, Shift -> code
    struct CASE {
        uint32_t keysym;
        int32_t typed;
        bool ctrl, shift;
        int32_t code;
    } cases[] = {
        {'a', 'a', false, false, 97},
        {'B', 'B', false, true, 66},
        {'x', 24, true, false, 120},  // Ctrl+X types the control character 24
        {'s', 19, true, true, 83},    // Ctrl+Shift+S: the upper-case letter
        {'S', 19, true, true, 83},
        {'C', 3, true, false, 99},    // Caps Lock does not make Ctrl+C a Shift key
        {'h', 8, true, false, 104},   // Ctrl+H is not Backspace
        {'m', 13, true, false, 109},  // nor Ctrl+M Enter
        {'[', 27, true, false, 91},
        {'1', '1', true, false, 49},
        // Beyond ASCII: the code page 437 byte, or nothing where code page
        // 437 has no such character.
        {0xE9, 0xE9, false, false, 130},     // eacute
        {0x10000E9, -1, false, false, 130},  // the same as a Unicode key symbol
        {0xE8, 0xE8, false, false, 138},     // egrave
        {0xE7, 0xE7, false, false, 135},     // ccedilla
        {0xF1, 0xF1, false, false, 164},     // ntilde
        {0xFC, 0xFC, false, false, 129},     // udiaeresis
        {0xDF, 0xDF, false, false, 225},     // ssharp
        {0xA3, 0xA3, false, false, 156},     // sterling
        {0xC9, 0xC9, false, true, 144},      // Eacute
        {0x10003B1, -1, false, false, 224},  // Greek alpha as a Unicode key symbol
        {0xE3, 0xE3, false, false, 0},       // atilde: not in code page 437
        {0x10020AC, -1, false, false, 0},    // the euro sign: not in code page 437
        {0x1004E2D, -1, false, false, 0},    // no 8-bit code
        {0xFFAB, '+', false, false, 43},     // keypad plus types "+"
        {0xFFB7, '7', false, false, 55},
        {0xFE03, -1, false, false, 0},       // AltGr is no Alt key
        {0xFFE5, -1, false, false, 0},       // Caps Lock
        {0xFFD2, -1, false, false, 0},       // F21
        {0xFF7F, 127, false, false, 21248},  // a key that types DEL
    };
    for (const CASE& c : cases)
        EXPECT_EQ(DesktopKeyCode(c.keysym, c.typed, c.ctrl, c.shift), c.code) << std::hex << c.keysym;
}

TEST(Console, CodePage437CharactersBecomeUtf8) {
    EXPECT_EQ(DesktopConsoleText("\x1B[7mA\xB3\xC4\x1B[0m"),
              "\x1B[7mA\xE2\x94\x82\xE2\x94\x80\x1B[0m");           // box lines U+2502, U+2500
    EXPECT_EQ(DesktopConsoleText("\x82\xE1"), "\xC3\xA9\xC3\x9F");  // e acute, sharp s
    ShowConsole();
    HideConsole();
    EXPECT_TRUE(ConsoleExists());  // a terminal cannot be hidden
}

TEST(WindowIcon, IsAVOnATile) {
    for (int32_t size : {16, 32, 48}) {
        std::vector<uint32_t> icon = DesktopIconPixels(size);
        ASSERT_EQ(icon.size(), size_t(size * size));
        int32_t cell = size / 8;
        auto at = [&](int32_t cx, int32_t cy) {
            return icon[size_t(cy * cell + cell / 2) * size_t(size) + size_t(cx * cell + cell / 2)];
        };
        uint32_t stroke = at(0, 0), ground = at(3, 0);
        EXPECT_NE(stroke, ground);
        EXPECT_EQ(at(7, 0), stroke);  // both arms at the top
        EXPECT_EQ(at(3, 7), stroke);  // meeting at the bottom
        EXPECT_EQ(at(0, 7), ground);
        size_t opaque = 0;
        for (uint32_t p : icon) opaque += (p >> 24) == 255;
        EXPECT_EQ(opaque, icon.size());
    }
}

}  // namespace
