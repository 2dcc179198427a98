// The find strip: Ctrl+F opens a strip over cursor 1's row that shows search
// term 1, selected, so that typing replaces it. While the strip is open every
// key goes to it: characters are typed into the term, Backspace takes the
// last one back, Ctrl+V pastes the first line of the clipboard; Enter makes
// the term search term 1 and finds its next place, Shift+Enter its previous
// one, and both close the strip; Esc (or a mouse action) closes it and
// changes nothing. The frame paints the strip over the text (render).
#include <string>

#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

bool FUNC_MODIFIERKEY(int32_t CODE) {
    for (const int32_t* KEY : {&KEYBOARDLEFTSHIFT, &KEYBOARDRIGHTSHIFT, &KEYBOARDLEFTCTRL, &KEYBOARDRIGHTCTRL,
                               &KEYBOARDLEFTALT, &KEYBOARDRIGHTALT})
        if (CODE == *KEY) return true;
    return false;
}

// Puts TEXT where the term is typed: in place of the term while it is
// selected, else after it.
void SUB_TYPEINTOSTRIP(const std::string& TEXT) {
    if (FINDSTRIPSELECTED) FINDSTRIPTEXT.clear();
    FINDSTRIPSELECTED = false;
    FINDSTRIPTEXT += TEXT;
}

// Enter: the term becomes search term 1 and is looked for from cursor 1 on,
// forwards or (Shift+Enter) backwards; the status says whether cursor 1
// found it.
void SUB_FINDFROMSTRIP(bool BACKWARDS) {
    SUB_CLOSEFINDSTRIP();
    SEARCHLIST[1] = FINDSTRIPTEXT;
    const int32_t BEFORE = ID1;
    if (BACKWARDS)
        SUB_FINDPREV();
    else
        SUB_FINDNEXT();
    STATUSMESSAGE = ID1 != BEFORE || FINDSTRIPTEXT.empty() ? "Searching: " + FINDSTRIPTEXT : "Not found";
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
    if (FUNC_MODIFIERKEY(CODE)) return true;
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
