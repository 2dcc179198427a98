// Keyboard input of the desktop backend: key codes from the X link's queue
// and the typed line of Mavlet's "input", echoed in the window.
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop_internal.h"
#include "platform/platform.h"
#include "platform/raster.h"

int32_t PollKey() {
    DesktopPump();
    RunDueTimers();
    DESKTOPKEY key;
    return DesktopLinkPopKey(key) ? key.CODE : 0;
}

std::string ReadTypedLine() {
    std::string line;
    if (!DesktopStarted()) return line;  // no window, no keyboard
    // Where each typed character was printed, so that Backspace can blank
    // it and put the text cursor back there.
    std::vector<std::pair<int32_t, int32_t>> places;
    for (;;) {
        DesktopPump();
        RunDueTimers();
        bool echoed = false;
        DESKTOPKEY key;
        while (DesktopLinkPopKey(key)) {
            int32_t code = key.CODE;
            if (code == 13) {
                if (echoed) PresentFrame();
                return line;
            }
            RasterImage* target = RasterTarget();
            if (code == 8) {
                if (line.empty()) continue;
                if (target) {
                    target->cursorColumn = places.back().first, target->cursorRow = places.back().second;
                    PrintAtCursor(" ");
                    target->cursorColumn = places.back().first, target->cursorRow = places.back().second;
                }
                places.pop_back();
                line.pop_back();
                echoed = true;
                continue;
            }
            if (key.CTRL || key.ALT || code < 32 || code == 127 || code > 255) continue;
            places.emplace_back(target ? target->cursorColumn : 0, target ? target->cursorRow : 0);
            line += char(code);
            PrintAtCursor(std::string(1, char(code)));
            echoed = true;
        }
        if (echoed) PresentFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}
