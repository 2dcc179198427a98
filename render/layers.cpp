// The image layers: the font cell, the background layer and the rebuilding
// of every layer after a change of window size or font.
#include <cmath>
#include <limits>

#include "core/view.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A pixel measure held in a 16-bit signed integer, saturating instead of
// wrapping on the largest windows.
int16_t FUNC_TOINT16(int32_t VALUE) {
    if (VALUE > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (VALUE < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return int16_t(VALUE);
}

// A layer size in whole pixels (ties to even); 0 for a size that is no
// number or lies outside the 32-bit range.
int32_t FUNC_LAYERSIDE(double PIXELS) {
    const double ROUNDED = std::nearbyint(PIXELS);
    if (!(ROUNDED >= 1) || ROUNDED > double(std::numeric_limits<int32_t>::max())) return 0;
    return int32_t(ROUNDED);
}

}  // namespace

// ---------------------------------------------------------------- font cell
void SUB_APPLYFONT() {
    if (FONTHANDLE == 0) {
        SetFont(BUILTIN_FONT);
        FONTWIDTH = 8;
        FONTHEIGHT = 17;
    } else {
        SetFont(FONTHANDLE);
        FONTWIDTH = int16_t(GetFontWidth());
        FONTHEIGHT = int16_t(GetFontHeight() + 1);
    }
}

// ---------------------------------------------------------------- background
int16_t FUNC_BLOCKROUND(int16_t X, int16_t B) {
    const int32_t Y = int32_t(X) + 1;
    if (B == 0) return FUNC_TOINT16(Y);  // no block size: nothing to round to
    int32_t R = Y - Y % B;
    // 32767 + 1 is brought down by one more block so that it stays a
    // multiple of B that fits.
    if (R > std::numeric_limits<int16_t>::max()) R -= B < 0 ? -int32_t(B) : int32_t(B);
    return int16_t(R);
}

void SUB_INITBACKGROUND() {
    if (GRAPHICSTOGGLE != 1) return;
    if (IsImage(SCRBACKHAND)) ReleaseImage(SCRBACKHAND);
    const int32_t W = GetTargetWidth();
    const int32_t H = GetTargetHeight();
    SCRBACKHAND = CreateImage(W, H);
    SetDrawTarget(SCRBACKHAND);
    const int32_t X1 = int32_t(FONTWIDTH) * PADLEFT;
    const int32_t Y1 = int32_t(FONTHEIGHT) * PADTOP;
    // A picture handle that is no image (a file that did not decode) is
    // treated as no picture.
    if (BACKGROUNDIMGTOGGLE == 1 && BGIMG != NOPICTURE && IsImage(BGIMG)) {
        const int32_t X2 = FUNC_BLOCKROUND(FUNC_TOINT16(W - int32_t(FONTWIDTH) * PADRIGHT), FONTWIDTH) - 1;
        const int32_t Y2 =
            FUNC_BLOCKROUND(FUNC_TOINT16(H - int32_t(FONTHEIGHT) * PADBOTTOM + FONTHEIGHT / 2), FONTHEIGHT) - 2;
        DrawImage(BGIMG, X1, Y1, X2, Y2);
    } else {
        FillBox(X1, Y1, W - int32_t(FONTWIDTH) * PADRIGHT, H - int32_t(FONTHEIGHT) * PADBOTTOM, BACKGROUNDCOLOR);
    }
    SetDrawTarget(SCRMAINHAND);
}

// ---------------------------------------------------------------- layers
bool FUNC_REPLACELAYERS(int32_t WIDTH, int32_t HEIGHT) {
    int32_t* const LAYERS[4] = {&SCRMAINHAND, &SCRBACKHAND, &SCRANIMHAND, &SCRGLOWHAND};
    int32_t* const OLDLAYERS[4] = {&SCRMAINHANDOLD, &SCRBACKHANDOLD, &SCRANIMHANDOLD, &SCRGLOWHANDOLD};
    int32_t NEWLAYERS[4] = {0, 0, 0, 0};
    for (int L = 0; L < 4; L++) {
        NEWLAYERS[L] = CreateImage(WIDTH, HEIGHT);
        if (NEWLAYERS[L] == 0) {
            // The platform refused the size (too large): the new layers made
            // so far go, the old ones stay.
            for (int K = 0; K < L; K++) ReleaseImage(NEWLAYERS[K]);
            return false;
        }
    }
    for (int L = 0; L < 4; L++) {
        *OLDLAYERS[L] = *LAYERS[L];
        *LAYERS[L] = NEWLAYERS[L];
    }
    SetDisplayImage(SCRANIMHAND);
    SUB_APPLYFONT();
    SetDisplayImage(SCRGLOWHAND);
    SUB_APPLYFONT();
    SetDisplayImage(SCRMAINHAND);
    SUB_APPLYFONT();
    return true;
}

// ---------------------------------------------------------------- resize
void SUB_RESIZEEVERYTHING(double WIDTH, double HEIGHT) {
    const int32_t W = FUNC_LAYERSIDE(WIDTH);
    const int32_t H = FUNC_LAYERSIDE(HEIGHT);
    // A size below one pixel makes no layer: everything stays as it is.
    if (W < 1 || H < 1) return;
    if (!FUNC_REPLACELAYERS(W, H)) return;
    int32_t* const OLDLAYERS[4] = {&SCRMAINHANDOLD, &SCRBACKHANDOLD, &SCRANIMHANDOLD, &SCRGLOWHANDOLD};
    for (int L = 0; L < 4; L++)
        if (IsImage(*OLDLAYERS[L])) ReleaseImage(*OLDLAYERS[L]);
    SUB_INITTEXTWINDOW(GetTargetWidth(), GetTargetHeight());
    SUB_DIMSCREENBUFFERS();
    SUB_INITBACKGROUND();
    SUB_MAPANDCALIBRATE();
    if (ConsoleExists()) WriteConsoleLine(std::string(1, char(27)) + "[2J" + std::string(1, char(27)) + "[H");
}
