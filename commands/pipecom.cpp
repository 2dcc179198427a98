// Shell commands through pipes: a command runs through the shell with its
// standard output and standard error captured separately, and its exit code.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "commands/commands.h"
#include "platform/platform.h"

namespace {

constexpr size_t READCHUNK = 4096;

void CloseEnd(int& FD) {
    if (FD >= 0) close(FD);
    FD = -1;
}

// A pipe whose ends are closed on exec and lie above the standard
// descriptors (the child's 0, 1 and 2 are set from them).
bool MakePipe(int ENDS[2]) {
    if (pipe2(ENDS, O_CLOEXEC) != 0) return false;
    for (int I = 0; I < 2; I++) {
        if (ENDS[I] >= 3) continue;
        const int MOVED = fcntl(ENDS[I], F_DUPFD_CLOEXEC, 3);
        close(ENDS[I]);
        ENDS[I] = MOVED;
    }
    if (ENDS[0] >= 0 && ENDS[1] >= 0) return true;
    CloseEnd(ENDS[0]);
    CloseEnd(ENDS[1]);
    return false;
}

// Appends what was read to TEXT without its CRs.
void AppendWithoutCR(std::string& TEXT, const char* BYTES, size_t COUNT) {
    const size_t AT = TEXT.size();
    TEXT.append(BYTES, COUNT);
    TEXT.erase(std::remove(TEXT.begin() + std::ptrdiff_t(AT), TEXT.end(), '\r'), TEXT.end());
}

// Reads both pipes side by side until each reports its end, so that a
// child that fills one while the other is being waited on never stops.
void SUB_DRAINPIPES(int OUTFD, int ERRFD, std::string& OUT, std::string& ERR) {
    struct pollfd WATCH[2] = {{OUTFD, POLLIN, 0}, {ERRFD, POLLIN, 0}};
    std::string* TEXTS[2] = {&OUT, &ERR};
    char BUFFER[READCHUNK];
    while (WATCH[0].fd >= 0 || WATCH[1].fd >= 0) {
        if (poll(WATCH, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int I = 0; I < 2; I++) {
            if (WATCH[I].fd < 0 || WATCH[I].revents == 0) continue;
            const ssize_t GOT = read(WATCH[I].fd, BUFFER, READCHUNK);
            if (GOT < 0 && errno == EINTR) continue;
            if (GOT <= 0) {
                WATCH[I].fd = -1;  // closed by the caller
                continue;
            }
            AppendWithoutCR(*TEXTS[I], BUFFER, size_t(GOT));
        }
    }
}

}  // namespace

int32_t FUNC_PIPECOM(const std::string& COMMAND, std::string& STDOUTTEXT, std::string& STDERRTEXT) {
    STDOUTTEXT.clear();
    STDERRTEXT.clear();
    int OUTPIPE[2], ERRPIPE[2];
    if (!MakePipe(OUTPIPE)) return -1;
    if (!MakePipe(ERRPIPE)) {
        CloseEnd(OUTPIPE[0]);
        CloseEnd(OUTPIPE[1]);
        return -1;
    }
    const int32_t PROCESS = StartCommandPiped(COMMAND, OUTPIPE[1], ERRPIPE[1]);
    // Only the child holds the write ends now, so each pipe ends with it.
    CloseEnd(OUTPIPE[1]);
    CloseEnd(ERRPIPE[1]);
    int32_t RESULT = -1;
    if (PROCESS > 0) {
        SUB_DRAINPIPES(OUTPIPE[0], ERRPIPE[0], STDOUTTEXT, STDERRTEXT);
        RESULT = WaitForCommand(PROCESS);
    }
    CloseEnd(OUTPIPE[0]);
    CloseEnd(ERRPIPE[0]);
    return RESULT;
}

std::string FUNC_PIPECOM_LITE(const std::string& COMMAND) {
    std::string OUT, ERR;
    FUNC_PIPECOM(COMMAND, OUT, ERR);
    return ERR.empty() ? OUT : ERR;
}

void SUB_PIPECOM_LITE(const std::string& COMMAND) {
    std::string OUT, ERR;
    FUNC_PIPECOM(COMMAND, OUT, ERR);
}
