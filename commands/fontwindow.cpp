// Font, background picture, window size and margin commands.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALFTBGWDW(const std::string& TEXT) { return TEXT; }
