// The frame around the text box: its box-drawing lines, the horizontal and
// vertical scroll bars, and the top and bottom status bars.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "render/render.h"

namespace {

// The characters of the frame and the bars (code page 437).
const std::string CORNERTOPLEFT(1, char(218));
const std::string CORNERTOPRIGHT(1, char(191));
const std::string CORNERBOTTOMLEFT(1, char(192));
const std::string CORNERBOTTOMRIGHT(1, char(217));
const std::string LINEACROSS(1, char(196));
const std::string LINEDOWN(1, char(179));
const char TRACK = char(177);
const std::string INBOXMARK(1, char(228));
const std::string SWATCH(1, char(254));
const std::string SQUAREWRAPMARK(1, char(240));
const std::string FLUIDWRAPMARK(1, char(247));
const std::string SELECTIONMARK(1, char(176));
// Beside the title: the active tab's text differs from its file.
const std::string DIFFERSMARK(1, char(249));
// The wrap mode's mark follows this many of the switches' marks.
constexpr int32_t WRAPMARKPLACE = 2;

std::string FUNC_DECIMAL(int64_t VALUE) { return std::to_string(VALUE); }

// Whether tab TAB has a file that its text differs from.
bool FUNC_TABDIFFERS(int32_t TAB) {
    const auto AT = TABFILES.find(TAB);
    return AT != TABFILES.end() && AT->second.DIFFERS;
}

// The line of a cursor's cell as the bottom bar shows it: the CRs before the
// cell, plus one.
int32_t FUNC_LINENUMBER(int32_t ID) {
    if (ID <= BOC || ID >= int32_t(FUNC_CHAINSIZE())) return 1;
    return FUNC_COUNTCR(BOC, FUNC_PREVCELL(ID)) + 1;
}

// "(L" line, ", H" scroll when scrolled sideways, and a blank.
std::string FUNC_LINEPART(int32_t ID) {
    std::string T = "(L" + FUNC_DECIMAL(FUNC_LINENUMBER(ID));
    if (HSCROLL > 1) T += ", H" + FUNC_DECIMAL(HSCROLL);
    return T + " ";
}

// A switch mark of the top bar: lit while the switch is on.
void SUB_PRINTSWITCHMARK(int32_t COLUMN, const std::string& MARK, int16_t SWITCH) {
    SUB_STRINGPRINT(COLUMN, PADTOP, MARK, SWITCH == 1 ? STATUSBARFACE : WIRECOLOR, BACKGROUNDCOLOR);
}

}  // namespace

void SUB_PRINTWIRES() {
    SUB_STRINGPRINT(WINDOWWIDTH, WINDOWHEIGHT - 1, CORNERBOTTOMRIGHT, WIRECOLOR, BACKGROUNDCOLOR);
    SUB_STRINGPRINT(PADLEFT, WINDOWHEIGHT - 1, CORNERBOTTOMLEFT, WIRECOLOR, BACKGROUNDCOLOR);
    for (int32_t Y = PADTOP + 1; Y <= WINDOWHEIGHT - 2; Y++)
        SUB_STRINGPRINT(PADLEFT, Y, LINEDOWN, WIRECOLOR, BACKGROUNDCOLOR);
    SUB_STRINGPRINT(PADLEFT, PADTOP, CORNERTOPLEFT, WIRECOLOR, BACKGROUNDCOLOR);
    SUB_STRINGPRINT(WINDOWWIDTH, PADTOP, CORNERTOPRIGHT, WIRECOLOR, BACKGROUNDCOLOR);
    // The top line between the corners, in one run.
    const int32_t CELLS = WINDOWWIDTH - 1 - PADLEFT;
    if (CELLS > 0)
        SUB_STRINGPRINT(PADLEFT + 1, PADTOP, std::string(size_t(CELLS), LINEACROSS[0]), WIRECOLOR, BACKGROUNDCOLOR);
}

void SUB_HORIZONTALSCROLLBAR() {
    const int32_t ROW = WINDOWHEIGHT - 1;
    const int32_t CELLS = WINDOWWIDTH - 1 - PADLEFT;
    if (CELLS > 0) SUB_STRINGPRINT(PADLEFT + 1, ROW, std::string(size_t(CELLS), TRACK), SCROLLBARBASE, BACKGROUNDCOLOR);
    // Cursor 1's place in its mapped row: steps from the row's first cell.
    const int32_t ROWFIRST = FUNC_NTHP(STARTINDEX, FUNC_FINDJUMPS(PADLEFT + 1, CURSOR1.Y));
    const int64_t A = ROWFIRST > BOC ? FUNC_LINEARCOUNT(ROWFIRST, ID1) : 0;
    const int64_t B = FUNC_MAPPEDLENGTH(CURSOR1.Y - PADTOP);
    double F = 0;
    if (B != 1) {
        F = double((long double)A / (long double)(B - 1));
        if (F > 1) F = 1;
        if (B == 0) F = 0;
    }
    const int32_t THUMB = PADLEFT + 1 + int32_t(std::floor(F * (WINDOWWIDTH - PADLEFT - 2)));
    SUB_STRINGPRINT(THUMB, ROW, "%", SCROLLBARFACE, SCROLLBARBACK);
    SUB_STRINGPRINT(CURSOR1.X, ROW, "^", SCROLLBARFACE, SCROLLBARBACK);
}

double FUNC_VERTICALSCROLLBAR() {
    const std::string TRACKCELL(1, TRACK);
    for (int32_t Y = PADTOP + 1; Y <= WINDOWHEIGHT - 2; Y++)
        SUB_STRINGPRINT(WINDOWWIDTH, Y, TRACKCELL, SCROLLBARBASE, BACKGROUNDCOLOR);
    // Cursor 1's place in the whole text. The first and the last text cell
    // are the sentinels' neighbours; the counts come from the chain's
    // position index, so no frame walks the text.
    double F = 1;
    if (BOC >= 0 && EOC > BOC && EOC < int32_t(FUNC_CHAINSIZE())) {
        const int32_t FIRST = FUNC_NEXTCELL(BOC);
        const int32_t LAST = FUNC_PREVCELL(EOC);
        const int64_t A = FUNC_LINEARCOUNT(ID1, LAST);
        const int64_t B = FUNC_LINEARCOUNT(FIRST, LAST);
        if (B != 0) F = double(1.0L - (long double)A / (long double)B);
    }
    const int32_t THUMB = PADTOP + 1 + int32_t(std::floor(F * (WINDOWHEIGHT - PADTOP - 3)));
    SUB_STRINGPRINT(WINDOWWIDTH, THUMB, "%", SCROLLBARFACE, SCROLLBARBACK);
    SUB_STRINGPRINT(WINDOWWIDTH, CURSOR1.Y, "<", SCROLLBARFACE, SCROLLBARBACK);
    SUB_STRINGPRINT(PADLEFT, CURSOR1.Y, ">", SCROLLBARFACE, SCROLLBARBACK);
    return F;
}

void SUB_PRINTSTATUSBARS(const double& FRACTION) {
    // Top bar: the left part runs from the title rightwards, the right part
    // from the corner leftwards.
    int32_t X = 0;
    const auto LEFTAT = [&X]() { return PADLEFT + X + 1; };
    const auto RIGHTAT = [&X]() { return WINDOWWIDTH - X; };
    const std::string TITLE = "[Vorn]";
    SUB_STRINGPRINT(LEFTAT(), PADTOP, TITLE, TITLECOLOR, BACKGROUNDCOLOR);
    X = int32_t(TITLE.size());
    // The free cell after the title marks an active tab that differs from
    // its file; the number of another such tab is drawn in the title's
    // colour.
    if (FUNC_TABDIFFERS(TABACTIVE)) SUB_STRINGPRINT(LEFTAT(), PADTOP, DIFFERSMARK, TITLECOLOR, BACKGROUNDCOLOR);
    X += 1;
    for (int32_t K = 1; K <= TABSTANDARDTOTAL; K++) {
        if (K == TABACTIVE) {
            SUB_STRINGPRINT(LEFTAT(), PADTOP, "[", SCROLLBARFACE, BACKGROUNDCOLOR);
            X += 1;
            SUB_STRINGPRINT(LEFTAT(), PADTOP, FUNC_DECIMAL(K), CURSORMIXEDBACK, BACKGROUNDCOLOR);
            X += 1;
            SUB_STRINGPRINT(LEFTAT(), PADTOP, "]", SCROLLBARFACE, BACKGROUNDCOLOR);
            X += 1;
        } else {
            SUB_STRINGPRINT(LEFTAT(), PADTOP, FUNC_DECIMAL(K), FUNC_TABDIFFERS(K) ? TITLECOLOR : WIRECOLOR,
                            BACKGROUNDCOLOR);
            X += 1;
        }
    }
    if (TABACTIVE > TABSTANDARDTOTAL) {
        X += 1;
        SUB_STRINGPRINT(LEFTAT(), PADTOP, "[", SCROLLBARFACE, BACKGROUNDCOLOR);
        X += 1;
        const std::string NUMBER = FUNC_DECIMAL(TABACTIVE);
        SUB_STRINGPRINT(LEFTAT(), PADTOP, NUMBER, CURSORMIXEDBACK, BACKGROUNDCOLOR);
        X += int32_t(NUMBER.size());
        SUB_STRINGPRINT(LEFTAT(), PADTOP, "]", SCROLLBARFACE, BACKGROUNDCOLOR);
    }
    if (!INBOX.empty()) {
        X += 1;
        SUB_STRINGPRINT(LEFTAT(), PADTOP, INBOXMARK, TITLECOLOR, BACKGROUNDCOLOR);
    }
    const std::string PERCENT = "[" + FUNC_DECIMAL(int64_t(std::floor(100 * FRACTION))) + "%]";
    X = int32_t(PERCENT.size());
    SUB_STRINGPRINT(RIGHTAT(), PADTOP, PERCENT, STATUSBARFACE, BACKGROUNDCOLOR);
    X += 1;
    for (int32_t K = 1; K <= PALETTESIZE; K++) {
        const uint32_t COLOR = size_t(K) < COLORLIST.size() ? COLORLIST[size_t(K)] : 0;
        SUB_STRINGPRINT(WINDOWWIDTH + K - 6 - X - 1, PADTOP, SWATCH, COLOR, BACKGROUNDCOLOR);
    }
    X += 6 + 2;
    // The switches' marks, leftwards in the order of their table.
    int32_t MARKS = 0;
    for (const DISPLAYSWITCH& S : DISPLAYSWITCHES) {
        if (S.MARK == 0) continue;
        SUB_PRINTSWITCHMARK(RIGHTAT(), std::string(1, char(S.MARK)), *S.VALUE);
        X += 1;
        if (++MARKS != WRAPMARKPLACE) continue;
        const std::string& WRAPMARK = TEXTWRAPPING == 0   ? SQUAREWRAPMARK
                                      : TEXTWRAPPING == 1 ? FLUIDWRAPMARK
                                                          : LINEACROSS;
        SUB_STRINGPRINT(RIGHTAT(), PADTOP, WRAPMARK, STATUSBARFACE, BACKGROUNDCOLOR);
        X += 1;
    }
    SUB_STRINGPRINT(RIGHTAT(), PADTOP, CURSORMODE == 1 ? SELECTIONMARK : LINEACROSS, STATUSBARFACE, BACKGROUNDCOLOR);
    if (UNDOTOGGLE == 1) {
        const std::string SLOT = FUNC_DECIMAL(UNDOINDEX);
        X += int32_t(SLOT.size());
        SUB_STRINGPRINT(RIGHTAT(), PADTOP, SLOT, SCROLLBARFACE, BACKGROUNDCOLOR);
    }

    // Bottom bar: cursor 1, cursor 2 in selection mode, the status message.
    const int32_t ROW = WINDOWHEIGHT;
    X = 0;
    std::string T = FUNC_LINEPART(ID1);
    SUB_STRINGPRINT(LEFTAT(), ROW, T, STATUSBARFACE, BACKGROUNDCOLOR);
    X += int32_t(T.size());
    SUB_STRINGPRINT(LEFTAT(), ROW, FUNC_CURSORFACE(ID1), CURSORSTDFACE, CURSOR1BACK);
    X += 1;
    T = " " + FUNC_DECIMAL(CURSOR1.X - PADLEFT) + "," + FUNC_DECIMAL(CURSOR1.Y - PADTOP) + ")";
    SUB_STRINGPRINT(LEFTAT(), ROW, T, STATUSBARFACE, BACKGROUNDCOLOR);
    X += int32_t(T.size()) + 1;
    if (CURSORMODE == 1) {
        SUB_STRINGPRINT(LEFTAT(), ROW, SELECTIONMARK, TEXTHIGH, TEXTHIGH);
        X += 2;
        T = FUNC_LINEPART(ID2);
        SUB_STRINGPRINT(LEFTAT(), ROW, T, STATUSBARFACE, BACKGROUNDCOLOR);
        X += int32_t(T.size());
        SUB_STRINGPRINT(LEFTAT(), ROW, FUNC_CURSORFACE(ID2), CURSORSTDFACE, CURSOR2BACK);
        X += 1;
        T = CURSOR2.X > 0 ? " " + FUNC_DECIMAL(CURSOR2.X - PADLEFT) + "," + FUNC_DECIMAL(CURSOR2.Y - PADTOP) + ")"
                          : std::string(")");
        SUB_STRINGPRINT(LEFTAT(), ROW, T, STATUSBARFACE, BACKGROUNDCOLOR);
    }
    // The status message ends in column WINDOWWIDTH - 1. One longer than the
    // bar takes the rows of the bottom margin as well, each row from the
    // same column, so that its start always shows.
    const std::vector<std::string> STATUSROWS =
        FUNC_STATUSROWS(STATUSMESSAGE, WINDOWWIDTH, 1 + std::max<int32_t>(PADBOTTOM, 0));
    size_t WIDEST = 0;
    for (const std::string& EACH : STATUSROWS) WIDEST = std::max(WIDEST, EACH.size());
    for (size_t K = 0; K < STATUSROWS.size(); K++)
        SUB_STRINGPRINT(WINDOWWIDTH - int32_t(WIDEST), ROW + int32_t(K), STATUSROWS[K], STATUSBARFACE, BACKGROUNDCOLOR);
}

void SUB_PRINTFINDSTRIP() {
    if (!FINDSTRIPOPEN || TEXTWIDTH < 1 || TEXTHEIGHT < 1) return;
    // Over the text box's row where it opened (the nearest row of the box
    // once the box is smaller).
    const int32_t ROW = std::clamp<int32_t>(FINDSTRIPROW, PADTOP + 1, PADTOP + TEXTHEIGHT);
    const int32_t FIRST = PADLEFT + 1;
    const int32_t WIDTH = TEXTWIDTH;
    SUB_STRINGPRINT(FIRST, ROW, std::string(size_t(WIDTH), ' '), STATUSBARFACE, CURSORSTDFACE);
    const std::string LABEL = "Find: ";
    int32_t X = 0;
    const auto PUT = [&](const std::string& TEXT, uint32_t FORE, uint32_t BACK) {
        const std::string SHOWN = TEXT.substr(0, size_t(std::max<int32_t>(WIDTH - X, 0)));
        SUB_STRINGPRINT(FIRST + X, ROW, SHOWN, FORE, BACK);
        X += int32_t(SHOWN.size());
    };
    PUT(LABEL, TITLECOLOR, CURSORSTDFACE);
    // A term longer than the room shows its end, where the typing goes.
    const int32_t ROOM = std::max<int32_t>(WIDTH - X - 1, 0);
    std::string TERM = FINDSTRIPTEXT;
    if (int32_t(TERM.size()) > ROOM) TERM = TERM.substr(TERM.size() - size_t(ROOM));
    if (FINDSTRIPSELECTED) {
        PUT(TERM, CURSORSTDFACE, CURSORMIXEDBACK);
    } else {
        PUT(TERM, CURSORMIXEDBACK, CURSORSTDFACE);
        PUT(" ", CURSORSTDFACE, CURSOR1BACK);
    }
    const std::string HINT = "Enter: next  Shift+Enter: previous  Esc: close";
    if (WIDTH - X >= int32_t(HINT.size()) + 2) {
        X = WIDTH - int32_t(HINT.size());
        PUT(HINT, STATUSBARFACE, CURSORSTDFACE);
    }
}
