// Cursor movement and scrolling keys: each key at the text's ends and in
// each wrap mode, the scrolling at the view's edges and with the horizontal
// scroll, page moves and the jumps to the top and the bottom. Page Down and
// Ctrl+End are also compared with their down-arrow steps run one by one.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "navigation_fixture.h"

using navfixture::CellAt;
using navfixture::RankOf;
using navfixture::State;

namespace {

class MovementTest : public navfixture::NAVTEST {};

std::string Lines(int COUNT) {
    std::string TEXT;
    for (int I = 0; I < COUNT; ++I) {
        if (I > 0) TEXT += "\r";
        TEXT += "L" + std::string(I < 10 ? "0" : "") + std::to_string(I);
    }
    return TEXT;
}

// A key in a text box of 10 x 6 cells (5 rows laid out): where cursor 1,
// the view start and the horizontal scroll end up, and where cursor 1 shows
// after the dispatcher's layout.
struct KEYCASE {
    const char* NAME;
    std::vector<int> MODES;
    std::string TEXT;
    int64_t AT, START;
    int32_t SCROLL;
    void (*KEY)();
    int64_t AT_AFTER, START_AFTER;
    int32_t SCROLL_AFTER;
    VECTOR2I CURSOR_AFTER;
};

const std::string ABC3 = "abc\rdef\rghi";
const std::string LONG15 = "abcdefghijklmno\rxy";
const std::string SHORTLONG = "abcdefgh\rab\rabcdefgh";
const std::string THIRTY = "abcdefghijklmnopqrstuvwxyz0123\rx";

const KEYCASE KEYCASES[] = {
    // Left and Right at the text's ends and the view's edges.
    {"left on the first cell stays", {0, 1, 2}, "abc", 0, 0, 1, SUB_KEYLEFTARROW, 0, 0, 1, {2, 2}},
    {"left from the top-left cell moves the view up", {0, 1, 2}, ABC3, 4, 4, 1, SUB_KEYLEFTARROW, 3, 3, 1, {2, 2}},
    {"left inside the view", {0, 1, 2}, "abc\rdef", 5, 0, 1, SUB_KEYLEFTARROW, 4, 0, 1, {2, 3}},
    {"left from the first column of a lower row",
     {0, 1, 2},
     "xy\rabc\rdef",
     7,
     3,
     1,
     SUB_KEYLEFTARROW,
     6,
     3,
     1,
     {5, 2}},
    {"right from the end of a row above the last", {0, 1, 2}, "abc\rdef", 3, 0, 1, SUB_KEYRIGHTARROW, 4, 0, 1, {2, 3}},
    {"right on the last cell of one row stays", {0, 1, 2}, "abc", 2, 0, 1, SUB_KEYRIGHTARROW, 2, 0, 1, {4, 2}},
    {"right at the end of the last row drops a row",
     {0, 1},
     "abcdefghijklm",
     12,
     0,
     1,
     SUB_KEYRIGHTARROW,
     12,
     10,
     1,
     {4, 2}},
    {"right in the last text column scrolls", {2}, LONG15, 9, 0, 1, SUB_KEYRIGHTARROW, 10, 0, 2, {11, 2}},
    {"right from a row's end goes to the next line", {2}, LONG15, 15, 0, 7, SUB_KEYRIGHTARROW, 16, 0, 1, {2, 3}},
    {"right from a short row's end", {2}, "abc\rxy", 3, 0, 1, SUB_KEYRIGHTARROW, 4, 0, 1, {2, 3}},
    {"left in the first text column scrolls back", {2}, "abcdefghijklmnop", 4, 0, 5, SUB_KEYLEFTARROW, 3, 0, 4, {2, 2}},
    {"left to the end of a long row above", {2}, "abcdefghijklmn\rxyz", 15, 0, 1, SUB_KEYLEFTARROW, 14, 0, 6, {11, 2}},
    // Up and Down.
    {"up into a shorter row lands on its line end", {0, 1, 2}, SHORTLONG, 18, 0, 1, SUB_KEYUPARROW, 11, 0, 1, {4, 3}},
    {"up into a longer row keeps the column", {0, 1, 2}, SHORTLONG, 11, 0, 1, SUB_KEYUPARROW, 2, 0, 1, {4, 2}},
    {"up on the top row at the text's start", {0, 1, 2}, "abc\rdef", 1, 0, 1, SUB_KEYUPARROW, 1, 0, 1, {3, 2}},
    {"up on the top row moves the view up a line",
     {0, 1, 2},
     "ab\rabcdef\rxyz",
     7,
     3,
     1,
     SUB_KEYUPARROW,
     6,
     2,
     1,
     {5, 3}},
    {"down into a shorter last row lands on its end",
     {0, 1, 2},
     "abcdefgh\rab",
     6,
     0,
     1,
     SUB_KEYDWNARROW,
     10,
     0,
     1,
     {3, 3}},
    {"down on the last row scrolls a row", {0, 1, 2}, Lines(8), 16, 0, 1, SUB_KEYDWNARROW, 20, 4, 1, {2, 6}},
    {"down on the last row at the text's end", {0, 1, 2}, "ab\rcd\ref", 6, 0, 1, SUB_KEYDWNARROW, 7, 3, 1, {3, 3}},
    {"down on the only row stays", {0, 1, 2}, "abc", 1, 0, 1, SUB_KEYDWNARROW, 1, 0, 1, {3, 2}},
    // Home and End.
    {"home goes to the row's first cell", {0, 1}, "abcdefghijklm", 12, 0, 1, SUB_KEYHOME, 10, 0, 1, {2, 3}},
    {"home without wrapping resets the scroll", {2}, THIRTY, 24, 0, 20, SUB_KEYHOME, 0, 0, 1, {2, 2}},
    {"end goes onto the row's last character", {0}, "abcdefghijklm", 2, 0, 1, SUB_KEYEND, 9, 0, 1, {11, 2}},
    {"end of a word-wrapped row is its blank", {1}, "abcd efghijk", 1, 0, 1, SUB_KEYEND, 4, 0, 1, {6, 2}},
    {"end onto a line end", {0, 1}, "abc\rdefgh", 0, 0, 1, SUB_KEYEND, 3, 0, 1, {5, 2}},
    {"end without wrapping scrolls to a long line's end", {2}, THIRTY, 3, 0, 1, SUB_KEYEND, 30, 0, 22, {11, 2}},
    {"end without wrapping on the last line", {2}, "ab\rxyz", 3, 0, 1, SUB_KEYEND, 5, 0, 1, {4, 3}},
    {"end without wrapping on a line as wide as the box", {2}, "abcdefghi\rx", 2, 0, 3, SUB_KEYEND, 9, 0, 1, {11, 2}},
};

}  // namespace

TEST_F(MovementTest, KeysAtTheEdges) {
    for (const KEYCASE& C : KEYCASES)
        for (int MODE : C.MODES) {
            SCOPED_TRACE(std::string(C.NAME) + ", wrap mode " + std::to_string(MODE));
            Box(10, 6);
            Put(C.TEXT, MODE, C.AT, C.START, C.SCROLL);
            const std::string BEFORE = STATUSMESSAGE;
            C.KEY();
            // The key itself leaves these as they end up; the dispatcher's
            // layout only places the cursor.
            EXPECT_EQ(RankOf(ID1), C.AT_AFTER);
            EXPECT_EQ(RankOf(STARTINDEX), C.START_AFTER);
            EXPECT_EQ(HSCROLL, C.SCROLL_AFTER);
            Settle();
            EXPECT_EQ(RankOf(ID1), C.AT_AFTER);
            EXPECT_EQ(RankOf(STARTINDEX), C.START_AFTER);
            EXPECT_EQ(HSCROLL, C.SCROLL_AFTER);
            EXPECT_EQ(CURSOR1, C.CURSOR_AFTER);
            EXPECT_EQ(ID2, ID1);
            EXPECT_EQ(editfixture::ChainText(), C.TEXT);
            EXPECT_EQ(STATUSMESSAGE, BEFORE);
        }
}

TEST_F(MovementTest, RepeatedRightAtTheTextEndLeavesOneRow) {
    // W = 10: "abcd " "efgh " "ijk" in wrap mode 1, three rows.
    for (int MODE : {0, 1}) {
        Box(10, 6);
        Put("abcdefghij"
            "klmnopqrst"
            "uvw",
            MODE, 22);
        Key(SUB_KEYRIGHTARROW);
        EXPECT_EQ(RankOf(STARTINDEX), 10);
        Key(SUB_KEYRIGHTARROW);
        EXPECT_EQ(RankOf(STARTINDEX), 20);
        Key(SUB_KEYRIGHTARROW);
        EXPECT_EQ(RankOf(STARTINDEX), 20) << "one row left: the view stays";
        EXPECT_EQ(RankOf(ID1), 22);
        EXPECT_EQ(CURSOR1, (VECTOR2I{4, 2}));
    }
}

TEST_F(MovementTest, StartUpGeometryCases) {
    // Left from the first column below the top row, without wrapping: the
    // row above holds 99 letters and its marker, so its end shows in the
    // last of 68 columns from column 33.
    Put(std::string(99, 'a') + "\rx", 2, 100);
    Key(SUB_KEYLEFTARROW);
    EXPECT_EQ(RankOf(ID1), 99);
    EXPECT_EQ(HSCROLL, 33);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 68, PADTOP + 1}));

    // End on a line of 30 characters leaves the scroll and stops on the CR.
    Put(THIRTY, 2, 5);
    Key(SUB_KEYEND);
    EXPECT_EQ(RankOf(ID1), 30);
    EXPECT_EQ(HSCROLL, 1);

    // Home from a scrolled line of 100 characters.
    Put(std::string(100, 'b') + "\rx", 2, 50, 0, 20);
    Key(SUB_KEYHOME);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(RankOf(ID1), 0);
}

TEST_F(MovementTest, PageMovesTakeTenStepsAtTheStartUpHeight) {
    ASSERT_EQ(TEXTHEIGHT, 19);
    const std::string TEXT = Lines(100);  // line I starts at 4 I
    Put(TEXT, 1, 0);
    Key(SUB_KEYPGDN);
    EXPECT_EQ(RankOf(ID1), 4 * 10);
    EXPECT_EQ(RankOf(STARTINDEX), 0);
    // Seven steps down to the last of 18 rows, then three that scroll.
    Key(SUB_KEYPGDN);
    EXPECT_EQ(RankOf(STARTINDEX), 4 * 3);
    EXPECT_EQ(RankOf(ID1), 4 * 20);
    EXPECT_EQ(CURSOR1, (VECTOR2I{2, PADTOP + 18}));
    Key(SUB_KEYPGUP);
    EXPECT_EQ(RankOf(ID1), 4 * 10);
    EXPECT_EQ(RankOf(STARTINDEX), 4 * 3);
    // Seven steps to the top row, then three that each move the view up a
    // display line: from a line start to the CR before it, then over the
    // line above to the CR before that.
    Key(SUB_KEYPGUP);
    EXPECT_EQ(RankOf(STARTINDEX), 3);
    EXPECT_EQ(RankOf(ID1), 3);
    EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
}

TEST_F(MovementTest, TopAndBottom) {
    ASSERT_EQ(TEXTHEIGHT, 19);
    const std::string TEXT = Lines(100);
    for (int MODE : {0, 1, 2}) {
        SCOPED_TRACE("wrap mode " + std::to_string(MODE));
        Put(TEXT, MODE, 4 * 7 + 2);
        // The view drops rows until only 17 of its 18 rows remain, the last
        // line on the 17th; cursor 1 on the last cell.
        Key(SUB_JUMPTOBOTTOM);
        EXPECT_EQ(RankOf(STARTINDEX), 4 * 83);
        EXPECT_EQ(ID1, FUNC_PREVCELL(EOC));
        EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 3, PADTOP + 17}));
        // Again: cursor 1 now stands on the last of 17 laid-out rows, so the
        // first down step drops one more row before cursor 1 runs off below.
        Key(SUB_JUMPTOBOTTOM);
        EXPECT_EQ(RankOf(STARTINDEX), 4 * 84);
        EXPECT_EQ(ID1, FUNC_PREVCELL(EOC));
        Key(SUB_JUMPTOTOP);
        EXPECT_EQ(RankOf(STARTINDEX), 0);
        EXPECT_EQ(RankOf(ID1), 0);
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
    }
    // A short text: the cursor reaches the last row, which then scrolls once.
    Put("ab\rcd\ref", 1, 0);
    Key(SUB_JUMPTOBOTTOM);
    EXPECT_EQ(RankOf(STARTINDEX), 3);
    EXPECT_EQ(RankOf(ID1), 7);
}

// Without wrapping, a line too long to lay out (its end W x H cells or more
// from its start) takes the rest of the text into one row: the view stops
// dropping rows once that row comes in, also near the end of the text.
TEST_F(MovementTest, BottomMeetsALineTooLongToLayOut) {
    std::string TEXT;
    for (int I = 0; I < 40; ++I) TEXT += "row\r";
    TEXT += std::string(100, 'x') + "\r";
    for (int I = 0; I < 15; ++I) TEXT += I < 14 ? "end\r" : "end";
    for (int AT : {0, 2}) {
        PutSettled(10, 6, TEXT, 2, AT, 0);
        navfixture::LiteralBottom();
        Settle();
        const auto EXPECTED = State();
        PutSettled(10, 6, TEXT, 2, AT, 0);
        Key(SUB_JUMPTOBOTTOM);
        EXPECT_EQ(State(), EXPECTED);
        EXPECT_EQ(RankOf(STARTINDEX), 4 * 37);
    }
}

TEST_F(MovementTest, JumpToTopAfterTheFirstCellWasDeleted) {
    Put("xabc\rdef", 1, 6, 5);
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    SUB_UNLINKRANGE(FIRST, FIRST);
    Key(SUB_JUMPTOTOP);
    EXPECT_EQ(STARTINDEX, FUNC_NEXTCELL(BOC));
    EXPECT_EQ(ID1, STARTINDEX);
    EXPECT_EQ(FUNC_CELLCONTENT(ID1), 'a');
    EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
}

// Page Down and Ctrl+End take their down steps in batches and skips; they
// must end exactly where the steps taken one by one end, in every wrap mode,
// from any start, with long and short lines and horizontal scroll. (After
// Ctrl+End cursor 1 has run off below the laid-out rows, where each further
// down step only counts its screen row on; that row is not compared, the
// calibration after the key replaces it.)
TEST_F(MovementTest, PageDownAndBottomMatchSingleSteps) {
    std::mt19937 G(7);
    for (int ROUND = 0; ROUND < 120; ++ROUND) {
        const int MODE = ROUND % 3;
        // Every fourth text is one long line of words (with word wrap
        // carrying words and rows of every length).
        std::string TEXT = navfixture::RandomText(G, 200 + size_t(G() % 4000));
        if (ROUND % 4 == 3) std::replace(TEXT.begin(), TEXT.end(), '\r', ' ');
        const int16_t W = int16_t(6 + G() % 20), H = int16_t(4 + G() % 12);
        Box(W, H);
        Put(TEXT, MODE, 0);
        const int64_t LENGTH = RankOf(FUNC_PREVCELL(EOC)) + 1;
        const int64_t AT = int64_t(G() % uint64_t(LENGTH));
        const int64_t START = std::max<int64_t>(0, AT - int64_t(G() % 40));
        const int32_t SCROLL = MODE == 2 ? int32_t(1 + G() % 6) : 1;
        const auto SETUP = [&] { PutSettled(W, H, TEXT, MODE, AT, START, SCROLL); };
        for (int WHICH = 0; WHICH < 2; ++WHICH) {
            SCOPED_TRACE("round " + std::to_string(ROUND) + (WHICH ? ", bottom" : ", page down"));
            SETUP();
            if (WHICH == 0)
                navfixture::LiteralDown(TEXTHEIGHT / 2 + 1);
            else
                navfixture::LiteralBottom();
            auto EXPECTED = State();
            Settle();
            const auto EXPECTEDSETTLED = State();
            SETUP();
            if (WHICH == 0)
                SUB_KEYPGDN();
            else
                SUB_JUMPTOBOTTOM();
            auto GOT = State();
            if (WHICH == 1 && CURSOR1.Y > PADTOP + VISIBLELINES) GOT.C1.Y = EXPECTED.C1.Y;
            EXPECT_EQ(GOT, EXPECTED);
            Settle();
            EXPECT_EQ(State(), EXPECTEDSETTLED);
        }
    }
}
