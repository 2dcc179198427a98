// A private Xvfb for the desktop benchmarks, and the programs they start on
// it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// Starts Xvfb (2048 x 1280) on a free display and points DISPLAY at it;
// false when it cannot be started. The server ends with the benchmark; its
// process id goes to *pid when asked for.
inline bool StartXvfb(pid_t* pid = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t server = fork();
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1), dup2(null, 2);  // Xvfb reports each display number it tries
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2048x1280x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid) *pid = server;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// Starts a program with no input and no output (standard output to outFd
// when given); it ends with the benchmark.
inline pid_t SpawnQuiet(const char* program, const char* const* args, int outFd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(outFd >= 0 ? outFd : null, 1), dup2(null, 2);
        execvp(program, const_cast<char* const*>(args));
        _exit(127);
    }
    return pid;
}

// What a shell command writes to its standard output.
inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

// The X window id of the program's window whose name matches the pattern
// (xdotool's search), as it appears within 20 seconds; empty if it does not.
inline std::string AwaitWindowOf(pid_t pid, const std::string& namePattern) {
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::string window = ShellOutput("xdotool search --all --pid " + std::to_string(pid) + " --name '" +
                                         namePattern + "' 2>/dev/null");
        window = window.substr(0, window.find('\n'));
        if (!window.empty() || std::chrono::steady_clock::now() > give) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
