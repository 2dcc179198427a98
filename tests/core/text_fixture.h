// Helpers of the tests of the tabs and the history: the start state of the
// core alone (a text box of 68 x 19 cells in wrap mode 1, a fresh chain, the
// tables of the tabs and of the history as start-up makes them) on a clock
// of 12:00:00 on 12-14-2026, and texts loaded with cursors and view start
// given as positions in the text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "chain_fixture.h"
#include "core/chain.h"
#include "core/history.h"
#include "core/tabs.h"
#include "core/view.h"
#include "platform/headless.h"
#include "tests/core/core_fixture.h"

namespace textfixture {

using corefixture::ChainText;

// The cell at position R of the text (0 is the first cell).
inline int32_t CellAt(int64_t R) { return FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(R + 1)); }

// The position of the text cell K in the text.
inline int64_t RankOf(int32_t K) { return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K); }

// Puts TEXT into the chain with the view start and both cursors at the
// given positions (-1: the same as cursor 1), laid out.
inline void LoadText(const std::string& TEXT, int64_t AT1 = 0, int64_t AT2 = -1, int64_t START = -1) {
    SUB_INITTEXTCHAIN(TEXT);
    ID1 = CellAt(AT1);
    ID2 = CellAt(AT2 < 0 ? AT1 : AT2);
    STARTINDEX = CellAt(START < 0 ? 0 : START);
    SUB_MAPANDCALIBRATE();
    // The layout may move cursor 2 onto cursor 1; the selection is set
    // again as the dispatcher leaves it in selection mode.
    ID2 = CellAt(AT2 < 0 ? AT1 : AT2);
}

// Opens TEXT as a tab's text is loaded (the ring emptied, the text kept
// as the one the first step goes back to), with the view on its first
// cell and both cursors at AT1, laid out.
inline void OpenText(const std::string& TEXT, int64_t AT1 = 0) {
    SUB_EMPTYUNDO();
    SUB_UNDOLOADTEXT(std::string(TEXT));
    ID1 = CellAt(AT1);
    ID2 = ID1;
    STARTINDEX = CellAt(0);
    SUB_MAPANDCALIBRATE();
}

class TEXTTEST : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset(43200.0, 2026, 12, 14);
        chainfixture::SETUP(std::string());
        TABSTANDARDTOTAL = 9;
        TABEXTENDEDTOTAL = 65536;
        TABCONTENT.assign(size_t(TABEXTENDEDTOTAL) + 1, std::string());
        TABACTIVE = 1;
        UNDOTOGGLE = 1;
        UNDOTOTAL = 256;
        UNDOINDEX = UNDOTOTAL;
        UNDODATA.assign(size_t(UNDOTOTAL) + 1, {});
        SUB_EMPTYUNDO();
    }

    void Load(const std::string& TEXT, int64_t AT1 = 0, int64_t AT2 = -1, int64_t START = -1) {
        LoadText(TEXT, AT1, AT2, START);
    }
    void Open(const std::string& TEXT, int64_t AT1 = 0) { OpenText(TEXT, AT1); }

    corefixture::PROGRAMFOLDER FOLDER;
};

}  // namespace textfixture
