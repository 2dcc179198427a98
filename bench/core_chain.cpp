// Figures of the text chain on a text of 10 MB: loading it, its memory, a
// typed character at the start, middle and end (insertion, layout, cursor
// calibration and the scroll after cursor 1), the whole-text measures that
// the status and scroll bars take at every frame, and moving through it.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "render/render.h"

namespace {

// Builds a text of at least BYTES bytes from the word list, which can run past BYTES by one word
// and its separator; the reserve of BYTES + 100 covers that.
std::string MAKETEXT(size_t BYTES) {
    static const char* WORDS[] = {"the",   "quick", "brown",  "fox",    "jumps",  "over", "lazy", "dog", "editor",
                                  "chain", "cell",  "layout", "cursor", "window", "text", "line", "a",   "of"};
    // A fixed seed gives the same text on every run, so figures from different runs can be
    // compared.
    std::mt19937 G(1);
    std::string TEXT;
    TEXT.reserve(BYTES + 100);
    size_t LINE = 0;
    while (TEXT.size() < BYTES) {
        const std::string WORD = WORDS[G() % (sizeof WORDS / sizeof *WORDS)];
        TEXT += WORD;
        LINE += WORD.size();
        // LINE counts the word characters and the spaces. The limit is drawn afresh after each
        // word as 40 + G() % 40, so it is 40 to 79. For example, a line at 78 characters meets a
        // limit of 60 and ends with '\n'.
        if (LINE > 40 + G() % 40) {
            TEXT += '\n';
            LINE = 0;
        } else {
            TEXT += ' ';
            LINE++;
        }
    }
    return TEXT;
}

struct STATS {
    double MEDIAN, P99, MAX;
};

// Sorts a copy and picks by index; the series must not be empty. For 3000 timings the median is
// T[1500] and the p99 is T[2970]; for 200 timings they are T[100] and T[198].
STATS SUMMARY(std::vector<double> T) {
    std::sort(T.begin(), T.end());
    return STATS{T[T.size() / 2], T[T.size() * 99 / 100], T.back()};
}

// Sets fixed cell, padding and wrapping values before SUB_INITTEXTWINDOW(576, 391), so every run
// lays out the same rows and columns.
void SETGEOMETRY() {
    FONTWIDTH = 8;
    FONTHEIGHT = 17;
    PADTOP = PADLEFT = PADBOTTOM = PADRIGHT = 1;
    TEXTWRAPPING = 1;
    TEXTWHITESPACETOGGLE = -1;
    HSCROLL = 1;
    SUB_INITTEXTWINDOW(576, 391);
}

// Cursor 1 on the cell at POSITION, the view a few rows above it.
void PLACE(int64_t POSITION) {
    // FIRST is the cell after BOC. Position 0 asks FUNC_NTHP for the 1st cell from FIRST, hence
    // the + 1.
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    ID1 = FUNC_NTHP(FIRST, static_cast<int32_t>(POSITION + 1));
    ID2 = ID1;
    STARTINDEX = ID1;
    for (int I = 0; I < 5; ++I) STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
    // Maps the text and then autoscrolls, as the typing loop does after each character, so the
    // first timed step starts from a settled view.
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
}

// The measures the status bar and the scroll bars take at every redraw.
int64_t FRAMEMEASURES() {
    // EOC + 1 is used as the count here to reach the last (FUNC_NTHP) and first (FUNC_NTHL) cells
    // from cursor 1.
    const int32_t LAST = FUNC_NTHP(ID1, EOC + 1);
    const int32_t FIRST = FUNC_NTHL(ID1, EOC + 1);
    int64_t SUM = FUNC_LINEARCOUNT(ID1, LAST) + FUNC_LINEARCOUNT(FIRST, LAST);
    // The results are summed into the return value, and callers print SINK % 10, so the measuring
    // calls cannot be dropped as unused work.
    SUM += FUNC_COUNTCR(BOC, FUNC_PREVCELL(ID1)) + FUNC_COUNTCR(BOC, FUNC_PREVCELL(ID2));
    return SUM;
}

}  // namespace

int main() {
    SETGEOMETRY();
    // 10 million bytes, in decimal units.
    const std::string TEXT = MAKETEXT(10 * 1000 * 1000);
    const int64_t CHARS = static_cast<int64_t>(TEXT.size());
    std::printf("Text: %lld bytes in lines of 40 to 80 characters\n", static_cast<long long>(CHARS));

    // ---------------------------------------------------------------- loading
    const int64_t BEFORE = RESIDENT();
    auto T0 = CLOCK::now();
    SUB_INITTEXTCHAIN(TEXT);
    auto T1 = CLOCK::now();
    const int64_t AFTER = RESIDENT();
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = ID2 = STARTINDEX;
    SUB_MAPANDCALIBRATE();
    std::printf("\nLoad (SUB_INITTEXTCHAIN)          %8.3f s      (target under 1 s)\n", SECONDS(T0, T1));
    std::printf("Memory added by the chain         %8.2f bytes per character (target under 24); EOC %d\n",
                static_cast<double>(AFTER - BEFORE) / static_cast<double>(CHARS), EOC);
    {
        // What the system alone takes to supply that much fresh memory: a
        // block of the same size, touched page by page.
        const size_t BYTES = static_cast<size_t>(std::max<int64_t>(AFTER - BEFORE, 4096));
        const auto A = CLOCK::now();
        std::vector<char> FRESH(BYTES);
        // One write per 4096 bytes makes the system supply each page of the block.
        for (size_t I = 0; I < BYTES; I += 4096) FRESH[I] = 1;
        const auto B = CLOCK::now();
        std::printf("  (the system supplies %.0f MB of fresh memory in %.3f s here)\n",
                    static_cast<double>(BYTES) / 1e6, SECONDS(A, B));
    }
    // A second load into the same chain measures the array after the first load has already grown
    // it.
    T0 = CLOCK::now();
    SUB_INITTEXTCHAIN(TEXT);
    T1 = CLOCK::now();
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = ID2 = STARTINDEX;
    std::printf("Load again into the grown array   %8.3f s\n", SECONDS(T0, T1));
    // An empty string from FUNC_CHAINCHECK means the chain passed the check.
    const std::string CHECK = FUNC_CHAINCHECK();
    std::printf("Chain check                       %s\n", CHECK.empty() ? "sound" : CHECK.c_str());

    // ---------------------------------------------------------------- typing
    std::printf(
        "\nA typed character: SUB_INSERTSTRING + SUB_MAPANDCALIBRATE + SUB_AUTOSCROLL (target median under 0.2 ms)\n");
    const char* PLACES[] = {"start", "middle", "end"};
    // The first character, the middle one and the last one.
    const int64_t POSITIONS[] = {0, CHARS / 2, CHARS - 1};
    for (int P = 0; P < 3; ++P) {
        PLACE(POSITIONS[P]);
        std::vector<double> T;
        std::vector<double> FRAME;
        int64_t SINK = 0;
        for (int I = 0; I < 3000; ++I) {
            const auto A = CLOCK::now();
            // Every 61st insertion (I = 60, 121, …) is a line break, so the typed x's form lines
            // of 60.
            SUB_INSERTSTRING(I % 61 == 60 ? "\n" : "x", ID1);
            SUB_MAPANDCALIBRATE();
            SUB_AUTOSCROLL();
            const auto B = CLOCK::now();
            // The bar measures are timed between B and C, apart from the typing, so they do not
            // add to the typed-character figures.
            SINK += FRAMEMEASURES();
            const auto C = CLOCK::now();
            T.push_back(SECONDS(A, B) * 1e3);
            FRAME.push_back(SECONDS(B, C) * 1e3);
        }
        const STATS S = SUMMARY(T);
        const STATS F = SUMMARY(FRAME);
        std::printf("  at the %-6s  median %.4f ms  p99 %.4f ms  max %.3f ms | bar measures median %.4f ms (%lld)\n",
                    PLACES[P], S.MEDIAN, S.P99, S.MAX, F.MEDIAN, static_cast<long long>(SINK % 10));
    }
    {
        PLACE(CHARS / 3);
        std::vector<double> T;
        for (int I = 0; I < 3000; ++I) {
            const auto A = CLOCK::now();
            // Removes the character before cursor 1, as a backspace does. At the first cell the
            // previous one is BOC and nothing is removed, but the layout is still timed.
            const int32_t PREV = FUNC_PREVCELL(ID1);
            if (PREV != BOC) SUB_UNLINKRANGE(PREV, PREV);
            SUB_MAPANDCALIBRATE();
            SUB_AUTOSCROLL();
            T.push_back(SECONDS(A, CLOCK::now()) * 1e3);
        }
        const STATS S = SUMMARY(T);
        std::printf("  a deleted character (a third in)  median %.4f ms  p99 %.4f ms\n", S.MEDIAN, S.P99);
    }

    // ---------------------------------------------------------------- moving
    std::printf("\nMoving (what the view shows: %d rows of %d columns)\n", TEXTHEIGHT, TEXTWIDTH);
    for (int P = 0; P < 3; ++P) {
        // Two hundred pages of ten rows, with up to about 80 characters a row, need about 160,000
        // characters. Starting 200,000 from the end keeps every page inside the text.
        PLACE(P == 2 ? CHARS - 200000 : POSITIONS[P]);
        std::vector<double> T;
        for (int I = 0; I < 200; ++I) {
            const auto A = CLOCK::now();
            // A page down: the view drops ten rows, each followed by a layout.
            for (int R = 0; R < 10; ++R) {
                // Stepping the length of the first mapped row plus one moves STARTINDEX to the
                // start of the second row. The new mapping then gives the next step its row
                // length.
                STARTINDEX = FUNC_NTHP(STARTINDEX, static_cast<int32_t>(FUNC_MAPPEDLENGTH(1) + 1));
                SUB_MAPTEXT();
            }
            // Cursor 1 goes to the new top of the view, as a page down moves it.
            ID1 = STARTINDEX;
            ID2 = ID1;
            SUB_MAPANDCALIBRATE();
            T.push_back(SECONDS(A, CLOCK::now()) * 1e3);
        }
        std::printf("  a page from the %-6s  median %.4f ms\n", PLACES[P], SUMMARY(T).MEDIAN);
    }
    {
        ID1 = FUNC_NEXTCELL(BOC);
        STARTINDEX = ID1;
        const auto A = CLOCK::now();
        ID1 = FUNC_NTHP(ID1, EOC + 1);
        ID2 = ID1;
        STARTINDEX = ID1;
        // TEXTHEIGHT - 2 back breaks place the last cell near the bottom row of the view.
        for (int I = 0; I < TEXTHEIGHT - 2; ++I) STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
        SUB_MAPANDCALIBRATE();
        SUB_AUTOSCROLL();
        const int64_t SINK = FRAMEMEASURES();
        std::printf("  to the end by the last cell and the view above it: %.4f ms (%lld)\n",
                    SECONDS(A, CLOCK::now()) * 1e3, static_cast<long long>(SINK % 10));
    }
    {
        // The view dropping row by row from the top to the end, as repeated
        // page downs do.
        STARTINDEX = FUNC_NEXTCELL(BOC);
        // Mapping first gives FUNC_MAPPEDLENGTH(1) the top row to measure.
        SUB_MAPTEXT();
        int64_t ROWS = 0;
        const auto A = CLOCK::now();
        for (;;) {
            const int32_t NEXT = FUNC_NTHP(STARTINDEX, static_cast<int32_t>(FUNC_MAPPEDLENGTH(1) + 1));
            // When the view start no longer moves, the last row has been reached.
            if (NEXT == STARTINDEX) break;
            STARTINDEX = NEXT;
            SUB_MAPTEXT();
            ROWS++;
        }
        const double S = SECONDS(A, CLOCK::now());
        std::printf("  row by row through the whole text: %lld rows in %.3f s (%.2f us a row)\n",
                    static_cast<long long>(ROWS), S, S * 1e6 / static_cast<double>(ROWS));
    }
    {
        ID1 = FUNC_NEXTCELL(BOC);
        const auto A = CLOCK::now();
        const std::string WHOLE = FUNC_PROJECTION(FUNC_NTHL(ID1, EOC + 1), FUNC_NTHP(ID1, EOC + 1));
        const auto B = CLOCK::now();
        // The defragmentation is timed on its own, after the whole text has been read out.
        SUB_CHAINDEFRAG();
        const auto C = CLOCK::now();
        std::printf("\nWhole text out (FUNC_PROJECTION) %.3f s; defragmentation %.3f s (%zu characters)\n",
                    SECONDS(A, B), SECONDS(B, C), WHOLE.size());
    }
    return 0;
}
