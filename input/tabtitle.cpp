// The active tab's file as the window shows it: whether the tab's text
// differs from its file, and the window title that names the file.
#include <string>

#include "input/input.h"
#include "platform/platform.h"

std::string WINDOWTITLE;

bool FUNC_FOLLOWTABFILE() {
    const auto AT = TABFILES.find(TABACTIVE);
    bool MARKED = false;
    std::string TITLE = "Vorn";
    if (AT != TABFILES.end()) {
        const bool DIFFERS = FUNC_ACTIVETABCHANGED();
        MARKED = DIFFERS != AT->second.DIFFERS;
        AT->second.DIFFERS = DIFFERS;
        // The mark is U+2022 (the title is UTF-8).
        TITLE = FUNC_SHORTNAME(AT->second.NAME) + (DIFFERS ? " \xE2\x80\xA2" : "") + " - Vorn";
    }
    if (TITLE != WINDOWTITLE) {
        WINDOWTITLE = TITLE;
        SetWindowTitle(TITLE);
    }
    return MARKED;
}
