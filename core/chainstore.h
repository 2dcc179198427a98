// The record of the chain's slots: for every slot of the array its two
// links and its character, kept in about a byte and a quarter a slot.
//
// The characters. The text of the last build is kept whole, as it came
// (chain text, shared and never written: the history keeps the same text
// as its first snapshot), and the slots it was built into read their
// character from it: a build links the text from slot 1 on in order, but for
// the former tail slots HOLEFROM, HOLEFROM + HOLESTEP, ... that the growth
// steps leave behind, so slot K's character lies at a position of the text
// worked out from K alone. A slot of the built part whose character is
// written afterwards copies its page of 4096 slots out of the text first;
// the slots the array grows by later keep their characters in an array of
// their own.
//
// The links. A slot whose neighbours are the slots next to it (its
// successor the slot after it, its predecessor the slot before it, passing
// over a former tail slot of a build) has its "implied" bit set and keeps no
// links: a freshly built text is all implied but for its two ends. Only a
// slot an edit linked otherwise keeps its two links, in a page of 64 slots
// taken when the first slot of that page needed one. A slot with neither
// bit nor links has no links (-1, -1), as a free slot has.
//
// The walks along implied links skip whole words of 64 slots at a time by a
// summary: one bit per word of the implied and passed-over bits, set when
// every slot of the word is implied or passed over (FULL).
//
// The invariants. What the chain's routines keep true between any two of
// their calls, numbered as FUNC_CHAINCHECK (core/chaincheck.cpp) names the
// first that fails ("invariant 4: cycle through cell 17"):
//   1. The head sentinel BOC is slot 0 and the tail sentinel EOC the last
//      slot of the array.
//   2. The free-slot map has a bit for every slot of the array.
//   3. The sentinels end the chain: BOC has no predecessor, EOC no
//      successor.
//   4. The text is one chain from BOC to EOC: each successor is a slot from
//      1 to EOC, no cell comes twice, each cell's predecessor is the cell
//      before it (EOC's the last cell), and at least one cell is there.
//   5. No cell of the text is marked free.
//   6. The position index holds every cell of the text in a block: each
//      block's cells follow each other, its head is its first cell, the
//      blocks come in the order of BLOCKORDER with only empty blocks
//      between them, and a block's counts of cells and of CR cells are
//      those of its cells.
//   7. The text's totals (TEXTCELLS, TEXTCRS) count its cells and its CR
//      cells.
//   8. No slot outside the text is in the index.
//   9. The summary (FULL) agrees with the implied and passed-over bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/slotarray.h"

class CHAINSTORE {
public:
    // The array of a chain never built: 65 slots without links.
    CHAINSTORE();
    // Slots of the array.
    int64_t FUNC_SIZE() const { return SLOTS; }

    int32_t FUNC_NEXT(int32_t K) const {
        const size_t U = static_cast<size_t>(K);
        if ((IMPLIED[U >> 6] >> (U & 63)) & 1) {
            const size_t N = U + 1;
            return static_cast<int32_t>(N + ((HOLE[N >> 6] >> (N & 63)) & 1));
        }
        return FUNC_EXPLICIT(U, 0);
    }
    int32_t FUNC_PREV(int32_t K) const {
        const size_t U = static_cast<size_t>(K);
        if ((IMPLIED[U >> 6] >> (U & 63)) & 1) {
            const size_t P = U - 1;
            return static_cast<int32_t>(P - ((HOLE[P >> 6] >> (P & 63)) & 1));
        }
        return FUNC_EXPLICIT(U, 1);
    }
    char FUNC_CHAR(int32_t K) const {
        const size_t U = static_cast<size_t>(K);
        if (U >= BASEEND) return EXTRA[U - BASEEND];
        const int32_t R = OVERLAYROW[U >> OVERLAYSHIFT];
        if (R >= 0) return OVERLAY[(static_cast<size_t>(R) << OVERLAYSHIFT) + (U & OVERLAYMASK)];
        return FUNC_BASECHAR(U);
    }
    // Whether slot K's links are implied (the slots beside it).
    bool FUNC_IMPLIED(size_t K) const { return (IMPLIED[K >> 6] >> (K & 63)) & 1; }
    // Whether slot K is a former tail slot that implied links pass over.
    bool FUNC_PASSEDOVER(size_t K) const { return (HOLE[K >> 6] >> (K & 63)) & 1; }

    // Both links of slot K at once; the implied bit follows them.
    void SUB_SETLINKS(int32_t K, int32_t NEXT, int32_t PREV);
    void SUB_SETNEXT(int32_t K, int32_t N) { SUB_SETLINKS(K, N, FUNC_PREV(K)); }
    void SUB_SETPREV(int32_t K, int32_t P) { SUB_SETLINKS(K, FUNC_NEXT(K), P); }
    void SUB_SETCHAR(int32_t K, char C);
    // Slot K without links and with a blank.
    void SUB_CLEARSLOT(int32_t K) {
        SUB_SETLINKS(K, -1, -1);
        SUB_SETCHAR(K, ' ');
    }
    // Marks the new slot K (one the array grew by, with no link naming it
    // yet) as a former tail slot that implied links pass over.
    void SUB_MARKHOLE(size_t K) {
        HOLE[K >> 6] |= uint64_t{1} << (K & 63);
        SUB_SUMMARIZE(K >> 6);
    }

    // N slots; the slots added have no links and a blank.
    void SUB_RESIZE(size_t N);
    // Room for N slots, taken now.
    void SUB_RESERVE(size_t N);
    // Room for ROWS more pages of explicit links and for the written
    // characters of CELLS more built slots, taken now: an edit that may need
    // them takes them before it changes anything.
    void SUB_RESERVEEDIT(size_t ROWS, size_t CELLS);
    // N slots, every one without links and with a blank; no text kept.
    void SUB_DIM(size_t N);
    // The array of a build: the chain text TEXT (at least one character)
    // in the slots from 1 on but the former tail slots OLD, OLD + STEP, ...
    // below FINAL (each without links, a blank), between the head BOC = 0
    // and the tail FINAL; the slots after the text are free (no links, a
    // blank).
    void SUB_BUILD(std::shared_ptr<const std::string> TEXT, int64_t OLD, int64_t STEP, int64_t FINAL);
    // The text of the last build, shared (empty before the first).
    const std::shared_ptr<const std::string>& FUNC_BASE() const { return BASE; }
    // The CR characters of the built text in each group of GROUP slots
    // (GROUP a power of two), for the position index.
    std::vector<int32_t> FUNC_GROUPCRS(int64_t GROUP) const;

    // The characters of the cells from K on along the links, as
    // FUNC_GATHERFORWARD reads them (see core/chain.h): runs of implied
    // slots in the built text are copied from it at once.
    size_t FUNC_GATHERFORWARD(int32_t& K, int32_t LAST, int32_t TAIL, char* OUT, size_t MAX) const;
    size_t FUNC_GATHERBACKWARD(int32_t& K, int32_t FIRST, int32_t TAIL, char* OUT, size_t MAX) const;
    // The characters of the cells from K on along the links, read in place:
    // the stretch of the built text that holds them in order, N characters
    // (at most MAX) from the one returned, with K moved to the cell after
    // them; nullptr (N 0, K as it was) when K's character is not read from
    // the built text. A freshly built text is one stretch.
    const char* FUNC_SPANFORWARD(int32_t& K, int32_t TAIL, size_t MAX, size_t& N) const;
    // The slot reached from the implied slot K by implied links only: the
    // last of the run (whose successor is the first slot that is neither
    // implied nor passed over), at most LIMIT slots away.
    size_t FUNC_RUNEND(size_t K, size_t LIMIT) const;
    // The largest slot from K down (not below K - LIMIT, nor 0) that is
    // neither implied nor passed over.
    size_t FUNC_RUNSTART(size_t K, size_t LIMIT) const;
    // The summary of the implied and passed-over bits checked against the
    // bits themselves: an empty text when they agree, else the first word
    // that differs.
    std::string FUNC_SUMMARYCHECK() const;

    // Bytes the record takes (its arrays as allocated and the built text).
    int64_t FUNC_BYTES() const;
    // Pages of explicit links and of written characters of the built part.
    size_t FUNC_LINKPAGES() const { return LINKS.size() / 128; }
    size_t FUNC_OVERLAYPAGES() const { return OVERLAY.size() >> OVERLAYSHIFT; }

private:
    static constexpr size_t OVERLAYSHIFT = 12;
    static constexpr size_t OVERLAYMASK = (size_t{1} << OVERLAYSHIFT) - 1;
    size_t SLOTS = 0;
    SLOTARRAY<uint64_t> IMPLIED{2, 0};
    SLOTARRAY<uint64_t> HOLE{2, 0};
    SLOTARRAY<uint64_t> FULL{1, 0};     // per word of IMPLIED and HOLE: all its slots implied or passed over
    SLOTARRAY<int32_t> LINKROW{1, -1};  // per page of 64 slots: its row of LINKS, -1 for none
    SLOTARRAY<int32_t> LINKS;           // rows of 64 pairs (successor, predecessor)
    std::shared_ptr<const std::string> BASE;
    const char* BASECHARS = nullptr;
    size_t BASEEND = 0;                 // slots below it belong to the build
    size_t TEXTEND = 0;                 // the last slot holding a character of the built text
    size_t HOLEFROM = ~size_t{0} >> 2;  // the first former tail slot of the build
    size_t HOLESTEP = 64;
    int HOLESHIFT = 6;                // log2 of HOLESTEP, or -1 when it is no power of two
    std::vector<int32_t> OVERLAYROW;  // per page of the build: its row of OVERLAY, -1 for none
    std::vector<char> OVERLAY;
    SLOTARRAY<char> EXTRA;  // the characters of slots BASEEND on

    int32_t FUNC_EXPLICIT(size_t U, int W) const {
        const int32_t R = LINKROW[U >> 6];
        return R < 0 ? -1 : LINKS[(static_cast<size_t>(R) << 7) + ((U & 63) << 1) + size_t(W)];
    }
    size_t FUNC_HOLEGROUP(size_t D) const { return HOLESHIFT >= 0 ? D >> HOLESHIFT : D / HOLESTEP; }
    // The position in the built text of the built slot U (1 .. TEXTEND, no
    // former tail slot).
    size_t FUNC_BASEINDEX(size_t U) const { return U < HOLEFROM ? U - 1 : U - 2 - FUNC_HOLEGROUP(U - HOLEFROM); }
    // The slot of position I of the built text.
    size_t FUNC_BASESLOT(size_t I) const {
        if (I + 1 < HOLEFROM) return I + 1;
        const size_t T = I + 1 - HOLEFROM;
        return HOLEFROM + 1 + T + T / (HOLESTEP - 1);
    }
    bool FUNC_BASEHOLE(size_t U) const {
        if (U < HOLEFROM) return false;
        const size_t D = U - HOLEFROM;
        return D == FUNC_HOLEGROUP(D) * HOLESTEP;
    }
    char FUNC_BASECHAR(size_t U) const {
        if (U == 0 || U > TEXTEND || FUNC_BASEHOLE(U)) return ' ';
        return BASECHARS[FUNC_BASEINDEX(U)];
    }
    bool FUNC_HOLEAT(size_t K) const { return (HOLE[K >> 6] >> (K & 63)) & 1; }
    // The summary bit of word W set from the word's bits.
    void SUB_SUMMARIZE(size_t W) {
        const uint64_t BIT = uint64_t{1} << (W & 63);
        if ((IMPLIED[W] | HOLE[W]) == ~uint64_t{0})
            FULL[W >> 6] |= BIT;
        else
            FULL[W >> 6] &= ~BIT;
    }
    void SUB_SUMMARIZEALL();
    // Whether the characters of U .. U + N - 1 are read from the built text.
    bool FUNC_PLAINBASE(size_t U) const {
        return U >= 1 && U <= TEXTEND && U < BASEEND && OVERLAYROW[U >> OVERLAYSHIFT] < 0;
    }
    void SUB_SIZEBITS(size_t N);
    // No built text any more: every slot reads its character from EXTRA
    // (which the caller sizes), none from a build or its written pages.
    void SUB_FORGETBUILD();
};

extern CHAINSTORE THESTORE;
