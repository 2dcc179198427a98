// Writing files: every byte of a text, and a file written whole under a
// temporary name beside its place.
#include "platform/filewrite.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

// The folder part of a name from a folder ("" for none) and its last name.
std::string FolderPart(const std::string& NAME) {
    const size_t SLASH = NAME.rfind('/');
    return SLASH == std::string::npos ? std::string() : NAME.substr(0, SLASH + 1);
}

std::string LastName(const std::string& NAME) {
    const size_t SLASH = NAME.rfind('/');
    return SLASH == std::string::npos ? NAME : NAME.substr(SLASH + 1);
}

// Six letters and digits that differ from call to call and from process to
// process.
std::string RandomTail() {
    static std::atomic<uint64_t> COUNT{0};
    timespec NOW{};
    clock_gettime(CLOCK_REALTIME, &NOW);
    uint64_t X = uint64_t(NOW.tv_nsec) ^ (uint64_t(NOW.tv_sec) << 30) ^ (uint64_t(getpid()) << 20) ^
                 (COUNT.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    X ^= X >> 31;
    X *= 0xBF58476D1CE4E5B9ULL;
    X ^= X >> 29;
    static const char LETTERS[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string TAIL;
    for (int K = 0; K < 6; K++, X /= 62) TAIL += LETTERS[X % 62];
    return TAIL;
}

// Gives the written file its name: over a file of that name with REPLACE,
// else only when no file has it.
bool Rename(int FOLDER, const std::string& FROM, const std::string& TO, bool REPLACE) {
    if (REPLACE) return renameat(FOLDER, FROM.c_str(), FOLDER, TO.c_str()) == 0;
#ifdef RENAME_NOREPLACE
    if (renameat2(FOLDER, FROM.c_str(), FOLDER, TO.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without that kind of rename: a second link, then the
    // temporary name goes.
    if (linkat(FOLDER, FROM.c_str(), FOLDER, TO.c_str(), 0) != 0) return false;
    unlinkat(FOLDER, FROM.c_str(), 0);
    return true;
}

// A flush that the file system cannot do (it keeps nothing, or only reads)
// is no failure.
bool Flushed(int FD) { return fsync(FD) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

int WriteAll(int FD, std::string_view BYTES) {
    while (!BYTES.empty()) {
        const ssize_t PUT = write(FD, BYTES.data(), BYTES.size());
        if (PUT < 0 && errno == EINTR) continue;
        if (PUT <= 0) return PUT < 0 ? errno : ENOSPC;
        BYTES.remove_prefix(size_t(PUT));
    }
    return 0;
}

int WriteFileWhole(const WHOLEFILE& W) {
    const std::string HEAD = FolderPart(W.NAME);
    const std::string BASE = LastName(W.NAME);
    if (BASE.empty() || W.NAME.find('\0') != std::string::npos) return EINVAL;
    const std::string STEM = HEAD + "." + BASE + ".vorn-" + std::to_string(getpid()) + "-";
    std::string TEMP;
    int FD = -1;
    for (int ATTEMPT = 0; FD < 0 && ATTEMPT < 100; ATTEMPT++) {
        TEMP = STEM + RandomTail();
        do FD = openat(W.FOLDER, TEMP.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                       W.MODE);
        while (FD < 0 && errno == EINTR);
        if (FD < 0 && errno != EEXIST) break;
    }
    if (FD < 0) return errno;
    int ERROR = 0;
    for (std::string_view PIECE : W.PIECES)
        if (!ERROR) ERROR = WriteAll(FD, PIECE);
    if (!ERROR && W.PREPARE) ERROR = W.PREPARE(FD);
    if (!ERROR && !Flushed(FD)) ERROR = errno;
    if (close(FD) != 0 && !ERROR && errno != EINTR) ERROR = errno;
    if (!ERROR && !Rename(W.FOLDER, TEMP, W.NAME, W.REPLACE)) ERROR = errno;
    if (ERROR) {
        unlinkat(W.FOLDER, TEMP.c_str(), 0);
        return ERROR;
    }
    // The new name itself on the disk.
    if (W.FOLDER != AT_FDCWD) {
        Flushed(W.FOLDER);
    } else if (const int DIR = open(HEAD.empty() ? "." : HEAD.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); DIR >= 0) {
        Flushed(DIR);
        close(DIR);
    }
    return 0;
}
