// The chain's own side structures: the free-slot map and the position index,
// and the routines the chain store (core/chain.cpp) shares with them
// (core/chainindex.cpp, core/chainposition.cpp). An internal header of the
// store: besides those three files, core/chaintext.cpp and core/chaincheck.cpp
// (the store's text conversion and its check) include it; the walks, the
// layout and the cursors of core/ read the position index through it, and
// the cursors give the store the cells to watch (SUB_CHAINWATCH); and the
// store's tests look at its side structures. Other code uses core/chain.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/slotarray.h"

// Position index: the text cells are grouped into blocks of consecutive
// cells (in list order); each block knows its first cell, its number of
// cells and its number of CR cells. The blocks are kept in list order, with
// running sums over them, so that the position of a cell in the text and the
// number of CRs before it cost a short walk inside one block.
struct CHAINBLOCK {
    int32_t HEAD;   // first cell of the block in list order; -1 when empty
    int32_t COUNT;  // cells in the block
    int32_t CRS;    // CR cells in the block
    int32_t ORDER;  // position of the block in BLOCKORDER
};

// Which block holds each slot of the array, -1 for a slot that holds no text
// cell: what an array of one block number per slot would answer, kept in
// well under a byte per slot. A bit per slot tells the text cells from the
// rest; a page of 64 consecutive slots whose text cells all lie in one block
// (the common case: a loaded text fills consecutive slots in list order, and
// typed text takes consecutive slots at the array's end) keeps that block
// once, and only a page whose cells lie in several blocks keeps a row of 64
// block numbers. Reads cost a bit test and one or two loads.
struct SLOTBLOCKS {
    // The block of slot K (0 <= K < size()), -1 for no text cell.
    int32_t operator[](size_t K) const {
        const size_t P = K >> 6;
        if (!((INTEXT[P] >> (K & 63)) & 1)) return -1;
        const int32_t B = PAGEBLOCK[P];
        return B >= 0 ? B : MIXED[(size_t(-2 - B) << 6) + (K & 63)];
    }
    // Slot K now lies in block H (-1: it holds no text cell).
    void SUB_SET(size_t K, int32_t H) {
        const size_t P = K >> 6;
        const uint64_t BIT = uint64_t{1} << (K & 63);
        const int32_t B = PAGEBLOCK[P];
        if (B < 0) return SUB_SETSLOW(K, H);
        if (H < 0) {
            INTEXT[P] &= ~BIT;
        } else if (B == H || !(INTEXT[P] & ~BIT)) {
            PAGEBLOCK[P] = H;
            INTEXT[P] |= BIT;
        } else {
            SUB_SETSLOW(K, H);
        }
    }
    // The slots of page P given by BITS now lie in block H (at least 0).
    void SUB_SETMANY(size_t P, uint64_t BITS, int32_t H);
    size_t size() const { return SLOTS; }
    // N slots, none in the text.
    void SUB_CLEAR(size_t N);
    // N slots, the ones added holding no text cell.
    void SUB_RESIZE(size_t N);
    // Memory for N slots at once; PREPARE faults its pages in now (for a
    // build that fills them all next), else they come as they are written.
    void SUB_RESERVE(size_t N, bool PREPARE = true);
    // The slots of page P (slots 64 * P .. 64 * P + 63) that lie in block
    // H, as bits.
    uint64_t FUNC_MEMBERS(size_t P, int32_t H) const {
        const int32_t B = PAGEBLOCK[P];
        if (B >= 0) return B == H ? INTEXT[P] : 0;
        return FUNC_MIXEDMEMBERS(P, H);
    }
    // The pages that keep a row of block numbers.
    size_t FUNC_MIXEDPAGES() const { return MIXED.size() / 64 - FREEROWS.size(); }

private:
    SLOTARRAY<uint64_t> INTEXT;     // per page: bit I set while slot 64 * page + I holds a text cell
    SLOTARRAY<int32_t> PAGEBLOCK;   // per page: the block of its text cells, or -2 - R for row R of MIXED
    std::vector<int32_t> MIXED;     // rows of 64 block numbers, one per slot of a mixed page
    std::vector<int32_t> FREEROWS;  // rows of MIXED that no page uses
    size_t SLOTS = 0;
    void SUB_TRYUNIFORM(size_t P);
    void SUB_SETSLOW(size_t K, int32_t H);
    uint64_t FUNC_MIXEDMEMBERS(size_t P, int32_t H) const;
};

extern SLOTBLOCKS CELLBLOCK;  // per slot: its block; -1 for no text cell

// Whether slots lie in block H, asked slot after slot along a walk: the
// members of the page read last are kept, so that a walk through a page reads
// the map once. (The map must not change while it is asked.)
struct BLOCKMEMBERS {
    explicit BLOCKMEMBERS(int32_t BLOCK) : H(BLOCK) {}
    bool IN(size_t K) {
        if ((K >> 6) != PAGE) {
            PAGE = K >> 6;
            BITS = CELLBLOCK.FUNC_MEMBERS(PAGE, H);
        }
        return (BITS >> (K & 63)) & 1;
    }

private:
    int32_t H;
    size_t PAGE = ~size_t{0};
    uint64_t BITS = 0;
};

extern std::vector<CHAINBLOCK> CHAINBLOCKS;  // the blocks, by handle
extern std::vector<int32_t> BLOCKORDER;      // block handles in list order
extern int64_t TEXTCELLS;                    // cells of the text
extern int64_t TEXTCRS;                      // CR cells of the text
// Blocks are built with up to BLOCKTARGET cells and split when they outgrow
// BLOCKLIMIT.
constexpr int32_t BLOCKTARGET = 512;
constexpr int32_t BLOCKLIMIT = 2 * BLOCKTARGET;
// The running sums over the blocks are made again when next read.
extern bool FENDIRTY;
// The index no longer fits the list: the next audit builds it again.
extern bool INDEXSTALE;
// The index of a text that fills the slots 1 .. LAST in list order but the
// former tail slots OLD, OLD + STEP, ... below FINAL, worked out from the
// slots alone; GROUPCRS holds the CR cells of each group of BLOCKTARGET slots.
void SUB_INDEXSLOTS(int32_t LAST, int64_t OLD, int64_t FINAL, int64_t STEP, const std::vector<int32_t>& GROUPCRS);
// Builds the index from the list, walking it once from the head.
void SUB_BUILDINDEX();
// Adds DCOUNT cells and DCRS CR cells to the running sums at block position
// POS (of BLOCKORDER).
void SUB_FENADD(int32_t POS, int64_t DCOUNT, int64_t DCRS);
// Splits the outgrown block H into blocks of up to BLOCKTARGET cells.
void SUB_SPLITBLOCK(int32_t H);
// Takes the text cell K of block H out of the index (before its links are
// cleared).
void SUB_INDEXREMOVE(int32_t K, int32_t H);
// Adjusts the CR counts for a changed character of the text cell K.
void SUB_INDEXRECHAR(int32_t K, char OLD, char NEW);
// The store's one door for a change of the text (core/changelog.cpp): the
// change is counted in CHAINSERIAL and recorded in the change log (see
// core/chain.h). AT -1 records a lost change; CHARS, when given, holds the
// INSERTED cells.
void SUB_RECORDCHANGE(int64_t AT, int64_t REMOVED, int64_t INSERTED, std::shared_ptr<const std::string> CHARS);
void SUB_RECORDLOST();
// Whether a reader of the log wants the characters of the change being made.
bool FUNC_CHANGECHARSWANTED();

// Free-slot map: one bit per slot, set while the slot is free (slots 1 ..
// EOC - 1 only), and one summary bit per word of it, set while the word has
// a free slot.
extern SLOTARRAY<uint64_t> FREEBITS;
extern SLOTARRAY<uint64_t> FREESUMMARY;
// Every slot from 1 below LOWFREE is in use (a search can start there).
extern int32_t LOWFREE;
// Room in the map for SLOTS slots; the added ones are not free.
void SUB_SIZEFREEMAP(size_t SLOTS);
// Room for a map of SLOTS slots, taken now (PREPARE: as SLOTBLOCKS::SUB_RESERVE).
void SUB_RESERVEFREEMAP(size_t SLOTS, bool PREPARE = true);
inline void SUB_MARKFREE(int32_t I) {
    if (I < LOWFREE) LOWFREE = I;
    const size_t W = static_cast<size_t>(I) >> 6;
    if (!FREEBITS[W]) FREESUMMARY[W >> 6] |= uint64_t{1} << (W & 63);
    FREEBITS[W] |= uint64_t{1} << (I & 63);
}
// Marks the slots LO .. HI - 1 free, a word of the map at a time.
void SUB_MARKFREERANGE(int32_t LO, int32_t HI);
inline void SUB_MARKUSED(int32_t I) {
    const size_t W = static_cast<size_t>(I) >> 6;
    FREEBITS[W] &= ~(uint64_t{1} << (I & 63));
    if (!FREEBITS[W]) FREESUMMARY[W >> 6] &= ~(uint64_t{1} << (W & 63));
}
// The first free slot from LO to HI (inclusive), or -1.
int32_t FUNC_FIRSTFREE(int32_t LO, int32_t HI);
// The free-slot search of FUNC_NEXTOPENIDENTITY without the audit (for the
// linking loops).
int32_t FUNC_OPENSLOT(int32_t START);
// The map made again for an array set up by hand: the slots linked into the
// text are in use, every other slot from 1 to EOC - 1 is free.
void SUB_REBUILDFREEMAP();

// Walks shorter than this go cell by cell; longer ones continue through the
// index.
constexpr int32_t WALKDIRECT = 256;

// A slot index inside the array: a link that can be followed.
inline bool FUNC_INARRAY(int32_t K) { return K >= 0 && K <= EOC && K < FUNC_CHAINSIZE(); }

// Cells the audit watches at most.
constexpr int CHAINWATCHCELLS = 4;
// Notes the cells CELLS (the first CHAINWATCHCELLS of them; those that are
// no text cells and repeats are passed over) with their characters, in
// place of those noted before, for the next audit: a hand edit of their
// characters is taken over there. The cells next to the cursors are given
// (SUB_WATCHCURSORS).
void SUB_CHAINWATCH(std::span<const int32_t> CELLS);
// True when X is a cell of the text.
bool FUNC_INTEXT(int32_t X);
// Position of the text cell X in the text (from 0) and the CR cells before
// it. False when X is no cell of the text.
bool FUNC_LOCATECELL(int32_t X, int64_t& RANK, int64_t& CRSBEFORE);
// The cell at position R of the text (0 .. TEXTCELLS - 1).
int32_t FUNC_CELLATRANK(int64_t R);
// The number of cells a chain text of TEXT takes.
int64_t FUNC_CHAINTEXTLENGTH(const std::string& TEXT);

// The characters a text gives as chain text, one at a time: a TAB gives
// four blanks, CR LF gives CR, a lone LF gives CR; the empty text gives one
// blank. (It reads through plain pointers, which the loops that write cells
// keep in registers.)
struct CHAINTEXTREADER {
    const char* AT;
    const char* END;
    int PENDINGBLANKS = 0;
    explicit CHAINTEXTREADER(const std::string& TEXT) : AT(TEXT.data()), END(TEXT.data() + TEXT.size()) {}
    char NEXT() {
        if (PENDINGBLANKS > 0) {
            PENDINGBLANKS--;
            return ' ';
        }
        if (AT >= END) return ' ';
        char C = *AT++;
        if (C == '\t') {
            C = ' ';
            PENDINGBLANKS = 3;
        } else if (C == '\r') {
            if (AT < END && *AT == '\n') ++AT;
        } else if (C == '\n') {
            C = '\r';
        }
        return C;
    }
    bool DONE() const { return PENDINGBLANKS == 0 && AT >= END; }
};
