// Private files: texts only this user may read (the recovery of unsaved
// text), written whole under a temporary name and then named, and the
// user's own folder for the program's state.
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/filewrite.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace {

// The headless backend's own state folder in place of the user's ("" for
// none), while set.
bool STATEOVERRIDDEN = false;
std::string STATEFOLDER;

// A folder that this user owns.
bool OwnFolder(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

}  // namespace

bool WritePrivateFile(const std::string& path, const std::vector<std::string_view>& pieces) {
    if (!ValidName(path)) {
        NoteFileError(EINVAL);
        return false;
    }
    struct stat there;
    if (lstat(path.c_str(), &there) == 0) {
        NoteFileError(EEXIST);
        return false;
    }
    WHOLEFILE file;
    file.NAME = path;
    file.PIECES = pieces;
    file.MODE = 0600;
    if (const int error = WriteFileWhole(file)) {
        NoteFileError(error);
        return false;
    }
    return true;
}

namespace {
bool SESSIONKEPT = true;
}  // namespace

void OverrideSessionKept(bool keep) { SESSIONKEPT = keep; }

bool SessionKept() {
    const char* SET = std::getenv("VORN_SESSION");
    return SESSIONKEPT && !(SET && std::string_view(SET) == "off");
}

void OverridePrivateStateFolder(bool on, const std::string& folder) {
    STATEOVERRIDDEN = on;
    STATEFOLDER = folder;
}

std::string GetPrivateStateFolder(bool make) {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (STATEOVERRIDDEN) {
        if (STATEFOLDER.empty()) return "";
        base = STATEFOLDER;
    } else if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeFolder = home && home[0] == '/' ? home : "";
        if (homeFolder.empty())
            if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir && user->pw_dir[0] == '/')
                homeFolder = user->pw_dir;
        if (homeFolder.empty()) return "";
        base = homeFolder + "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/vorn";
    if (OwnFolder(folder)) return folder + "/";
    if (!make) return "";
    // The folders on the way are the user's own, made as the user would.
    for (size_t slash = 1; (slash = base.find('/', slash)) != std::string::npos; slash++)
        mkdir(base.substr(0, slash).c_str(), 0700);
    mkdir(base.c_str(), 0700);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return OwnFolder(folder) ? folder + "/" : "";
}
