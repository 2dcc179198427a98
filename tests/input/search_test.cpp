// Find next and find previous of search term 1: exact matching, overlapping
// occurrences, the text's ends (no wrap-around), the view following the
// cursor, and the quick moves against their arrow steps run one by one.
#include <cstring>
#include <random>
#include <string>

#include "navigation_fixture.h"
#include "render/pixels.h"

using navfixture::RankOf;
using navfixture::State;

namespace {

class SearchTest : public navfixture::NAVTEST {};

struct FINDCASE {
    const char* NAME;
    std::string TEXT, TERM;
    int64_t AT;
    void (*KEY)();
    int64_t AT_AFTER;
};

const std::string SEARCHES = "Search here, search there, Search everywhere";

const FINDCASE FINDCASES[] = {
    {"next occurrence, the lower-case one skipped", SEARCHES, "Search", 0, SUB_FINDNEXT, 27},
    {"after the last occurrence", SEARCHES, "Search", 27, SUB_FINDNEXT, 27},
    {"previous occurrence", SEARCHES, "Search", 27, SUB_FINDPREV, 0},
    {"an occurrence must end before cursor 1", SEARCHES, "Search", 5, SUB_FINDPREV, 5},
    {"before the first occurrence", SEARCHES, "search", 2, SUB_FINDPREV, 2},
    {"empty term, next", SEARCHES, "", 0, SUB_FINDNEXT, 0},
    {"empty term, previous", SEARCHES, "", 30, SUB_FINDPREV, 30},
    {"overlapping, next from the first", "aaaa", "aa", 0, SUB_FINDNEXT, 1},
    {"overlapping, next from the second", "aaaa", "aa", 1, SUB_FINDNEXT, 2},
    {"overlapping, next from the last one", "aaaa", "aa", 2, SUB_FINDNEXT, 2},
    {"overlapping, previous from the end", "aaaa", "aa", 3, SUB_FINDPREV, 1},
    {"overlapping, previous from the middle", "aaaa", "aa", 2, SUB_FINDPREV, 0},
    {"overlapping, none ends before", "aaaa", "aa", 1, SUB_FINDPREV, 1},
    {"overlapping longer term, next", "ababab", "aba", 0, SUB_FINDNEXT, 2},
    {"overlapping longer term, previous", "ababab", "aba", 5, SUB_FINDPREV, 2},
    {"one starting at cursor 1 is not found", "XYab", "XY", 0, SUB_FINDNEXT, 0},
    {"one ending on cursor 1 is not found", "xyXY", "XY", 3, SUB_FINDPREV, 3},
    {"one ending just before cursor 1", "abXYc", "XY", 4, SUB_FINDPREV, 2},
    {"a line end in the term", "ab\rcd", "b\rc", 0, SUB_FINDNEXT, 1},
    {"an LF never matches", "ab\rcd", "b\nc", 0, SUB_FINDNEXT, 0},
    {"a term longer than the text", "abc", "abcd", 0, SUB_FINDNEXT, 0},
    {"next on the last cell", "abab", "b", 3, SUB_FINDNEXT, 3},
    {"previous on the first cell", "abab", "a", 0, SUB_FINDPREV, 0},
    {"a partial match falls back", "aabaabaaab", "aaab", 0, SUB_FINDNEXT, 6},
    {"a partial match falls back, previous", "baaabaaba", "baaa", 8, SUB_FINDPREV, 0},
};

// Where the search finds the occurrence, worked out on the text as a
// string: the number of right steps for find next, of left steps for find
// previous; 0 when there is none.
int64_t NextSteps(const std::string& TEXT, int64_t AT, const std::string& TERM) {
    if (TERM.empty() || AT + 1 >= int64_t(TEXT.size())) return 0;
    const size_t J = TEXT.substr(size_t(AT) + 1).find(TERM);
    return J == std::string::npos ? 0 : int64_t(J) + 1;
}
int64_t PrevSteps(const std::string& TEXT, int64_t AT, const std::string& TERM) {
    if (TERM.empty() || AT == 0) return 0;
    const std::string T = TEXT.substr(0, size_t(AT));
    const size_t J = T.rfind(TERM);
    return J == std::string::npos ? 0 : int64_t(T.size() - J);
}

}  // namespace

TEST_F(SearchTest, WhereTheSearchesLand) {
    for (const FINDCASE& C : FINDCASES) {
        SCOPED_TRACE(C.NAME);
        SEARCHLIST[1] = C.TERM;
        Put(C.TEXT, 1, C.AT);
        STATUSMESSAGE = "before";
        Key(C.KEY);
        EXPECT_EQ(RankOf(ID1), C.AT_AFTER);
        EXPECT_EQ(STATUSMESSAGE, "before");
        EXPECT_EQ(editfixture::ChainText(), C.TEXT);
        EXPECT_EQ(SEARCHLIST[1], C.TERM);
    }
}

TEST_F(SearchTest, TheStartUpTermAndOnlyTermOne) {
    ASSERT_EQ(SEARCHLIST[1], "Search");
    SEARCHLIST[2] = "here";
    Put(SEARCHES, 1, 0);
    Key(SUB_FINDNEXT);
    EXPECT_EQ(RankOf(ID1), 27);
}

TEST_F(SearchTest, TheViewFollows) {
    Box(10, 6);
    std::string TEXT;
    for (int I = 0; I < 40; ++I) TEXT += (I == 33 ? "key\r" : "row\r");  // line I at 4 I
    SEARCHLIST[1] = "key";
    for (int MODE : {0, 1, 2}) {
        SCOPED_TRACE("wrap mode " + std::to_string(MODE));
        Put(TEXT, MODE, 0);
        Key(SUB_FINDNEXT);
        EXPECT_EQ(RankOf(ID1), 4 * 33);
        EXPECT_EQ(RankOf(STARTINDEX), 4 * 29);
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, PADTOP + 5}));
        // Back up from near the end: the view goes up line by line with
        // cursor 1, which ends in the top row.
        Put(TEXT, MODE, 4 * 38, 4 * 35);
        Key(SUB_FINDPREV);
        EXPECT_EQ(RankOf(ID1), 4 * 33);
        EXPECT_EQ(RankOf(STARTINDEX), 4 * 33 - 1);
        EXPECT_EQ(CURSOR1, (VECTOR2I{2, PADTOP + 2}));
    }
}

// Without wrapping: from a line scrolled sideways to a line far below whose
// occurrence lies left of the shown columns, the view shows that line from
// its start; from a row's end the right steps reset the scroll.
TEST_F(SearchTest, WithoutWrappingTheScrollFollows) {
    Box(10, 6);
    std::string TEXT = "abcdefghijklmnopqrstuvwxyz0123\r";  // 0 .. 30
    for (int I = 0; I < 20; ++I) TEXT += "row\r";           // line I + 1 at 31 + 4 I
    TEXT += "key";                                          // 111
    SEARCHLIST[1] = "key";
    Put(TEXT, 2, 14, 0, 10);
    ASSERT_EQ(CURSOR1.X, PADLEFT + 6);
    Key(SUB_FINDNEXT);
    EXPECT_EQ(RankOf(ID1), 111);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(RankOf(STARTINDEX), 31 + 4 * 16);
    EXPECT_EQ(CURSOR1, (VECTOR2I{2, PADTOP + 5}));

    Put("abcdefghijklmn\rxxxxxxxkey", 2, 14, 0, 7);  // on the CR, text column 9
    ASSERT_EQ(CURSOR1.X, PADLEFT + 9);
    Key(SUB_FINDNEXT);
    EXPECT_EQ(RankOf(ID1), 22);
    EXPECT_EQ(HSCROLL, 1);
    EXPECT_EQ(CURSOR1, (VECTOR2I{9, 3}));
}

// Without wrapping, a line too long for the layout (its end W x H cells or
// more from its start) takes the rest of the text into one row, which stops
// the scrolling after cursor 1 there.
TEST_F(SearchTest, ALineTooLongToLayOutHoldsTheView) {
    // The long line also where it straddles two of the pieces (4096 cells,
    // then longer) in which the text is read to measure its lines.
    for (int LINES : {20, 1012}) {
        SCOPED_TRACE(std::to_string(LINES) + " short lines before it");
        Box(10, 6);
        std::string TEXT;
        for (int I = 0; I < LINES; ++I) TEXT += "s00\r";  // 0 .. 4 x LINES - 1
        const int64_t LONG = 4 * LINES;
        TEXT += std::string(100, 'x') + "\r";          // LONG .. LONG + 100
        for (int I = 0; I < 20; ++I) TEXT += "t00\r";  // LONG + 101 .. LONG + 180
        const int64_t AT = LONG + 181;
        TEXT += "NEEDLE";
        SEARCHLIST[1] = "NEEDLE";
        Put(TEXT, 2, 0);
        Key(SUB_FINDNEXT);
        EXPECT_EQ(RankOf(ID1), AT);
        EXPECT_EQ(RankOf(STARTINDEX), LONG - 4 * 4);
        EXPECT_EQ(VISIBLELINES, 5);
        EXPECT_EQ(CURSOR1.Y, PADTOP + 5);
        EXPECT_EQ(HSCROLL, AT - LONG + 1 - TEXTWIDTH + 1);
    }
}

// Find next against its right steps run one by one (as the right key
// pressed step by step in wrap modes 0 and 1, and as right steps with
// nothing laid out between them where those keep the view sound); find
// previous against its left steps each followed by a new layout, exactly,
// also before the dispatcher's layout.
TEST_F(SearchTest, SearchesMatchTheirSteps) {
    std::mt19937 G(5);
    for (int ROUND = 0; ROUND < 240; ++ROUND) {
        const int MODE = ROUND % 3;
        const std::string SOURCE = navfixture::RandomText(G, 100 + size_t(G() % 1500));
        const int16_t W = int16_t(6 + G() % 15), H = int16_t(4 + G() % 10);
        Box(W, H);
        Put(SOURCE, MODE, 0);
        const std::string TEXT = editfixture::ChainText();
        const int64_t LENGTH = int64_t(TEXT.size());
        const int64_t AT = int64_t(G() % uint64_t(LENGTH));
        const int64_t START = std::max<int64_t>(0, AT - int64_t(G() % 30));
        const size_t FROM = G() % TEXT.size();
        SEARCHLIST[1] = TEXT.substr(FROM, 1 + G() % 4);
        const bool NEXT = G() % 2;
        const auto SETUP = [&] { PutSettled(W, H, TEXT, MODE, AT, START); };
        SCOPED_TRACE("round " + std::to_string(ROUND) + (NEXT ? ", next" : ", previous"));
        SETUP();
        const auto BEFORE = State();
        const bool SOUNDSTEPS = UnrefreshedStepsKeepTheView(MODE);
        if (!NEXT) {
            ExpectBackwardLikeSteps(
                SETUP, [&] { navfixture::LiteralLeftRefreshed(PrevSteps(TEXT, RankOf(ID1), SEARCHLIST[1])); },
                SUB_FINDPREV, BEFORE);
            continue;
        }
        const int64_t STEPS = NextSteps(TEXT, RankOf(ID1), SEARCHLIST[1]);
        SETUP();
        SUB_FINDNEXT();
        Settle();
        const auto GOT = State();
        EXPECT_EQ(GOT.AT1, BEFORE.AT1 + STEPS);
        if (MODE != 2) {
            SETUP();
            for (int64_t I = 0; I < STEPS; ++I) Key(SUB_KEYRIGHTARROW);
            EXPECT_EQ(GOT, State()) << "from " << BEFORE;
        }
        if (SOUNDSTEPS)
            ExpectStepsReach(
                SETUP, [&] { navfixture::LiteralRight(STEPS); }, GOT, BEFORE);
    }
}

// Find previous with cursor 2 scrolled out of view above (selection mode):
// each left step's calibration keeps cursor 2 until the view reaches its
// row, then pulls it onto cursor 1. The quick move must leave cursor 2
// where the steps run one by one leave it.
TEST_F(SearchTest, PreviousMovesCursorTwoAsItsStepsDo) {
    std::mt19937 G(17);
    int CAUGHT = 0, KEPT = 0;
    for (int ROUND = 0; ROUND < 300; ++ROUND) {
        const int MODE = ROUND % 3;
        const std::string SOURCE = navfixture::RandomText(G, 200 + size_t(G() % 1200));
        const int16_t W = int16_t(6 + G() % 15), H = int16_t(4 + G() % 10);
        Box(W, H);
        Put(SOURCE, MODE, 0);
        const std::string TEXT = editfixture::ChainText();
        const int64_t LENGTH = int64_t(TEXT.size());
        const int64_t AT = LENGTH / 2 + int64_t(G() % uint64_t(LENGTH / 2));
        const int64_t START = std::max<int64_t>(1, AT - int64_t(G() % 30));
        const int64_t AT2 = int64_t(G() % uint64_t(START));
        const int64_t FROM = int64_t(G() % uint64_t(AT));
        SEARCHLIST[1] = TEXT.substr(size_t(FROM), 1 + G() % 3);
        const auto SETUP = [&] {
            PutSettled(W, H, TEXT, MODE, AT, START);
            CURSORMODE = 1;
            ID2 = editfixture::CellAt(AT2);
            SUB_MAPANDCALIBRATE();
        };
        SETUP();
        if (RankOf(ID2) != AT2 || !FUNC_CELLAFTER(ID2, STARTINDEX)) continue;  // cursor 2 not above the view
        SCOPED_TRACE("round " + std::to_string(ROUND));
        const auto BEFORE = State();
        ExpectBackwardLikeSteps(
            SETUP, [&] { navfixture::LiteralLeftRefreshed(PrevSteps(TEXT, RankOf(ID1), SEARCHLIST[1])); }, SUB_FINDPREV,
            BEFORE);
        (RankOf(ID2) == AT2 ? KEPT : CAUGHT)++;
    }
    // Both outcomes occur often enough to count.
    EXPECT_GT(CAUGHT, 30);
    EXPECT_GT(KEPT, 30);
}

// The text is read in pieces, the first of 2 x GATHERPART characters, the
// others of 4 x GATHERPART, and long pieces are read by several threads:
// occurrences that straddle two pieces, lie wholly in the first or the last
// one, or overlap, in a text of several pieces, land where the string
// search of the whole text puts them.
TEST_F(SearchTest, OccurrencesAcrossPieces) {
    struct KEEPPART {
        int64_t PART = GATHERPART;
        int32_t THREADS = RENDERTHREADS;
        ~KEEPPART() {
            GATHERPART = PART;
            RENDERTHREADS = THREADS;
        }
    } KEEP;
    GATHERPART = 1000;
    RENDERTHREADS = 4;
    // Read from cursor 1 at AT on, the pieces end 2000, 6000, 10000, 14000
    // ... cells after AT (before it, going back).
    std::string TEXT(size_t(60000), 'x');
    for (size_t I = 0; I < TEXT.size(); I += 97) TEXT[I] = ' ';
    struct PLACED {
        int64_t AT;  // cursor 1
        int64_t TERMAT;
        const char* TERM;
        void (*KEY)();
    };
    const PLACED CASES[] = {
        {0, 1998, "ABCDEF", SUB_FINDNEXT},               // across the first boundary
        {5, 6001, "ABCDEF", SUB_FINDNEXT},               // across the second
        {7, 38004, "ABCDEF", SUB_FINDNEXT},              // across the tenth
        {0, 59900, "ABAB", SUB_FINDNEXT},                // in the last piece
        {59000, 59000 - 2003, "ABCDEF", SUB_FINDPREV},   // across a boundary counted from the end
        {59000, 59000 - 10004, "ABCDEF", SUB_FINDPREV},  // across the third, counted from the end
        {59000, 4, "ABAB", SUB_FINDPREV},                // in the first piece, going back
    };
    for (const PLACED& C : CASES) {
        std::string T = TEXT;
        T.replace(size_t(C.TERMAT), std::strlen(C.TERM), C.TERM);
        if (std::string(C.TERM) == "ABAB") T.replace(size_t(C.TERMAT), 6, "ABABAB");
        SEARCHLIST[1] = C.TERM;
        Put(T, 1, C.AT);
        Key(C.KEY);
        const int64_t STEPS = C.KEY == SUB_FINDNEXT ? NextSteps(T, C.AT, C.TERM) : -PrevSteps(T, C.AT, C.TERM);
        ASSERT_NE(STEPS, 0);
        EXPECT_EQ(RankOf(ID1), C.AT + STEPS) << C.TERMAT;
    }
}
