// Costs of painting the text window: each painter alone, the whole text
// window (SUB_PRINTMAINWINDOW) with the screen mirror off and on, and the
// whole composed frame (SUB_PRINTEVERYTHING), at the start-up size and at
// 1920 x 1080; then the bars over a text of a million cells, which must cost
// no more than over a small one. Figures are medians over many runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

double MEDIANMICROSECONDS(const std::function<void()>& WORK, int RUNS) {
    std::vector<double> T;
    WORK();
    for (int I = 0; I < RUNS; I++) {
        const auto A = std::chrono::steady_clock::now();
        WORK();
        const auto B = std::chrono::steady_clock::now();
        T.push_back(std::chrono::duration<double, std::micro>(B - A).count());
    }
    std::sort(T.begin(), T.end());
    return T[T.size() / 2];
}

// The start-up state of the window at the given size, in selection mode,
// with the undo ring on, two more search terms and a few known words.
void SUB_SETUP(int32_t WIDTH, int32_t HEIGHT) {
    HeadlessReset();
    SUB_SETCONSTANTS();
    SUB_SETSERVICES();
    FONTHANDLE = 0;
    FUNC_REPLACELAYERS(WIDTH, HEIGHT);
    SUB_SETCOLORS();
    SUB_MAKETABLES();
    UNDOTOGGLE = 1;
    SUB_SETGEOMETRY();
    CURSORMODE = 1;
    SUB_SETSWITCHES();
    SEARCHLIST[2] = "the";
    SEARCHLIST[3] = "(x";
    SUB_DICTIONARYCLEAR();
    for (const char* WORD : {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "and", "then"})
        SUB_DICTIONARYADDLINE("\"" + std::string(WORD) + "\",\"n.\",\"\"");
}

// A text of the given number of lines of mixed prose and brackets.
std::string FUNC_SAMPLETEXT(int32_t LINES) {
    static const char* const SAMPLES[] = {
        "The quick brown fox jumps over the lazy dog and then (x + [y * {z}]) again: \"quoted\" text",
        "f(a[b]c) = g(h(i), j[k]) ; Search here for the next thing, and the one after it",
        "plain words without brackets that run on and on across the whole width of the box",
        "#= <1,2,3> * 2   '(quoted [text])' {occult} [symbol] mixed: with; punctuation!",
    };
    std::string T;
    for (int32_t I = 0; I < LINES; I++) T += std::string(SAMPLES[I % 4]) + "\r";
    return T;
}

void SUB_LOAD(const std::string& TEXT, int32_t AT1, int32_t AT2) {
    SUB_INITTEXTCHAIN(TEXT);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = FUNC_NTHP(STARTINDEX, AT1);
    ID2 = FUNC_NTHP(STARTINDEX, AT2);
    SUB_MAPANDCALIBRATE();
}

void SUB_REPORTSIZE(int32_t WIDTH, int32_t HEIGHT) {
    SUB_SETUP(WIDTH, HEIGHT);
    SUB_LOAD(FUNC_SAMPLETEXT(400), 30, 400);
    const int RUNS = WIDTH > 1000 ? 300 : 1000;
    std::printf("%d x %d pixels: window %d x %d cells, text box %d x %d, %d rows laid out\n", WIDTH, HEIGHT,
                WINDOWWIDTH, WINDOWHEIGHT, TEXTWIDTH, TEXTHEIGHT, VISIBLELINES);
    const auto LINE = [RUNS](const char* NAME, const std::function<void()>& WORK) {
        std::printf("  %-44s %9.1f us\n", NAME, MEDIANMICROSECONDS(WORK, RUNS));
    };
    LINE("SUB_PRINTWIRES", SUB_PRINTWIRES);
    LINE("SUB_HORIZONTALSCROLLBAR", SUB_HORIZONTALSCROLLBAR);
    LINE("FUNC_VERTICALSCROLLBAR", [] { FUNC_VERTICALSCROLLBAR(); });
    LINE("SUB_PRINTSTATUSBARS", [] { SUB_PRINTSTATUSBARS(0.5); });
    LINE("SUB_PRINTBODYTEXTDEFAULT", SUB_PRINTBODYTEXTDEFAULT);
    LINE("SUB_PRINTBODYTEXTFAST", SUB_PRINTBODYTEXTFAST);
    LINE("SUB_PRINTBODYTEXTTYPO", SUB_PRINTBODYTEXTTYPO);
    LINE("SUB_PRINTCURSOR2 + SUB_PRINTCURSOR1", [] {
        SUB_PRINTCURSOR2();
        SUB_PRINTCURSOR1();
    });
    LINE("text window (SUB_PRINTMAINWINDOW), mirror off", SUB_PRINTMAINWINDOW);
    SCREENBUFFERTOGGLE = 1;
    LINE("text window, mirror on", SUB_PRINTMAINWINDOW);
    LINE("text window, mirror on, + console echo", [] {
        SUB_PRINTMAINWINDOW();
        SUB_ECHOMAINWINDOW();
    });
    SCREENBUFFERTOGGLE = -1;
    LINE("whole frame (SUB_PRINTEVERYTHING)", SUB_PRINTEVERYTHING);
    PLAINPRINT = 1;
    LINE("whole frame, fast print", SUB_PRINTEVERYTHING);
    PLAINPRINT = -1;
}

// The bars measure cursor 1's place in the whole text at every frame: over
// a million cells that must cost about what it costs over a small text.
void SUB_REPORTLARGETEXT() {
    SUB_SETUP(576, 391);
    std::printf("Scroll and status bars, cursor 1 in the middle of the text:\n");
    for (int32_t LINES : {40, 12000}) {
        const std::string TEXT = FUNC_SAMPLETEXT(LINES);
        SUB_LOAD(TEXT, 1, 1);
        // View and cursor 1 in the middle of the text.
        STARTINDEX = FUNC_NTHP(STARTINDEX, int32_t(TEXT.size() / 2));
        ID1 = ID2 = STARTINDEX;
        SUB_MAPANDCALIBRATE();
        char NAME[80];
        std::snprintf(NAME, sizeof NAME, "bars over %zu cells", TEXT.size());
        std::printf("  %-44s %9.1f us\n", NAME,
                    MEDIANMICROSECONDS(
                        [] {
                            SUB_HORIZONTALSCROLLBAR();
                            SUB_PRINTSTATUSBARS(FUNC_VERTICALSCROLLBAR());
                        },
                        1000));
    }
}

}  // namespace

int main() {
    SUB_REPORTSIZE(576, 391);
    SUB_REPORTSIZE(1920, 1080);
    SUB_REPORTLARGETEXT();
    return 0;
}
