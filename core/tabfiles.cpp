// The file of the active tab as part of its history: each slot of the undo
// ring notes which binding of the tab to a file went with its text, and a
// step through the ring gives the tab that binding. A binding a step took
// away waits here until a step brings it back or the ring is emptied.
#include <algorithm>
#include <map>
#include <vector>

#include "core/tabs.h"
#include "core/history.h"

namespace {

uint64_t LASTMARK = 0;
// Per slot (1..UNDOTOTAL), the MARK that went with its text.
std::vector<uint64_t> SLOTFILES;
// The MARK that goes with the text the history holds now (its current
// slot, or the text as loaded while the ring is empty).
uint64_t HELDFILE = 0;
// Bindings taken away by a step, by their MARK.
std::map<uint64_t, TABFILE> LOOSEFILES;

uint64_t& FUNC_SLOTFILE(int16_t SLOT) {
    const size_t AT = static_cast<size_t>(SLOT < 0 ? 0 : SLOT);
    if (SLOTFILES.size() <= AT) SLOTFILES.resize(std::max<size_t>(AT + 1, static_cast<size_t>(UNDOTOTAL) + 1), 0);
    return SLOTFILES[AT];
}

}  // namespace

uint64_t FUNC_NEWTABFILEMARK() { return ++LASTMARK; }

uint64_t FUNC_ACTIVETABFILEMARK() {
    const auto AT = TABFILES.find(TABACTIVE);
    return AT == TABFILES.end() ? 0 : AT->second.MARK;
}

void SUB_HISTORYFILEWRITTEN(int16_t SLOT, bool BASE) {
    if (BASE) {
        FUNC_SLOTFILE(SLOT) = HELDFILE;
        return;
    }
    HELDFILE = FUNC_ACTIVETABFILEMARK();
    FUNC_SLOTFILE(SLOT) = HELDFILE;
}

void SUB_HISTORYFILELOADED(int16_t SLOT) {
    const uint64_t WANTED = FUNC_SLOTFILE(SLOT);
    HELDFILE = WANTED;
    const auto AT = TABFILES.find(TABACTIVE);
    if ((AT == TABFILES.end() ? 0 : AT->second.MARK) == WANTED) return;
    if (AT != TABFILES.end()) {
        LOOSEFILES[AT->second.MARK] = std::move(AT->second);
        TABFILES.erase(AT);
    }
    const auto BACK = LOOSEFILES.find(WANTED);
    if (WANTED == 0 || BACK == LOOSEFILES.end()) return;
    TABFILES[TABACTIVE] = std::move(BACK->second);
    LOOSEFILES.erase(BACK);
}

void SUB_HISTORYFILEEMPTIED() {
    SLOTFILES.assign(static_cast<size_t>(std::max<int16_t>(UNDOTOTAL, 1)) + 1, 0);
    LOOSEFILES.clear();
    HELDFILE = FUNC_ACTIVETABFILEMARK();
}

void SUB_HISTORYFILEHELD() { HELDFILE = FUNC_ACTIVETABFILEMARK(); }

void SUB_HISTORYFILEREPLACED(uint64_t FROM, uint64_t TO) {
    for (uint64_t& MARK : SLOTFILES)
        if (MARK == FROM) MARK = TO;
    if (HELDFILE == FROM) HELDFILE = TO;
}
