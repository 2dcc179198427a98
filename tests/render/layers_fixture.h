// A fresh editor at its start-up size for the layer, frame, glow and
// animation tests: the headless platform reset, the start-up steps from the
// constants to the switches (the four layers of 576 x 391 pixels with the
// built-in font, the colours, tables, margins, switches and text window), no
// background picture, and a given text in the chain with the view and both
// cursors on its first cell.
#pragma once

#include <cstdint>
#include <string>

#include "app/app.h"
#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

inline void SUB_TESTSTARTUP(const std::string& TEXT = "") {
    HeadlessReset();
    SUB_SETCONSTANTS();
    SUB_SETSERVICES();
    SCREENBUFFEROLD.clear();
    SUB_MAKELAYERS();
    SUB_SETCOLORS();
    SUB_MAKETABLES();
    SUB_SETGEOMETRY();
    SUB_SETSWITCHES();
    // No background picture: the background layer is the plain box.
    BGIMG = NOPICTURE;
    SUB_INITBACKGROUND();

    SUB_INITTEXTCHAIN(TEXT);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    LASTACTION = GetDaySeconds();
}

// A pixel of a layer.
inline uint32_t FUNC_LAYERPIXEL(int32_t LAYER, int32_t X, int32_t Y) {
    return GetImagePixels(LAYER)[size_t(Y) * size_t(GetImageWidth(LAYER)) + size_t(X)];
}

inline void SUB_SETLAYERPIXEL(int32_t LAYER, int32_t X, int32_t Y, uint32_t COLOR) {
    GetImagePixels(LAYER)[size_t(Y) * size_t(GetImageWidth(LAYER)) + size_t(X)] = COLOR;
}

// Packed colours written as alpha, red, green, blue.
constexpr uint32_t ARGB(uint32_t A, uint32_t R, uint32_t G, uint32_t B) { return (A << 24) | (R << 16) | (G << 8) | B; }
