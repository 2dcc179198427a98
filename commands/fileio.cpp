// File commands and the hex dump.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALFILEIO(const std::string& TEXT) { return TEXT; }
