// The tab diff: listings of line texts, checked against a plain table of
// common-subsequence lengths walked back from the end, and the "/diff"
// appends into tabs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "tests/core/editing_fixture.h"

using editfixture::ChainText;

namespace {

// Lines joined by CR.
std::string Joined(const std::vector<std::string>& LINES) {
    std::string T;
    for (size_t K = 0; K < LINES.size(); K++) T += (K ? "\r" : "") + LINES[K];
    return T;
}

std::string Listing(const std::string& A, const std::string& B) {
    std::vector<std::string> LA, LB;
    const int32_t N = FUNC_STRINGTOARRAY(A, LA);
    const int32_t M = FUNC_STRINGTOARRAY(B, LB);
    return FUNC_COMPAREFILESLCS(LA, N, LB, M);
}

// The full (n + 1) x (m + 1) table, filled and walked back as the listing
// is defined: a common line first, then a line of B while the entry to the
// left is at least the one above, else a line of A.
std::string ReferenceListing(const std::string& A, const std::string& B) {
    std::vector<std::string> a, b;
    const int32_t n = FUNC_STRINGTOARRAY(A, a), m = FUNC_STRINGTOARRAY(B, b);
    std::vector<std::vector<int32_t>> L(size_t(n) + 1, std::vector<int32_t>(size_t(m) + 1, 0));
    for (int32_t i = 1; i <= n; i++)
        for (int32_t j = 1; j <= m; j++)
            L[i][j] = a[i] == b[j] ? L[i - 1][j - 1] + 1 : (L[i - 1][j] >= L[i][j - 1] ? L[i - 1][j] : L[i][j - 1]);
    std::vector<std::string> records;
    int32_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && a[i] == b[j]) {
            records.push_back("  " + a[i--]);
            j--;
        } else if (j > 0 && (i == 0 || L[i][j - 1] >= L[i - 1][j])) {
            records.push_back("+ " + b[j--]);
        } else {
            records.push_back("- " + a[i--]);
        }
    }
    std::string out;
    for (auto r = records.rbegin(); r != records.rend(); ++r) out += *r + "\r";
    return out;
}

// The texts that a listing gives back: common and "- " lines for A, common
// and "+ " lines for B.
void Rebuild(const std::string& LISTING, std::string& A, std::string& B) {
    std::vector<std::string> LA, LB;
    size_t FROM = 0;
    while (FROM < LISTING.size()) {
        const size_t END = LISTING.find('\r', FROM);
        ASSERT_NE(END, std::string::npos) << "every listing line ends with CR";
        const std::string MARK = LISTING.substr(FROM, 2), LINE = LISTING.substr(FROM + 2, END - FROM - 2);
        ASSERT_TRUE(MARK == "  " || MARK == "- " || MARK == "+ ") << MARK;
        if (MARK != "+ ") LA.push_back(LINE);
        if (MARK != "- ") LB.push_back(LINE);
        FROM = END + 1;
    }
    A = Joined(LA);
    B = Joined(LB);
}

TEST(StringToArray, CountsTheCrsPlusOne) {
    struct CASE {
        std::string TEXT;
        std::vector<std::string> LINES;
    };
    const CASE CASES[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r", {"a", ""}},
        {"\r\r", {"", "", ""}},
        {"one\rtwo\rthree", {"one", "two", "three"}},
    };
    for (const CASE& C : CASES) {
        std::vector<std::string> LINES{"stale"};
        EXPECT_EQ(FUNC_STRINGTOARRAY(C.TEXT, LINES), int32_t(C.LINES.size()));
        ASSERT_EQ(LINES.size(), C.LINES.size() + 1);
        EXPECT_EQ(LINES[0], "");
        for (size_t K = 0; K < C.LINES.size(); K++) EXPECT_EQ(LINES[K + 1], C.LINES[K]);
    }
}

TEST(CompareLines, ListingsOfTheDefiningCases) {
    struct CASE {
        std::vector<std::string> A, B, LISTING;
    };
    const CASE CASES[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}, {"  a", "  b", "  c"}},
        {{"a", "b", "c"}, {"a", "c"}, {"  a", "- b", "  c"}},
        {{"x"}, {"y"}, {"- x", "+ y"}},
        {{"a", "x", "b"}, {"a", "y", "b"}, {"  a", "- x", "+ y", "  b"}},
        {{"p", "q"}, {"r", "s"}, {"- p", "- q", "+ r", "+ s"}},
        {{"a", "b"}, {"b", "a"}, {"- a", "  b", "+ a"}},
        {{"a", "a"}, {"a"}, {"- a", "  a"}},
        {{"a", "b"}, {"a", "c", "a"}, {"  a", "- b", "+ c", "+ a"}},
        {{"x", "c"}, {"c", "y"}, {"- x", "  c", "+ y"}},
        // Case and blanks count; an empty last line is a line like any other.
        {{"A", "b "}, {"a", "b"}, {"- A", "- b ", "+ a", "+ b"}},
        {{"a", ""}, {"a"}, {"  a", "- "}},
        {{" "}, {"a", " "}, {"+ a", "   "}},
    };
    for (const CASE& C : CASES) {
        std::string EXPECTED;
        for (const std::string& L : C.LISTING) EXPECTED += L + "\r";
        EXPECT_EQ(Listing(Joined(C.A), Joined(C.B)), EXPECTED) << Joined(C.A) << " / " << Joined(C.B);
    }
}

// Random texts, half of them over few distinct lines (so that lines repeat
// and ties are many), at sizes that cross the bit-row words and the row
// blocks.
TEST(CompareLines, RandomTextsAgreeWithTheFullTableAndRebuildBothTexts) {
    std::mt19937 RNG(20261214);
    auto TEXT = [&](int32_t LINES, int32_t KINDS) {
        std::vector<std::string> T;
        for (int32_t K = 0; K < LINES; K++) T.push_back(std::to_string(RNG() % unsigned(KINDS)));
        return Joined(T);
    };
    struct SIZES {
        int32_t MAXLINES, TRIALS;
    };
    for (const SIZES S : {SIZES{8, 3000}, SIZES{70, 300}, SIZES{300, 40}}) {
        for (int32_t T = 0; T < S.TRIALS; T++) {
            const int32_t KINDS = 1 + int32_t(RNG() % unsigned(T % 2 ? 6 : S.MAXLINES));
            std::string A = TEXT(1 + int32_t(RNG() % unsigned(S.MAXLINES)), KINDS);
            std::string B = TEXT(1 + int32_t(RNG() % unsigned(S.MAXLINES)), KINDS);
            // Every third pair shares first and last lines from the same
            // kinds, which the comparison takes out of its table.
            if (T % 3 == 2) {
                const std::string FRONT = TEXT(1 + int32_t(RNG() % unsigned(S.MAXLINES)), KINDS);
                const std::string BACK = TEXT(1 + int32_t(RNG() % 4), KINDS);
                A = FRONT + "\r" + A + "\r" + BACK;
                B = FRONT + "\r" + B + (T % 2 ? "\r" + BACK : "");
            }
            const std::string L = Listing(A, B);
            ASSERT_EQ(L, ReferenceListing(A, B)) << A << " / " << B;
            std::string RA, RB;
            Rebuild(L, RA, RB);
            ASSERT_EQ(RA, A);
            ASSERT_EQ(RB, B);
        }
    }
}

// Texts made from one another by a number of edits (so that the band of
// the comparison starts narrow and, with many edits, must widen), some of
// them over few kinds of lines, some with lines that only one text holds.
TEST(CompareLines, EditedTextsAgreeWithTheFullTable) {
    std::mt19937 RNG(20261215);
    for (int32_t T = 0; T < 400; T++) {
        const int32_t LINES = 1 + int32_t(RNG() % (T % 4 == 3 ? 1500u : 400u));
        const unsigned KINDS = T % 3 == 0 ? 3u : T % 3 == 1 ? 40u : 100000u;
        std::vector<std::string> A;
        for (int32_t K = 0; K < LINES; K++) A.push_back(std::to_string(RNG() % KINDS));
        std::vector<std::string> B = A;
        // Up to a third of the lines edited, in runs or one by one.
        const int32_t EDITS = int32_t(RNG() % unsigned(1 + (T % 5 == 0 ? LINES / 3 : 12)));
        for (int32_t E = 0; E < EDITS && !B.empty(); E++) {
            const size_t AT = RNG() % B.size();
            const size_t RUN = 1 + RNG() % (T % 2 ? 1u : 30u);
            switch (RNG() % 3) {
                case 0:  // removed
                    B.erase(B.begin() + std::ptrdiff_t(AT), B.begin() + std::ptrdiff_t(std::min(B.size(), AT + RUN)));
                    break;
                case 1:  // inserted: new lines or lines of the text's kinds
                    for (size_t K = 0; K < RUN; K++)
                        B.insert(B.begin() + std::ptrdiff_t(AT),
                                 RNG() % 2 ? "new " + std::to_string(RNG() % 5) : std::to_string(RNG() % KINDS));
                    break;
                default:  // changed
                    for (size_t K = AT; K < std::min(B.size(), AT + RUN); K++) B[K] = std::to_string(RNG() % KINDS);
            }
        }
        if (B.empty()) B.push_back("");
        const std::string TA = Joined(A), TB = Joined(B);
        // From the usual first band and from the narrowest one, which
        // must widen on nearly every pair.
        const std::string FORWARD = ReferenceListing(TA, TB), BACKWARD = ReferenceListing(TB, TA);
        for (const int32_t BAND : {128, 1}) {
            DIFFFIRSTBAND = BAND;
            ASSERT_EQ(Listing(TA, TB), FORWARD) << T << ": " << TA << " / " << TB;
            ASSERT_EQ(Listing(TB, TA), BACKWARD) << T << ": " << TB << " / " << TA;
        }
        DIFFFIRSTBAND = 128;
    }
}

class TabDiff : public editfixture::EDITINGTEST {
protected:
    // Tabs 1 to 3 hold these texts; tab 1 is active.
    void Tabs(const std::string& ONE, const std::string& TWO, const std::string& THREE) {
        Load(ONE);
        TABACTIVE = 1;
        TABCONTENT[2] = TWO;
        TABCONTENT[3] = THREE;
    }
    // The text of tab K as stored or, when active, as shown.
    static std::string TabText(int32_t K) { return K == TABACTIVE ? ChainText() : TABCONTENT[size_t(K)]; }
};

TEST_F(TabDiff, AppendsTheListingToTheOutputTab) {
    Tabs("a\rb\rc", "a\rc", "notes");
    SUB_DIFF(1, 2, 3);
    EXPECT_EQ(TABACTIVE, 2);
    EXPECT_EQ(TABCONTENT[1], "a\rb\rc");
    EXPECT_EQ(ChainText(), "a\rc");
    EXPECT_EQ(TABCONTENT[3], "notes\rdiff:\r  a\r- b\r  c\r");

    // The same diff again: a second section behind the first.
    SUB_DIFF(1, 2, 3);
    EXPECT_EQ(TABCONTENT[3], "notes\rdiff:\r  a\r- b\r  c\r\rdiff:\r  a\r- b\r  c\r");
    // An empty tab compares as one blank line.
    SUB_DIFF(1, 9, 3);
    EXPECT_EQ(TABCONTENT[3].substr(TABCONTENT[3].rfind("diff:")), "diff:\r- a\r- b\r- c\r+  \r");
}

// The bound counts the lines that the table must compare: long texts that
// differ in a few lines near the middle are compared; texts that differ
// throughout, past the bound, are refused and nothing is written.
TEST_F(TabDiff, TheSizeBoundCountsTheLinesBetweenTheSharedEnds) {
    std::string FRONT, BACK, A, B;
    for (int K = 0; K < 150000; K++) FRONT += "f" + std::to_string(K) + "\r", BACK += "\rb" + std::to_string(K);
    Tabs("x", FRONT + "old" + BACK, FRONT + "new" + BACK);
    SUB_DIFF(2, 3, 1);
    const std::string OUT = TabText(1);
    EXPECT_NE(OUT.find("\r- old\r+ new\r  b0\r"), std::string::npos);
    EXPECT_EQ(OUT.rfind("x\rdiff:\r  f0\r  f1\r", 0), 0u);
    for (int K = 0; K < 130000; K++) A += "a\r", B += "b\r";
    Tabs("x", A, B);
    STATUSMESSAGE.clear();
    SUB_DIFF(2, 3, 1);
    EXPECT_EQ(STATUSMESSAGE, "Diff too large: 130001 x 130001 lines");
    EXPECT_EQ(TabText(1), "x");
}

TEST_F(TabDiff, AnInputTabAsOutputKeepsTheListing) {
    const std::string SECTION = "\rdiff:\r- x\r+ y\r";
    for (int32_t OUT : {1, 2}) {
        Tabs("x", "y", "");
        SUB_DIFF(1, 2, OUT);
        SUB_TABSELECT(OUT, TABEXTENDEDTOTAL);  // the final switch of "/diff"
        EXPECT_EQ(ChainText(), (OUT == 1 ? "x" : "y") + SECTION) << OUT;
        EXPECT_EQ(TabText(OUT == 1 ? 2 : 1), OUT == 1 ? "y" : "x");
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}

TEST_F(TabDiff, OutputTabsOutsideTheRangeWrapAsTheSwitchDoes) {
    Tabs("x", "y", "");
    SUB_DIFF(1, 2, 0);
    EXPECT_EQ(TABCONTENT[size_t(TABEXTENDEDTOTAL)], "\rdiff:\r- x\r+ y\r");
    SUB_DIFF(1, 2, TABEXTENDEDTOTAL + 5);
    EXPECT_EQ(TABCONTENT[1], "x\rdiff:\r- x\r+ y\r");
}

// "/diff" loads only the tab it shows; tabs, texts, cursors and status
// come out as from the diff with its switches followed by the switch to
// the output tab: any three tab numbers (equal ones, the active one, out of
// range), texts with TABs, LFs and CR LFs, empty ones, and texts past the
// size bound.
TEST_F(TabDiff, ShowingLoadsOnlyTheShownTabAndEndsAsTheSwitchesDo) {
    const int32_t LAST = TABEXTENDEDTOTAL;
    const int32_t NUMBERS[] = {-1, 0, 1, 2, 3, 4, LAST, LAST + 1};
    const std::string TEXTS[] = {"a\rb\rc", "a\tx\nb\r\nc", "", "b\rc\r", "\n\n", "a\rc"};
    std::string BIGA, BIGB;
    for (int K = 0; K < 130000; K++) BIGA += "a\r", BIGB += "b\r";
    std::mt19937 RNG(7);
    struct STATE {
        int32_t ACTIVE, START, ONE, TWO;
        std::string CHAIN, STATUS, CHECK;
        std::vector<std::string> TABS;
    };
    auto STATENOW = [&] {
        STATE S{TABACTIVE, STARTINDEX, ID1, ID2, ChainText(), STATUSMESSAGE, FUNC_CHAINCHECK(), {}};
        for (int32_t K : {1, 2, 3, 4, LAST}) S.TABS.push_back(TABCONTENT[size_t(K)]);
        return S;
    };
    for (int T = 0; T < 300; T++) {
        const int32_t A = NUMBERS[RNG() % 8], B = NUMBERS[RNG() % 8], C = NUMBERS[RNG() % 8];
        const int32_t ACTIVE = 1 + int32_t(RNG() % 3);
        std::string SETUP[5];
        for (std::string& X : SETUP) X = T % 25 == 0 ? (RNG() % 2 ? BIGA : BIGB) : TEXTS[RNG() % std::size(TEXTS)];
        auto PREPARE = [&] {
            for (int32_t K = 1; K <= 4; K++) TABCONTENT[size_t(K)] = SETUP[K - 1];
            TABCONTENT[size_t(LAST)] = SETUP[4];
            TABACTIVE = 0;
            SUB_TABSELECT(ACTIVE, LAST);
            STATUSMESSAGE = "unchanged";
        };
        PREPARE();
        SUB_DIFF(A, B, C);
        SUB_TABSELECT(C, LAST);
        const STATE PLAIN = STATENOW();
        PREPARE();
        SUB_DIFFANDSHOW(A, B, C);
        const STATE SHOWN = STATENOW();
        const std::string CASE =
            std::to_string(A) + " " + std::to_string(B) + " " + std::to_string(C) + " in " + std::to_string(ACTIVE);
        ASSERT_EQ(SHOWN.ACTIVE, PLAIN.ACTIVE) << CASE;
        ASSERT_EQ(SHOWN.CHAIN, PLAIN.CHAIN) << CASE;
        ASSERT_EQ(SHOWN.TABS, PLAIN.TABS) << CASE;
        ASSERT_EQ(SHOWN.STATUS, PLAIN.STATUS) << CASE;
        ASSERT_EQ(SHOWN.START, PLAIN.START) << CASE;
        ASSERT_EQ(SHOWN.ONE, PLAIN.ONE) << CASE;
        ASSERT_EQ(SHOWN.TWO, PLAIN.TWO) << CASE;
        ASSERT_EQ(SHOWN.CHECK, "") << CASE;
    }
}

// The listing "/diff" writes (its lines read where they lie in the texts)
// is the listing of the texts split into arrays of lines, on random pairs
// of edited texts with repeated, empty and long lines.
TEST_F(TabDiff, TheListingIsTheComparisonOfTheLineArrays) {
    std::mt19937 RNG(21);
    const std::string KINDS[] = {"", "x", "a line", "another line of the text, long enough to need its own memory"};
    for (int T = 0; T < 200; T++) {
        std::string A, B;
        for (int K = int(RNG() % 60); K > 0; K--) {
            const std::string LINE = KINDS[RNG() % 4] + (RNG() % 3 ? "" : std::to_string(RNG() % 5));
            A += LINE + "\r";
            const unsigned EDIT = RNG() % 6;
            if (EDIT == 0) continue;
            B += (EDIT == 1 ? "changed " : "") + LINE + "\r";
            if (EDIT == 2) B += "inserted\r";
        }
        TABCONTENT[2] = A;
        TABCONTENT[3] = B;
        TABCONTENT[4].clear();
        TABACTIVE = 0;
        SUB_TABSELECT(1, TABEXTENDEDTOTAL);
        SUB_DIFFANDSHOW(2, 3, 4);
        std::vector<std::string> LA, LB;
        const int32_t N = FUNC_STRINGTOARRAY(FUNC_CHAINTEXT(A), LA), M = FUNC_STRINGTOARRAY(FUNC_CHAINTEXT(B), LB);
        ASSERT_EQ(TABACTIVE, 4);
        ASSERT_EQ(ChainText(), FUNC_CHAINTEXT("\rdiff:\r" + FUNC_COMPAREFILESLCS(LA, N, LB, M))) << T;
    }
}

TEST_F(TabDiff, TheCommandReadsThreeTabNumbersFromAVector) {
    struct CASE {
        std::string COMMAND;
        int32_t SHOWN;
        std::string TEXT;
    };
    const std::string LISTING = "\rdiff:\r  a\r- b\r  c\r";
    const CASE CASES[] = {
        // Typed in tab 1 with the output in tab 1: the command stays, the
        // listing follows it.
        {"/diff <2,3,1>", 1, "/diff <2,3,1>" + LISTING},
        // Any expression that gives the vector; blanks around it are trimmed.
        {"/diff   <1+1, 3, 2*2>  ", 4, LISTING},
        // A missing third number reads as 0: the last tab.
        {"/diff <2,3>", 65536, LISTING},
        // Into either input tab: its own text, then the listing.
        {"/diff <2,3,3>", 3, "a\rc" + LISTING},
        {"/diff <2,3,2>", 2, "a\rb\rc" + LISTING},
    };
    for (const CASE& C : CASES) {
        Tabs(C.COMMAND, "a\rb\rc", "a\rc");
        TABCONTENT[4].clear();
        TABCONTENT[65536].clear();
        STATUSMESSAGE = "unchanged";
        EXPECT_EQ(FUNC_EVALDIFF(C.COMMAND), "") << C.COMMAND;
        EXPECT_EQ(TABACTIVE, C.SHOWN) << C.COMMAND;
        EXPECT_EQ(ChainText(), C.TEXT) << C.COMMAND;
        const int32_t START = FUNC_NEXTCELL(BOC);
        EXPECT_EQ(ID1, START);
        EXPECT_EQ(ID2, START);
        EXPECT_EQ(STATUSMESSAGE, "unchanged");
    }
    for (const char* TEXT : {"/dif <1,2,3>", " /diff <1,2,3>", "/Diff <1,2,3>"}) EXPECT_EQ(FUNC_EVALDIFF(TEXT), TEXT);
}

}  // namespace
