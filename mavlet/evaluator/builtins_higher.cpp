// Higher-order built-ins.
#include <iterator>

#include "mavlet/evaluator/builtins.h"

extern const BUILTINENTRY HIGHERORDERBUILTINS[] = {{nullptr, nullptr}};
extern const size_t HIGHERORDERBUILTINCOUNT = 0;
