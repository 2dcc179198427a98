// Cost of the raster operations that every frame repeats, at the start-up
// layer size and at full HD: clearing, a full-layer blended box, laying one
// layer over another, and a whole text window of characters.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Milliseconds per call: the best of several rounds of `reps` calls.
template <class F>
double Measure(int reps, F&& f) {
    double best = 1e30;
    for (int round = 0; round < 5; round++) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; i++) f();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms / reps);
    }
    return best;
}

void Report(const char* what, int32_t w, int32_t h, double ms) {
    std::printf("  %-44s %5d x %-5d %9.3f ms\n", what, w, h, ms);
}

void Run(int32_t w, int32_t h, int32_t font) {
    std::mt19937 random(1);
    int32_t main = CreateImage(w, h), layer = CreateImage(w, h), opaque = CreateImage(w, h);
    // A layer of every alpha (no run of equal alphas to shortcut), one of
    // opaque pixels, as a background picture is.
    uint32_t* p = GetImagePixels(layer);
    uint32_t* q = GetImagePixels(opaque);
    for (size_t i = 0; i < size_t(w) * h; i++) {
        p[i] = random();
        q[i] = random() | 0xFF000000u;
    }
    SetDisplayImage(main);
    SetDrawColors(0, PackColor(0, 0, 39, 155));
    int reps = w * h > 1000000 ? 20 : 100;

    Report("ClearTarget", w, h, Measure(reps, [] { ClearTarget(); }));
    Report("FillBox, alpha 20, whole layer", w, h, Measure(reps, [&] { FillBox(0, 0, w, h, PackColor(0, 0, 0, 20)); }));
    Report("DrawImage layer onto layer, mixed alpha", w, h, Measure(reps, [&] { DrawImage(layer, main); }));
    Report("DrawImage layer onto layer, opaque", w, h, Measure(reps, [&] { DrawImage(opaque, main); }));
    Report("DrawImage stretched into a rectangle", w, h,
           Measure(reps, [&] { DrawImage(layer, 8, 17, w - 9, h - 18); }));

    // A full text window: every cell of the layer, one RenderText per row.
    for (int32_t f : {BUILTIN_FONT, font}) {
        if (f == 0) continue;
        SetFont(f);
        int32_t cw = GetFontWidth(), ch = GetFontHeight() + 1;
        std::vector<std::string> rows;
        for (int32_t r = 0; r < h / ch; r++) {
            std::string row;
            for (int32_t c = 0; c < w / cw; c++) row += char(32 + random() % 224);
            rows.push_back(row);
        }
        SetDrawColors(PackColor(255, 255, 255), PackColor(0, 0, 0, 155));
        double ms = Measure(reps, [&] {
            for (size_t r = 0; r < rows.size(); r++) RenderText(0, int32_t(r) * ch, rows[r]);
        });
        Report(f == BUILTIN_FONT ? "RenderText, text window, built-in font" : "RenderText, text window, TrueType 17 px",
               w, h, ms);
    }
    SetFont(BUILTIN_FONT);
    ReleaseImage(main);
    ReleaseImage(layer);
    ReleaseImage(opaque);
}

}  // namespace

int main() {
    int32_t font = LoadFont("/usr/share/fonts/truetype/freefont/FreeMonoBold.ttf", 17);
    std::printf("Raster operations (best of 5 rounds):\n");
    Run(576, 391, font);
    Run(1920, 1080, font);
    return 0;
}
