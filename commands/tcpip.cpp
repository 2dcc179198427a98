// The TCP host and client.
#include "commands/commands.h"

// Not built yet: the text passes on unchanged.
std::string FUNC_EVALTCPIP(const std::string& TEXT) { return TEXT; }
