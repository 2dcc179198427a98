// The cursors: grid positions from cells, cells from grid positions, cursor 2
// collapsing or hidden, and scrolling after cursor 1.
#include <gtest/gtest.h>

#include <random>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chain.h"
#include "core/view.h"

using chainfixture::CELLAT;
using chainfixture::SETUP;

inline bool operator==(const VECTOR2I& A, const VECTOR2I& B) { return A.X == B.X && A.Y == B.Y; }
inline std::ostream& operator<<(std::ostream& OUT, const VECTOR2I& V) {
    return OUT << "(" << V.X << ", " << V.Y << ")";
}

namespace {

std::string LINES(int COUNT, const std::string& LINE) {
    std::string TEXT;
    for (int I = 0; I < COUNT; ++I) TEXT += LINE + "\r";
    return TEXT;
}

}  // namespace

TEST(CursorCalibration, CellsToGridPositions) {
    SETUP("abcdefghij klmnop qrstuv", 12, 19, 1);
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
    EXPECT_EQ(CURSOR2, (VECTOR2I{2, 2}));
    ASSERT_EQ(LINEASMAPPED[1], "abcdefghij ");
    ID1 = CELLAT(11 + 3);  // the fourth cell of the second row
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 4, PADTOP + 2}));
    EXPECT_EQ(FUNC_FINDJUMPS(CURSOR1.X, CURSOR1.Y), 11 + 4);
}

TEST(CursorCalibration, GridPositionsBackToCells) {
    const std::string TEXT = "one two three four five six seven\reight\r\rnine ten";
    for (int MODE = 0; MODE <= 2; ++MODE) {
        SETUP(TEXT, 9, 19, MODE);
        for (int32_t CELLID : reference::CELLS()) {
            ID1 = CELLID;
            ID2 = ID1;
            SUB_MAPANDCALIBRATE();
            const int32_t BEFORE = ID1;
            SUB_REASSIGNID1();
            EXPECT_EQ(ID1, BEFORE) << "mode " << MODE;
            CURSOR2 = CURSOR1;
            SUB_REASSIGNID2();
            EXPECT_EQ(ID2, BEFORE);
        }
    }
}

TEST(CursorCalibration, SecondCursor) {
    SETUP(LINES(40, "abcdef"), 20, 10, 1);
    // Before cursor 1: it collapses onto cursor 1.
    ID1 = CELLAT(10);
    ID2 = CELLAT(8);
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(CURSOR2, CURSOR1);
    // After the laid-out rows: hidden, and kept.
    ID2 = CELLAT(7 * 30);
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR2, (VECTOR2I{-1, -1}));
    EXPECT_EQ(ID2, CELLAT(7 * 30));
    // In view after cursor 1: shown.
    ID2 = CELLAT(7 * 2 + 3);
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR2, (VECTOR2I{PADLEFT + 4, PADTOP + 3}));
    // Cursor 1 above the view start counts as farther than any cell in view.
    STARTINDEX = CELLAT(7 * 5);
    ID1 = CELLAT(3);
    ID2 = CELLAT(7 * 6);
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT - 1, PADTOP + VISIBLELINES + 1}));
    EXPECT_EQ(CURSOR2, CURSOR1);
}

TEST(CursorCalibration, WholeTextSelectedOnALargeText) {
    SETUP(LINES(50000, "some text of a line"), 68, 19, 1);
    ID1 = reference::FIRST();
    ID2 = reference::LAST();
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
    EXPECT_EQ(CURSOR2, (VECTOR2I{-1, -1}));
    EXPECT_EQ(ID2, reference::LAST());
    // The view at the end, cursor 1 at the top: cursor 2 on the last cell.
    STARTINDEX = CELLAT(20 * 49990);
    ID1 = STARTINDEX;
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR2, (VECTOR2I{PADLEFT + 20, PADTOP + 10}));
}

TEST(CursorCalibration, UnwrappedLinesScrollSideways) {
    const std::string TEXT = std::string(100, 'a') + "\r" + "bbbbbbbbbb\rcc";
    SETUP(TEXT, 68, 19, 2);
    ID1 = CELLAT(80);
    ID2 = CELLAT(101 + 4);  // the fifth cell of the second line
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 81, PADTOP + 1}));
    SUB_AUTOSCROLL();
    EXPECT_EQ(HSCROLL, 14);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 68, PADTOP + 1}));
    SUB_MAPANDCALIBRATE();
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 68, PADTOP + 1}));
    // Cursor 2 lies in the part of the next line scrolled off to the left.
    EXPECT_EQ(CURSOR2, (VECTOR2I{-1, -1}));
    EXPECT_EQ(ID2, CELLAT(105));
    SUB_REASSIGNID1();
    EXPECT_EQ(ID1, CELLAT(80));
}

TEST(CursorCalibration, AgreesWithThePlainCalibration) {
    std::mt19937 G(99);
    for (int I = 0; I < 3000; ++I) {
        const int MODE = I % 3;
        const int W = std::uniform_int_distribution<int>(1, 12)(G);
        const int H = std::uniform_int_distribution<int>(3, 7)(G);
        const int LENGTH = std::uniform_int_distribution<int>(0, I % 10 == 0 ? 3000 : 100)(G);
        SETUP(reference::RANDOMTEXT(G, LENGTH, "aaabb  -.\r"), W, H, MODE);
        const std::vector<int32_t> CELLS = reference::CELLS();
        std::uniform_int_distribution<size_t> POS(0, CELLS.size() - 1);
        STARTINDEX = CELLS[POS(G)];
        ID1 = CELLS[POS(G)];
        ID2 = I % 4 == 0 ? ID1 : CELLS[POS(G)];
        if (MODE == 2) HSCROLL = std::uniform_int_distribution<int>(1, 15)(G);
        CURSOR1 = VECTOR2I{7, 7};
        CURSOR2 = VECTOR2I{8, 8};
        SUB_MAPTEXT();
        reference::PLACED P{CURSOR1, CURSOR2, ID2};
        const int32_t FIRSTID1 = ID1;
        reference::CALIBRATE(FIRSTID1, P, FIRSTID1);
        const int32_t SECONDID = P.ID2;
        reference::CALIBRATE(SECONDID, P, FIRSTID1);
        SUB_MAPANDCALIBRATE();
        ASSERT_EQ(CURSOR1, P.CURSOR1) << "case " << I;
        ASSERT_EQ(CURSOR2, P.CURSOR2) << "case " << I;
        ASSERT_EQ(ID2, P.ID2) << "case " << I;
    }
}

TEST(CursorCalibration, FindJumpsSumsTheRowsAbove) {
    SETUP("abc\rdefgh\rij", 10, 19, 0);
    SUB_MAPTEXT();
    EXPECT_EQ(FUNC_FINDJUMPS(PADLEFT + 1, PADTOP + 1), 1);
    EXPECT_EQ(FUNC_FINDJUMPS(PADLEFT + 2, PADTOP + 3), 4 + 6 + 2);
    EXPECT_EQ(FUNC_FINDJUMPS(PADLEFT + 9, PADTOP + 1), 9);  // past the row: on into the next
    EXPECT_EQ(FUNC_FINDJUMPS(PADLEFT, PADTOP + 1), 0);
    EXPECT_EQ(FUNC_FINDJUMPS(PADLEFT + 1, PADTOP + 500), 1 + 4 + 6 + 2);  // rows that do not exist are empty
    CURSOR1 = VECTOR2I{PADLEFT + 9, PADTOP + 1};
    SUB_REASSIGNID1();
    EXPECT_EQ(ID1, CELLAT(8));
    CURSOR1 = VECTOR2I{PADLEFT + 40, PADTOP + 3};
    SUB_REASSIGNID1();
    EXPECT_EQ(ID1, reference::LAST());  // past the text: the last cell
    // A count of 0 or less gives the view start, not the head sentinel.
    STARTINDEX = CELLAT(4);
    CURSOR1 = VECTOR2I{PADLEFT, PADTOP + 1};
    SUB_REASSIGNID1();
    EXPECT_EQ(ID1, STARTINDEX);
    CURSOR2 = VECTOR2I{-1, -1};
    SUB_REASSIGNID2();
    EXPECT_EQ(ID2, STARTINDEX);
}

TEST(AutoScroll, BringsCursorOneIntoView) {
    SETUP(LINES(40, "ab"), 68, 19, 1);
    ID1 = CELLAT(3 * 18);  // the first cell of line 19, below the laid-out rows
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    ASSERT_EQ(VISIBLELINES, 18);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT - 1, PADTOP + 18 + 1}));
    SUB_AUTOSCROLL();
    EXPECT_EQ(STARTINDEX, CELLAT(3));
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 1, PADTOP + 18}));
    // Far below: row by row until it shows in the last laid-out row.
    ID1 = CELLAT(3 * 35 + 1);
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    EXPECT_EQ(STARTINDEX, CELLAT(3 * 18));
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 2, PADTOP + 18}));
}

TEST(AutoScroll, StopsWhereTheViewCannotMove) {
    // Two rows of text box: cursor 1 above the view start on the last cell.
    SETUP("abc", 10, 2, 1);
    STARTINDEX = CELLAT(2);
    ID1 = CELLAT(0);
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    EXPECT_EQ(STARTINDEX, CELLAT(2));
}

TEST(AutoScroll, CellLeftOfTheShownColumnsComesIntoView) {
    // Unwrapped lines scrolled sideways, cursor 1 put on the first cell (as
    // the jump to the top does, which keeps the sideways scroll).
    SETUP(std::string(100, 'a') + "\rbb\r" + std::string(300, 'c'), 68, 19, 2);
    HSCROLL = 20;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 1, PADTOP + 1}));
    // A cell far along its line stays in the first text column.
    ID1 = CELLAT(104 + 150);
    HSCROLL = 200;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    EXPECT_EQ(HSCROLL, 151);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 1, PADTOP + 3}));
    // A cell in the shown part is left alone.
    ID1 = CELLAT(104 + 160);
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    EXPECT_EQ(HSCROLL, 151);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 11, PADTOP + 3}));
}

TEST(AutoScroll, TypingKeepsCursorOneOnScreen) {
    for (int MODE = 0; MODE <= 2; ++MODE) {
        SETUP("start\r", 10, 5, MODE);
        ID1 = reference::LAST();
        ID2 = ID1;
        std::mt19937 G(5);
        for (int I = 0; I < 400; ++I) {
            SUB_INSERTSTRING(reference::RANDOMTEXT(G, 1, "abc  -\r"), ID1);
            SUB_MAPANDCALIBRATE();
            SUB_AUTOSCROLL();
            ASSERT_LE(CURSOR1.Y, PADTOP + TEXTHEIGHT - 1) << "mode " << MODE << " char " << I;
            ASSERT_GE(CURSOR1.X, PADLEFT + 1);
            ASSERT_LE(CURSOR1.X, PADLEFT + TEXTWIDTH);
            const int32_t KEEP = ID1;
            SUB_REASSIGNID1();
            ASSERT_EQ(ID1, KEEP) << "mode " << MODE << " char " << I;
        }
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}

// Scrolling down to a cursor 1 far below the view: the view start goes ahead
// over many rows at once in wrap modes 0 and 1; the outcome must be what the
// row-by-row scrolling gives, on long lines and short ones, with word wrap
// carrying words, line ends on the last column and a chain whose cells lie
// scattered by edits.
TEST(AutoScroll, FarCursorLikeRowByRow) {
    std::mt19937 G(23);
    for (int ROUND = 0; ROUND < 160; ++ROUND) {
        const int MODE = ROUND % 2;
        const int W = 3 + int(G() % 18), H = 3 + int(G() % 9);
        const std::string ALPHABET = ROUND % 4 < 2 ? "abcdefgh -._~" : "abcdefgh -._~\r";
        SETUP(reference::RANDOMTEXT(G, 400 + int(G() % 3000), ALPHABET), W, H, MODE);
        TEXTWHITESPACETOGGLE = ROUND % 3 == 0 ? 1 : -1;
        for (int EDIT = 0; EDIT < 12; ++EDIT) {
            const int64_t LENGTH = int64_t(reference::TEXT().size());
            const int32_t AT = CELLAT(int64_t(G() % uint64_t(LENGTH)));
            if (G() % 2)
                SUB_INSERTSTRING(reference::RANDOMTEXT(G, 1 + int(G() % 30), ALPHABET), AT);
            else if (reference::NTHP(AT, 5) != reference::LAST())
                SUB_UNLINKRANGE(AT, reference::NTHP(AT, 1 + int(G() % 5)));
        }
        const int64_t LENGTH = int64_t(reference::TEXT().size());
        const int64_t START = int64_t(G() % uint64_t(LENGTH / 3 + 1));
        const int64_t AT1 = std::min<int64_t>(LENGTH - 1, START + int64_t(G() % uint64_t(LENGTH - START)));
        const int64_t PICK2 = G() % 3;
        const int64_t AT2 = PICK2 == 0 ? AT1 : PICK2 == 1 ? std::min<int64_t>(LENGTH - 1, AT1 + 7) : START / 2;
        const auto PUT = [&] {
            STARTINDEX = CELLAT(START);
            ID1 = CELLAT(AT1);
            ID2 = CELLAT(AT2);
            HSCROLL = 1;
            SUB_MAPANDCALIBRATE();
        };
        PUT();
        while (CURSOR1.Y > PADTOP + H - 1) {
            const int32_t NEXT = reference::NTHP(STARTINDEX, int32_t(FUNC_MAPPEDLENGTH(1)) + 1);
            if (NEXT == STARTINDEX) break;
            STARTINDEX = NEXT;
            SUB_MAPANDCALIBRATE();
        }
        const auto ROWS = chainfixture::ROWS();
        const int32_t S = STARTINDEX, I1 = ID1, I2 = ID2;
        const VECTOR2I C1 = CURSOR1, C2 = CURSOR2;
        PUT();
        SUB_AUTOSCROLL();
        SCOPED_TRACE("round " + std::to_string(ROUND));
        EXPECT_EQ(STARTINDEX, S);
        EXPECT_EQ(ID1, I1);
        EXPECT_EQ(ID2, I2);
        EXPECT_EQ(CURSOR1, C1);
        EXPECT_EQ(CURSOR2, C2);
        EXPECT_EQ(chainfixture::ROWS(), ROWS);
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}
