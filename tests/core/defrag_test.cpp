// Chain defragmentation: the text kept in slots 1..n, cursors and view on the
// first cell, the undo ring kept (its snapshots are texts, not cells), the
// array's size kept.
#include <gtest/gtest.h>

#include <random>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chain.h"
#include "core/history.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"

using chainfixture::CELLAT;
using chainfixture::SETUP;

namespace {

// Fills the undo ring with 257 identical snapshots, sets its index to 17 and turns the toggle on,
// so the defrag tests can check that each of these comes through the rebuild unchanged.
void FILLUNDORING() {
    UNDOTOTAL = 256;
    UNDODATA.assign(257, "old text");
    UNDOINDEX = 17;
    UNDOTOGGLE = 1;
}

}  // namespace

TEST(ChainDefrag, KeepsTheTextInSlotOrder) {
    std::mt19937 G(3);
    SETUP(reference::RANDOMTEXT(G, 500, "abc \r"));
    // Each third of the 300 edits unlinks up to six cells from a random position, and the rest
    // insert 20 characters there. This scatters the chain's cells over the slot array. AT stays
    // below the last two entries of the cell list.
    for (int I = 0; I < 300; ++I) {
        const std::vector<int32_t> CELLS = reference::CELLS();
        const size_t AT = std::uniform_int_distribution<size_t>(0, CELLS.size() - 2)(G);
        if (I % 3 == 0)
            SUB_UNLINKRANGE(CELLS[AT], CELLS[std::min(AT + 5, CELLS.size() - 2)]);
        else
            SUB_INSERTSTRING(reference::RANDOMTEXT(G, 20, "xyz\r\t"), CELLS[AT]);
    }
    const std::string TEXT = reference::TEXT();
    // EOC is read before the rebuild because the array's size must come out the same.
    const int32_t SIZE = EOC;
    ID1 = CELLAT(40);
    ID2 = CELLAT(90);  // a selection
    STARTINDEX = CELLAT(30);
    FILLUNDORING();
    SUB_CHAINDEFRAG();
    EXPECT_EQ(reference::TEXT(), TEXT);
    EXPECT_EQ(EOC, SIZE);
    const std::vector<int32_t> CELLS = reference::CELLS();
    // Afterwards the n text cells lie in slots 1 to n in text order, and every slot from n + 1
    // below EOC has identity 0.
    for (size_t I = 0; I < CELLS.size(); ++I) ASSERT_EQ(CELLS[I], static_cast<int32_t>(I) + 1);
    for (int32_t I = static_cast<int32_t>(CELLS.size()) + 1; I < EOC; ++I) ASSERT_EQ(FUNC_CELLIDENTITY(I), 0);
    // The view start and both cursors land on slot 1, with both cursors shown at the first text
    // column and row.
    EXPECT_EQ(STARTINDEX, 1);
    EXPECT_EQ(ID1, 1);
    EXPECT_EQ(ID2, 1);
    EXPECT_EQ(CURSOR1.X, PADLEFT + 1);
    EXPECT_EQ(CURSOR1.Y, PADTOP + 1);
    EXPECT_EQ(CURSOR2.X, CURSOR1.X);
    EXPECT_EQ(CURSOR2.Y, CURSOR1.Y);
    EXPECT_GT(VISIBLELINES, 0);
    // The ring holds texts rather than cell numbers, so its index, size, contents and toggle stay
    // as they were.
    EXPECT_EQ(UNDOINDEX, 17);
    ASSERT_EQ(UNDODATA.size(), 257u);
    for (size_t I = 1; I < UNDODATA.size(); ++I) ASSERT_EQ(std::string(UNDODATA[I]), "old text");
    EXPECT_EQ(UNDOTOGGLE, 1);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainDefrag, OneBlankCell) {
    SETUP("q");
    // An insert followed by an unlink of slot 2 leaves one cell in slot 1, and writing a space
    // there makes it blank.
    SUB_INSERTSTRING("", 1);
    SUB_UNLINKRANGE(2, 2);
    ASSERT_EQ(reference::CELLS(), std::vector<int32_t>{1});
    SUB_WRITECELL(1, " ");
    FILLUNDORING();
    SUB_CHAINDEFRAG();
    EXPECT_EQ(reference::CELLS(), std::vector<int32_t>{1});
    EXPECT_EQ(FUNC_CELLCONTENT(1), ' ');
    EXPECT_EQ(ID1, 1);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

TEST(ChainDefrag, ReclaimsLeftBehindTailSlots) {
    SETUP(std::string(200, 'w'));
    // Slot 64 holds identity 64 before the rebuild. Afterwards it links on to 65, and the first
    // open slot is 201, just past the 200 text cells.
    ASSERT_EQ(FUNC_CELLIDENTITY(64), 64);
    SUB_CHAINDEFRAG();
    EXPECT_EQ(reference::LAST(), 200);
    EXPECT_EQ(FUNC_CELLIDENTITY(64), 64);  // now a text cell in its own slot
    EXPECT_EQ(FUNC_NEXTCELL(64), 65);
    EXPECT_EQ(FUNC_NEXTOPENIDENTITY(1), 201);
}

TEST(ChainDefrag, UndoAfterwardsTakesBackTheLastStep) {
    SETUP("one two");
    UNDOTOGGLE = 1;
    UNDOTOTAL = 256;
    SUB_EMPTYUNDO();
    SUB_UNDOLOADTEXT("one two");
    SUB_INSERTSTRING("X", CELLAT(3));
    SUB_PUSHUNDO();
    SUB_INSERTSTRING("Y", CELLAT(0));
    SUB_PUSHUNDO();
    SUB_CHAINDEFRAG();
    EXPECT_EQ(reference::TEXT(), "YoneX two");
    SUB_SINGLEUNDO();
    EXPECT_EQ(reference::TEXT(), "oneX two");
    // After this undo, cursor 1 stands on the first text cell, because the count from the cell
    // after BOC up to ID1 is 0.
    EXPECT_EQ(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), ID1), 0);
    SUB_SINGLEUNDO();
    EXPECT_EQ(reference::TEXT(), "one two");
    SUB_SINGLEREDO();
    SUB_SINGLEREDO();
    EXPECT_EQ(reference::TEXT(), "YoneX two");
    // Typed on after the rebuild, the next step is made from the ring's.
    SUB_INSERTSTRING("Z", CELLAT(0));
    SUB_PUSHUNDO();
    // UNDOINDEX points at the newest snapshot, which holds the text with Z typed after the
    // rebuild.
    EXPECT_EQ(std::string(UNDODATA[size_t(UNDOINDEX)]), "ZYoneX two");
    SUB_SINGLEUNDO();
    EXPECT_EQ(reference::TEXT(), "YoneX two");
    SUB_EMPTYUNDO();
}
