// The key bindings: for each group of held modifiers, a table of which key
// runs which action and what it reports in the status message. The
// dispatcher chooses the group, types printable characters and plays the
// click; each group here returns true for a key that must stay silent.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A key that flips a display switch.
template <int32_t SWITCH>
void SUB_FLIP(int32_t) {
    SUB_FLIPDISPLAYSWITCH(SWITCH);
}

// The text from cursor 1 to cursor 2, both included.
std::string FUNC_SELECTIONTEXT() { return FUNC_PROJECTION(ID1, ID2); }

// The text an evaluation key evaluates: the selection, where the blank that
// closes a text (the one the empty text is made of, which stays last behind
// all that is typed) ends the last line as a CR ends every other: a
// selection of more than one cell that runs onto it leaves it out, as the
// pipeline leaves out a selected line's CR. A row selected with F4 on the
// last line is so the line alone, and "/s1 WORD" sets "WORD".
std::string FUNC_EVALUATEDTEXT() {
    if (ID2 != ID1 && FUNC_TEXTCELL(ID2) && FUNC_NEXTCELL(ID2) == EOC && FUNC_CELLCONTENT(ID2) == ' ')
        return FUNC_PROJECTION(ID1, FUNC_PREVCELL(ID2));
    return FUNC_SELECTIONTEXT();
}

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

// ---------------------------------------------------------------- the tables
// One binding: the key (a character from CHAR to LAST, or the key whose code
// KEY holds), its action, and the status message it reports after the action
// (before it when FIRST is set; none when STATUS is nullptr: the action says
// its own). SILENT keys play no click.
struct BINDING {
    int32_t CHAR, LAST;
    const int32_t* KEY;
    void (*ACTION)(int32_t CODE);
    const char* STATUS;
    bool FIRST = false;
    bool SILENT = false;
};

constexpr int32_t NAMED = -1;  // CHAR of a named key

BINDING FUNC_NAMEDKEY(const int32_t& KEY, void (*ACTION)(int32_t), const char* STATUS, bool SILENT = false) {
    return BINDING{NAMED, NAMED, &KEY, ACTION, STATUS, false, SILENT};
}

BINDING FUNC_CHARKEY(int32_t CHAR, void (*ACTION)(int32_t), const char* STATUS) {
    return BINDING{CHAR, CHAR, nullptr, ACTION, STATUS};
}

// Runs the binding of CODE in the table: true when it is silent; UNBOUND
// when the table has none.
bool FUNC_RUNBINDING(const std::vector<BINDING>& TABLE, int32_t CODE, bool UNBOUND) {
    for (const BINDING& B : TABLE) {
        const bool HIT = B.KEY ? CODE == *B.KEY : CODE >= B.CHAR && CODE <= B.LAST;
        if (!HIT) continue;
        if (B.STATUS && B.FIRST) STATUSMESSAGE = B.STATUS;
        B.ACTION(CODE);
        if (B.STATUS && !B.FIRST) STATUSMESSAGE = B.STATUS;
        return B.SILENT;
    }
    return UNBOUND;
}

// The evaluation keys: the selection (forward only) through the pipeline,
// then a history step. The selection has served: selection mode ends, so
// that the next movement or Delete acts on cursor 1 alone.
void SUB_EVALSELECTION(int32_t) {
    // What the evaluation runs may end the process: the session is on the
    // disk first.
    SUB_JOURNALDURABLE();
    SUB_FORWARDSELECTIONONLY();
    SUB_EVALGENERAL(FUNC_EVALUATEDTEXT());
    CURSORMODE = -1;
    ID2 = ID1;
    SUB_HISTORYPUSH();
}

// The typing keys (Backspace, Tab) join the typed run after their edit.
template <void (*EDIT)()>
void SUB_TYPED(int32_t) {
    EDIT();
    SUB_HISTORYTYPED();
}

// Delete: the character under cursor 1 joins the typed run; a selection is
// a step of its own. A deletion larger than the text box (more characters
// than it holds, or as many line ends as it has rows) says how large it was
// and whether the history can bring it back.
void SUB_DELETEKEY(int32_t) {
    SUB_FORWARDSELECTIONONLY();
    const int64_t COUNT = FUNC_DELETECOUNT();
    const int32_t LINEENDS = FUNC_DELETELINEENDS();
    SUB_KEYDEL();
    if (COUNT > 1) {
        SUB_HISTORYPUSH();
    } else {
        SUB_HISTORYTYPED();
    }
    const bool LARGE = COUNT > int64_t(TEXTWIDTH) * TEXTHEIGHT || LINEENDS >= TEXTHEIGHT;
    if (!LARGE) {
        STATUSMESSAGE = "Received: delete";
        return;
    }
    STATUSMESSAGE = "Deleted " + FormatNumberGrouped(COUNT) + " characters; " +
                    (UNDOTOGGLE == 1 ? "Ctrl+Z brings them back" : "history is off");
}

template <void (*MOVE)()>
void SUB_DO(int32_t) {
    MOVE();
}

}  // namespace

// ---------------------------------------------------------------- Ctrl
bool FUNC_CTRLBINDINGS(int32_t CODE) {
    static const std::vector<BINDING> TABLE = {
        FUNC_NAMEDKEY(KEYBOARDRIGHTARROW, SUB_DO<SUB_FORWARDONESTRUCTURE>, "Forward one structure"),
        FUNC_NAMEDKEY(KEYBOARDLEFTARROW, SUB_DO<SUB_BACKONESTRUCTURE>, "Back one structure"),
        FUNC_NAMEDKEY(KEYBOARDPGUP, SUB_DO<SUB_JUMPTOTOP>, "Received: top"),
        FUNC_NAMEDKEY(KEYBOARDHOME, SUB_DO<SUB_JUMPTOTOP>, "Received: top"),
        FUNC_NAMEDKEY(KEYBOARDPGDN, SUB_DO<SUB_JUMPTOBOTTOM>, "Received: bottom"),
        FUNC_NAMEDKEY(KEYBOARDEND, SUB_DO<SUB_JUMPTOBOTTOM>, "Received: bottom"),
        // Set after the evaluation: it replaces any message of the command.
        FUNC_NAMEDKEY(KEYBOARDENTER, SUB_EVALSELECTION, "Received: eval"),
        FUNC_NAMEDKEY(
            KEYBOARDF6,
            [](int32_t) {
                SUB_SAVESTATE();
                SUB_SAVEREPORT();
            },
            nullptr),
        FUNC_NAMEDKEY(
            KEYBOARDF7,
            [](int32_t) {
                SUB_SAVESCREEN();
                SUB_SAVEREPORT();
            },
            nullptr),
        FUNC_CHARKEY('a', SUB_DO<SUB_SELECTALL>, "Select all"),
        FUNC_CHARKEY(
            'b',
            [](int32_t) {
                SUB_ANIMATIONSELECT(ANIMATIONMODE + 1);
                STATUSMESSAGE = "Animation mode: " + FormatNumberPlain(ANIMATIONMODE);
            },
            nullptr),
        FUNC_CHARKEY(
            'c',
            [](int32_t) {
                SUB_FORWARDSELECTIONONLY();
                SUB_COPYTOCLIPBOARD(FUNC_SELECTIONTEXT());
                // The selection ends at the next calibration.
                ID2 = STARTINDEX;
                STATUSMESSAGE = "Copied " + GetClipboardText().substr(0, 5) + "...";
            },
            nullptr),
        FUNC_CHARKEY('l', SUB_DO<SUB_SELECTVISIBLELINE>, "Select line"),
        FUNC_CHARKEY(
            'n', [](int32_t) { StartSelf(""); }, "New Vorn"),
        FUNC_CHARKEY('s', SUB_DO<SUB_SAVEKEY>, nullptr),
        FUNC_CHARKEY(
            'u',
            [](int32_t) {
                SUB_FLIPDISPLAYSWITCH(SWITCHHISTORY);
                if (UNDOTOGGLE == 1) SUB_UNDOHISTORYON();
            },
            nullptr),
        FUNC_CHARKEY(
            'v',
            [](int32_t) {
                // What the chain cannot hold of another program's text
                // gets a stand-in, and the status says so.
                std::string NOTE;
                SUB_PASTECLIPBOARD(ID1, FUNC_CLIPBOARDFORTAB(NOTE));
                SUB_HISTORYPUSH();
                STATUSMESSAGE = NOTE.empty() ? "Received: paste" : NOTE;
            },
            nullptr),
        FUNC_CHARKEY(
            'x',
            [](int32_t) {
                SUB_FORWARDSELECTIONONLY();
                SUB_COPYTOCLIPBOARD(FUNC_SELECTIONTEXT());
                SUB_KEYDEL();
                SUB_HISTORYPUSH();
            },
            "Received: cut"),
        FUNC_CHARKEY(
            'y', [](int32_t) { SUB_HISTORYSTEP(false); }, nullptr),
        FUNC_CHARKEY(
            'z', [](int32_t) { SUB_HISTORYSTEP(true); }, nullptr),
        FUNC_CHARKEY('f', SUB_DO<SUB_OPENFINDSTRIP>, nullptr),
        FUNC_CHARKEY('d', SUB_DO<SUB_FINDPREV>, nullptr),
        FUNC_CHARKEY('g', SUB_FLIP<SWITCHGLOW>, nullptr),
        // The program ends as closing the window ends it: the changed tabs
        // are written first.
        FUNC_CHARKEY(
            'q', [](int32_t) { EndProgram(); }, nullptr),
    };
    return FUNC_RUNBINDING(TABLE, CODE, true);
}

// ---------------------------------------------------------------- Alt
bool FUNC_ALTBINDINGS(int32_t CODE) {
    static const std::vector<BINDING> TABLE = {
        FUNC_NAMEDKEY(KEYBOARDRIGHTARROW, SUB_DO<SUB_FORWARDONEWORD>, "Forward one word"),
        FUNC_NAMEDKEY(KEYBOARDLEFTARROW, SUB_DO<SUB_BACKONEWORD>, "Back one word"),
        BINDING{'1', '9', nullptr,
                [](int32_t KEY) {
                    SUB_TABSELECT(KEY - '0', TABSTANDARDTOTAL);
                    STATUSMESSAGE = "Tab " + std::to_string(KEY - '0') + " selected" + FUNC_TABFILENOTE(TABACTIVE);
                },
                nullptr},
        FUNC_NAMEDKEY(KEYBOARDUPARROW, SUB_DO<SUB_KEYPGUP>, "Received: pgup"),
        FUNC_NAMEDKEY(KEYBOARDDOWNARROW, SUB_DO<SUB_KEYPGDN>, "Received: pgdn"),
        FUNC_CHARKEY(
            '[',
            [](int32_t) {
                SUB_TABSELECT(TABACTIVE - 1, TABSTANDARDTOTAL);
                STATUSMESSAGE = "Tab previous" + FUNC_TABFILENOTE(TABACTIVE);
            },
            nullptr),
        FUNC_CHARKEY(
            ']',
            [](int32_t) {
                SUB_TABSELECT(TABACTIVE + 1, TABSTANDARDTOTAL);
                STATUSMESSAGE = "Tab next" + FUNC_TABFILENOTE(TABACTIVE);
            },
            nullptr),
        FUNC_CHARKEY('a', SUB_FLIP<SWITCHSTRUCTURE>, nullptr),
        FUNC_CHARKEY('s', SUB_FLIP<SWITCHSOUND>, nullptr),
        FUNC_CHARKEY('d', SUB_FLIP<SWITCHSCANLINE>, nullptr),
        FUNC_CHARKEY('f', SUB_FLIP<SWITCHWHITESPACE>, "Show/Hide whitespace"),
        FUNC_CHARKEY(
            'g',
            [](int32_t) {
                PALETTECONSTANT = static_cast<int16_t>((PALETTECONSTANT + 1) % 10);
                SUB_SETPALETTE();
                STATUSMESSAGE = "Palette constant: " + FormatNumberPlain(PALETTECONSTANT);
            },
            nullptr),
        FUNC_CHARKEY(
            'h',
            [](int32_t) {
                SUB_HUEROTATIONSTEP();
                SUB_SETPALETTE();
                STATUSMESSAGE = "Hue rotation: " + FormatNumberPlain(HUEROTATION);
            },
            nullptr),
        FUNC_CHARKEY(
            'j',
            [](int32_t) {
                HUEOFFSET += 0.1;
                if (HUEOFFSET > 1) HUEOFFSET -= 1;
                SUB_INITCOLORLIST();
                SUB_SETPALETTE();
                STATUSMESSAGE = "Hue offset: " + FormatNumberPlain(HUEOFFSET);
            },
            nullptr),
        FUNC_CHARKEY('p', SUB_DO<SUB_PRINTMODECYCLE>, nullptr),
        FUNC_CHARKEY(
            'z', [](int32_t) { SUB_SETWRAPMODE(static_cast<int16_t>((TEXTWRAPPING + 1) % 3)); }, nullptr),
        FUNC_CHARKEY('b', SUB_FLIP<SWITCHBACKGROUND>, nullptr),
    };
    return FUNC_RUNBINDING(TABLE, CODE, true);
}

// ---------------------------------------------------------------- no modifier
bool FUNC_PLAINBINDINGS(int32_t CODE) {
    static const std::vector<BINDING> TABLE = {
        FUNC_NAMEDKEY(KEYBOARDBKSP, SUB_TYPED<SUB_KEYBKSP>, "Received: backspace"),
        FUNC_NAMEDKEY(KEYBOARDTAB, SUB_TYPED<SUB_KEYTAB>, "Received: tab"),
        FUNC_NAMEDKEY(KEYBOARDESC, SUB_DO<SUB_KEYESC>, "Esc"),
        FUNC_NAMEDKEY(
            KEYBOARDF1, [](int32_t) { SUB_TABSELECT(TABSTANDARDTOTAL, TABSTANDARDTOTAL); }, "Help"),
        // Each character of the name reports itself as it is typed.
        FUNC_NAMEDKEY(
            KEYBOARDF2, [](int32_t) { SUB_ADDSTRINGTOKEYBUFFER("Vorn"); }, nullptr),
        FUNC_NAMEDKEY(KEYBOARDF3, SUB_DO<SUB_FINDNEXT>, nullptr),
        FUNC_NAMEDKEY(KEYBOARDF4, SUB_DO<SUB_SELECTVISIBLELINE>, "Line select"),
        // Set before the evaluation: a message of the command replaces it.
        BINDING{NAMED, NAMED, &KEYBOARDF5, SUB_EVALSELECTION, "Eval", true},
        FUNC_NAMEDKEY(KEYBOARDF6, SUB_DO<SUB_SAVETAB>, nullptr),
        FUNC_NAMEDKEY(
            KEYBOARDF7,
            [](int32_t) {
                if (TEXTWRAPPING == 2) {
                    if (HSCROLL > 1) HSCROLL--;
                    SUB_KEYLEFTARROW();
                }
                STATUSMESSAGE = "Horizontal scroll: " + FormatNumberPlain(HSCROLL);
            },
            nullptr),
        FUNC_NAMEDKEY(
            KEYBOARDF8,
            [](int32_t) {
                if (TEXTWRAPPING == 2) {
                    HSCROLL++;
                    SUB_KEYRIGHTARROW();
                }
                STATUSMESSAGE = "Horizontal scroll: " + FormatNumberPlain(HSCROLL);
            },
            nullptr),
        FUNC_NAMEDKEY(KEYBOARDF9, SUB_DO<SUB_CHAINDEFRAG>, "Chain defragment"),
        // Unlike Alt+H the palette is not refreshed.
        FUNC_NAMEDKEY(
            KEYBOARDF10,
            [](int32_t) {
                SUB_HUEROTATIONSTEP();
                STATUSMESSAGE = "Hue rotation " + FormatNumberPlain(HUEROTATION);
            },
            nullptr),
        // The moving keys are silent.
        FUNC_NAMEDKEY(KEYBOARDHOME, SUB_DO<SUB_KEYHOME>, "Received: home", true),
        FUNC_NAMEDKEY(KEYBOARDUPARROW, SUB_DO<SUB_KEYUPARROW>, "Received: up arrow", true),
        FUNC_NAMEDKEY(KEYBOARDPGUP, SUB_DO<SUB_KEYPGUP>, "Received: pgup", true),
        FUNC_NAMEDKEY(KEYBOARDLEFTARROW, SUB_DO<SUB_KEYLEFTARROW>, "Received: left arrow", true),
        FUNC_NAMEDKEY(KEYBOARDRIGHTARROW, SUB_DO<SUB_KEYRIGHTARROW>, "Received: right arrow", true),
        FUNC_NAMEDKEY(KEYBOARDEND, SUB_DO<SUB_KEYEND>, "Received: end"),
        FUNC_NAMEDKEY(KEYBOARDDOWNARROW, SUB_DO<SUB_KEYDWNARROW>, "Received: down arrow", true),
        FUNC_NAMEDKEY(KEYBOARDPGDN, SUB_DO<SUB_KEYPGDN>, "Received: pgdn", true),
        FUNC_NAMEDKEY(KEYBOARDINS, SUB_FLIP<SWITCHINSERT>, "Toggle insert"),
        // Sets its own status: a large deletion says how large it was.
        FUNC_NAMEDKEY(KEYBOARDDEL, SUB_DELETEKEY, nullptr),
    };
    // F11, F12 and every other key: nothing but the click.
    return FUNC_RUNBINDING(TABLE, CODE, false);
}

// ---------------------------------------------------------------- Ctrl+Shift
bool FUNC_CTRLSHIFTBINDINGS(int32_t CODE) {
    static const std::vector<BINDING> TABLE = {
        FUNC_CHARKEY(
            'S', [](int32_t) { SUB_WRITETAB(std::string(), false); }, nullptr),
    };
    return FUNC_RUNBINDING(TABLE, CODE, false);
}

// ---------------------------------------------------------------- Shift
bool FUNC_SHIFTBINDINGS(int32_t CODE) {
    if (CODE == KEYBOARDF3) SUB_FINDPREV();
    return false;
}
