// Chain defragmentation: the chain rebuilt in place from its own text.
#include <string>
#include <utility>

#include "core/chain.h"
#include "core/history.h"
#include "core/view.h"

void SUB_CHAINDEFRAG() {
    std::string TEXT = FUNC_PROJECTION(FUNC_NTHL(ID1, EOC + 1), FUNC_NTHP(ID1, EOC + 1));
    // The snapshots are texts, not cells: the ring is set aside and taken
    // back over the rebuilt chain.
    SUB_KEEPTABHISTORY(TABACTIVE, false);
    SUB_UNDOLOADTEXT(std::move(TEXT));
    SUB_TAKETABHISTORY(TABACTIVE);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
}
