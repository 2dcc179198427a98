// Colour commands and colour vectors.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALCOLOR(const std::string& TEXT) { return TEXT; }
