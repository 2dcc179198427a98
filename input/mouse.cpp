// The mouse buttons, the wheel and the scroll-bar clicks. The left button
// puts cursor 1 on the clicked character, jumps through the text from the
// vertical scroll bar and moves cursor 1 along its row from the horizontal
// one; the right button puts cursor 2 on the clicked character and switches
// to selection mode; the middle button acts as Esc; the wheel moves cursor 1
// one row. Each routine reads the pointer itself; none draws.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The pointer cell: the pointer's pixel position divided by the font cell
// (as 32-bit floats), taken down to the next lower whole number.
int32_t FUNC_POINTERCELL(int32_t PIXELS, int16_t CELL) {
    const float SIZE = CELL > 0 ? float(CELL) : 1.0f;
    const float AT = std::floor(float(PIXELS) / SIZE);
    if (!(AT > -1.0e9f)) return -1000000000;
    if (AT > 1.0e9f) return 1000000000;
    return int32_t(AT);
}
int32_t FUNC_POINTERCOLUMN() { return FUNC_POINTERCELL(GetMouseX(), FONTWIDTH); }
int32_t FUNC_POINTERROW() { return FUNC_POINTERCELL(GetMouseY(), FONTHEIGHT); }

bool FUNC_TEXTCOLUMNS(int32_t COLUMN) { return COLUMN >= PADLEFT + 1 && COLUMN <= PADLEFT + TEXTWIDTH; }

// The number of steps from a row's or the text's first cell that the bar
// click at FRACTION F of its length reaches over a stretch of N steps: the
// count of i from 1 to N with i / N below F (64-bit floats).
int64_t FUNC_BARSTEPS(int64_t N, double F) {
    if (N <= 0) return 0;
    const double NN = double(N);
    // The first i with i / N at least F, found near F x N and settled with
    // the same division the count uses.
    int64_t I = int64_t(std::ceil(F * NN));
    if (I < 1) I = 1;
    if (I > N + 1) I = N + 1;
    while (I > 1 && double(I - 1) / NN >= F) I--;
    while (I <= N && double(I) / NN < F) I++;
    return I - 1;
}

}  // namespace

int16_t FUNC_MOUSEBUTTON1() {
    const int32_t COLUMN = FUNC_POINTERCOLUMN();
    const int32_t ROW = FUNC_POINTERROW();
    if (FUNC_TEXTCOLUMNS(COLUMN) && ROW >= PADTOP + 1 && ROW <= PADTOP + TEXTHEIGHT - 1) SUB_MOUSEBUTTON1CURSOR();
    if (COLUMN == WINDOWWIDTH) SUB_MOUSEBUTTON1VSCROLL();
    if (ROW == WINDOWHEIGHT - 1) SUB_MOUSEBUTTON1HSCROLL();
    return 1;
}

int16_t FUNC_MOUSEBUTTON2() {
    CURSORMODE = 1;
    const int32_t COLUMN = FUNC_POINTERCOLUMN();
    const int32_t ROW = FUNC_POINTERROW();
    if (!FUNC_TEXTCOLUMNS(COLUMN) || ROW < PADTOP + 1 || ROW > PADTOP + TEXTHEIGHT) return 1;
    const int32_t E = FUNC_ROWENDCOLUMN(ROW - PADTOP);
    if (COLUMN <= E) {
        CURSOR2 = VECTOR2I{COLUMN, ROW};
    } else if (E >= 0) {
        CURSOR2 = VECTOR2I{E, ROW};
    } else if (CURSOR2.X < 0 || CURSOR2.Y < 0) {
        // Cursor 2 stays where it was. When the view does not show it, its
        // grid cell is only the mark (-1, -1), which names no cell of the
        // text: its cell stays as well.
        return 1;
    }
    SUB_REASSIGNID2();
    return 1;
}

int16_t FUNC_MOUSEBUTTON3() {
    SUB_KEYESC();
    return 1;
}

int16_t FUNC_MOUSEWHEELUP() {
    SUB_KEYUPARROW();
    return 1;
}

int16_t FUNC_MOUSEWHEELDOWN() {
    SUB_KEYDWNARROW();
    return 1;
}

void SUB_MOUSEBUTTON1CURSOR() {
    const int32_t ROW = FUNC_POINTERROW();
    CURSOR1.X = FUNC_POINTERCOLUMN();
    SUB_COLUMNCLAMP(ROW - PADTOP);
    CURSOR1.Y = ROW;
    SUB_REASSIGNID1();
}

void SUB_MOUSEBUTTON1VSCROLL() {
    const int32_t ROW = FUNC_POINTERROW();
    if (ROW < PADTOP + 1 || ROW > PADTOP + TEXTHEIGHT - 1 || !FUNC_TEXTCELL(ID1)) return;
    const int32_t FIRST = FUNC_NTHL(ID1, EOC + 1);
    const int32_t LAST = FUNC_NTHP(ID1, EOC + 1);
    int32_t TARGET = FIRST;
    if (ROW == PADTOP + TEXTHEIGHT - 1) {
        TARGET = LAST;
    } else if (ROW != PADTOP + 1) {
        // The bar maps the whole text: the row's share of the bar's height.
        const int64_t N = FUNC_LINEARCOUNT(FIRST, LAST);
        const double F = double(ROW - PADTOP + 1) / double(WINDOWHEIGHT - PADTOP);
        TARGET = FUNC_NTHP(FIRST, int32_t(FUNC_BARSTEPS(N, F) + 1));
    }
    STARTINDEX = TARGET;
    ID1 = TARGET;
}

void SUB_MOUSEBUTTON1HSCROLL() {
    const int32_t COLUMN = FUNC_POINTERCOLUMN();
    if (!FUNC_TEXTCOLUMNS(COLUMN) || !FUNC_TEXTCELL(ID1) || !FUNC_TEXTCELL(STARTINDEX)) return;
    const int32_t FORMER = ID1;
    // The bar maps cursor 1's row from its first cell (the line's start in
    // wrap mode 2, whatever the horizontal scroll).
    const int32_t START = FUNC_NTHP(STARTINDEX, std::max(1, FUNC_FINDJUMPS(PADLEFT + 1, CURSOR1.Y)));
    const int64_t N = FUNC_MAPPEDROWLENGTH(CURSOR1.Y - PADTOP);
    const double F = double(COLUMN - PADLEFT) / double(WINDOWWIDTH - PADLEFT);
    ID1 = FUNC_NTHP(START, int32_t(FUNC_BARSTEPS(N, F) + 1));
    // Cursor 1 keeps its screen column: the view scrolls by the distance it
    // moved.
    const int64_t MOVED = int64_t(FUNC_LINEARCOUNT(STARTINDEX, ID1)) - FUNC_LINEARCOUNT(STARTINDEX, FORMER);
    int64_t SCROLL = HSCROLL;
    if (TEXTWRAPPING == 2) SCROLL += MOVED;
    HSCROLL = int32_t(std::clamp<int64_t>(SCROLL, 1, INT32_MAX / 2));
}
