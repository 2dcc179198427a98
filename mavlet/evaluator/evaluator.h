// Mavlet evaluator and built-ins: the tables of user functions, variables and
// scopes, and the editor-facing entry FUNC_MAVLETEVAL.
//
// The evaluator shares no variable with the editor: the editor hands it a
// text and takes the display text back.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/table3.h"

// Rows 0..131, columns 0..2: column 1 the name, column 2 the body of a user
// function or the value of a variable. Indexed [row][column].
extern std::vector<std::vector<std::string>> FUNCTIONLIST;
extern std::vector<std::vector<std::string>> VARIABLELIST;
// The same tables kept per scope level 0..24: [row][column][level].
extern TABLE3<std::string> FUNCTIONLISTSCOPE;
extern TABLE3<std::string> VARIABLELISTSCOPE;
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
constexpr int32_t MAVLETLISTROWS = 131;    // rows 0..131
constexpr int32_t MAVLETLISTCOLUMNS = 2;   // columns 0..2
constexpr int32_t MAVLETSCOPELEVELS = 24;  // levels 0..24
constexpr int32_t MAVLETLOGOTABLE = 30;    // logo lines 0..30

// Gives the evaluator's tables and the scanner vocabularies their start
// values, in this order: KGLOB, JGLOB, the logo lines, BRACKLIST, OPLIST,
// ESCAPECHAR, the list sizes and the scope level, then AT.
void SUB_INITMAVLET();

// Evaluates Mavlet text and returns the display text of the result.
std::string FUNC_MAVLETEVAL(const std::string& TEXT);

// ---------------------------------------------------------------- rewriting
// The value of a text: rewrite steps until a step changes nothing.
std::string FUNC_INTERNALEVAL(const std::string& TEXT);
std::string FUNC_INTERNALEVAL(std::string&& TEXT);
// The evaluator's shortcuts, taken while this is on: statement plans in
// blocks (plans.h) and the operator step of one or two plain numbers. Each
// gives what the rewrite steps give; off, the steps alone run.
extern bool MAVLETSHORTCUTS;
// One rewrite step. GROUPS, when given, remembers the search for the
// innermost group from the step before (the text must then be that step's
// result).
class GROUPMEMORY;
std::string FUNC_EVALSTEP(const std::string& TEXT, GROUPMEMORY* GROUPS = nullptr);
// The same step, true when it gives a text other than TEXT, which then goes
// to OUT (a step that changes nothing copies nothing). OUT is not TEXT.
bool FUNC_EVALSTEPINTO(const std::string& TEXT, GROUPMEMORY* GROUPS, std::string& OUT);
// The steps that follow a step which gave CURRENT from PREVIOUS, as the
// driver takes them: none when CURRENT outgrows the length budget or is
// settled (its own value), else steps until one changes nothing.
std::string FUNC_REWRITEFROM(std::string CURRENT, const std::string& PREVIOUS);
// The same after a step that changed its text (CURRENT is not PREVIOUS).
// QUIETEND, when given, tells whether the steps ended with a step that
// changed nothing and entered no nested evaluation (so that no built-in,
// function or other evaluation ran in it): such a step depends only on its
// text, the scanners' lists and the variables whose names the text holds,
// and a step on the same text finds the same while these stay as they are.
std::string FUNC_REWRITEAFTER(std::string CURRENT, bool* QUIETEND = nullptr);
// The steps the driver takes on TEXT once its blanks are gone (the empty
// text before it): true when they give a text other than TEXT, which then
// goes to OUT; TEXT is not copied when the first step leaves it as it is.
// QUIETEND as above; false when the value is TEXT after other steps.
bool FUNC_REWRITEINTO(const std::string& TEXT, std::string& OUT, bool* QUIETEND = nullptr);
// FUNC_INTERNALEVAL of a text that holds nothing for the removal of blanks
// (no blank, TAB, LF or CR outside quotes): true when its value is another
// text, which then goes to OUT; TEXT is not copied when it is its own value.
bool FUNC_INTERNALEVALINTO(const std::string& TEXT, std::string& OUT, bool* QUIETEND = nullptr);
// Whether a text is its own value, which no step changes: a number literal,
// a tuple of two or more number literals or a vector of number literals.
bool FUNC_SETTLED(const std::string& TEXT);
// The row of the user function named NAME, the newest row of that name; 0
// for none.
int32_t FUNC_USERFUNCTIONROW(const std::string& NAME);
// The first row of 1..SIZE of TABLE whose column COLUMN equals TEXT; 0 for none.
int32_t FUNC_FINDROW(const std::vector<std::vector<std::string>>& TABLE, int16_t SIZE, int COLUMN,
                     const std::string& TEXT);
// The driver's first kind of step: every variable row substituted in turn,
// "[name]" at brace depth 0 and "{name}" up to three braces deep.
std::string FUNC_SUBSTITUTEVARIABLES(const std::string& TEXT);
// The same, true when it gives a text other than TEXT, which then goes to
// OUT (OUT is not TEXT).
bool FUNC_SUBSTITUTEINTO(const std::string& TEXT, std::string& OUT);
// Texts from this length on are stepped through with the group search
// remembered (shorter ones are searched whole at every step).
extern size_t GROUPMEMORYFROM;
// The leading structure (OPEN ... CLOSE) with each element evaluated, then the
// value of the rest.
std::string FUNC_STRUCTUREEVAL(const std::string& TEXT, const std::string& OPEN, const std::string& CLOSE);
// A value as display text: escapes resolved, quote marks removed.
std::string FUNC_FORMATFORTERMINAL(const std::string& TEXT);
// One operator step.
std::string FUNC_NUMBERCRUNCH(const std::string& TEXT);
// The same, true when it gives a text other than TEXT, which then goes to
// OUT (OUT is not TEXT).
bool FUNC_NUMBERCRUNCHINTO(const std::string& TEXT, std::string& OUT);
// Whether TEXT is two plain numbers around one of "*/%+-" (the first one
// perhaps signed) whose operator step gives a settled number, which goes to
// VALUE: the operator steps then end with it. Only while the shortcuts are
// on and the scanners' lists are as they start.
bool FUNC_PLAINARITHMETICVALUE(const std::string& TEXT, std::string& VALUE);
// Operator steps repeated until one changes nothing (or the evaluation
// stops or its text outgrows the length budget).
std::string FUNC_OPERATORSTEPS(const std::string& TEXT);
bool FUNC_OPERATORSTEPSINTO(const std::string& TEXT, std::string& OUT);
// What a step on the tail of a text knows of the head before it: the
// position in OPLIST of the head's first operator (OPLIST's size when it
// has none); REFUSED when the step of the tail would not be the step of
// the whole text.
struct OPERATORWINDOW {
    size_t HEADRANK;
    bool REFUSED;
};
// The built-in dispatcher: NAME and the call's unevaluated GROUP, both
// parentheses included; returns what takes the place of the call.
std::string FUNC_FUNCTIONCRUNCH(const std::string& NAME, const std::string& GROUP);
std::string FUNC_FUNCTIONCRUNCH(const std::string& NAME, std::string&& GROUP);
// The block runner: KIND "inline" or "file", SCOPE "_private" or "_public".
std::string FUNC_SUBEXECUTE(const std::string& TEXT, const std::string& KIND, const std::string& SCOPE);

// ---------------------------------------------------------------- element-wise
// "<" PREFIX "(" e ")" "," ... ">" over the elements e of the vector
// STRUCTURE; PAIR gives the opening and closing character of the result.
std::string FUNC_STRUCTUREAPPLYFUNC(const std::string& STRUCTURE, const std::string& PREFIX, const std::string& PAIR);
// "<" "(" e TAIL ")" "," ... ">" over the elements e of STRUCTURE.
std::string FUNC_STRUCTUREAPPLYTAILOP(const std::string& STRUCTURE, const std::string& TAIL, const std::string& PAIR);

// ---------------------------------------------------------------- numbers
// Operator number text: "+" or "-", the number text without blanks, "0."
// for a leading point and ".0" added when it has no point (7 gives "+7.0",
// -0.25 "-0.25", 1e20 "+1D+20.0"). Only for finite values.
std::string FUNC_OPERATORNUMBERTEXT(double VALUE);
// What the operator step makes of two numbers A and B with an operator of
// arithmetic: a number, an error value, or nothing of its own.
enum class ARITHMETIC { NUMBER, DIVISIONBYZERO, NOTTAKEN };
// The arithmetic of the operator step on two numbers, for OP one of
// "*/%+-": the result in C (not yet checked to be finite). A division by
// zero, and every other operator, leave C as it was. The plain step and the
// plans' fast path both take their numbers from here.
inline ARITHMETIC FUNC_ARITHMETIC(char OP, double A, double B, double& C) {
    switch (OP) {
        case '*':
            C = A * B;
            return ARITHMETIC::NUMBER;
        case '/':
            if (B == 0) return ARITHMETIC::DIVISIONBYZERO;
            C = A / B;
            return ARITHMETIC::NUMBER;
        case '%': {
            const double RB = std::nearbyint(B);
            if (RB == 0) return ARITHMETIC::DIVISIONBYZERO;
            // The remainder of two whole numbers is exact in floating point,
            // truncated toward zero with the sign of the dividend.
            C = std::fmod(std::nearbyint(A), RB);
            return ARITHMETIC::NUMBER;
        }
        case '+':
            C = A + B;
            return ARITHMETIC::NUMBER;
        case '-':
            C = A - B;
            return ARITHMETIC::NUMBER;
        default:
            return ARITHMETIC::NOTTAKEN;
    }
}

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
// Counts one unit of work (a rewrite step, a pass of a built-in's loop) and
// checks the step and time budgets; true when the evaluation is stopped.
bool FUNC_MAVLETTICK();
// Checks the time budget and the user's stop at once (not only every 64
// steps); true when the evaluation is stopped. For long work inside one
// step: products and divisions of long numbers.
bool FUNC_MAVLETMUSTSTOP();
// A command that the user started with one key (a batch, a "/batch" file,
// an interpolation) shares one time budget among all its evaluations:
// between BEGIN and END each outermost evaluation ends at the latest when
// the command's budget, counted from BEGIN, is spent. Calls nest; the
// outermost pair counts.
void SUB_MAVLETBEGINCOMMAND();
void SUB_MAVLETENDCOMMAND();
// Whether a text of SIZE characters may be built; when it may not, the
// evaluation is stopped with the text-length error value and false comes
// back. Built-ins that multiply texts ask before they build.
bool FUNC_MAVLETFITS(uint64_t SIZE);
// The budgets of every evaluation that starts from now on: rewrite steps,
// the length of any text, seconds of time, nested evaluations and nested
// file blocks. SUB_MAVLETDEFAULTBUDGET restores the standard ones.
// The length bound, 8,000,000 characters, holds the call of an exact
// built-in on two operands of a million digits each and its result.
struct MAVLETBUDGET {
    uint64_t STEPS = 20000000;
    uint64_t LENGTH = 8000000;
    double SECONDS = 60.0;
    int32_t DEPTH = 1000;
    int32_t INCLUSIONS = 64;
    uint64_t STACKBYTES = 2u << 20;
};
void SUB_MAVLETSETBUDGET(const MAVLETBUDGET& BUDGET);
void SUB_MAVLETDEFAULTBUDGET();
// The error values that name each bound.
extern const std::string MAVLETSTEPERROR;
extern const std::string MAVLETLENGTHERROR;
extern const std::string MAVLETTIMEERROR;
extern const std::string MAVLETDEPTHERROR;
extern const std::string MAVLETINCLUSIONERROR;
extern const std::string MAVLETUSERSTOPERROR;  // "{`ERROR: Stopped by the user.'}"
// The user's stop, from any thread: while it is on, the running evaluation
// (and any that starts) stops at its next unit of work with
// MAVLETUSERSTOPERROR. Whoever turns it on turns it off again.
void SUB_MAVLETREQUESTSTOP(bool ON);
// Entering and leaving one nested evaluation or file block; the enter
// routines stop the evaluation and give false past their bound. The
// outermost evaluation starts a fresh budget.
bool FUNC_MAVLETENTER();
void SUB_MAVLETLEAVE();
bool FUNC_MAVLETENTERFILE();
void SUB_MAVLETLEAVEFILE();
// Time spent waiting for the user (a typed line) does not count against the
// time budget: the waiting built-in reports it here.
void SUB_MAVLETWAITED(double SECONDS);
// Rewrite steps counted since the outermost evaluation began (the last
// one's, once it has ended).
uint64_t FUNC_MAVLETSTEPSTAKEN();
// Nested evaluations entered since the program started: work between two
// readings that entered none ran no built-in, user function or evaluation
// of its own (only the scanners and the operator rules without calls).
uint64_t FUNC_MAVLETENTRIES();
// Whether BYTES more of stack would stay within the budget of the running
// evaluation (always, outside one).
bool FUNC_MAVLETSTACKROOM(uint64_t BYTES);
// Whether work of STEPS more steps, with nested evaluations LEVELS deep
// below the running one and texts of at most LENGTH characters, would meet
// no bound of the running evaluation as things stand now (the clock and the
// user's stop read once); false outside an evaluation. Such work may then
// be counted at once with SUB_MAVLETTAKESTEPS instead of step by step.
bool FUNC_MAVLETROOMFOR(uint64_t STEPS, int32_t LEVELS, uint64_t LENGTH);
void SUB_MAVLETTAKESTEPS(uint64_t STEPS);
// Whether an evaluation is running, and the error value that stopped it.
bool FUNC_MAVLETRUNNING();
const std::string& FUNC_MAVLETSTOPVALUE();
// One evaluation for the lifetime of the object: entered on construction
// (OK false past the nesting bound), left on destruction. An entry point that
// may be called outside an evaluation (the driver, the dispatcher, the block
// runner) holds one, so that a call from outside starts a fresh budget, and
// passes its result through ANSWER, which gives the outermost one the error
// value of a stop.
class MAVLETEVALUATION {
public:
    MAVLETEVALUATION() : OUTERMOST(!FUNC_MAVLETRUNNING()), OK(FUNC_MAVLETENTER()) {}
    ~MAVLETEVALUATION() { SUB_MAVLETLEAVE(); }
    MAVLETEVALUATION(const MAVLETEVALUATION&) = delete;
    MAVLETEVALUATION& operator=(const MAVLETEVALUATION&) = delete;
    std::string ANSWER(std::string RESULT) const {
        if (OUTERMOST && FUNC_MAVLETSTOPPED()) return FUNC_MAVLETSTOPVALUE();
        return RESULT;
    }
    const bool OUTERMOST;
    const bool OK;
};

// ---------------------------------------------------------------- numbers and plots
// A double as number text without its leading blank ("2", ".5", "-.25").
std::string FUNC_PLAINNUMBERTEXT(double VALUE);
// A slot read as a 16-bit integer: the number as single precision, rounded
// (ties to even), its low 16 bits taken as a signed value.
int16_t FUNC_SLOTSHORT(const std::string& SLOT);
// The graph of the function F sampled from XMIN in steps of DX up to XMAX + DX
// on a W x H grid, as a quote of lines; LABELS 1 adds the title line, the row
// labels and the label block.
std::string FUNC_PLOTASCII(const std::string& F, double XMIN, double XMAX, double DX, int16_t W, int16_t H,
                           int16_t LABELS);
// The points of a vector of pairs <x,y> on a W x H grid.
std::string FUNC_PLOTSCATTER(const std::string& POINTS, int16_t W, int16_t H, int16_t LABELS);
// One column per pair <x,y>, marked at the height of y against the largest y.
std::string FUNC_HISTASCII(const std::string& DATA, int16_t LABELS);
