// A private Xvfb for the desktop benchmarks, started when DISPLAY is unset.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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
