// Directories: existence, creation, listing and the current directory;
// the times files were written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/services.h"

// True only for a name ValidName accepts that stat reaches as a directory; stat follows links, so
// a link to a directory counts, and no error is ever raised.
bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ValidName(path) && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// CheckName reports a bad name itself; the mode 0777 is narrowed by the process umask.
bool MakeDirectory(const std::string& path) {
    if (!CheckName(path)) return false;
    if (mkdir(path.c_str(), 0777) == 0) return true;
    // An existing file or folder of that name cannot be made again.
    RaiseFileError(errno == EEXIST ? EACCES : errno, path);
    return false;
}

bool ChangeDirectory(const std::string& path) {
    if (!CheckName(path)) return false;
    if (chdir(path.c_str()) == 0) return true;
    // A missing folder is "Path not found", never "File not found".
    RaiseFileError(errno == ENOENT ? ENOTDIR : errno, path);
    return false;
}

std::string GetCurrentDirectoryText() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return buffer.data();
        if (errno != ERANGE) {
            RaiseFileError(errno, ".");
            return "";
        }
        // getcwd gives ERANGE while the buffer is too short, so the size doubles (4096, 8192,
        // 16384, ...) until the path fits; any other failure is raised and gives an empty string.
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (!ValidName(path)) return names;
    std::error_code error;
    // The loop stops quietly at the first error, even one when opening, so an unreadable folder
    // gives an empty or partial list; directory_iterator never yields "." or "..".
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    return names;
}

int64_t FileModifiedTime(const std::string& path) {
    struct stat info;
    if (!ValidName(path) || stat(path.c_str(), &info) != 0) return 0;
    // Nanoseconds since the epoch, e.g. 2 s and 5 ns give 2000000005; 0 for a bad name or a failed
    // stat.
    return int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool TouchFile(const std::string& path) {
    if (!ValidName(path)) return false;
    // Creates a missing file but never truncates one; futimens with nullptr sets both times to
    // now.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool touched = futimens(fd, nullptr) == 0;
    close(fd);
    return touched;
}
