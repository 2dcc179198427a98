// The chain's invariants (numbered at the head of core/chainstore.h)
// checked against its links, its free-slot map, its position index and the
// store's summary bits (for tests and the debugging checks).
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/chainindex.h"
#include "core/chainstore.h"

// Walks the list once from BOC and checks its links, cycles, free marks and the index's block
// grouping as it goes. It then checks the totals, the slots outside the text and the store's
// summary, and returns the first fault as "invariant N: ...".
std::string FUNC_CHAINCHECK() {
    // The audit runs first, so that a stale index it rebuilds, or a watched hand edit it takes
    // over, is not reported as a fault.
    SUB_CHAINAUDIT();
    // The invariant N that fails, and what of it (at a slot).
    const auto BROKEN = [](int N, const std::string& WHAT) { return "invariant " + std::to_string(N) + ": " + WHAT; };
    const auto FAULT = [&](int N, const std::string& WHAT, int64_t AT) {
        return BROKEN(N, WHAT + " at " + std::to_string(AT));
    };
    if (BOC != 0) return BROKEN(1, "BOC is not 0");
    if (FUNC_CHAINSIZE() != int64_t(EOC) + 1) return BROKEN(1, "array size does not fit EOC");
    if (int64_t(FREEBITS.size()) != (FUNC_CHAINSIZE() + 63) / 64)
        return BROKEN(2, "free-slot map does not fit the array");
    if (FUNC_PREVCELL(BOC) != -1) return BROKEN(3, "head sentinel damaged");
    if (FUNC_NEXTCELL(EOC) != -1) return BROKEN(3, "tail sentinel damaged");
    // One flag per slot, set when the walk meets a cell: a slot met twice is a cycle, and after
    // the walk the flags tell text cells from the slots outside the text.
    std::vector<char> INLIST(FUNC_CHAINSIZE(), 0);
    int32_t PREV = BOC;
    int32_t C = FUNC_NEXTCELL(BOC);
    int64_t COUNT = 0;
    int64_t CRS = 0;
    int32_t BLOCK = -1;
    int64_t BLOCKCOUNT = 0;
    int64_t BLOCKCRS = 0;
    int32_t ORDERPOS = -1;
    // Compares the cells and CRs counted since the walk entered BLOCK with that block's record;
    // empty while no block has been entered yet.
    const auto CLOSEBLOCK = [&]() -> std::string {
        if (BLOCK < 0) return "";
        if (CHAINBLOCKS[BLOCK].COUNT != BLOCKCOUNT || CHAINBLOCKS[BLOCK].CRS != BLOCKCRS)
            return FAULT(6, "block counts wrong for block", BLOCK);
        return "";
    };
    while (C != EOC) {
        // A link outside 1 .. EOC (0, -1 or past the array) stops the walk before INLIST is
        // indexed with it.
        if (C <= 0 || C > EOC) return FAULT(4, "broken forward link after cell", PREV);
        if (INLIST[C]) return FAULT(4, "cycle through cell", C);
        INLIST[C] = 1;
        if (FUNC_CELLIDENTITY(C) != C) return FAULT(5, "text cell marked free at slot", C);
        if (FUNC_PREVCELL(C) != PREV) return FAULT(4, "backward link wrong at cell", C);
        COUNT++;
        CRS += FUNC_CELLCONTENT(C) == '\r';
        const int32_t H = CELLBLOCK[C];
        if (H < 0) return FAULT(6, "text cell missing from the index", C);
        // Entering a block: it must start at this cell and lie later in BLOCKORDER, and every
        // block passed over must be empty. With ORDERPOS 2 and a new ORDER of 5, positions 3 and 4
        // need COUNT 0.
        if (H != BLOCK) {
            const std::string F = CLOSEBLOCK();
            if (!F.empty()) return F;
            if (CHAINBLOCKS[H].HEAD != C) return FAULT(6, "block head wrong at cell", C);
            if (CHAINBLOCKS[H].ORDER <= ORDERPOS) return FAULT(6, "blocks out of order at cell", C);
            for (int32_t P = ORDERPOS + 1; P < CHAINBLOCKS[H].ORDER; ++P)
                if (CHAINBLOCKS[BLOCKORDER[P]].COUNT != 0) return FAULT(6, "block skipped before cell", C);
            if (BLOCKORDER[CHAINBLOCKS[H].ORDER] != H) return FAULT(6, "block order wrong at cell", C);
            ORDERPOS = CHAINBLOCKS[H].ORDER;
            BLOCK = H;
            BLOCKCOUNT = 0;
            BLOCKCRS = 0;
        }
        BLOCKCOUNT++;
        BLOCKCRS += FUNC_CELLCONTENT(C) == '\r';
        PREV = C;
        C = FUNC_NEXTCELL(C);
    }
    // Even the empty text is held as one blank cell, so a walk with no cells is a fault.
    if (COUNT < 1) return BROKEN(4, "the text is empty");
    if (FUNC_PREVCELL(EOC) != PREV) return BROKEN(4, "tail sentinel does not name the last cell");
    const std::string F = CLOSEBLOCK();
    if (!F.empty()) return F;
    if (COUNT != TEXTCELLS || CRS != TEXTCRS) return BROKEN(7, "text totals wrong");
    // Slots outside the text are free or former tail slots; the index
    // knows none of them.
    for (int32_t I = 1; I < EOC; ++I)
        if (!INLIST[I] && CELLBLOCK[I] >= 0) return FAULT(8, "slot outside the text in the index", I);
    // The store's summary bits are checked last.
    if (const std::string F = THESTORE.FUNC_SUMMARYCHECK(); !F.empty()) return BROKEN(9, F);
    return "";
}
