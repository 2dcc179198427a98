// Mavlet evaluator and built-ins: the tables of user functions, variables and
// scopes, and the editor-facing entry FUNC_MAVLETEVAL.
//
// The evaluator shares no variable with the editor: the editor hands it a
// text and takes the display text back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rows 0..131, columns 0..2: column 1 the name, column 2 the body of a user
// function or the value of a variable. Indexed [row][column].
extern std::vector<std::vector<std::string>> FUNCTIONLIST;
extern std::vector<std::vector<std::string>> VARIABLELIST;
// The same tables kept per scope level 0..24: [row][column][level].
extern std::vector<std::vector<std::vector<std::string>>> FUNCTIONLISTSCOPE;
extern std::vector<std::vector<std::vector<std::string>>> VARIABLELISTSCOPE;
// Rows in use.
extern int16_t FUNCTIONLISTSIZE;
extern int16_t VARIABLELISTSIZE;
// The current scope level.
extern int16_t SCOPELEVEL;

// The language's logo as a text picture, lines 1..MAVLETLOGOSIZE of a table
// 0..30, and the same picture as one Mavlet vector of quotes in AT (BT and KT
// are its working variables while it is built).
extern std::vector<std::string> MAVLETLOGOTEXT;
extern int16_t MAVLETLOGOSIZE;
extern std::string AT;
extern std::string BT;
extern int32_t KT;
extern int32_t KGLOB;
extern int32_t JGLOB;

// Bounds of the tables above.
constexpr int32_t MAVLETLISTROWS = 131;     // rows 0..131
constexpr int32_t MAVLETLISTCOLUMNS = 2;    // columns 0..2
constexpr int32_t MAVLETSCOPELEVELS = 24;   // levels 0..24
constexpr int32_t MAVLETLOGOTABLE = 30;     // logo lines 0..30

// Gives the evaluator's tables and the scanner vocabularies their start
// values, in this order: KGLOB, JGLOB, the logo lines, BRACKLIST, OPLIST,
// ESCAPECHAR, the list sizes and the scope level, then AT.
void SUB_INITMAVLET();

// Evaluates Mavlet text and returns the display text of the result.
std::string FUNC_MAVLETEVAL(const std::string& TEXT);

// ---------------------------------------------------------------- rewriting
// The value of a text: rewrite steps until a step changes nothing.
std::string FUNC_INTERNALEVAL(const std::string& TEXT);
// One rewrite step.
std::string FUNC_EVALSTEP(const std::string& TEXT);
// The leading structure (OPEN ... CLOSE) with each element evaluated, then the
// value of the rest.
std::string FUNC_STRUCTUREEVAL(const std::string& TEXT, const std::string& OPEN, const std::string& CLOSE);
// A value as display text: escapes resolved, quote marks removed.
std::string FUNC_FORMATFORTERMINAL(const std::string& TEXT);
// One operator step.
std::string FUNC_NUMBERCRUNCH(const std::string& TEXT);
// The built-in dispatcher: NAME and the call's unevaluated GROUP, both
// parentheses included; returns what takes the place of the call.
std::string FUNC_FUNCTIONCRUNCH(const std::string& NAME, const std::string& GROUP);
// The block runner: KIND "inline" or "file", SCOPE "_private" or "_public".
std::string FUNC_SUBEXECUTE(const std::string& TEXT, const std::string& KIND, const std::string& SCOPE);

// ---------------------------------------------------------------- limits
// Every evaluation started by FUNC_MAVLETEVAL has a budget of rewrite steps,
// text length and time, and bounded nesting. Once a bound is passed the
// evaluation is stopped: FUNC_MAVLETSTOPPED() turns true, every loop and
// recursion of the evaluator and its built-ins returns at once, and the
// result carries the error value that names the bound. The next evaluation
// starts with a fresh budget.
bool FUNC_MAVLETSTOPPED();
// Stops the current evaluation with the given error value (a built-in that
// meets its own bound uses this).
void SUB_MAVLETSTOP(const std::string& ERRORVALUE);
