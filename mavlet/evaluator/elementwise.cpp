// Element-wise application: an operation on a whole vector written out as a
// vector of smaller expressions, one for each element. Nothing is evaluated.
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"

namespace {

// PAIR's first character, then BEFORE + "(" + e + AFTER + ")" for every
// element e, joined by ",", then PAIR's last character. Empty when the text
// would pass the length budget.
std::string FUNC_APPLYOVERELEMENTS(const std::string& STRUCTURE, const std::string& BEFORE, const std::string& AFTER,
                                   const std::string& PAIR) {
    const std::vector<std::string> ELEMENTS = FUNC_SPLITELEMENTS(STRUCTURE, ",");
    if (!FUNC_MAVLETFITS(STRUCTURE.size() + ELEMENTS.size() * (BEFORE.size() + AFTER.size() + 3) + 2))
        return std::string();
    std::string OUT;
    if (!PAIR.empty()) OUT += PAIR.front();
    for (size_t K = 0; K < ELEMENTS.size(); K++) {
        if (K > 0) OUT += ',';
        OUT += BEFORE;
        OUT += '(';
        OUT += ELEMENTS[K];
        OUT += AFTER;
        OUT += ')';
    }
    if (!PAIR.empty()) OUT += PAIR.back();
    return OUT;
}

}  // namespace

std::string FUNC_STRUCTUREAPPLYFUNC(const std::string& STRUCTURE, const std::string& PREFIX, const std::string& PAIR) {
    return FUNC_APPLYOVERELEMENTS(STRUCTURE, PREFIX, std::string(), PAIR);
}

std::string FUNC_STRUCTUREAPPLYTAILOP(const std::string& STRUCTURE, const std::string& TAIL, const std::string& PAIR) {
    return FUNC_APPLYOVERELEMENTS(STRUCTURE, std::string(), TAIL, PAIR);
}
