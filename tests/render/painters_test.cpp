// The body painters in their three print modes and the two cursors: the
// characters and colours of painted cells (screen buffer tags, and pixels
// against cells drawn by the platform alone in hand-derived colours), the
// bracket hues, the selection, the search hits and misspelt words.
#include "render_fixture.h"

using namespace renderfixture;

namespace {

// Palette colours at the start-up phase 0.05: depth 0 (the plain text
// colour), depth 1 (0.05 + 0.1414..: 1.1485 of the way from entry 2 to 3)
// and depth 2 (0.05 + 0.2828..).
const uint32_t DEPTH0 = RGBA(103, 202, 198);
const uint32_t DEPTH1 = RGBA(176, 243, 230);
const uint32_t DEPTH2 = RGBA(119, 171, 86);

class Painters : public ::testing::Test {
protected:
    void SetUp() override {
        SUB_STARTSTATE();
        SUB_CLEARSCREEN();
    }
    void BODY() {
        SUB_CLEARSCREEN();
        SUB_PRINTBODYTEXTGENERAL();
    }
    void BODYANDCURSORS() {
        BODY();
        SUB_PRINTCURSOR2();
        SUB_PRINTCURSOR1();
    }
    // The cell of text character N of body row ROW (no sideways scroll).
    static std::vector<uint32_t> CELL(int32_t N, int32_t ROW = 1) {
        return CELLPIXELS(SCRMAINHAND, PADLEFT + N, PADTOP + ROW);
    }
    // The word of the dictionary that makes WORD's slot occupied.
    static void KNOW(const std::string& WORD) { SUB_DICTIONARYADDLINE("\"" + WORD + "\",\"n.\",\"\""); }
};

const char FULLBLOCK = char(219);

TEST_F(Painters, FastPainter) {
    PLAINPRINT = 1;
    SUB_LOADTEXT(std::string("a(") + FULLBLOCK + " b", 5);
    BODY();
    EXPECT_EQ(ROWTEXT(2).substr(0, 8), std::string("  a(") + FULLBLOCK + " b ");
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 9, 'a'));
    EXPECT_EQ(TAGGED(3, 2), TAG(12, 9, '('));  // no bracket hues in this mode
    EXPECT_EQ(CELLTEXT(7, 2), "");             // past the row's end
    EXPECT_EQ(CELL(3), REFERENCECELL(FULLBLOCK, DEPTH0, TEXTBACK));
    EXPECT_EQ(PIXEL(4 * 8, 34), DEPTH0);
    EXPECT_EQ(PIXEL(5 * 8, 34), RGBA(0, 19, 31));  // TEXTBACK over black
    EXPECT_EQ(PIXEL(7 * 8, 34), OPAQUEBLACK);
    // Scrolled sideways: each row from column HSCROLL, at most the box's 68
    // characters; a row shorter than HSCROLL shows nothing.
    TEXTWRAPPING = 2;
    std::string LINE;
    for (int I = 0; I < 80; I++) LINE += char('a' + I % 26);
    SUB_LOADTEXT(LINE + "\rxy", 1);
    HSCROLL = 3;
    SUB_MAPANDCALIBRATE();
    BODY();
    EXPECT_EQ(ROWTEXT(2), "  " + LINE.substr(2, 68) + "  ");
    EXPECT_EQ(TAGGED(69, 2), TAG(12, 9, LINE[69]));
    EXPECT_EQ(ROWTEXT(3), std::string(72, ' '));
}

TEST_F(Painters, PrintModeCycle) {
    struct STEP {
        int16_t PLAIN, TYPO;
        const char* MESSAGE;
    };
    const STEP STEPS[] = {
        {1, -1, "Toggle plain print on"}, {-1, 1, "Toggle typo print on"}, {-1, -1, "Toggle default print"}};
    for (const STEP& S : STEPS) {
        SUB_PRINTMODECYCLE();
        EXPECT_EQ(PLAINPRINT, S.PLAIN);
        EXPECT_EQ(TYPOPRINT, S.TYPO);
        EXPECT_EQ(STATUSMESSAGE, S.MESSAGE);
    }
    // Both switches on (two commands): the painter shows fast print, and
    // the cycle goes on from there.
    PLAINPRINT = TYPOPRINT = 1;
    SUB_PRINTMODECYCLE();
    EXPECT_EQ(PLAINPRINT, -1);
    EXPECT_EQ(TYPOPRINT, 1);
}

TEST_F(Painters, TypoPainter) {
    TYPOPRINT = 1;
    KNOW("don");
    KNOW("stop");
    SUB_LOADTEXT("Don't STOP", 1);
    BODY();
    EXPECT_EQ(ROWTEXT(2).substr(2, 10), "Don't STOP");
    const int BACKS[] = {9, 9, 9, 9, 4, 9, 9, 9, 9, 9};  // only "t" is unknown
    for (int32_t N = 1; N <= 10; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, BACKS[N - 1], "Don't STOP"[N - 1])) << N;
    EXPECT_EQ(CELL(5), REFERENCECELL('t', DEPTH0, TEXTTYPO));
    EXPECT_EQ(CELL(4), REFERENCECELL('\'', DEPTH0, TEXTBACK));
    EXPECT_EQ(PIXEL(6 * 8, 34), RGBA(200, 0, 0));  // TEXTTYPO over black

    // With whitespace shown the line end "~" is no delimiter: "ab~" and
    // "cd" are the words, and "ab~" is not in the dictionary.
    KNOW("ab");
    KNOW("cd");
    SUB_LOADTEXT("ab\rcd x", 1);
    BODY();
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 9, 'a'));
    TEXTWHITESPACETOGGLE = 1;
    SUB_MAPANDCALIBRATE();
    BODY();
    EXPECT_EQ(ROWTEXT(2).substr(2, 3), "ab~");
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 4, 'a'));
    EXPECT_EQ(TAGGED(4, 2), TAG(12, 4, '~'));
    EXPECT_EQ(TAGGED(2, 3), TAG(12, 9, 'c'));
    EXPECT_EQ(TAGGED(4, 3), TAG(12, 9, ' '));
    EXPECT_EQ(TAGGED(5, 3), TAG(12, 4, 'x'));

    // An empty dictionary knows no word.
    SUB_DICTIONARYCLEAR();
    TEXTWHITESPACETOGGLE = -1;
    SUB_LOADTEXT("stop, go", 1);
    BODY();
    const int EMPTY[] = {4, 4, 4, 4, 9, 9, 4, 4};
    for (int32_t N = 1; N <= 8; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, EMPTY[N - 1], "stop, go"[N - 1])) << N;

    // The words are those of the shown part: scrolled sideways by two,
    // "xxdon" shows as "don", which is looked up as such.
    KNOW("don");
    TEXTWRAPPING = 2;
    SUB_LOADTEXT("xxdon go", 1);
    BODY();
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 4, 'x'));
    HSCROLL = 3;
    SUB_MAPANDCALIBRATE();
    BODY();
    EXPECT_EQ(ROWTEXT(2).substr(2, 6), "don go");
    const int SHOWN[] = {9, 9, 9, 9, 4, 4};
    for (int32_t N = 1; N <= 6; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, SHOWN[N - 1], "don go"[N - 1])) << N;
}

// f(a[b]c)( with structure shading at phase 0.05: parentheses one level
// deep, square brackets two; after the closing parenthesis the depth is 0
// again, so the last "(" opens level 1 anew.
TEST_F(Painters, BracketHuesByDepth) {
    SUB_LOADTEXT("f(a[b]c)(", 1);
    BODY();
    const uint32_t HUES[] = {DEPTH0, DEPTH1, DEPTH0, DEPTH2, DEPTH0, DEPTH2, DEPTH0, DEPTH1, DEPTH1};
    for (int32_t N = 1; N <= 9; N++) EXPECT_EQ(CELL(N), REFERENCECELL("f(a[b]c)("[N - 1], HUES[N - 1], TEXTBACK)) << N;
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 9, 'f'));
    EXPECT_EQ(TAGGED(3, 2), TAG(7, 9, '('));  // a hue matches no colour of the table

    // The colon and the double quote are drawn one level deeper and leave
    // the depth as it was.
    SUB_LOADTEXT("a:(\"(", 1);
    BODY();
    const uint32_t COLON[] = {DEPTH0, DEPTH1, DEPTH1, DEPTH2, DEPTH2};
    for (int32_t N = 1; N <= 5; N++) EXPECT_EQ(CELL(N), REFERENCECELL("a:(\"("[N - 1], COLON[N - 1], TEXTBACK)) << N;

    // Without shading every bracket has the colour of phase 0.05 alone,
    // which is the plain text colour.
    STRUCTUREEFFECTSTOGGLE = -1;
    SUB_LOADTEXT("([x])", 1);
    BODY();
    for (int32_t N = 1; N <= 5; N++) EXPECT_EQ(CELL(N), REFERENCECELL("([x])"[N - 1], DEPTH0, TEXTBACK)) << N;
    EXPECT_EQ(TAGGED(3, 2), TAG(12, 9, '['));
}

TEST_F(Painters, SearchHits) {
    SUB_LOADTEXT("Search me", 3);
    BODY();
    for (int32_t N = 1; N <= 9; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, N <= 6 ? 14 : 9, "Search me"[N - 1])) << N;
    EXPECT_EQ(CELL(1), REFERENCECELL('S', DEPTH0, TEXTSEARCHBACK));

    // A term of two equal letters over four: the hit moves 1, 2, 3, then
    // finds none; all four are marked.
    SEARCHLIST[1] = "aa";
    SUB_LOADTEXT("aaaab", 5);
    BODY();
    for (int32_t N = 1; N <= 5; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, N <= 4 ? 14 : 9, "aaaab"[N - 1])) << N;

    // An empty term marks nothing; the other terms go on.
    SEARCHLIST[1] = "";
    SEARCHLIST[2] = "b";
    SEARCHLIST[10] = "cd";
    SUB_LOADTEXT("abcb\rxcd", 1);
    BODY();
    const int ROW1[] = {9, 14, 9, 14};
    for (int32_t N = 1; N <= 4; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, ROW1[N - 1], "abcb"[N - 1])) << N;
    EXPECT_EQ(TAGGED(2, 3), TAG(12, 9, 'x'));
    EXPECT_EQ(TAGGED(3, 3), TAG(12, 14, 'c'));
    EXPECT_EQ(TAGGED(4, 3), TAG(12, 14, 'd'));

    // All ten terms mark their hits; hits of different terms may overlap.
    struct CASE {
        std::vector<std::string> TERMS;  // terms 1 to 10
        std::string TEXT;
        std::string MARKED;  // "x" under each character on TEXTSEARCHBACK
    };
    const CASE CASES[] = {
        {{"a", "c", "e", "g", "i", "k", "m", "o", "q", "s"}, "abcdefghijklmnopqrst", "x.x.x.x.x.x.x.x.x.x."},
        {{"ab", "", "", "", "", "", "", "", "", "bc"}, "zabczbcab", ".xxx.xxxx"},
        {{"bcb", "cbc", "", "", "", "", "", "", "", ""}, "abcbcbd", ".xxxxx."},
    };
    for (const CASE& C : CASES) {
        for (int32_t S = 1; S <= 10; S++) SEARCHLIST[size_t(S)] = C.TERMS[size_t(S - 1)];
        SUB_LOADTEXT(C.TEXT, 1);
        BODY();
        for (size_t N = 1; N < C.TEXT.size(); N++)  // the first cell is cursor 1's
            EXPECT_EQ(TAGGED(int32_t(2 + N), 2), TAG(12, C.MARKED[N] == 'x' ? 14 : 9, C.TEXT[N])) << C.TEXT << " " << N;
    }
}

// Without wrapping, a hit that lies wholly in a part of a line scrolled out
// of the box is passed over, and the term's later hits in view are marked.
TEST_F(Painters, SearchHitsBesideTheScrolledPart) {
    TEXTWRAPPING = 2;
    HSCROLL = 2;
    SEARCHLIST[1] = "z";
    SUB_LOADTEXT("zazb\rzczd\r", 2);
    ASSERT_EQ(FUNC_PROJECTVISIBLE(), "zazb zczd ");
    BODY();
    EXPECT_EQ(ROWTEXT(2).substr(2, 4), "azb ");
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 9, 'a'));
    EXPECT_EQ(TAGGED(3, 2), TAG(12, 14, 'z'));
    EXPECT_EQ(TAGGED(4, 2), TAG(12, 9, 'b'));
    EXPECT_EQ(ROWTEXT(3).substr(2, 4), "czd ");
    EXPECT_EQ(TAGGED(3, 3), TAG(12, 14, 'z'));
    EXPECT_EQ(TAGGED(4, 3), TAG(12, 9, 'd'));
}

// Scrolled sideways by HSCROLL - 1 columns (a value that stays in force
// when the wrap mode changes): every row is shown from column HSCROLL, and
// the selection and the search hits stay on the characters they belong to
// in every row, whatever the rows hide on their left.
TEST_F(Painters, ScrolledSidewaysInEveryWrapMode) {
    struct CASE {
        int16_t WRAP;
        int ROW1[5], ROW2[5];  // backgrounds of the shown "cdef " and "ijkl "
    };
    // Cursor 1 on "d", cursor 2 on "j". Without wrapping the cursors are
    // placed in the shown columns (on "d" and "j"); in the wrap modes they
    // keep the columns of the unscrolled rows (over "f" and "l"), and the
    // selection runs between the cells where they are drawn.
    const CASE CASES[] = {
        {0, {9, 9, 9, 9, 4}, {4, 4, 4, 9, 9}},
        {1, {9, 9, 9, 9, 4}, {4, 4, 4, 9, 9}},
        {2, {9, 9, 4, 4, 4}, {4, 9, 9, 9, 9}},
    };
    for (const CASE& C : CASES) {
        TEXTWRAPPING = C.WRAP;
        HSCROLL = 1;
        SUB_LOADTEXT("abcdef\rghijkl\rmn", 4, 11);
        HSCROLL = 3;
        SUB_MAPANDCALIBRATE();
        BODY();
        EXPECT_EQ(ROWTEXT(2).substr(2, 6), "cdef  ") << C.WRAP;
        EXPECT_EQ(ROWTEXT(3).substr(2, 6), "ijkl  ") << C.WRAP;
        EXPECT_EQ(CELLTEXT(2, 4), "") << C.WRAP;  // "mn" is shorter than HSCROLL
        for (int32_t N = 1; N <= 5; N++) {
            EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, C.ROW1[N - 1], "cdef "[N - 1])) << C.WRAP << " " << N;
            EXPECT_EQ(TAGGED(1 + N, 3), TAG(12, C.ROW2[N - 1], "ijkl "[N - 1])) << C.WRAP << " " << N;
        }
    }
    // A term's hits, one of them hidden left of the first shown column:
    // only the "z" characters in view are marked, in every row.
    SEARCHLIST[1] = "z";
    for (int16_t WRAP : {0, 1, 2}) {
        TEXTWRAPPING = WRAP;
        HSCROLL = 1;
        SUB_LOADTEXT("zazb\rzczd\r", 1);
        HSCROLL = 2;
        SUB_MAPANDCALIBRATE();
        BODY();
        for (int32_t N = 1; N <= 4; N++) {
            EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, N == 2 ? 14 : 9, "azb "[N - 1])) << WRAP << " " << N;
            EXPECT_EQ(TAGGED(1 + N, 3), TAG(12, N == 2 ? 14 : 9, "czd "[N - 1])) << WRAP << " " << N;
        }
    }
}

TEST_F(Painters, Selection) {
    // Cursor 1 on the 5th character, cursor 2 on the 9th: 6 to 8 are
    // highlighted, 5 and 9 are the cursors' own; a search hit wins.
    SEARCHLIST[2] = "g";
    SUB_LOADTEXT("abcdefghijkl", 5, 9);
    BODY();
    const int BACKS[] = {9, 9, 9, 9, 9, 4, 14, 4, 9, 9};
    for (int32_t N = 1; N <= 10; N++) EXPECT_EQ(TAGGED(1 + N, 2), TAG(12, BACKS[N - 1], "abcdefghij"[N - 1])) << N;
    EXPECT_EQ(CELL(6), REFERENCECELL('f', DEPTH0, TEXTHIGH));
    EXPECT_EQ(CELL(7), REFERENCECELL('g', DEPTH0, TEXTSEARCHBACK));
    SUB_PRINTCURSOR2();
    SUB_PRINTCURSOR1();
    EXPECT_EQ(TAGGED(6, 2), TAG(7, 3, 'e'));
    EXPECT_EQ(TAGGED(10, 2), TAG(15, 5, 'i'));
    EXPECT_EQ(CELL(5), REFERENCECELL('e', OPAQUEBLACK, CURSOR1BACK));
    EXPECT_EQ(CELL(9), REFERENCECELL('i', CURSORSTDFACE, CURSOR2BACK));

    // Cursor 2 past the view: everything after cursor 1 in view is
    // highlighted, to the last laid-out row.
    std::string TEXT;
    for (int I = 0; I < 30; I++) TEXT += "line\r";
    SUB_LOADTEXT(TEXT, 2, 140);
    ASSERT_EQ(CURSOR2.X, -1);
    ASSERT_EQ(VISIBLELINES, 18);
    BODY();
    EXPECT_EQ(TAGGED(2, 2), TAG(12, 9, 'l'));
    EXPECT_EQ(TAGGED(3, 2), TAG(12, 9, 'i'));
    EXPECT_EQ(TAGGED(4, 2), TAG(12, 4, 'n'));
    EXPECT_EQ(TAGGED(6, 19), TAG(12, 4, ' '));
    EXPECT_EQ(CELLTEXT(2, 20), "");

    // Also when the view holds more than 16384 characters after cursor 1:
    // unwrapped lines of 1200 characters, the 18th row starting at position
    // 20417 of the visible text.
    TEXT.clear();
    for (int I = 0; I < 20; I++) TEXT += std::string(1200, 'w') + "\r";
    TEXTWRAPPING = 2;
    SUB_LOADTEXT(TEXT, 1, 20 * 1201);
    ASSERT_EQ(CURSOR2.X, -1);
    ASSERT_EQ(VISIBLELINES, 18);
    BODY();
    for (int32_t Y = 2; Y <= 19; Y++) {
        EXPECT_EQ(TAGGED(2, Y), TAG(12, Y == 2 ? 9 : 4, 'w')) << Y;
        EXPECT_EQ(TAGGED(69, Y), TAG(12, 4, 'w')) << Y;
    }
}

TEST_F(Painters, WhitespaceDisplay) {
    TEXTWHITESPACETOGGLE = 1;
    SEARCHLIST[1] = "b";
    SUB_LOADTEXT("ab\rc", 1, 4);
    BODY();
    // The row filled with "_" to the box width; no selection, no hits.
    EXPECT_EQ(ROWTEXT(2), "  ab~" + std::string(65, '_') + "  ");
    EXPECT_EQ(ROWTEXT(3), "  c" + std::string(67, '_') + "  ");
    EXPECT_EQ(TAGGED(3, 2), TAG(12, 9, 'b'));
    EXPECT_EQ(TAGGED(69, 2), TAG(12, 9, '_'));
    // A line longer than the box (no wrapping) gets none.
    TEXTWRAPPING = 2;
    SUB_LOADTEXT(std::string(80, 'w') + "\rz", 1);
    BODY();
    EXPECT_EQ(ROWTEXT(2), "  " + std::string(68, 'w') + "  ");
    EXPECT_EQ(ROWTEXT(3), "  z" + std::string(67, '_') + "  ");
}

TEST_F(Painters, CursorOne) {
    SUB_LOADTEXT("a b\rc", 2);
    BODYANDCURSORS();
    // A blank shows as "_"; nothing selected: the mixed background.
    EXPECT_EQ(TAGGED(3, 2), TAG(7, 11, '_'));
    EXPECT_EQ(CELL(2), REFERENCECELL('_', OPAQUEBLACK, CURSORMIXEDBACK));
    ID1 = ID2 = FUNC_CELLAT(4);
    SUB_MAPANDCALIBRATE();
    BODYANDCURSORS();
    EXPECT_EQ(TAGGED(5, 2), TAG(7, 11, '~'));
    // With a selection cursor 1 has its own background.
    ID1 = FUNC_CELLAT(1);
    ID2 = FUNC_CELLAT(4);
    SUB_MAPANDCALIBRATE();
    BODYANDCURSORS();
    EXPECT_EQ(TAGGED(2, 2), TAG(7, 3, 'a'));
    EXPECT_EQ(TAGGED(5, 2), TAG(15, 5, '~'));
}

TEST_F(Painters, CursorTwoOnlyInsideTheBox) {
    SUB_LOADTEXT("abc", 1, 3);
    struct CASE {
        int32_t X, Y;
        bool DRAWN;
    };
    const CASE CASES[] = {
        {69, 2, true},    // the box's last column
        {2, 19, true},    // its last body row
        {70, 2, false},   // the vertical scroll bar
        {1, 2, false},    // the left frame line
        {2, 20, false},   // the horizontal scroll bar's row
        {2, 1, false},    // the top status bar
        {-1, -1, false},  // out of view
    };
    for (const CASE& C : CASES) {
        SUB_CLEARSCREEN();
        CURSOR2 = VECTOR2I{C.X, C.Y};
        SUB_PRINTCURSOR2();
        if (C.X >= 0) {
            EXPECT_EQ(TAGGED(C.X, C.Y), C.DRAWN ? TAG(15, 5, 'c') : std::string()) << C.X << "," << C.Y;
        }
        EXPECT_EQ(FUNC_SCREENBUFFPROJ(SCREENBUFFER, "").find('c') != std::string::npos, C.DRAWN);
    }
}

TEST_F(Painters, NoRowsNothingPainted) {
    SUB_LOADTEXT("abc", 1);
    VISIBLELINES = 0;
    EXPECT_EQ(FUNC_PROJECTVISIBLE(), "");
    const std::string EMPTY = FUNC_SCREENBUFFPROJ(SCREENBUFFER, "");
    for (int16_t MODE : {0, 1, 2}) {
        PLAINPRINT = MODE == 1 ? 1 : -1;
        TYPOPRINT = MODE == 2 ? 1 : -1;
        BODY();
        EXPECT_EQ(FUNC_SCREENBUFFPROJ(SCREENBUFFER, ""), EMPTY) << MODE;
        EXPECT_EQ(PIXEL(16, 34), OPAQUEBLACK);
    }
}

// The body of a layout that fills the text box's last row lies on the
// horizontal scroll bar's row, the scroll bar under it.
TEST_F(Painters, LastRowOverTheScrollBar) {
    SUB_LOADTEXT("abc", 1);
    SUB_HORIZONTALSCROLLBAR();
    LINEASMAPPED[19] = "xy";
    VISIBLELINES = 19;
    SUB_PRINTBODYTEXTDEFAULT();
    EXPECT_EQ(TAGGED(2, 20), TAG(12, 9, 'x'));
    EXPECT_EQ(TAGGED(4, 20), TAG(8, 1, char(177)));
}

}  // namespace
