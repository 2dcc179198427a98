// Whole-file reading: a text file becomes one text of its lines, each ended
// by CR, whatever line ends the file used.
#include <string>

#include "core/core.h"
#include "platform/platform.h"

std::string FUNC_INPUTFILETOSTRING(const std::string& NAME) {
    std::string TEXT;
    const bool NAMED = !NAME.empty();
    const bool PRESENT = FileExists(NAME);
    if (!NAMED || !PRESENT) return TEXT;
    if (!OpenTextInput(NAME)) return TEXT;  // the platform has reported why
    while (!AtEndOfFile()) {
        TEXT += ReadTextLine();
        TEXT += '\r';
    }
    CloseFile();
    return TEXT;
}
