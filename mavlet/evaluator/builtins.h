// The built-in table of FUNC_FUNCTIONCRUNCH and the frame every built-in
// shares.
//
// The dispatcher evaluates the call's group once and fills the frame: for a
// group of kind paren, SLOT[1..N] are its top-level elements; otherwise N is
// 0 and SLOT[1] holds the whole evaluated group. A built-in reads the slots,
// computes its result and stores it in GROUP; a built-in whose guard finds an
// argument of the wrong kind leaves GROUP unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t BUILTINSLOTS = 101;  // slots 0..101, slot 0 unused

struct BUILTINFRAME {
    std::vector<std::string> SLOT;  // 0..BUILTINSLOTS, empty when not given
    int16_t N = 0;                  // filled slots of a paren group, else 0
    std::string GROUP;              // the evaluated argument group, then the result
};

using BUILTINROUTINE = void (*)(BUILTINFRAME&);

struct BUILTINENTRY {
    const char* NAME;
    BUILTINROUTINE ROUTINE;
};

// Each group's entries in table order; the dispatcher walks the groups in
// this order: environment, wrapper, control, numeric, plot, exact-arithmetic,
// text, structure, higher-order.
extern const BUILTINENTRY ENVIRONMENTBUILTINS[];
extern const size_t ENVIRONMENTBUILTINCOUNT;
extern const BUILTINENTRY WRAPPERBUILTINS[];
extern const size_t WRAPPERBUILTINCOUNT;
extern const BUILTINENTRY CONTROLBUILTINS[];
extern const size_t CONTROLBUILTINCOUNT;
extern const BUILTINENTRY NUMERICBUILTINS[];
extern const size_t NUMERICBUILTINCOUNT;
extern const BUILTINENTRY PLOTBUILTINS[];
extern const size_t PLOTBUILTINCOUNT;
extern const BUILTINENTRY EXACTBUILTINS[];
extern const size_t EXACTBUILTINCOUNT;
extern const BUILTINENTRY TEXTBUILTINS[];
extern const size_t TEXTBUILTINCOUNT;
extern const BUILTINENTRY STRUCTUREBUILTINS[];
extern const size_t STRUCTUREBUILTINCOUNT;
extern const BUILTINENTRY HIGHERORDERBUILTINS[];
extern const size_t HIGHERORDERBUILTINCOUNT;

// The routine of the entry named NAME, the groups walked in table order;
// nullptr when no entry has the name.
BUILTINROUTINE FUNC_FINDBUILTIN(const std::string& NAME);
// The frame of a call whose group evaluated to EVALUATED: all slots emptied,
// then filled as described above (arguments past slot 101 are dropped).
void SUB_FILLFRAME(BUILTINFRAME& FRAME, std::string EVALUATED);
// What "let" does with a name: the row of the variable named NAME, a new
// row at the end when no row has the name; 0 when the table is full, and
// the built-in then answers FUNC_LETFULL().
int32_t FUNC_LETROW(const std::string& NAME);
std::string FUNC_LETFULL();
