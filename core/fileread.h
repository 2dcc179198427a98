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
// A file name the user gave (a command's argument, a name on the command
// line) as the program opens it: a relative name is taken from the user's
// folder, the one the shell commands run in (GetCommandFolder: where the
// program was started, until "[]cd" moves it), the names joined as
// written; an absolute name stays as it is. The program's own data files
// ("../font/", "../dict/" ...) are named from its folder and do not come
// here.
std::string FUNC_USERFILEPATH(const std::string& NAME);
// "File not found" for an absolute name (or none); for a relative one
// "File not found: " and the name, " in " and the folder it was looked for
// in, such as "File not found: notes.txt in /home/u/docs".
std::string FUNC_NOTFOUNDMESSAGE(const std::string& NAME);
