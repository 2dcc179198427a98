// Text and structure built-ins.
#include <iterator>

#include "mavlet/evaluator/builtins.h"

extern const BUILTINENTRY TEXTBUILTINS[] = {{nullptr, nullptr}};
extern const size_t TEXTBUILTINCOUNT = 0;
extern const BUILTINENTRY STRUCTUREBUILTINS[] = {{nullptr, nullptr}};
extern const size_t STRUCTUREBUILTINCOUNT = 0;
