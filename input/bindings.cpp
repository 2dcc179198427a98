// The key bindings: for each group of held modifiers, which key runs which
// action and what it reports in the status message. The dispatcher chooses
// the group, types printable characters and plays the click; each group here
// returns true for a key that must stay silent.
#include <cstdint>
#include <string>

#include "commands/commands.h"
#include "core/chain.h"
#include "core/core.h"
#include "input/input.h"
#include "input/navigation.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A number as the status message shows it: its decimal text without the
// leading blank.
template <typename T>
std::string FUNC_STATUSNUMBER(T VALUE) {
    std::string TEXT = FormatNumber(VALUE);
    if (!TEXT.empty() && TEXT[0] == ' ') TEXT.erase(0, 1);
    return TEXT;
}

// Negates a switch and names its new state after WHAT.
void SUB_FLIPREPORT(int16_t& SWITCH, const std::string& WHAT) {
    SWITCH = static_cast<int16_t>(-SWITCH);
    STATUSMESSAGE = WHAT + (SWITCH == 1 ? " on" : " off");
}

// The text from cursor 1 to cursor 2, both included.
std::string FUNC_SELECTIONTEXT() { return FUNC_PROJECTION(ID1, ID2); }

// Cursor 2 can lie before cursor 1 (scrolled out of view above, where the
// layout counts it as farther than every cell in view). The keys that act on
// the selection take that as nothing selected: cursor 2 on cursor 1, so that
// answers land and cuts happen where the user is looking.
void SUB_FORWARDSELECTIONONLY() {
    if (ID2 != ID1 && !FUNC_CELLAFTER(ID1, ID2)) ID2 = ID1;
}

// Raises the hue rotation by one step, wrapping above 1.
void SUB_HUEROTATIONSTEP() {
    HUEROTATION += SQRT02;
    if (HUEROTATION > 1) HUEROTATION -= 1;
}

// Undo and redo run only while the history is on.
void SUB_HISTORYSTEP(bool UNDO) {
    if (UNDOTOGGLE != 1) {
        STATUSMESSAGE = "Disabled";
        return;
    }
    if (UNDO) {
        SUB_SINGLEUNDO();
    } else {
        SUB_SINGLEREDO();
    }
    STATUSMESSAGE = FUNC_UNDOSTATUS(UNDO ? "undo" : "redo");
}

}  // namespace

void SUB_ANIMATIONSELECT(int32_t MODE) {
    ANIMATIONMODE = static_cast<int16_t>((MODE % 4 + 4) % 4);
    ANIMATIONSCALAR = 0;
    SetDrawTarget(SCRANIMHAND);
    SetDrawColors(0, 0);
    ClearTarget();
    SetDrawTarget(SCRMAINHAND);
}

// ---------------------------------------------------------------- Ctrl
bool FUNC_CTRLBINDINGS(int32_t CODE) {
    if (CODE == KEYBOARDRIGHTARROW) {
        SUB_FORWARDONESTRUCTURE();
        STATUSMESSAGE = "Forward one structure";
    } else if (CODE == KEYBOARDLEFTARROW) {
        SUB_BACKONESTRUCTURE();
        STATUSMESSAGE = "Back one structure";
    } else if (CODE == KEYBOARDPGUP || CODE == KEYBOARDHOME) {
        SUB_JUMPTOTOP();
        STATUSMESSAGE = "Received: top";
    } else if (CODE == KEYBOARDPGDN || CODE == KEYBOARDEND) {
        SUB_JUMPTOBOTTOM();
        STATUSMESSAGE = "Received: bottom";
    } else if (CODE == KEYBOARDENTER) {
        // Set after the evaluation: it replaces any message of the command.
        SUB_FORWARDSELECTIONONLY();
        SUB_EVALGENERAL(FUNC_SELECTIONTEXT());
        SUB_HISTORYPUSH();
        STATUSMESSAGE = "Received: eval";
    } else if (CODE == KEYBOARDF6) {
        SUB_SAVESTATE();
        SUB_SAVEREPORT("Save state to file");
    } else if (CODE == KEYBOARDF7) {
        SUB_SAVESCREEN();
        SUB_SAVEREPORT("Save screen to file");
    } else {
        switch (CODE) {
            case 'a':
                SUB_SELECTALL();
                STATUSMESSAGE = "Select all";
                break;
            case 'b':
                SUB_ANIMATIONSELECT(ANIMATIONMODE + 1);
                STATUSMESSAGE = "Animation mode: " + FUNC_STATUSNUMBER(ANIMATIONMODE);
                break;
            case 'c':
                SUB_FORWARDSELECTIONONLY();
                SetClipboardText(FUNC_SELECTIONTEXT());
                // The selection ends at the next calibration.
                ID2 = STARTINDEX;
                STATUSMESSAGE = "Copied " + GetClipboardText().substr(0, 5) + "...";
                break;
            case 'l':
                SUB_SELECTVISIBLELINE();
                STATUSMESSAGE = "Select line";
                break;
            case 'n':
                StartSelf("");
                STATUSMESSAGE = "New Vorn";
                break;
            case 's':
                SUB_SAVETAB();
                break;
            case 'u':
                SUB_FLIPREPORT(UNDOTOGGLE, "Toggle history");
                break;
            case 'v':
                SUB_PASTECLIPBOARD(ID1, GetClipboardText());
                SUB_HISTORYPUSH();
                STATUSMESSAGE = "Received: paste";
                break;
            case 'x':
                SUB_FORWARDSELECTIONONLY();
                SetClipboardText(FUNC_SELECTIONTEXT());
                SUB_KEYDEL();
                SUB_HISTORYPUSH();
                STATUSMESSAGE = "Received: cut";
                break;
            case 'y':
                SUB_HISTORYSTEP(false);
                break;
            case 'z':
                SUB_HISTORYSTEP(true);
                break;
            case 'f':
                SUB_FINDNEXT();
                break;
            case 'd':
                SUB_FINDPREV();
                break;
            case 'g':
                SUB_FLIPREPORT(GLOWTOGGLE, "Toggle glow");
                break;
            default:
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- Alt
bool FUNC_ALTBINDINGS(int32_t CODE) {
    if (CODE == KEYBOARDRIGHTARROW) {
        SUB_FORWARDONEWORD();
        STATUSMESSAGE = "Forward one word";
    } else if (CODE == KEYBOARDLEFTARROW) {
        SUB_BACKONEWORD();
        STATUSMESSAGE = "Back one word";
    } else if (CODE >= '1' && CODE <= '9') {
        SUB_TABSELECT(CODE - '0', TABSTANDARDTOTAL);
        STATUSMESSAGE = "Tab " + std::to_string(CODE - '0') + " selected";
    } else if (CODE == KEYBOARDUPARROW) {
        SUB_KEYPGUP();
        STATUSMESSAGE = "Received: pgup";
    } else if (CODE == KEYBOARDDOWNARROW) {
        SUB_KEYPGDN();
        STATUSMESSAGE = "Received: pgdn";
    } else {
        switch (CODE) {
            case '[':
                SUB_TABSELECT(TABACTIVE - 1, TABSTANDARDTOTAL);
                STATUSMESSAGE = "Tab previous";
                break;
            case ']':
                SUB_TABSELECT(TABACTIVE + 1, TABSTANDARDTOTAL);
                STATUSMESSAGE = "Tab next";
                break;
            case 'a':
                SUB_FLIPREPORT(STRUCTUREEFFECTSTOGGLE, "Toggle structure shading");
                break;
            case 's':
                SUB_FLIPREPORT(SOUNDEFFECTSTOGGLE, "Toggle sound");
                break;
            case 'd':
                SUB_FLIPREPORT(SCANLINEEFFECTTOGGLE, "Toggle scan line effect");
                break;
            case 'f':
                TEXTWHITESPACETOGGLE = static_cast<int16_t>(-TEXTWHITESPACETOGGLE);
                STATUSMESSAGE = "Show/Hide whitespace";
                break;
            case 'g':
                PALETTECONSTANT = static_cast<int16_t>((PALETTECONSTANT + 1) % 10);
                SUB_SETPALETTE();
                STATUSMESSAGE = "Palette constant: " + FUNC_STATUSNUMBER(PALETTECONSTANT);
                break;
            case 'h':
                SUB_HUEROTATIONSTEP();
                SUB_SETPALETTE();
                STATUSMESSAGE = "Hue rotation: " + FUNC_STATUSNUMBER(HUEROTATION);
                break;
            case 'j':
                HUEOFFSET += 0.1;
                if (HUEOFFSET > 1) HUEOFFSET -= 1;
                SUB_INITCOLORLIST();
                SUB_SETPALETTE();
                STATUSMESSAGE = "Hue offset: " + FUNC_STATUSNUMBER(HUEOFFSET);
                break;
            case 'p':
                SUB_PRINTMODECYCLE();
                break;
            case 'z':
                SUB_SETWRAPMODE(static_cast<int16_t>((TEXTWRAPPING + 1) % 3));
                break;
            case 'b':
                SUB_FLIPREPORT(BACKGROUNDIMGTOGGLE, "Toggle background image");
                SUB_INITBACKGROUND();
                break;
            default:
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- no modifier
bool FUNC_PLAINBINDINGS(int32_t CODE) {
    if (CODE == KEYBOARDBKSP) {
        SUB_KEYBKSP();
        SUB_HISTORYPUSH();
        STATUSMESSAGE = "Received: backspace";
    } else if (CODE == KEYBOARDTAB) {
        SUB_KEYTAB();
        SUB_HISTORYPUSH();
        STATUSMESSAGE = "Received: tab";
    } else if (CODE == KEYBOARDESC) {
        SUB_KEYESC();
        STATUSMESSAGE = "Esc";
    } else if (CODE == KEYBOARDF1) {
        SUB_TABSELECT(TABSTANDARDTOTAL, TABSTANDARDTOTAL);
        STATUSMESSAGE = "Help";
    } else if (CODE == KEYBOARDF2) {
        // Each character of the name reports itself as it is typed.
        SUB_ADDSTRINGTOKEYBUFFER("Vorn");
    } else if (CODE == KEYBOARDF3) {
        SUB_FINDNEXT();
    } else if (CODE == KEYBOARDF4) {
        SUB_SELECTVISIBLELINE();
        STATUSMESSAGE = "Line select";
    } else if (CODE == KEYBOARDF5) {
        // Set before the evaluation: a message of the command replaces it.
        STATUSMESSAGE = "Eval";
        SUB_FORWARDSELECTIONONLY();
        SUB_EVALGENERAL(FUNC_SELECTIONTEXT());
        SUB_HISTORYPUSH();
    } else if (CODE == KEYBOARDF6) {
        SUB_SAVETAB();
    } else if (CODE == KEYBOARDF7) {
        if (TEXTWRAPPING == 2) {
            if (HSCROLL > 1) HSCROLL--;
            SUB_KEYLEFTARROW();
        }
        STATUSMESSAGE = "Horizontal scroll: " + FUNC_STATUSNUMBER(HSCROLL);
    } else if (CODE == KEYBOARDF8) {
        if (TEXTWRAPPING == 2) {
            HSCROLL++;
            SUB_KEYRIGHTARROW();
        }
        STATUSMESSAGE = "Horizontal scroll: " + FUNC_STATUSNUMBER(HSCROLL);
    } else if (CODE == KEYBOARDF9) {
        SUB_CHAINDEFRAG();
        STATUSMESSAGE = "Chain defragment";
    } else if (CODE == KEYBOARDF10) {
        // Unlike Alt+H the palette is not refreshed.
        SUB_HUEROTATIONSTEP();
        STATUSMESSAGE = "Hue rotation " + FUNC_STATUSNUMBER(HUEROTATION);
    } else if (CODE == KEYBOARDHOME) {
        SUB_KEYHOME();
        STATUSMESSAGE = "Received: home";
        return true;
    } else if (CODE == KEYBOARDUPARROW) {
        SUB_KEYUPARROW();
        STATUSMESSAGE = "Received: up arrow";
        return true;
    } else if (CODE == KEYBOARDPGUP) {
        SUB_KEYPGUP();
        STATUSMESSAGE = "Received: pgup";
        return true;
    } else if (CODE == KEYBOARDLEFTARROW) {
        SUB_KEYLEFTARROW();
        STATUSMESSAGE = "Received: left arrow";
        return true;
    } else if (CODE == KEYBOARDRIGHTARROW) {
        SUB_KEYRIGHTARROW();
        STATUSMESSAGE = "Received: right arrow";
        return true;
    } else if (CODE == KEYBOARDEND) {
        SUB_KEYEND();
        STATUSMESSAGE = "Received: end";
    } else if (CODE == KEYBOARDDOWNARROW) {
        SUB_KEYDWNARROW();
        STATUSMESSAGE = "Received: down arrow";
        return true;
    } else if (CODE == KEYBOARDPGDN) {
        SUB_KEYPGDN();
        STATUSMESSAGE = "Received: pgdn";
        return true;
    } else if (CODE == KEYBOARDINS) {
        INSERTKEYTOGGLE = static_cast<int16_t>(-INSERTKEYTOGGLE);
        STATUSMESSAGE = "Toggle insert";
    } else if (CODE == KEYBOARDDEL) {
        SUB_FORWARDSELECTIONONLY();
        SUB_KEYDEL();
        SUB_HISTORYPUSH();
        STATUSMESSAGE = "Received: delete";
    }
    // F11, F12 and every other key: nothing but the click.
    return false;
}

// ---------------------------------------------------------------- Shift
bool FUNC_SHIFTBINDINGS(int32_t CODE) {
    if (CODE == KEYBOARDF3) SUB_FINDPREV();
    return false;
}
