// Writing a file in place, whole or not at all, and what a file is on disk
// now (to tell whether it changed since it was read).
#pragma once

#include <cstdint>
#include <string>

// A file as it lies on disk; EXISTS false when there is no plain file there.
struct FILESTAMP {
    bool EXISTS = false;
    uint64_t DEVICE = 0;
    uint64_t INODE = 0;
    int64_t SIZE = 0;
    int64_t MODIFIED = 0;  // nanoseconds since 1970
};
FILESTAMP GetFileStamp(const std::string& PATH);
// The same file with the same size and time of its last write.
bool SameFileStamp(const FILESTAMP& A, const FILESTAMP& B);
// PATH made absolute from the current folder (the names joined as written);
// an absolute PATH as it is.
std::string AbsoluteFilePath(const std::string& PATH);
// Replaces the file PATH with BYTES, or makes it: a temporary file in the
// same folder gets the bytes, is flushed to disk and given the old file's
// mode (and owner, where allowed), then renamed over PATH, so that PATH
// holds either its old bytes or the new ones, never a part. A symbolic link
// at PATH is written through (the link stays) when it belongs to this user
// or to root; a link of another user is refused. Returns "" when written,
// else why not ("Permission denied", "No space left on device" ...); on
// every failure PATH is left as it was and no temporary file stays.
std::string ReplaceFileWhole(const std::string& PATH, const std::string& BYTES);
