// Structure built-ins: one operation on four value kinds, on the characters
// of a number, the characters inside a quote, the elements of a vector
// (separated by ",") and the statements of an occult (separated by ":").
//
// Elements are found with the structure scanners, so a separator inside a
// quote, inside a nested bracket or after the escape character never splits.
#include <iterator>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/builtins_slots.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"
#include "platform/platform.h"

namespace {

// The element separator of a vector or occult, else the empty text.
std::string FUNC_ELEMENTSEPARATOR(const std::string& KIND) {
    if (KIND == "vector") return ",";
    if (KIND == "occult") return ":";
    return std::string();
}

// The first and the last character of VALUE ("<>" for a vector).
std::string FUNC_EMPTYSTRUCTURE(const std::string& VALUE) {
    if (VALUE.empty()) return std::string();
    return std::string(1, VALUE.front()) + VALUE.back();
}

// The partner of VALUE's first character, or -1.
int64_t FUNC_CLOSINGPOSITION(const std::string& VALUE) { return FUNC_FINDMATCHING(VALUE, VALUE.substr(0, 1), 1); }

// The M-th top-level separator of VALUE, or -1 when there is none.
int64_t FUNC_SEPARATOR(const std::string& VALUE, const std::string& SEP, int64_t M) {
    return FUNC_GETSEPARATORPOS(VALUE, SEP, M, 1);
}

// The characters of VALUE strictly between the 1-based positions P and Q.
std::string FUNC_BETWEEN(const std::string& VALUE, int64_t P, int64_t Q) { return FUNC_MIDRANGE(VALUE, P + 1, Q - 1); }

// Whether slot 1 is a number or a quote; TEXT is then what is counted: the
// number as written or the inside of the quote.
bool FUNC_CHARACTERTEXT(const std::string& VALUE, std::string& TEXT, bool& QUOTED) {
    const std::string KIND = FUNC_TYPECHECK(VALUE);
    QUOTED = KIND == "quote";
    if (KIND != "number" && !QUOTED) return false;
    TEXT = QUOTED ? FUNC_REMOVEWRAPPING(VALUE, "`'") : VALUE;
    return true;
}

std::string FUNC_WRAPCHARACTERS(const std::string& PIECE, bool QUOTED) { return QUOTED ? "`" + PIECE + "'" : PIECE; }

// Which part "mid", "left" and "right" take.
enum class PART { MID, LEFT, RIGHT };

// "mid": COUNT characters or elements from START; "left": the first COUNT;
// "right": the last COUNT. A left part is the middle part from 1.
void SUB_TAKEPART(BUILTINFRAME& F, PART WHICH) {
    const std::string& VALUE = F.SLOT[1];
    const std::string& COUNTSLOT = WHICH == PART::MID ? F.SLOT[3] : F.SLOT[2];
    std::string TEXT;
    bool QUOTED = false;
    if (FUNC_CHARACTERTEXT(VALUE, TEXT, QUOTED)) {
        const int64_t C = FUNC_SLOTINTEGER(COUNTSLOT);
        int64_t S = 1;
        if (WHICH == PART::MID) S = FUNC_SLOTINTEGER(F.SLOT[2]);
        if (WHICH == PART::RIGHT) S = static_cast<int64_t>(TEXT.size()) - C + 1;
        F.GROUP = FUNC_WRAPCHARACTERS(C > 0 ? FUNC_MIDRANGE(TEXT, S, S + C - 1) : std::string(), QUOTED);
        return;
    }
    const std::string SEP = FUNC_ELEMENTSEPARATOR(FUNC_TYPECHECK(VALUE));
    if (SEP.empty()) return;
    const long double S = WHICH == PART::MID ? ParseNumber(F.SLOT[2]) : 1, C = ParseNumber(COUNTSLOT);
    const int64_t COUNT = FUNC_COUNTELEMENTS(VALUE, SEP);
    const int64_t FIRST = S > 0 ? FUNC_ELEMENTNUMBER(S - 1) : 0;
    // A start past the last element gives the empty structure, as a start
    // past the end of a text gives no characters.
    if (!(S > 0 && C > 0) || FIRST >= COUNT) {
        F.GROUP = FUNC_EMPTYSTRUCTURE(VALUE);
        return;
    }
    if (WHICH == PART::RIGHT) {
        int64_t P = FUNC_SEPARATOR(VALUE, SEP, FUNC_ELEMENTNUMBER(static_cast<long double>(COUNT) - C));
        if (P < 0) P = 1;
        F.GROUP = VALUE.front() + VALUE.substr(static_cast<size_t>(P));
        return;
    }
    const int64_t P = FIRST <= 0 ? 1 : FUNC_SEPARATOR(VALUE, SEP, FIRST);
    int64_t Q = FUNC_SEPARATOR(VALUE, SEP, FUNC_ELEMENTNUMBER(S + C - 1));
    if (Q < 0) Q = FUNC_CLOSINGPOSITION(VALUE);
    if (Q < 0 || P < 0) return;
    F.GROUP = VALUE.front() + FUNC_BETWEEN(VALUE, P, Q) + VALUE.back();
}

void SUB_BUILTINMID(BUILTINFRAME& F) { SUB_TAKEPART(F, PART::MID); }
void SUB_BUILTINLEFT(BUILTINFRAME& F) { SUB_TAKEPART(F, PART::LEFT); }
void SUB_BUILTINRIGHT(BUILTINFRAME& F) { SUB_TAKEPART(F, PART::RIGHT); }

// "len": characters of a number or word, characters inside a quote,
// elements of a vector or occult.
void SUB_BUILTINLEN(BUILTINFRAME& F) {
    const std::string& VALUE = F.SLOT[1];
    const std::string KIND = FUNC_TYPECHECK(VALUE);
    int64_t LENGTH = 0;
    if (KIND == "number" || KIND == "word")
        LENGTH = static_cast<int64_t>(VALUE.size());
    else if (KIND == "quote")
        LENGTH = static_cast<int64_t>(FUNC_REMOVEWRAPPING(VALUE, "`'").size());
    else if (KIND == "vector" || KIND == "occult")
        LENGTH = FUNC_COUNTELEMENTS(VALUE, FUNC_ELEMENTSEPARATOR(KIND));
    else
        return;
    F.GROUP = FUNC_COUNTTEXT(LENGTH);
}

// "elem": element N of a vector, or statement N of an occult as an occult.
void SUB_BUILTINELEM(BUILTINFRAME& F) {
    const std::string& VALUE = F.SLOT[1];
    const std::string KIND = FUNC_TYPECHECK(VALUE);
    const int64_t N = FUNC_SLOTINTEGER(F.SLOT[2]);
    if (KIND == "vector")
        F.GROUP = FUNC_RETURNELEMENT(VALUE, N, ",");
    else if (KIND == "occult")
        F.GROUP = "{" + FUNC_RETURNELEMENT(VALUE, N, ":") + "}";
    else
        F.GROUP.clear();
}

// "stack": slot 2 joined after the elements of slot 1; a structure of the
// same kind in slot 2 gives its elements.
void SUB_BUILTINSTACK(BUILTINFRAME& F) {
    const std::string KIND = FUNC_TYPECHECK(F.SLOT[1]);
    if (KIND == "vector")
        F.GROUP = "<" + FUNC_REMOVEWRAPPING(F.SLOT[1], "<>") + "," + FUNC_REMOVEWRAPPING(F.SLOT[2], "<>") + ">";
    else if (KIND == "occult")
        F.GROUP = "{" + FUNC_REMOVEWRAPPING(F.SLOT[1], "{}") + ":" + FUNC_REMOVEWRAPPING(F.SLOT[2], "{}") + "}";
    else
        F.GROUP.clear();
}

// "replace" on a vector or occult: element K becomes NEW; an element number
// outside 1..count leaves the value unchanged.
std::string FUNC_REPLACEELEMENT(const std::string& VALUE, const std::string& SEP, int64_t K, const std::string& NEW) {
    const int64_t N = FUNC_COUNTELEMENTS(VALUE, SEP);
    const std::string OPEN = SEP == "," ? "<" : "{", CLOSE = SEP == "," ? ">" : "}";
    // The text up to and including the M-th separator, and from it on.
    auto UPTO = [&](int64_t M) { return VALUE.substr(0, static_cast<size_t>(FUNC_SEPARATOR(VALUE, SEP, M))); };
    auto FROM = [&](int64_t M) { return VALUE.substr(static_cast<size_t>(FUNC_SEPARATOR(VALUE, SEP, M) - 1)); };
    if (K == 1 && N == 1) return OPEN + NEW + CLOSE;
    if (K == 1 && N > 1) return OPEN + NEW + FROM(1);
    if (K == N && N > 1) return UPTO(N - 1) + NEW + CLOSE;
    if (K > 1 && K < N) return UPTO(K - 1) + NEW + FROM(K);
    return VALUE;
}

// "replace": in a quote every occurrence of slot 2 becomes slot 3; in a
// vector or occult element slot 2 becomes slot 3 (an occult's statements
// become that many elements).
void SUB_BUILTINREPLACE(BUILTINFRAME& F) {
    const std::string& VALUE = F.SLOT[1];
    const std::string KIND = FUNC_TYPECHECK(VALUE);
    if (KIND == "quote") {
        const std::string INSIDE = FUNC_REMOVEWRAPPING(VALUE, "`'");
        const std::string WHAT = FUNC_REMOVEWRAPPING(F.SLOT[2], "`'");
        const std::string BY = FUNC_REMOVEWRAPPING(F.SLOT[3], "`'");
        F.GROUP = "`" + (WHAT.empty() ? INSIDE : FUNC_REPLACEWORD(INSIDE, WHAT, BY, -1)) + "'";
        return;
    }
    const std::string SEP = FUNC_ELEMENTSEPARATOR(KIND);
    F.GROUP = SEP.empty()
                  ? VALUE
                  : FUNC_REPLACEELEMENT(VALUE, SEP, FUNC_SLOTINTEGER(F.SLOT[2]), FUNC_REMOVEWRAPPING(F.SLOT[3], "{}"));
}

// "column": column N of a matrix (a vector whose first element has several
// elements), else element N of the vector.
void SUB_BUILTINCOLUMN(BUILTINFRAME& F) {
    const std::string& VALUE = F.SLOT[1];
    const int64_t N = FUNC_SLOTINTEGER(F.SLOT[2]);
    if (FUNC_COUNTELEMENTS(FUNC_RETURNELEMENT(VALUE, 1, ","), ",") <= 1) {
        F.GROUP = FUNC_RETURNELEMENT(VALUE, N, ",");
        return;
    }
    std::string RESULT = "<";
    const std::vector<std::string> ROWS = FUNC_SPLITELEMENTS(VALUE, ",");
    for (size_t K = 0; K < ROWS.size(); ++K) {
        if (FUNC_MAVLETSTOPPED()) return;
        if (K > 0) RESULT += ",";
        RESULT += FUNC_RETURNELEMENT(ROWS[K], N, ",");
    }
    F.GROUP = RESULT + ">";
}

// "smooth": empty elements removed by three single passes, so three
// separators in a row become two.
void SUB_BUILTINSMOOTH(BUILTINFRAME& F) {
    std::string VALUE = F.SLOT[1];
    const std::string SEP = FUNC_ELEMENTSEPARATOR(FUNC_TYPECHECK(VALUE));
    if (!SEP.empty()) {
        const std::string OPEN = SEP == "," ? "<" : "{", CLOSE = SEP == "," ? ">" : "}";
        VALUE = FUNC_REPLACEWORD(VALUE, SEP + SEP, SEP, -1);
        VALUE = FUNC_REPLACEWORD(VALUE, OPEN + SEP, OPEN, -1);
        VALUE = FUNC_REPLACEWORD(VALUE, SEP + CLOSE, CLOSE, -1);
    }
    F.GROUP = VALUE;
}

}  // namespace

extern const BUILTINENTRY STRUCTUREBUILTINS[] = {
    {"mid", SUB_BUILTINMID},         {"left", SUB_BUILTINLEFT},     {"right", SUB_BUILTINRIGHT},
    {"len", SUB_BUILTINLEN},         {"elem", SUB_BUILTINELEM},     {"stack", SUB_BUILTINSTACK},
    {"replace", SUB_BUILTINREPLACE}, {"column", SUB_BUILTINCOLUMN}, {"smooth", SUB_BUILTINSMOOTH},
};
extern const size_t STRUCTUREBUILTINCOUNT = std::size(STRUCTUREBUILTINS);
