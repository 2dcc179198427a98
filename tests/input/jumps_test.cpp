// Word and structure jumps, select all, select the screen row, and Esc.
// Where a jump lands, how the view follows it, and that the quick moves end
// where their arrow steps, run one by one, end.
#include <random>
#include <string>
#include <vector>

#include "navigation_fixture.h"

using navfixture::CellAt;
using navfixture::RankOf;
using navfixture::State;

namespace {

class JumpsTest : public navfixture::NAVTEST {};

bool Delimiter(int32_t K) {
    const std::string DELIMITERS = " -+/\\([{\r";
    return DELIMITERS.find(FUNC_CELLCONTENT(K)) != std::string::npos;
}
bool Opener(int32_t K) { return std::string("([{").find(FUNC_CELLCONTENT(K)) != std::string::npos; }
bool Closer(int32_t K) { return std::string(")]}").find(FUNC_CELLCONTENT(K)) != std::string::npos; }
bool LastCell(int32_t K) { return FUNC_NEXTCELL(K) == EOC; }
bool FirstCell(int32_t K) { return FUNC_PREVCELL(K) == BOC; }

// The jumps' own definitions, step by step. RIGHT is one right step; the
// backward jumps take a left step followed by a new layout, the form the
// backward moves keep the view by.
template <class STEP>
void ForwardWordBy(STEP RIGHT) {
    for (;;) {
        if (LastCell(ID1)) return;
        if (Delimiter(ID1)) {
            ID1 = FUNC_NEXTCELL(ID1);
            return;
        }
        RIGHT();
    }
}
template <class STEP>
void ForwardStructureBy(STEP RIGHT) {
    if (!Opener(ID1)) return ForwardWordBy(RIGHT);
    int DEPTH = 1;
    while (DEPTH != 0 && !LastCell(ID1)) {
        RIGHT();
        DEPTH += Opener(ID1) ? 1 : Closer(ID1) ? -1 : 0;
    }
}
void LeftRefreshed() { navfixture::LiteralLeftRefreshed(1); }
void BackWordRefreshed() {
    LeftRefreshed();
    for (;;) {
        LeftRefreshed();
        if (FirstCell(ID1)) return;
        if (Delimiter(ID1)) {
            ID1 = FUNC_NEXTCELL(ID1);
            return;
        }
    }
}
void BackStructureRefreshed() {
    if (!Closer(ID1)) return BackWordRefreshed();
    int DEPTH = -1;
    while (DEPTH != 0 && !FirstCell(ID1)) {
        LeftRefreshed();
        DEPTH += Opener(ID1) ? 1 : Closer(ID1) ? -1 : 0;
    }
}

struct JUMPCASE {
    const char* NAME;
    std::string TEXT;
    int64_t AT;
    void (*KEY)();
    int64_t AT_AFTER;
};

const JUMPCASE JUMPCASES[] = {
    {"word: from inside a word", "abc def", 1, SUB_FORWARDONEWORD, 4},
    {"word: from the blank", "abc def", 3, SUB_FORWARDONEWORD, 4},
    {"word: on the last cell", "abc def", 6, SUB_FORWARDONEWORD, 6},
    {"word: a delimiter on the last cell", "abc def ", 7, SUB_FORWARDONEWORD, 7},
    {"word: the last word runs to the last cell", "abc def", 4, SUB_FORWARDONEWORD, 6},
    {"word: one blank of two", "abc  def", 3, SUB_FORWARDONEWORD, 4},
    {"word: a line end", "abc\rdef", 0, SUB_FORWARDONEWORD, 4},
    {"word: other punctuation does not delimit", "a.b)c]d}e_f,g", 0, SUB_FORWARDONEWORD, 12},
    {"word back: from the last letter", "abc def", 6, SUB_BACKONEWORD, 4},
    {"word back: from a word's first letter", "abc def", 4, SUB_BACKONEWORD, 0},
    {"word back: to the word before", "ab cd ef", 6, SUB_BACKONEWORD, 3},
    {"word back: a blank in the first cell stays", " abc", 3, SUB_BACKONEWORD, 0},
    {"word back: on the first cell", "abc", 0, SUB_BACKONEWORD, 0},
    {"word back: from the second cell", "abc", 1, SUB_BACKONEWORD, 0},
    {"word back: over a line end", "ab\rcd", 3, SUB_BACKONEWORD, 0},
    {"structure: to the closer that balances", "(a[b)c]", 0, SUB_FORWARDONESTRUCTURE, 6},
    {"structure: kinds are not paired", "(a]b", 0, SUB_FORWARDONESTRUCTURE, 2},
    {"structure: nested", "x{a(b)[c]}y", 1, SUB_FORWARDONESTRUCTURE, 9},
    {"structure: never balanced", "(ab(c)", 0, SUB_FORWARDONESTRUCTURE, 5},
    {"structure: elsewhere a word jump", "ab cd)", 0, SUB_FORWARDONESTRUCTURE, 3},
    {"structure: on a closer a word jump", "a) b", 1, SUB_FORWARDONESTRUCTURE, 3},
    {"structure back: to the opener", "(a)", 2, SUB_BACKONESTRUCTURE, 0},
    {"structure back: nested", "x{a(b)[c]}y", 9, SUB_BACKONESTRUCTURE, 1},
    {"structure back: never balanced", "a(b))", 4, SUB_BACKONESTRUCTURE, 0},
    {"structure back: a closer in the first cell", ")ab", 0, SUB_BACKONESTRUCTURE, 0},
    {"structure back: elsewhere a word jump", "ab cd", 4, SUB_BACKONESTRUCTURE, 3},
    {"structure back: over lines", "(ab\rcd\ref)", 9, SUB_BACKONESTRUCTURE, 0},
};

}  // namespace

TEST_F(JumpsTest, WhereTheJumpsLand) {
    for (const JUMPCASE& C : JUMPCASES)
        for (int MODE : {0, 1, 2}) {
            SCOPED_TRACE(std::string(C.NAME) + ", wrap mode " + std::to_string(MODE));
            Put(C.TEXT, MODE, C.AT);
            const std::string BEFORE = STATUSMESSAGE;
            Key(C.KEY);
            EXPECT_EQ(RankOf(ID1), C.AT_AFTER);
            EXPECT_EQ(editfixture::ChainText(), C.TEXT);
            EXPECT_EQ(STATUSMESSAGE, BEFORE);
            EXPECT_EQ(RankOf(STARTINDEX), 0);
        }
}

TEST_F(JumpsTest, EveryDelimiterStopsAWordJump) {
    for (char D : std::string(" -+/\\([{\r")) {
        SCOPED_TRACE(int(D));
        const std::string TEXT = std::string("xx") + D + "yy";
        Put(TEXT, 1, 0);
        Key(SUB_FORWARDONEWORD);
        EXPECT_EQ(RankOf(ID1), 3);
        Put(TEXT, 1, 4);
        Key(SUB_BACKONEWORD);
        EXPECT_EQ(RankOf(ID1), 3);
    }
}

// A closer in the top row whose opener lies above the view: step by step
// the view follows cursor 1 up (unrefreshed steps would leave cursor 1 above
// the view start, and the scrolling after the key would then run the view
// down to the end of the text).
TEST_F(JumpsTest, BackwardJumpsTakeTheViewAlong) {
    Box(10, 6);
    for (int MODE : {0, 1, 2}) {
        SCOPED_TRACE("wrap mode " + std::to_string(MODE));
        std::string TEXT = "(abc\rdef)";
        for (int I = 0; I < 20; ++I) TEXT += "\rline";
        Put(TEXT, MODE, 8, 5);  // ")" in column 4 of the top row
        Key(SUB_BACKONESTRUCTURE);
        EXPECT_EQ(RankOf(ID1), 0);
        EXPECT_EQ(RankOf(STARTINDEX), 0);
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
    }
    // A word jump back over a line end from the top row.
    Put("one two\rthree", 1, 9, 8);
    Key(SUB_BACKONEWORD);
    EXPECT_EQ(RankOf(ID1), 8);
    Key(SUB_BACKONEWORD);
    EXPECT_EQ(RankOf(ID1), 4);
    EXPECT_EQ(RankOf(STARTINDEX), 0);
    EXPECT_EQ(CURSOR1, (VECTOR2I{6, 2}));
}

TEST_F(JumpsTest, ForwardJumpsScrollTheViewAlong) {
    Box(10, 6);
    std::string TEXT = "(";
    for (int I = 0; I < 30; ++I) TEXT += "line\r";
    TEXT += ")x";  // the ")" at 151
    for (int MODE : {0, 1, 2}) {
        SCOPED_TRACE("wrap mode " + std::to_string(MODE));
        Put(TEXT, MODE, 0);
        Key(SUB_FORWARDONESTRUCTURE);
        EXPECT_EQ(RankOf(ID1), 151);
        // The view moved just far enough: the closer on the last of 5 rows.
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, PADTOP + 5}));
        EXPECT_EQ(RankOf(STARTINDEX), 1 + 5 * 26);
        Key(SUB_BACKONESTRUCTURE);
        EXPECT_EQ(RankOf(ID1), 0);
        EXPECT_EQ(RankOf(STARTINDEX), 0);
    }
}

// From the end of the last laid-out row every unrefreshed right step would
// drop the first row again, by the length the first row had before the
// jump, until the view start passed cursor 1. The view follows as it does
// for the right key pressed step by step.
TEST_F(JumpsTest, AJumpFromTheEndOfTheLastRow) {
    // Rows of 10: "aaaa bbb", "cc", "dd", "ee", "ffffgggghh" (cut hard),
    // then "hh iiii".
    const std::string TEXT = "aaaa bbb\rcc\rdd\ree\rffffgggghhhh iiii";
    for (int MODE : {0, 1}) {
        SCOPED_TRACE("wrap mode " + std::to_string(MODE));
        Box(10, 6);
        Put(TEXT, MODE, 27);  // the first "h" of row 5, the last laid-out row
        ASSERT_EQ(VISIBLELINES, 5);
        ASSERT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 10, PADTOP + 5}));
        const auto START = State();
        Key(SUB_FORWARDONEWORD);
        const auto GOT = State();
        EXPECT_EQ(RankOf(ID1), 31);
        EXPECT_EQ(RankOf(STARTINDEX), 9);
        EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + 4, PADTOP + 5}));
        // Right pressed step by step, with the dispatcher after each.
        Box(10, 6);
        Put(TEXT, MODE, 27);
        ASSERT_EQ(State(), START);
        for (int I = 0; I < 3; ++I) Key(SUB_KEYRIGHTARROW);
        ID1 = FUNC_NEXTCELL(ID1);
        Settle();
        EXPECT_EQ(GOT, State());
    }
}

// Without wrapping, from the last text column, every unrefreshed right step
// would scroll on and take the cell under the unchanged screen cell, and a
// structure jump across a line end could go round in cursor 1's row forever.
TEST_F(JumpsTest, AJumpFromTheLastColumnWithoutWrapping) {
    Box(10, 6);
    Put("abcdefghi(jklmnop\rqr)s", 2, 9);
    ASSERT_EQ(CURSOR1.X, PADLEFT + TEXTWIDTH);
    Key(SUB_FORWARDONESTRUCTURE);
    EXPECT_EQ(RankOf(ID1), 20);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(CURSOR1, (VECTOR2I{4, 3}));
    // Within the line the view scrolls one column per step.
    Put("abcdefghi(jkl)mnop", 2, 9);
    Key(SUB_FORWARDONESTRUCTURE);
    EXPECT_EQ(RankOf(ID1), 13);
    EXPECT_EQ(HSCROLL, 5);
    EXPECT_EQ(CURSOR1, (VECTOR2I{PADLEFT + TEXTWIDTH, 2}));
}

// The quick jumps against their steps run one by one: forward jumps in wrap
// modes 0 and 1 as the right key pressed step by step (each step followed by
// the dispatcher), and, from starts where the unrefreshed steps keep the view
// sound, as right steps with nothing laid out between them; backward jumps as
// left steps each followed by a new layout.
TEST_F(JumpsTest, JumpsMatchTheirSteps) {
    std::mt19937 G(3);
    for (int ROUND = 0; ROUND < 240; ++ROUND) {
        const int MODE = ROUND % 3;
        const std::string TEXT = navfixture::RandomText(G, 100 + size_t(G() % 1500));
        const int16_t W = int16_t(6 + G() % 15), H = int16_t(4 + G() % 10);
        Box(W, H);
        Put(TEXT, MODE, 0);
        const int64_t LENGTH = RankOf(FUNC_PREVCELL(EOC)) + 1;
        const int64_t AT = int64_t(G() % uint64_t(LENGTH));
        const int64_t START = std::max<int64_t>(0, AT - int64_t(G() % 30));
        const auto SETUP = [&] { PutSettled(W, H, TEXT, MODE, AT, START); };
        const int WHICH = int(G() % 4);
        SCOPED_TRACE("round " + std::to_string(ROUND) + ", jump " + std::to_string(WHICH));
        SETUP();
        const auto BEFORE = State();
        const bool SOUNDSTEPS = UnrefreshedStepsKeepTheView(MODE);
        if (WHICH >= 2) {
            // Backward: the raw state after the routine as well.
            ExpectBackwardLikeSteps(
                SETUP, [&] { WHICH == 2 ? BackWordRefreshed() : BackStructureRefreshed(); },
                [&] { WHICH == 2 ? SUB_BACKONEWORD() : SUB_BACKONESTRUCTURE(); }, BEFORE);
            continue;
        }
        SETUP();
        WHICH == 0 ? SUB_FORWARDONEWORD() : SUB_FORWARDONESTRUCTURE();
        Settle();
        const auto GOT = State();
        if (MODE != 2) {
            const auto KEY = [] { Key(SUB_KEYRIGHTARROW); };
            ExpectStepsReach(
                SETUP, [&] { WHICH == 0 ? ForwardWordBy(KEY) : ForwardStructureBy(KEY); }, GOT, BEFORE);
        }
        if (SOUNDSTEPS)
            ExpectStepsReach(
                SETUP, [&] { WHICH == 0 ? ForwardWordBy(SUB_KEYRIGHTARROW) : ForwardStructureBy(SUB_KEYRIGHTARROW); },
                GOT, BEFORE);
    }
}

TEST_F(JumpsTest, SelectAll) {
    for (int MODE : {0, 1, 2}) {
        Put("ab\rcd\ref", MODE, 4, 3);
        Key(SUB_SELECTALL);
        EXPECT_EQ(CURSORMODE, 1);
        EXPECT_EQ(RankOf(ID1), 0);
        EXPECT_EQ(RankOf(ID2), 7);
        EXPECT_EQ(RankOf(STARTINDEX), 0);
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, 2}));
        EXPECT_EQ(CURSOR2, (VECTOR2I{3, 4}));
    }
    // Without wrapping and scrolled sideways, the first cell is brought
    // into view.
    Put(std::string(100, 'a') + "\rb", 2, 90, 0, 40);
    Key(SUB_SELECTALL);
    EXPECT_EQ(RankOf(ID1), 0);
    EXPECT_EQ(CURSOR1.Y, 2);
    EXPECT_GE(CURSOR1.X, PADLEFT + 1);
    EXPECT_LE(CURSOR1.X, PADLEFT + TEXTWIDTH);
}

TEST_F(JumpsTest, SelectTheScreenRow) {
    struct CASE {
        const char* NAME;
        int MODE;
        std::string TEXT;
        int64_t AT;
        int32_t SCROLL;
        int64_t AT1, AT2;
    };
    const CASE CASES[] = {
        {"a line with its CR", 1, "abc\rdef", 1, 1, 0, 3},
        {"the last line", 1, "abc\rdef", 5, 1, 4, 6},
        {"a wrapped row", 0, "abcdefghijklm", 11, 1, 10, 12},
        {"a word-wrapped row", 1, "abcd efghijk", 2, 1, 0, 4},
        // Counted from the first shown column: HSCROLL - 1 cells on.
        {"scrolled sideways", 2, "abcdefghij\rxyz", 4, 3, 2, 12},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        Box(10, 6);
        Put(C.TEXT, C.MODE, C.AT, 0, C.SCROLL);
        SUB_SELECTVISIBLELINE();
        EXPECT_EQ(CURSORMODE, 1);
        EXPECT_EQ(RankOf(ID1), C.AT1);
        EXPECT_EQ(RankOf(ID2), C.AT2);
    }
    // F4 on a three-letter line selects the four cells up to its CR, and
    // the selection stays after the dispatcher's layout.
    Put("abc\rdef", 1, 2);
    Key(SUB_SELECTVISIBLELINE);
    EXPECT_EQ(RankOf(ID1), 0);
    EXPECT_EQ(RankOf(ID2), 3);
    EXPECT_EQ(CURSOR2, (VECTOR2I{5, 2}));
}

TEST_F(JumpsTest, Esc) {
    Put("abc def", 1, 1);
    CURSORMODE = 1;
    ID2 = CellAt(5);
    HOLDINGCTRL = HOLDINGALT = HOLDINGSHIFT = 1;
    // With a selection Esc drops it and keeps the mode.
    SUB_KEYESC();
    EXPECT_EQ(ID2, ID1);
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(HOLDINGCTRL, -1);
    EXPECT_EQ(HOLDINGALT, -1);
    EXPECT_EQ(HOLDINGSHIFT, -1);
    // Without one it flips the mode, each time.
    SUB_KEYESC();
    EXPECT_EQ(CURSORMODE, -1);
    SUB_KEYESC();
    EXPECT_EQ(CURSORMODE, 1);
    EXPECT_EQ(RankOf(ID1), 1);
}
