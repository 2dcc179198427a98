// The text chain: the array of cells, its free-slot map and position index,
// building the chain from a text, linking text in, unlinking ranges and the
// hand-edit entry points.
#include "core/chain.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "core/chainindex.h"
#include "platform/platform.h"

std::string CR = "\r";
std::string LF = "\n";

int32_t BOC = 0;
int32_t EOC = 64;
int32_t SPACECHUNK = 64;

std::vector<CHAINBLOCK> CHAINBLOCKS;
std::vector<int32_t> BLOCKORDER;
int64_t TEXTCELLS = 0;
int64_t TEXTCRS = 0;
uint64_t CHAINSERIAL = 0;
int64_t TEXTSAMEHEAD = 0;
int64_t TEXTSAMETAIL = 0;

namespace {

// Blocks are built with up to BLOCKTARGET cells and split when they outgrow
// BLOCKLIMIT.
constexpr int32_t BLOCKTARGET = 512;
constexpr int32_t BLOCKLIMIT = 2 * BLOCKTARGET;

// ---------------------------------------------------------------- growth
// Slots the store, the index and the free-slot map have room for.
size_t RESERVEDSLOTS = 0;

// Room for at least CAPACITY slots in the store and the index, reserved at
// once.
void SUB_RESERVEEXACTLY(size_t CAPACITY) {
    THESTORE.SUB_RESERVE(CAPACITY);
    CELLBLOCK.SUB_RESERVE(CAPACITY);
    SUB_RESERVEFREEMAP(CAPACITY);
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
    CHAINSERIAL++;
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

// ---------------------------------------------------------------- position index
std::vector<int64_t> FENCOUNT;  // running sums over BLOCKORDER (Fenwick trees)
std::vector<int64_t> FENCRS;
bool FENDIRTY = true;
bool INDEXSTALE = true;
size_t EMPTYBLOCKS = 0;

void SUB_FENBUILD() {
    const size_t N = BLOCKORDER.size();
    FENCOUNT.assign(N + 1, 0);
    FENCRS.assign(N + 1, 0);
    for (size_t I = 1; I <= N; ++I) {
        const CHAINBLOCK& B = CHAINBLOCKS[BLOCKORDER[I - 1]];
        FENCOUNT[I] += B.COUNT;
        FENCRS[I] += B.CRS;
        const size_t J = I + (I & (~I + 1));
        if (J <= N) {
            FENCOUNT[J] += FENCOUNT[I];
            FENCRS[J] += FENCRS[I];
        }
    }
    FENDIRTY = false;
}

void SUB_FENADD(int32_t POS, int64_t DCOUNT, int64_t DCRS) {
    if (FENDIRTY) return;
    const size_t N = BLOCKORDER.size();
    for (size_t I = static_cast<size_t>(POS) + 1; I <= N; I += I & (~I + 1)) {
        FENCOUNT[I] += DCOUNT;
        FENCRS[I] += DCRS;
    }
}

// Cells and CRs of the blocks before position POS.
void SUB_FENPREFIX(int32_t POS, int64_t& COUNT, int64_t& CRS) {
    if (FENDIRTY) SUB_FENBUILD();
    COUNT = 0;
    CRS = 0;
    for (size_t I = static_cast<size_t>(POS); I > 0; I -= I & (~I + 1)) {
        COUNT += FENCOUNT[I];
        CRS += FENCRS[I];
    }
}

void SUB_CLEARINDEX() {
    CHAINBLOCKS.clear();
    BLOCKORDER.clear();
    TEXTCELLS = 0;
    TEXTCRS = 0;
    EMPTYBLOCKS = 0;
    FENDIRTY = true;
}

// Builds the index of a whole text from its cells in list order, given one
// after another; the counts are kept here and written when it finishes.
// Whether a block of COUNT cells that ends with the cell LAST is closed
// before the cell C: at BLOCKTARGET cells, and from half of that on where
// its cells pass into the next group of BLOCKTARGET slots. A text in
// consecutive slots then has its block boundaries at page boundaries of the
// slot map, so that each page keeps one block.
inline bool FUNC_BLOCKENDS(int32_t COUNT, int32_t LAST, int32_t C) {
    return COUNT >= BLOCKTARGET || (COUNT >= BLOCKTARGET / 2 && C / BLOCKTARGET != LAST / BLOCKTARGET);
}

// The slot map is written a page at a time: the cells given in one page of
// it for one block are gathered first.
struct INDEXBUILDER {
    int32_t CURRENT = -1;
    int32_t COUNT = 0, CRS = 0;
    int32_t LAST = -1;  // the cell given last
    int64_t CELLS = 0, ALLCRS = 0;
    size_t PAGE = 0;     // the page of the cells gathered
    uint64_t BITS = 0;   // the cells gathered there for block CURRENT
    // For an array of SLOTS slots.
    explicit INDEXBUILDER(size_t SLOTS) {
        SUB_CLEARINDEX();
        CELLBLOCK.SUB_CLEAR(SLOTS);
    }
    void SUB_WRITEPAGE() {
        if (BITS) CELLBLOCK.SUB_SETMANY(PAGE, BITS, CURRENT);
        BITS = 0;
    }
    void SUB_CLOSE() {
        if (CURRENT < 0) return;
        SUB_WRITEPAGE();
        CHAINBLOCKS[size_t(CURRENT)].COUNT = COUNT;
        CHAINBLOCKS[size_t(CURRENT)].CRS = CRS;
    }
    // Whether the cell C was given already.
    bool FUNC_GIVEN(int32_t C) const {
        return CELLBLOCK[size_t(C)] >= 0 || (size_t(C) >> 6 == PAGE && ((BITS >> (C & 63)) & 1));
    }
    void SUB_APPEND(int32_t C, bool ISCR) {
        if (CURRENT < 0 || FUNC_BLOCKENDS(COUNT, LAST, C)) {
            SUB_CLOSE();
            CURRENT = static_cast<int32_t>(CHAINBLOCKS.size());
            CHAINBLOCKS.push_back(CHAINBLOCK{C, 0, 0, static_cast<int32_t>(BLOCKORDER.size())});
            BLOCKORDER.push_back(CURRENT);
            COUNT = 0;
            CRS = 0;
        }
        if (size_t(C) >> 6 != PAGE) {
            SUB_WRITEPAGE();
            PAGE = size_t(C) >> 6;
        }
        BITS |= uint64_t{1} << (C & 63);
        LAST = C;
        COUNT++;
        CRS += ISCR;
        CELLS++;
        ALLCRS += ISCR;
    }
    void SUB_FINISH() {
        SUB_CLOSE();
        TEXTCELLS = CELLS;
        TEXTCRS = ALLCRS;
        INDEXSTALE = false;
    }
};

// The index of a text that fills the slots 1 .. LAST in list order but the
// former tail slots OLD, OLD + STEP, ... below FINAL, as the builder makes
// it (consecutive cells: a block for each group of BLOCKTARGET slots),
// worked out from the slots alone; GROUPCRS holds the CR cells of each group.
void SUB_INDEXSLOTS(int32_t LAST, int64_t OLD, int64_t FINAL, int64_t STEP, const std::vector<int32_t>& GROUPCRS) {
    SUB_CLEARINDEX();
    CELLBLOCK.SUB_CLEAR(static_cast<size_t>(FUNC_CHAINSIZE()));
    const auto TAILS = [&](int64_t FROM, int64_t TO) -> int64_t {  // former tail slots in FROM .. TO
        FROM = std::max(FROM, OLD);
        TO = std::min(TO, FINAL - 1);
        if (FROM > TO) return 0;
        return (TO - OLD) / STEP - (FROM - OLD + STEP - 1) / STEP + 1;
    };
    const auto ISTAIL = [&](int64_t K) { return K >= OLD && K < FINAL && (K - OLD) % STEP == 0; };
    for (int64_t FROM = 1; FROM <= LAST; FROM = (FROM / BLOCKTARGET + 1) * BLOCKTARGET) {
        const int64_t TO = std::min<int64_t>(LAST, (FROM / BLOCKTARGET + 1) * BLOCKTARGET - 1);
        const int32_t H = static_cast<int32_t>(CHAINBLOCKS.size());
        const int32_t COUNT = static_cast<int32_t>(TO - FROM + 1 - TAILS(FROM, TO));
        const int32_t CRS = GROUPCRS[size_t(FROM) / BLOCKTARGET];
        CHAINBLOCKS.push_back(CHAINBLOCK{static_cast<int32_t>(ISTAIL(FROM) ? FROM + 1 : FROM), COUNT, CRS, H});
        BLOCKORDER.push_back(H);
        TEXTCELLS += COUNT;
        TEXTCRS += CRS;
        for (int64_t PAGE = FROM >> 6; PAGE <= TO >> 6; ++PAGE) {
            const int64_t A = std::max(FROM, PAGE << 6), B = std::min(TO, (PAGE << 6) + 63);
            const uint64_t BITS = (B - A == 63 ? ~uint64_t{0} : ((uint64_t{1} << (B - A + 1)) - 1)) << (A & 63);
            CELLBLOCK.SUB_SETMANY(size_t(PAGE), BITS, H);
        }
    }
    for (int64_t E = OLD; E < FINAL && E <= LAST; E += STEP) CELLBLOCK.SUB_SET(size_t(E), -1);
    INDEXSTALE = false;
}

// Groups the list into blocks, walking it once from the head.
void SUB_BUILDINDEX() {
    INDEXBUILDER INDEX(static_cast<size_t>(FUNC_CHAINSIZE()));
    int32_t C = FUNC_NEXTCELL(BOC);
    while (C > 0 && C < EOC && !INDEX.FUNC_GIVEN(C)) {
        INDEX.SUB_APPEND(C, FUNC_CELLCONTENT(C) == '\r');
        C = FUNC_NEXTCELL(C);
    }
    INDEX.SUB_FINISH();
}

// Drops the empty blocks from the order once they are the majority.
void SUB_COMPACTORDER() {
    if (EMPTYBLOCKS < 64 || EMPTYBLOCKS * 2 < BLOCKORDER.size()) return;
    std::vector<int32_t> KEPT;
    KEPT.reserve(BLOCKORDER.size() - EMPTYBLOCKS);
    for (int32_t H : BLOCKORDER)
        if (CHAINBLOCKS[H].COUNT > 0) {
            CHAINBLOCKS[H].ORDER = static_cast<int32_t>(KEPT.size());
            KEPT.push_back(H);
        } else {
            CHAINBLOCKS[H].ORDER = -1;
        }
    BLOCKORDER.swap(KEPT);
    EMPTYBLOCKS = 0;
    FENDIRTY = true;
}

// Splits an outgrown block into blocks of up to BLOCKTARGET cells.
void SUB_SPLITBLOCK(int32_t H) {
    const int32_t TOTAL = CHAINBLOCKS[H].COUNT;
    std::vector<int32_t> ADDED;
    int32_t CURRENT = H;
    int32_t C = CHAINBLOCKS[H].HEAD;
    int32_t LAST = C;
    CHAINBLOCKS[H].COUNT = 0;
    CHAINBLOCKS[H].CRS = 0;
    // The slot map is written a page at a time, as the index is built.
    size_t PAGE = 0;
    uint64_t BITS = 0;
    int32_t BITSFOR = CURRENT;
    const auto SUB_WRITEPAGE = [&]() {
        if (BITS) CELLBLOCK.SUB_SETMANY(PAGE, BITS, BITSFOR);
        BITS = 0;
    };
    for (int32_t I = 0; I < TOTAL; ++I) {
        if (C <= 0 || C >= EOC || (CELLBLOCK[C] != H && CELLBLOCK[C] != CURRENT)) {
            INDEXSTALE = true;
            return;
        }
        if (FUNC_BLOCKENDS(CHAINBLOCKS[CURRENT].COUNT, LAST, C)) {
            CURRENT = static_cast<int32_t>(CHAINBLOCKS.size());
            CHAINBLOCKS.push_back(CHAINBLOCK{C, 0, 0, -1});
            ADDED.push_back(CURRENT);
        }
        if (size_t(C) >> 6 != PAGE || CURRENT != BITSFOR) {
            SUB_WRITEPAGE();
            PAGE = size_t(C) >> 6;
            BITSFOR = CURRENT;
        }
        BITS |= uint64_t{1} << (C & 63);
        CHAINBLOCKS[CURRENT].COUNT++;
        CHAINBLOCKS[CURRENT].CRS += FUNC_CELLCONTENT(C) == '\r';
        LAST = C;
        C = FUNC_NEXTCELL(C);
    }
    SUB_WRITEPAGE();
    const size_t AT = static_cast<size_t>(CHAINBLOCKS[H].ORDER) + 1;
    BLOCKORDER.insert(BLOCKORDER.begin() + static_cast<ptrdiff_t>(AT), ADDED.begin(), ADDED.end());
    for (size_t P = AT; P < BLOCKORDER.size(); ++P) CHAINBLOCKS[BLOCKORDER[P]].ORDER = static_cast<int32_t>(P);
    FENDIRTY = true;
}

// ---------------------------------------------------------------- watched cells
// The cells next to the cursors, with the character each held when noted:
// hand edits happen there, and the audit compares them.
constexpr int WATCHSIZE = 4;
int32_t WATCHCELL[WATCHSIZE] = {-1, -1, -1, -1};
char WATCHCONTENT[WATCHSIZE] = {};

void SUB_UNWATCH(int32_t K) {
    for (int I = 0; I < WATCHSIZE; ++I)
        if (WATCHCELL[I] == K) WATCHCELL[I] = -1;
}

void SUB_CLEARWATCH() {
    for (int I = 0; I < WATCHSIZE; ++I) WATCHCELL[I] = -1;
}

// Takes the text cell K of block H out of the index (before its links are
// cleared).
void SUB_INDEXREMOVE(int32_t K, int32_t H) {
    CHAINBLOCK& B = CHAINBLOCKS[H];
    const int32_t ISCR = FUNC_CELLCONTENT(K) == '\r';
    B.COUNT--;
    B.CRS -= ISCR;
    TEXTCELLS--;
    TEXTCRS -= ISCR;
    SUB_FENADD(B.ORDER, -1, -ISCR);
    CELLBLOCK.SUB_SET(K, -1);
    SUB_UNWATCH(K);
    if (B.COUNT <= 0) {
        B.HEAD = -1;
        EMPTYBLOCKS++;
        SUB_COMPACTORDER();
    } else if (B.HEAD == K) {
        int32_t N = FUNC_NEXTCELL(K);
        int32_t STEPS = 0;
        while (N > 0 && N < EOC && CELLBLOCK[N] != H && STEPS < 2 * BLOCKLIMIT) {
            N = FUNC_NEXTCELL(N);
            STEPS++;
        }
        if (N > 0 && N < EOC && CELLBLOCK[N] == H)
            B.HEAD = N;
        else
            INDEXSTALE = true;
    }
}

// Adjusts the CR counts for a changed character of the text cell K.
void SUB_INDEXRECHAR(int32_t K, char OLD, char NEW) {
    const int32_t DELTA = (NEW == '\r') - (OLD == '\r');
    if (!DELTA || CELLBLOCK[K] < 0) return;
    CHAINBLOCK& B = CHAINBLOCKS[CELLBLOCK[K]];
    B.CRS += DELTA;
    TEXTCRS += DELTA;
    SUB_FENADD(B.ORDER, 0, DELTA);
}

// Frees slot K: not in use, not in the index, found by the free-slot search.
void SUB_RELEASESLOT(int32_t K) {
    CHAINSERIAL++;
    if (const int32_t H = CELLBLOCK[K]; H >= 0) SUB_INDEXREMOVE(K, H);
    SUB_MARKFREE(K);
}

// An edit changes the cells from position FROM (from 0) of the text on and
// keeps the AFTER cells behind them.
void SUB_NOTECHANGE(int64_t FROM, int64_t AFTER) {
    TEXTSAMEHEAD = std::max<int64_t>(0, std::min(TEXTSAMEHEAD, FROM));
    TEXTSAMETAIL = std::max<int64_t>(0, std::min(TEXTSAMETAIL, AFTER));
}

// The same for the text cell K, or for everything when it cannot be placed.
void SUB_NOTECELLCHANGE(int32_t K, int64_t CELLS) {
    int64_t RANK = 0, CRS = 0;
    if (FUNC_LOCATECELL(K, RANK, CRS))
        SUB_NOTECHANGE(RANK, TEXTCELLS - RANK - CELLS);
    else
        SUB_NOTECHANGE(0, 0);
}

}  // namespace

void SUB_MARKTEXTSAME() {
    SUB_CHAINAUDIT();
    TEXTSAMEHEAD = TEXTCELLS;
    TEXTSAMETAIL = TEXTCELLS;
}

// ---------------------------------------------------------------- index services
bool FUNC_INTEXT(int32_t X) {
    return X > 0 && X < EOC && static_cast<size_t>(X) < CELLBLOCK.size() && CELLBLOCK[X] >= 0;
}

bool FUNC_LOCATECELL(int32_t X, int64_t& RANK, int64_t& CRSBEFORE) {
    for (int ATTEMPT = 0; ATTEMPT < 2; ++ATTEMPT) {
        SUB_CHAINAUDIT();
        if (!FUNC_INTEXT(X)) return false;
        const int32_t H = CELLBLOCK[X];
        const CHAINBLOCK& B = CHAINBLOCKS[H];
        int64_t OFFSET = 0;
        int64_t CRS = 0;
        int32_t C = X;
        bool SOUND = true;
        BLOCKMEMBERS INH(H);
        while (C != B.HEAD) {
            const int32_t P = FUNC_PREVCELL(C);
            if (P <= 0 || P >= EOC || !INH.IN(P) || OFFSET >= B.COUNT) {
                SOUND = false;
                break;
            }
            C = P;
            OFFSET++;
            CRS += FUNC_CELLCONTENT(C) == '\r';
        }
        if (SOUND) {
            int64_t BEFORE = 0;
            int64_t BEFORECRS = 0;
            SUB_FENPREFIX(B.ORDER, BEFORE, BEFORECRS);
            RANK = BEFORE + OFFSET;
            CRSBEFORE = BEFORECRS + CRS;
            return true;
        }
        INDEXSTALE = true;
    }
    return false;
}

int32_t FUNC_CELLATRANK(int64_t R) {
    if (TEXTCELLS <= 0) return 0;
    R = std::clamp<int64_t>(R, 0, TEXTCELLS - 1);
    if (FENDIRTY) SUB_FENBUILD();
    const size_t N = BLOCKORDER.size();
    size_t POS = 0;
    int64_t REST = R;
    for (size_t STEP = std::bit_floor(N); STEP; STEP >>= 1)
        if (POS + STEP <= N && FENCOUNT[POS + STEP] <= REST) {
            POS += STEP;
            REST -= FENCOUNT[POS];
        }
    int32_t C = CHAINBLOCKS[BLOCKORDER[std::min(POS, N - 1)]].HEAD;
    for (int64_t I = 0; I < REST; ++I) C = FUNC_NEXTCELL(C);
    return C;
}

int32_t FUNC_NEARESTCR(int32_t K, bool FORWARD) {
    SUB_CHAINAUDIT();
    if (!FUNC_INTEXT(K)) return 0;
    const auto STEP = [FORWARD](int32_t C) { return FORWARD ? FUNC_NEXTCELL(C) : FUNC_PREVCELL(C); };
    // The cells of a block lie together in list order: the rest of K's
    // block is read, then only blocks that hold a CR.
    const auto SCAN = [&](int32_t C, int32_t H) -> int32_t {
        BLOCKMEMBERS INH(H);
        for (; C > BOC && C < EOC && INH.IN(C); C = STEP(C))
            if (FUNC_CELLCONTENT(C) == '\r') return C;
        return 0;
    };
    int32_t H = CELLBLOCK[K];
    if (const int32_t F = SCAN(K, H)) return F;
    const int64_t LAST = static_cast<int64_t>(BLOCKORDER.size()) - 1;
    for (int64_t P = CHAINBLOCKS[H].ORDER + (FORWARD ? 1 : -1); P >= 0 && P <= LAST; P += FORWARD ? 1 : -1) {
        H = BLOCKORDER[static_cast<size_t>(P)];
        const CHAINBLOCK& B = CHAINBLOCKS[H];
        if (B.COUNT <= 0 || B.CRS <= 0) continue;
        int32_t C = B.HEAD;
        if (!FORWARD) {  // a backward scan starts at the block's last cell
            BLOCKMEMBERS INH(H);
            for (int32_t N = FUNC_NEXTCELL(C); N > BOC && N < EOC && INH.IN(N); N = FUNC_NEXTCELL(N)) C = N;
        }
        if (const int32_t F = SCAN(C, H)) return F;
    }
    return 0;
}

void SUB_CHAINWATCH() {
    SUB_CLEARWATCH();
    const int32_t CANDIDATES[WATCHSIZE] = {
        ID1, FUNC_INTEXT(ID1) ? FUNC_PREVCELL(ID1) : -1, FUNC_INTEXT(ID1) ? FUNC_NEXTCELL(ID1) : -1, ID2};
    for (int I = 0; I < WATCHSIZE; ++I) {
        const int32_t K = CANDIDATES[I];
        if (!FUNC_INTEXT(K) || std::find(WATCHCELL, WATCHCELL + I, K) != WATCHCELL + I) continue;
        WATCHCELL[I] = K;
        WATCHCONTENT[I] = FUNC_CELLCONTENT(K);
    }
}

void SUB_CHAINAUDIT() {
    const size_t SLOTS = static_cast<size_t>(FUNC_CHAINSIZE());
    if (INDEXSTALE || CELLBLOCK.size() != SLOTS || SLOTS != static_cast<size_t>(EOC) + 1 ||
        FREEBITS.size() != (SLOTS + 63) / 64) {
        SUB_REINDEXCHAIN();
        return;
    }
    for (int I = 0; I < WATCHSIZE; ++I) {
        const int32_t K = WATCHCELL[I];
        if (K < 0 || CELLBLOCK[K] < 0) continue;
        const char C = FUNC_CELLCONTENT(K);
        if (C != WATCHCONTENT[I]) {
            CHAINSERIAL++;
            SUB_NOTECHANGE(0, 0);
            SUB_INDEXRECHAR(K, WATCHCONTENT[I], C);
            WATCHCONTENT[I] = C;
        }
    }
}

// ---------------------------------------------------------------- the chain
int32_t FUNC_NEXTOPENIDENTITY(int32_t START) {
    SUB_CHAINAUDIT();
    return FUNC_OPENSLOT(START);
}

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
    CHAINSERIAL += uint64_t(STEPS);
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
    CHAINSERIAL++;
    if (BUILD)
        SUB_NOTECHANGE(0, 0);
    else
        SUB_NOTECELLCHANGE(A, 0);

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
        SUB_BUILDINDEX();
        return;
    }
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
    CHAINSERIAL++;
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
    SUB_NOTECHANGE(0, 0);
    SUB_INDEXSLOTS(P, OLD, FINAL, STEP, GROUPCRS);
}

}  // namespace

void SUB_DIMCHAIN() {
    THESTORE.SUB_DIM(static_cast<size_t>(EOC) + 1);
    RESERVEDSLOTS = 0;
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

void SUB_INSERTSTRING(const std::string& TEXT, int32_t K) {
    SUB_CHAINAUDIT();
    if (!FUNC_INTEXT(K)) return;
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
    if (K == STARTINDEX) {
        const int32_t TIMES = TEXTHEIGHT / 2;
        for (int32_t I = 0; I < TIMES; ++I) STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
    }
    SUB_CHAINWATCH();
}

void SUB_UNLINKRANGE(int32_t A, int32_t B) {
    SUB_CHAINAUDIT();
    int64_t RANKA = 0;
    int64_t RANKB = 0;
    int64_t CRS = 0;
    if (!FUNC_LOCATECELL(A, RANKA, CRS) || !FUNC_LOCATECELL(B, RANKB, CRS) || RANKB < RANKA) return;
    CHAINSERIAL++;
    SUB_NOTECHANGE(RANKA, TEXTCELLS - 1 - RANKB);
    // A range of more cells than there are blocks: the running sums are
    // built again when next read rather than brought up to date cell by cell.
    if (RANKB - RANKA >= static_cast<int64_t>(BLOCKORDER.size())) FENDIRTY = true;
    if (RANKA == 0 && RANKB == TEXTCELLS - 1) {
        // The whole text: the text never becomes empty, so A stays as one
        // blank cell.
        if (A != B) {
            SUB_UNLINKRANGE(FUNC_NEXTCELL(A), B);
        }
        SUB_WRITECELL(A, " ");
        SUB_CHAINWATCH();
        return;
    }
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
    SUB_CHAINWATCH();
}

// ---------------------------------------------------------------- hand edits
void SUB_FREECELL(int32_t K) {
    if (!FUNC_INARRAY(K) || K == BOC || K == EOC) return;
    SUB_CHAINAUDIT();
    SUB_NOTECHANGE(0, 0);
    SUB_RELEASESLOT(K);
}

void SUB_WRITECELL(int32_t K, const std::string& C) {
    if (!FUNC_INARRAY(K)) return;
    SUB_CHAINAUDIT();
    const char NEW = C.empty() ? ' ' : C[0];
    CHAINSERIAL++;
    if (FUNC_INTEXT(K)) {
        SUB_NOTECELLCHANGE(K, 1);
        SUB_INDEXRECHAR(K, FUNC_CELLCONTENT(K), NEW);
    }
    THESTORE.SUB_SETCHAR(K, NEW);
    for (int I = 0; I < WATCHSIZE; ++I)
        if (WATCHCELL[I] == K) WATCHCONTENT[I] = NEW;
}

void SUB_REINDEXCHAIN() {
    CHAINSERIAL++;
    SUB_NOTECHANGE(0, 0);
    if (EOC < 1) EOC = 64;
    if (FUNC_CHAINSIZE() != int64_t(EOC) + 1) THESTORE.SUB_RESIZE(static_cast<size_t>(EOC) + 1);
    // The chain's routines keep the free-slot map and the slot map of the
    // index the size of the array: an array of another size was set up by
    // hand, and its map is made from its links.
    const size_t SLOTS = static_cast<size_t>(FUNC_CHAINSIZE());
    if (CELLBLOCK.size() != SLOTS || FREEBITS.size() != (SLOTS + 63) / 64)
        SUB_REBUILDFREEMAP();
    SUB_BUILDINDEX();
    SUB_CLEARWATCH();
}
