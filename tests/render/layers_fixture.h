// A fresh editor at its start-up size for the layer, frame, glow and
// animation tests: the headless platform reset, the four layers of 576 x 391
// pixels with the built-in font, the start-up colours, margins, switches and
// text window, no background picture, and a given text in the chain with the
// view and both cursors on its first cell.
#pragma once

#include <cstdint>
#include <string>

#include "core/chain.h"
#include "core/core.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

inline void SUB_TESTSTARTUP(const std::string& TEXT = "") {
    HeadlessReset();
    CR = std::string(1, char(13));
    LF = std::string(1, char(10));
    SPACEBAR = " ";
    PI = 3.141592653589793;
    SQRT02 = 0.1414213562373095;
    GRAPHICSTOGGLE = 1;
    SCREENBUFFERTOGGLE = -1;
    SCREENBUFFEROLD.clear();

    FONTHANDLE = 0;
    SUB_APPLYFONT();
    SCRMAINHAND = CreateImage(FONTWIDTH * 72, FONTHEIGHT * 23);
    SCRBACKHAND = CreateImage(FONTWIDTH * 72, FONTHEIGHT * 23);
    SCRANIMHAND = CreateImage(FONTWIDTH * 72, FONTHEIGHT * 23);
    SCRGLOWHAND = CreateImage(FONTWIDTH * 72, FONTHEIGHT * 23);
    SetDisplayImage(SCRANIMHAND);
    SUB_APPLYFONT();
    SetDisplayImage(SCRGLOWHAND);
    SUB_APPLYFONT();
    SetDisplayImage(SCRMAINHAND);
    SUB_APPLYFONT();

    BACKGROUNDCOLOR = PackColor(0, 0, 39, 155);
    CURSOR1BACK = PackColor(0, 167, 255, 255);
    CURSOR2BACK = PackColor(255, 0, 167, 255);
    CURSORMIXEDBACK = PackColor(0, 240, 240, 255);
    CURSORSTDFACE = PackColor(0, 0, 39, 255);
    SCROLLBARBACK = PackColor(98, 98, 98, 255);
    SCROLLBARBASE = PackColor(48, 48, 48, 255);
    SCROLLBARFACE = PackColor(0, 49, 78, 255);
    STATUSBARFACE = PackColor(69, 118, 147, 255);
    TEXTBACK = PackColor(0, 49, 78, 100);
    TEXTHIGH = PackColor(78, 49, 78, 200);
    TEXTSEARCHBACK = PackColor(78, 149, 78, 200);
    TEXTTYPO = PackColor(255, 0, 0, 200);
    TITLECOLOR = PackColor(255, 167, 0, 255);
    WIRECOLOR = PackColor(48, 48, 48, 255);
    HUEOFFSET = 0.5;
    HUEROTATION = 0.05;
    PALETTECONSTANT = 2;
    SUB_INITCOLORLIST();
    SUB_SETPALETTE();

    BOC = 0;
    SPACECHUNK = 64;
    EOC = SPACECHUNK;
    THECHAIN.assign(size_t(EOC) + 1, CELL{0, 0, 0, 0});

    HSCROLL = 1;
    PADTOP = PADLEFT = PADBOTTOM = PADRIGHT = 1;
    TEXTWRAPPING = 1;
    TEXTWHITESPACETOGGLE = -1;
    INSERTKEYTOGGLE = -1;
    SUB_INITTEXTWINDOW(GetTargetWidth(), GetTargetHeight());
    SUB_DIMSCREENBUFFERS();
    CURSORMODE = -1;
    STATUSMESSAGE = "Press F1 for README";

    BACKGROUNDIMGTOGGLE = 1;
    SCANLINEEFFECTTOGGLE = 1;
    STRUCTUREEFFECTSTOGGLE = 1;
    ANIMATIONMODE = 2;
    ANIMATIONSCALAR = 0;
    GLOWTOGGLE = -1;
    PLAINPRINT = -1;
    TYPOPRINT = -1;
    SEARCHLIST.assign(SEARCHTERMS + 1, std::string());
    SEARCHLIST[1] = "Search";

    BGIMG = NOPICTURE;
    SUB_INITBACKGROUND();

    SUB_INITTEXTCHAIN(TEXT);
    STARTINDEX = THECHAIN[size_t(BOC)].NEXTCELL;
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
