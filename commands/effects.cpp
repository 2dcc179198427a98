// Effect commands.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALEFFECTS(const std::string& TEXT) { return TEXT; }
