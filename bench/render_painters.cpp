// Costs of painting the text window: each painter alone, the whole text
// window (SUB_PRINTMAINWINDOW) with the screen mirror off and on, and the
// whole composed frame (SUB_PRINTEVERYTHING), at the start-up size and at
// 1920 x 1080; then the bars over a text of a million cells, which must cost
// no more than over a small one. Figures are medians over many runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "core/chain.h"
#include "core/core.h"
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

// The start-up state of the window at the given size.
void SUB_SETUP(int32_t WIDTH, int32_t HEIGHT) {
    HeadlessReset();
    PI = 4 * std::atan(1.0);
    SQRT02 = std::sqrt(2.0) / 10;
    CR = "\r";
    LF = "\n";
    SPACEBAR = " ";
    GRAPHICSTOGGLE = 1;
    SCREENBUFFERTOGGLE = -1;
    FONTHANDLE = 0;
    SCRMAINHAND = CreateImage(WIDTH, HEIGHT);
    SCRBACKHAND = CreateImage(WIDTH, HEIGHT);
    SCRANIMHAND = CreateImage(WIDTH, HEIGHT);
    SCRGLOWHAND = CreateImage(WIDTH, HEIGHT);
    SetDisplayImage(SCRMAINHAND);
    SUB_APPLYFONT();
    BACKGROUNDCOLOR = PackColor(0, 0, 39, 155);
    CURSOR1BACK = PackColor(0, 167, 255);
    CURSOR2BACK = PackColor(255, 0, 167);
    CURSORMIXEDBACK = PackColor(0, 240, 240);
    CURSORSTDFACE = PackColor(0, 0, 39);
    SCROLLBARBACK = PackColor(98, 98, 98);
    SCROLLBARBASE = PackColor(48, 48, 48);
    SCROLLBARFACE = PackColor(0, 49, 78);
    STATUSBARFACE = PackColor(69, 118, 147);
    TEXTBACK = PackColor(0, 49, 78, 100);
    TEXTHIGH = PackColor(78, 49, 78, 200);
    TEXTSEARCHBACK = PackColor(78, 149, 78, 200);
    TEXTTYPO = PackColor(255, 0, 0, 200);
    TITLECOLOR = PackColor(255, 167, 0);
    WIRECOLOR = PackColor(48, 48, 48);
    BACKGROUNDCOLORBUFF = 1, CURSOR1BACKBUFF = 3, CURSOR2BACKBUFF = 5, CURSORMIXEDBACKBUFF = 11;
    CURSORSTDFACEBUFF = 15, SCROLLBARBACKBUFF = 7, SCROLLBARBASEBUFF = 8, SCROLLBARFACEBUFF = 8;
    STATUSBARFACEBUFF = 9, TEXTBACKBUFF = 9, TEXTFASTBUFF = 12, TEXTHIGHBUFF = 4;
    TEXTSEARCHBACKBUFF = 14, TEXTTYPOBUFF = 4, TITLECOLORBUFF = 13, WIRECOLORBUFF = 8;
    HUEOFFSET = 0.5;
    HUEROTATION = 0.05;
    PALETTECONSTANT = 2;
    SUB_INITCOLORLIST();
    SUB_SETPALETTE();
    BOC = 0;
    SPACECHUNK = 64;
    EOC = SPACECHUNK;
    THECHAIN.assign(size_t(EOC) + 1, CELL{0, 0, 0, 0});
    TABSTANDARDTOTAL = 9;
    TABACTIVE = 1;
    UNDOTOGGLE = 1;
    UNDOINDEX = 256;
    HSCROLL = 1;
    PADTOP = PADLEFT = PADBOTTOM = PADRIGHT = 1;
    TEXTWRAPPING = 1;
    TEXTWHITESPACETOGGLE = -1;
    INSERTKEYTOGGLE = -1;
    SUB_INITTEXTWINDOW(GetTargetWidth(), GetTargetHeight());
    SUB_DIMSCREENBUFFERS();
    CURSORMODE = 1;
    STATUSMESSAGE = "Press F1 for README";
    BACKGROUNDIMGTOGGLE = 1;
    SCANLINEEFFECTTOGGLE = 1;
    STRUCTUREEFFECTSTOGGLE = 1;
    SOUNDEFFECTSTOGGLE = 1;
    ANIMATIONMODE = 2;
    GLOWTOGGLE = -1;
    PLAINPRINT = -1;
    TYPOPRINT = -1;
    SEARCHLIST.assign(SEARCHTERMS + 1, std::string());
    SEARCHLIST[1] = "Search";
    SEARCHLIST[2] = "the";
    SEARCHLIST[3] = "(x";
    HASHPRIMEDICT = 1048583;
    DICTIONARY.assign(size_t(HASHPRIMEDICT) + 1, DICTIONARYWORD{});
    for (const char* WORD : {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "and", "then"})
        DICTIONARY[size_t(FUNC_HASHSTRING(WORD, HASHPRIMEDICT))].WORD = WORD;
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
    STARTINDEX = THECHAIN[size_t(BOC)].NEXTCELL;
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
        std::printf("  %-44s %9.1f us\n", NAME, MEDIANMICROSECONDS([] {
                        SUB_HORIZONTALSCROLLBAR();
                        SUB_PRINTSTATUSBARS(FUNC_VERTICALSCROLLBAR());
                    }, 1000));
    }
}

}  // namespace

int main() {
    SUB_REPORTSIZE(576, 391);
    SUB_REPORTSIZE(1920, 1080);
    SUB_REPORTLARGETEXT();
    return 0;
}
