// The text chain: chain text conversion, insertion and unlinking at both
// ends and in the middle, slot numbers, growth by 64, the free-slot search
// order, the view start on insertion, the store's part of an edit without
// the view, and hand edits next to the cursors.
#include "core/chain.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chainindex.h"
#include "core/view.h"

using chainfixture::CELLAT;
using chainfixture::SETUP;

namespace {

struct CONVERSION {
    std::string IN;
    std::string OUT;
};

const std::vector<CONVERSION> CONVERSIONS = {
    {"", " "},
    {"a\tb", "a    b"},
    {"a\r\nb", "a\rb"},
    {"a\nb", "a\rb"},
    {"a\n\rb", "a\r\rb"},
    {"\r\n\r\n", "\r\r"},
    {"\n\n", "\r\r"},
    {"\r\r\n\n", "\r\r\r"},
    {"\t\t", "        "},
    {std::string("\0\xff~", 3), std::string("\0\xff~", 3)},
};

}  // namespace

TEST(ChainText, InsertedTextIsConverted) {
    for (const auto& C : CONVERSIONS) {
        SETUP("Z");
        const int32_t Z = CELLAT(0);
        SUB_INSERTSTRING(C.IN, Z);
        EXPECT_EQ(reference::TEXT(), C.OUT + "Z") << "inserting " << testing::PrintToString(C.IN);
        EXPECT_EQ(reference::LAST(), Z);
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}

TEST(ChainText, BuiltTextIsConverted) {
    for (const auto& C : CONVERSIONS) {
        SETUP(C.IN);
        EXPECT_EQ(reference::TEXT(), C.OUT) << "building " << testing::PrintToString(C.IN);
        EXPECT_EQ(reference::FIRST(), 1);
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
    SETUP("");
    EXPECT_EQ(reference::CELLS(), std::vector<int32_t>{1});
    EXPECT_EQ(FUNC_CELLCONTENT(1), ' ');
}

// The chain text of a text, made apart and made where the text lies, and
// its length counted without making it, are what the chain holds once built
// from it: the table above, then random texts of line ends, TABs and
// letters.
TEST(ChainText, MadeApartAndInPlaceAsTheChainHoldsIt) {
    std::vector<std::string> TEXTS;
    for (const auto& C : CONVERSIONS) TEXTS.push_back(C.IN);
    std::mt19937 RNG(11);
    for (int K = 0; K < 300; K++) {
        std::string T;
        for (size_t N = RNG() % 40; N > 0; N--) T += "\r\n\tab"[RNG() % (K % 2 ? 6 : 4)];
        TEXTS.push_back(T);
    }
    for (const std::string& T : TEXTS) {
        SETUP(T);
        const std::string HELD = reference::TEXT();
        EXPECT_EQ(FUNC_CHAINTEXT(T), HELD) << testing::PrintToString(T);
        EXPECT_EQ(FUNC_CHAINTEXTLENGTH(T), int64_t(HELD.size())) << testing::PrintToString(T);
        std::string INPLACE = T;
        const bool DONE = FUNC_CHAINTEXTINPLACE(INPLACE);
        EXPECT_EQ(DONE, !T.empty() && T.find('\t') == std::string::npos) << testing::PrintToString(T);
        EXPECT_EQ(INPLACE, DONE ? HELD : T) << testing::PrintToString(T);
    }
}

// A long insertion that fills the array lays out the rest of its cells at
// once exactly as step after step would: every slot, the array's end, the
// slots' blocks and the free slots, after edits that leave free slots
// scattered (taken first) or none, with line ends and TABs in the text.
TEST(ChainStore, LongInsertionsGrowAtOnceAsStepByStep) {
    struct STATE {
        std::vector<std::tuple<int32_t, int32_t, int32_t, char>> CELLS;
        std::vector<int32_t> BLOCKS, OPEN;
        int32_t END;
        uint64_t SERIAL;
        std::string TEXT, CHECK;
        bool operator==(const STATE&) const = default;
    };
    auto RUN = [](uint32_t SEED, bool ATONCE) {
        const uint64_t SERIAL = CHAINSERIAL;
        std::mt19937 RNG(SEED);
        SETUP(std::string(1 + RNG() % 300, 'x'));
        // Edits first: insertions and removals here and there.
        for (int K = int(RNG() % 6); K > 0; K--) {
            const int64_t LENGTH = int64_t(reference::TEXT().size());
            const int32_t AT = CELLAT(int64_t(RNG() % uint32_t(LENGTH)));
            if (RNG() % 2 && LENGTH > 2)
                SUB_UNLINKRANGE(AT, FUNC_NTHP(AT, int32_t(1 + RNG() % uint32_t(LENGTH / 2))));
            else
                SUB_INSERTSTRING(std::string(1 + RNG() % 100, 'y'), AT);
        }
        std::string LONG;
        for (size_t N = 64 + RNG() % 3000; N > 0; N--) LONG += "ab\r\n\tc\n"[RNG() % 7];
        const int32_t AT = CELLAT(int64_t(RNG() % uint32_t(reference::TEXT().size())));
        CHAINGROWSATONCE = ATONCE;
        SUB_INSERTSTRING(LONG, AT);
        CHAINGROWSATONCE = true;
        STATE S;
        for (int32_t K = 0; K <= EOC; K++) {
            S.CELLS.emplace_back(FUNC_CELLIDENTITY(K), FUNC_NEXTCELL(K), FUNC_PREVCELL(K), FUNC_CELLCONTENT(K));
            S.BLOCKS.push_back(CELLBLOCK[size_t(K)]);
        }
        for (int32_t K = 1; K <= EOC; K += 7) S.OPEN.push_back(FUNC_NEXTOPENIDENTITY(K));
        S.END = EOC;
        S.SERIAL = CHAINSERIAL - SERIAL;
        S.TEXT = reference::TEXT();
        S.CHECK = FUNC_CHAINCHECK();
        return S;
    };
    for (uint32_t SEED = 1; SEED <= 200; SEED++) {
        const STATE STEPWISE = RUN(SEED, false);
        const STATE ATONCE = RUN(SEED, true);
        ASSERT_EQ(ATONCE.CHECK, "") << SEED;
        ASSERT_EQ(ATONCE.TEXT, STEPWISE.TEXT) << SEED;
        ASSERT_EQ(ATONCE.END, STEPWISE.END) << SEED;
        ASSERT_TRUE(ATONCE == STEPWISE) << SEED;
    }
}

TEST(ChainStore, InsertBeforeFirstMiddleAndLastCell) {
    SETUP("abc");
    const int32_t A = CELLAT(0), B = CELLAT(1), C = CELLAT(2);
    SUB_INSERTSTRING("XY", A);
    const int32_t X = reference::FIRST();
    EXPECT_EQ(FUNC_CELLCONTENT(X), 'X');
    EXPECT_EQ(FUNC_PREVCELL(X), BOC);
    EXPECT_EQ(FUNC_CELLCONTENT(A), 'a');  // the cell before which text went in keeps its place
    SUB_INSERTSTRING("-", B);
    SUB_INSERTSTRING("!", C);
    EXPECT_EQ(reference::TEXT(), "XYa-b!c");
    EXPECT_EQ(reference::LAST(), C);
    EXPECT_EQ(FUNC_NEXTCELL(C), EOC);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, NewChainGrowsOnlyWhenTheTextNeedsIt) {
    SETUP(std::string(63, 'q'));
    EXPECT_EQ(EOC, 64);
    EXPECT_EQ(reference::CELLS().back(), 63);

    SETUP(std::string(63, 'q') + "Z");
    EXPECT_EQ(EOC, 128);
    EXPECT_EQ(reference::LAST(), 65);  // the 64th character
    EXPECT_EQ(FUNC_CELLCONTENT(65), 'Z');
    EXPECT_EQ(FUNC_CELLIDENTITY(64), 64);  // the former tail slot stays in use, unlinked
    // It is not handed out until the next rebuild.
    SUB_INSERTSTRING("a", 65);
    EXPECT_EQ(FUNC_PREVCELL(65), 66);
    EXPECT_EQ(FUNC_NEXTOPENIDENTITY(1), 67);
    SUB_INITTEXTCHAIN(std::string(64, 'r'));
    EXPECT_EQ(EOC, 128);
    EXPECT_EQ(reference::LAST(), 64);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, FullChainGrowsWhileInserting) {
    SETUP(std::string(63, 'q'));
    SUB_INSERTSTRING("xy", 10);
    EXPECT_EQ(EOC, 128);
    EXPECT_EQ(FUNC_PREVCELL(10), 66);
    EXPECT_EQ(FUNC_PREVCELL(66), 65);
    EXPECT_EQ(FUNC_PREVCELL(65), 9);
    EXPECT_EQ(FUNC_NEXTCELL(63), 128);
    EXPECT_EQ(FUNC_PREVCELL(128), 63);
    EXPECT_EQ(FUNC_CELLIDENTITY(64), 64);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, BigTextTakesItsSlotsInOrder) {
    // 300000 characters: slots 1..63, then 63 slots after each former tail.
    std::string TEXT;
    for (int I = 0; I < 300000; ++I) TEXT += static_cast<char>(I % 7 == 6 ? '\r' : 'a' + I % 26);
    SETUP(TEXT);
    const int64_t L = static_cast<int64_t>(TEXT.size());
    EXPECT_EQ(EOC, 64 + 64 * ((L - 63 + 62) / 63));
    const auto SLOTOF = [](int64_t I) { return I < 63 ? I + 1 : 64 + (I - 63) / 63 * 64 + 1 + (I - 63) % 63; };
    for (int64_t I : {int64_t{0}, int64_t{62}, int64_t{63}, int64_t{125}, int64_t{126}, L / 2, L - 1})
        EXPECT_EQ(CELLAT(I), SLOTOF(I)) << "character " << I;
    EXPECT_EQ(reference::TEXT(), TEXT);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, FreedSlotsAreReusedInSearchOrder) {
    SETUP("abcdef");
    SUB_UNLINKRANGE(1, 2);
    SUB_UNLINKRANGE(5, 6);
    EXPECT_EQ(reference::TEXT(), "cd");
    EXPECT_EQ(FUNC_CELLIDENTITY(1), 0);
    EXPECT_EQ(FUNC_CELLIDENTITY(6), 0);
    SUB_INSERTSTRING("XYZ", 4);  // the search starts at the insertion cell
    EXPECT_EQ(reference::CELLS(), (std::vector<int32_t>{3, 5, 6, 7, 4}));
    EXPECT_EQ(FUNC_NEXTOPENIDENTITY(3), 8);
    EXPECT_EQ(FUNC_NEXTOPENIDENTITY(64), 1);  // from EOC the search wraps to slot 1
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, UnlinkAtTheEnds) {
    SETUP("abcdef");
    SUB_UNLINKRANGE(1, 2);
    EXPECT_EQ(FUNC_NEXTCELL(BOC), 3);
    EXPECT_EQ(FUNC_PREVCELL(3), BOC);
    SUB_UNLINKRANGE(5, 6);
    EXPECT_EQ(FUNC_PREVCELL(EOC), 4);
    EXPECT_EQ(FUNC_NEXTCELL(4), EOC);
    SUB_UNLINKRANGE(3, 3);
    EXPECT_EQ(reference::CELLS(), std::vector<int32_t>{4});
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, UnsoundArgumentsLeaveTheChainAlone) {
    SETUP("abcdef");
    SUB_UNLINKRANGE(2, 5);
    const auto SLOTS = [] {
        std::vector<std::tuple<int32_t, int32_t, int32_t, char>> OUT;
        for (int32_t I = 0; I <= EOC; ++I)
            OUT.emplace_back(FUNC_CELLIDENTITY(I), FUNC_NEXTCELL(I), FUNC_PREVCELL(I), FUNC_CELLCONTENT(I));
        return OUT;
    };
    const auto BEFORE = SLOTS();
    const auto SAME = [&] { return SLOTS() == BEFORE; };
    SUB_UNLINKRANGE(6, 1);  // backward
    EXPECT_TRUE(SAME());
    for (int32_t BAD : {-1, 0, 3, 64, 65, 1000}) {
        SUB_UNLINKRANGE(BAD, 6);
        SUB_UNLINKRANGE(1, BAD);
        SUB_INSERTSTRING("x", BAD);
        EXPECT_TRUE(SAME()) << "cell " << BAD;
    }
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, UnlinkingTheWholeTextLeavesOneBlank) {
    SETUP("ab\rc");
    SUB_UNLINKRANGE(1, 4);
    EXPECT_EQ(reference::CELLS(), std::vector<int32_t>{1});
    EXPECT_EQ(reference::TEXT(), " ");
    EXPECT_EQ(FUNC_COUNTCR(BOC, 1), 0);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, InsertAtTheViewStartMovesTheViewBack) {
    std::string TEXT;
    for (int I = 1; I <= 30; ++I) TEXT += "line" + std::to_string(100 + I) + "\r";
    const auto LINESTART = [](int LINE) { return CELLAT(static_cast<int64_t>(LINE - 1) * 8); };
    const auto LINEEND = [](int LINE) { return CELLAT(static_cast<int64_t>(LINE) * 8 - 1); };
    for (int MODE = 0; MODE <= 2; ++MODE) {
        SETUP(TEXT, 68, 19, MODE);
        STARTINDEX = LINESTART(20);
        SUB_INSERTSTRING("x", STARTINDEX);
        EXPECT_EQ(STARTINDEX, LINEEND(11)) << "mode " << MODE;  // nine display rows up

        SETUP(TEXT, 68, 3, MODE);
        STARTINDEX = LINESTART(20);
        SUB_INSERTSTRING("x", STARTINDEX);
        EXPECT_EQ(STARTINDEX, LINEEND(19));

        SETUP(TEXT, 68, 1, MODE);
        STARTINDEX = LINESTART(20);
        const int32_t START = STARTINDEX;
        SUB_INSERTSTRING("x", START);
        EXPECT_EQ(STARTINDEX, START);

        SETUP(TEXT, 68, 19, MODE);
        STARTINDEX = LINESTART(20);
        SUB_INSERTSTRING("x", LINESTART(21));  // not at the view start
        EXPECT_EQ(STARTINDEX, LINESTART(20));
    }
    EXPECT_EQ(ID1, ID2);
}

TEST(ChainStore, MatchesThePlainRulesOverRandomEdits) {
    std::mt19937 G(20240611);
    const std::string ALPHABET = "abc \t\r\n-.";
    reference::MODEL M;
    const std::string FIRSTTEXT = reference::RANDOMTEXT(G, 40, ALPHABET);
    SETUP(FIRSTTEXT);
    M.INIT(FIRSTTEXT);
    STARTINDEX = -1;  // no view start: insertion moves no view here
    for (int STEP = 0; STEP < 3000; ++STEP) {
        const std::vector<int32_t> CELLS = reference::CELLS();
        const int64_t N = static_cast<int64_t>(CELLS.size());
        std::uniform_int_distribution<int64_t> POS(0, N - 1);
        const int OP = std::uniform_int_distribution<int>(0, 99)(G);
        if (OP < 50) {
            const int LENGTH = std::uniform_int_distribution<int>(0, OP < 5 ? 300 : 12)(G);
            const std::string TEXT = reference::RANDOMTEXT(G, LENGTH, ALPHABET);
            const int32_t K = CELLS[static_cast<size_t>(POS(G))];
            SUB_INSERTSTRING(TEXT, K);
            M.INSERT(TEXT, K);
        } else if (OP < 80 && N > 1) {
            int64_t I = POS(G), J = POS(G);
            if (I > J) std::swap(I, J);
            if (I == 0 && J == N - 1) J--;
            if (J - I > 30) J = I + 30;
            SUB_UNLINKRANGE(CELLS[static_cast<size_t>(I)], CELLS[static_cast<size_t>(J)]);
            M.UNLINK(CELLS[static_cast<size_t>(I)], CELLS[static_cast<size_t>(J)]);
        } else if (OP < 95 && N > 1) {
            // The Delete key by hand: neighbours relinked, the cell freed.
            const int32_t K = CELLS[static_cast<size_t>(POS(G))];
            const int32_t P = FUNC_PREVCELL(K), NX = FUNC_NEXTCELL(K);
            SUB_SETPREVCELL(NX, P);
            SUB_SETNEXTCELL(P, NX);
            M.C[NX].PREVCELL = M.C[K].PREVCELL;
            M.C[M.C[K].PREVCELL].NEXTCELL = M.C[K].NEXTCELL;
            SUB_FREECELL(K);
            M.C[K].IDENTITY = 0;
        } else if (OP < 99) {
            const int32_t K = CELLS[static_cast<size_t>(POS(G))];
            const std::string C = reference::RANDOMTEXT(G, 1, "x\r ");
            SUB_WRITECELL(K, C);
            M.C[K].CONTENT = C[0];
        } else {
            const std::string TEXT = reference::RANDOMTEXT(G, std::uniform_int_distribution<int>(0, 200)(G), ALPHABET);
            SUB_INITTEXTCHAIN(TEXT);
            M.INIT(TEXT);
        }
        ASSERT_EQ(EOC, M.EOC) << "step " << STEP;
        for (int32_t I = 0; I <= EOC; ++I)
            ASSERT_EQ(FUNC_CELLIDENTITY(I), M.C[I].IDENTITY) << "slot " << I << " step " << STEP;
        ASSERT_EQ(FUNC_NEXTCELL(BOC), M.C[0].NEXTCELL);
        ASSERT_EQ(FUNC_PREVCELL(EOC), M.C[EOC].PREVCELL);
        for (int32_t K : reference::CELLS()) {
            ASSERT_EQ(FUNC_NEXTCELL(K), M.C[K].NEXTCELL) << "cell " << K << " step " << STEP;
            ASSERT_EQ(FUNC_PREVCELL(K), M.C[K].PREVCELL) << "cell " << K << " step " << STEP;
            ASSERT_EQ(FUNC_CELLCONTENT(K), M.C[K].CONTENT) << "cell " << K << " step " << STEP;
        }
        if (STEP % 50 == 0) {
            ASSERT_EQ(FUNC_CHAINCHECK(), "") << "step " << STEP;
        }
        for (int32_t S : {1, 2, EOC / 2, EOC - 1, EOC})
            ASSERT_EQ(FUNC_NEXTOPENIDENTITY(S), M.NEXTOPEN(S)) << "from " << S << " step " << STEP;
    }
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, ManyInsertionsAtOnePlaceKeepTheIndex) {
    SETUP(std::string(3000, 'a') + "\r" + std::string(3000, 'b'));
    const int32_t K = CELLAT(3000);
    for (int I = 0; I < 6000; ++I) SUB_INSERTSTRING(I % 5 == 0 ? "\r" : "x", K);
    ASSERT_EQ(FUNC_CHAINCHECK(), "");
    const int32_t LAST = reference::LAST();
    EXPECT_EQ(FUNC_LINEARCOUNT(reference::FIRST(), LAST), 12000);
    EXPECT_EQ(FUNC_COUNTCR(BOC, LAST), 1201);
    EXPECT_EQ(FUNC_LINEARCOUNT(K, LAST), 3000);
    SUB_UNLINKRANGE(CELLAT(10), CELLAT(11000));
    ASSERT_EQ(FUNC_CHAINCHECK(), "");
    EXPECT_EQ(FUNC_LINEARCOUNT(reference::FIRST(), reference::LAST()), 12000 - 10991);
}

TEST(ChainStore, HandEditsNextToTheCursorAreTakenOver) {
    // Edits that relink cells or set CELL.CONTENT directly next to cursor 1
    // are noticed at the next layout.
    std::string TEXT;
    for (int I = 0; I < 2000; ++I) TEXT += (I % 10 == 9) ? '\r' : 'a';
    SETUP(TEXT);
    ID1 = CELLAT(1000);
    ID2 = ID1;
    STARTINDEX = CELLAT(990);
    SUB_MAPANDCALIBRATE();
    // Overwrite by hand: the cell under cursor 1 becomes a CR.
    SUB_SETCELLCONTENT(ID1, '\r');
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(FUNC_COUNTCR(BOC, reference::LAST()), reference::COUNTCR(BOC, reference::LAST()));
    // Backspace by hand: the cell before cursor 1 linked out by hand and
    // freed.
    const int32_t P = FUNC_PREVCELL(ID1), PP = FUNC_PREVCELL(P);
    SUB_SETPREVCELL(ID1, PP);
    SUB_FREECELL(P);
    SUB_SETNEXTCELL(PP, ID1);
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
    EXPECT_EQ(FUNC_NEXTOPENIDENTITY(1), P);
    EXPECT_EQ(FUNC_LINEARCOUNT(reference::FIRST(), reference::LAST()), 1998);
}

TEST(ChainStore, InsertingAndUnlinkingWatchTheCellsAtTheCursorsAgain) {
    // The cursors moved without a layout: inserting and unlinking note the
    // cells at them, so that a hand edit there is taken over.
    std::string TEXT;
    for (int I = 0; I < 2000; ++I) TEXT += (I % 10 == 9) ? '\r' : 'a';
    SETUP(TEXT);
    ID1 = CELLAT(500);
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    ID1 = CELLAT(1500);
    ID2 = ID1;
    SUB_INSERTSTRING("y", ID1);
    SUB_SETCELLCONTENT(FUNC_PREVCELL(ID1), '\r');  // the typed cell
    EXPECT_EQ(FUNC_COUNTCR(BOC, reference::LAST()), reference::COUNTCR(BOC, reference::LAST()));
    ID1 = CELLAT(300);
    ID2 = ID1;
    SUB_UNLINKRANGE(FUNC_NEXTCELL(ID1), FUNC_NEXTCELL(ID1));
    SUB_SETCELLCONTENT(FUNC_NEXTCELL(ID1), '\r');
    EXPECT_EQ(FUNC_COUNTCR(BOC, reference::LAST()), reference::COUNTCR(BOC, reference::LAST()));
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, TheStoreAloneLeavesTheViewAndWatchesTheCellsItIsGiven) {
    std::string TEXT;
    for (int I = 0; I < 2000; ++I) TEXT += (I % 10 == 9) ? '\r' : 'a';
    SETUP(TEXT);
    STARTINDEX = CELLAT(1000);
    const int32_t START = STARTINDEX;
    ASSERT_TRUE(FUNC_STOREINSERT("xy", START));
    EXPECT_EQ(STARTINDEX, START);
    EXPECT_EQ(reference::TEXT().substr(997, 6), "aa\rxya");
    EXPECT_FALSE(FUNC_STOREINSERT("x", EOC));
    EXPECT_FALSE(FUNC_STOREUNLINK(CELLAT(10), CELLAT(5)));
    ASSERT_TRUE(FUNC_STOREUNLINK(CELLAT(1000), CELLAT(1001)));
    EXPECT_EQ(reference::TEXT().substr(997, 4), "aa\ra");
    // The cells watched are those given, not the cursors' (ID1 is far off).
    ID1 = ID2 = CELLAT(0);
    const int32_t CELLS[] = {CELLAT(100)};
    SUB_CHAINWATCH(CELLS);
    SUB_SETCELLCONTENT(CELLAT(100), '\r');
    EXPECT_EQ(FUNC_COUNTCR(BOC, reference::LAST()), reference::COUNTCR(BOC, reference::LAST()));
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainStore, AnArraySetUpByHandFreesWhatIsNotLinked) {
    SETUP("abc");
    // A new array of another size, linked by hand: BOC -> 3 -> 7 -> 5 -> EOC.
    EOC = 70;
    SUB_DIMCHAIN();
    const int32_t ORDER[] = {BOC, 3, 7, 5, EOC};
    for (int I = 0; I + 1 < 5; ++I) {
        SUB_SETNEXTCELL(ORDER[I], ORDER[I + 1]);
        SUB_SETPREVCELL(ORDER[I + 1], ORDER[I]);
        SUB_SETCELLCONTENT(ORDER[I + 1], 'x');
    }
    ASSERT_EQ(FUNC_CHAINCHECK(), "");
    for (int32_t I = 0; I <= EOC; ++I) {
        const bool USED = I == 3 || I == 5 || I == 7 || I == EOC;
        EXPECT_EQ(FUNC_CELLIDENTITY(I), USED ? I : 0) << "slot " << I;
    }
    EXPECT_EQ(FUNC_NEXTOPENIDENTITY(3), 4);
    EXPECT_EQ(reference::TEXT(), "xxx");
    // A cycle in the links ends the walk: the map is made, nothing hangs.
    EOC = 80;
    SUB_DIMCHAIN();
    SUB_SETNEXTCELL(BOC, 2);
    SUB_SETNEXTCELL(2, 4);
    SUB_SETNEXTCELL(4, 2);
    EXPECT_NE(FUNC_CHAINCHECK(), "");
    EXPECT_EQ(FUNC_CELLIDENTITY(2), 2);
    EXPECT_EQ(FUNC_CELLIDENTITY(4), 4);
    EXPECT_EQ(FUNC_CELLIDENTITY(3), 0);
}
