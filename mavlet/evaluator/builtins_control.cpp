// Control built-ins.
#include <iterator>

#include "mavlet/evaluator/builtins.h"

extern const BUILTINENTRY CONTROLBUILTINS[] = {{nullptr, nullptr}};
extern const size_t CONTROLBUILTINCOUNT = 0;
