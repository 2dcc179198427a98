// The text window: its geometry, the layout in the three wrap modes at the
// row boundaries, and the view start one display row up.
#include <gtest/gtest.h>

#include <random>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chain.h"
#include "core/view.h"
#include "render/pixels.h"

using chainfixture::CELLAT;
using chainfixture::ROWS;
using chainfixture::SETUP;
using ROWLIST = std::vector<std::string>;

namespace {

// A random text of LENGTH characters of ALPHABET with COUNT line ends put
// at random places, scattered over the array by a few insertions.
void SPARSELINES(std::mt19937& G, int LENGTH, int COUNT, const std::string& ALPHABET, int W, int H, int MODE,
                 int EDITS = 6) {
    std::string TEXT = reference::RANDOMTEXT(G, LENGTH, ALPHABET);
    for (int I = 0; I < COUNT; ++I) TEXT[G() % TEXT.size()] = '\r';
    SETUP(TEXT, W, H, MODE);
    for (int EDIT = 0; EDIT < EDITS; ++EDIT)
        SUB_INSERTSTRING(reference::RANDOMTEXT(G, 1 + int(G() % 300), ALPHABET),
                         CELLAT(int64_t(G() % reference::TEXT().size())));
}

}  // namespace

TEST(TextWindow, GeometryFromThePixelSize) {
    FONTWIDTH = 8;
    FONTHEIGHT = 17;
    PADTOP = PADLEFT = PADBOTTOM = PADRIGHT = 1;
    SUB_INITTEXTWINDOW(576, 391);
    EXPECT_EQ(WINDOWWIDTH, 70);
    EXPECT_EQ(WINDOWHEIGHT, 21);
    EXPECT_EQ(TEXTWIDTH, 68);
    EXPECT_EQ(TEXTHEIGHT, 19);
    ASSERT_EQ(LINEASMAPPED.size(), 21u);  // rows 1..20
    for (const auto& ROW : LINEASMAPPED) EXPECT_EQ(ROW, "");
    // Halves round to the even neighbour: 72.5 - 2 and 73.5 - 2.
    SUB_INITTEXTWINDOW(580, 391);
    EXPECT_EQ(WINDOWWIDTH, 70);
    SUB_INITTEXTWINDOW(588, 391);
    EXPECT_EQ(WINDOWWIDTH, 72);
    PADTOP = 3;
    PADRIGHT = 4;
    SUB_INITTEXTWINDOW(1024, 512);
    EXPECT_EQ(WINDOWWIDTH, 123);
    EXPECT_EQ(TEXTWIDTH, 121);
    EXPECT_EQ(WINDOWHEIGHT, 28);  // 30.1 - 2
    EXPECT_EQ(TEXTHEIGHT, 24);
    EXPECT_EQ(LINEASMAPPED.size(), 26u);
    PADTOP = PADRIGHT = 1;
}

TEST(TextLayout, RowsAtTheBoundaries) {
    struct CASE {
        int MODE;
        int W;
        std::string TEXT;
        ROWLIST ROWS;
    };
    const std::vector<CASE> CASES = {
        {0, 10, "abcdefghijklm", {"abcdefghij", "klm"}},
        {1, 10, "abcd efghijkl", {"abcd ", "efghijkl"}},
        {1, 10, "abcdefghijklmno", {"abcdefghij", "klmno"}},
        {1, 10, "abcd efghijk lm", {"abcd ", "efghijk ", "lm"}},
        {0, 10, "abc\rdef", {"abc ", "def"}},
        {0, 10, "\r", {" "}},
        {1, 10, "\r", {" "}},
        {2, 10, "\r", {" "}},
        {0, 5, "abcd\re", {"abcd ", "e"}},
        {1, 5, "abcd\re", {"abcd", " ", "e"}},
        {2, 5, "abcd\re", {"abcd ", "e"}},
        {0, 5, "abcdefghij", {"abcde", "fghij"}},
        {1, 5, "ab-cdefg", {"ab-", "cdefg"}},
        {1, 5, "ab.cd_efgh", {"ab.", "cd_", "efgh"}},
        {0, 4, "ab\r\r\rcd\r", {"ab ", " ", " ", "cd "}},
        {1, 4, "ab\r\r\rcd\r", {"ab ", " ", " ", "cd "}},
        {2, 4, "abcdefgh\rxy", {"abcdefgh ", "xy"}},
    };
    for (const auto& C : CASES) {
        SETUP(C.TEXT, C.W, 19, C.MODE);
        SUB_MAPTEXT();
        EXPECT_EQ(ROWS(), C.ROWS) << "mode " << C.MODE << " width " << C.W << " text "
                                  << testing::PrintToString(C.TEXT);
    }
}

TEST(TextLayout, MarkerShowsLineEnds) {
    SETUP("abc\rdef\r", 10, 19, 0);
    TEXTWHITESPACETOGGLE = 1;
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"abc~", "def~"}));
    // A typed "~" breaks a row like a line end while line ends show as "~".
    SETUP("abcdef~ghijkl", 10, 19, 1);
    TEXTWHITESPACETOGGLE = 1;
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"abcdef~", "ghijkl"}));
    TEXTWHITESPACETOGGLE = -1;
}

TEST(TextLayout, AtMostOneRowLessThanTheTextBox) {
    std::string TEXT;
    for (int I = 0; I < 40; ++I) TEXT += "ab\r";
    for (int MODE = 0; MODE <= 2; ++MODE) {
        SETUP(TEXT, 68, 19, MODE);
        SUB_MAPTEXT();
        EXPECT_EQ(VISIBLELINES, 18);
        EXPECT_EQ(FUNC_NUMVISIBLECHARS(), 18 * 3);
    }
    // Only the word carried out of the last row fills row H.
    SETUP("aaaaa bbbb", 6, 3, 1);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"aaaaa ", "bbbb"}));
    SETUP("aaaaa bbbbbb cc", 6, 3, 1);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"aaaaa ", "bbbbbb"}));
    SETUP("aaa aaa bbbb", 8, 3, 1);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"aaa aaa ", "bbbb"}));
    SETUP("aaaaaa bb cc", 6, 3, 1);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"aaaaaa", " bb ", "cc"}));
    SETUP("aaaaa bb ccc", 8, 3, 1);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"aaaaa ", "bb ccc"}));
    SETUP("aaaaaaa bbbb ccc", 8, 3, 1);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"aaaaaaa ", "bbbb ", "ccc"}));
}

TEST(TextLayout, UnwrappedRowsAreWholeLines) {
    // W = 4, H = 3: a line end must lie fewer than 12 cells after the row start.
    SETUP(std::string(11, 'a') + "\rxy", 4, 3, 2);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{std::string(11, 'a') + " ", "xy"}));
    SETUP(std::string(12, 'a') + "\rxy", 4, 3, 2);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{std::string(12, 'a') + "\rxy"}));
    SETUP("q\r" + std::string(20, 'a') + "\rxy\rz", 4, 3, 2);
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"q ", std::string(20, 'a') + "\rxy\rz"}));
    SETUP(std::string(13, 'a'), 4, 3, 2);  // no line end: the row ends with the text
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{std::string(13, 'a')}));
}

TEST(TextLayout, RowsBelowTheLayoutKeepTheirText) {
    std::string TEXT;
    for (int I = 0; I < 10; ++I) TEXT += "line" + std::to_string(I) + "\r";
    SETUP(TEXT, 20, 8, 1);
    SUB_MAPTEXT();
    ASSERT_EQ(VISIBLELINES, 7);
    STARTINDEX = CELLAT(static_cast<int64_t>(TEXT.size()) - 12);  // "line8", "line9"
    SUB_MAPTEXT();
    EXPECT_EQ(VISIBLELINES, 2);
    EXPECT_EQ(LINEASMAPPED[1], "line8 ");
    EXPECT_EQ(LINEASMAPPED[3], "line2 ");
    EXPECT_EQ(LINEASMAPPED[7], "line6 ");
}

TEST(TextLayout, LayoutStartsAtTheViewStart) {
    SETUP("abc\rdefgh ijk\rlm", 6, 19, 1);
    STARTINDEX = CELLAT(6);  // "fgh ijk"
    SUB_MAPTEXT();
    EXPECT_EQ(ROWS(), (ROWLIST{"fgh ", "ijk ", "lm"}));
}

TEST(TextLayout, AgreesWithThePlainLayout) {
    // Lines mostly short, and every fourth text with few line ends, so that
    // unwrapped rows also meet the end of their search. After each layout the
    // view scrolls down by rows, or the text or the marker changes.
    std::mt19937 G(4242);
    const std::string ALPHABET = "aaaabbbcc  --..__~\r\r";
    const std::string LONGLINES = "aaaabbbbcccc  --..__~~\r";
    for (int I = 0; I < 1500; ++I) {
        const int MODE = I % 3;
        const int W = std::uniform_int_distribution<int>(1, 12)(G);
        const int H = std::uniform_int_distribution<int>(3, 7)(G);
        const int LENGTH = std::uniform_int_distribution<int>(0, 160)(G);
        SETUP(reference::RANDOMTEXT(G, LENGTH, I % 4 == 3 ? LONGLINES : ALPHABET), W, H, MODE);
        TEXTWHITESPACETOGGLE = (I / 3) % 2 ? 1 : -1;
        std::vector<int32_t> CELLS = reference::CELLS();
        STARTINDEX = CELLS[std::uniform_int_distribution<size_t>(0, CELLS.size() - 1)(G)];
        for (int STEP = 0; STEP < 10; ++STEP) {
            const reference::LAYOUT EXPECTED = reference::MAPTEXT();
            SUB_MAPTEXT();
            ASSERT_EQ(VISIBLELINES, EXPECTED.VL) << "case " << I << " step " << STEP;
            for (int32_t R = 1; R <= EXPECTED.VL; ++R)
                ASSERT_EQ(FUNC_MAPPEDPART(R, 0, FUNC_MAPPEDLENGTH(R)), EXPECTED.ROWS[static_cast<size_t>(R)])
                    << "case " << I << " step " << STEP << " row " << R << " text "
                    << testing::PrintToString(reference::TEXT());
            const int WHAT = std::uniform_int_distribution<int>(0, 9)(G);
            CELLS = reference::CELLS();
            if (WHAT < 6) {
                // Scroll down by one or two rows.
                int64_t SKIP = FUNC_MAPPEDLENGTH(1);
                if (WHAT == 5 && VISIBLELINES > 1) SKIP += FUNC_MAPPEDLENGTH(2);
                STARTINDEX = FUNC_NTHP(STARTINDEX, static_cast<int32_t>(SKIP + 1));
            } else if (WHAT == 6) {
                SUB_INSERTSTRING(reference::RANDOMTEXT(G, 3, ALPHABET),
                                 CELLS[std::uniform_int_distribution<size_t>(0, CELLS.size() - 1)(G)]);
            } else if (WHAT == 7 && CELLS.size() > 1) {
                const size_t AT = std::uniform_int_distribution<size_t>(0, CELLS.size() - 1)(G);
                if (CELLS[AT] != STARTINDEX) SUB_UNLINKRANGE(CELLS[AT], CELLS[AT]);
            } else if (WHAT == 8) {
                TEXTWHITESPACETOGGLE = static_cast<int16_t>(-TEXTWHITESPACETOGGLE);
            } else {
                STARTINDEX = FUNC_BACKBREAK(STARTINDEX);
            }
        }
    }
    TEXTWHITESPACETOGGLE = -1;
}

TEST(TextLayout, TinyTextBoxStillLaysOutOneRow) {
    for (int H : {-3, 0, 1, 2}) {
        SETUP("abc def\rghi", 0, H, 1);
        SUB_MAPTEXT();
        EXPECT_EQ(VISIBLELINES, 1) << "height " << H;
        EXPECT_EQ(LINEASMAPPED[1], "a");
    }
}

TEST(BackBreak, OneDisplayRowUp) {
    const std::string TEXT = "zz\rabcde ghijklX\rq";
    for (int MODE = 0; MODE <= 2; ++MODE) {
        SETUP(TEXT, 10, 19, MODE);
        EXPECT_EQ(FUNC_BACKBREAK(CELLAT(3)), CELLAT(2)) << "mode " << MODE;    // line start: the CR before
        EXPECT_EQ(FUNC_BACKBREAK(CELLAT(17)), CELLAT(16)) << "mode " << MODE;  // "q"
        EXPECT_EQ(FUNC_BACKBREAK(CELLAT(0)), CELLAT(0));
        EXPECT_EQ(FUNC_BACKBREAK(CELLAT(1)), CELLAT(0));
    }
    SETUP(TEXT, 10, 19, 0);
    EXPECT_EQ(FUNC_BACKBREAK(CELLAT(15)), CELLAT(5));  // "X", 10 cells back
    SETUP(TEXT, 10, 19, 1);
    EXPECT_EQ(FUNC_BACKBREAK(CELLAT(15)), CELLAT(8));  // the blank
    SETUP(TEXT, 10, 19, 2);
    EXPECT_EQ(FUNC_BACKBREAK(CELLAT(15)), CELLAT(2));  // the whole line
    // Fluid: the farthest-back blank of the row walked.
    SETUP("x\ra b c d e f g", 10, 19, 1);
    EXPECT_EQ(FUNC_BACKBREAK(CELLAT(14)), CELLAT(5));
}

// One display row up from anywhere on long lines (without wrapping the walk
// back over a long line goes through the index), against the plain walk,
// with the first cell and line ends near and far.
TEST(BackBreak, OnLongLinesLikeThePlainWalk) {
    std::mt19937 G(41);
    for (int ROUND = 0; ROUND < 24; ++ROUND) {
        const int MODE = ROUND % 3;
        SPARSELINES(G, 2000 + int(G() % 6000), ROUND % 4 * 3, "abc -", 3 + int(G() % 30), 19, MODE);
        const auto CELLS = reference::CELLS();
        for (int PROBE = 0; PROBE < 40; ++PROBE) {
            const int32_t X = PROBE < 2 ? CELLS[PROBE == 0 ? CELLS.size() - 1 : 300] : CELLS[G() % CELLS.size()];
            ASSERT_EQ(FUNC_BACKBREAK(X), reference::BACKBREAK(X)) << "round " << ROUND << " cell " << X;
        }
    }
}

// The view start that moving up row by row reaches: over long stretches in
// wrap modes 0 and 1 the text is read in one piece, and the answer must be
// that of FUNC_BACKBREAK applied step by step, on long lines of words, lines
// of every length, rows that meet the first cell and a chain scattered by
// edits.
TEST(BackBreak, RepeatedUpToATargetLikeStepByStep) {
    std::mt19937 G(31);
    for (int ROUND = 0; ROUND < 60; ++ROUND) {
        const int MODE = ROUND % 3;
        // Lines of every length, one long line, or a long line with a line
        // end or two (square rows then go through the index).
        const std::string ALPHABET = ROUND % 2 ? "abcdefg -" : "abcdefg -\r";
        std::string TEXT = reference::RANDOMTEXT(G, 6000 + int(G() % 9000), ALPHABET);
        if (ROUND % 4 == 1)
            for (int K = 1 + int(G() % 2); K > 0; --K) TEXT[G() % TEXT.size()] = '\r';
        SETUP(TEXT, 3 + int(G() % 30), 19, MODE);
        for (int EDIT = 0; EDIT < 8; ++EDIT)
            SUB_INSERTSTRING(reference::RANDOMTEXT(G, 1 + int(G() % 40), ALPHABET),
                             CELLAT(int64_t(G() % reference::TEXT().size())));
        const int64_t LENGTH = int64_t(reference::TEXT().size());
        const int64_t AT = LENGTH - 1 - int64_t(G() % 50);
        const int64_t TARGET = int64_t(G() % 200);
        int32_t X = CELLAT(AT);
        for (;;) {
            const int32_t Y = reference::BACKBREAK(X);
            if (Y == X || reference::LC(CELLAT(0), Y) <= TARGET) {
                X = Y;
                break;
            }
            X = Y;
        }
        EXPECT_EQ(FUNC_BACKBREAKTO(CELLAT(AT), CELLAT(TARGET)), X) << "round " << ROUND;
    }
}

// The row starts that the row stream gives, against the view starts that
// dropping the first row of the plain layout one row at a time passes:
// square rows over long stretches without a line end are counted through
// the index, rows measured on the text read in pieces split over threads,
// each piece measured in parts from their own starts and joined where the
// rows meet, on chains scattered by edits (read partly in place and partly
// copied) and on chains as built (read in place). The
// stream stops only near the end of the text. (The text is read in pieces
// of 2 x GATHERPART characters and more, and line ends GATHERPART / 16
// cells apart count as far.)
TEST(RowStream, RowStartsLikeDroppingRowsOneByOne) {
    const int64_t KEPTPART = GATHERPART;
    const int32_t KEPTTHREADS = RENDERTHREADS;
    RENDERTHREADS = 4;
    std::mt19937 G(43);
    for (int ROUND = 0; ROUND < 16; ++ROUND) {
        const int MODE = ROUND % 2;
        GATHERPART = ROUND % 4 < 2 ? 1000 : 5000;
        const int W = 3 + int(G() % 40), H = 3 + int(G() % 4);
        SPARSELINES(G, 40000 + int(G() % 40000), ROUND % 3 == 0 ? 1500 : int(G() % 100), "abc -._~", W, H, MODE,
                    ROUND % 8 < 2 ? 0 : 6);
        TEXTWHITESPACETOGGLE = ROUND % 5 < 2 ? 1 : -1;
        const int32_t FROM = CELLAT(int64_t(G() % (reference::TEXT().size() / 4)));
        ROWSTREAM ROWS(FROM);
        int32_t VIEW = FROM;
        int64_t COUNT = 0;
        while (ROWS.NEXT()) {
            STARTINDEX = VIEW;
            const reference::LAYOUT EXPECTED = reference::MAPTEXT();
            VIEW = reference::NTHP(VIEW, static_cast<int32_t>(EXPECTED.ROWS[1].size()) + 1);
            ASSERT_EQ(ROWS.FUNC_CELL(), VIEW) << "round " << ROUND << " row " << COUNT;
            COUNT++;
        }
        EXPECT_GT(ROWS.ROWSTART + 2 * W + 2, ROWS.TOTAL) << "round " << ROUND;
    }
    TEXTWHITESPACETOGGLE = -1;
    GATHERPART = KEPTPART;
    RENDERTHREADS = KEPTTHREADS;
}

// The nearest line end either way, through the index, against a walk.
TEST(ChainIndex, NearestLineEndLikeAWalk) {
    std::mt19937 G(37);
    for (int ROUND = 0; ROUND < 20; ++ROUND) {
        // Line ends scarce (blocks without one) or frequent.
        const std::string ALPHABET = ROUND % 2 ? std::string(600, 'a') + "\r" : "ab\r";
        SETUP(reference::RANDOMTEXT(G, 20000, ALPHABET), 68, 19, 1);
        for (int EDIT = 0; EDIT < 10; ++EDIT) {
            const int32_t AT = CELLAT(int64_t(G() % reference::TEXT().size()));
            if (G() % 2)
                SUB_INSERTSTRING(reference::RANDOMTEXT(G, 1 + int(G() % 900), ALPHABET), AT);
            else if (reference::NTHP(AT, 900) != reference::LAST())
                SUB_UNLINKRANGE(AT, reference::NTHP(AT, 1 + int(G() % 900)));
        }
        const auto CELLS = reference::CELLS();
        for (int PROBE = 0; PROBE < 40; ++PROBE) {
            const size_t I = size_t(G() % CELLS.size());
            int32_t FORWARD = 0, BACKWARD = 0;
            for (size_t J = I; J < CELLS.size() && !FORWARD; ++J)
                if (FUNC_CELLCONTENT(CELLS[J]) == '\r') FORWARD = CELLS[J];
            for (size_t J = I + 1; J-- > 0 && !BACKWARD;)
                if (FUNC_CELLCONTENT(CELLS[J]) == '\r') BACKWARD = CELLS[J];
            EXPECT_EQ(FUNC_NEARESTCR(CELLS[I], true), FORWARD);
            EXPECT_EQ(FUNC_NEARESTCR(CELLS[I], false), BACKWARD);
        }
    }
}
