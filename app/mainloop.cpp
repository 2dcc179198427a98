// The main loop: one pass polls the TCP host, takes the key events that
// wait, each with one turn of the dispatcher (a key token and the mouse),
// redraws after anything handled, shows the idle clock, follows resizes,
// inserts a dropped file, steps the animation, burns in the glow while idle,
// presents the frame and keeps the pace. The program (MAINMODULE) is the
// start-up sequence and then these passes, one after another.
#include <cmath>
#include <new>
#include <string>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/fileread.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

int32_t GLOWPASSES = 0;

namespace {

// The glow burns in at this many passes a second, whatever the pace of the
// loop; a slow pass catches up with at most GLOWCATCHUP passes at once.
constexpr double GLOWRATE = 30;
constexpr int32_t GLOWCATCHUP = 4;

// An action happened now: the idle phases and the burn start again.
void SUB_NOTEACTION() {
    LASTACTION = GetDaySeconds();
    GLOWPASSES = 0;
}

// Idle tests read the clock anew and compare strictly, both sides as 32-bit
// floats.
bool FUNC_CLOCKPAST(double MOMENT) { return float(GetDaySeconds()) > float(MOMENT); }
bool FUNC_CLOCKBEFORE(double MOMENT) { return float(MOMENT) > float(GetDaySeconds()); }

// The most key events one pass takes: a stream of keys that never ends
// still leaves room for frames.
constexpr int32_t KEYSPERPASS = 4096;

// Step 2: a press, or the release of a modifier key, becomes a key token
// with the modifier keys down at the event; other releases are dropped.
// Keys taken while long work ran come first, in the order they came. False
// when no key event waited.
bool SUB_TAKEKEYEVENT() {
    KEYEVENT EVENT;
    if (!HELDKEYS.empty()) {
        EVENT = HELDKEYS.front();
        HELDKEYS.pop_front();
    } else {
        EVENT = PollKeyEvent();
    }
    KEYNOW = EVENT.CODE;
    if (KEYNOW > 0 || ModifierOfKey(KEYNOW) != 0) SUB_ADDKEYHITTOKEYBUFFER(KEYNOW, EVENT.MODIFIERS);
    return KEYNOW != 0;
}

// A step that takes outside input (a key and the command it runs, a peer,
// a dropped file) and finds no memory for it keeps the text as it was and
// says so; the program goes on. True when it ran out.
template <class STEP>
bool FUNC_RANOUTOFMEMORY(STEP RUN) {
    try {
        RUN();
        return false;
    } catch (const std::bad_alloc&) {
        STATUSMESSAGE = OUTOFMEMORY;
        return true;
    }
}

// Step 7: the first file of a drop is inserted before cursor 1 when it
// exists ("File not found" when it does not); both cursors end on the cell
// that preceded cursor 1 (on cursor 1's cell when it was the first). The
// rest of the drop is discarded, whether the first file was taken or not. A drop counts
// as an action, so that its status stays in view.
void SUB_TAKEDROPPEDFILES() {
    if (GetDroppedFileCount() <= 0) return;
    const std::string NAME = GetDroppedFile(1);
    if (FileExists(NAME)) {
        // A drop is read within the bound of "/open"; UTF-8 comes in
        // decoded when code page 437 has all its characters.
        const FILETEXT READ = FUNC_READFILETEXT(NAME, OPENFILEBOUND);
        const std::string& TEXT = READ.TEXT;
        if (FILEREADERROR == FILETOOLARGE) {
            STATUSMESSAGE = "File too large (over " + std::to_string(OPENFILEBOUND >> 20) + " MB)";
        } else if (!FILEREADERROR.empty()) {
            STATUSMESSAGE = FUNC_UNREADABLEMESSAGE(FILEREADERROR);
        } else if (!TEXT.empty()) {
            // A file dropped into an empty tab without a file becomes its
            // file, to write back to.
            const bool TAKES = FUNC_TABTAKESFILE();
            const int32_t BEFORE = FUNC_PREVCELL(ID1);
            ID2 = BEFORE == BOC ? ID1 : BEFORE;
            SUB_INSERTSTRING(FUNC_FILETEXTFORTAB(TEXT, READ.FORM), ID1);
            ID1 = ID2;
            if (TAKES) {
                SUB_TAKETABFILE(TABACTIVE, NAME, READ, true, true);
                SUB_NOTETABSAVED(TABACTIVE, FUNC_WHOLETEXT());
            }
            const std::string NOTE = FUNC_LOADNOTE(READ.FORM);
            if (!NOTE.empty()) STATUSMESSAGE = NOTE;
            // The dropped file is one step of the history.
            SUB_HISTORYPUSH();
            SUB_MAPANDCALIBRATE();
        } else {
            STATUSMESSAGE = "Empty file";
        }
    } else {
        STATUSMESSAGE = "File not found";
    }
    SUB_PRINTECHOEVERYTHING();
    SUB_NOTEACTION();
    FinishFileDrop();
}

bool FRAMESHOWN = false;  // a pass has presented its frame
// The last pass waited for the end of its slot; a pass that input woke
// before it does not count for the animation, which keeps its pace.
bool SLOTREACHED = true;

}  // namespace

void SUB_SHOWWORKFRAME(std::string (*STATUS)()) {
    FUNC_ANIMATIONPASS();
    const std::string KEEP = STATUSMESSAGE;
    STATUSMESSAGE = STATUS();
    SUB_PRINTEVERYTHING();
    STATUSMESSAGE = KEEP;
    PresentFrame();
}

void SUB_MAINLOOPPASS() {
    // The background picture that start-up left decoding, once it is done;
    // once a frame is shown, the picture's decoding begins and the
    // dictionary that start-up left for later is loaded.
    FUNC_TAKEPENDINGPICTURE(false);
    if (FRAMESHOWN) {
        SUB_BEGINPENDINGPICTURE();
        SUB_DICTIONARYFINISH();
    }

    // 1. The TCP host.
    FUNC_RANOUTOFMEMORY(SUB_NETWORKHOSTUPDATE);

    // 2 and 3. Every key event that waits, each followed by one turn of the
    // dispatcher (one key token and the mouse), in the order they came; a
    // pass without a key still gives the dispatcher its turn. Keys typed
    // faster than frames are drawn so do not queue up behind them.
    bool HANDLED = false;
    for (int32_t TAKEN = 0; TAKEN < KEYSPERPASS; TAKEN++) {
        const bool KEY = SUB_TAKEKEYEVENT();
        int16_t RESULT = -1;
        if (FUNC_RANOUTOFMEMORY([&] { RESULT = FUNC_STATEUPDATE(); })) RESULT = 0;
        if (RESULT >= 0 || !HANDLED) STATENOW = RESULT;
        HANDLED = HANDLED || RESULT >= 0;
        if (!KEY) break;
    }

    // 4. After a handled event: redraw, reset the glow, note the time.
    if (HANDLED) {
        SUB_PRINTECHOEVERYTHING();
        if (GLOWTOGGLE == 1) SUB_GLOWRESET();
        SUB_NOTEACTION();
    }

    // What the status bar says now is kept for "/messages".
    SUB_NOTESTATUS();

    // 5. The idle clock, which leaves the start's notes standing longer;
    // after midnight the idle phases count from midnight.
    const double IDLE = FUNC_STATUSHELD() ? STATUSHOLDSECONDS : 5;
    if (FUNC_CLOCKPAST(LASTACTION + IDLE)) SUB_SHOWPASSINGSTATUS(GetDateText() + " " + GetTimeText());
    if (FUNC_CLOCKBEFORE(LASTACTION)) SUB_NOTEACTION();

    // 6. Window size: at least 512 x 256 rebuilds everything; smaller is ignored.
    while (PollResize()) {
        const int32_t WIDTH = GetResizeWidth();
        const int32_t HEIGHT = GetResizeHeight();
        if (WIDTH >= 512 && HEIGHT >= 256) {
            SUB_RESIZEEVERYTHING(WIDTH, HEIGHT);
            SUB_PRINTECHOEVERYTHING();
        }
    }

    // 7. Dropped files.
    if (FUNC_RANOUTOFMEMORY(SUB_TAKEDROPPEDFILES)) {
        FinishFileDrop();
        SUB_PRINTECHOEVERYTHING();
    }
    SUB_NOTESTATUS();

    // 8. The animation, counted in the passes of the pace.
    if (SLOTREACHED && FUNC_ANIMATIONPASS()) SUB_PRINTEVERYTHING();

    // 9. The glow burns in between 3 and 6 seconds after the last action,
    // GLOWRATE passes a second from the start of the burn.
    if (GLOWTOGGLE == 1 && FUNC_CLOCKPAST(LASTACTION + 3) && FUNC_CLOCKBEFORE(LASTACTION + 6)) {
        if (!FUNC_STATUSHELD()) SUB_SHOWPASSINGSTATUS("Burning...");
        const double BURNING = GetDaySeconds() - (LASTACTION + 3);
        const int32_t DUE = int32_t(std::floor(BURNING * GLOWRATE)) + 1;
        if (GLOWPASSES < DUE) {
            SetDisplayImage(SCRGLOWHAND);
            for (int32_t RUN = 0; GLOWPASSES < DUE && RUN < GLOWCATCHUP; RUN++) {
                SUB_GLOWAPPLY();
                GLOWPASSES++;
            }
            SetDisplayImage(SCRMAINHAND);
        }
        SUB_PRINTECHOEVERYTHING();
    }

    // The active tab's file: its mark and the window title follow the text.
    if (FUNC_FOLLOWTABFILE()) SUB_PRINTEVERYTHING();

    // The session journal hears of the pass's changes; a commit that failed
    // is said once.
    SUB_JOURNALPASS();
    if (const std::string NOTE = FUNC_JOURNALNOTE(); !NOTE.empty()) {
        STATUSMESSAGE = NOTE;
        SUB_PRINTEVERYTHING();
    }

    // 10. The frame is shown; 11. the pace, whose wait input ends at once.
    PresentFrame();
    FRAMESHOWN = true;
    SLOTREACHED = LimitFrameRate(WindowHasFocus() ? 120 : 30);
}

void MAINMODULE() {
    SUB_STARTUP();
    for (;;) SUB_MAINLOOPPASS();
}
