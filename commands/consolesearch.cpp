// Console, search, wrap and tab commands: the console mirror ("/cons",
// "/coff", "/cls"), the ten search terms ("/s1" .. "/s10"), the wrap mode
// ("/wrap"), the active tab ("/tab") and the statuses said lately
// ("/messages").
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The whole part of the number's absolute value, modulo 3 (0 for a value
// that is no finite number).
int16_t FUNC_WRAPMODEOF(long double VALUE) {
    const long double REST = std::fmod(std::floor(std::fabs(VALUE)), 3.0L);
    return REST >= 1 && REST < 3 ? int16_t(REST) : 0;
}

}  // namespace

void SUB_SETWRAPMODE(int16_t MODE) {
    static const char* const NAMES[] = {"Wrapping: square", "Wrapping: fluid", "Wrapping: none"};
    TEXTWRAPPING = MODE;
    if (MODE != 2) HSCROLL = 1;
    if (MODE >= 0 && MODE <= 2) STATUSMESSAGE = NAMES[MODE];
}

int32_t FUNC_ROUNDTOLONG(long double VALUE) {
    if (std::isnan(VALUE)) return 0;
    const long double R = std::nearbyint(VALUE);
    if (R <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (R >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return int32_t(R);
}

// ---------------------------------------------------------------- console
void SUB_CONSOLEON(const std::string&) {
    SCREENBUFFERTOGGLE = 1;
    ShowConsole();
}

void SUB_CONSOLEOFF(const std::string&) {
    SCREENBUFFERTOGGLE = -1;
    if (ConsoleExists()) HideConsole();
}

void SUB_CONSOLECLEAR(const std::string&) {
    if (ConsoleExists()) WriteConsoleLine("\x1b[2J\x1b[H");
}

// ---------------------------------------------------------------- messages
// The statuses said lately, oldest first, one a line: the time it was shown,
// two blanks and the status.
void SUB_MESSAGESCOMMAND(const std::string&) {
    if (STATUSHISTORY.empty()) {
        STATUSMESSAGE = "No messages";
        return;
    }
    std::string LISTING;
    for (const STATUSENTRY& ENTRY : STATUSHISTORY) LISTING += CR + ENTRY.TIME + "  " + ENTRY.TEXT;
    SUB_INSERTOUTPUT(LISTING + CR);
    STATUSMESSAGE = "Messages";
}

// ---------------------------------------------------------------- search, wrap, tab
// The term is what follows the word, less its first character, whatever
// that is; nothing is trimmed.
void SUB_SEARCHTERMCOMMAND(int32_t SLOT, const std::string& TERM) {
    if (SEARCHLIST.size() < size_t(SEARCHTERMS) + 1) SEARCHLIST.resize(size_t(SEARCHTERMS) + 1);
    SEARCHLIST[size_t(SLOT)] = TERM;
    STATUSMESSAGE = "Searching: " + TERM;
}

void SUB_WRAPCOMMAND(const std::string& ARGUMENT) { SUB_SETWRAPMODE(FUNC_WRAPMODEOF(ParseNumber(ARGUMENT))); }

void SUB_TABCOMMAND(const std::string& ARGUMENT) {
    SUB_TABSELECT(FUNC_ROUNDTOLONG(ParseNumber(ARGUMENT)), TABEXTENDEDTOTAL);
}
