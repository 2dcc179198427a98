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
    bool OK = false;     // whether the statement has a plan at all
    std::string TEXT;    // the statement as the block runs it
    std::string NAME;    // the variable assigned
    size_t VALUEAT = 0;  // where the value starts: after "let(name,"
    BUILTINROUTINE LET = nullptr;
    // The value as literal pieces and variable names in turn ("[i]+1" is
    // "", "i", "+1"); empty when the value cannot be read so (a name
    // outside brackets, more than a few variables).
    std::vector<std::string> PIECES;
    std::string VALUETEXT;  // the value with the variables put in
    std::string RESULT;     // what it evaluates to
    // The value as one operator between two operands, each a literal or a
    // variable ("[i]+1", "[a]*[n]", "2*[n]"), for passes on whole numbers
    // (see FUNC_RUNWHOLEPASSES): the operator (0 when the value has another
    // shape), the variable pieces of each side (-1 for a literal) and the
    // literals' numbers.
    char WHOLEOP = 0;
    int WHOLELEFT = -1, WHOLERIGHT = -1;
    double LEFTNUMBER = 0, RIGHTNUMBER = 0;
};

// Passes taken in one go (see FUNC_RUNPLAN) since the program started, and
// among them the loop passes taken thousands at once (FUNC_RUNWHOLEPASSES).
extern uint64_t PLANQUICKPASSES;
extern uint64_t PLANWHOLEPASSES;
// Passes through a plan whose value was not plain numbers (quotes,
// structures, error values ...), evaluated where it stood in the statement,
// and among them those whose answer's step was counted without being taken
// again (see FUNC_REWRITEAFTER).
extern uint64_t PLANOPENPASSES;
extern uint64_t PLANQUIETANSWERS;

// The plan of STATEMENT (OK false when it has none).
STATEMENTPLAN FUNC_PLANSTATEMENT(const std::string& STATEMENT);
// Runs one pass of the statement through its plan and gives what
// FUNC_INTERNALEVAL(STATEMENT) would give in VALUE; false, with nothing done
// or counted, when the plan does not serve now. Unless WANTED, VALUE may
// be left empty where it would be a copy of the value just assigned.
bool FUNC_RUNPLAN(STATEMENTPLAN& PLAN, std::string& VALUE, bool WANTED = true);

// Whether every statement of a loop body (COUNT plans from BODY) has the
// shape that FUNC_RUNWHOLEPASSES takes. The shapes do not change while the
// block runs.
bool FUNC_WHOLEBODY(const STATEMENTPLAN* BODY, size_t COUNT);
// Passes of a loop whose body is COUNT assignments with plans (no print,
// no other statement) taken thousands at once: while the variables hold
// whole numbers below 10^15 in the form the operators write them, every
// plan would take its pass in one go (FUNC_RUNPLAN), and what each pass
// gives is known from the numbers alone. Up to PASSES passes, each the body
// and the loop statement that jumps back, are counted at once (steps,
// quick passes) after one check that every bound has room for all of them,
// and the variables are written once at the end. Passes stop before one
// that leaves whole numbers (a fraction, a result too large, a division by
// 0); the block then goes on one pass at a time. Gives the passes taken.
int64_t FUNC_RUNWHOLEPASSES(STATEMENTPLAN* BODY, size_t COUNT, int64_t PASSES);

// A statement "[name]" (a name of letters, digits and "_"): what
// FUNC_INTERNALEVAL(M) gives, in VALUE, or in SHARED when it is the
// variable's text where the table keeps it (valid until the next statement
// runs). False, with nothing done or counted, when the variable's text does
// not allow this reading.
bool FUNC_RUNREFERENCE(const std::string& M, std::string& VALUE, const std::string*& SHARED);
