// Processes: the command line, program start, shell commands and new
// copies of the program.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace {

const char SHELL[] = "/bin/sh";

std::vector<std::string> ARGUMENTS;
void (*STARTSELFHOOK)(const std::string&) = nullptr;
// The folder shell commands start in; empty: the program's own current
// folder. It starts as the folder the program was started from.
std::string COMMANDFOLDER;
std::string STARTFOLDER;

// The process groups of StartCommandPiped not yet reaped (an evaluation's
// thread may start them too), and when the end asked them to go.
std::mutex RUNNINGLOCK;
std::vector<pid_t> RUNNING;
std::chrono::steady_clock::time_point ASKEDTOEND;
bool ASKED = false;
// How long the commands have after SIGTERM before SIGKILL.
constexpr auto ENDGRACE = std::chrono::seconds(1);

void Forget(pid_t process) {
    std::lock_guard<std::mutex> guard(RUNNINGLOCK);
    RUNNING.erase(std::remove(RUNNING.begin(), RUNNING.end(), process), RUNNING.end());
}

// True while the process (the group's shell) has not ended; it is not
// reaped, so that its number still names its group.
bool StillRuns(pid_t process) {
    siginfo_t info{};
    int looked;
    do looked = waitid(P_PID, id_t(process), &info, WEXITED | WNOHANG | WNOWAIT);
    while (looked < 0 && errno == EINTR);
    return looked == 0 && info.si_pid == 0;
}

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return "";
        if (size_t(length) < buffer.size()) return std::string(buffer.data(), size_t(length));
        buffer.resize(buffer.size() * 2);
    }
}

// An argument vector for execv that points into `words`.
std::vector<char*> ArgumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

// A shell command's child enters the command folder; when it has gone, the
// child says so on its standard error and ends with 127.
void EnterFolder(const char* folder) {
    if (!folder || !*folder || chdir(folder) == 0) return;
    const char* parts[] = {"Vorn: the shell folder cannot be entered: ", folder, "\n"};
    for (const char* part : parts) {
        ssize_t put = write(2, part, strlen(part));
        (void)put;
    }
    _exit(127);
}

// In a new child, between fork and exec: async-signal-safe calls only.
// Standard input, output and error go to /dev/null (the program's standard
// output is its console) unless output and error name descriptors of their
// own; no other descriptor is inherited. A shell command starts in FOLDER
// (none: the program's own folder).
[[noreturn]] void ExecChild(const char* path, char* const argv[], int devnull, int output = -1, int error = -1,
                            bool ownGroup = false, const char* folder = nullptr) {
    if (ownGroup) setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (devnull >= 0)
        for (int fd = 0; fd < 3; fd++) dup2(devnull, fd);
    if (output >= 0) dup2(output, 1);
    if (error >= 0) dup2(error, 2);
    closefrom(3);
    EnterFolder(folder);
    execv(path, argv);
    _exit(127);
}

// The exit code of a finished child: its status, 128 + the signal that ended
// it, or -1 when it cannot be known.
int32_t WaitForChild(pid_t child) {
    int status = 0;
    pid_t done;
    do done = waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void RaiseStartError(const char* operation, int error) {
    RaiseIllegalCall(operation, std::string("cannot start a process: ") + std::strerror(error));
}

// Runs words[0] with the arguments `words` in a child process and returns
// its exit code once it has ended (-1 after an error when it cannot start).
// A detached program is started by a child that forks it and ends at once,
// so the program runs on in a session of its own and leaves no zombie
// behind; the exit code is then that of the starting child. A shell command
// starts in the command folder.
int32_t Spawn(std::vector<std::string> words, bool detached, const char* operation, bool shell) {
    std::vector<char*> argv = ArgumentVector(words);
    const char* folder = shell ? COMMANDFOLDER.c_str() : nullptr;
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t child = fork();
    int error = errno;
    if (child == 0) {
        if (!detached) ExecChild(argv[0], argv.data(), devnull, -1, -1, false, folder);
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) ExecChild(argv[0], argv.data(), devnull, -1, -1, false, folder);
        _exit(grandchild < 0 ? 1 : 0);
    }
    if (devnull >= 0) close(devnull);
    if (child < 0) {
        RaiseStartError(operation, error);
        return -1;
    }
    return WaitForChild(child);
}

// Starts a program without waiting for it.
void StartDetached(std::vector<std::string> words, const char* operation, bool shell) {
    int32_t started = Spawn(std::move(words), true, operation, shell);
    if (started > 0) RaiseStartError(operation, EAGAIN);
}

}  // namespace

void SetCommandArguments(const std::vector<std::string>& arguments) { ARGUMENTS = arguments; }

std::string GetCommandText() {
    std::string text;
    for (size_t i = 0; i < ARGUMENTS.size(); i++) {
        if (i) text += ' ';
        text += ARGUMENTS[i];
    }
    return text;
}

int32_t GetArgumentCount() { return int32_t(ARGUMENTS.size()); }

std::string GetArgument(int32_t index) {
    return index >= 1 && size_t(index) <= ARGUMENTS.size() ? ARGUMENTS[size_t(index) - 1] : std::string();
}

std::string GetExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void PlatformStart(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; i++) arguments.emplace_back(argv[i]);
    // The folder the program was started from is where the user's names
    // are taken from (the files named here among them, kept as named, a
    // link as a link) and where shell commands start, once the start has
    // moved to the executable's folder.
    if (char* here = getcwd(nullptr, 0)) {
        STARTFOLDER = here;
        std::free(here);
    }
    COMMANDFOLDER = STARTFOLDER;
    SetCommandArguments(arguments);
    CatchEndSignals();
    std::string folder = GetExecutableFolder();
    if (!folder.empty()) ChangeDirectory(folder);
    BackendStart(argc, argv);
}

int32_t RunCommandHidden(const std::string& command) {
    return Spawn({SHELL, "-c", command}, false, "RunCommandHidden", true);
}

void StartCommand(const std::string& command) { StartDetached({SHELL, "-c", command}, "StartCommand", true); }

int32_t StartCommandPiped(const std::string& command, int output, int error) {
    std::vector<std::string> words{SHELL, "-c", command};
    std::vector<char*> argv = ArgumentVector(words);
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const char* folder = COMMANDFOLDER.c_str();
    pid_t child = fork();
    if (child == 0) ExecChild(argv[0], argv.data(), devnull, output, error, true, folder);
    if (devnull >= 0) close(devnull);
    // Both sides set the group, so that it exists whichever runs first.
    if (child > 0) {
        setpgid(child, child);
        std::lock_guard<std::mutex> guard(RUNNINGLOCK);
        RUNNING.push_back(child);
        // Started while the program ends: asked to end with the others.
        if (ASKED) kill(-child, SIGTERM);
    }
    return child < 0 ? -1 : int32_t(child);
}

bool CommandEnded(int32_t process, int32_t& code, bool endGroup) {
    code = -1;
    if (process <= 0) return true;
    siginfo_t info{};
    int looked;
    do looked = waitid(P_PID, id_t(process), &info, WEXITED | WNOHANG | WNOWAIT);
    while (looked < 0 && errno == EINTR);
    if (looked == 0 && info.si_pid == 0) return false;  // still running
    // The group's other processes go before the leader is reaped, while
    // its number still names the group.
    if (endGroup) kill(-pid_t(process), SIGKILL);
    code = WaitForChild(pid_t(process));
    Forget(pid_t(process));
    return true;
}

void AskCommandsToEnd() {
    std::lock_guard<std::mutex> guard(RUNNINGLOCK);
    if (ASKED) return;
    ASKED = true;
    ASKEDTOEND = std::chrono::steady_clock::now();
    for (pid_t process : RUNNING) kill(-process, SIGTERM);
}

void EndCommandsAtEnd() {
    AskCommandsToEnd();
    std::vector<pid_t> running;
    std::chrono::steady_clock::time_point asked;
    {
        std::lock_guard<std::mutex> guard(RUNNINGLOCK);
        running = RUNNING;
        asked = ASKEDTOEND;
    }
    // A group whose shell has gone is ended at once; the others when their
    // second has passed. Nothing of them outlives the program.
    while (!running.empty()) {
        const bool late = std::chrono::steady_clock::now() >= asked + ENDGRACE;
        for (size_t i = running.size(); i-- > 0;) {
            if (!late && StillRuns(running[i])) continue;
            kill(-running[i], SIGKILL);
            Forget(running[i]);
            running.erase(running.begin() + long(i));
        }
        if (!running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void StopCommand(int32_t process, bool hard) {
    if (process > 0) kill(-pid_t(process), hard ? SIGKILL : SIGTERM);
}

void StartSelf(const std::string& argument) {
    if (STARTSELFHOOK) {
        STARTSELFHOOK(argument);
        return;
    }
    std::string self = ExecutablePath();
    if (self.empty()) {
        RaiseError(53, "File not found: the program's own executable");
        return;
    }
    std::vector<std::string> words{self};
    if (!argument.empty()) words.push_back(argument);
    StartDetached(words, "StartSelf", false);
}

bool SetCommandFolder(const std::string& path) {
    if (!CheckName(path)) return false;
    const std::string wanted = path[0] == '/' ? path : GetCommandFolder() + "/" + path;
    char* real = realpath(wanted.c_str(), nullptr);
    if (!real) {
        // A missing folder is "Path not found", never "File not found".
        RaiseFileError(errno == ENOENT ? ENOTDIR : errno, path);
        return false;
    }
    const std::string folder = real;
    std::free(real);
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        RaiseFileError(ENOTDIR, path);
        return false;
    }
    if (access(folder.c_str(), X_OK) != 0) {
        RaiseFileError(errno, path);
        return false;
    }
    COMMANDFOLDER = folder;
    return true;
}

std::string GetCommandFolder() { return COMMANDFOLDER.empty() ? GetCurrentDirectoryText() : COMMANDFOLDER; }

void ResetCommandFolder() {
    COMMANDFOLDER = STARTFOLDER;
    std::lock_guard<std::mutex> guard(RUNNINGLOCK);
    ASKED = false;
}

void SetStartSelfHook(void (*hook)(const std::string& argument)) { STARTSELFHOOK = hook; }
