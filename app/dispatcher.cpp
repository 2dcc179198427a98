// The input dispatcher: FUNC_STATEUPDATE takes one key token per call from
// KEYBUFFER, keeps the modifier latches, handles the pending mouse events,
// runs the bound action of the key's modifier group or types the character,
// plays the key click and lays the text out again.
#include <cstdint>
#include <string>

#include "app/app.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The three latches follow the press and release tokens of both keys of
// their pair. A token of the platform's key event also says which modifier
// keys are down (MODIFIERS, else -1): a latch whose key is up goes off, so a
// release that never reached the queue leaves none set. A latch that Esc
// cleared stays off while its key is down, until the key is pressed again.
void SUB_KEEPLATCHES(int32_t CODE, int32_t MODIFIERS) {
    if (CODE == 0) return;
    if (MODIFIERS >= 0) {
        if (!(MODIFIERS & KEYCTRL)) HOLDINGCTRL = -1;
        if (!(MODIFIERS & KEYALT)) HOLDINGALT = -1;
        if (!(MODIFIERS & KEYSHIFT)) HOLDINGSHIFT = -1;
    }
    if (CODE == KEYBOARDLEFTCTRL || CODE == KEYBOARDRIGHTCTRL) HOLDINGCTRL = 1;
    if (CODE == -KEYBOARDLEFTCTRL || CODE == -KEYBOARDRIGHTCTRL) HOLDINGCTRL = -1;
    if (CODE == KEYBOARDLEFTALT || CODE == KEYBOARDRIGHTALT) HOLDINGALT = 1;
    if (CODE == -KEYBOARDLEFTALT || CODE == -KEYBOARDRIGHTALT) HOLDINGALT = -1;
    if (CODE == KEYBOARDLEFTSHIFT || CODE == KEYBOARDRIGHTSHIFT) HOLDINGSHIFT = 1;
    if (CODE == -KEYBOARDLEFTSHIFT || CODE == -KEYBOARDRIGHTSHIFT) HOLDINGSHIFT = -1;
}

// Whether CODE is the press of one of the six Ctrl, Alt and Shift keys.
bool FUNC_MODIFIERKEY(int32_t CODE) {
    for (const int32_t KEY : {KEYBOARDLEFTCTRL, KEYBOARDRIGHTCTRL, KEYBOARDLEFTALT, KEYBOARDRIGHTALT, KEYBOARDLEFTSHIFT,
                              KEYBOARDRIGHTSHIFT})
        if (CODE == KEY) return true;
    return false;
}

// Drains every pending mouse event: the buttons count as they stood in the
// last event, the wheel as its last step. Runs the mouse actions and returns
// 1 when one was handled, else 0.
int16_t FUNC_MOUSEACTIONS() {
    bool BUTTON1 = false;
    bool BUTTON2 = false;
    bool BUTTON3 = false;
    int32_t WHEEL = 0;
    while (PollMouse()) {
        BUTTON1 = IsMouseButtonDown(1);
        BUTTON2 = IsMouseButtonDown(2);
        BUTTON3 = IsMouseButtonDown(3);
        const int32_t STEP = GetMouseWheel();
        if (STEP != 0) WHEEL = STEP;
    }
    int16_t FLAG = 0;
    if (BUTTON1) FLAG = FUNC_MOUSEBUTTON1();
    if (BUTTON2) FLAG = FUNC_MOUSEBUTTON2();
    if (BUTTON3) FLAG = FUNC_MOUSEBUTTON3();
    if (WHEEL == -1) {
        if (HOLDINGCTRL == 1) {
            FLAG = 1;
            SUB_KEYPGUP();
        } else {
            FLAG = FUNC_MOUSEWHEELUP();
        }
    }
    if (WHEEL == 1) {
        if (HOLDINGCTRL == 1) {
            FLAG = 1;
            SUB_KEYPGDN();
        } else {
            FLAG = FUNC_MOUSEWHEELDOWN();
        }
    }
    return FLAG;
}

// Runs the key in the group that the latches choose; true when it must not
// click. Shift together with Ctrl binds Ctrl+Shift+S alone, with Alt
// nothing: those keys only click. Esc acts in every group, so that it frees the keyboard from a
// latch whose release never reached the queue.
bool FUNC_DISPATCHKEY(int32_t CODE) {
    if (CODE == KEYBOARDESC) return FUNC_PLAINBINDINGS(CODE);
    const bool CTRL = HOLDINGCTRL == 1;
    const bool ALT = HOLDINGALT == 1;
    const bool SHIFT = HOLDINGSHIFT == 1;
    if (SHIFT && CTRL && !ALT) return FUNC_CTRLSHIFTBINDINGS(CODE);
    if (SHIFT && (CTRL || ALT)) return false;
    if (CTRL && ALT) {
        // Releases pass through every group without matching.
        if (CODE > 0) STATUSMESSAGE = "Received: Ctrl+Alt";
        return true;
    }
    if (CTRL) return FUNC_CTRLBINDINGS(CODE);
    if (ALT) return FUNC_ALTBINDINGS(CODE);
    const bool SILENT = SHIFT ? FUNC_SHIFTBINDINGS(CODE) : FUNC_PLAINBINDINGS(CODE);
    SUB_TYPECHARACTER(CODE);
    return SILENT;
}

// What the end of a call does after a handled event: cursor 2 follows
// cursor 1 outside selection mode, the text is laid out, both cursors are
// placed and cursor 1 is scrolled into view.
void SUB_SETTLEVIEW() {
    if (CURSORMODE == -1) ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
}

}  // namespace

int16_t FUNC_STATEUPDATE() {
    int32_t MODIFIERS = -1;
    const int32_t CODE = FUNC_TAKEKEYTOKEN(&MODIFIERS);
    int16_t RESULT = -1;
    bool SILENT = false;

    // The modifier's own press is dispatched with its latch already set.
    SUB_KEEPLATCHES(CODE, MODIFIERS);

    if (FUNC_MOUSEACTIONS() != 0) {
        // The mouse moves on in the text: the find strip goes.
        SUB_CLOSEFINDSTRIP();
        RESULT = 0;
        SUB_HISTORYBREAK();
        STATUSMESSAGE = "Received: mouse";
        // A key taken together with a mouse action runs after it, so that no
        // keystroke is lost while the mouse is busy. It runs on the layout
        // that the mouse action leaves, as in a call of its own: the actions
        // move cursor 1 and the view without placing cursor 1 on the grid.
        if (CODE > 0) SUB_SETTLEVIEW();
    }

    // While the find strip is open it takes every key press.
    const int64_t TYPED = HISTORYTYPEDKEYS;
    if (CODE > 0 && FINDSTRIPOPEN)
        SILENT = FUNC_FINDSTRIPKEY(CODE);
    else if (CODE != 0)
        SILENT = FUNC_DISPATCHKEY(CODE);
    // A key that typed nothing into the text (a movement, a command, a key
    // of the find strip) ends the typed run; the modifier keys and the
    // releases do not.
    if (CODE > 0 && !FUNC_MODIFIERKEY(CODE) && HISTORYTYPEDKEYS == TYPED) SUB_HISTORYBREAK();

    // The key click; releases and code 0 never click.
    if (!SILENT && CODE > 1 && SOUNDEFFECTSTOGGLE == 1)
        SUB_SOUNDKEYPRESS(static_cast<double>((CODE % 127) * 3 + 660), 0.05);

    // The key code in its low 16 bits, as a signed value: F11, F12 and the
    // modifier keys come back negative.
    if (CODE > 0) RESULT = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(CODE) & 0xFFFFu));
    if (CURSORMODE == -1) ID2 = ID1;
    if (RESULT != -1) {
        SUB_MAPANDCALIBRATE();
        SUB_AUTOSCROLL();
    }
    return RESULT;
}
