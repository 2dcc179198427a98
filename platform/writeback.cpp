// Writing a file in place: a temporary file beside it, flushed, then
// renamed over it.
#include "platform/writeback.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/filewrite.h"

namespace {

std::string Reason(int ERROR) { return std::strerror(ERROR); }

uint64_t Mix(uint64_t X) {
    X ^= X >> 33;
    X *= 0xFF51AFD7ED558CCDULL;
    X ^= X >> 33;
    X *= 0xC4CEB9FE1A85EC53ULL;
    return X ^ (X >> 33);
}

// The process's file mode mask, read without changing it.
mode_t CurrentUmask() {
    std::ifstream STATUS("/proc/self/status");
    std::string LINE;
    while (std::getline(STATUS, LINE))
        if (LINE.starts_with("Umask:")) return mode_t(std::strtoul(LINE.c_str() + 6, nullptr, 8));
    return 022;
}

FILESTAMP StampOf(const struct stat& INFO) {
    FILESTAMP S;
    S.EXISTS = true;
    S.DEVICE = uint64_t(INFO.st_dev);
    S.INODE = uint64_t(INFO.st_ino);
    S.SIZE = int64_t(INFO.st_size);
    S.MODIFIED = int64_t(INFO.st_mtim.tv_sec) * 1000000000 + INFO.st_mtim.tv_nsec;
    S.MODE = uint32_t(INFO.st_mode & 07777);
    S.OWNER = uint32_t(INFO.st_uid);
    S.GROUP = uint32_t(INFO.st_gid);
    return S;
}

}  // namespace

FILESTAMP GetFileStamp(const std::string& PATH) {
    struct stat INFO;
    if (PATH.empty() || stat(PATH.c_str(), &INFO) != 0 || !S_ISREG(INFO.st_mode)) return FILESTAMP{};
    return StampOf(INFO);
}

namespace {

// The hash of one stretch of bytes: four lanes, each taking two 8-byte words
// in 64, mixed with constants and multiplied into 128 bits whose halves are
// added in, and a sum of every second word, so that no word is lost where a
// product is 0. The lanes, the tail and the size are folded at the end.
uint64_t StretchHash(const char* BYTES, size_t SIZE) {
    static constexpr uint64_t SECRET[8] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                                           0xD6E8FEB86659FD93ULL, 0xFF51AFD7ED558CCDULL, 0xC4CEB9FE1A85EC53ULL,
                                           0x2545F4914F6CDD1DULL, 0x94D049BB133111EBULL};
    uint64_t LANE[4] = {SECRET[4], SECRET[5], SECRET[6], SECRET[7]};
    uint64_t SUM = 0;
    size_t AT = 0;
    for (; AT + 64 <= SIZE; AT += 64) {
        uint64_t WORD[8];
        std::memcpy(WORD, BYTES + AT, 64);
        for (int K = 0; K < 4; K++) {
            const unsigned __int128 P =
                static_cast<unsigned __int128>(WORD[2 * K] ^ SECRET[2 * K]) * (WORD[2 * K + 1] ^ SECRET[2 * K + 1]);
            LANE[K] += uint64_t(P) ^ uint64_t(P >> 64);
            SUM += WORD[2 * K + 1];
        }
    }
    uint64_t H = (uint64_t(SIZE) * SECRET[0]) ^ SUM;
    for (int K = 0; K < 4; K++) H = Mix(H ^ LANE[K]) + SECRET[K];
    for (; AT < SIZE; AT++) H = (H ^ uint8_t(BYTES[AT])) * SECRET[1];
    return Mix(H);
}

}  // namespace

uint64_t FileHash(const char* BYTES, size_t SIZE) {
    // On the loading thread alone: helper threads would keep their stacks'
    // address space after them, which a program near its memory bound
    // cannot spare.
    return StretchHash(BYTES, SIZE);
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

namespace {

std::string FolderOf(const std::string& PATH) {
    const size_t SLASH = PATH.find_last_of('/');
    if (SLASH == std::string::npos) return ".";
    return SLASH == 0 ? "/" : PATH.substr(0, SLASH);
}

std::string LastName(const std::string& PATH) { return PATH.substr(PATH.find_last_of('/') + 1); }

// The file's place: its folder, held open, and its name there, past the
// links at that name that may be followed.
struct PLACE {
    HELDFOLDER FOLDER;
    std::string NAME;
};

PLACE FindPlace(const std::string& PATH) {
    PLACE P{OpenHeldFolder(FolderOf(PATH)), LastName(PATH)};
    const auto FAIL = [&P](const std::string& WHY) {
        close(P.FOLDER.FD);
        P.FOLDER.FD = -1;
        P.FOLDER.WHY = WHY;
    };
    for (int LINKS = 0; P.FOLDER.FD >= 0; LINKS++) {
        struct stat HERE, ENTRY;
        if (fstatat(P.FOLDER.FD, P.NAME.c_str(), &ENTRY, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(ENTRY.st_mode)) break;
        // A link another user planted could lead the write to any file
        // this user may write.
        if (fstat(P.FOLDER.FD, &HERE) != 0 || !TrustedLink(HERE, ENTRY)) {
            FAIL("a link of another user");
            break;
        }
        char TARGET[PATH_MAX];
        const ssize_t GOT = readlinkat(P.FOLDER.FD, P.NAME.c_str(), TARGET, sizeof TARGET - 1);
        if (LINKS == 40 || GOT <= 0) {
            FAIL(Reason(LINKS == 40 ? ELOOP : errno));
            break;
        }
        const std::string TO(TARGET, size_t(GOT));
        const std::string WHERE = TO[0] == '/' ? TO : P.FOLDER.PATH + "/" + TO;
        close(P.FOLDER.FD);
        P = PLACE{OpenHeldFolder(FolderOf(WHERE)), LastName(WHERE)};
        if (P.FOLDER.FD >= 0 &&
            (P.NAME.empty() || fstatat(P.FOLDER.FD, P.NAME.c_str(), &ENTRY, AT_SYMLINK_NOFOLLOW) != 0))
            FAIL("the link leads to no file");
    }
    return P;
}

// Whether the file NAME in FOLDER, now as NOW, is the one LOADED describes:
// the same file, size and time, and the same bytes where they were hashed.
bool SameAsLoaded(int FOLDER, const std::string& NAME, const struct stat& NOW, const FILESTAMP& LOADED) {
    if (!SameFileStamp(StampOf(NOW), LOADED)) return false;
    if (!LOADED.HASHED || NOW.st_size == 0) return true;
    const int FD = openat(FOLDER, NAME.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (FD < 0) return false;
    // Mapped, not read: the file costs no memory of the program's own.
    void* BYTES = mmap(nullptr, size_t(NOW.st_size), PROT_READ, MAP_PRIVATE, FD, 0);
    close(FD);
    if (BYTES == MAP_FAILED) return false;
    const bool SAME = FileHash(static_cast<const char*>(BYTES), size_t(NOW.st_size)) == LOADED.HASH;
    munmap(BYTES, size_t(NOW.st_size));
    return SAME;
}

// Gives the new file TO the extended attributes of the file FROM, its ACL
// among them (an ACL TO took from its folder goes when FROM had none); says
// what could not be kept: "ACL", "extended attributes", both, or "".
std::string CopyAttributes(const std::string& FROM, int TO) {
    bool ACL = false, OTHERS = false, HADACL = false;
    std::string NAMES;
    ssize_t SIZE = llistxattr(FROM.c_str(), nullptr, 0);
    if (SIZE > 0) {
        NAMES.resize(size_t(SIZE));
        SIZE = llistxattr(FROM.c_str(), NAMES.data(), NAMES.size());
    }
    // A file system without them has none to keep.
    if (SIZE < 0 && errno != ENOTSUP) OTHERS = true;
    for (size_t AT = 0; SIZE > 0 && AT < size_t(SIZE); AT = NAMES.find('\0', AT) + 1) {
        const std::string NAME = NAMES.c_str() + AT;
        const bool ISACL = NAME.starts_with("system.posix_acl_");
        HADACL = HADACL || NAME == "system.posix_acl_access";
        std::string VALUE;
        ssize_t LENGTH = lgetxattr(FROM.c_str(), NAME.c_str(), nullptr, 0);
        if (LENGTH > 0) {
            VALUE.resize(size_t(LENGTH));
            LENGTH = lgetxattr(FROM.c_str(), NAME.c_str(), VALUE.data(), VALUE.size());
        }
        if (LENGTH < 0 || fsetxattr(TO, NAME.c_str(), VALUE.data(), size_t(LENGTH), 0) != 0)
            (ISACL ? ACL : OTHERS) = true;
    }
    if (!HADACL) fremovexattr(TO, "system.posix_acl_access");
    return ACL && OTHERS ? "ACL and extended attributes" : ACL ? "ACL" : OTHERS ? "extended attributes" : "";
}

}  // namespace

WRITEBACK ReplaceFileWhole(const std::string& PATH, const std::string& BYTES, const FILESTAMP& LOADED,
                           WRITECHECK CHECK) {
    WRITEBACK DONE;
    if (PATH.empty() || PATH.find('\0') != std::string::npos) {
        DONE.WHY = "Bad file name";
        return DONE;
    }
    const PLACE P = FindPlace(PATH);
    if (P.FOLDER.FD < 0) {
        DONE.WHY = P.FOLDER.WHY;
        return DONE;
    }
    struct CLOSE {
        int FD;
        ~CLOSE() { close(FD); }
    } HELD{P.FOLDER.FD};
    const int FOLDER = P.FOLDER.FD;
    struct stat OLD;
    const bool EXISTS = fstatat(FOLDER, P.NAME.c_str(), &OLD, AT_SYMLINK_NOFOLLOW) == 0;
    if (EXISTS && CHECK == WRITECHECK::ABSENT)
        DONE.OUTCOME = WRITTEN::EXISTS;
    else if (EXISTS && !S_ISREG(OLD.st_mode))
        DONE.WHY = "Not a plain file";
    else if (EXISTS && CHECK == WRITECHECK::SAME && !SameAsLoaded(FOLDER, P.NAME, OLD, LOADED))
        DONE.OUTCOME = WRITTEN::CHANGED;
    else if (EXISTS && faccessat(FOLDER, P.NAME.c_str(), W_OK, 0) != 0)
        DONE.WHY = Reason(errno);
    if (EXISTS && (DONE.OUTCOME != WRITTEN::FAILED || !DONE.WHY.empty())) return DONE;
    // The old file's mode and owner; for one gone since it was read, the
    // ones it had then.
    const bool KNOWN = EXISTS || LOADED.EXISTS;
    const mode_t MODE = EXISTS ? (OLD.st_mode & 07777) : KNOWN ? mode_t(LOADED.MODE) : (0666 & ~CurrentUmask());
    const uid_t OWNER = EXISTS ? OLD.st_uid : uid_t(LOADED.OWNER);
    const gid_t GROUP = EXISTS ? OLD.st_gid : gid_t(LOADED.GROUP);
    WHOLEFILE FILE;
    FILE.FOLDER = FOLDER;
    FILE.WHERE = P.FOLDER.PATH;
    FILE.NAME = P.NAME;
    FILE.PIECES = {BYTES};
    FILE.REPLACE = CHECK != WRITECHECK::ABSENT;
    FILE.PREPARE = [&](int FD) {
        if (KNOWN && (OWNER != geteuid() || GROUP != getegid())) {
            // Kept where the system allows it (as root, or the group for a
            // member); otherwise the file becomes this user's.
            if (fchown(FD, OWNER, GROUP) != 0) (void)!fchown(FD, uid_t(-1), GROUP);
        }
        if (fchmod(FD, MODE) != 0) return errno;
        if (EXISTS) DONE.NOTKEPT = CopyAttributes("/proc/self/fd/" + std::to_string(FOLDER) + "/" + P.NAME, FD);
        struct stat NOW;
        if (fstat(FD, &NOW) != 0) return errno;
        DONE.STAMP = StampOf(NOW);
        return 0;
    };
    const int ERROR = WriteFileWhole(FILE);
    if (ERROR == EEXIST && CHECK == WRITECHECK::ABSENT) {
        DONE.OUTCOME = WRITTEN::EXISTS;
    } else if (ERROR) {
        DONE.WHY = Reason(ERROR);
    } else {
        DONE.OUTCOME = WRITTEN::YES;
        DONE.STAMP.HASH = FileHash(BYTES.data(), BYTES.size());
        DONE.STAMP.HASHED = true;
    }
    return DONE;
}
