// Files: one open file at a time, read as lines (text or byte mode) or
// written as lines ended by CR LF; existence tests and removal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/filewrite.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace {

enum class FILEMODE { NONE, TEXT, BINARY, OUTPUT };

constexpr size_t BUFFER_SIZE = 1 << 16;
constexpr char CR = 13, LF = 10, EOFMARK = 26;

struct OPENFILE {
    FILEMODE mode = FILEMODE::NONE;
    int fd = -1;
    std::string path;
    std::vector<char> buffer;  // input: bytes read ahead; output: bytes to write
    size_t position = 0;       // input: next unread byte in buffer
    bool drained = false;      // input: the file has given its last byte
    bool stopped = false;      // input: byte 26 (text mode) or a line too long for memory
    int skip = -1;             // text input: LF after CR or CR after LF to drop
    bool failed = false;       // output: a write failed and was reported
};

// Each thread has its open file: an evaluation running beside the program
// thread reads its own.
thread_local OPENFILE OPEN;
// The reason of the last failure, for GetFileErrorText.
thread_local std::string FILEERROR;

bool IsInput() { return OPEN.mode == FILEMODE::TEXT || OPEN.mode == FILEMODE::BINARY; }

// Input: makes at least one unread byte available; false at the end.
bool Fill() {
    if (OPEN.position < OPEN.buffer.size()) return true;
    if (OPEN.drained) return false;
    OPEN.buffer.resize(BUFFER_SIZE);
    ssize_t got;
    do got = read(OPEN.fd, OPEN.buffer.data(), BUFFER_SIZE);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
        if (got < 0) RaiseFileError(errno, OPEN.path);
        OPEN.buffer.clear();
        OPEN.position = 0;
        OPEN.drained = true;
        return false;
    }
    OPEN.buffer.resize(size_t(got));
    OPEN.position = 0;
    return true;
}

// Text input: drops the second byte of a CR LF or LF CR line end, which may
// only be known once the next buffer is read.
void DropPairedLineEnd() {
    if (OPEN.skip < 0) return;
    if (Fill() && OPEN.buffer[OPEN.position] == OPEN.skip) OPEN.position++;
    OPEN.skip = -1;
}

bool AtInputEnd() {
    DropPairedLineEnd();
    if (OPEN.stopped) return true;
    if (!Fill()) return true;
    if (OPEN.mode == FILEMODE::TEXT && OPEN.buffer[OPEN.position] == EOFMARK) {
        OPEN.stopped = true;
        return true;
    }
    return false;
}

// Output: writes bytes to the file; a failure is reported once and the rest
// of the output is dropped.
void WriteOut(const char* p, size_t left) {
    if (OPEN.failed) return;
    if (const int error = WriteAll(OPEN.fd, std::string_view(p, left))) {
        OPEN.failed = true;
        RaiseFileError(error, OPEN.path);
    }
}

// Output: writes the pending bytes.
void Flush() {
    WriteOut(OPEN.buffer.data(), OPEN.buffer.size());
    OPEN.buffer.clear();
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_not_of('/');
    if (slash == std::string::npos) return "/";
    slash = path.rfind('/', slash);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Open(const std::string& path, FILEMODE mode) {
    CloseFile();
    if (!CheckName(path)) return false;
    // O_NONBLOCK keeps a named pipe without a partner from blocking the open.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    flags |= mode == FILEMODE::OUTPUT ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    int fd;
    // Output never follows a link that another user planted where the
    // file goes: only one of this user's own.
    do fd = open(path.c_str(), mode == FILEMODE::OUTPUT ? flags | O_NOFOLLOW : flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ELOOP && mode == FILEMODE::OUTPUT) {
        struct stat link;
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid == geteuid()) {
            do fd = open(path.c_str(), flags, 0666);
            while (fd < 0 && errno == EINTR);
        } else {
            errno = ELOOP;
        }
    }
    if (fd < 0) {
        RaiseFileError(errno, path);
        return false;
    }
    struct stat info;
    bool refused =
        fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || (mode != FILEMODE::OUTPUT && !S_ISREG(info.st_mode));
    if (refused) {
        // Only plain files are read: a device or pipe could block or never end.
        close(fd);
        FILEERROR = "Not a plain file";
        RaiseError(75, "Path/File access error: " + path);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    OPEN = OPENFILE{};
    OPEN.mode = mode;
    OPEN.fd = fd;
    OPEN.path = path;
    OPEN.buffer.reserve(BUFFER_SIZE);
    return true;
}

}  // namespace

bool ValidName(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

bool CheckName(const std::string& path) {
    if (ValidName(path)) return true;
    FILEERROR = "Bad file name";
    RaiseError(64, "Bad file name: \"" + path + "\"");
    return false;
}

void RaiseFileError(int error, const std::string& path) {
    FILEERROR = std::strerror(error);
    switch (error) {
        case ENOENT: {
            struct stat info;
            std::string parent = ParentOf(path);
            if (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                RaiseError(53, "File not found: " + path);
            else
                RaiseError(76, "Path not found: " + path);
            break;
        }
        case ENOTDIR:
            RaiseError(76, "Path not found: " + path);
            break;
        case ENAMETOOLONG:
            RaiseError(64, "Bad file name: " + path);
            break;
        case EEXIST:
            RaiseError(58, "File already exists: " + path);
            break;
        case EMFILE:
        case ENFILE:
            RaiseError(67, "Too many files: " + path);
            break;
        case ENOSPC:
        case EDQUOT:
            RaiseError(61, "Disk full: " + path);
            break;
        case EIO:
            RaiseError(57, "Device I/O error: " + path);
            break;
        default:
            RaiseError(75, "Path/File access error: " + path + ": " + std::strerror(error));
            break;
    }
}

bool FileExists(const std::string& path) {
    struct stat info;
    return ValidName(path) && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool OpenTextInput(const std::string& path) { return Open(path, FILEMODE::TEXT); }
bool OpenBinaryInput(const std::string& path) { return Open(path, FILEMODE::BINARY); }
bool OpenTextOutput(const std::string& path) { return Open(path, FILEMODE::OUTPUT); }

bool WriteNewFile(const std::string& path, const std::vector<std::string_view>& pieces) {
    if (!CheckName(path)) return false;
    WHOLEFILE file;
    file.NAME = path;
    file.PIECES = pieces;
    file.MODE = 0666;
    if (const int error = WriteFileWhole(file)) {
        RaiseFileError(error, path);
        return false;
    }
    return true;
}

bool AtEndOfFile() { return !IsInput() || AtInputEnd(); }

std::string ReadTextLine() {
    std::string line;
    if (!IsInput()) {
        RaiseError(52, "Bad file name or number: no file is open for reading");
        return line;
    }
    if (AtInputEnd()) {
        RaiseError(62, "Input past end of file: " + OPEN.path);
        return line;
    }
    const bool text = OPEN.mode == FILEMODE::TEXT;
    try {
        while (Fill()) {
            const char* start = OPEN.buffer.data() + OPEN.position;
            const char* end = OPEN.buffer.data() + OPEN.buffer.size();
            const char* stop;
            if (text) {
                stop = start;
                while (stop < end && *stop != CR && *stop != LF && *stop != EOFMARK) stop++;
            } else {
                stop = static_cast<const char*>(std::memchr(start, LF, size_t(end - start)));
                if (!stop) stop = end;
            }
            line.append(start, stop);
            OPEN.position += size_t(stop - start);
            if (stop == end) continue;  // the line goes on in the next buffer
            if (*stop == EOFMARK) {
                OPEN.stopped = true;
            } else {
                OPEN.position++;
                if (text)
                    OPEN.skip = *stop == CR ? LF : CR;
                else if (!line.empty() && line.back() == CR)
                    line.pop_back();
            }
            break;
        }
    } catch (const std::bad_alloc&) {
        // A line too long for the memory (a huge file without line ends):
        // reported, and the file counts as read to its end.
        std::string().swap(line);
        OPEN.stopped = true;
        RaiseError(7, "Out of memory: " + OPEN.path);
    }
    return line;
}

namespace {

// Input: appends the rest of the open file to out as it is, in one read into
// room reserved for the file's size and EXTRA bytes more; the file then
// counts as read to its end.
bool ReadRest(std::string& out, size_t extra, uint64_t largest = UINT64_MAX) {
    const size_t start = out.size();
    try {
        // What was read ahead, then the rest straight into out.
        out.append(OPEN.buffer.data() + OPEN.position, OPEN.buffer.size() - OPEN.position);
        OPEN.position = OPEN.buffer.size();
        struct stat info;
        if (!OPEN.drained && fstat(OPEN.fd, &info) == 0 && info.st_size > 0) {
            if (uint64_t(info.st_size) > largest) {
                FILEERROR = "File too large";
                return false;
            }
            out.reserve(out.size() + size_t(info.st_size) + extra);
            PrepareLargeMemory(out.data() + out.size(), size_t(info.st_size));
        }
        while (!OPEN.drained) {
            // Into the room reserved for the file's size; past it (a file
            // that grew) through a buffer of our own.
            const size_t room = out.capacity() - out.size();
            char chunk[BUFFER_SIZE];
            const size_t had = out.size();
            if (room > 0) out.resize(had + room);
            ssize_t got;
            do got = read(OPEN.fd, room > 0 ? out.data() + had : chunk, room > 0 ? room : sizeof chunk);
            while (got < 0 && errno == EINTR);
            if (room > 0)
                out.resize(had + size_t(got > 0 ? got : 0));
            else if (got > 0)
                out.append(chunk, size_t(got));
            if (out.size() - start > largest) {
                // It grew beyond the bound while it was being read.
                out.resize(start);
                FILEERROR = "File too large";
                return false;
            }
            if (got <= 0) {
                OPEN.drained = true;
                if (got < 0) {
                    RaiseFileError(errno, OPEN.path);
                    return false;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        OPEN.stopped = true;
        RaiseError(7, "Out of memory: " + OPEN.path);
        return false;
    }
    return true;
}

// Text input: the first CR, LF or byte 26 in p from r up to n, else n. The
// bytes are tested eight at a time while none of them is below 27.
size_t LineEnd(const char* p, size_t r, size_t n) {
    constexpr uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080;
    const auto special = [](char c) { return c == CR || c == LF || c == EOFMARK; };
    for (;;) {
        for (uint64_t word; r + 8 <= n; r += 8) {
            std::memcpy(&word, p + r, 8);
            if ((word - ONES * (EOFMARK + 1)) & ~word & HIGHS) break;
        }
        const size_t stop = std::min(n, r + 8);
        for (; r < stop; r++)
            if (special(p[r])) return r;
        if (r == n) return n;
    }
}

// Text input: the bytes of out from FROM on, as read from the file, become
// their lines each followed by CR, in place (a line end of one or two bytes
// becomes one CR; only a last line without its line end grows by one).
void LinesInPlace(std::string& out, size_t from) {
    char* p = out.data();
    const size_t n = out.size();
    size_t r = from;  // next byte to read
    size_t w = from;  // next byte to write
    while (r < n) {
        const size_t e = LineEnd(p, r, n);
        // Byte 26 ends the file: a line begun before it counts, an empty one
        // not.
        if (e < n && p[e] == EOFMARK) {
            OPEN.stopped = true;
            if (e == r) break;
        }
        if (w != r) std::memmove(p + w, p + r, e - r);
        w += e - r;
        if (e == n) {  // the last line has no line end
            out.resize(w);
            out.push_back(CR);
            return;
        }
        const char end = p[e];
        p[w++] = CR;
        if (end == EOFMARK) break;
        r = e + 1;
        if (r < n && p[r] == (end == CR ? LF : CR)) r++;
    }
    out.resize(w);
}

}  // namespace

bool ReadBinaryRest(std::string& out, uint64_t largest) { return ReadBinaryRest(out, largest, 0); }

bool ReadBinaryRest(std::string& out, uint64_t largest, size_t extra) {
    if (OPEN.mode != FILEMODE::BINARY) {
        RaiseError(52, "Bad file name or number: no file is open for reading");
        return false;
    }
    return ReadRest(out, extra, largest);
}

bool ReadTextRest(std::string& out, uint64_t largest) {
    if (OPEN.mode != FILEMODE::TEXT) {
        RaiseError(52, "Bad file name or number: no file is open for reading");
        return false;
    }
    DropPairedLineEnd();
    if (OPEN.stopped) return true;
    const size_t from = out.size();
    const bool read = ReadRest(out, 1, largest);
    LinesInPlace(out, from);
    return read;
}

uint64_t GetInputFileBytes() {
    struct stat info;
    if (OPEN.mode != FILEMODE::TEXT && OPEN.mode != FILEMODE::BINARY) return 0;
    return fstat(OPEN.fd, &info) == 0 && info.st_size > 0 ? uint64_t(info.st_size) : 0;
}

void WriteTextLine(const std::string& line) {
    if (OPEN.mode != FILEMODE::OUTPUT) {
        RaiseError(52, "Bad file name or number: no file is open for writing");
        return;
    }
    if (OPEN.failed) return;
    if (line.size() >= BUFFER_SIZE) {
        // A long line goes to the file as it is: a copy of it might not fit
        // in the memory that is left.
        Flush();
        WriteOut(line.data(), line.size());
    } else {
        OPEN.buffer.insert(OPEN.buffer.end(), line.begin(), line.end());
    }
    OPEN.buffer.push_back(CR);
    OPEN.buffer.push_back(LF);
    if (OPEN.buffer.size() >= BUFFER_SIZE) Flush();
}

void CloseFile() {
    if (OPEN.mode == FILEMODE::NONE) return;
    if (OPEN.mode == FILEMODE::OUTPUT) {
        Flush();
        if (close(OPEN.fd) != 0 && errno != EINTR && !OPEN.failed) RaiseFileError(errno, OPEN.path);
    } else {
        close(OPEN.fd);
    }
    OPEN = OPENFILE{};
}

namespace {
// Descriptors of the kept files; file number N is element N - 1, -1 once closed.
std::vector<int> KEPT;
}  // namespace

int32_t KeepInputOpen() {
    if (!IsInput()) return 0;
    // Kept files are numbered from 1 and never reuse a closed one's number,
    // so a stale number reads nothing.
    KEPT.push_back(OPEN.fd);
    OPEN = OPENFILE{};
    return int32_t(KEPT.size());
}

bool ReadKeptFile(int32_t file, uint64_t at, size_t length, std::string& out) {
    out.clear();
    if (file < 1 || size_t(file) > KEPT.size() || KEPT[size_t(file) - 1] < 0) return false;
    out.resize(length);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = pread(KEPT[size_t(file) - 1], out.data() + got, length - got, off_t(at + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    out.resize(got);
    return got == length;
}

uint64_t KeptFileSize(int32_t file) {
    struct stat info;
    if (file < 1 || size_t(file) > KEPT.size() || KEPT[size_t(file) - 1] < 0) return 0;
    return fstat(KEPT[size_t(file) - 1], &info) == 0 && info.st_size > 0 ? uint64_t(info.st_size) : 0;
}

void CloseKeptFile(int32_t file) {
    if (file < 1 || size_t(file) > KEPT.size() || KEPT[size_t(file) - 1] < 0) return;
    close(KEPT[size_t(file) - 1]);
    KEPT[size_t(file) - 1] = -1;
}

bool RemoveFile(const std::string& path) {
    if (!CheckName(path)) return false;
    if (unlink(path.c_str()) == 0) return true;
    RaiseFileError(errno == EISDIR ? EACCES : errno, path);
    return false;
}

std::string GetFileErrorText() { return FILEERROR; }

void NoteFileError(int error) { FILEERROR = std::strerror(error); }

void ClearFileError() { FILEERROR.clear(); }

void ResetFiles() {
    CloseFile();
    ClearFileError();
}
