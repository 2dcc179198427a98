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

// The latches and the modifier bit each follows.
struct LATCH {
    int32_t BIT;
    int16_t* HELD;
};
const LATCH LATCHES[] = {{KEYCTRL, &HOLDINGCTRL}, {KEYALT, &HOLDINGALT}, {KEYSHIFT, &HOLDINGSHIFT}};

// The latches are derived from the modifier keys down at the token: a latch
// is set while its modifier is down, from the press of either key of its
// pair on. A token of the platform's key event brings those keys
// (MODIFIERS); a token from elsewhere (a remote copy, F2's name: -1) has
// them follow its own press or release from the latches as they stand. So a
// release that never reached the queue leaves no latch set once the
// platform's next key says the key is up, and a latch that Esc cleared
// stays off while its key is down, until the key is pressed again.
void SUB_KEEPLATCHES(int32_t CODE, int32_t MODIFIERS) {
    if (CODE == 0) return;
    int32_t DOWN = MODIFIERS;
    if (DOWN < 0) {
        DOWN = 0;
        for (const LATCH& L : LATCHES)
            if (*L.HELD == 1) DOWN |= L.BIT;
        DOWN = ModifiersAfterKey(DOWN, CODE);
    }
    const int32_t PRESSED = CODE > 0 ? ModifierOfKey(CODE) : 0;
    for (const LATCH& L : LATCHES) *L.HELD = (DOWN & L.BIT) && (*L.HELD == 1 || (PRESSED & L.BIT)) ? 1 : -1;
}

// What the end of a call does after a handled event: cursor 2 follows
// cursor 1 outside selection mode, the text is laid out, both cursors are
// placed and cursor 1 is scrolled into view.
void SUB_SETTLEVIEW() {
    if (CURSORMODE == -1) ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
}

// A wheel step: with Ctrl held a page, else a row.
int16_t FUNC_WHEELUP() {
    if (HOLDINGCTRL != 1) return FUNC_MOUSEWHEELUP();
    SUB_KEYPGUP();
    return 1;
}
int16_t FUNC_WHEELDOWN() {
    if (HOLDINGCTRL != 1) return FUNC_MOUSEWHEELDOWN();
    SUB_KEYPGDN();
    return 1;
}

// The actions of buttons 1 to 3, each reading the pointer of the event
// drained last.
int16_t (*const BUTTONACTIONS[])() = {nullptr, FUNC_MOUSEBUTTON1, FUNC_MOUSEBUTTON2, FUNC_MOUSEBUTTON3};

// Drains every pending mouse event, in the order they came. A button that
// goes down acts at once, where it went down, so that a click whose release
// comes in the same call counts; each wheel step acts once. A button held
// through the drained events (a drag) acts once more where the last of them
// left the pointer, unless it went down in this call. Each action after the
// first runs on the layout that the one before it leaves, as in a call of
// its own. Returns 1 when an action was handled, else 0.
int16_t FUNC_MOUSEACTIONS() {
    int16_t FLAG = 0;
    const auto RUN = [&FLAG](int16_t (*ACTION)()) {
        if (FLAG != 0) SUB_SETTLEVIEW();
        if (ACTION() != 0) FLAG = 1;
    };
    bool DRAINED = false;
    int32_t PRESSED = 0;
    while (PollMouse()) {
        DRAINED = true;
        for (int32_t BUTTON = 1; BUTTON <= 3; BUTTON++) {
            const int32_t BIT = 1 << BUTTON;
            const bool DOWN = IsMouseButtonDown(BUTTON);
            if (DOWN && !(MOUSEBUTTONSHELD & BIT)) {
                RUN(BUTTONACTIONS[BUTTON]);
                PRESSED |= BIT;
            }
            MOUSEBUTTONSHELD = DOWN ? MOUSEBUTTONSHELD | BIT : MOUSEBUTTONSHELD & ~BIT;
        }
        const int32_t STEP = GetMouseWheel();
        if (STEP == -1) RUN(FUNC_WHEELUP);
        if (STEP == 1) RUN(FUNC_WHEELDOWN);
    }
    if (DRAINED)
        for (int32_t BUTTON = 1; BUTTON <= 3; BUTTON++)
            if (MOUSEBUTTONSHELD & ~PRESSED & (1 << BUTTON)) RUN(BUTTONACTIONS[BUTTON]);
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
}  // namespace

int32_t MOUSEBUTTONSHELD = 0;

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
    if (CODE > 0 && ModifierOfKey(CODE) == 0 && HISTORYTYPEDKEYS == TYPED) SUB_HISTORYBREAK();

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
