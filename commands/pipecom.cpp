// Shell commands through pipes: a command runs through the shell with its
// standard output and standard error captured separately, and its exit code.
// The program thread polls while it waits, so the window stays alive and Esc
// ends the command's whole process group.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "commands/commands.h"
#include "core/filetext.h"
#include "input/input.h"
#include "platform/platform.h"
#include "platform/textcode.h"
#include "render/render.h"

const char* const OUTPUTTOOLARGE = "Output too large (over 32 MB)";

namespace {

constexpr size_t READCHUNK = 65536;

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

using CLOCK = std::chrono::steady_clock;

// A command is stopped in two steps when the user asks (Esc): SIGTERM to its
// whole process group, SIGKILL one second later.
constexpr auto KILLAFTER = std::chrono::seconds(1);
// How long the pipes are still read after the SIGKILL, for a process that
// left the group with one of them.
constexpr auto DRAINAFTERKILL = std::chrono::seconds(1);
constexpr int POLLMS = 10;

struct STOPPING {
    bool ASKED = false;
    bool KILLED = false;
    bool OVERBOUND = false;  // stopped because its output passed OUTPUTBOUND
    CLOCK::time_point TERMAT;
};

// One look at the work while the command runs: keys and frames, and the
// stop's next step. A command whose output passed the bound is stopped as
// Esc would stop it.
void SUB_STOPSTEP(int32_t PROCESS, STOPPING& S) {
    const bool STOP = FUNC_WORKPULSE() || S.OVERBOUND;
    if (!S.ASKED) {
        if (!STOP) return;
        S.ASKED = true;
        S.TERMAT = CLOCK::now();
        StopCommand(PROCESS, false);
    } else if (!S.KILLED && CLOCK::now() - S.TERMAT >= KILLAFTER) {
        StopCommand(PROCESS, true);
        S.KILLED = true;
    }
}

// Reads both pipes side by side until each reports its end, so that a
// child that fills one while the other is being waited on never stops.
void SUB_DRAINPIPES(int32_t PROCESS, int OUTFD, int ERRFD, std::string& OUT, std::string& ERR, STOPPING& S) {
    struct pollfd WATCH[2] = {{OUTFD, POLLIN, 0}, {ERRFD, POLLIN, 0}};
    std::string* TEXTS[2] = {&OUT, &ERR};
    std::vector<char> BUFFER(READCHUNK);
    while (WATCH[0].fd >= 0 || WATCH[1].fd >= 0) {
        SUB_STOPSTEP(PROCESS, S);
        if (S.OVERBOUND || (S.KILLED && CLOCK::now() - S.TERMAT >= KILLAFTER + DRAINAFTERKILL)) break;
        const int READY = poll(WATCH, 2, POLLMS);
        if (READY < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int I = 0; I < 2 && READY > 0; I++) {
            if (WATCH[I].fd < 0 || WATCH[I].revents == 0) continue;
            const ssize_t GOT = read(WATCH[I].fd, BUFFER.data(), READCHUNK);
            if (GOT < 0 && errno == EINTR) continue;
            if (GOT <= 0) {
                WATCH[I].fd = -1;  // closed by the caller
                continue;
            }
            AppendWithoutCR(*TEXTS[I], BUFFER.data(), size_t(GOT));
            if (int64_t(OUT.size() + ERR.size()) > OUTPUTBOUND) S.OVERBOUND = true;
        }
    }
    // Reading stops here: the command is stopped, and what it wrote goes.
    if (S.OVERBOUND) {
        SUB_STOPSTEP(PROCESS, S);
        std::string().swap(OUT);
        std::string().swap(ERR);
    }
}

int32_t FUNC_AWAITCOMMAND(int32_t PROCESS, STOPPING& S, const std::string& WATCHEDFILE = std::string()) {
    int32_t CODE = -1;
    const auto OVER = [&] { return !WATCHEDFILE.empty() && FUNC_FILEBYTES(WATCHEDFILE) > OUTPUTBOUND; };
    while (!CommandEnded(PROCESS, CODE, S.ASKED)) {
        if (OVER()) S.OVERBOUND = true;
        SUB_STOPSTEP(PROCESS, S);
        std::this_thread::sleep_for(std::chrono::milliseconds(POLLMS / 2));
    }
    // A command may write past the bound and end between two looks.
    if (S.OVERBOUND || OVER()) return PIPEOVERBOUND;
    return S.ASKED ? PIPESTOPPED : CODE;
}

}  // namespace

int64_t FUNC_FILEBYTES(const std::string& NAME) {
    struct stat INFO {};
    return stat(NAME.c_str(), &INFO) == 0 ? int64_t(INFO.st_size) : -1;
}

int32_t FUNC_WATCHEDCOMMAND(const std::string& COMMAND, const std::string& WATCHEDFILE) {
    const WORKSCOPE WORK(FUNC_WORKCOMMANDNAME(COMMAND));
    const int32_t PROCESS = StartCommandPiped(COMMAND, -1, -1);
    STOPPING S;
    return PROCESS > 0 ? FUNC_AWAITCOMMAND(PROCESS, S, WATCHEDFILE) : -1;
}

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
        const WORKSCOPE WORK(FUNC_WORKCOMMANDNAME(COMMAND));
        STOPPING S;
        SUB_DRAINPIPES(PROCESS, OUTPIPE[0], ERRPIPE[0], STDOUTTEXT, STDERRTEXT, S);
        RESULT = FUNC_AWAITCOMMAND(PROCESS, S);
    }
    CloseEnd(OUTPIPE[0]);
    CloseEnd(ERRPIPE[0]);
    return RESULT;
}

std::string FUNC_PIPECOM_LITE(const std::string& COMMAND, int32_t* RESULT) {
    std::string OUT, ERR;
    const int32_t CODE = FUNC_PIPECOM(COMMAND, OUT, ERR);
    if (RESULT) *RESULT = CODE;
    return ERR.empty() ? OUT : ERR;
}

void SUB_PIPECOM_LITE(const std::string& COMMAND) {
    std::string OUT, ERR;
    FUNC_PIPECOM(COMMAND, OUT, ERR);
}

std::string FUNC_SHELLTEXT(const std::string& OUTPUT) {
    if (!IsUtf8BeyondAscii(OUTPUT)) return OUTPUT;
    STANDINS MET;
    std::string TEXT = FUNC_UTF8FORFORM(OUTPUT, FUNC_ACTIVEFORM(), MET);
    const std::string NOTE = FUNC_STANDINNOTE(MET, "inserted");
    if (!NOTE.empty()) STATUSMESSAGE = NOTE;
    return TEXT;
}
