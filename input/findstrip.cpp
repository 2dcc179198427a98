// The find strip: Ctrl+F opens a strip over cursor 1's row that shows search
// term 1, selected, so that typing replaces it. While the strip is open every
// key goes to it, none to the text: characters are typed into the term,
// Backspace takes the last one back, Ctrl+V pastes the first line of the
// clipboard; Enter makes the term search term 1 and finds its next place,
// Shift+Enter its previous one, again and again, going on from the other end
// of the text past the last (or first) place. Esc, Ctrl+F again or a mouse
// action closes it. The frame paints the strip over the text (render), away
// from cursor 1's row.
#include <string>

#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// Puts TEXT where the term is typed: in place of the term while it is
// selected, else after it.
void SUB_TYPEINTOSTRIP(const std::string& TEXT) {
    if (FINDSTRIPSELECTED) FINDSTRIPTEXT.clear();
    FINDSTRIPSELECTED = false;
    FINDSTRIPTEXT += TEXT;
}

// Whether the term stands at the N cells from cell FIRST on.
bool FUNC_TERMAT(int32_t FIRST, const std::string& TERM) {
    if (!FUNC_TEXTCELL(FIRST) || TERM.empty()) return false;
    return FUNC_PROJECTION(FIRST, FUNC_NTHP(FIRST, int32_t(TERM.size()))) == TERM;
}

// Past the last place, the search goes on from the text's first cell (past
// the first, from its last one); a place at that cell counts. True when it
// found one.
bool FUNC_FINDFROMEND(bool BACKWARDS, const std::string& TERM) {
    if (BACKWARDS) {
        SUB_JUMPTOBOTTOM();
        SUB_MAPANDCALIBRATE();
        SUB_AUTOSCROLL();
        const int32_t LAST = ID1;
        const int32_t FIRST = FUNC_NTHL(LAST, int32_t(TERM.size()));
        if (FUNC_LINEARCOUNT(FIRST, LAST) + 1 == int64_t(TERM.size()) && FUNC_TERMAT(FIRST, TERM)) {
            SUB_STEPBACK(int32_t(TERM.size()) - 1);
            return true;
        }
        SUB_FINDPREV();
        return ID1 != LAST;
    }
    SUB_JUMPTOTOP();
    if (FUNC_TERMAT(ID1, TERM)) return true;
    const int32_t FIRST = ID1;
    SUB_FINDNEXT();
    return ID1 != FIRST;
}

// Enter: the term becomes search term 1 and is looked for from cursor 1 on,
// forwards or (Shift+Enter) backwards, on from the other end of the text
// when cursor 1 is past its last place; the status says where cursor 1
// found it. A term that the text does not hold leaves cursor 1 and the view
// as they were.
void SUB_FINDFROMSTRIP(bool BACKWARDS) {
    SEARCHLIST[1] = FINDSTRIPTEXT;
    const std::string& TERM = FINDSTRIPTEXT;
    if (TERM.empty()) {
        STATUSMESSAGE = "Searching: ";
        return;
    }
    const int32_t BEFORE = ID1;
    if (BACKWARDS)
        SUB_FINDPREV();
    else
        SUB_FINDNEXT();
    if (ID1 != BEFORE) {
        STATUSMESSAGE = "Searching: " + TERM;
    } else {
        const int32_t START = STARTINDEX;
        const int32_t SCROLL = HSCROLL;
        if (FUNC_FINDFROMEND(BACKWARDS, TERM)) {
            STATUSMESSAGE = BACKWARDS ? "Found from the bottom" : "Found from the top";
        } else {
            ID1 = BEFORE;
            STARTINDEX = START;
            HSCROLL = SCROLL;
            STATUSMESSAGE = "Not found";
        }
    }
    // The strip keeps clear of the row where cursor 1 now shows the place.
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    if (CURSOR1.Y == FINDSTRIPROW) FINDSTRIPROW = CURSOR1.Y < PADTOP + TEXTHEIGHT - 1 ? CURSOR1.Y + 1 : CURSOR1.Y - 1;
}

}  // namespace

void SUB_OPENFINDSTRIP() {
    FINDSTRIPOPEN = true;
    FINDSTRIPTEXT = SEARCHLIST.size() > 1 ? SEARCHLIST[1] : std::string();
    FINDSTRIPSELECTED = !FINDSTRIPTEXT.empty();
    FINDSTRIPROW = CURSOR1.Y;
    STATUSMESSAGE = "Find";
}

void SUB_CLOSEFINDSTRIP() { FINDSTRIPOPEN = false; }

bool FUNC_FINDSTRIPKEY(int32_t CODE) {
    if (ModifierOfKey(CODE) != 0) return true;
    const bool CTRL = HOLDINGCTRL == 1, ALT = HOLDINGALT == 1;
    if (CODE == KEYBOARDESC) {
        // As Esc does in the text: no modifier counts as held afterwards.
        SUB_CLOSEFINDSTRIP();
        HOLDINGCTRL = HOLDINGALT = HOLDINGSHIFT = -1;
        STATUSMESSAGE = "Esc";
        return false;
    }
    if (CODE == KEYBOARDENTER) {
        SUB_FINDFROMSTRIP(HOLDINGSHIFT == 1);
        return false;
    }
    if (CODE == KEYBOARDBKSP) {
        if (FINDSTRIPSELECTED)
            FINDSTRIPTEXT.clear();
        else if (!FINDSTRIPTEXT.empty())
            FINDSTRIPTEXT.pop_back();
        FINDSTRIPSELECTED = false;
        return false;
    }
    if (CTRL && !ALT && CODE == 'f') {
        SUB_CLOSEFINDSTRIP();
        return false;
    }
    if (CTRL && !ALT && CODE == 'v') {
        std::string LINE = GetClipboardText();
        LINE = LINE.substr(0, LINE.find_first_of("\r\n"));
        SUB_TYPEINTOSTRIP(LINE);
        return false;
    }
    if (CTRL || ALT) return true;
    // The keys that move in the text end the term's selection.
    for (const int32_t* KEY : {&KEYBOARDLEFTARROW, &KEYBOARDRIGHTARROW, &KEYBOARDHOME, &KEYBOARDEND})
        if (CODE == *KEY) {
            FINDSTRIPSELECTED = false;
            return true;
        }
    // The characters that type into the text: printable ASCII and the code
    // page 437 characters 128 to 255.
    if (CODE >= 32 && CODE <= 255 && CODE != 127) {
        SUB_TYPEINTOSTRIP(std::string(1, char(CODE)));
        return false;
    }
    return true;
}
