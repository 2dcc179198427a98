// Figures of the movement keys on a text of 10 MB, in each wrap mode: Page
// Down, Ctrl+End, a word jump, a structure jump over a block of 5 MB each
// way, and find next and find previous with the occurrence 5 MB away. Each
// figure is the key's routine followed by what the dispatcher does after
// every key (layout, calibration, scrolling cursor 1 into view).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_keys.h"
#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "render/render.h"

namespace {

constexpr size_t TEXTBYTES = 10u << 20;

// Prose: words of 1 to 11 letters in lines of 20 to 90 characters; with
// PARAGRAPHS, an empty line after every few lines.
std::string PROSE(size_t BYTES, bool PARAGRAPHS, std::mt19937& G) {
    std::string TEXT;
    TEXT.reserve(BYTES + 200);
    std::uniform_int_distribution<int> WORD(1, 11), LINE(20, 90), PARA(3, 9);
    int LINESLEFT = PARA(G);
    while (TEXT.size() < BYTES) {
        const size_t LIMIT = TEXT.size() + size_t(LINE(G));
        while (TEXT.size() < LIMIT) {
            TEXT.append(size_t(WORD(G)), char('a' + G() % 26));
            TEXT += ' ';
        }
        TEXT += '\r';
        if (PARAGRAPHS && --LINESLEFT == 0) {
            TEXT += '\r';
            LINESLEFT = PARA(G);
        }
    }
    return TEXT;
}

int32_t CELLAT(int64_t R) { return FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(R + 1)); }
int64_t RANKOF(int32_t K) { return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K); }

// Cursor 1 and the view at position AT, laid out and scrolled as after a key.
void PLACE(int64_t AT) {
    ID1 = CELLAT(AT);
    ID2 = ID1;
    STARTINDEX = ID1;
    HSCROLL = 1;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
}

// Places cursor 1 at FROM, runs the key and prints its time and where
// cursor 1 and the view start went.
void TIMEKEY(const char* WHAT, int64_t FROM, const std::function<void()>& ROUTINE) {
    PLACE(FROM);
    const double MS = FUNC_TIMEDKEY(ROUTINE);
    std::printf("  %-36s %8.2f ms   cursor 1 %9lld -> %9lld, view start %9lld\n", WHAT, MS, (long long)FROM,
                (long long)RANKOF(ID1), (long long)RANKOF(STARTINDEX));
}

void RUN(const char* TITLE, const std::string& TEXT, int MODE) {
    SUB_INITTEXTCHAIN(TEXT);
    TEXTWRAPPING = int16_t(MODE);
    const int64_t CELLS = RANKOF(FUNC_PREVCELL(EOC)) + 1;
    const int64_t OPEN = int64_t(TEXT.find('('));
    const int64_t CLOSE = int64_t(TEXT.rfind(')'));
    const int64_t NEEDLE = int64_t(TEXT.find("NEEDLE"));
    std::printf("%s, wrap mode %d, %lld cells\n", TITLE, MODE, (long long)CELLS);

    TIMEKEY("Page Down from the top", 0, SUB_KEYPGDN);
    TIMEKEY("Ctrl+End from the top", 0, SUB_JUMPTOBOTTOM);
    TIMEKEY("Ctrl+End from column 40", int64_t(TEXT.find('\r', 100)) + 40, SUB_JUMPTOBOTTOM);
    TIMEKEY("Alt+Right (a word)", CELLS / 2, SUB_FORWARDONEWORD);
    TIMEKEY("Alt+Left (a word)", CELLS / 2 + 40, SUB_BACKONEWORD);
    TIMEKEY("Ctrl+Right over the 5 MB block", OPEN, SUB_FORWARDONESTRUCTURE);
    TIMEKEY("Ctrl+Left over the 5 MB block", CLOSE, SUB_BACKONESTRUCTURE);
    SEARCHLIST[1] = "NEEDLE";
    TIMEKEY("F3, the occurrence 5 MB on", NEEDLE - (5 << 20), SUB_FINDNEXT);
    TIMEKEY("Shift+F3, the occurrence 5 MB back", NEEDLE + (5 << 20), SUB_FINDPREV);
}

// One line of words with no line end: Ctrl+End, find next and find
// previous with the occurrence at the other end of the line, and a typed
// character at the line's end in each wrap mode.
void RUNONELINE(std::mt19937& G, size_t BYTES) {
    std::string TEXT;
    TEXT.reserve(BYTES + 16);
    std::uniform_int_distribution<int> WORD(1, 11);
    while (TEXT.size() < BYTES) {
        TEXT.append(size_t(WORD(G)), char('a' + G() % 26));
        TEXT += ' ';
    }
    TEXT.replace(TEXT.size() - 20, 6, "NEEDLE");
    TEXT.replace(10, 6, "NEEDLE");
    const int64_t LATE = int64_t(TEXT.size()) - 20;
    for (int MODE : {1, 0, 2}) {
        SUB_INITTEXTCHAIN(TEXT);
        TEXTWRAPPING = int16_t(MODE);
        std::printf("one line of %zu characters, wrap mode %d\n", TEXT.size(), MODE);
        TIMEKEY("Ctrl+End from the top", 0, SUB_JUMPTOBOTTOM);
        SEARCHLIST[1] = "NEEDLE";
        TIMEKEY("F3, the occurrence at the far end", 20, SUB_FINDNEXT);
        TIMEKEY("Shift+F3, the occurrence at the start", LATE - 100, SUB_FINDPREV);
        // Typing at the line's end, view and cursor where the jump left them:
        // the key alone, and the key with the frame drawn after it; first
        // with the row that takes the rest of the line held whole (as it was
        // laid out before), then laid out in part.
        for (bool CUTTING : {false, true}) {
            ROWCUTTING = CUTTING;
            for (bool FRAME : {false, true}) {
                PLACE(LATE + 10);
                std::vector<double> T;
                for (int I = 0; I < 40; ++I)
                    T.push_back(FUNC_TIMEDKEY([FRAME] {
                        SUB_INSERTSTRING("x", ID1);
                        if (FRAME) SUB_PRINTEVERYTHING();
                    }));
                std::printf("  %-36s %8.3f ms median%s\n",
                            FRAME ? "a typed character and the frame" : "a typed character at the end", FUNC_MEDIAN(T),
                            CUTTING ? "" : "   (rows held whole)");
            }
        }
        ROWCUTTING = true;
    }
}

}  // namespace

// The argument, when given, is the length of the one-line text in MB (the
// old stepwise jump takes minutes at 10 MB); "line" runs only that text.
int main(int ARGC, char** ARGV) {
    const size_t LINEBYTES = ARGC > 1 ? size_t(std::atof(ARGV[1]) * double(1 << 20)) : TEXTBYTES;
    const bool ONLYLINE = ARGC > 2 && std::string(ARGV[2]) == "line";
    HeadlessReset();
    SUB_STARTUP();
    std::printf("text box %d x %d\n", TEXTWIDTH, TEXTHEIGHT);
    std::mt19937 G(11);
    RUNONELINE(G, LINEBYTES);
    if (ONLYLINE) return 0;
    for (bool PARAGRAPHS : {true, false}) {
        std::string TEXT = PROSE(TEXTBYTES, PARAGRAPHS, G);
        // A bracketed block from 2.5 MB to 7.5 MB with nested brackets inside,
        // and one occurrence of the search term at 5 MB.
        const size_t QUARTER = TEXTBYTES / 4;
        for (size_t AT = QUARTER + 1000, K = 0; AT < 3 * QUARTER - 2000; AT += 997, ++K) {
            TEXT[AT] = '[';
            TEXT[AT + 500] = ']';
        }
        TEXT[QUARTER] = '(';
        TEXT[3 * QUARTER] = ')';
        TEXT.replace(TEXTBYTES / 2, 6, "NEEDLE");
        for (int MODE : {1, 0, 2}) RUN(PARAGRAPHS ? "prose with paragraphs" : "prose without empty lines", TEXT, MODE);
    }
    return 0;
}
