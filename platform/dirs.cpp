// Directories: existence, creation and the current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/services.h"

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ValidName(path) && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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
        buffer.resize(buffer.size() * 2);
    }
}
