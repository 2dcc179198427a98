// Whole-file reading: a file's lines as chain text, and why a file could
// not be read.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------- whole-file reading
// The file's lines, each followed by CR; the empty text for an empty name,
// a missing file, a folder or an empty file. A file of more than BOUND
// bytes (when BOUND is not negative) gives the empty text and the reason
// FILETOOLARGE.
std::string FUNC_INPUTFILETOSTRING(const std::string& NAME, int64_t BOUND = -1);
extern const char* const FILETOOLARGE;  // "File too large"
// Why the last FUNC_INPUTFILETOSTRING could not read its file (a file that
// exists but cannot be opened or read), such as "Permission denied"; empty
// when it read the file or found none.
extern std::string FILEREADERROR;
// The status message for a file that exists but cannot be read:
// "Cannot read file: " and the reason.
std::string FUNC_UNREADABLEMESSAGE(const std::string& REASON);
