// Internals that the files of the platform share: names and file errors
// (files, directories, images, fonts) and the reporting of refused calls.
// Nothing outside platform/ includes this.
#pragma once

#include <string>

// A name that the system can look up: not empty, no NUL byte inside.
bool ValidName(const std::string& path);
// The same test; a bad name is run-time error 64 "Bad file name".
bool CheckName(const std::string& path);

// Reports a failed file or directory operation on `path` as the run-time
// error that matches the system error number: 53 "File not found", 76 "Path
// not found", 75 "Path/File access error" and so on.
void RaiseFileError(int error, const std::string& path);
// Records why a file operation failed (GetFileErrorText) without reporting
// it: the system's words for the error number.
void NoteFileError(int error);

// Reports an operation refused for its arguments as run-time error 5
// "Illegal function call", naming the operation and why.
void RaiseIllegalCall(const char* operation, const std::string& detail);
