// Console, search, wrap and tab commands: the console mirror ("/cons",
// "/coff", "/cls"), the ten search terms ("/s1" .. "/s10"), the wrap mode
// ("/wrap") and the active tab ("/tab").
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "commands/commands.h"
#include "core/chain.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

bool FUNC_BEGINSWITH(const std::string& TEXT, const char* WORD) {
    return TEXT.compare(0, std::strlen(WORD), WORD) == 0;
}

// ---------------------------------------------------------------- console
struct CONSOLECOMMAND {
    const char* WORD;
    void (*RUN)();
    const char* STATUS;
};

void SUB_CONSOLEON() {
    SCREENBUFFERTOGGLE = 1;
    ShowConsole();
}

void SUB_CONSOLEOFF() {
    SCREENBUFFERTOGGLE = -1;
    if (ConsoleExists()) HideConsole();
}

void SUB_CONSOLECLEAR() {
    if (ConsoleExists()) WriteConsoleLine("\x1b[2J\x1b[H");
}

// In test order; any text after the word is ignored.
const CONSOLECOMMAND CONSOLECOMMANDS[] = {
    {"/cons", SUB_CONSOLEON, "Console on"},
    {"/coff", SUB_CONSOLEOFF, "Console off"},
    {"/cls", SUB_CONSOLECLEAR, "Console cls"},
};

// ---------------------------------------------------------------- search, wrap, tab
// The search term's slot for a text that begins with "/s" and a slot
// number, 10 tested before 1; 0 for none.
int32_t FUNC_SEARCHSLOT(const std::string& TEXT) {
    if (FUNC_BEGINSWITH(TEXT, "/s10")) return 10;
    if (TEXT.size() < 3 || !FUNC_BEGINSWITH(TEXT, "/s")) return 0;
    const char DIGIT = TEXT[2];
    return DIGIT >= '1' && DIGIT <= '9' ? DIGIT - '0' : 0;
}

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

std::string FUNC_EVALCONS(const std::string& TEXT) {
    for (const CONSOLECOMMAND& COMMAND : CONSOLECOMMANDS) {
        if (!FUNC_BEGINSWITH(TEXT, COMMAND.WORD)) continue;
        COMMAND.RUN();
        STATUSMESSAGE = COMMAND.STATUS;
        ID1 = ID2;
        return std::string();
    }
    return TEXT;
}

std::string FUNC_EVALSCHWRPTAB(const std::string& TEXT) {
    if (const int32_t SLOT = FUNC_SEARCHSLOT(TEXT)) {
        // The term is what follows the word, less its first character,
        // whatever that is; nothing is trimmed. The cursors stay.
        const size_t AFTER = SLOT == 10 ? 4 : 3;
        const std::string TERM = TEXT.size() > AFTER + 1 ? TEXT.substr(AFTER + 1) : std::string();
        if (SEARCHLIST.size() < size_t(SEARCHTERMS) + 1) SEARCHLIST.resize(size_t(SEARCHTERMS) + 1);
        SEARCHLIST[size_t(SLOT)] = TERM;
        STATUSMESSAGE = "Searching: " + TERM;
        return std::string();
    }
    if (FUNC_BEGINSWITH(TEXT, "/wrap")) {
        SUB_SETWRAPMODE(FUNC_WRAPMODEOF(ParseNumber(FUNC_COMMANDARGUMENT(TEXT, 5))));
        ID1 = ID2;
        return std::string();
    }
    if (FUNC_BEGINSWITH(TEXT, "/tab")) {
        SUB_TABSELECT(FUNC_ROUNDTOLONG(ParseNumber(FUNC_COMMANDARGUMENT(TEXT, 4))), TABEXTENDEDTOTAL);
        ID1 = ID2;
        return std::string();
    }
    return TEXT;
}
