// Console, search, wrap and tab commands.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALCONS(const std::string& TEXT) { return TEXT; }
std::string FUNC_EVALSCHWRPTAB(const std::string& TEXT) { return TEXT; }
