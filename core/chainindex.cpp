// The slot-to-block map of the position index: a block per page of 64 slots,
// and a row of 64 block numbers only for the pages whose cells lie in
// several blocks.
#include <algorithm>
#include <bit>
#include <cstddef>

#include "core/chainindex.h"

SLOTBLOCKS CELLBLOCK;

void SLOTBLOCKS::SUB_SETSLOW(size_t K, int32_t H) {
    const size_t P = K >> 6;
    const uint64_t BIT = uint64_t{1} << (K & 63);
    const int32_t B = PAGEBLOCK[P];
    if (H < 0) {
        INTEXT[P] &= ~BIT;
        if (B < 0) SUB_TRYUNIFORM(P);
        return;
    }
    if (B >= 0 && (B == H || !(INTEXT[P] & ~BIT))) {
        // The page stays with one block.
        PAGEBLOCK[P] = H;
        INTEXT[P] |= BIT;
        return;
    }
    if (B >= 0) {
        // The page's cells now lie in two blocks: it takes a row, which
        // starts with the block its cells had.
        size_t R;
        if (!FREEROWS.empty()) {
            R = FREEROWS.back();
            FREEROWS.pop_back();
        } else {
            R = MIXED.size() >> 6;
            MIXED.resize(MIXED.size() + 64);
        }
        std::fill_n(MIXED.begin() + static_cast<ptrdiff_t>(R << 6), 64, B);
        PAGEBLOCK[P] = -2 - static_cast<int32_t>(R);
        MIXED[(R << 6) + (K & 63)] = H;
        INTEXT[P] |= BIT;
        return;
    }
    MIXED[(size_t(-2 - B) << 6) + (K & 63)] = H;
    INTEXT[P] |= BIT;
    SUB_TRYUNIFORM(P);
}

void SLOTBLOCKS::SUB_SETMANY(size_t P, uint64_t BITS, int32_t H) {
    const int32_t B = PAGEBLOCK[P];
    if (B >= 0 && (B == H || !(INTEXT[P] & ~BITS))) {
        PAGEBLOCK[P] = H;
        INTEXT[P] |= BITS;
        return;
    }
    for (; BITS; BITS &= BITS - 1) SUB_SET((P << 6) + static_cast<size_t>(std::countr_zero(BITS)), H);
}

// A mixed page P whose text cells lie in one block again (or that has none)
// gives its row up.
void SLOTBLOCKS::SUB_TRYUNIFORM(size_t P) {
    const size_t R = size_t(-2 - PAGEBLOCK[P]);
    const int32_t* ROW = &MIXED[R << 6];
    const uint64_t M = INTEXT[P];
    const int32_t H = M ? ROW[std::countr_zero(M)] : 0;
    // A page on the edge between two blocks has the one block at one end
    // and the other at the other end: it is told at once.
    if (M && ROW[63 - std::countl_zero(M)] != H) return;
    for (uint64_t REST = M; REST; REST &= REST - 1)
        if (ROW[std::countr_zero(REST)] != H) return;
    FREEROWS.push_back(static_cast<int32_t>(R));
    PAGEBLOCK[P] = H;
}

uint64_t SLOTBLOCKS::FUNC_MIXEDMEMBERS(size_t P, int32_t H) const {
    const int32_t* ROW = &MIXED[size_t(-2 - PAGEBLOCK[P]) << 6];
    uint64_t BITS = 0;
    for (uint64_t REST = INTEXT[P]; REST; REST &= REST - 1) {
        const int I = std::countr_zero(REST);
        if (ROW[I] == H) BITS |= uint64_t{1} << I;
    }
    return BITS;
}

void SLOTBLOCKS::SUB_CLEAR(size_t N) {
    const size_t PAGES = (N + 63) >> 6;
    SLOTS = N;
    INTEXT.assign(PAGES, 0);
    PAGEBLOCK.assign(PAGES, 0);
    std::vector<int32_t>().swap(MIXED);
    FREEROWS.clear();
}

void SLOTBLOCKS::SUB_RESIZE(size_t N) {
    const size_t PAGES = (N + 63) >> 6;
    for (size_t P = PAGES; P < PAGEBLOCK.size(); ++P)
        if (PAGEBLOCK[P] < 0) {
            INTEXT[P] = 0;
            SUB_TRYUNIFORM(P);
        }
    INTEXT.resize(PAGES, 0);
    PAGEBLOCK.resize(PAGES, 0);
    SLOTS = N;
    // Slots past the new end in the last page hold nothing.
    if (N & 63) {
        const size_t P = PAGES - 1;
        INTEXT[P] &= (uint64_t{1} << (N & 63)) - 1;
        if (PAGEBLOCK[P] < 0) SUB_TRYUNIFORM(P);
    }
}

void SLOTBLOCKS::SUB_RESERVE(size_t N) {
    const size_t PAGES = (N + 63) >> 6;
    INTEXT.reserve(PAGES);
    PAGEBLOCK.reserve(PAGES);
}
