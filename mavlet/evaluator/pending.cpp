// Entries of the evaluator that stand in until their real versions exist;
// each is removed from here when it is built.
#include "mavlet/evaluator/evaluator.h"

// Until the rewrite loop exists, a text evaluates to itself.
std::string FUNC_MAVLETEVAL(const std::string& TEXT) { return TEXT; }
std::string FUNC_INTERNALEVAL(const std::string& TEXT) { return TEXT; }
std::string FUNC_EVALSTEP(const std::string& TEXT) { return TEXT; }
std::string FUNC_STRUCTUREEVAL(const std::string& TEXT, const std::string&, const std::string&) { return TEXT; }
std::string FUNC_FORMATFORTERMINAL(const std::string& TEXT) { return TEXT; }
std::string FUNC_NUMBERCRUNCH(const std::string& TEXT) { return TEXT; }
std::string FUNC_FUNCTIONCRUNCH(const std::string& NAME, const std::string& GROUP) { return NAME + GROUP; }
std::string FUNC_SUBEXECUTE(const std::string& TEXT, const std::string&, const std::string&) { return TEXT; }
bool FUNC_MAVLETSTOPPED() { return false; }
void SUB_MAVLETSTOP(const std::string&) {}
