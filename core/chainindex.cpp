// The chain's side structures beside the links: the free-slot map, and the
// slot-to-block map of the position index (a block per page of 64 slots,
// and a row of 64 block numbers only for the pages whose cells lie in
// several blocks). They are kept by the chain routines and read the chain
// itself: its size, its links and which slots hold cells (core/chain.h).
#include "core/chainindex.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "platform/platform.h"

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

void SLOTBLOCKS::SUB_RESERVE(size_t N, bool PREPARE) {
    const size_t PAGES = (N + 63) >> 6;
    INTEXT.reserve(PAGES);
    PAGEBLOCK.reserve(PAGES);
    if (!PREPARE) return;
    PrepareLargeMemory(INTEXT.data(), PAGES * sizeof(uint64_t));
    PrepareLargeMemory(PAGEBLOCK.data(), PAGES * sizeof(int32_t));
}

// ---------------------------------------------------------------- free-slot map
SLOTARRAY<uint64_t> FREEBITS;
SLOTARRAY<uint64_t> FREESUMMARY;
int32_t LOWFREE = 1;

void SUB_RESERVEFREEMAP(size_t SLOTS, bool PREPARE) {
    const size_t WORDS = (SLOTS + 63) / 64;
    FREEBITS.reserve(WORDS);
    FREESUMMARY.reserve((WORDS + 63) / 64);
    if (PREPARE) PrepareLargeMemory(FREEBITS.data(), WORDS * sizeof(uint64_t));
}

void SUB_SIZEFREEMAP(size_t SLOTS) {
    const size_t WORDS = (SLOTS + 63) / 64;
    FREEBITS.resize(WORDS, 0);
    FREESUMMARY.resize((WORDS + 63) / 64, 0);
}

void SUB_MARKFREERANGE(int32_t LO, int32_t HI) {
    if (LO >= HI) return;
    if (LO < LOWFREE) LOWFREE = LO;
    for (int32_t I = LO; I < HI;) {
        const size_t W = static_cast<size_t>(I) >> 6;
        const int32_t TO = std::min<int32_t>(HI, static_cast<int32_t>((W + 1) << 6));
        const int32_t SPAN = TO - I;
        const uint64_t BITS = (SPAN == 64 ? ~uint64_t{0} : ((uint64_t{1} << SPAN) - 1)) << (I & 63);
        FREEBITS[W] |= BITS;
        FREESUMMARY[W >> 6] |= uint64_t{1} << (W & 63);
        I = TO;
    }
}

namespace {

// The first set bit of the free-slot map from LO to HI (inclusive), or -1.
int32_t FUNC_SCANFREE(int32_t LO, int32_t HI) {
    if (LO > HI || LO < 0) return -1;
    size_t W = static_cast<size_t>(LO) >> 6;
    if (W >= FREEBITS.size()) return -1;
    uint64_t BITS = FREEBITS[W] & (~uint64_t{0} << (LO & 63));
    if (!BITS) {
        const size_t NEXTWORD = W + 1;
        if (NEXTWORD >= FREEBITS.size()) return -1;
        size_t SW = NEXTWORD >> 6;
        uint64_t SUM = FREESUMMARY[SW] & (~uint64_t{0} << (NEXTWORD & 63));
        while (!SUM) {
            if (++SW >= FREESUMMARY.size()) return -1;
            if ((SW << 12) > static_cast<size_t>(HI)) return -1;
            SUM = FREESUMMARY[SW];
        }
        W = (SW << 6) + static_cast<size_t>(std::countr_zero(SUM));
        BITS = FREEBITS[W];
    }
    const int64_t FOUND = static_cast<int64_t>(W << 6) + std::countr_zero(BITS);
    return FOUND <= HI ? static_cast<int32_t>(FOUND) : -1;
}

}  // namespace

int32_t FUNC_FIRSTFREE(int32_t LO, int32_t HI) {
    const bool FROMLOW = LO <= LOWFREE;
    if (LO < LOWFREE) LO = LOWFREE;
    const int32_t FOUND = FUNC_SCANFREE(LO, HI);
    // A search that covered everything from LOWFREE on moves LOWFREE up.
    if (FROMLOW) LOWFREE = FOUND >= 0 ? FOUND : std::max(LOWFREE, HI + 1);
    return FOUND;
}

int32_t FUNC_OPENSLOT(int32_t START) {
    if (START < 1) START = 1;
    const int32_t F = FUNC_FIRSTFREE(START, EOC);
    if (F >= 0) return F;
    return FUNC_FIRSTFREE(1, std::min(START, EOC));
}

void SUB_REBUILDFREEMAP() {
    LOWFREE = 1;
    FREEBITS.assign((static_cast<size_t>(FUNC_CHAINSIZE()) + 63) / 64, 0);
    FREESUMMARY.assign((FREEBITS.size() + 63) / 64, 0);
    SUB_MARKFREERANGE(1, EOC);
    // The cells linked from BOC are in use (a walk that stops at a broken
    // link, a slot met twice or the end of the array).
    for (int32_t C = FUNC_NEXTCELL(BOC); C > BOC && C < EOC; C = FUNC_NEXTCELL(C)) {
        if (FUNC_CELLIDENTITY(C) == C) break;  // met before
        SUB_MARKUSED(C);
    }
}
