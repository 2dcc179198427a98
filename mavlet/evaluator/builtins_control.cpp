// Control built-ins: blocks run inline or from a file, private or public,
// the choice between two alternatives, and the counted loop.
//
// None of them tests the kind of its arguments. A block or an alternative
// written as an occult reaches them unevaluated; they hand it on.
#include <cmath>
#include <iterator>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

// The whole evaluated argument group, without one pair of WRAPPER, run as a
// block of the given kind and scope.
void SUB_RUNBLOCK(BUILTINFRAME& F, const char* WRAPPER, const char* KIND, const char* SCOPE) {
    F.GROUP = FUNC_SUBEXECUTE(FUNC_REMOVEWRAPPING(F.GROUP, WRAPPER), KIND, SCOPE);
}

void SUB_BUILTINSUB(BUILTINFRAME& F) { SUB_RUNBLOCK(F, "{}", "inline", "_private"); }
void SUB_BUILTINBLOCK(BUILTINFRAME& F) { SUB_RUNBLOCK(F, "{}", "inline", "_public"); }
void SUB_BUILTINRUN(BUILTINFRAME& F) { SUB_RUNBLOCK(F, "`'", "file", "_private"); }
void SUB_BUILTININCLUDE(BUILTINFRAME& F) { SUB_RUNBLOCK(F, "`'", "file", "_public"); }

// "iff": the then-branch when the condition reads exactly 1, else the
// else-branch (nothing when only a then-branch was given); any other number
// of arguments leaves the group as it is. The chosen branch is evaluated
// after the call is replaced, so the other one never runs.
void SUB_BUILTINIFF(BUILTINFRAME& F) {
    if (ParseNumber(F.SLOT[1]) == 1.0L) {
        F.GROUP = FUNC_REMOVEWRAPPING(F.SLOT[2], "{}");
        return;
    }
    const int64_t COUNT = FUNC_COUNTELEMENTS(F.GROUP, ",");
    if (COUNT == 2)
        F.GROUP.clear();
    else if (COUNT == 3)
        F.GROUP = FUNC_REMOVEWRAPPING(F.SLOT[3], "{}");
}

// The passes of "for" from START towards END by STEP: each sets the loop
// variable to the operator number text of V, then appends the body's value.
// A step of 0 runs no pass; the loop ends when V passes END, after a pass
// whose step no longer moves V (too small for V's precision), and when the
// evaluation is stopped (each pass counts against its budget, and so does
// the length of the joined values).
std::string FUNC_FORPASSES(const std::string& NAME, const std::string& BODY, long double START, long double END,
                           double STEP) {
    std::string RESULT;
    if (STEP == 0) return RESULT;
    const bool DOWN = STEP < 0;
    double V = static_cast<double>(START);
    while (DOWN ? V >= END : V <= END) {
        if (FUNC_MAVLETTICK()) break;
        FUNC_INTERNALEVAL("let(" + NAME + "," + FormatNumber(V) + "+0)");
        RESULT += FUNC_INTERNALEVAL(BODY);
        if (!FUNC_MAVLETFITS(RESULT.size())) break;
        const double NEXT = static_cast<double>(static_cast<long double>(V) + STEP);
        if (!(NEXT != V)) break;
        V = NEXT;
    }
    return RESULT;
}

// "for" over the range vector <name,start,end,step> with a body. Ascending
// ranges take the step's sign as the direction, descending ones its size;
// a start equal to the end runs once with the start element's own text.
void SUB_BUILTINFOR(BUILTINFRAME& F) {
    const std::string& RANGE = F.SLOT[1];
    const std::string BODY = FUNC_REMOVEWRAPPING(F.SLOT[2], "{}");
    const std::string NAME = FUNC_RETURNELEMENT(RANGE, 1, ",");
    const std::string FIRST = FUNC_RETURNELEMENT(RANGE, 2, ",");
    const long double START = ParseNumber(FIRST);
    const long double END = ParseNumber(FUNC_RETURNELEMENT(RANGE, 3, ","));
    const double STEP = static_cast<double>(ParseNumber(FUNC_RETURNELEMENT(RANGE, 4, ",")));
    if (START < END) {
        F.GROUP = FUNC_FORPASSES(NAME, BODY, START, END, STEP);
    } else if (START == END) {
        FUNC_INTERNALEVAL("let(" + NAME + "," + FIRST + ")");
        F.GROUP = FUNC_INTERNALEVAL(BODY);
    } else {
        F.GROUP = FUNC_FORPASSES(NAME, BODY, START, END, -std::fabs(STEP));
    }
}

}  // namespace

extern const BUILTINENTRY CONTROLBUILTINS[] = {
    {"sub", SUB_BUILTINSUB},         {"block", SUB_BUILTINBLOCK}, {"run", SUB_BUILTINRUN},
    {"include", SUB_BUILTININCLUDE}, {"iff", SUB_BUILTINIFF},     {"for", SUB_BUILTINFOR},
};
extern const size_t CONTROLBUILTINCOUNT = std::size(CONTROLBUILTINS);
