// Higher-order built-ins: "apply", "map" and "reduce" compute nothing
// themselves. They write call text, the function text before a parenthesised
// argument list for the elements of vectors, and the rewrite loop reduces
// those calls like any other, so the function text may name a user function,
// a lambda or a built-in. A call text longer than the evaluation allows is
// not built: the evaluation stops with its length error instead.
#include <algorithm>
#include <iterator>
#include <vector>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"

namespace {

// "apply": the vector of f(e) for each element e of the vector slot 2; a
// slot 2 of another kind leaves the group as it is.
void SUB_BUILTINAPPLY(BUILTINFRAME& F) {
    if (FUNC_TYPECHECK(F.SLOT[2]) != "vector") return;
    const uint64_t CALLS = static_cast<uint64_t>(FUNC_COUNTELEMENTS(F.SLOT[2], ","));
    if (!FUNC_MAVLETFITS(F.SLOT[2].size() + CALLS * (F.SLOT[1].size() + 2))) return;
    F.GROUP = FUNC_STRUCTUREAPPLYFUNC(F.SLOT[2], F.SLOT[1], "<>");
}

// "map": f(a_i,b_i) for the elements of slots 1 and 3 up to the shorter
// one, between the first and the last character of slot 1.
void SUB_BUILTINMAP(BUILTINFRAME& F) {
    const std::string &A = F.SLOT[1], &FUNCTION = F.SLOT[2];
    const std::vector<std::string> LEFT = FUNC_SPLITELEMENTS(A, ","), RIGHT = FUNC_SPLITELEMENTS(F.SLOT[3], ",");
    const size_t COUNT = std::min(LEFT.size(), RIGHT.size());
    uint64_t SIZE = 2 + COUNT * (FUNCTION.size() + 3);
    for (size_t I = 0; I < COUNT; ++I) SIZE += LEFT[I].size() + RIGHT[I].size();
    if (!FUNC_MAVLETFITS(SIZE)) return;
    std::string RESULT = A.substr(0, 1);
    RESULT.reserve(SIZE);
    for (size_t I = 0; I < COUNT; ++I) {
        if (I > 0) RESULT += ",";
        RESULT += FUNCTION + "(" + LEFT[I] + "," + RIGHT[I] + ")";
    }
    if (!A.empty()) RESULT += A.back();
    F.GROUP = RESULT;
}

// "reduce": f(...f(f(v1,v2),v3)...,vn), nested to the left. Written front
// to back: the n - 1 openings first (one at least), then each element.
void SUB_BUILTINREDUCE(BUILTINFRAME& F) {
    const std::string& FUNCTION = F.SLOT[1];
    const std::vector<std::string> V = FUNC_SPLITELEMENTS(F.SLOT[2], ",");
    const size_t CALLS = V.size() > 1 ? V.size() - 1 : 1;
    const uint64_t SIZE = CALLS * (FUNCTION.size() + 2) + F.SLOT[2].size() + 2;
    if (!FUNC_MAVLETFITS(SIZE)) return;
    std::string RESULT;
    RESULT.reserve(SIZE);
    for (size_t I = 0; I < CALLS; ++I) RESULT += FUNCTION + "(";
    RESULT += V[0] + "," + (V.size() > 1 ? V[1] : std::string()) + ")";
    for (size_t I = 2; I < V.size(); ++I) RESULT += "," + V[I] + ")";
    F.GROUP = RESULT;
}

}  // namespace

extern const BUILTINENTRY HIGHERORDERBUILTINS[] = {
    {"apply", SUB_BUILTINAPPLY},
    {"map", SUB_BUILTINMAP},
    {"reduce", SUB_BUILTINREDUCE},
};
extern const size_t HIGHERORDERBUILTINCOUNT = std::size(HIGHERORDERBUILTINS);
