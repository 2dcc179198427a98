// Statement plans: a statement that a block runs pass after pass is read
// once, and each pass takes the results of its rewrite steps without
// scanning the same text again.
//
// A plan covers the assignment "let(name,value)" whose value, once the
// variables are put in, is numbers and operators only. A pass through the
// plan counts the same steps, enters the same nested evaluations and asks
// the same budget questions in the same order as the rewrite steps, and
// leaves the same text and tables; wherever the variables give something
// else (a quote, a structure, an error value) it goes on with the rewrite
// steps from where it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mavlet/evaluator/builtins.h"

struct STATEMENTPLAN {
    bool OK = false;           // whether the statement has a plan at all
    std::string TEXT;          // the statement as the block runs it
    std::string NAME;          // the variable assigned
    size_t VALUEAT = 0;        // where the value starts: after "let(name,"
    BUILTINROUTINE LET = nullptr;
    BUILTINFRAME FRAME;        // the call's frame, reused from pass to pass
    // The value as literal pieces and variable names in turn ("[i]+1" is
    // "", "i", "+1"); empty when the value cannot be read so (a name
    // outside brackets, more than a few variables).
    std::vector<std::string> PIECES;
    std::string VALUETEXT;     // the value with the variables put in
    std::string RESULT;        // what it evaluates to
};

// Passes taken in one go (see FUNC_RUNPLAN) since the program started.
extern uint64_t PLANQUICKPASSES;

// The plan of STATEMENT (OK false when it has none).
STATEMENTPLAN FUNC_PLANSTATEMENT(const std::string& STATEMENT);
// Runs one pass of the statement through its plan and gives what
// FUNC_INTERNALEVAL(STATEMENT) would give in VALUE; false, with nothing done
// or counted, when the plan does not serve now.
bool FUNC_RUNPLAN(STATEMENTPLAN& PLAN, std::string& VALUE);
