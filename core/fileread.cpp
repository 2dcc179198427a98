// Whole-file reading: a text file becomes one text of its lines, each ended
// by CR, whatever line ends the file used.
#include <string>

#include "core/core.h"
#include "platform/platform.h"

std::string FILEREADERROR;

std::string FUNC_INPUTFILETOSTRING(const std::string& NAME) {
    std::string TEXT;
    FILEREADERROR.clear();
    const bool NAMED = !NAME.empty();
    const bool PRESENT = FileExists(NAME);
    if (!NAMED || !PRESENT) return TEXT;
    // The platform reports a failure itself; its reason is kept for the
    // caller's status message.
    ClearFileError();
    if (OpenTextInput(NAME)) {
        // The lines in one read, each followed by CR.
        ReadTextRest(TEXT);
        CloseFile();
    }
    FILEREADERROR = GetFileErrorText();
    return TEXT;
}

std::string FUNC_UNREADABLEMESSAGE(const std::string& REASON) { return "Cannot read file: " + REASON; }
