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
#include "platform/platform.h"
#include "platform/services.h"

namespace {

// Writes every byte; false (errno set) when the file takes no more.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(size_t(put));
    }
    return true;
}

// A temporary name beside PATH that no file has: the hidden name of PATH
// with the process and a count behind it.
std::string TemporaryName(const std::string& path, unsigned attempt) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
}

// Gives the written file its name unless a file of that name is there.
bool NameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without that kind of rename: a second link, then the
    // temporary name goes.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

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
    int fd = -1;
    std::string temporary;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; attempt++) {
        temporary = TemporaryName(path, attempt);
        do fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        NoteFileError(errno);
        return false;
    }
    bool written = true;
    for (std::string_view piece : pieces) written = written && WriteAll(fd, piece);
    if (written && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) written = false;
    int error = errno;
    if (close(fd) != 0 && written && errno != EINTR) {
        written = false;
        error = errno;
    }
    if (written && NameWithoutReplacing(temporary, path)) return true;
    if (written) error = errno;
    unlink(temporary.c_str());
    NoteFileError(error);
    return false;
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
