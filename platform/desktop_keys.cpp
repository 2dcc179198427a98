// Keyboard input of the desktop backend: key codes from the X link's queue,
// the typed line of Mavlet's "input" on a strip over the window, and the
// run-time error offer on a bar, each waited for while the window presents.
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop_internal.h"
#include "platform/platform.h"
#include "platform/raster.h"

int32_t PollKey() { return PollKeyEvent().CODE; }

KEYEVENT PollKeyEvent() {
    DesktopPump();
    RunDueTimers();
    KEYEVENT key;
    if (!DesktopLinkPopKey(key)) return KEYEVENT{};
    return key;
}

namespace {

// Where the typed line is shown, and whether the last one ended with Esc.
int32_t stripTop = -1, stripHeight = 20;
bool typedLineStopped = false;

// The modifier keys pressed or let go while a modal loop takes the keys go
// back to the program afterwards, so that it knows which are held.
struct MODIFIERKEYSTAKEN {
    std::vector<KEYEVENT> TAKEN;
    ~MODIFIERKEYSTAKEN() { DesktopLinkReturnKeys(TAKEN); }
    void Note(const KEYEVENT& key) {
        if (ModifierOfKey(key.CODE) != 0) TAKEN.push_back(key);
    }
};

// While it lives, the strip is over the window; then it goes again.
struct STRIPSHOWN {
    OVERLAYSTRIP& S;
    ~STRIPSHOWN() {
        OverlayRemove(S);
        PresentFrame();
    }
};

// One wait of a modal loop on the program thread: events, due timers and
// handed calls (a window close ends the program from there), and the frame.
void ModalPass() {
    DesktopPump();
    RunDueTimers();
    PresentFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
}

}  // namespace

// The line is typed on a strip over the display image, which the window
// keeps presenting; the strip goes again when the line ends.
std::string ReadTypedLine() {
    if (!OnProgramThread()) {
        std::string line;
        RunOnProgramThread([&] { line = ReadTypedLine(); });
        return line;
    }
    std::string line;
    if (!DesktopStarted()) return line;  // no window, no keyboard
    OVERLAYSTRIP strip;
    strip.top = stripTop, strip.height = stripHeight;
    OverlayShow(strip, "> ", 0xFFFFFFFFu, 0xFF000000u);
    const STRIPSHOWN shown{strip};
    MODIFIERKEYSTAKEN modifiers;
    for (;;) {
        KEYEVENT key;
        bool changed = false;
        while (DesktopLinkPopKey(key)) {
            modifiers.Note(key);
            const int32_t code = key.CODE;
            if (code == 13) return line;
            if (code == 27) {
                typedLineStopped = true;
                return std::string();
            }
            if (code == 8) {
                if (!line.empty()) line.pop_back(), changed = true;
                continue;
            }
            if ((key.MODIFIERS & (KEYCTRL | KEYALT)) || code < 32 || code == 127 || code > 255) continue;
            line += char(code);
            changed = true;
        }
        if (changed) OverlayShow(strip, "> " + line, 0xFFFFFFFFu, 0xFF000000u);
        ModalPass();
    }
}

void SetTypedLineStrip(int32_t top, int32_t height) { stripTop = top, stripHeight = height; }

bool TakeTypedLineStop() {
    const bool stopped = typedLineStopped;
    typedLineStopped = false;
    return stopped;
}

// The offer stays on a bar at the bottom of the window until Enter or Esc
// (go on; Esc also stops the long work that raised it) or Ctrl+Q (end);
// other keys are dropped meanwhile.
bool BackendOfferError(int32_t number, const std::string& what) {
    if (!DesktopStarted()) return false;
    OVERLAYSTRIP bar;
    bar.height = 20;
    OverlayShowWrapped(bar, ErrorOfferText(number, what), 0xFFFFFFFFu, 0xFFA01010u);
    const STRIPSHOWN shown{bar};
    MODIFIERKEYSTAKEN modifiers;
    for (;;) {
        KEYEVENT key;
        while (DesktopLinkPopKey(key)) {
            modifiers.Note(key);
            if (key.CODE == 27) NoteErrorStop();
            if (key.CODE == 13 || key.CODE == 27) return false;
            if ((key.MODIFIERS & KEYCTRL) && (key.CODE == 'q' || key.CODE == 'Q' || key.CODE == 17)) return true;
        }
        ModalPass();
    }
}
