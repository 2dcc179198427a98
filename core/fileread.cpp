// Whole-file reading: a text file becomes one text of its lines, each ended
// by CR, whatever line ends the file used.
#include "core/fileread.h"

#include <filesystem>
#include <string>

#include "platform/platform.h"

std::string FILEREADERROR;
const char* const FILETOOLARGE = "File too large";

std::string FUNC_INPUTFILETOSTRING(const std::string& NAME, int64_t BOUND) {
    std::string TEXT;
    FILEREADERROR.clear();
    const bool NAMED = !NAME.empty();
    const bool PRESENT = FileExists(NAME);
    if (!NAMED || !PRESENT) return TEXT;
    // The platform reports a failure itself; its reason is kept for the
    // caller's status message.
    ClearFileError();
    if (OpenTextInput(NAME)) {
        // The lines in one read, each followed by CR. The bound holds for
        // the file that was opened, whatever the name names by now.
        ReadTextRest(TEXT, BOUND < 0 ? UINT64_MAX : uint64_t(BOUND));
        CloseFile();
    }
    FILEREADERROR = GetFileErrorText();
    if (FILEREADERROR == FILETOOLARGE) TEXT.clear();
    return TEXT;
}

std::string FUNC_UNREADABLEMESSAGE(const std::string& REASON) { return "Cannot read file: " + REASON; }

std::string FUNC_USERFILEPATH(const std::string& NAME) {
    if (NAME.empty() || NAME[0] == '/') return NAME;
    const std::string FOLDER = GetCommandFolder();
    if (FOLDER.empty()) return NAME;
    return (std::filesystem::path(FOLDER) / NAME).lexically_normal().string();
}

std::string FUNC_NOTFOUNDMESSAGE(const std::string& NAME) {
    // An absolute name says where it was looked for.
    if (NAME.empty() || NAME[0] == '/') return "File not found";
    return "File not found: " + NAME + " in " + GetCommandFolder();
}
