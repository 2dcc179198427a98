// The text chain: the array of cells and its growth, building the chain from
// a text, linking text in, unlinking ranges, the hand-edit entry points and
// the audit that takes hand edits over. The position index it keeps up to
// date lives in core/chainposition.cpp.
#include "core/chain.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "core/chainindex.h"
#include "platform/platform.h"

std::string CR = "\r";
std::string LF = "\n";

int32_t BOC = 0;
int32_t EOC = 64;
int32_t SPACECHUNK = 64;

namespace {

// ---------------------------------------------------------------- growth
// Slots the store, the index and the free-slot map have room for.
size_t RESERVEDSLOTS = 0;

// Room for at least CAPACITY slots in the store and the index, reserved at
// once (address room only: a page is faulted in when growth first writes
// it, so that a typed key that grows the chain fills no headroom).
void SUB_RESERVEEXACTLY(size_t CAPACITY) {
    THESTORE.SUB_RESERVE(CAPACITY);
    CELLBLOCK.SUB_RESERVE(CAPACITY, false);
    SUB_RESERVEFREEMAP(CAPACITY, false);
    RESERVEDSLOTS = std::max(RESERVEDSLOTS, CAPACITY);
}

// Room for at least NEED slots; the capacity grows by an eighth beyond it,
// so that growth by 64 slots at a time costs no copy each time.
void SUB_RESERVESLOTS(size_t NEED) {
    if (RESERVEDSLOTS < NEED) SUB_RESERVEEXACTLY(NEED + NEED / 8);
}

int32_t FUNC_GROWTHSTEP() { return SPACECHUNK >= 2 ? SPACECHUNK : 2; }

// EOC moves up by the growth step; the new slots are free, the former tail
// slot stays marked in use and unlinked until the next rebuild.
void SUB_GROWCHAIN() {
    const int32_t OLD = EOC;
    const int32_t T = FUNC_PREVCELL(OLD);
    EOC = OLD + FUNC_GROWTHSTEP();
    SUB_RESERVESLOTS(static_cast<size_t>(EOC) + 1);
    THESTORE.SUB_RESIZE(static_cast<size_t>(EOC) + 1);
    CELLBLOCK.SUB_RESIZE(static_cast<size_t>(EOC) + 1);
    SUB_SIZEFREEMAP(static_cast<size_t>(EOC) + 1);
    SUB_MARKFREERANGE(OLD + 1, EOC);
    THESTORE.SUB_SETLINKS(EOC, -1, T);
    if (T >= 0 && T <= OLD) THESTORE.SUB_SETNEXT(T, EOC);
    // The former tail slot has no links.
    THESTORE.SUB_SETLINKS(OLD, -1, -1);
}

// ---------------------------------------------------------------- watched cells
// The cells given to SUB_CHAINWATCH (the cells next to the cursors), with the
// character each held when noted: hand edits happen there, and the audit
// compares them.
constexpr int WATCHSIZE = CHAINWATCHCELLS;
int32_t WATCHCELL[WATCHSIZE] = {-1, -1, -1, -1};
char WATCHCONTENT[WATCHSIZE] = {};

void SUB_UNWATCH(int32_t K) {
    for (int I = 0; I < WATCHSIZE; ++I)
        if (WATCHCELL[I] == K) WATCHCELL[I] = -1;
}

void SUB_CLEARWATCH() {
    for (int I = 0; I < WATCHSIZE; ++I) WATCHCELL[I] = -1;
}

// Whether the side structures fit the array (and the index the list).
bool FUNC_INDEXSOUND() {
    const size_t SLOTS = static_cast<size_t>(FUNC_CHAINSIZE());
    return !INDEXSTALE && CELLBLOCK.size() == SLOTS && SLOTS == static_cast<size_t>(EOC) + 1 &&
           FREEBITS.size() == (SLOTS + 63) / 64;
}

// The character of slot K was written through the store.
void SUB_NOTEWRITTEN(int32_t K, char C) {
    for (int I = 0; I < WATCHSIZE; ++I)
        if (WATCHCELL[I] == K) WATCHCONTENT[I] = C;
}

void SUB_UNLINKCELLS(int32_t A, int32_t B);

// Frees slot K: not in use, not in the index, found by the free-slot search.
void SUB_RELEASESLOT(int32_t K) {
    if (const int32_t H = CELLBLOCK[K]; H >= 0) {
        SUB_INDEXREMOVE(K, H);
        SUB_UNWATCH(K);
    }
    SUB_MARKFREE(K);
}

// The position of the text cell K (from 0), -1 when it cannot be placed.
int64_t FUNC_CELLPOSITION(int32_t K) {
    int64_t RANK = 0, CRS = 0;
    return FUNC_LOCATECELL(K, RANK, CRS) ? RANK : -1;
}

// The REMOVED cells from position RANK on (-1: not placed) replaced by the
// one character C, recorded.
void SUB_RECORDWRITE(int64_t RANK, char C, int64_t REMOVED = 1) {
    if (RANK < 0) return SUB_RECORDLOST();
    std::shared_ptr<const std::string> CHARS;
    if (FUNC_CHANGECHARSWANTED()) {
        try {
            CHARS = std::make_shared<const std::string>(1, C);
        } catch (const std::bad_alloc&) {
        }
    }
    SUB_RECORDCHANGE(RANK, REMOVED, 1, std::move(CHARS));
}

}  // namespace

void SUB_CHAINWATCH(std::span<const int32_t> CELLS) {
    SUB_CLEARWATCH();
    const size_t COUNT = std::min(CELLS.size(), static_cast<size_t>(WATCHSIZE));
    for (size_t I = 0; I < COUNT; ++I) {
        const int32_t K = CELLS[I];
        if (!FUNC_INTEXT(K) || std::find(WATCHCELL, WATCHCELL + I, K) != WATCHCELL + I) continue;
        WATCHCELL[I] = K;
        WATCHCONTENT[I] = FUNC_CELLCONTENT(K);
    }
}

void SUB_CHAINAUDIT() {
    if (!FUNC_INDEXSOUND()) {
        SUB_REINDEXCHAIN();
        return;
    }
    for (int I = 0; I < WATCHSIZE; ++I) {
        const int32_t K = WATCHCELL[I];
        if (K < 0 || CELLBLOCK[K] < 0) continue;
        const char C = FUNC_CELLCONTENT(K);
        if (C != WATCHCONTENT[I]) {
            // A written cell like any other (its place in the text is the
            // index's, which a character does not change).
            SUB_INDEXRECHAR(K, WATCHCONTENT[I], C);
            WATCHCONTENT[I] = C;
            SUB_RECORDWRITE(FUNC_CELLPOSITION(K), C);
        }
    }
}

// ---------------------------------------------------------------- the chain
int32_t FUNC_NEXTOPENIDENTITY(int32_t START) {
    SUB_CHAINAUDIT();
    return FUNC_OPENSLOT(START);
}

int64_t FUNC_TEXTCELLS() { return TEXTCELLS; }

int32_t FUNC_CELLIDENTITY(int32_t K) {
    if (K <= BOC || K > EOC || K >= FUNC_CHAINSIZE()) return 0;
    if (K == EOC) return EOC;
    const size_t W = static_cast<size_t>(K) >> 6;
    if (W >= FREEBITS.size()) return 0;
    return (FREEBITS[W] >> (K & 63)) & 1 ? 0 : K;
}

namespace {

// The last REST cells of an insertion after cell P into an array with no
// free slot left, laid out at once as the growth steps lay them out one by
// one: each step leaves the tail slot behind (in use, unlinked, its old
// contents kept) and the cells fill the STEP - 1 slots after it; the slots
// after the last cell stay free. Returns the last cell, or -1 (nothing
// done) when the array would pass the largest slot number.
int32_t FUNC_GROWANDFILL(CHAINTEXTREADER& READER, int32_t P, int64_t REST, int32_t BLOCK, int32_t& ADDED,
                         int32_t& ADDEDCRS) {
    const int64_t STEP = FUNC_GROWTHSTEP();
    const int32_t OLD = EOC;
    const int32_t T = FUNC_PREVCELL(OLD);  // the last text cell, the tails' neighbour
    const int64_t STEPS = (REST + STEP - 2) / (STEP - 1);
    const int64_t FINAL = int64_t(OLD) + STEPS * STEP;
    if (FINAL > CHAINMAXSLOTS - 1) return -1;
    SUB_RESERVESLOTS(size_t(FINAL) + 1);
    THESTORE.SUB_RESIZE(size_t(FINAL) + 1);  // the new slots without links, blank
    CELLBLOCK.SUB_RESIZE(size_t(FINAL) + 1);
    SUB_SIZEFREEMAP(size_t(FINAL) + 1);
    // The new former tail slots are passed over by the implied links of the
    // cells around them, which then keep no links of their own; like every
    // former tail slot they have no links.
    for (int64_t TAIL = OLD + STEP; TAIL < FINAL; TAIL += STEP) THESTORE.SUB_MARKHOLE(size_t(TAIL));
    THESTORE.SUB_SETLINKS(OLD, -1, -1);
    THESTORE.SUB_SETNEXT(P, OLD + 1);
    int32_t LAST = P;
    int64_t LEFT = REST;
    for (int64_t TAIL = OLD; LEFT > 0; TAIL += STEP) {
        const int64_t RUN = std::min<int64_t>(LEFT, STEP - 1);
        for (int64_t K = 1; K <= RUN; ++K) {
            const int32_t S = int32_t(TAIL + K);
            const char C = READER.NEXT();
            // The last cell of a run is followed by the first of the next.
            const int32_t NEXT = K < RUN ? S + 1 : LEFT > RUN ? int32_t(TAIL + STEP + 1) : -1;
            THESTORE.SUB_SETCHAR(S, C);
            THESTORE.SUB_SETLINKS(S, NEXT, LAST);
            CELLBLOCK.SUB_SET(size_t(S), BLOCK);
            ADDEDCRS += C == '\r';
            LAST = S;
        }
        ADDED += int32_t(RUN);
        LEFT -= RUN;
    }
    SUB_MARKFREERANGE(LAST + 1, int32_t(FINAL));
    EOC = int32_t(FINAL);
    THESTORE.SUB_SETLINKS(EOC, -1, T);
    if (T >= 0 && T <= OLD) THESTORE.SUB_SETNEXT(T, EOC);
    return LAST;
}

}  // namespace

bool CHAINGROWSATONCE = true;

void SUB_ASSIMILATESTRING(const std::string& TEXT, int32_t A, int32_t B) {
    SUB_CHAINAUDIT();
    const bool BUILD = (A == BOC && B == EOC);
    if (!BUILD && !FUNC_INTEXT(A)) return;
    const int64_t RANK = BUILD ? -1 : FUNC_CELLPOSITION(A);

    int32_t P;
    int32_t S;
    int32_t BLOCK = -1;
    if (BUILD) {
        P = BOC;
        S = FUNC_OPENSLOT(1);
        if (S < 0) {
            SUB_GROWCHAIN();
            S = FUNC_OPENSLOT(1);
        }
    } else {
        P = FUNC_PREVCELL(A);
        S = FUNC_OPENSLOT(A);
        if (S < 0) {
            SUB_GROWCHAIN();
            S = FUNC_OPENSLOT(A);
        }
        BLOCK = CELLBLOCK[A];
    }

    // The text is converted while it is linked. A new cell's links are
    // written once, when the slot after it is known: cells in consecutive
    // slots then keep no links of their own.
    THESTORE.SUB_SETNEXT(P, S);
    const int32_t FIRST = S;
    int32_t BEFORE = P;  // the cell before S
    int32_t ADDED = 0;
    int32_t ADDEDCRS = 0;
    bool LINKED = false;  // S's links are written
    CHAINTEXTREADER READER(TEXT);
    for (;;) {
        const char C = READER.NEXT();
        THESTORE.SUB_SETCHAR(S, C);
        SUB_MARKUSED(S);
        CELLBLOCK.SUB_SET(S, BLOCK);
        ADDED++;
        ADDEDCRS += C == '\r';
        if (READER.DONE()) break;
        int32_t N = FUNC_OPENSLOT(S);
        if (N < 0) {
            // The array grows: S is linked to what comes before it first.
            THESTORE.SUB_SETLINKS(S, -1, BEFORE);
            // A long rest into a full array is laid out at once.
            const int64_t REST = CHAINGROWSATONCE && !BUILD ? FUNC_CHAINTEXTLENGTH(TEXT) - ADDED : 0;
            if (REST >= 2 * FUNC_GROWTHSTEP()) {
                const int32_t LAST = FUNC_GROWANDFILL(READER, S, REST, BLOCK, ADDED, ADDEDCRS);
                if (LAST >= 0) {
                    S = LAST;
                    LINKED = true;
                    break;
                }
            }
            SUB_GROWCHAIN();
            N = FUNC_OPENSLOT(S);
        }
        THESTORE.SUB_SETLINKS(S, N, BEFORE);
        BEFORE = S;
        S = N;
    }
    const int32_t AFTER = BUILD ? EOC : A;
    if (LINKED)
        THESTORE.SUB_SETNEXT(S, AFTER);
    else
        THESTORE.SUB_SETLINKS(S, AFTER, BEFORE);
    THESTORE.SUB_SETPREV(AFTER, S);
    if (BUILD) {
        // A text linked into the array by hand: what it replaced is not known.
        SUB_BUILDINDEX();
        SUB_RECORDLOST();
        return;
    }
    std::shared_ptr<const std::string> CHARS;
    if (RANK >= 0 && FUNC_CHANGECHARSWANTED()) {
        // The cells as they went in (the text converted), read back. The
        // text is in: memory running out now costs the readers the
        // characters only.
        try {
            std::string OWN(static_cast<size_t>(ADDED), ' ');
            int32_t K = FIRST;
            if (THESTORE.FUNC_GATHERFORWARD(K, S, EOC, OWN.data(), OWN.size()) == OWN.size())
                CHARS = std::make_shared<const std::string>(std::move(OWN));
        } catch (const std::bad_alloc&) {
        }
    }
    if (RANK >= 0)
        SUB_RECORDCHANGE(RANK, 0, ADDED, std::move(CHARS));
    else
        SUB_RECORDLOST();
    if (BLOCK < 0 || CHAINBLOCKS[BLOCK].COUNT <= 0) {
        INDEXSTALE = true;
        return;
    }
    CHAINBLOCK& BLK = CHAINBLOCKS[BLOCK];
    if (BLK.HEAD == A) BLK.HEAD = FIRST;
    BLK.COUNT += ADDED;
    BLK.CRS += ADDEDCRS;
    TEXTCELLS += ADDED;
    TEXTCRS += ADDEDCRS;
    SUB_FENADD(BLK.ORDER, ADDED, ADDEDCRS);
    if (BLK.COUNT > BLOCKLIMIT) SUB_SPLITBLOCK(BLOCK);
}

namespace {

// Builds the chain from TEXT, chain text of at least one character, which
// the store keeps as it is (see SUB_INITTEXTCHAIN).
void SUB_BUILDCHAIN(std::shared_ptr<const std::string> TEXT) {
    if (EOC < 1) EOC = SPACECHUNK >= 2 ? SPACECHUNK : 64;
    // Linking the text cell by cell into the cleared array takes the free
    // slots from 1 on in order, and each time none is left the array grows
    // by a step: the tail slot becomes a former tail slot, left in use and
    // unlinked, and the slots after it are free. So the final array is known
    // from the text's length alone: the text takes slots 1 .. P but the
    // former tail slots OLD, OLD + STEP, ... below FINAL, every other slot
    // below FINAL is free, and FINAL is the tail. The store takes the text
    // and these numbers as they are: the text's slots are implied.
    const int64_t LENGTH = static_cast<int64_t>(TEXT->size());
    const int64_t OLD = EOC;
    const int64_t STEP = FUNC_GROWTHSTEP();
    int64_t FINAL = OLD;
    if (LENGTH > OLD - 1) FINAL += STEP * ((LENGTH - (OLD - 1) + STEP - 2) / (STEP - 1));
    // A text beyond the largest slot number is refused with the chain as it
    // was (as a text beyond the memory left is).
    if (FINAL > CHAINMAXSLOTS - 1) throw std::bad_alloc();
    const size_t SLOTS = static_cast<size_t>(FINAL) + 1;
    // The text it replaces, when the index knows its length.
    const int64_t OLDCELLS = FUNC_INDEXSOUND() ? TEXTCELLS : -1;
    // The index's room is taken first: nothing after the store is built
    // may run out of memory.
    CHAINBLOCKS.clear();
    BLOCKORDER.clear();
    CHAINBLOCKS.reserve(SLOTS / BLOCKTARGET + 2);
    BLOCKORDER.reserve(SLOTS / BLOCKTARGET + 2);
    CELLBLOCK.SUB_RESERVE(SLOTS);
    SUB_RESERVEFREEMAP(SLOTS);
    THESTORE.SUB_BUILD(std::move(TEXT), OLD, STEP, FINAL);
    RESERVEDSLOTS = SLOTS;
    // The CR cells in each group of BLOCKTARGET slots, for the index.
    const std::vector<int32_t> GROUPCRS = THESTORE.FUNC_GROUPCRS(BLOCKTARGET);
    EOC = static_cast<int32_t>(FINAL);
    const int32_t P = FUNC_PREVCELL(EOC);
    // The free slots: those after the text but the former tail slots there.
    FREEBITS.assign((SLOTS + 63) / 64, 0);
    FREESUMMARY.assign((FREEBITS.size() + 63) / 64, 0);
    SUB_MARKFREERANGE(P + 1, EOC);
    for (int64_t E = OLD; E < FINAL; E += STEP)
        if (E > P) SUB_MARKUSED(static_cast<int32_t>(E));
    LOWFREE = P + 1;
    SUB_CLEARWATCH();
    SUB_INDEXSLOTS(P, OLD, FINAL, STEP, GROUPCRS);
    // The whole text replaced: the characters are the text the store keeps.
    if (OLDCELLS >= 1)
        SUB_RECORDCHANGE(0, OLDCELLS, LENGTH, FUNC_CHANGECHARSWANTED() ? THESTORE.FUNC_BASE() : nullptr);
    else
        SUB_RECORDLOST();
}

}  // namespace

void SUB_DIMCHAIN() {
    THESTORE.SUB_DIM(static_cast<size_t>(EOC) + 1);
    RESERVEDSLOTS = 0;
    INDEXSTALE = true;
    SUB_RECORDLOST();
}

void SUB_INITTEXTCHAIN(const std::string& TEXT) {
    SUB_BUILDCHAIN(std::make_shared<const std::string>(FUNC_CHAINTEXT(TEXT)));
}

void SUB_INITTEXTCHAINUSINGUP(std::string&& TEXT) {
    std::string OWN;
    if (FUNC_CHAINTEXTINPLACE(TEXT)) {
        OWN.swap(TEXT);
    } else {
        OWN = FUNC_CHAINTEXT(TEXT);
        std::string().swap(TEXT);
    }
    // Room the text no longer needs (a text read with room to spare, line
    // ends made shorter) is given back when it is much.
    if (OWN.capacity() > OWN.size() + OWN.size() / 16 + 4096) OWN.shrink_to_fit();
    SUB_BUILDCHAIN(std::make_shared<const std::string>(std::move(OWN)));
}

std::shared_ptr<const std::string> FUNC_BUILTTEXT() { return THESTORE.FUNC_BASE(); }

bool FUNC_STOREINSERT(const std::string& TEXT, int32_t K) {
    SUB_CHAINAUDIT();
    if (!FUNC_INTEXT(K)) return false;
    // Room for the whole text at once: a long text (a file, a dump) would
    // otherwise copy the array at every growth by an eighth. The room is
    // taken before the first cell changes, so that a text too large for
    // the memory left fails (std::bad_alloc) with the chain as it was.
    const int64_t LENGTH = FUNC_CHAINTEXTLENGTH(TEXT);
    const int64_t FREESLOTS = std::max<int64_t>(0, int64_t(EOC) - 1 - TEXTCELLS);
    const int64_t MORE = LENGTH - FREESLOTS;  // slots to add
    const int64_t STEP = FUNC_GROWTHSTEP();
    if (MORE > STEP) {
        // Each growth step leaves its former tail slot behind: the array
        // grows by a slot more for every STEP - 1 new cells.
        SUB_RESERVESLOTS(static_cast<size_t>(EOC) + 1 + static_cast<size_t>(MORE + MORE / (STEP - 1) + 2 * STEP));
        const size_t BLOCKS = CHAINBLOCKS.size() + static_cast<size_t>(MORE / BLOCKTARGET) + 4;
        CHAINBLOCKS.reserve(BLOCKS);
        BLOCKORDER.reserve(BLOCKS);
    }
    // Pages of explicit links (cells that go into free slots start and end
    // runs of consecutive slots at most once each) and of written characters.
    const int64_t INFREE = std::min(LENGTH, FREESLOTS);
    THESTORE.SUB_RESERVEEDIT(static_cast<size_t>(std::min(INFREE, FUNC_CHAINSIZE() / 64 + 1) + 8),
                             static_cast<size_t>(INFREE + 1));
    SUB_ASSIMILATESTRING(TEXT, K, FUNC_NEXTCELL(K));
    return true;
}

bool FUNC_STOREUNLINK(int32_t A, int32_t B) {
    SUB_CHAINAUDIT();
    int64_t RANKA = 0;
    int64_t RANKB = 0;
    int64_t CRS = 0;
    if (!FUNC_LOCATECELL(A, RANKA, CRS) || !FUNC_LOCATECELL(B, RANKB, CRS) || RANKB < RANKA) return false;
    // A range of more cells than there are blocks: the running sums are
    // built again when next read rather than brought up to date cell by cell.
    if (RANKB - RANKA >= static_cast<int64_t>(BLOCKORDER.size())) FENDIRTY = true;
    const int64_t CELLS = RANKB - RANKA + 1;
    if (RANKA == 0 && RANKB == TEXTCELLS - 1) {
        // The whole text: the text never becomes empty, so A stays as one
        // blank cell, one change.
        if (A != B) SUB_UNLINKCELLS(FUNC_NEXTCELL(A), B);
        SUB_INDEXRECHAR(A, FUNC_CELLCONTENT(A), ' ');
        THESTORE.SUB_SETCHAR(A, ' ');
        SUB_NOTEWRITTEN(A, ' ');
        SUB_RECORDWRITE(0, ' ', CELLS);
        return true;
    }
    SUB_UNLINKCELLS(A, B);
    SUB_RECORDCHANGE(RANKA, CELLS, 0, nullptr);
    return true;
}

namespace {

// Links the text cells A .. B out and frees them.
void SUB_UNLINKCELLS(int32_t A, int32_t B) {
    const int32_t P = FUNC_PREVCELL(A);
    int32_t C = A;
    int32_t N;
    for (;;) {
        N = FUNC_NEXTCELL(C);
        SUB_RELEASESLOT(C);
        // The freed slot has no links; its character stays (a free slot's
        // character is never read).
        THESTORE.SUB_SETLINKS(C, -1, -1);
        if (C == B) break;
        C = N;
    }
    THESTORE.SUB_SETPREV(N, P);
    THESTORE.SUB_SETNEXT(P, N);
}

}  // namespace

// ---------------------------------------------------------------- hand edits
void SUB_FREECELL(int32_t K) {
    if (!FUNC_INARRAY(K) || K == BOC || K == EOC) return;
    SUB_CHAINAUDIT();
    SUB_RELEASESLOT(K);
    SUB_RECORDLOST();
}

void SUB_WRITECELL(int32_t K, const std::string& C) {
    if (!FUNC_INARRAY(K)) return;
    SUB_CHAINAUDIT();
    const char NEW = C.empty() ? ' ' : C[0];
    const bool TEXTCELL = FUNC_INTEXT(K);
    const int64_t RANK = TEXTCELL ? FUNC_CELLPOSITION(K) : -1;
    if (TEXTCELL) SUB_INDEXRECHAR(K, FUNC_CELLCONTENT(K), NEW);
    THESTORE.SUB_SETCHAR(K, NEW);
    SUB_NOTEWRITTEN(K, NEW);
    // A slot outside the text changes no text.
    if (TEXTCELL) SUB_RECORDWRITE(RANK, NEW);
}

void SUB_REINDEXCHAIN() {
    if (EOC < 1) EOC = 64;
    if (FUNC_CHAINSIZE() != int64_t(EOC) + 1) THESTORE.SUB_RESIZE(static_cast<size_t>(EOC) + 1);
    // The chain's routines keep the free-slot map and the slot map of the
    // index the size of the array: an array of another size was set up by
    // hand, and its map is made from its links.
    const size_t SLOTS = static_cast<size_t>(FUNC_CHAINSIZE());
    if (CELLBLOCK.size() != SLOTS || FREEBITS.size() != (SLOTS + 63) / 64) SUB_REBUILDFREEMAP();
    SUB_BUILDINDEX();
    SUB_CLEARWATCH();
    SUB_RECORDLOST();
}
