// The built-in dispatcher: the call's group is evaluated once and split into
// the argument slots, then the one built-in whose name equals the call name
// computes what takes the place of the call.
#include <algorithm>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"

namespace {

struct BUILTINGROUP {
    const BUILTINENTRY* ENTRIES;
    const size_t* COUNT;
};

// The groups in table order.
const BUILTINGROUP BUILTINGROUPS[] = {
    {ENVIRONMENTBUILTINS, &ENVIRONMENTBUILTINCOUNT},
    {WRAPPERBUILTINS, &WRAPPERBUILTINCOUNT},
    {CONTROLBUILTINS, &CONTROLBUILTINCOUNT},
    {NUMERICBUILTINS, &NUMERICBUILTINCOUNT},
    {PLOTBUILTINS, &PLOTBUILTINCOUNT},
    {EXACTBUILTINS, &EXACTBUILTINCOUNT},
    {TEXTBUILTINS, &TEXTBUILTINCOUNT},
    {STRUCTUREBUILTINS, &STRUCTUREBUILTINCOUNT},
    {HIGHERORDERBUILTINS, &HIGHERORDERBUILTINCOUNT},
};

}  // namespace

BUILTINROUTINE FUNC_FINDBUILTIN(const std::string& NAME) {
    for (const BUILTINGROUP& G : BUILTINGROUPS)
        for (size_t K = 0; K < *G.COUNT; K++)
            if (G.ENTRIES[K].NAME != nullptr && NAME == G.ENTRIES[K].NAME) return G.ENTRIES[K].ROUTINE;
    return nullptr;
}

void SUB_FILLFRAME(BUILTINFRAME& FRAME, std::string EVALUATED) {
    FRAME.SLOT.assign(BUILTINSLOTS + 1, std::string());
    FRAME.N = 0;
    if (FUNC_TYPECHECK(EVALUATED) == "paren") {
        std::vector<std::string> ELEMENTS = FUNC_SPLITELEMENTS(EVALUATED, ",");
        // Arguments past the last slot are dropped.
        const size_t COUNT = std::min<size_t>(ELEMENTS.size(), BUILTINSLOTS);
        for (size_t K = 0; K < COUNT; K++) FRAME.SLOT[K + 1] = std::move(ELEMENTS[K]);
        FRAME.N = int16_t(COUNT);
    } else {
        FRAME.SLOT[1] = EVALUATED;
    }
    FRAME.GROUP = std::move(EVALUATED);
}

std::string FUNC_FUNCTIONCRUNCH(const std::string& NAME, const std::string& GROUP) {
    return FUNC_FUNCTIONCRUNCH(NAME, std::string(GROUP));
}

std::string FUNC_FUNCTIONCRUNCH(const std::string& NAME, std::string&& GROUP) {
    const MAVLETEVALUATION EVALUATION;
    if (!EVALUATION.OK) return EVALUATION.ANSWER(NAME + GROUP);
    BUILTINFRAME FRAME;
    SUB_FILLFRAME(FRAME, FUNC_INTERNALEVAL(std::move(GROUP)));
    const BUILTINROUTINE ROUTINE = FUNC_MAVLETSTOPPED() ? nullptr : FUNC_FINDBUILTIN(NAME);
    if (ROUTINE == nullptr) return EVALUATION.ANSWER(NAME + FRAME.GROUP);
    ROUTINE(FRAME);
    return EVALUATION.ANSWER(std::move(FRAME.GROUP));
}
