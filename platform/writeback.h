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
    uint32_t MODE = 0;     // its permissions (the low 12 bits of the mode)
    uint32_t OWNER = 0;
    uint32_t GROUP = 0;
    bool HASHED = false;  // HASH holds the hash of its bytes (FileHash)
    uint64_t HASH = 0;
};
FILESTAMP GetFileStamp(const std::string& PATH);
// The same file with the same size and time of its last write.
bool SameFileStamp(const FILESTAMP& A, const FILESTAMP& B);
// A 64-bit hash of BYTES, to tell whether a file's bytes changed where its
// size and time did not; several gigabytes a second.
uint64_t FileHash(const char* BYTES, size_t SIZE);
// PATH made absolute from the current folder (the names joined as written);
// an absolute PATH as it is.
std::string AbsoluteFilePath(const std::string& PATH);
// What a write-back asks of the file there before it writes.
enum class WRITECHECK : uint8_t {
    NONE,    // nothing: it replaces whatever file is there
    SAME,    // it is the file as it was read (LOADED: its stamp and hash), or none
    ABSENT,  // there is none
};
// What a write-back did.
enum class WRITTEN : uint8_t { YES, CHANGED, EXISTS, FAILED };
struct WRITEBACK {
    WRITTEN OUTCOME = WRITTEN::FAILED;
    std::string WHY;      // FAILED: why ("Permission denied", "No space left on device" ...)
    std::string NOTKEPT;  // YES: what of the old file could not be kept ("ACL", "extended attributes")
    FILESTAMP STAMP;      // YES: the file as written
};
// Replaces the file PATH (absolute) with BYTES, or makes it, when CHECK
// holds (else CHANGED or EXISTS, nothing written). Its folder is opened
// once, name by name (a link of another user on the way, or in a folder
// another user can change, is refused), and held until the end: every look
// at the file and the write go through it, so the file written is in the
// folder that was looked at. A temporary file there gets the bytes, the old
// file's mode, owner (where allowed), ACL and extended attributes (or, for a
// file gone since it was read, the mode and owner LOADED has), is flushed to
// disk and renamed over PATH, so that PATH holds either its old bytes or the
// new ones, never a part. A symbolic link at PATH is written through (the
// link stays) when it belongs to this user or to root; a link of another
// user is refused. On every failure PATH is left as it was and no temporary
// file stays.
WRITEBACK ReplaceFileWhole(const std::string& PATH, const std::string& BYTES, const FILESTAMP& LOADED,
                           WRITECHECK CHECK);
