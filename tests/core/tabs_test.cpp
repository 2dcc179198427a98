// Tab switching: the text of the tab left behind is stored with its undo
// ring, the other tab's text is loaded with cursors and view at its start
// and laid out, with its own ring, and tab numbers wrap within the given
// total; a tab left empty lets its ring go.
#include <string>

#include "core/history.h"
#include "tests/core/text_fixture.h"

using textfixture::CellAt;
using textfixture::ChainText;
using textfixture::RankOf;

namespace {

class TabsTest : public textfixture::TEXTTEST {
protected:
    void ExpectLoadedAtTheTop() {
        const int32_t FIRST = FUNC_NEXTCELL(BOC);
        EXPECT_EQ(STARTINDEX, FIRST);
        EXPECT_EQ(ID1, FIRST);
        EXPECT_EQ(ID2, FIRST);
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
    // The ring holds nothing (a tab never edited, or one left empty).
    static void ExpectRingEmpty() {
        EXPECT_EQ(UNDOINDEX, UNDOTOTAL);
        for (size_t K = 1; K < UNDODATA.size(); ++K) EXPECT_TRUE(UNDODATA[K].empty()) << K;
    }
    void TearDown() override {
        // The rings set aside here are let go.
        for (int32_t TAB = 1; TAB <= TABSTANDARDTOTAL; ++TAB) {
            SUB_TAKETABHISTORY(TAB);
            SUB_EMPTYUNDO();
        }
    }
};

TEST_F(TabsTest, SwitchingAwayAndBackKeepsBothTexts) {
    Load("hello\rworld\r", 8, 10, 6);
    SUB_PUSHUNDO();
    SUB_TABSELECT(2, TABSTANDARDTOTAL);
    EXPECT_EQ(TABACTIVE, 2);
    EXPECT_EQ(TABCONTENT[1], "hello\rworld\r");
    // A tab never used holds one blank cell and no history.
    EXPECT_EQ(ChainText(), " ");
    ExpectLoadedAtTheTop();
    ExpectRingEmpty();

    SUB_INSERTSTRING("second\ttab", ID1);
    SUB_TABSELECT(1, TABSTANDARDTOTAL);
    EXPECT_EQ(TABACTIVE, 1);
    EXPECT_EQ(ChainText(), "hello\rworld\r");
    EXPECT_EQ(TABCONTENT[2], "second    tab ");
    ExpectLoadedAtTheTop();
    // Tab 1 has its ring back as it left it.
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(std::string(UNDODATA[1]), "hello\rworld\r");
    // The new text is laid out at once.
    EXPECT_EQ(LINEASMAPPED[1].rfind("hello", 0), 0u);

    SUB_TABSELECT(2, TABSTANDARDTOTAL);
    EXPECT_EQ(ChainText(), "second    tab ");
}

TEST_F(TabsTest, SelectingTheActiveTabReloadsItsOwnText) {
    Load("one\rtwo", 5, 6, 4);
    SUB_PUSHUNDO();
    SUB_TABSELECT(1, TABSTANDARDTOTAL);
    EXPECT_EQ(TABACTIVE, 1);
    EXPECT_EQ(ChainText(), "one\rtwo");
    ExpectLoadedAtTheTop();
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(std::string(UNDODATA[1]), "one\rtwo");
}

TEST_F(TabsTest, UndoOnATabAfterVisitingAnotherTakesBackItsOwnLastStep) {
    UNDOTOGGLE = 1;
    Open("alpha", 5);
    SUB_INSERTSTRING("1", CellAt(4));
    SUB_HISTORYPUSH();
    SUB_INSERTSTRING("2", CellAt(5));
    SUB_HISTORYPUSH();
    SUB_TABSELECT(2, TABSTANDARDTOTAL);
    ExpectRingEmpty();
    SUB_INSERTSTRING("beta", CellAt(0));
    SUB_HISTORYPUSH();
    SUB_TABSELECT(1, TABSTANDARDTOTAL);
    EXPECT_EQ(ChainText(), "alph12a");
    // The top bar's count and the status read tab 1's ring.
    EXPECT_EQ(FUNC_UNDOSTATUS("undo"), "Received: undo (History 2/256)");
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "alph1a");
    EXPECT_EQ(RankOf(ID1), 5);
    EXPECT_EQ(FUNC_UNDOSTATUS("undo"), "Received: undo (History 1/256)");
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "alpha");
    SUB_SINGLEREDO();
    EXPECT_EQ(ChainText(), "alph1a");
    // Typing on goes on from the step taken back to.
    SUB_INSERTSTRING("3", CellAt(0));
    SUB_HISTORYPUSH();
    EXPECT_EQ(UNDOINDEX, 2);
    EXPECT_EQ(std::string(UNDODATA[2]), "3alph1a");
    // Tab 2 kept its own step too.
    SUB_TABSELECT(2, TABSTANDARDTOTAL);
    EXPECT_EQ(ChainText(), "beta ");
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), " ");
}

TEST_F(TabsTest, ATabLeftEmptyLetsItsRingGo) {
    UNDOTOGGLE = 1;
    Open("gamma");
    SUB_INSERTSTRING("x", CellAt(0));
    SUB_HISTORYPUSH();
    SUB_TABSELECT(2, TABSTANDARDTOTAL);
    EXPECT_EQ(FUNC_KEPTHISTORIES(), 1u);
    SUB_TABSELECT(1, TABSTANDARDTOTAL);
    EXPECT_EQ(FUNC_KEPTHISTORIES(), 0u);
    // Everything cut: the tab holds the empty tab's blank when it is left.
    SUB_UNLINKRANGE(CellAt(0), CellAt(5));
    SUB_HISTORYPUSH();
    SUB_TABSELECT(3, TABSTANDARDTOTAL);
    EXPECT_EQ(FUNC_KEPTHISTORIES(), 0u);
    SUB_TABSELECT(1, TABSTANDARDTOTAL);
    EXPECT_EQ(ChainText(), " ");
    ExpectRingEmpty();
}

TEST_F(TabsTest, TabNumbersWrapWithinTheTotal) {
    struct CASE {
        int32_t ACTIVE, WANTED, TOTAL, EXPECTED;
    };
    const CASE CASES[] = {
        {9, 10, 9, 1},             // next on the help tab
        {1, 0, 9, 9},              // previous on tab 1
        {12, 13, 9, 1},            // next from a tab above the keys' range
        {12, 11, 9, 1},            // previous from there
        {3, 5, 9, 5},              //
        {1, 65537, 65536, 1},      // the commands' total
        {1, -5, 65536, 65536},     //
        {4, 40000, 65536, 40000},  //
    };
    for (const CASE& C : CASES) {
        TABACTIVE = C.ACTIVE;
        SUB_TABSELECT(C.WANTED, C.TOTAL);
        EXPECT_EQ(TABACTIVE, C.EXPECTED) << C.ACTIVE << " -> " << C.WANTED << " of " << C.TOTAL;
    }
}

TEST_F(TabsTest, TheHelpTabsTextIsLoaded) {
    TABCONTENT[9] = "help text\r";
    SUB_TABSELECT(TABSTANDARDTOTAL, TABSTANDARDTOTAL);
    EXPECT_EQ(TABACTIVE, 9);
    EXPECT_EQ(ChainText(), "help text\r");
}

TEST_F(TabsTest, UndoAfterASwitchKeepsTheLoadedText) {
    Load("first");
    SUB_PUSHUNDO();
    TABCONTENT[3] = "third";
    SUB_TABSELECT(3, TABSTANDARDTOTAL);
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "third");
    SUB_SINGLEREDO();
    EXPECT_EQ(ChainText(), "third");
    // The ring starts afresh for a tab never edited.
    ID1 = CellAt(5 - 1);
    SUB_INSERTSTRING("!", ID1);
    SUB_PUSHUNDO();
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(std::string(UNDODATA[1]), "thir!d");
}

// The table of tab texts: what is written stays, a tab first named is
// empty, and tabs that come back after the table shrank are empty again
// (their old strings are gone, not found again in the old room).
TEST(TabTexts, HoldWhatIsWrittenAndComeBackEmpty) {
    TABTEXTS T;
    T.assign(10, std::string());
    T[3] = "three";
    T[9] = "nine";
    EXPECT_EQ(T.size(), 10u);
    EXPECT_EQ(T[3], "three");
    EXPECT_EQ(T[4], "");
    T.resize(4);
    EXPECT_EQ(T.size(), 4u);
    EXPECT_EQ(T[3], "three");
    T.resize(12);
    EXPECT_EQ(T[9], "");
    EXPECT_EQ(T[11], "");
    EXPECT_EQ(T[3], "three");
    T.assign(3, "x");
    for (size_t K = 0; K < 3; K++) EXPECT_EQ(T[K], "x") << K;
    T.resize(70000);
    EXPECT_EQ(T[69999], "");
    EXPECT_EQ(T[2], "x");
    T.resize(1);
    T.resize(3);
    EXPECT_EQ(T[0], "x");
    EXPECT_EQ(T[1], "");
    EXPECT_EQ(T[2], "");
}

}  // namespace
