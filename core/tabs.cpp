// Tabs: only the active tab's text lives in the chain; the others wait in
// TABCONTENT as chain text.
#include "core/tabs.h"

#include <algorithm>
#include <string>

#include "core/chain.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/view.h"

bool FUNC_EMPTYTAB(const std::string& TEXT) { return TEXT.empty() || TEXT == " "; }

void SUB_TABSELECT(int32_t N, int32_t TOTAL) {
    if (TABEXTENDEDTOTAL < 1) return;
    if (TABCONTENT.size() != static_cast<size_t>(TABEXTENDEDTOTAL) + 1)
        TABCONTENT.resize(static_cast<size_t>(TABEXTENDEDTOTAL) + 1);
    TOTAL = std::clamp(TOTAL, 1, TABEXTENDEDTOTAL);

    // The text of the tab being left is stored first, with its ring.
    const int32_t LEFTTAB = TABACTIVE;
    if (TABACTIVE >= 1 && TABACTIVE <= TABEXTENDEDTOTAL) {
        const std::string& LEFT = TABCONTENT[static_cast<size_t>(TABACTIVE)] = FUNC_WHOLETEXT();
        SUB_KEEPTABHISTORY(TABACTIVE, FUNC_EMPTYTAB(LEFT));
    } else {
        SUB_EMPTYUNDO();
    }

    TABACTIVE = N;
    if (TABACTIVE < 1) TABACTIVE = TOTAL;
    if (TABACTIVE > TOTAL) TABACTIVE = 1;
    SUB_JOURNALTABSWITCH(LEFTTAB, TABACTIVE);

    // The stored text is the chain's now; it is stored anew when the tab is
    // left.
    SUB_UNDOLOADTEXT(std::move(TABCONTENT[static_cast<size_t>(TABACTIVE)]));
    TABCONTENT[static_cast<size_t>(TABACTIVE)].clear();
    SUB_TAKETABHISTORY(TABACTIVE);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
}
