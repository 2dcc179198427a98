// Numeric, plot and exact-arithmetic built-ins.
#include <iterator>

#include "mavlet/evaluator/builtins.h"

extern const BUILTINENTRY NUMERICBUILTINS[] = {{nullptr, nullptr}};
extern const size_t NUMERICBUILTINCOUNT = 0;
extern const BUILTINENTRY PLOTBUILTINS[] = {{nullptr, nullptr}};
extern const size_t PLOTBUILTINCOUNT = 0;
extern const BUILTINENTRY EXACTBUILTINS[] = {{nullptr, nullptr}};
extern const size_t EXACTBUILTINCOUNT = 0;
