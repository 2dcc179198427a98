// Writing files: every byte of a text, and a file written whole under a
// temporary name beside its place, flushed to the disk and then given its
// name, so that the name always holds a whole file. The time-stamped saves,
// the recovery files and the write-back of a tab all write so, each with its
// own mode and rules.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Writes all BYTES to FD, again where a signal broke a write off; 0, or the
// error (a write that takes no byte counts as ENOSPC).
int WriteAll(int FD, std::string_view BYTES);

// A file to write whole.
struct WHOLEFILE {
    int FOLDER = AT_FDCWD;                 // the folder, held open, that NAME is in
    std::string WHERE;                     // FOLDER's path (for AT_FDCWD none: NAME says it)
    std::string NAME;                      // the file's name in FOLDER (a path from it for AT_FDCWD)
    std::vector<std::string_view> PIECES;  // the bytes, one piece after the other
    mode_t MODE = 0600;                    // the mode it is made with, less the umask
    bool REPLACE = false;                  // it takes the place of a file there; else EEXIST
    // Called with the temporary file once the bytes are in it, before it is
    // flushed (to give it its owner, mode or attributes): 0 or an error,
    // which ends the write.
    std::function<int(int FD)> PREPARE;
};
// Writes W.PIECES as a new file under a hidden temporary name beside W.NAME
// (".NAME.vorn-PID-XXXXXX", made anew, never through a link), calls
// W.PREPARE, flushes it to the disk, renames it to W.NAME (over a file
// there only with W.REPLACE) and flushes the folder. 0 when written, else the
// error; on every failure no file stays under the temporary name and W.NAME
// is as it was. The temporary file is noted in the user's state folder while
// it is there, so that a start after a crash removes it
// (RemoveLeftoverWrites in platform.h).
int WriteFileWhole(const WHOLEFILE& W);

// A folder held open for writing in it, opened name by name from "/" so
// that no other user can lead it elsewhere.
struct HELDFOLDER {
    int FD = -1;       // the open folder; -1 when it could not be opened
    std::string PATH;  // where it is, without links
    std::string WHY;   // why it could not be opened
};
// Opens the folder PATH (from the current folder when relative). A link on
// the way is followed only when this user or root owns it and the folder it
// lies in, and no one else can change that folder (or only their own names
// in it: the sticky bit); otherwise WHY is "a link of another user". The
// caller closes FD.
HELDFOLDER OpenHeldFolder(const std::string& PATH);
// Whether a link LINK (lstat) in the folder FOLDER (stat) may be followed by
// that rule.
bool TrustedLink(const struct stat& FOLDER, const struct stat& LINK);
