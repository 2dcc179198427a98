// Walking the chain: steps, distances, copies and CR counts, on small texts
// and on a large scattered chain where long walks go through the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chain.h"
#include "core/view.h"
#include "render/pixels.h"

using chainfixture::CELLAT;
using chainfixture::SETUP;

TEST(ChainWalk, StepsClampAtTheEnds) {
    SETUP("abcde");
    const int32_t FIRST = CELLAT(0), MIDDLE = CELLAT(2), LAST = CELLAT(4);
    for (int32_t X : {FIRST, MIDDLE, LAST}) {
        EXPECT_EQ(FUNC_NTHP(X, 1), X);
        EXPECT_EQ(FUNC_NTHL(X, 1), X);
        for (int32_t N : {0, -5}) {
            EXPECT_EQ(FUNC_NTHP(X, N), 0);
            EXPECT_EQ(FUNC_NTHL(X, N), 0);
        }
        EXPECT_EQ(FUNC_NTHP(X, EOC + 1), LAST);
        EXPECT_EQ(FUNC_NTHL(X, EOC + 1), FIRST);
    }
    EXPECT_EQ(FUNC_NTHP(LAST, 7), LAST);
    EXPECT_EQ(FUNC_NTHP(EOC, 3), 0);
    EXPECT_EQ(FUNC_NTHL(FIRST, 7), FIRST);
    EXPECT_EQ(FUNC_NTHP(MIDDLE, 2), CELLAT(3));
    EXPECT_EQ(FUNC_NTHL(MIDDLE, 3), FIRST);
}

TEST(ChainWalk, CountsAndCopiesOnThreeCells) {
    SETUP("xyz");
    const int32_t A = CELLAT(0), B = CELLAT(1), C = CELLAT(2);
    EXPECT_EQ(FUNC_LINEARCOUNT(A, C), 2);
    EXPECT_EQ(FUNC_LINEARCOUNT(C, A), 1);  // A lies behind C: cells from C to the last
    EXPECT_EQ(FUNC_LINEARCOUNT(A, EOC), 3);
    EXPECT_EQ(FUNC_LINEARCOUNT(B, B), 0);
    EXPECT_EQ(FUNC_LINEARCOUNTPROTO(A, C, 1), 1);
    EXPECT_EQ(FUNC_LINEARCOUNTPROTO(A, C, 0), 2);  // a limit below 1 never stops the walk
    EXPECT_EQ(FUNC_PROJECTION(C, A), "z");
    EXPECT_EQ(FUNC_PROJECTION(A, A), "x");
    EXPECT_EQ(FUNC_PROJECTION(A, C), "xyz");
    EXPECT_EQ(FUNC_PROJECTION(B, EOC), "yz");
}

TEST(ChainWalk, CountsLineEnds) {
    SETUP("x\ry\r");
    const int32_t X = CELLAT(0), Y = CELLAT(2), LAST = CELLAT(3);
    EXPECT_EQ(FUNC_COUNTCR(BOC, Y), 1);
    EXPECT_EQ(FUNC_COUNTCR(BOC, BOC), 0);
    EXPECT_EQ(FUNC_COUNTCR(BOC, LAST), 2);
    EXPECT_EQ(FUNC_COUNTCR(Y, X), 1);  // X lies behind Y: up to the last cell
    EXPECT_EQ(FUNC_COUNTCR(X, X), 0);
    // The line number of a cursor: the CRs before it, plus one.
    EXPECT_EQ(FUNC_COUNTCR(BOC, FUNC_PREVCELL(X)) + 1, 1);
    EXPECT_EQ(FUNC_COUNTCR(BOC, FUNC_PREVCELL(Y)) + 1, 2);
}

namespace {

// The reads forward and backward from the cell X, up to the cell BOUND (-1
// for none), of at most MAX characters, against the walks along the links;
// the cell to read next comes back as the walk leaves it. CHAROF gives the
// character the read should find for a cell (its own unless a test says
// otherwise).
char CELLCHAR(int32_t K) { return FUNC_CELLCONTENT(K); }
void EXPECTREADSLIKEWALKS(int32_t X, int32_t BOUND, size_t MAX, char (*CHAROF)(int32_t) = CELLCHAR) {
    std::string EXPECTED;
    int32_t NEXT = X;
    while (EXPECTED.size() < MAX && NEXT != EOC) {
        EXPECTED += CHAROF(NEXT);
        NEXT = NEXT == BOUND ? EOC : FUNC_NEXTCELL(NEXT);
    }
    std::string GOT(MAX, '?');
    int32_t K = X;
    GOT.resize(FUNC_GATHERFORWARD(K, BOUND, GOT.data(), MAX));
    ASSERT_EQ(GOT, EXPECTED) << X << " " << BOUND << " " << MAX;
    ASSERT_EQ(K, NEXT);
    EXPECTED.clear();
    NEXT = X;
    while (EXPECTED.size() < MAX && NEXT != BOC) {
        EXPECTED += CHAROF(NEXT);
        NEXT = NEXT == BOUND ? BOC : FUNC_PREVCELL(NEXT);
    }
    std::reverse(EXPECTED.begin(), EXPECTED.end());
    GOT.assign(MAX, '?');
    K = X;
    const size_t BACK = FUNC_GATHERBACKWARD(K, BOUND, GOT.data(), MAX);
    ASSERT_EQ(GOT.substr(MAX - BACK), EXPECTED) << X << " " << BOUND << " " << MAX;
    ASSERT_EQ(K, NEXT);
}

// A text of LENGTH characters scattered over the array by edits, so that
// list order and slot order differ.
void SCATTEREDSETUP(std::mt19937& G, int LENGTH) {
    SETUP(reference::RANDOMTEXT(G, LENGTH, "abcdefgh \r"));
    for (int I = 0; I < 200; ++I) {
        const std::vector<int32_t> CELLS = reference::CELLS();
        std::uniform_int_distribution<size_t> POS(0, CELLS.size() - 1);
        size_t A = POS(G), B = POS(G);
        if (A > B) std::swap(A, B);
        if (I % 2 == 0 && B - A < CELLS.size() - 1)
            SUB_UNLINKRANGE(CELLS[A], CELLS[std::min(B, A + 200)]);
        else
            SUB_INSERTSTRING(reference::RANDOMTEXT(G, 150, "ijk\r"), CELLS[A]);
    }
    ASSERT_EQ(FUNC_CHAINCHECK(), "");
}

}  // namespace

TEST(ChainWalk, LongWalksAgreeWithCellByCellWalks) {
    // A large scattered text; every walk is compared with the plain walk.
    std::mt19937 G(77);
    SCATTEREDSETUP(G, 60000);
    const std::vector<int32_t> CELLS = reference::CELLS();
    const int32_t N = static_cast<int32_t>(CELLS.size());
    std::uniform_int_distribution<int32_t> POS(0, N - 1);
    std::uniform_int_distribution<int32_t> SPAN(-10, N + 20);
    for (int I = 0; I < 300; ++I) {
        const int32_t X = CELLS[static_cast<size_t>(POS(G))];
        const int32_t Y = CELLS[static_cast<size_t>(POS(G))];
        const int32_t STEPS = SPAN(G);
        ASSERT_EQ(FUNC_NTHP(X, STEPS), reference::NTHP(X, STEPS)) << X << " " << STEPS;
        ASSERT_EQ(FUNC_NTHL(X, STEPS), reference::NTHL(X, STEPS)) << X << " " << STEPS;
        ASSERT_EQ(FUNC_LINEARCOUNT(X, Y), reference::LC(X, Y));
        ASSERT_EQ(FUNC_LINEARCOUNT(X, EOC), reference::LC(X, EOC));
        ASSERT_EQ(FUNC_LINEARCOUNT(BOC, Y), reference::LC(BOC, Y));
        const int32_t LIMIT = SPAN(G);
        ASSERT_EQ(FUNC_LINEARCOUNTPROTO(X, Y, LIMIT), reference::LCPROTO(X, Y, LIMIT));
        ASSERT_EQ(FUNC_COUNTCR(X, Y), reference::COUNTCR(X, Y));
        ASSERT_EQ(FUNC_COUNTCR(BOC, Y), reference::COUNTCR(BOC, Y));
        if (I % 20 == 0) {
            ASSERT_EQ(FUNC_PROJECTION(X, Y), reference::PROJECTION(X, Y));
        }
        if (I % 5 == 0) {
            // Reads in both directions, up to a bound cell or not, with room for
            // a few characters or for all.
            const int32_t BOUND = I % 3 == 0 ? -1 : Y;
            const size_t MAX = I % 2 == 0 ? size_t(1 + I % 37) : size_t(N) + 3;
            EXPECTREADSLIKEWALKS(X, BOUND, MAX);
        }
    }
    ASSERT_EQ(FUNC_PROJECTION(FUNC_NTHL(CELLS[5], EOC + 1), FUNC_NTHP(CELLS[5], EOC + 1)), reference::TEXT());
    ASSERT_EQ(FUNC_NTHP(BOC, 3), CELLS[1]);
}

// Long reads are split over several threads, each part starting at a cell
// that the index finds: the characters and the cell to read next must be
// those of the walk along the links, for parts of every size, with a bound
// inside any part or outside the read, and reads that meet the ends of the
// text.
TEST(ChainWalk, ReadsSplitOverThreadsLikeWalks) {
    const int64_t KEPTPART = GATHERPART;
    const int32_t KEPTTHREADS = RENDERTHREADS;
    RENDERTHREADS = 4;
    std::mt19937 G(78);
    SCATTEREDSETUP(G, 20000);
    const std::vector<int32_t> CELLS = reference::CELLS();
    const int32_t N = static_cast<int32_t>(CELLS.size());
    std::uniform_int_distribution<int32_t> POS(0, N - 1);
    for (int I = 0; I < 150; ++I) {
        GATHERPART = 1 + int64_t(G() % 3000);
        const int32_t X = I % 10 == 0 ? CELLS[I % 20 == 0 ? 0 : size_t(N) - 1] : CELLS[size_t(POS(G))];
        const int32_t BOUND = I % 3 == 0 ? -1 : CELLS[size_t(POS(G))];
        const size_t MAX = I % 4 == 0 ? size_t(N) + 5 : size_t(1 + G() % 12000);
        EXPECTREADSLIKEWALKS(X, BOUND, MAX);
        if (testing::Test::HasFatalFailure()) break;
    }
    GATHERPART = KEPTPART;
    RENDERTHREADS = KEPTTHREADS;
}

// While a text is kept, reads take the characters of its stretch from it and
// the others from the chain. The kept stretch here holds upper-case letters
// where the chain holds lower-case ones, so that every character shows where
// it came from: reads starting before, inside and after the stretch, bounded
// inside or outside it, long enough to pass it, each way.
namespace {
std::vector<int64_t> RANKS;  // per slot: the position of its cell in the text
int64_t KEPTFROM = 0, KEPTTO = 0;
char KEPTCHAR(int32_t K) {
    const char C = FUNC_CELLCONTENT(K);
    const int64_t R = RANKS[static_cast<size_t>(K)];
    return R >= KEPTFROM && R < KEPTTO ? static_cast<char>(std::toupper(static_cast<unsigned char>(C))) : C;
}
}  // namespace

TEST(ChainWalk, ReadsTakeTheKeptText) {
    std::mt19937 G(79);
    SCATTEREDSETUP(G, 20000);
    const std::vector<int32_t> CELLS = reference::CELLS();
    RANKS.assign(FUNC_CHAINSIZE(), -1);
    for (size_t I = 0; I < CELLS.size(); ++I) RANKS[static_cast<size_t>(CELLS[I])] = int64_t(I);
    std::string TEXT = reference::TEXT();
    for (char& C : TEXT) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    const int32_t N = static_cast<int32_t>(CELLS.size());
    for (int ROUND = 0; ROUND < 8; ++ROUND) {
        KEPTFROM = ROUND == 0 ? 0 : int64_t(G() % uint64_t(N));
        KEPTTO = ROUND == 1 ? N : std::min<int64_t>(N, KEPTFROM + 1 + int64_t(G() % 6000));
        const KEPTTEXT KEEP(KEPTFROM, TEXT.data() + KEPTFROM, KEPTTO - KEPTFROM);
        for (int I = 0; I < 60; ++I) {
            const int32_t X = CELLS[G() % CELLS.size()];
            const int32_t BOUND = I % 3 == 0 ? -1 : CELLS[G() % CELLS.size()];
            const size_t MAX = I % 2 == 0 ? size_t(N) + 5 : size_t(1 + G() % 4000);
            EXPECTREADSLIKEWALKS(X, BOUND, MAX, KEPTCHAR);
            if (testing::Test::HasFatalFailure()) return;
        }
        EXPECT_EQ(FUNC_KEPTSPAN(KEPTFROM, KEPTTO - KEPTFROM), TEXT.data() + KEPTFROM);
        EXPECT_EQ(FUNC_KEPTSPAN(KEPTFROM, KEPTTO - KEPTFROM + 1), nullptr);
    }
    EXPECT_EQ(TEXTKEPT, nullptr);
}

TEST(ChainWalk, BrokenArgumentsGiveNoCell) {
    SETUP("abc");
    for (int32_t BAD : {-1, -7, EOC + 1, 100000}) {
        EXPECT_EQ(FUNC_NTHP(BAD, 2), 0);
        EXPECT_EQ(FUNC_NTHL(BAD, 2), 0);
        EXPECT_EQ(FUNC_LINEARCOUNT(BAD, 1), 0);
        EXPECT_EQ(FUNC_PROJECTION(BAD, 1), "");
        EXPECT_EQ(FUNC_COUNTCR(BAD, 1), 0);
    }
}
