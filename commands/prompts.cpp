// The prompts.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALPROMPTS(const std::string& TEXT) { return TEXT; }
