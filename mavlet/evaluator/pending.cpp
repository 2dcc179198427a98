// Entries of the evaluator that stand in until their real versions exist;
// each is removed from here when it is built.
#include "mavlet/evaluator/evaluator.h"

// Until the rewrite loop exists, a text evaluates to itself.
std::string FUNC_MAVLETEVAL(const std::string& TEXT) { return TEXT; }
