// Composition of a frame on the main layer: the window colour, the animated
// background, the background picture and the glow laid over one another, the
// text window painted on top in its fixed order, and the scan lines last.
#include "core/view.h"
#include "platform/platform.h"
#include "render/pixels.h"
#include "render/render.h"

namespace {

// The main layer cleared to the window colour with the layers laid over it
// in turn, each blended by its alpha.
void SUB_COMPOSELAYERS(const int32_t* LAYERS, int32_t COUNT) {
    SetDrawColors(0, BACKGROUNDCOLOR);
    // Row by row, all layers at once, when the layers have the main layer's
    // size.
    const int32_t W = GetImageWidth(SCRMAINHAND), H = GetImageHeight(SCRMAINHAND);
    bool SAMESIZE = true;
    for (int32_t L = 0; L < COUNT; L++)
        SAMESIZE = SAMESIZE && GetImageWidth(LAYERS[L]) == W && GetImageHeight(LAYERS[L]) == H;
    if (PIXELSIMDLEVEL > 0 && SAMESIZE && GetDrawTarget() == SCRMAINHAND) {
        uint32_t* OUT = GetImagePixels(SCRMAINHAND);
        // A layer nothing was drawn into yet (the animation's before its
        // first step) is transparent throughout: blending it changes no
        // pixel, and it is not read.
        const uint32_t* PIXELS[3] = {nullptr, nullptr, nullptr};
        int32_t DRAWN = 0;
        for (int32_t L = 0; L < COUNT; L++)
            if (!ImageUntouched(LAYERS[L])) PIXELS[DRAWN++] = PeekImagePixels(LAYERS[L]);
        COUNT = DRAWN;
        const int32_t K = FUNC_BANDCOUNT(int64_t(W) * H);
        const uint32_t BASE = BACKGROUNDCOLOR;
        SUB_RUNBANDS(K, [&](int32_t B) {
            const uint32_t* ROWS[3] = {nullptr, nullptr, nullptr};
            for (int32_t Y = FUNC_BANDSTART(H, K, B); Y < FUNC_BANDSTART(H, K, B + 1); Y++) {
                const size_t AT = size_t(Y) * size_t(W);
                for (int32_t L = 0; L < COUNT; L++) ROWS[L] = PIXELS[L] + AT;
                SUB_COMPOSEROWSIMD(PIXELSIMDLEVEL, OUT + AT, BASE, ROWS, COUNT, W);
            }
        });
        return;
    }
    ClearTarget();
    for (int32_t L = 0; L < COUNT; L++) DrawImage(LAYERS[L], SCRMAINHAND);
}

}  // namespace

void SUB_PRINTEVERYTHING() {
    if (GRAPHICSTOGGLE == 1) {
        // Animation under the background picture under the glow.
        int32_t LAYERS[3];
        int32_t COUNT = 0;
        if (ANIMATIONMODE != 0) LAYERS[COUNT++] = SCRANIMHAND;
        if (BACKGROUNDIMGTOGGLE == 1) LAYERS[COUNT++] = SCRBACKHAND;
        if (GLOWTOGGLE == 1 && float(GetDaySeconds()) > float(LASTACTION + 3)) LAYERS[COUNT++] = SCRGLOWHAND;
        SUB_COMPOSELAYERS(LAYERS, COUNT);
    }
    SUB_PRINTMAINWINDOW();
    if (SCANLINEEFFECTTOGGLE == 1) SUB_SCANLINEEFFECT();
}

void SUB_PRINTECHOEVERYTHING() {
    SUB_PRINTEVERYTHING();
    if (SCREENBUFFERTOGGLE == 1 && ConsoleExists()) SUB_ECHOMAINWINDOW();
}

void SUB_PRINTMAINWINDOW() {
    if (SCREENBUFFERTOGGLE == 1) {
        SUB_SCREENBUFFRESET(SCREENBUFFER);
        SUB_SCREENBUFFRESET(SCREENZEROBUFFER);
    }
    SUB_PRINTWIRES();
    SUB_HORIZONTALSCROLLBAR();
    SUB_PRINTSTATUSBARS(FUNC_VERTICALSCROLLBAR());
    SUB_PRINTBODYTEXTGENERAL();
    SUB_PRINTCURSOR2();
    SUB_PRINTCURSOR1();
    SUB_PRINTFINDSTRIP();
}

// Every third pixel row of the text box, from its first body row down to the
// first pixel row of its last one. A horizontal line is drawn as a box one
// pixel high: the same pixels, blended alike.
void SUB_SCANLINEEFFECT() {
    if (GRAPHICSTOGGLE != 1) return;
    const uint32_t SHADE = PackColor(0, 0, 0, 50);
    const int32_t X1 = int32_t(FONTWIDTH) * (PADLEFT + 1);
    const int32_t X2 = int32_t(FONTWIDTH) * (PADLEFT + TEXTWIDTH + 1);
    const int32_t LAST = int32_t(FONTHEIGHT) * (PADTOP + TEXTHEIGHT);
    for (int32_t Y = int32_t(FONTHEIGHT) * (PADTOP + 1); Y <= LAST; Y += 3) FillBox(X1, Y, X2, Y, SHADE);
}
