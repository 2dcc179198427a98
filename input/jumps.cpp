// Word and structure jumps, and the selection keys: select all, select the
// screen row, and Esc. The jumps move cursor 1 by the arrow steps of the
// movement keys, so that the view follows as it does for the arrow keys;
// the selection keys set the cursors, the view start and the selection mode
// directly. None of them draws or reports.
#include <cstdint>

#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"

namespace {

// Word delimiters: the blank, "-", "+", "/", the backslash, "(", "[", "{"
// and CR.
bool FUNC_DELIMITER(int32_t K) {
    switch (FUNC_CELLCONTENT(K)) {
        case ' ':
        case '-':
        case '+':
        case '/':
        case '\\':
        case '(':
        case '[':
        case '{':
        case '\r':
            return true;
        default:
            return false;
    }
}

// Structure brackets; kinds are not paired: every opener counts +1 and
// every closer -1.
bool FUNC_OPENER(int32_t K) {
    const char C = FUNC_CELLCONTENT(K);
    return C == '(' || C == '[' || C == '{';
}
bool FUNC_CLOSER(int32_t K) {
    const char C = FUNC_CELLCONTENT(K);
    return C == ')' || C == ']' || C == '}';
}

bool FUNC_LASTCELL(int32_t K) { return FUNC_NEXTCELL(K) == EOC; }
bool FUNC_FIRSTCELL(int32_t K) { return FUNC_PREVCELL(K) == BOC; }

// The steps from the opener K forward (FORWARD) to the closer that brings
// the depth back to 0, or from the closer K backward to the opener that
// balances it; the steps to the last (first) cell when none does.
template <bool FORWARD>
int32_t FUNC_BALANCESTEPS(int32_t K) {
    int32_t DEPTH = FORWARD ? 1 : -1;
    int32_t STEPS = 0;
    while (DEPTH != 0 && !(FORWARD ? FUNC_LASTCELL(K) : FUNC_FIRSTCELL(K))) {
        K = FORWARD ? FUNC_NEXTCELL(K) : FUNC_PREVCELL(K);
        STEPS++;
        if (FUNC_OPENER(K))
            DEPTH++;
        else if (FUNC_CLOSER(K))
            DEPTH--;
    }
    return STEPS;
}

}  // namespace

void SUB_FORWARDONEWORD() {
    if (!FUNC_TEXTCELL(ID1)) return;
    // Right steps up to the next delimiter, which the cursor then passes
    // with a plain step along the chain; on the last cell it stops.
    int32_t K = ID1;
    int32_t STEPS = 0;
    bool PASS = false;
    for (;;) {
        if (FUNC_LASTCELL(K)) break;
        if (FUNC_DELIMITER(K)) {
            PASS = true;
            break;
        }
        K = FUNC_NEXTCELL(K);
        STEPS++;
    }
    SUB_STEPFORWARD(STEPS);
    if (PASS) ID1 = FUNC_NEXTCELL(ID1);
}

void SUB_BACKONEWORD() {
    if (!FUNC_TEXTCELL(ID1)) return;
    // One left step, then left steps until the first cell, or until a
    // delimiter, which the cursor then leaves with a plain step right.
    int32_t K = FUNC_NTHL(ID1, 2);
    int32_t STEPS = 1;
    bool PASS = false;
    for (;;) {
        K = FUNC_NTHL(K, 2);
        STEPS++;
        if (FUNC_FIRSTCELL(K)) break;
        if (FUNC_DELIMITER(K)) {
            PASS = true;
            break;
        }
    }
    SUB_STEPBACK(STEPS);
    if (PASS) ID1 = FUNC_NEXTCELL(ID1);
}

void SUB_FORWARDONESTRUCTURE() {
    if (!FUNC_TEXTCELL(ID1)) return;
    if (!FUNC_OPENER(ID1)) {
        SUB_FORWARDONEWORD();
        return;
    }
    // To the closer that brings the depth back to 0, or to the last cell.
    SUB_STEPFORWARD(FUNC_BALANCESTEPS<true>(ID1));
}

void SUB_BACKONESTRUCTURE() {
    if (!FUNC_TEXTCELL(ID1)) return;
    if (!FUNC_CLOSER(ID1)) {
        SUB_BACKONEWORD();
        return;
    }
    // To the opener that balances the closer, or to the first cell.
    SUB_STEPBACK(FUNC_BALANCESTEPS<false>(ID1));
}

void SUB_SELECTALL() {
    CURSORMODE = 1;
    const int32_t FORMER = ID1;
    ID1 = FUNC_NTHL(FORMER, EOC + 1);
    ID2 = FUNC_NTHP(FORMER, EOC + 1);
    STARTINDEX = ID1;
}

void SUB_SELECTVISIBLELINE() {
    CURSORMODE = 1;
    CURSOR1.X = PADLEFT + 1;
    SUB_REASSIGNID1();
    CURSOR2 = VECTOR2I{PADLEFT + FUNC_MAPPEDROWLENGTH(CURSOR1.Y - PADTOP), CURSOR1.Y};
    SUB_REASSIGNID2();
}

void SUB_KEYESC() {
    if (ID2 == ID1) CURSORMODE = int16_t(-CURSORMODE);
    ID2 = ID1;
    HOLDINGCTRL = -1;
    HOLDINGALT = -1;
    HOLDINGSHIFT = -1;
}
