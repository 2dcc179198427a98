// The text-changing keys: Delete, Backspace, Tab and paste. They edit the
// chain at cursor 1 and leave the layout to the dispatcher.
#include <cstdint>
#include <string>

#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"

namespace {

// A selection is deleted when cursor 2 lies farther from the view start
// than cursor 1 (and truly after it).
bool FUNC_DELETESSELECTION() {
    return FUNC_TEXTCELL(ID1) && FUNC_TEXTCELL(ID2) &&
           FUNC_LINEARCOUNT(STARTINDEX, ID2) - FUNC_LINEARCOUNT(STARTINDEX, ID1) > 0 && FUNC_CELLAFTER(ID1, ID2);
}

}  // namespace

int64_t FUNC_DELETECOUNT() {
    if (!FUNC_TEXTCELL(ID1)) return 0;
    return FUNC_DELETESSELECTION() ? int64_t(FUNC_LINEARCOUNT(ID1, ID2)) + 1 : 1;
}

int32_t FUNC_DELETELINEENDS() {
    if (!FUNC_TEXTCELL(ID1)) return 0;
    return FUNC_COUNTCR(ID1, FUNC_DELETESSELECTION() ? ID2 : ID1);
}

void SUB_KEYDEL() {
    if (!FUNC_TEXTCELL(ID1)) return;
    const int32_t LAST = FUNC_DELETESSELECTION() ? ID2 : ID1;
    const int32_t BEFORE = FUNC_PREVCELL(ID1);
    const int32_t AFTER = FUNC_NEXTCELL(LAST);

    if (BEFORE == BOC && AFTER == EOC) {
        // The whole text: its first cell stays, as one blank.
        SUB_UNLINKRANGE(ID1, LAST);
        STARTINDEX = ID1;
    } else {
        const int32_t NEXT = AFTER != EOC ? AFTER : BEFORE;
        if (STARTINDEX == ID1 || BEFORE == BOC) STARTINDEX = NEXT;
        SUB_UNLINKRANGE(ID1, LAST);
        ID1 = NEXT;
    }
    // The view start never names a removed cell.
    if (!FUNC_TEXTCELL(STARTINDEX)) STARTINDEX = ID1;
    ID2 = STARTINDEX;
}

void SUB_KEYBKSP() {
    const int32_t PREV = FUNC_TEXTCELL(ID1) ? FUNC_PREVCELL(ID1) : BOC;
    if (FUNC_TEXTCELL(PREV)) {
        if (TEXTWRAPPING == 2 && CURSOR1.X - PADLEFT == 1 && HSCROLL > 1) HSCROLL--;
        const int32_t PREVPREV = FUNC_PREVCELL(PREV);
        const bool VIEWSTART = STARTINDEX == PREV;
        SUB_UNLINKRANGE(PREV, PREV);
        if (PREVPREV == BOC) {
            // The removed cell was the first: cursor 1's cell now is.
            STARTINDEX = ID1;
        } else if (VIEWSTART) {
            // The view starts one display row above cursor 1.
            STARTINDEX = FUNC_BACKBREAK(ID1);
        }
    }
    ID2 = STARTINDEX;
}

void SUB_KEYTAB() { SUB_INSERTSTRING(std::string(1, static_cast<char>(KEYBOARDTAB)), ID1); }

void SUB_PASTECLIPBOARD(int32_t K, const std::string& TEXT) { SUB_INSERTSTRING(TEXT, K); }
