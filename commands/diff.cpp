// The tab diff.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALDIFF(const std::string& TEXT) { return TEXT; }
