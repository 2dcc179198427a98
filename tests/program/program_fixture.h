// The fixture of the real-program tests: the program (bin/vorn of the
// assembled program folder, desktop backend) under a private Xvfb, driven
// with real X input. Each test runs a copy of the program folder in a
// temporary folder, so that saved files land in that copy's save/ and go
// away with it.
#pragma once

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "desktop/desktop_harness.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// The tests start the program several times in one program folder, each
// start a fresh one: the session journal is not kept.
[[maybe_unused]] const int SESSIONOFF = setenv("VORN_SESSION", "off", 0);
using desk::Child;
using desk::Pause;
using desk::RUN;
using desk::Shell;
using desk::SHOT;

// Colours of the body text as the program starts: the text colour of the
// start-up palette, the background of cursor 1 with nothing selected, and
// the scan lines over the text box (black at alpha 50 on every third pixel
// row from the first text row on).
const uint32_t TEXTCOLOR = 0xFF67CAC6;    // (103, 202, 198), opaque
const uint32_t CURSORCOLOR = 0xFF00F0F0;  // (0, 240, 240), opaque
const uint32_t SCANLINE = 0x32000000;     // black, alpha 50

// The start-up geometry: the built-in font's cells are 8 x 17 pixels, and
// the first text cell is column 2, row 2 (one cell of margin, one of frame).
constexpr int CELLW = 8, CELLH = 17, GLYPHH = 16, FIRSTCOLUMN = 2, FIRSTROW = 2;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text as one double-quoted shell word (inside desk::Shell's own quotes).
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";  // a quote ends desk::Shell's own quoting: close, quote, reopen
            continue;
        }
        if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The local date as "MM-DD-YYYY" and the whole seconds since midnight, from
// the clock the program reads (std::time may still give the second before
// for a few milliseconds after that clock has passed into the next).
inline std::pair<std::string, long> LocalDateAndSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    char date[16];
    std::strftime(date, sizeof date, "%m-%d-%Y", &local);
    return {date, local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec};
}

// Glyph masks of the built-in font as the facade draws them: for each
// character of a line, 16 rows of 8 pixels, lit where the glyph is.
std::vector<std::vector<bool>> GlyphMasks(const std::string& line) {
    HeadlessReset();
    int32_t image = CreateImage(CELLW * int32_t(line.size()), GLYPHH);
    SetDrawTarget(image);
    SetFont(BUILTIN_FONT);
    SetDrawColors(0xFFFFFFFF, 0);  // opaque white on nothing
    RenderText(0, 0, line);
    const uint32_t* pixels = GetImagePixels(image);
    std::vector<std::vector<bool>> masks(line.size(), std::vector<bool>(CELLW * GLYPHH));
    for (size_t i = 0; i < line.size(); i++)
        for (int y = 0; y < GLYPHH; y++)
            for (int x = 0; x < CELLW; x++)
                masks[i][size_t(y * CELLW + x)] = pixels[size_t(y) * line.size() * CELLW + i * CELLW + size_t(x)] != 0;
    ReleaseImage(image);
    return masks;
}

bool ScanRow(int y) { return y >= FIRSTROW * CELLH && (y - FIRSTROW * CELLH) % 3 == 0; }

// Compares the window's first text rows with the given lines. Cursor 1's
// cell, when it is among them (by default the first), is opaque, so it is
// compared pixel for pixel (black glyph on the cursor colour, darkened on
// scan-line rows; a blank is shown there as "_"). The other cells lie on a
// half-transparent background over the background picture, so they are
// compared as glyph masks: a pixel counts as lit exactly when it has the
// text colour (or the text colour under a scan line), and the lit pixels of
// the cell's 17 rows must be exactly the glyph's (the 17th row none). The
// window must have the given size (the image is then shown pixel for
// pixel). Returns "" on a match, else the first difference.
struct CELLPOS {
    size_t ROW = 0, COLUMN = 0;
};
constexpr CELLPOS NOCURSOR{size_t(-1), size_t(-1)};

std::string CompareText(const SHOT& shot, const std::vector<std::string>& lines, CELLPOS cursor1 = {}, int width = 576,
                        int height = 391) {
    if (shot.W != width || shot.H != height)
        return "window of " + std::to_string(shot.W) + "x" + std::to_string(shot.H) + ", not " + std::to_string(width) +
               "x" + std::to_string(height);
    const uint32_t lit = TEXTCOLOR & 0xFFFFFF, litScan = BlendColor(SCANLINE, TEXTCOLOR) & 0xFFFFFF;
    for (size_t row = 0; row < lines.size(); row++) {
        std::string shown = lines[row];
        if (row == cursor1.ROW && cursor1.COLUMN < shown.size() && shown[cursor1.COLUMN] == ' ')
            shown[cursor1.COLUMN] = '_';
        std::vector<std::vector<bool>> masks = GlyphMasks(shown);
        for (size_t i = 0; i < lines[row].size(); i++) {
            int x0 = int(FIRSTCOLUMN + i) * CELLW, y0 = int(FIRSTROW + row) * CELLH;
            bool cursor = row == cursor1.ROW && i == cursor1.COLUMN;
            for (int y = 0; y < CELLH; y++) {
                for (int x = 0; x < CELLW; x++) {
                    bool glyph = y < GLYPHH && masks[i][size_t(y * CELLW + x)];
                    uint32_t got = shot.At(x0 + x, y0 + y);
                    auto fault = [&](const char* what) {
                        char hex[16];
                        std::snprintf(hex, sizeof hex, "%06X", got);
                        return "row " + std::to_string(row) + " character " + std::to_string(i) + " ('" +
                               lines[row][i] + "') pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + what +
                               hex;
                    };
                    if (cursor) {
                        if (y >= GLYPHH) continue;
                        uint32_t want = glyph ? 0xFF000000 : CURSORCOLOR;
                        if (ScanRow(y0 + y)) want = BlendColor(SCANLINE, want);
                        if (got != (want & 0xFFFFFF)) return fault("cursor cell shows ");
                    } else if ((got == (ScanRow(y0 + y) ? litScan : lit)) != glyph) {
                        return fault(glyph ? "glyph pixel not lit, shows " : "lit outside the glyph, ");
                    }
                }
            }
        }
    }
    return "";
}

class Program : public desk::DesktopTest {
protected:
    void SetUp() override {
        desk::DesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path source = VORN_PROGRAM_DIR;
        ASSERT_TRUE(fs::exists(source / "bin/vorn")) << "the program is not built: " << source / "bin/vorn";
        char folder[] = "/tmp/vorn-program-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        // The executable itself is copied (it finds its folder through
        // /proc/self/exe); the data folders are links to the real ones.
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "work");
        fs::copy_file(source / "bin/vorn", dir / "bin/vorn");
        for (const char* name : {"font", "background", "dict", "doc", "README.txt"})
            if (fs::exists(source / name)) fs::create_directory_symlink(source / name, dir / name);
        fs::create_directories(dir / "save");
    }

    void TearDown() override {
        program.Kill();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Starts the program with the arguments, from the folder work/, and
    // waits for its window.
    void Start(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv{(dir / "bin/vorn").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(program.Start(argv, (dir / "work").string()));
        window = FindWindow(program.Pid());
        ASSERT_FALSE(window.empty()) << "no window of Vorn; the program said: " << program.Errors();
        // The window is found once it is made; its icon and its place as a
        // drop target come with the program's first step, which a busy
        // machine may run a while later. The drop target is the last.
        std::string aware;
        for (double give = desk::Now() + desk::PATIENCE;
             aware.find("XdndAware(") == std::string::npos && desk::Now() < give; Pause(0.05))
            aware = Shell("xprop -id " + window + " XdndAware").OUT;
        ASSERT_NE(aware.find("XdndAware("), std::string::npos) << "the window takes no drops: " << aware;
    }

    // Real key events into the focused window: text typed with xdotool,
    // then key combinations.
    void Type(const std::string& text) {
        Focus(window);
        RUN r = Shell("xdotool type --delay 15 " + Quoted(text));
        ASSERT_EQ(r.STATUS, 0);
    }
    void Keys(const std::string& keys) {
        Focus(window);
        RUN r = Shell("xdotool key --delay 30 " + keys);
        ASSERT_EQ(r.STATUS, 0);
    }

    std::set<std::string> SavedNames() {
        std::set<std::string> names;
        if (fs::is_directory(dir / "save"))
            for (const fs::directory_entry& e : fs::directory_iterator(dir / "save"))
                // A hidden name is a file still being written, under its
                // temporary name.
                if (!e.path().filename().string().starts_with(".")) names.insert(e.path().filename().string());
        return names;
    }

    // Whether the program holds the file open: one of its descriptors
    // names it.
    bool Holds(const fs::path& file) {
        std::error_code error;
        const fs::path real = fs::canonical(file, error);
        if (error) return false;
        const fs::path fds = "/proc/" + std::to_string(program.Pid()) + "/fd";
        for (fs::directory_iterator e(fds, error), end; !error && e != end; e.increment(error)) {
            std::error_code gone;
            if (fs::read_symlink(e->path(), gone) == real) return true;
        }
        return false;
    }

    // Presses Ctrl+S and waits for the one new file in save/; gives its name
    // and bytes once the program has written them all (it has closed the
    // file, which ends with CR LF as every saved text does).
    std::pair<std::string, std::string> Save() {
        std::set<std::string> before = SavedNames();
        Keys("F6");
        std::vector<std::string> added;
        std::string bytes;
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give; Pause(0.05)) {
            if (added.empty()) {
                std::set<std::string> now = SavedNames();
                std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
                if (added.empty()) continue;
                EXPECT_EQ(added.size(), 1u);
            }
            const fs::path path = dir / "save" / added[0];
            if (Holds(path)) continue;
            bytes = ReadFile(path.string());
            if (bytes.ends_with("\r\n")) break;
        }
        if (added.empty()) {
            ADD_FAILURE() << "F6 saved no file in " << dir / "save";
            return {};
        }
        return {added[0], bytes};
    }

    // Waits until the window shows the lines (CompareText); "" when it does.
    std::string ShowsSoon(const std::vector<std::string>& lines, CELLPOS cursor1 = {}, int width = 576,
                          int height = 391) {
        std::string difference = "no screenshot";
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give && !difference.empty(); Pause(0.1))
            difference = CompareText(desk::Screenshot(window), lines, cursor1, width, height);
        return difference;
    }

    // What another client reads from the clipboard, once it is `want` (or
    // after a bounded wait, whatever it is then).
    static std::string ClipboardSoon(const std::string& want) {
        std::string got;
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give; Pause(0.1))
            if ((got = Shell("xclip -o -selection clipboard 2>/dev/null", 5).OUT) == want) break;
        return got;
    }

    fs::path dir;
    Child program;
    std::string window;
};

}  // namespace
