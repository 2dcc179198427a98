// Helpers of the command tests: a started editor in a scratch program
// folder, a text loaded with a selection, and evaluation of a command the
// way the evaluate keys run it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/commands.h"
#include "tests/core/editing_fixture.h"

namespace commandsfixture {

using editfixture::CellAt;
using editfixture::ChainText;
using editfixture::RankOf;

class COMMANDSTEST : public editfixture::EDITINGTEST {
protected:
    // Loads TEXT with cursor 1 at position AT1 and cursor 2 at AT2, then
    // evaluates the selected text (cells AT1 .. AT2) as F5 does.
    void EvalSelection(const std::string& TEXT, int64_t AT1, int64_t AT2) {
        Load(TEXT, AT1, AT2);
        SUB_EVALGENERAL(FUNC_PROJECTION(ID1, ID2));
    }
    // Evaluates COMMAND with both cursors on the last cell of a text of one
    // blank: the output stands in front of that blank.
    void Eval(const std::string& COMMAND) {
        Load(" ");
        SUB_EVALGENERAL(COMMAND);
    }
    // The text in front of the final blank after Eval.
    static std::string Output() {
        const std::string T = ChainText();
        return T.substr(0, T.size() - 1);
    }
};

}  // namespace commandsfixture
