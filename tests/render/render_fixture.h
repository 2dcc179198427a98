// Helpers of the text-window painting tests: the start-up state of the text
// window on a headless main layer (colours, palette, geometry, switches, an
// empty chain), loading a text with the cursors on given cells, reading the
// screen buffers, and pixels of the main layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

namespace renderfixture {

// Colours written out from the start-up table, independent of the code
// that sets them.
inline uint32_t RGBA(int r, int g, int b, int a = 255) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

constexpr uint32_t OPAQUEBLACK = 0xFF000000u;

// A small dictionary modulus keeps the tests quick; the painters only use
// the slot that the hash gives.
constexpr int32_t TESTHASHPRIME = 65521;

// The start-up state of everything the text window's painters read, from
// the start-up steps, on layers of WIDTH x HEIGHT pixels, with the screen
// mirror on and a small empty dictionary.
inline void SUB_STARTSTATE(int32_t WIDTH = 576, int32_t HEIGHT = 391) {
    HeadlessReset();
    SUB_SETCONSTANTS();
    SUB_SETSERVICES();
    SCREENBUFFERTOGGLE = 1;
    FONTHANDLE = 0;
    FUNC_REPLACELAYERS(WIDTH, HEIGHT);
    SUB_SETCOLORS();
    SUB_MAKETABLES();
    INBOX.clear();
    SUB_SETGEOMETRY();
    SUB_SETSWITCHES();
    SCREENBUFFEROLD.clear();

    HASHPRIMEDICT = TESTHASHPRIME;
    SUB_DICTIONARYCLEAR();
}

// The N-th cell of the text (from 1).
inline int32_t FUNC_CELLAT(int32_t N) { return FUNC_NTHP(FUNC_NEXTCELL(BOC), N); }

// Loads TEXT with the view on its first cell, cursor 1 on cell AT1 and
// cursor 2 on cell AT2 (0: on cursor 1), and lays it out.
inline void SUB_LOADTEXT(const std::string& TEXT, int32_t AT1 = 1, int32_t AT2 = 0) {
    SUB_INITTEXTCHAIN(TEXT);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = FUNC_CELLAT(AT1);
    ID2 = AT2 > 0 ? FUNC_CELLAT(AT2) : ID1;
    SUB_MAPANDCALIBRATE();
}

// Clears the main layer to opaque black and empties both screen buffers.
inline void SUB_CLEARSCREEN() {
    SetDrawTarget(SCRMAINHAND);
    SetDrawColors(0, OPAQUEBLACK);
    ClearTarget();
    SUB_SCREENBUFFRESET(SCREENBUFFER);
    SUB_SCREENBUFFRESET(SCREENZEROBUFFER);
}

// What the screen buffer holds for window cell (X, Y).
inline std::string CELLTEXT(int32_t X, int32_t Y) { return SCREENBUFFER[size_t(X + 1)][size_t(Y + 1)]; }
inline std::string TAGGED(int32_t X, int32_t Y) { return SCREENZEROBUFFER[size_t(X + 1)][size_t(Y + 1)]; }

// A colour-tagged cell.
inline std::string TAG(int FORE, int BACK, char C) {
    return char(225) + std::to_string(FORE) + char(226) + std::to_string(BACK) + char(227) + C;
}

// Window row Y of the plain screen buffer as one text (blanks for empty cells).
inline std::string ROWTEXT(int32_t Y) {
    std::string T;
    for (size_t X = 1; X < SCREENBUFFER.size(); X++) {
        const std::string& C = SCREENBUFFER[X][size_t(Y + 1)];
        T += C.empty() ? std::string(" ") : C;
    }
    return T;
}

// A row of blanks with texts placed at given columns.
struct ROWPLAN {
    std::string T;
    explicit ROWPLAN(size_t WIDTH) : T(WIDTH, ' ') {}
    ROWPLAN& AT(size_t X, const std::string& S) {
        T.replace(X, S.size(), S);
        return *this;
    }
};

inline uint32_t PIXEL(int32_t X, int32_t Y) {
    return GetImagePixels(SCRMAINHAND)[size_t(Y) * size_t(GetImageWidth(SCRMAINHAND)) + size_t(X)];
}

// The pixels of window cell (X, Y) of the main layer, FONTWIDTH x FONTHEIGHT.
inline std::vector<uint32_t> CELLPIXELS(int32_t IMAGE, int32_t X, int32_t Y) {
    std::vector<uint32_t> P;
    const uint32_t* PIXELS = GetImagePixels(IMAGE);
    const int32_t W = GetImageWidth(IMAGE);
    for (int32_t R = 0; R < FONTHEIGHT; R++)
        for (int32_t C = 0; C < FONTWIDTH; C++)
            P.push_back(PIXELS[size_t(Y * FONTHEIGHT + R) * size_t(W) + size_t(X * FONTWIDTH + C)]);
    return P;
}

// One character drawn in a cell: the character, its colour, its background.
struct CELLDRAW {
    char C;
    uint32_t FORE;
    uint32_t BACK;
};

// The same cell drawn by the platform alone: the characters one over the
// other on a cell of opaque black. The reference for cells whose colours
// the test derives by hand.
inline std::vector<uint32_t> REFERENCECELL(std::initializer_list<CELLDRAW> DRAWS) {
    const int32_t IMAGE = CreateImage(FONTWIDTH, FONTHEIGHT);
    SetDrawTarget(IMAGE);
    SetDrawColors(0, OPAQUEBLACK);
    ClearTarget();
    for (const CELLDRAW& D : DRAWS) {
        SetDrawColors(D.FORE, D.BACK);
        RenderText(0, 0, std::string(1, D.C));
    }
    std::vector<uint32_t> P = CELLPIXELS(IMAGE, 0, 0);
    SetDrawTarget(SCRMAINHAND);
    ReleaseImage(IMAGE);
    return P;
}
inline std::vector<uint32_t> REFERENCECELL(char C, uint32_t FORE, uint32_t BACK) {
    return REFERENCECELL({{C, FORE, BACK}});
}

}  // namespace renderfixture
