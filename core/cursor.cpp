// The two cursors: their grid positions from their cells after a layout, the
// cell under a grid position, scrolling the view after cursor 1, and the
// cells next to them that the chain's audit watches for hand edits.
#include <algorithm>
#include <vector>

#include "core/chain.h"
#include "core/chainindex.h"
#include "core/view.h"

int32_t ID1 = 1;
int32_t ID2 = 1;
VECTOR2I CURSOR1 = {0, 0};
VECTOR2I CURSOR2 = {0, 0};

namespace {

// The length of mapped row I; rows that do not exist count as empty.
int64_t FUNC_ROWLENGTH(int64_t I) {
    if (I < 0 || static_cast<size_t>(I) >= LINEASMAPPED.size()) return 0;
    return FUNC_MAPPEDLENGTH(static_cast<int32_t>(I));
}

// The cells covered by the laid-out rows.
int64_t FUNC_MAPPEDCELLS() {
    int64_t T = 0;
    for (int32_t I = 1; I <= VISIBLELINES; ++I) T += FUNC_ROWLENGTH(I);
    return T;
}

// The laid-out row that takes the cell ID, counting the cells from K on: its
// number I and the cell's column X in it (from 1); I = VISIBLELINES + 1 and
// X = -1 when no row takes it. Only a count below the cells of the
// laid-out rows places the cell, so the walk stops there.
void SUB_FINDROW(int32_t K, int32_t ID, int32_t& I, int64_t& X) {
    const int64_t MAPPED = FUNC_MAPPEDCELLS();
    int64_t D = 0;
    if (MAPPED > 0) D = FUNC_LINEARCOUNTPROTO(K, ID, static_cast<int32_t>(std::min<int64_t>(MAPPED, INT32_MAX)));
    int64_t S = 0;
    X = -1;
    for (I = 1; I <= VISIBLELINES; ++I) {
        const int64_t LEN = FUNC_ROWLENGTH(I);
        if (S + LEN > D) {
            X = D - S + 1;
            return;
        }
        S += LEN;
    }
}

// The cell under the grid position (X, Y), counted from the view start.
int32_t FUNC_CELLUNDER(const VECTOR2I& AT) {
    int64_t COUNT = static_cast<int64_t>(FUNC_FINDJUMPS(AT.X, AT.Y)) + HSCROLL - 1;
    // A count below 1 would name the head sentinel: the view start is the
    // nearest text cell.
    COUNT = std::clamp<int64_t>(COUNT, 1, static_cast<int64_t>(EOC) + 1);
    return FUNC_NTHP(STARTINDEX, static_cast<int32_t>(COUNT));
}

// Scrolling row by row towards a cursor 1 far below the view passes every
// row start up to the one that puts cursor 1 on row H - 1; in wrap modes 0
// and 1 the view start goes straight to a row start a few rows before that
// one (the layouts in between only drop their first row), and the rows
// that remain are scrolled one by one. Cursor 2 keeps what the calibration
// from the first view start made of it: the view start never passes
// cursor 1, so cursor 2 stays on the same side of it.
void SUB_SCROLLAHEAD(int32_t H) {
    if (TEXTWRAPPING == 2 || !FUNC_INTEXT(ID1) || !FUNC_INTEXT(STARTINDEX)) return;
    int64_t RANKS = 0, RANK1 = 0, CRS = 0;
    if (!FUNC_LOCATECELL(STARTINDEX, RANKS, CRS) || !FUNC_LOCATECELL(ID1, RANK1, CRS)) return;
    const int64_t D = RANK1 - RANKS;
    if (D < int64_t(4) * std::max<int32_t>(TEXTWIDTH, 1) * H) return;
    ROWSTREAM ROWS(STARTINDEX);
    const int64_t OFFSET = ROWS.FUNC_ROWSBEFORE(D, int64_t(H) + 2);
    if (OFFSET < 0) return;
    STARTINDEX = FUNC_NTHP(STARTINDEX, static_cast<int32_t>(OFFSET + 1));
    SUB_MAPANDCALIBRATE();
}

}  // namespace

void SUB_MAPANDCALIBRATE() {
    SUB_MAPTEXT();
    SUB_CALIBRATECURSOR(ID1);
    SUB_CALIBRATECURSOR(ID2);
    SUB_WATCHCURSORS();
}

void SUB_WATCHCURSORS() {
    const int32_t CELLS[CHAINWATCHCELLS] = {ID1, FUNC_INTEXT(ID1) ? FUNC_PREVCELL(ID1) : -1,
                                            FUNC_INTEXT(ID1) ? FUNC_NEXTCELL(ID1) : -1, ID2};
    SUB_CHAINWATCH(CELLS);
}

void SUB_CALIBRATECURSOR(int32_t ID) {
    bool SHOWN2 = true;
    int32_t K = STARTINDEX;
    if (TEXTWRAPPING == 2 && HSCROLL > 1) K = FUNC_NTHP(STARTINDEX, HSCROLL);
    int32_t I = 1;
    int64_t X = -1;
    SUB_FINDROW(K, ID, I, X);

    if (ID == ID2 && FUNC_ROWLENGTH(I) - HSCROLL + 1 < X) SHOWN2 = false;
    if (ID == ID1) CURSOR1 = VECTOR2I{static_cast<int32_t>(PADLEFT + X), PADTOP + I};
    if (ID == ID2) {
        if (ID1 == ID2 || FUNC_LINEARCOUNT(STARTINDEX, ID1) >= FUNC_LINEARCOUNT(STARTINDEX, ID2)) {
            ID2 = ID1;
            CURSOR2 = CURSOR1;
        } else if (X == -1) {
            SHOWN2 = false;
        } else {
            CURSOR2 = VECTOR2I{static_cast<int32_t>(PADLEFT + X), PADTOP + I};
        }
    }
    if (!SHOWN2) CURSOR2 = VECTOR2I{-1, -1};
}

int32_t FUNC_FINDJUMPS(int32_t X, int32_t Y) {
    int64_t SUM = 0;
    for (int64_t R = 1; R <= static_cast<int64_t>(Y) - PADTOP - 1; ++R) SUM += FUNC_ROWLENGTH(R);
    SUM += static_cast<int64_t>(X) - PADLEFT;
    return static_cast<int32_t>(std::clamp<int64_t>(SUM, INT32_MIN, INT32_MAX));
}

void SUB_REASSIGNID1() { ID1 = FUNC_CELLUNDER(CURSOR1); }

void SUB_REASSIGNID2() { ID2 = FUNC_CELLUNDER(CURSOR2); }

bool FUNC_CURSOR2INBOX() {
    return PADLEFT < CURSOR2.X && CURSOR2.X < PADLEFT + TEXTWIDTH + 1 && PADTOP < CURSOR2.Y &&
           CURSOR2.Y < PADTOP + TEXTHEIGHT;
}

void SUB_AUTOSCROLL() {
    const int32_t H = std::max<int32_t>(TEXTHEIGHT, 2);
    if (TEXTWRAPPING == 2 && HSCROLL > 1) {
        // Unwrapped lines scrolled sideways: a cursor 1 cell left of the shown
        // columns of its row cannot be placed (the count starts HSCROLL - 1
        // cells on); the view scrolls back so that it shows.
        int32_t ROW = 1;
        int64_t COLUMN = -1;
        SUB_FINDROW(STARTINDEX, ID1, ROW, COLUMN);
        if (COLUMN != -1 && COLUMN < HSCROLL) {
            HSCROLL = COLUMN <= TEXTWIDTH ? 1 : static_cast<int32_t>(COLUMN);
            SUB_MAPANDCALIBRATE();
        }
    }
    if (CURSOR1.Y > PADTOP + H - 1) SUB_SCROLLAHEAD(H);
    while (CURSOR1.Y > PADTOP + H - 1) {
        // The view drops its first row; at the last cell nothing moves.
        const int32_t NEXTSTART = FUNC_NTHP(STARTINDEX, static_cast<int32_t>(FUNC_ROWLENGTH(1) + 1));
        if (NEXTSTART == STARTINDEX || NEXTSTART <= 0) break;
        STARTINDEX = NEXTSTART;
        SUB_MAPANDCALIBRATE();
    }
    if (TEXTWRAPPING == 2) {
        const int32_t RIGHT = PADLEFT + TEXTWIDTH;
        if (CURSOR1.X > RIGHT) {
            HSCROLL += CURSOR1.X - RIGHT;
            CURSOR1.X = RIGHT;
        }
    }
}

int32_t FUNC_NUMVISIBLECHARS() { return static_cast<int32_t>(std::min<int64_t>(FUNC_MAPPEDCELLS(), INT32_MAX)); }

namespace {

// The cell at position AT of the text (0 the first; the last cell for a
// position past the end).
int32_t FUNC_CELLATPOSITION(int64_t AT) {
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    const int64_t LAST = FUNC_LINEARCOUNT(FIRST, FUNC_PREVCELL(EOC));
    return FUNC_NTHP(FIRST, static_cast<int32_t>(std::clamp<int64_t>(AT, 0, LAST) + 1));
}

}  // namespace

int64_t FUNC_VIEWPOSITION() {
    if (FUNC_CELLIDENTITY(STARTINDEX) != STARTINDEX || STARTINDEX == BOC || STARTINDEX == EOC) return -1;
    return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), STARTINDEX);
}

void SUB_PLACEATCHANGE(int64_t AT, int64_t VIEW, int64_t SAMEHEAD) {
    ID1 = FUNC_CELLATPOSITION(AT);
    ID2 = ID1;
    if (VIEW >= 0 && VIEW < SAMEHEAD && VIEW <= AT) {
        STARTINDEX = FUNC_CELLATPOSITION(VIEW);
        if (FUNC_COUNTCR(STARTINDEX, ID1) < std::max<int32_t>(TEXTHEIGHT, 1)) return;
    }
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    const int32_t BEFORE = ID1 == FIRST ? 0 : FUNC_NEARESTCR(FUNC_PREVCELL(ID1), false);
    STARTINDEX = BEFORE == 0 ? FIRST : FUNC_NEXTCELL(BEFORE);
}
