// The chain's position index: the text cells grouped into blocks in list
// order, with running sums over the blocks (Fenwick trees), so that the
// position of a cell in the text, the number of CRs before it, the cell at
// a position and the nearest CR cost a short walk inside one block. The
// chain's routines (core/chain.cpp) build it and keep it up to date through
// the routines here; core/chainindex.h declares them.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "core/chain.h"
#include "core/chainindex.h"

std::vector<CHAINBLOCK> CHAINBLOCKS;
std::vector<int32_t> BLOCKORDER;
int64_t TEXTCELLS = 0;
int64_t TEXTCRS = 0;
bool FENDIRTY = true;
bool INDEXSTALE = true;

namespace {

std::vector<int64_t> FENCOUNT;  // running sums over BLOCKORDER (Fenwick trees)
std::vector<int64_t> FENCRS;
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

// Whether a block of COUNT cells that ends with the cell LAST is closed
// before the cell C: at BLOCKTARGET cells, and from half of that on where
// its cells pass into the next group of BLOCKTARGET slots. A text in
// consecutive slots then has its block boundaries at page boundaries of the
// slot map, so that each page keeps one block.
inline bool FUNC_BLOCKENDS(int32_t COUNT, int32_t LAST, int32_t C) {
    return COUNT >= BLOCKTARGET || (COUNT >= BLOCKTARGET / 2 && C / BLOCKTARGET != LAST / BLOCKTARGET);
}

// Builds the index of a whole text from its cells in list order, given one
// after another; the counts are kept here and written when it finishes.
// The slot map is written a page at a time: the cells given in one page of
// it for one block are gathered first.
struct INDEXBUILDER {
    int32_t CURRENT = -1;
    int32_t COUNT = 0, CRS = 0;
    int32_t LAST = -1;  // the cell given last
    int64_t CELLS = 0, ALLCRS = 0;
    size_t PAGE = 0;    // the page of the cells gathered
    uint64_t BITS = 0;  // the cells gathered there for block CURRENT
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

}  // namespace

// ---------------------------------------------------------------- building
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

// ---------------------------------------------------------------- edits
void SUB_FENADD(int32_t POS, int64_t DCOUNT, int64_t DCRS) {
    if (FENDIRTY) return;
    const size_t N = BLOCKORDER.size();
    for (size_t I = static_cast<size_t>(POS) + 1; I <= N; I += I & (~I + 1)) {
        FENCOUNT[I] += DCOUNT;
        FENCRS[I] += DCRS;
    }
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
