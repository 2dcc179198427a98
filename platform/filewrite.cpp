// Writing files: every byte of a text, and a file written whole under a
// temporary name beside its place.
#include "platform/filewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/platform.h"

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

std::string CurrentFolder() {
    char HERE[4096];
    return getcwd(HERE, sizeof HERE) ? std::string(HERE) : std::string();
}

// A flush that the file system cannot do (it keeps nothing, or only reads)
// is no failure.
bool Flushed(int FD) { return fsync(FD) == 0 || errno == EINVAL || errno == EROFS; }

// The folder of the notes of temporary files being written: the state
// folder's "writing/" ("" when there is none).
std::string NoteFolder(bool MAKE) {
    const std::string STATE = GetPrivateStateFolder(MAKE);
    if (STATE.empty()) return "";
    const std::string FOLDER = STATE + "writing";
    if (MAKE) mkdir(FOLDER.c_str(), 0700);
    return FOLDER + "/";
}

// Notes the temporary file at PATH (whose name ends in "vorn-KEY") as being
// written; gives the note's name, "" when no note could be made.
std::string NoteTemporary(const std::string& PATH, const std::string& KEY) {
    const std::string FOLDER = NoteFolder(true);
    if (FOLDER.empty() || PATH.empty() || PATH[0] != '/') return "";
    const std::string NOTE = FOLDER + KEY;
    const int FD = open(NOTE.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FD < 0) return "";
    const bool WRITTEN = WriteAll(FD, PATH) == 0;
    close(FD);
    if (!WRITTEN) {
        unlink(NOTE.c_str());
        return "";
    }
    return NOTE;
}

// A walk from folder to folder, holding the folder reached.
struct WALK {
    int FD = -1;
    std::vector<std::string> NAMES;  // the folders from "/" to it
    int LINKS = 0;                   // links followed (and looks again)
    std::string WHY;
};

constexpr int LINKLIMIT = 40;

bool Failed(WALK& W, int ERROR) {
    W.WHY = std::strerror(ERROR);
    return false;
}

bool StartAt(WALK& W, const char* FOLDER) {
    if (W.FD >= 0) close(W.FD);
    W.FD = open(FOLDER, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    W.NAMES.clear();
    return W.FD >= 0 || Failed(W, errno);
}

// Walks PATH from the folder W holds (from "/" when PATH is absolute).
bool Walk(WALK& W, const std::string& PATH) {
    if (!PATH.empty() && PATH[0] == '/' && !StartAt(W, "/")) return false;
    for (size_t AT = 0; AT < PATH.size();) {
        size_t END = PATH.find('/', AT);
        if (END == std::string::npos) END = PATH.size();
        const std::string NAME = PATH.substr(AT, END - AT);
        AT = END + 1;
        if (NAME.empty() || NAME == ".") continue;
        for (;;) {
            struct stat HERE, ENTRY;
            if (fstat(W.FD, &HERE) != 0 || fstatat(W.FD, NAME.c_str(), &ENTRY, AT_SYMLINK_NOFOLLOW) != 0)
                return Failed(W, errno);
            if (S_ISLNK(ENTRY.st_mode)) {
                if (!TrustedLink(HERE, ENTRY)) {
                    W.WHY = "a link of another user";
                    return false;
                }
                if (++W.LINKS > LINKLIMIT) return Failed(W, ELOOP);
                std::string TARGET(size_t(ENTRY.st_size > 0 ? ENTRY.st_size : 255) + 1, '\0');
                const ssize_t GOT = readlinkat(W.FD, NAME.c_str(), TARGET.data(), TARGET.size());
                if (GOT < 0) return Failed(W, errno);
                if (size_t(GOT) >= TARGET.size()) continue;  // it changed meanwhile: looked at again
                TARGET.resize(size_t(GOT));
                if (!Walk(W, TARGET)) return false;
                break;
            }
            // Never through a link: a name that became one after the look
            // is looked at again.
            const int NEXT = openat(W.FD, NAME.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (NEXT < 0 && (errno == ELOOP || errno == ENOTDIR) && S_ISDIR(ENTRY.st_mode) && ++W.LINKS <= LINKLIMIT)
                continue;
            if (NEXT < 0) return Failed(W, errno);
            close(W.FD);
            W.FD = NEXT;
            if (NAME != "..")
                W.NAMES.push_back(NAME);
            else if (!W.NAMES.empty())
                W.NAMES.pop_back();
            break;
        }
    }
    return true;
}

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
    std::string KEY, TEMP;
    int FD = -1;
    for (int ATTEMPT = 0; FD < 0 && ATTEMPT < 100; ATTEMPT++) {
        KEY = std::to_string(getpid()) + "-" + RandomTail();
        TEMP = HEAD + "." + BASE + ".vorn-" + KEY;
        do FD = openat(W.FOLDER, TEMP.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, W.MODE);
        while (FD < 0 && errno == EINTR);
        if (FD < 0 && errno != EEXIST) break;
    }
    if (FD < 0) return errno;
    // Noted while it is there, so that a start after a crash removes it.
    const std::string WHOLEPATH = W.FOLDER != AT_FDCWD ? W.WHERE + "/" + LastName(TEMP)
                                  : TEMP[0] == '/'     ? TEMP
                                                       : CurrentFolder() + "/" + TEMP;
    const std::string NOTE = NoteTemporary(WHOLEPATH, KEY);
    int ERROR = 0;
    for (std::string_view PIECE : W.PIECES)
        if (!ERROR) ERROR = WriteAll(FD, PIECE);
    if (!ERROR && W.PREPARE) ERROR = W.PREPARE(FD);
    if (!ERROR && !Flushed(FD)) ERROR = errno;
    if (close(FD) != 0 && !ERROR && errno != EINTR) ERROR = errno;
    if (!ERROR && !Rename(W.FOLDER, TEMP, W.NAME, W.REPLACE)) ERROR = errno;
    if (ERROR) unlinkat(W.FOLDER, TEMP.c_str(), 0);
    if (!NOTE.empty()) unlink(NOTE.c_str());
    if (ERROR) return ERROR;
    // The new name itself on the disk.
    if (W.FOLDER != AT_FDCWD) {
        Flushed(W.FOLDER);
    } else if (const int DIR = open(HEAD.empty() ? "." : HEAD.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); DIR >= 0) {
        Flushed(DIR);
        close(DIR);
    }
    return 0;
}

bool TrustedLink(const struct stat& FOLDER, const struct stat& LINK) {
    const auto OURS = [](uid_t USER) { return USER == 0 || USER == geteuid(); };
    const bool SHARED = (FOLDER.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (FOLDER.st_mode & S_ISVTX) == 0;
    return OURS(LINK.st_uid) && OURS(FOLDER.st_uid) && !SHARED;
}

HELDFOLDER OpenHeldFolder(const std::string& PATH) {
    HELDFOLDER H;
    WALK W;
    if (PATH.empty() || PATH[0] != '/') {
        const std::string HERE = CurrentFolder();
        if (HERE.empty() || !Walk(W, HERE)) {
            H.WHY = W.WHY.empty() ? std::strerror(errno) : W.WHY;
            if (W.FD >= 0) close(W.FD);
            return H;
        }
    }
    if (W.FD < 0 && !StartAt(W, "/")) {
        H.WHY = W.WHY;
        return H;
    }
    if (!Walk(W, PATH)) {
        close(W.FD);
        H.WHY = W.WHY;
        return H;
    }
    H.FD = W.FD;
    for (const std::string& NAME : W.NAMES) H.PATH += "/" + NAME;
    if (H.PATH.empty()) H.PATH = "/";
    return H;
}

void RemoveLeftoverWrites() {
    const std::string NOTES = NoteFolder(false);
    DIR* FOLDER = NOTES.empty() ? nullptr : opendir(NOTES.c_str());
    if (!FOLDER) return;
    std::vector<std::string> KEYS;
    while (const dirent* ENTRY = readdir(FOLDER))
        if (ENTRY->d_name[0] != '.') KEYS.push_back(ENTRY->d_name);
    closedir(FOLDER);
    for (const std::string& KEY : KEYS) {
        const long PID = std::strtol(KEY.c_str(), nullptr, 10);
        // The writes of a program still running are its own.
        if (PID > 0 && (PID == long(getpid()) || kill(pid_t(PID), 0) == 0 || errno == EPERM)) continue;
        std::string PATH;
        std::getline(std::ifstream(NOTES + KEY), PATH);
        // Only the temporary file the note names, in the folder it was
        // written in, as that folder is now reached.
        const size_t SLASH = PATH.rfind('/');
        if (SLASH != std::string::npos && PATH.ends_with(".vorn-" + KEY)) {
            const HELDFOLDER HELD = OpenHeldFolder(SLASH == 0 ? "/" : PATH.substr(0, SLASH));
            const std::string NAME = PATH.substr(SLASH + 1);
            struct stat INFO;
            if (HELD.FD >= 0 && fstatat(HELD.FD, NAME.c_str(), &INFO, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(INFO.st_mode))
                unlinkat(HELD.FD, NAME.c_str(), 0);
            if (HELD.FD >= 0) close(HELD.FD);
        }
        unlink((NOTES + KEY).c_str());
    }
}
