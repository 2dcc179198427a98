// Environment and wrapper built-ins.
#include <iterator>

#include "mavlet/evaluator/builtins.h"

extern const BUILTINENTRY ENVIRONMENTBUILTINS[] = {{nullptr, nullptr}};
extern const size_t ENVIRONMENTBUILTINCOUNT = 0;
extern const BUILTINENTRY WRAPPERBUILTINS[] = {{nullptr, nullptr}};
extern const size_t WRAPPERBUILTINCOUNT = 0;
