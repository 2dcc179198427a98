// Speed of a frame: composing the main layer from all layers with the text
// window's painters and the scan lines, a glow pass, and one step of each
// animation mode, at the start-up size and at 1920 x 1080. Prints the median
// and the fastest of many runs in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/render/layers_fixture.h"

namespace {

struct FIGURES {
    double MEDIAN, FASTEST;
};

FIGURES FUNC_MEASURE(const std::function<void()>& WORK, int RUNS) {
    std::vector<double> TIMES;
    for (int I = 0; I < RUNS; I++) {
        const auto START = std::chrono::steady_clock::now();
        WORK();
        TIMES.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - START).count());
    }
    std::sort(TIMES.begin(), TIMES.end());
    return {TIMES[TIMES.size() / 2], TIMES.front()};
}

void SUB_REPORT(const char* WHAT, const FIGURES& F) {
    std::printf("  %-44s median %7.3f ms   fastest %7.3f ms\n", WHAT, F.MEDIAN, F.FASTEST);
}

// A text that fills the window: words, brackets and punctuation on lines of
// varying length.
std::string FUNC_SAMPLETEXT() {
    const char* WORDS[] = {"frame", "(layer)",   "glow",  "[scan]", "lines",  "{text}", "window", "paint:",
                           "order", "\"quote\"", "burns", "idle",   "column", "row",    "pixel",  "blend"};
    std::string TEXT;
    for (int LINE = 0; LINE < 200; LINE++) {
        for (int W = 0; W < 6 + LINE % 29; W++) {
            TEXT += WORDS[(LINE * 7 + W * 3) % 16];
            TEXT += ' ';
        }
        TEXT += '\r';
    }
    return TEXT;
}

// Every layer holds something: a picture in the background layer (three
// quarters opaque, as the start-up picture), a few
// steps of falling columns on the animation layer, and a glow that has burnt
// in for a second; the frame shows the glow (idle for more than 3 s).
void SUB_FILLLAYERS() {
    BGIMG = CreateImage(320, 200);
    uint32_t* PICTURE = GetImagePixels(BGIMG);
    for (int32_t I = 0; I < 320 * 200; I++) PICTURE[I] = ARGB(191, I % 251, (I / 320) % 241, (I * 7) % 239);
    SUB_INITBACKGROUND();
    ANIMATIONMODE = 2;
    for (int I = 0; I < 30; I++) SUB_ANIMATIONUPDATE();
    GLOWTOGGLE = 1;
    SUB_GLOWRESET();
    SetDisplayImage(SCRGLOWHAND);
    for (int I = 0; I < 100; I++) SUB_GLOWAPPLY();
    SetDisplayImage(SCRMAINHAND);
    LASTACTION = GetDaySeconds() - 4;
}

void SUB_MEASURESIZE(int RUNS) {
    std::printf("%d x %d pixels, text box %d x %d cells\n", GetImageWidth(SCRMAINHAND), GetImageHeight(SCRMAINHAND),
                TEXTWIDTH, TEXTHEIGHT);
    SUB_FILLLAYERS();
    const FIGURES COMPOSE = FUNC_MEASURE(SUB_PRINTEVERYTHING, RUNS);
    SUB_REPORT("compose (layers, painters, scan lines)", COMPOSE);
    const FIGURES PAINTERS = FUNC_MEASURE(SUB_PRINTMAINWINDOW, RUNS);
    const FIGURES SCANLINES = FUNC_MEASURE(SUB_SCANLINEEFFECT, RUNS);
    SUB_REPORT("  of which the text window's painters", PAINTERS);
    SUB_REPORT("  of which the scan lines", SCANLINES);
    SUB_REPORT("  the rest: clearing and laying the layers", {COMPOSE.MEDIAN - PAINTERS.MEDIAN - SCANLINES.MEDIAN,
                                                              COMPOSE.FASTEST - PAINTERS.FASTEST - SCANLINES.FASTEST});
    const FIGURES GLOW = FUNC_MEASURE(
        [] {
            SetDisplayImage(SCRGLOWHAND);
            SUB_GLOWAPPLY();
            SetDisplayImage(SCRMAINHAND);
        },
        RUNS);
    SUB_REPORT("glow pass", GLOW);
    const FIGURES FRAME = FUNC_MEASURE(
        [] {
            SetDisplayImage(SCRGLOWHAND);
            SUB_GLOWAPPLY();
            SetDisplayImage(SCRMAINHAND);
            SUB_PRINTEVERYTHING();
        },
        RUNS);
    SUB_REPORT("whole frame (glow pass, then compose)", FRAME);
    SUB_REPORT("glow reset", FUNC_MEASURE(SUB_GLOWRESET, RUNS));
    for (int16_t MODE = 1; MODE <= 3; MODE++) {
        ANIMATIONMODE = MODE;
        const std::string WHAT = "animation step, mode " + std::to_string(MODE);
        SUB_REPORT(WHAT.c_str(), FUNC_MEASURE(SUB_ANIMATIONUPDATE, RUNS));
    }
    ANIMATIONMODE = 2;
}

}  // namespace

int main() {
    SUB_TESTSTARTUP(FUNC_SAMPLETEXT());
    SUB_SETANIMATION();
    ID2 = FUNC_NTHP(ID1, 40);  // a selection, so that highlighting is painted
    SUB_MAPANDCALIBRATE();
    SUB_MEASURESIZE(400);
    SUB_RESIZEEVERYTHING(1920, 1080);
    SUB_MEASURESIZE(200);
    return 0;
}
