// Helpers of the editing tests (text-changing keys, undo ring, tabs,
// saving): a started editor in a scratch program folder, texts loaded with
// cursors and view start given as positions in the text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tests/core/core_fixture.h"

namespace editfixture {

using corefixture::ChainText;

// The cell at position R of the text (0 is the first cell).
inline int32_t CellAt(int64_t R) { return FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(R + 1)); }

// The position of the text cell K in the text.
inline int64_t RankOf(int32_t K) { return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K); }

// The editor after start-up, run in a scratch program folder on a clock of
// 12:00:00 on 12-14-2026.
class EDITINGTEST : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset(43200.0, 2026, 12, 14);
        SUB_STARTUP();
        // The texts below are set up by hand (Load): the history keeps no
        // text for a first step to go back to (Open keeps one).
        SUB_EMPTYUNDO();
        HeadlessClearRecords();
    }

    // Puts TEXT into the chain with the view start and both cursors at the
    // given positions (-1: the same as cursor 1), laid out.
    void Load(const std::string& TEXT, int64_t AT1 = 0, int64_t AT2 = -1, int64_t START = -1) {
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
    void Open(const std::string& TEXT, int64_t AT1 = 0) {
        SUB_EMPTYUNDO();
        SUB_UNDOLOADTEXT(std::string(TEXT));
        ID1 = CellAt(AT1);
        ID2 = ID1;
        STARTINDEX = CellAt(0);
        SUB_MAPANDCALIBRATE();
    }

    corefixture::PROGRAMFOLDER FOLDER;
};

}  // namespace editfixture
