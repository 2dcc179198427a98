// Cursor movement and scrolling keys: one cell left or right along the
// chain, one screen row up or down, the ends of the screen row, a page up or
// down and the top or the bottom of the text. None of them draws; the
// dispatcher lays the text out, calibrates both cursors and scrolls cursor 1
// into view after each key.
//
// Left and Right step along the chain; Up, Down, Home and End move cursor 1
// on the grid (CURSOR1) and take the cell under it. Within one key, repeated
// steps work from the screen cell that the steps themselves keep.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"

namespace {

bool FUNC_UNWRAPPED() { return TEXTWRAPPING == 2; }

// Cursor 1's text column and text row (1 is the first of the text box).
int32_t FUNC_TEXTCOLUMN() { return CURSOR1.X - PADLEFT; }
int32_t FUNC_TEXTROW() { return CURSOR1.Y - PADTOP; }

// Arrow steps of a page move: the integer part of half the text height,
// plus one.
int32_t FUNC_PAGESTEPS() { return TEXTHEIGHT / 2 + 1; }

// The cells covered by the laid-out rows.
int64_t FUNC_MAPPEDCELLS() {
    int64_t SUM = 0;
    for (int32_t ROW = 1; ROW <= VISIBLELINES; ++ROW) SUM += FUNC_MAPPEDROWLENGTH(ROW);
    return SUM;
}

// True when the layout stops short of the end of the text: its rows do not
// cover every cell from the view start on.
bool FUNC_LAYOUTOPEN() { return FUNC_MAPPEDCELLS() < FUNC_LINEARCOUNT(STARTINDEX, EOC); }

// Lays the text out from the view start NEXT; when the layout no longer has
// V rows or reaches the end of the text, the view start goes back to what
// it was, laid out again, and the answer is false.
bool FUNC_TRYVIEWSTART(int32_t NEXT, int32_t V) {
    const int32_t OLD = STARTINDEX;
    STARTINDEX = NEXT;
    SUB_MAPTEXT();
    if (VISIBLELINES == V && FUNC_LAYOUTOPEN()) return true;
    STARTINDEX = OLD;
    SUB_MAPTEXT();
    return false;
}

// True when every line from the cell A up to the cell B ends within the
// layout's reach, so that the layout in wrap mode 2 shows each of them as a
// row of its own (a line whose end lies W x H cells or more from its start
// takes the rest of the text into one row).
bool FUNC_LINESFIT(int32_t A, int32_t B) {
    const int64_t REACH = int64_t(std::max<int32_t>(TEXTWIDTH, 1)) * std::max<int32_t>(TEXTHEIGHT, 2);
    // The text from A up to B (or the last cell) is read in pieces that grow
    // to a length that several threads read; RUN counts the cells since the
    // last line end.
    std::string PIECE;
    int64_t RUN = 0;
    for (int32_t K = A; K != EOC;) {
        PIECE.resize(
            std::clamp<size_t>(PIECE.size() * 4, size_t(1) << 12, size_t(4 * std::max<int64_t>(GATHERPART, 1))));
        const size_t GOT = FUNC_GATHERFORWARD(K, B, PIECE.data(), PIECE.size());
        if (GOT == 0) break;
        const char* AT = PIECE.data();
        const char* const END = AT + GOT;
        while (const void* LINEEND = std::memchr(AT, '\r', size_t(END - AT))) {
            if (RUN + (static_cast<const char*>(LINEEND) - AT) >= REACH) return false;
            RUN = 0;
            AT = static_cast<const char*>(LINEEND) + 1;
        }
        RUN += END - AT;
    }
    return true;
}

// Walks back from the cell FROM over COUNT line ends, without passing the
// view start; the line end reached, or 0 when the walk met the view start
// or the first cell first.
int32_t FUNC_LINEENDSBACK(int32_t FROM, int32_t COUNT) {
    // Each line end is found through the index, which passes over long
    // stretches without one.
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    const int32_t START = FUNC_TEXTCELL(STARTINDEX) ? FUNC_LINEARCOUNT(FIRST, STARTINDEX) : -1;
    int32_t K = FROM;
    for (int32_t FOUND = 0; FOUND < COUNT; ++FOUND) {
        if (K == STARTINDEX) return 0;
        const int32_t P = FUNC_PREVCELL(K);
        if (!FUNC_TEXTCELL(P)) return 0;
        const int32_t LINEEND = FUNC_NEARESTCR(P, false);
        if (LINEEND == 0) return 0;
        // The walk back from K meets the view start before the line end.
        if (START >= 0 && START > FUNC_LINEARCOUNT(FIRST, LINEEND) && START < FUNC_LINEARCOUNT(FIRST, K)) return 0;
        K = LINEEND;
    }
    return K;
}

// K down-arrow steps at once while each of them would drop the first row:
// cursor 1 on the last row of a full layout that does not reach the end of
// the text. The view start moves K rows on, the layout is made once, and
// the column clamp of every step runs on the row that each step brought to
// the bottom. False, with nothing changed, when the steps are not all of
// that kind.
bool FUNC_DROPROWS(int32_t K) {
    const int32_t V = VISIBLELINES;
    if (K < 2 || K > V - 1 || CURSOR1.Y != PADTOP + V) return false;
    int64_t SKIP = 0;
    for (int32_t ROW = 1; ROW <= K; ++ROW) SKIP += FUNC_MAPPEDROWLENGTH(ROW);
    const int32_t OLD = STARTINDEX;
    const int32_t NEXT = FUNC_NTHP(OLD, int32_t(std::min<int64_t>(SKIP + 1, int64_t(EOC) + 1)));
    if (!FUNC_TEXTCELL(NEXT) || NEXT == OLD) return false;
    // Layouts from the row starts in between hold at least as many rows as
    // this one: when it is full and open, each step in between met a full,
    // open layout too.
    if (!FUNC_TRYVIEWSTART(NEXT, V)) return false;
    for (int32_t ROW = V - K + 1; ROW <= V; ++ROW) SUB_COLUMNCLAMP(ROW);
    SUB_REASSIGNID1();
    return true;
}

// During the jump to the bottom in wrap modes 0 and 1, with cursor 1 on the
// last row of a full view and no horizontal scroll: every down step drops
// the first row and clamps cursor 1's column onto the row that comes to the
// bottom. The rows ahead are measured in one pass over the text, the view
// goes straight to a row start some pages before the end of the text (a
// whole number of double page moves on), cursor 1's column is clamped onto
// every row passed, and the remaining steps run from there.
void SUB_SKIPROWS() {
    const int32_t V = VISIBLELINES;
    const int32_t STEP = 2 * FUNC_PAGESTEPS();
    // Once cursor 1 is clamped into the first text column, the jump to a
    // line start near the end takes over (when the text has line ends
    // there): the rows are measured only that far.
    const bool LINESTOJUMPTO = FUNC_LINEENDSBACK(FUNC_PREVCELL(EOC), 2 * (std::max<int32_t>(TEXTHEIGHT, 2) + 2)) != 0;
    ROWSTREAM ROWS(STARTINDEX);
    // The rows are measured one after another; kept are only the starts of
    // the rows 0, STEP, 2 x STEP ... (ATROW) and cursor 1's column clamped
    // onto the rows V .. V + M x STEP - 1 (CLAMPED[M]): the view moves on by
    // a whole number of STEP rows.
    std::vector<int64_t> ATROW{0};
    std::vector<int32_t> CLAMPED{CURSOR1.X};
    int32_t REACHED = CURSOR1.X;  // cursor 1's column after the rows measured came to the bottom
    int64_t R = -1;               // the row just measured
    for (int64_t FROM = 0; ROWS.NEXT(); FROM = ROWS.ROWSTART) {
        R++;
        if ((R + 1) % STEP == 0) ATROW.push_back(ROWS.ROWSTART);
        if (R >= V) {
            REACHED = int32_t(std::min<int64_t>(REACHED, PADLEFT + ROWS.ROWSTART - FROM));
            if ((R - V + 1) % STEP == 0) CLAMPED.push_back(REACHED);
        }
        if (LINESTOJUMPTO && REACHED <= PADLEFT + 1 && R >= V + STEP + 3) break;
    }
    // Rows 0 .. N - 1 are measured; the drops bring rows V .. V + K - 1 to
    // the bottom and leave the view at row K.
    const int64_t N = R + 1;
    const int64_t K = (N - V - 3) / STEP * STEP;
    if (K < STEP) return;
    const int32_t X = CLAMPED[size_t(K / STEP)];
    if (!FUNC_TRYVIEWSTART(FUNC_NTHP(STARTINDEX, int32_t(ATROW[size_t(K / STEP)] + 1)), V)) return;
    CURSOR1.X = X;
    SUB_REASSIGNID1();
}

// During the jump to the bottom: once cursor 1 stands on the last row of a
// full view with no horizontal scroll, each down step only drops the first
// row (and, in wrap modes 0 and 1, clamps cursor 1's column). The view then
// goes straight to a row start some pages before the end of the text, and
// the remaining steps run from there. Without wrapping cursor 1 must stand
// in the first text column, where no later row moves it, and the view goes
// to a line start.
void SUB_SKIPTOWARDEND() {
    const int32_t V = VISIBLELINES;
    if (V < 2 || CURSOR1.Y != PADTOP + V || HSCROLL != 1) return;
    if (!FUNC_UNWRAPPED() && CURSOR1.X > PADLEFT + 1) {
        if (V == std::max<int32_t>(TEXTHEIGHT, 2) - 1) SUB_SKIPROWS();
        return;
    }
    if (CURSOR1.X > PADLEFT + 1) return;
    const int32_t LAST = FUNC_PREVCELL(EOC);
    if (!FUNC_TEXTCELL(LAST)) return;
    const int32_t LINEEND = FUNC_LINEENDSBACK(LAST, 2 * (std::max<int32_t>(TEXTHEIGHT, 2) + 2));
    if (LINEEND == 0) {
        // No line end to jump to: in wrap modes 0 and 1 the rows ahead are
        // measured instead.
        if (!FUNC_UNWRAPPED() && V == std::max<int32_t>(TEXTHEIGHT, 2) - 1) SUB_SKIPROWS();
        return;
    }
    if (FUNC_UNWRAPPED() && !FUNC_LINESFIT(STARTINDEX, LINEEND)) return;
    if (!FUNC_TRYVIEWSTART(FUNC_NEXTCELL(LINEEND), V)) return;
    SUB_REASSIGNID1();
}

// The view start that the left steps down to the cell TARGET reach when the
// view follows them: from the view start S, each step left from the view
// start moves it back by FUNC_BACKBREAK, so the result is the first of
// S, FUNC_BACKBREAK(S), ... that is TARGET or lies before it. TARGET lies
// before S. Such a walk back stops at every line end, so it is taken up at
// the first line end from TARGET on.
int32_t FUNC_VIEWSTARTABOVE(int32_t S, int32_t TARGET) {
    const int32_t LINEEND = FUNC_NEARESTCR(TARGET, true);
    return FUNC_BACKBREAKTO(LINEEND != 0 && FUNC_CELLAFTER(LINEEND, S) ? LINEEND : S, TARGET);
}

}  // namespace

// ---------------------------------------------------------------- mapped rows
int32_t FUNC_MAPPEDROWLENGTH(int32_t ROW) { return int32_t(std::min<int64_t>(FUNC_MAPPEDLENGTH(ROW), INT32_MAX / 2)); }

int32_t FUNC_ROWENDCOLUMN(int32_t ROW) { return PADLEFT + FUNC_MAPPEDROWLENGTH(ROW) - HSCROLL + 1; }

void SUB_COLUMNCLAMP(int32_t ROW) {
    const int32_t LENGTH = FUNC_MAPPEDROWLENGTH(ROW);
    const int32_t E = FUNC_ROWENDCOLUMN(ROW);
    if (CURSOR1.X <= E) return;
    if (E >= 0) {
        CURSOR1.X = E;
    } else if (LENGTH > TEXTWIDTH) {
        // The row's last character comes under cursor 1's column; the
        // horizontal scroll never falls below 1.
        HSCROLL = std::max(1, LENGTH + 1 - (CURSOR1.X - PADLEFT));
    } else {
        HSCROLL = 1;
        CURSOR1.X = PADLEFT + LENGTH;
    }
}

void SUB_DROPFIRSTROW() {
    const int32_t NEXT = FUNC_NTHP(STARTINDEX, FUNC_MAPPEDROWLENGTH(1) + 1);
    if (FUNC_TEXTCELL(NEXT)) STARTINDEX = NEXT;
}

// ---------------------------------------------------------------- positions
bool FUNC_TEXTCELL(int32_t K) { return K > BOC && K < EOC && FUNC_CELLIDENTITY(K) == K; }

bool FUNC_CELLAFTER(int32_t A, int32_t B) {
    if (A == B) return false;
    // A walk from A that does not meet B counts the cells up to the end.
    return FUNC_LINEARCOUNT(A, B) < FUNC_LINEARCOUNT(A, EOC);
}

int32_t FUNC_LINECOLUMN(int32_t K) {
    const int32_t P = FUNC_PREVCELL(K);
    if (!FUNC_TEXTCELL(P)) return 1;
    const int32_t LINEEND = FUNC_NEARESTCR(P, false);
    return LINEEND == 0 ? FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K) + 1 : FUNC_LINEARCOUNT(LINEEND, K);
}

// ---------------------------------------------------------------- the keys
void SUB_KEYLEFTARROW() {
    if (!FUNC_TEXTCELL(ID1)) return;
    const int32_t C = FUNC_TEXTCOLUMN();
    const int32_t R = FUNC_TEXTROW();
    ID1 = FUNC_NTHL(ID1, 2);
    if (C != 1) return;
    if (!FUNC_UNWRAPPED()) {
        // From the top-left text cell the view starts one display line up.
        if (R == 1) STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
    } else if (HSCROLL > 1) {
        HSCROLL--;
    } else if (R > 1) {
        // The end of the row above shows in the last text column.
        const int32_t H = FUNC_MAPPEDROWLENGTH(R - 1) - TEXTWIDTH + 1;
        if (H >= 1) HSCROLL = H;
    } else if (R == 1) {
        STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
    }
}

void SUB_KEYRIGHTARROW() {
    if (!FUNC_TEXTCELL(ID1)) return;
    const int32_t C = FUNC_TEXTCOLUMN();
    const int32_t R = FUNC_TEXTROW();
    const int32_t LAST = FUNC_MAPPEDROWLENGTH(R) - HSCROLL + 1;  // text column of the row's last character
    ID1 = FUNC_NTHP(ID1, 2);
    if (FUNC_UNWRAPPED()) {
        if (C >= TEXTWIDTH) {
            HSCROLL++;
            SUB_REASSIGNID1();
        }
        if (C >= LAST && R + 1 <= TEXTHEIGHT && VISIBLELINES > 1) HSCROLL = 1;
    } else if (C >= LAST && R == VISIBLELINES && VISIBLELINES > 1) {
        // From the end of the last laid-out row, also on the last cell of
        // the text, the view drops its first row.
        SUB_DROPFIRSTROW();
    }
}

void SUB_KEYUPARROW() {
    if (CURSOR1.Y > PADTOP + 1) {
        CURSOR1.Y--;
    } else {
        // On the top row the view moves up and cursor 1 keeps its screen
        // cell; the rows read below are those of the layout before.
        STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
    }
    SUB_COLUMNCLAMP(FUNC_TEXTROW());
    SUB_REASSIGNID1();
}

void SUB_KEYDWNARROW() {
    if (CURSOR1.Y == PADTOP + VISIBLELINES) {
        // On the last laid-out row the view drops its first row and cursor 1
        // keeps its screen cell.
        if (VISIBLELINES > 1) {
            SUB_DROPFIRSTROW();
            SUB_MAPTEXT();
        }
    } else {
        CURSOR1.Y++;
    }
    const int32_t R = FUNC_TEXTROW();
    if (R > TEXTHEIGHT + 1) return;
    SUB_COLUMNCLAMP(R);
    SUB_REASSIGNID1();
}

void SUB_KEYHOME() {
    if (FUNC_UNWRAPPED()) HSCROLL = 1;
    CURSOR1.X = PADLEFT + 1;
    SUB_REASSIGNID1();
}

void SUB_KEYEND() {
    if (!FUNC_UNWRAPPED()) {
        CURSOR1.X = PADLEFT + FUNC_MAPPEDROWLENGTH(FUNC_TEXTROW());
        SUB_REASSIGNID1();
        return;
    }
    // Without wrapping cursor 1 goes to the line's end along the chain, and
    // the view shows that end in the last text column.
    if (FUNC_TEXTCELL(ID1))
        while (FUNC_CELLCONTENT(ID1) != '\r' && FUNC_NEXTCELL(ID1) != EOC) ID1 = FUNC_NEXTCELL(ID1);
    const int32_t H = FUNC_MAPPEDROWLENGTH(FUNC_TEXTROW()) - TEXTWIDTH + 1;
    if (H > 0) HSCROLL = H;
}

void SUB_KEYPGUP() {
    for (int32_t I = FUNC_PAGESTEPS(); I > 0; --I) SUB_KEYUPARROW();
}

void SUB_KEYPGDN() { SUB_DOWNSTEPS(FUNC_PAGESTEPS()); }

void SUB_JUMPTOTOP() {
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    SUB_MAPANDCALIBRATE();
}

void SUB_JUMPTOBOTTOM() {
    for (;;) {
        const int32_t BEFORE = STARTINDEX;
        SUB_KEYPGDN();
        SUB_KEYPGDN();
        if (STARTINDEX == BEFORE) break;
        SUB_SKIPTOWARDEND();
    }
    // The down steps leave cursor 1 on the text's last cell, read through the
    // row below the last one laid out, once the view has scrolled. With a
    // single row laid out (a text of one row) there is nothing to scroll and
    // no step moves: cursor 1 goes to that last cell all the same.
    const int32_t LAST = FUNC_PREVCELL(EOC);
    if (VISIBLELINES <= 1 && FUNC_TEXTCELL(LAST)) ID1 = LAST;
}

// ---------------------------------------------------------------- moves of many cells
void SUB_DOWNSTEPS(int32_t N) {
    while (N > 0) {
        const int32_t K = std::min<int32_t>(N, VISIBLELINES - 1);
        if (K >= 2 && FUNC_DROPROWS(K)) {
            N -= K;
            continue;
        }
        SUB_KEYDWNARROW();
        N--;
    }
}

void SUB_STEPFORWARD(int32_t N) {
    if (N <= 0 || !FUNC_TEXTCELL(ID1)) return;
    const int32_t C = FUNC_TEXTCOLUMN();
    const int32_t R = FUNC_TEXTROW();
    const int32_t TARGET = FUNC_NTHP(ID1, N + 1);
    if (FUNC_UNWRAPPED()) {
        const int32_t LAST = FUNC_MAPPEDROWLENGTH(R) - HSCROLL + 1;
        const bool CROSSED = TARGET != ID1 && FUNC_COUNTCR(ID1, FUNC_PREVCELL(TARGET)) > 0;
        if (C >= TEXTWIDTH) {
            // From the last text column every step scrolls one column on,
            // until a line end brings cursor 1 to the next line's start.
            if (CROSSED)
                HSCROLL = std::max(1, FUNC_LINECOLUMN(TARGET) - TEXTWIDTH + 1);
            else
                HSCROLL += FUNC_LINEARCOUNT(ID1, TARGET);
        } else {
            if (C >= LAST && R + 1 <= TEXTHEIGHT && VISIBLELINES > 1) HSCROLL = 1;
            // A target on a later line that would lie left of the shown
            // columns is shown from the line's start.
            if (CROSSED) {
                const int32_t COLUMN = FUNC_LINECOLUMN(TARGET);
                if (COLUMN < HSCROLL) HSCROLL = std::max(1, COLUMN - TEXTWIDTH + 1);
            }
        }
    }
    // In wrap modes 0 and 1 a right step scrolls only from the end of the
    // last laid-out row, onto the row below it; the scrolling after the key
    // moves the view that far (and no farther) in any case.
    ID1 = TARGET;
    SUB_VIEWAHEAD();
}

namespace {

// Cursor 2 above the view start S counts as lying after every cell in view,
// so the calibration after each left step keeps it until a step from the
// view start brings the view onto its display row: that step's calibration
// pulls cursor 2 onto cursor 1, which then stands on the row's last cell.
// That cell, or 0 when the view never reaches cursor 2's row. Each step
// moves the view start back by FUNC_BACKBREAK, which stops on every line
// end: the walk is taken up at the first line end after cursor 2.
int32_t FUNC_CURSOR2CATCH(int32_t S) {
    int32_t X = S;
    for (int32_t K = FUNC_NEXTCELL(ID2); K != S && FUNC_TEXTCELL(K); K = FUNC_NEXTCELL(K))
        if (FUNC_CELLCONTENT(K) == '\r') {
            X = K;
            break;
        }
    for (;;) {
        const int32_t Y = FUNC_BACKBREAK(X);
        if (Y == X || !FUNC_TEXTCELL(Y)) return 0;
        for (int32_t K = Y; K != X; K = FUNC_NEXTCELL(K))
            if (K == ID2) return FUNC_PREVCELL(X);
        X = Y;
    }
}

}  // namespace

void SUB_STEPBACK(int32_t N) {
    if (N <= 0 || !FUNC_TEXTCELL(ID1)) return;
    SUB_KEYLEFTARROW();
    SUB_MAPANDCALIBRATE();
    if (--N == 0) return;
    const int32_t TARGET = FUNC_NTHL(ID1, N + 1);
    // Where the steps would pull a cursor 2 that lies above the view.
    const int32_t CATCH =
        ID2 != ID1 && FUNC_TEXTCELL(ID2) && FUNC_CELLAFTER(ID2, STARTINDEX) && FUNC_CELLAFTER(TARGET, STARTINDEX)
            ? FUNC_CURSOR2CATCH(STARTINDEX)
            : 0;
    const auto SUB_CATCHCURSOR2 = [CATCH, TARGET] {
        if (CATCH != 0 && !FUNC_CELLAFTER(CATCH, TARGET)) ID2 = CATCH;
    };
    if (!FUNC_UNWRAPPED()) {
        // Only a step from the view start moves the view (cursor 1 then
        // stands in the top-left text cell).
        if (FUNC_CELLAFTER(TARGET, STARTINDEX)) STARTINDEX = FUNC_VIEWSTARTABOVE(STARTINDEX, TARGET);
        ID1 = TARGET;
        SUB_CATCHCURSOR2();
        SUB_MAPANDCALIBRATE();
        return;
    }
    // Without wrapping the view rules act in the first text column of any
    // row; the steps between are taken in runs.
    while (N > 0) {
        const int32_t C = FUNC_TEXTCOLUMN();
        const int32_t R = FUNC_TEXTROW();
        const bool PLACED = R >= 1 && R <= VISIBLELINES && C >= 1;
        if (PLACED && C > 1) {
            // Along the row towards its first text column.
            const int32_t STEPS = std::min(N, C - 1);
            ID1 = FUNC_NTHL(ID1, STEPS + 1);
            CURSOR1.X -= STEPS;
            N -= STEPS;
        } else if (PLACED && HSCROLL > 1) {
            // In the first text column each step scrolls one column back.
            const int32_t STEPS = std::min(N, HSCROLL - 1);
            ID1 = FUNC_NTHL(ID1, STEPS + 1);
            HSCROLL -= STEPS;
            N -= STEPS;
        } else if (PLACED && R == 1 && FUNC_CELLAFTER(TARGET, STARTINDEX)) {
            // From the view start up: the view goes back line by line.
            STARTINDEX = FUNC_VIEWSTARTABOVE(STARTINDEX, TARGET);
            ID1 = TARGET;
            N = 0;
        } else if (!PLACED) {
            // Cursor 1 outside the laid-out rows: no view rule acts until it
            // comes back onto them.
            const int32_t FROM = HSCROLL > 1 ? FUNC_NTHP(STARTINDEX, HSCROLL) : STARTINDEX;
            const int64_t MAPPED = FUNC_MAPPEDCELLS();
            const int32_t SHOWN = MAPPED > 0 ? FUNC_NTHP(FROM, int32_t(std::min<int64_t>(MAPPED, EOC))) : 0;
            const int32_t STEPS = FUNC_TEXTCELL(SHOWN) ? FUNC_LINEARCOUNT(SHOWN, ID1) : 0;
            if (STEPS <= 0 || STEPS >= N || FUNC_CELLAFTER(ID1, FROM) || !FUNC_CELLAFTER(SHOWN, ID1)) {
                ID1 = TARGET;
                N = 0;
            } else {
                N -= STEPS;
                ID1 = SHOWN;
                SUB_MAPANDCALIBRATE();
            }
        } else {
            SUB_KEYLEFTARROW();
            SUB_MAPANDCALIBRATE();
            N--;
        }
    }
    SUB_CATCHCURSOR2();
    SUB_MAPANDCALIBRATE();
}

namespace {

// In wrap modes 0 and 1, with cursor 1 four text boxes or more below the
// view start, the scrolling after the key measures the rows from the view
// start on and moves the view start straight to the start of the row H + 2
// rows above cursor 1's row (SUB_AUTOSCROLL), the calibration from the view
// start as it stood having settled cursor 2. The same is done here, where a
// text that a search read may still be kept.
void SUB_ROWSAHEAD() {
    const int64_t W = std::max<int32_t>(TEXTWIDTH, 1), H = std::max<int32_t>(TEXTHEIGHT, 2);
    if (!FUNC_CELLAFTER(STARTINDEX, ID1)) return;
    const int64_t D = FUNC_LINEARCOUNT(STARTINDEX, ID1);
    if (D < 4 * W * H) return;
    SUB_MAPANDCALIBRATE();
    ROWSTREAM ROWS(STARTINDEX);
    const int64_t OFFSET = ROWS.FUNC_ROWSBEFORE(D, H + 2);
    if (OFFSET >= 0) STARTINDEX = FUNC_NTHP(STARTINDEX, int32_t(OFFSET + 1));
}

}  // namespace

void SUB_VIEWAHEAD() {
    if (!FUNC_TEXTCELL(ID1) || !FUNC_TEXTCELL(STARTINDEX)) return;
    // Scrolling row by row from the view start passes the start of the line
    // some text heights above cursor 1 (every line end ends a row).
    const int32_t LINEEND = FUNC_LINEENDSBACK(ID1, std::max<int32_t>(TEXTHEIGHT, 2) + 2);
    if (LINEEND == 0) {
        if (!FUNC_UNWRAPPED()) SUB_ROWSAHEAD();
        return;
    }
    // Without wrapping, a line too long to lay out anywhere before cursor 1
    // ends the scrolling there, as soon as it comes into the view.
    if (FUNC_UNWRAPPED() && !FUNC_LINESFIT(STARTINDEX, ID1)) return;
    // The calibration made with the view as it stands settles cursor 2
    // first, as the one after the key would.
    SUB_MAPANDCALIBRATE();
    STARTINDEX = FUNC_NEXTCELL(LINEEND);
}
