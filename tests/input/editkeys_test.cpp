// The text-changing keys: Delete, Backspace, Tab and paste at the ends of
// the text, across the view start and over selections. After every key the
// chain must be whole (FUNC_CHAINCHECK), the removed cells freed, cursor 2
// on the view start and the view start at or before cursor 1.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/core/editing_fixture.h"

using editfixture::CellAt;
using editfixture::ChainText;
using editfixture::RankOf;

namespace {

class EditKeysTest : public editfixture::EDITINGTEST {
protected:
    // The cells of the text in order.
    std::vector<int32_t> Cells() {
        std::vector<int32_t> OUT;
        for (int32_t K = FUNC_NEXTCELL(BOC); K != EOC; K = FUNC_NEXTCELL(K)) OUT.push_back(K);
        return OUT;
    }

    void ExpectSound(const std::string& WHAT) {
        EXPECT_EQ(FUNC_CHAINCHECK(), "") << WHAT;
        EXPECT_EQ(ID2, STARTINDEX) << WHAT;
        EXPECT_LE(RankOf(STARTINDEX), RankOf(ID1)) << WHAT;
        EXPECT_EQ(FUNC_CELLIDENTITY(ID1), ID1) << WHAT;
        EXPECT_EQ(FUNC_CELLIDENTITY(STARTINDEX), STARTINDEX) << WHAT;
    }
};

TEST_F(EditKeysTest, DeleteTable) {
    struct CASE {
        const char* NAME;
        std::string TEXT;
        int64_t AT1, AT2, START;  // AT2 -1: no selection
        std::string AFTER;
        char AT1CHAR;    // the character cursor 1 is on afterwards
        char STARTCHAR;  // the character the view starts with afterwards
        bool SAMECELL;   // cursor 1 is still on its former cell
    };
    const CASE CASES[] = {
        {"only character", "a", 0, -1, 0, " ", ' ', ' ', true},
        {"whole text selected", "abc", 0, 2, 0, " ", ' ', ' ', true},
        {"first of three", "abc", 0, -1, 0, "bc", 'b', 'b', false},
        {"middle of three", "abc", 1, -1, 0, "ac", 'c', 'a', false},
        {"last of three", "abc", 2, -1, 0, "ab", 'b', 'a', false},
        {"selection from the first cell", "abcde", 0, 2, 0, "de", 'd', 'd', false},
        {"selection to the last cell", "abcde", 2, 4, 0, "ab", 'b', 'a', false},
        {"selection inside", "abcde", 1, 3, 0, "ae", 'e', 'a', false},
        {"line end", "ab\rcd", 2, -1, 0, "abcd", 'c', 'a', false},
        {"on the view start", "ab\rcd", 3, -1, 3, "ab\rd", 'd', 'd', false},
        {"last cell on the view start", "ab\rc", 3, -1, 3, "ab\r", '\r', '\r', false},
        {"view start before cursor 1 stays", "abcd", 2, -1, 1, "abd", 'd', 'b', false},
        {"selection from the view start", "ab\rcdef", 3, 4, 3, "ab\ref", 'e', 'e', false},
        {"selection to the end from the view start", "ab\rcd", 3, 4, 3, "ab\r", '\r', '\r', false},
    };
    for (const CASE& C : CASES) {
        Load(C.TEXT, C.AT1, C.AT2, C.START);
        const int32_t BEFORE = ID1;
        const std::vector<int32_t> OLD = Cells();
        SUB_KEYDEL();
        EXPECT_EQ(ChainText(), C.AFTER) << C.NAME;
        EXPECT_EQ(FUNC_CELLCONTENT(ID1), C.AT1CHAR) << C.NAME;
        EXPECT_EQ(FUNC_CELLCONTENT(STARTINDEX), C.STARTCHAR) << C.NAME;
        EXPECT_EQ(ID1 == BEFORE, C.SAMECELL) << C.NAME;
        ExpectSound(C.NAME);
        // Every cell that left the text is a free slot.
        const std::vector<int32_t> NOW = Cells();
        for (int32_t K : OLD) {
            if (std::find(NOW.begin(), NOW.end(), K) == NOW.end()) {
                EXPECT_EQ(FUNC_CELLIDENTITY(K), 0) << C.NAME;
            }
        }
    }
}

TEST_F(EditKeysTest, DeleteOneCharacterWhenCursorsMeetInSelectionMode) {
    CURSORMODE = 1;
    Load("abc", 1, 1);
    SUB_KEYDEL();
    EXPECT_EQ(ChainText(), "ac");
    ExpectSound("cursors meet");
}

TEST_F(EditKeysTest, DeleteThenInsertPutsTheCharacterWhereTheTextStood) {
    // The character prompt deletes, then inserts before cursor 1.
    Load("abcde", 1, 3);
    SUB_KEYDEL();
    SUB_INSERTSTRING("X", ID1);
    EXPECT_EQ(ChainText(), "aXe");
    // When the deleted text ended the text, the character lands in front of
    // the cell before it.
    Load("abc", 1, 2);
    SUB_KEYDEL();
    SUB_INSERTSTRING("X", ID1);
    EXPECT_EQ(ChainText(), "Xa");
}

TEST_F(EditKeysTest, DeleteAfterManyEditsKeepsTheFirstCellReachable) {
    Load("0123456789");
    for (int K = 0; K < 9; ++K) {
        ID1 = FUNC_NEXTCELL(BOC);
        STARTINDEX = ID1;
        ID2 = ID1;
        SUB_KEYDEL();
        ExpectSound("delete at the top");
        EXPECT_EQ(FUNC_NEXTCELL(BOC), ID1);
        EXPECT_EQ(FUNC_PREVCELL(ID1), BOC);
    }
    EXPECT_EQ(ChainText(), "9");
    SUB_KEYDEL();
    EXPECT_EQ(ChainText(), " ");
}

TEST_F(EditKeysTest, BackspaceTable) {
    struct CASE {
        const char* NAME;
        std::string TEXT;
        int64_t AT1, START;
        std::string AFTER;
        char STARTCHAR;  // the character the view starts with afterwards
    };
    const CASE CASES[] = {
        {"on the first cell", "abc", 0, 0, "abc", 'a'},
        {"inside a line", "abc", 2, 0, "ac", 'a'},
        {"start of a line joins the lines", "ab\rcd", 3, 0, "abcd", 'a'},
        {"cursor on the view start", "ab\rcd", 3, 3, "abcd", 'c'},
        {"removed cell was the view start and the first", "abc", 1, 0, "bc", 'b'},
        {"removed cell was the first, view on cursor 1", "abc", 1, 1, "bc", 'b'},
    };
    for (const CASE& C : CASES) {
        Load(C.TEXT, C.AT1, -1, C.START);
        const int32_t CURSOR = ID1;
        SUB_KEYBKSP();
        EXPECT_EQ(ChainText(), C.AFTER) << C.NAME;
        EXPECT_EQ(ID1, CURSOR) << C.NAME;
        EXPECT_EQ(FUNC_CELLCONTENT(STARTINDEX), C.STARTCHAR) << C.NAME;
        ExpectSound(C.NAME);
    }
}

TEST_F(EditKeysTest, BackspaceOverTheViewStartMovesTheViewUpOneRow) {
    // Three lines; the view starts on the third, cursor 1 one cell into it.
    const std::string TEXT = "first line\rsecond line\rthird";
    const int64_t THIRD = int64_t(TEXT.find("third"));
    Load(TEXT, THIRD + 1, -1, THIRD);
    // Before the removal, the row above the view start begins here.
    const int32_t EXPECTED = FUNC_BACKBREAK(STARTINDEX);
    SUB_KEYBKSP();
    EXPECT_EQ(ChainText(), "first line\rsecond line\rhird");
    EXPECT_EQ(STARTINDEX, EXPECTED);
    ExpectSound("view start removed");
}

TEST_F(EditKeysTest, BackspaceInWrapModeTwoScrollsBackAtTheFirstColumn) {
    struct CASE {
        int32_t COLUMN;  // cursor 1's text column
        int32_t HSCROLLBEFORE, HSCROLLAFTER;
        int16_t WRAP;
    };
    const CASE CASES[] = {{1, 3, 2, 2}, {1, 1, 1, 2}, {2, 3, 3, 2}, {1, 3, 3, 1}};
    for (const CASE& C : CASES) {
        Load("abcdef", 3);
        TEXTWRAPPING = C.WRAP;
        HSCROLL = C.HSCROLLBEFORE;
        CURSOR1.X = PADLEFT + C.COLUMN;
        SUB_KEYBKSP();
        EXPECT_EQ(HSCROLL, C.HSCROLLAFTER) << "column " << C.COLUMN << " wrap " << C.WRAP;
        EXPECT_EQ(ChainText(), "abdef");
    }
}

TEST_F(EditKeysTest, TabInsertsFourBlanksBeforeCursorOneEvenInOverwriteMode) {
    INSERTKEYTOGGLE = 1;
    Load("one word", 4, 6);
    const int32_t CURSOR = ID1;
    const int32_t OTHER = ID2;
    SUB_KEYTAB();
    EXPECT_EQ(ChainText(), "one     word");
    EXPECT_EQ(ID1, CURSOR);
    EXPECT_EQ(ID2, OTHER);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST_F(EditKeysTest, PasteTable) {
    struct CASE {
        std::string CLIP;
        std::string AFTER;
    };
    const CASE CASES[] = {
        {"x\r\ny", "abx\ryc"}, {"x\ny", "abx\ryc"}, {"x\n\ry", "abx\r\ryc"},
        {"", "ab c"},          {"\t", "ab    c"},   {std::string("n\0l", 3), std::string("abn\0lc", 6)},
    };
    for (const CASE& C : CASES) {
        Load("abc", 0);
        const int32_t CURSOR = ID1;
        const int32_t TARGET = CellAt(2);
        SUB_PASTECLIPBOARD(TARGET, C.CLIP);
        EXPECT_EQ(ChainText(), C.AFTER);
        EXPECT_EQ(ID1, CURSOR);
        EXPECT_EQ(FUNC_CELLCONTENT(TARGET), 'c');
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
    }
}

TEST_F(EditKeysTest, PasteBeforeTheFirstCellMakesTheNewTextFirst) {
    Load("abc", 0);
    SUB_PASTECLIPBOARD(ID1, "12");
    EXPECT_EQ(ChainText(), "12abc");
    EXPECT_EQ(FUNC_CELLCONTENT(ID1), 'a');
    EXPECT_EQ(FUNC_CELLCONTENT(FUNC_NEXTCELL(BOC)), '1');
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

}  // namespace
