// Inserting and removing text as the editor does it: the chain's store links
// the cells in or out and records the change (core/chain.cpp), the view start
// moves back after an insertion at it (core/layout.cpp), the cells next to
// the cursors are noted again for the store's audit (core/cursor.cpp), and
// the history takes the change from the store's log (core/undotrail.cpp).
#include "core/chain.h"
#include "core/history.h"
#include "core/view.h"

void SUB_INSERTSTRING(const std::string& TEXT, int32_t K) {
    if (!FUNC_STOREINSERT(TEXT, K)) return;
    SUB_VIEWAFTERINSERT(K);
    SUB_WATCHCURSORS();
    SUB_HISTORYFOLLOW();
}

void SUB_UNLINKRANGE(int32_t A, int32_t B) {
    if (!FUNC_STOREUNLINK(A, B)) return;
    SUB_WATCHCURSORS();
    SUB_HISTORYFOLLOW();
}
