// The session brought back at start: the journal of the last session whose
// copy is gone gives every tab its text and file back, and the active tab
// its cursors, view and selection; the files named at start go into the
// tabs that session left empty. Then the journal keeps this session.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/chain.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A tab that a start filled (a file named at start), set aside while the
// session's tabs come back.
struct STARTTAB {
    std::string TEXT;
    bool HASFILE = false;
    TABFILE FILE;
};

// The journal of this start: in the save folder's "session/", else in the
// user's own state folder.
JOURNALREAD FUNC_OPENJOURNAL() {
    JOURNALREAD READ = FUNC_OPENSESSION(FUNC_RECOVERYFOLDER() + "session/");
    if (FUNC_JOURNALFILE().empty() && SESSIONTOGGLE == 1) {
        const std::string OWN = GetPrivateStateFolder(true);
        if (!OWN.empty()) READ = FUNC_OPENSESSION(OWN + "session/");
    }
    return READ;
}

std::string FUNC_TABCOUNT(size_t N) { return std::to_string(N) + (N == 1 ? " tab" : " tabs"); }

}  // namespace

void SUB_RESTORESESSION() {
    if (!SessionKept()) return;
    const JOURNALREAD READ = FUNC_OPENJOURNAL();
    if (!READ.MOVEDASIDE.empty()) SUB_ADDSTARTNOTE("Session journal damaged, moved aside as " + READ.MOVEDASIDE);
    if (READ.CUT) SUB_ADDSTARTNOTE("Session journal cut short: restored to its last whole record");
    std::vector<int32_t> KNOWN;
    std::vector<const JOURNALTAB*> BACK;
    for (const JOURNALTAB& T : READ.TABS) {
        // The help comes back as this start made it.
        if (T.TAB == TABSTANDARDTOTAL && !T.HASFILE && T.TEXT == TABCONTENT[size_t(T.TAB)]) continue;
        if (T.TAB >= 1 && T.TAB <= TABEXTENDEDTOTAL) BACK.push_back(&T);
    }
    if (BACK.empty()) {
        SUB_STARTJOURNAL(KNOWN);
        return;
    }
    // The tabs filled by this start are set aside; the chain's text is its
    // tab's.
    TABCONTENT[size_t(TABACTIVE)] = FUNC_WHOLETEXT();
    std::vector<STARTTAB> STARTED;
    for (int32_t TAB = 1; TAB < TABSTANDARDTOTAL; TAB++) {
        const auto FILE = TABFILES.find(TAB);
        if (FILE == TABFILES.end() && FUNC_EMPTYTAB(TABCONTENT[size_t(TAB)])) continue;
        STARTTAB S;
        S.TEXT.swap(TABCONTENT[size_t(TAB)]);
        if (FILE != TABFILES.end()) {
            S.HASFILE = true;
            S.FILE = FILE->second;
            TABFILES.erase(FILE);
        }
        STARTED.push_back(std::move(S));
    }
    std::set<int32_t> FILLED;
    for (const JOURNALTAB* T : BACK) {
        TABCONTENT[size_t(T->TAB)] = T->TEXT;
        if (T->HASFILE) {
            TABFILE FILE = T->FILE;
            FILE.MARK = FUNC_NEWTABFILEMARK();
            TABFILES[T->TAB] = FILE;
        }
        FILLED.insert(T->TAB);
        KNOWN.push_back(T->TAB);
    }
    // A file named at start goes into the first tab the session left empty.
    int32_t NEXT = 1;
    std::string LEFTOUT;
    for (STARTTAB& S : STARTED) {
        while (NEXT < TABSTANDARDTOTAL && FILLED.count(NEXT)) NEXT++;
        if (NEXT >= TABSTANDARDTOTAL) {
            LEFTOUT += (LEFTOUT.empty() ? "" : ", ") + (S.HASFILE ? S.FILE.NAME : std::string("a text"));
            continue;
        }
        TABCONTENT[size_t(NEXT)].swap(S.TEXT);
        if (S.HASFILE) TABFILES[NEXT] = S.FILE;
        FILLED.insert(NEXT);
    }
    // Each tab's history, then the active tab with its cursors, view and
    // selection.
    const int32_t ACTIVE = std::clamp(READ.ACTIVE, 1, TABEXTENDEDTOTAL);
    TABACTIVE = 0;
    for (const JOURNALTAB* T : BACK) {
        if (T->STEPS.empty() || T->TAB == ACTIVE) continue;
        SUB_TABSELECT(T->TAB, TABEXTENDEDTOTAL);
        SUB_RESTOREHISTORY(T->STEPS, T->CURRENTSTEP);
    }
    SUB_TABSELECT(ACTIVE, TABEXTENDEDTOTAL);
    for (const JOURNALTAB* T : BACK)
        if (T->TAB == ACTIVE && !T->STEPS.empty()) SUB_RESTOREHISTORY(T->STEPS, T->CURRENTSTEP);
    for (const JOURNALTAB* T : BACK)
        if (T->TAB == ACTIVE) SUB_PLACECURSORS(*T);
    SUB_MAPANDCALIBRATE();
    SUB_ADDSTARTNOTE("Restored " + FUNC_TABCOUNT(BACK.size()) + " of the last session" +
                     (READ.ORDERLY ? " (it was closed)" : " (it ended without closing)"));
    if (!READ.UNREAD.empty()) SUB_ADDSTARTNOTE("Changed on disk since the last session, not restored: " + READ.UNREAD);
    if (!LEFTOUT.empty()) SUB_ADDSTARTNOTE("Not opened (no empty tab): " + LEFTOUT);
    SUB_STARTJOURNAL(KNOWN);
}
