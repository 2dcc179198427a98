// Writing a file in place: a temporary file beside it, flushed, then
// renamed over it.
#include "platform/writeback.h"

#include "platform/filewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

std::string Reason(int ERROR) { return std::strerror(ERROR); }

// The process's file mode mask, read without changing it.
mode_t CurrentUmask() {
    std::ifstream STATUS("/proc/self/status");
    std::string LINE;
    while (std::getline(STATUS, LINE))
        if (LINE.starts_with("Umask:")) return mode_t(std::strtoul(LINE.c_str() + 6, nullptr, 8));
    return 022;
}

}  // namespace

FILESTAMP GetFileStamp(const std::string& PATH) {
    FILESTAMP S;
    struct stat INFO;
    if (PATH.empty() || stat(PATH.c_str(), &INFO) != 0 || !S_ISREG(INFO.st_mode)) return S;
    S.EXISTS = true;
    S.DEVICE = uint64_t(INFO.st_dev);
    S.INODE = uint64_t(INFO.st_ino);
    S.SIZE = int64_t(INFO.st_size);
    S.MODIFIED = int64_t(INFO.st_mtim.tv_sec) * 1000000000 + INFO.st_mtim.tv_nsec;
    return S;
}

bool SameFileStamp(const FILESTAMP& A, const FILESTAMP& B) {
    return A.EXISTS == B.EXISTS && A.DEVICE == B.DEVICE && A.INODE == B.INODE && A.SIZE == B.SIZE &&
           A.MODIFIED == B.MODIFIED;
}

std::string AbsoluteFilePath(const std::string& PATH) {
    if (PATH.empty() || PATH[0] == '/') return PATH;
    std::error_code ERROR;
    const std::filesystem::path HERE = std::filesystem::current_path(ERROR);
    if (ERROR) return PATH;
    return (HERE / PATH).lexically_normal().string();
}

std::string ReplaceFileWhole(const std::string& GIVEN, const std::string& BYTES) {
    if (GIVEN.empty() || GIVEN.find('\0') != std::string::npos) return "Bad file name";
    std::string PATH = GIVEN;
    struct stat LINK;
    if (lstat(PATH.c_str(), &LINK) == 0 && S_ISLNK(LINK.st_mode)) {
        // A link another user planted could lead the write to any file this
        // user may write.
        if (LINK.st_uid != geteuid() && LINK.st_uid != 0) return "a link of another user";
        char REAL[PATH_MAX];
        if (!realpath(PATH.c_str(), REAL)) return "the link leads to no file";
        PATH = REAL;
    }
    struct stat OLD;
    const bool EXISTS = stat(PATH.c_str(), &OLD) == 0;
    if (EXISTS && !S_ISREG(OLD.st_mode)) return "Not a plain file";
    if (EXISTS && access(PATH.c_str(), W_OK) != 0) return Reason(errno);
    WHOLEFILE FILE;
    FILE.NAME = PATH;
    FILE.PIECES = {BYTES};
    FILE.REPLACE = true;
    FILE.PREPARE = [&](int FD) {
        const mode_t MODE = EXISTS ? (OLD.st_mode & 07777) : (0666 & ~CurrentUmask());
        if (EXISTS && (OLD.st_uid != geteuid() || OLD.st_gid != getegid())) {
            // Kept where the system allows it (as root, or the group for a
            // member); otherwise the file becomes this user's.
            if (fchown(FD, OLD.st_uid, OLD.st_gid) != 0) (void)!fchown(FD, uid_t(-1), OLD.st_gid);
        }
        return fchmod(FD, MODE) == 0 ? 0 : errno;
    };
    const int ERROR = WriteFileWhole(FILE);
    return ERROR ? Reason(ERROR) : std::string();
}
