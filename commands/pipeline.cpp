// The command pipeline: the stage driver and command batches.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALHYBRID(const std::string& TEXT) { return TEXT; }
