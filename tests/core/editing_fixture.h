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
#include "tests/core/text_fixture.h"

namespace editfixture {

using corefixture::ChainText;

using textfixture::CellAt;
using textfixture::RankOf;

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

    // Texts placed as in the tests of the core alone.
    void Load(const std::string& TEXT, int64_t AT1 = 0, int64_t AT2 = -1, int64_t START = -1) {
        textfixture::LoadText(TEXT, AT1, AT2, START);
    }
    void Open(const std::string& TEXT, int64_t AT1 = 0) { textfixture::OpenText(TEXT, AT1); }

    corefixture::PROGRAMFOLDER FOLDER;
};

}  // namespace editfixture
