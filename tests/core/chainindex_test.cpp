// The slot-to-block map of the position index: it answers as a plain array of
// one block number per slot would, on its own and while the chain is edited,
// and a loaded text costs it no row of block numbers.
#include "core/chainindex.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"

using chainfixture::SETUP;

namespace {

// Every slot of MAP against the plain array.
void EXPECTSAME(const SLOTBLOCKS& MAP, const std::vector<int32_t>& PLAIN, int STEP) {
    ASSERT_EQ(MAP.size(), PLAIN.size()) << "step " << STEP;
    for (size_t K = 0; K < PLAIN.size(); ++K) ASSERT_EQ(MAP[K], PLAIN[K]) << "slot " << K << " step " << STEP;
}

// The block of every slot as the blocks themselves give it: each block's
// cells are its COUNT cells from its head in list order; -1 elsewhere.
std::vector<int32_t> BLOCKSBYWALKING() {
    std::vector<int32_t> PLAIN(FUNC_CHAINSIZE(), -1);
    for (int32_t H : BLOCKORDER) {
        int32_t C = CHAINBLOCKS[H].HEAD;
        for (int32_t I = 0; I < CHAINBLOCKS[H].COUNT; ++I, C = FUNC_NEXTCELL(C)) PLAIN[size_t(C)] = H;
    }
    return PLAIN;
}

}  // namespace

TEST(SlotBlocks, AnswersAsAPlainArray) {
    std::mt19937 G(7);
    SLOTBLOCKS MAP;
    std::vector<int32_t> PLAIN;
    MAP.SUB_CLEAR(300);
    PLAIN.assign(300, -1);
    const auto SET = [&](size_t K, int32_t H) {
        MAP.SUB_SET(K, H);
        PLAIN[K] = H;
    };
    for (int STEP = 0; STEP < 4000; ++STEP) {
        const int OP = std::uniform_int_distribution<int>(0, 99)(G);
        const size_t N = PLAIN.size();
        std::uniform_int_distribution<size_t> SLOT(0, N - 1);
        const int32_t H = std::uniform_int_distribution<int32_t>(0, 5)(G);
        if (OP < 30) {
            SET(SLOT(G), H);
        } else if (OP < 50) {
            SET(SLOT(G), -1);
        } else if (OP < 75) {
            // A run of consecutive slots into one block, or out of the text.
            const size_t FROM = SLOT(G);
            const size_t TO = std::min(N, FROM + std::uniform_int_distribution<size_t>(1, 200)(G));
            const int32_t V = OP < 70 ? H : -1;
            for (size_t K = FROM; K < TO; ++K) SET(K, V);
        } else if (OP < 90) {
            // Growth by a few slots, or a cut.
            const size_t NEW = OP < 85 ? N + std::uniform_int_distribution<size_t>(1, 130)(G)
                                       : std::max<size_t>(1, N - std::uniform_int_distribution<size_t>(0, N / 3)(G));
            MAP.SUB_RESIZE(NEW);
            PLAIN.resize(NEW, -1);
        } else if (OP < 92) {
            MAP.SUB_CLEAR(N);
            PLAIN.assign(N, -1);
        } else {
            // A block split: the cells of one block from a slot on pass to
            // another.
            const size_t FROM = SLOT(G);
            for (size_t K = FROM; K < N; ++K)
                if (PLAIN[K] == 1) SET(K, 6);
        }
        EXPECTSAME(MAP, PLAIN, STEP);
    }
    // Every slot back in one block: no page keeps a row.
    for (size_t K = 0; K < PLAIN.size(); ++K) SET(K, K % 3 ? 4 : -1);
    EXPECTSAME(MAP, PLAIN, -1);
    EXPECT_EQ(MAP.FUNC_MIXEDPAGES(), 0u);
}

TEST(ChainIndex, SlotMapMatchesThePlainArrayOverRandomEdits) {
    std::mt19937 G(11);
    const std::string ALPHABET = "ab \t\r\n";
    SETUP(reference::RANDOMTEXT(G, 3000, ALPHABET));
    UNDOTOTAL = 256;
    SUB_EMPTYUNDO();
    UNDOTOGGLE = 1;
    for (int STEP = 0; STEP < 1500; ++STEP) {
        const std::vector<int32_t> CELLS = reference::CELLS();
        const int64_t N = static_cast<int64_t>(CELLS.size());
        const auto PICK = [&]() { return CELLS[size_t(std::uniform_int_distribution<int64_t>(0, N - 1)(G))]; };
        const int OP = std::uniform_int_distribution<int>(0, 99)(G);
        if (OP < 40) {
            // Typing and pasting, now and then more than a block at once.
            const int LENGTH = std::uniform_int_distribution<int>(0, OP < 4 ? 1500 : 10)(G);
            ID1 = ID2 = STARTINDEX = PICK();
            SUB_INSERTSTRING(reference::RANDOMTEXT(G, LENGTH, ALPHABET), ID1);
        } else if (OP < 60 && N > 2) {
            const int32_t A = PICK();
            const int32_t B = reference::NTHP(A, std::uniform_int_distribution<int32_t>(1, 700)(G));
            if (A != reference::FIRST() || B != reference::LAST()) SUB_UNLINKRANGE(A, B);
        } else if (OP < 72 && N > 1) {
            // The Delete key by hand.
            const int32_t K = PICK();
            const int32_t P = FUNC_PREVCELL(K), NX = FUNC_NEXTCELL(K);
            SUB_SETPREVCELL(NX, P);
            SUB_SETNEXTCELL(P, NX);
            SUB_FREECELL(K);
        } else if (OP < 80) {
            SUB_WRITECELL(PICK(), reference::RANDOMTEXT(G, 1, "x\r"));
        } else if (OP < 92) {
            ID1 = ID2 = STARTINDEX = PICK();
            if (OP < 88)
                SUB_SINGLEUNDO();
            else
                SUB_SINGLEREDO();
        } else if (OP < 96) {
            ID1 = PICK();
            SUB_CHAINDEFRAG();
        } else {
            SUB_INITTEXTCHAIN(reference::RANDOMTEXT(G, std::uniform_int_distribution<int>(0, 5000)(G), ALPHABET));
        }
        if (OP < 80) SUB_PUSHUNDO();
        ASSERT_EQ(FUNC_CHAINCHECK(), "") << "step " << STEP;
        EXPECTSAME(CELLBLOCK, BLOCKSBYWALKING(), STEP);
    }
    UNDOTOGGLE = -1;
    SUB_EMPTYUNDO();
}

TEST(ChainIndex, ALoadedTextKeepsNoRowOfBlockNumbers) {
    // With and without growth of the array, from the first slot on.
    for (const size_t LENGTH : {60, 5000, 200000}) {
        std::string TEXT(LENGTH, 'a');
        for (size_t I = 50; I < LENGTH; I += 77) TEXT[I] = '\r';
        SETUP(TEXT);
        EXPECT_EQ(CELLBLOCK.FUNC_MIXEDPAGES(), 0u) << LENGTH;
        SUB_INITTEXTCHAIN(TEXT.substr(0, LENGTH / 2));  // into the grown array
        EXPECT_EQ(CELLBLOCK.FUNC_MIXEDPAGES(), 0u) << LENGTH;
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}

// A text built into the chain takes the slots, links and free slots that
// linking it cell by cell gives, growth steps of any size included, and its
// index (worked out from the slots) is sound; so does a text used up while
// it is built (kept by the store as its characters where it lies).
TEST(ChainIndex, ABuiltTextIsLinkedAndIndexedAsStepByStep) {
    struct CASE {
        int32_t STEP, EOCNOW, LENGTH;
    };
    const CASE CASES[] = {{64, 64, 1},   {64, 64, 63}, {64, 64, 64}, {64, 64, 5000}, {64, 700, 600},  {64, 700, 3000},
                          {2, 64, 3000}, {3, 5, 2000}, {7, 3, 1500}, {64, 2, 900},   {64, 64, 300000}};
    std::mt19937 G(13);
    for (const CASE& K : CASES) {
        for (const bool USEUP : {false, true}) {
            const std::string TEXT = reference::RANDOMTEXT(G, K.LENGTH, "ab\t\r\n\r");
            SETUP("");
            SPACECHUNK = K.STEP;
            EOC = K.EOCNOW;
            SUB_DIMCHAIN();
            reference::MODEL M;
            M.STEP = K.STEP;
            M.EOC = K.EOCNOW;
            M.C.assign(size_t(EOC) + 1, reference::MODELCELL{0, 0, 0, 0});
            if (USEUP)
                SUB_INITTEXTCHAINUSINGUP(std::string(TEXT));
            else
                SUB_INITTEXTCHAIN(TEXT);
            M.INIT(TEXT);
            const std::string WHAT = "step " + std::to_string(K.STEP) + ", EOC " + std::to_string(K.EOCNOW) + ", " +
                                     std::to_string(K.LENGTH) + " characters" + (USEUP ? ", used up" : "");
            ASSERT_EQ(EOC, M.EOC) << WHAT;
            for (int32_t I = 0; I <= EOC; ++I)
                ASSERT_EQ(FUNC_CELLIDENTITY(I), M.C[I].IDENTITY) << "slot " << I << ", " << WHAT;
            ASSERT_EQ(FUNC_NEXTCELL(BOC), M.C[0].NEXTCELL) << WHAT;
            ASSERT_EQ(FUNC_PREVCELL(EOC), M.C[EOC].PREVCELL) << WHAT;
            for (int32_t C : reference::CELLS()) {
                ASSERT_EQ(FUNC_NEXTCELL(C), M.C[C].NEXTCELL) << "cell " << C << ", " << WHAT;
                ASSERT_EQ(FUNC_PREVCELL(C), M.C[C].PREVCELL) << "cell " << C << ", " << WHAT;
                ASSERT_EQ(FUNC_CELLCONTENT(C), M.C[C].CONTENT) << "cell " << C << ", " << WHAT;
            }
            for (int32_t S : {1, 2, EOC / 2, EOC - 1, EOC}) ASSERT_EQ(FUNC_NEXTOPENIDENTITY(S), M.NEXTOPEN(S)) << WHAT;
            ASSERT_EQ(FUNC_CHAINCHECK(), "") << WHAT;
            EXPECTSAME(CELLBLOCK, BLOCKSBYWALKING(), 0);
            EXPECT_EQ(CELLBLOCK.FUNC_MIXEDPAGES(), 0u) << WHAT;
            const int32_t LAST = reference::LAST();
            EXPECT_EQ(FUNC_COUNTCR(BOC, LAST), reference::COUNTCR(BOC, LAST)) << WHAT;
            EXPECT_EQ(FUNC_LINEARCOUNT(reference::FIRST(), LAST), reference::LC(reference::FIRST(), LAST)) << WHAT;
        }
    }
    SPACECHUNK = 64;
}
