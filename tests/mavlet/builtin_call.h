// Runs one built-in of a table on a frame filled the way the dispatcher
// fills it: for an evaluated group of kind paren, slot k is its k-th
// top-level element; otherwise slot 1 is the whole group.
#pragma once

#include <string>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/primitives/scanning.h"

inline BUILTINFRAME FUNC_FRAMEOF(const std::string& GROUP) {
    BUILTINFRAME F;
    F.SLOT.assign(BUILTINSLOTS + 1, std::string());
    F.GROUP = GROUP;
    if (FUNC_TYPECHECK(GROUP) == "paren") {
        F.N = static_cast<int16_t>(FUNC_COUNTELEMENTS(GROUP, ","));
        for (int K = 1; K <= F.N && K <= BUILTINSLOTS; ++K) F.SLOT[K] = FUNC_RETURNELEMENT(GROUP, K, ",");
    } else {
        F.SLOT[1] = GROUP;
    }
    return F;
}

// The result of the entry NAME of TABLE on the evaluated group GROUP, or
// "<no entry NAME>" when the table lacks it.
inline std::string FUNC_RUNBUILTIN(const BUILTINENTRY* TABLE, size_t COUNT, const std::string& NAME,
                                   const std::string& GROUP) {
    for (size_t K = 0; K < COUNT; ++K) {
        if (NAME != TABLE[K].NAME) continue;
        BUILTINFRAME F = FUNC_FRAMEOF(GROUP);
        TABLE[K].ROUTINE(F);
        return F.GROUP;
    }
    return "<no entry " + NAME + ">";
}
