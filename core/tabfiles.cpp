// The file of the active tab as part of its history: each snapshot of the
// undo ring notes which binding of the tab to a file went with its text,
// and a step through the ring gives the tab that binding. A binding a step
// took away waits here until a step brings it back. The notes go by the
// snapshots themselves, so that a tab's ring set aside at a tab switch
// finds them again when the tab comes back.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/history.h"
#include "core/tabs.h"

namespace {

uint64_t LASTMARK = 0;
// Per snapshot (its SERIAL), the MARK that went with its text.
std::unordered_map<uint64_t, uint64_t> SNAPSHOTFILES;
// The MARK that goes with the text the history holds now (its current
// slot, or the text as loaded while the ring is empty), and the tab it is
// of: another tab's (a tab switch since) stands for the active tab's file.
uint64_t HELDFILE = 0;
int32_t HELDTAB = 0;
// Bindings taken away by a step, by their MARK.
std::map<uint64_t, TABFILE> LOOSEFILES;
// More notes than this: those of snapshots no longer in the active ring go
// (a step onto a snapshot without a note leaves the tab's file as it is).
constexpr size_t MOSTNOTES = size_t(1) << 20;

uint64_t FUNC_SERIALOF(int16_t SLOT) {
    return SLOT >= 1 && static_cast<size_t>(SLOT) < UNDODATA.size() ? UNDODATA[static_cast<size_t>(SLOT)].SERIAL : 0;
}

void SUB_HOLD(uint64_t MARK) {
    HELDFILE = MARK;
    HELDTAB = TABACTIVE;
}

void SUB_NOTE(int16_t SLOT, uint64_t MARK) {
    const uint64_t SERIAL = FUNC_SERIALOF(SLOT);
    if (SERIAL == 0) return;
    if (SNAPSHOTFILES.size() >= MOSTNOTES) {
        std::unordered_map<uint64_t, uint64_t> KEPT;
        for (const UNDOSNAPSHOT& S : UNDODATA) {
            const auto AT = SNAPSHOTFILES.find(S.SERIAL);
            if (AT != SNAPSHOTFILES.end()) KEPT.insert(*AT);
        }
        SNAPSHOTFILES.swap(KEPT);
    }
    SNAPSHOTFILES[SERIAL] = MARK;
}

}  // namespace

uint64_t FUNC_NEWTABFILEMARK() { return ++LASTMARK; }

uint64_t FUNC_ACTIVETABFILEMARK() {
    const auto AT = TABFILES.find(TABACTIVE);
    return AT == TABFILES.end() ? 0 : AT->second.MARK;
}

void SUB_HISTORYFILEWRITTEN(int16_t SLOT, bool BASE) {
    if (BASE) {
        SUB_NOTE(SLOT, HELDTAB == TABACTIVE ? HELDFILE : FUNC_ACTIVETABFILEMARK());
        return;
    }
    SUB_HOLD(FUNC_ACTIVETABFILEMARK());
    SUB_NOTE(SLOT, HELDFILE);
}

void SUB_HISTORYFILELOADED(int16_t SLOT) {
    const auto NOTED = SNAPSHOTFILES.find(FUNC_SERIALOF(SLOT));
    if (NOTED == SNAPSHOTFILES.end()) {
        SUB_HOLD(FUNC_ACTIVETABFILEMARK());
        return;
    }
    const uint64_t WANTED = NOTED->second;
    SUB_HOLD(WANTED);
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

void SUB_HISTORYFILEEMPTIED() { SUB_HOLD(FUNC_ACTIVETABFILEMARK()); }

void SUB_HISTORYFILEHELD() { SUB_HOLD(FUNC_ACTIVETABFILEMARK()); }

void SUB_HISTORYFILEREPLACED(uint64_t FROM, uint64_t TO) {
    for (const UNDOSNAPSHOT& S : UNDODATA) {
        const auto AT = SNAPSHOTFILES.find(S.SERIAL);
        if (AT != SNAPSHOTFILES.end() && AT->second == FROM) AT->second = TO;
    }
    if (HELDFILE == FROM) HELDFILE = TO;
}
