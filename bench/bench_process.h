// Whole processes for the benches that set the editor beside other programs:
// a run's wall, user and system time and peak resident memory (the figures
// /usr/bin/time prints, taken from wait4 as it takes them), medians of runs
// that alternate between the programs compared, whether a program is
// installed, the files they all load, and the start of the headless editor
// that the children of these benches make.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_timing.h"

// A whole process: its wall, user and system seconds and peak resident
// memory (VmHWM, MB); OVERTIME when it was ended at its time bound.
struct RUN {
    double SECONDS;
    double PEAKMB;
    double USER = -1;
    double SYSTEM = -1;
    bool OVERTIME = false;
};

// Runs ARGS (the program and its arguments) once with no input and no
// output, ended after BOUND seconds when BOUND is above 0; {-1, -1} when it
// cannot be started or does not end with 0.
inline RUN FUNC_RUNONCE(const std::vector<std::string>& ARGS, unsigned BOUND = 0) {
    const auto T0 = CLOCK::now();
    const pid_t CHILD = fork();
    if (CHILD == 0) {
        const int NUL = open("/dev/null", O_RDWR);
        dup2(NUL, 0), dup2(NUL, 1), dup2(NUL, 2);
        std::vector<char*> ARGV;
        for (const std::string& A : ARGS) ARGV.push_back(const_cast<char*>(A.c_str()));
        ARGV.push_back(nullptr);
        execvp(ARGV[0], ARGV.data());
        _exit(127);
    }
    int STATUS = 0;
    rusage USAGE{};
    if (CHILD < 0) return RUN{-1, -1};
    // Past its bound the program is killed: the wait for its end is a poll
    // of its process descriptor, which wakes at the end itself.
    bool KILLED = false;
    if (BOUND > 0) {
        const int PIDFD = int(syscall(SYS_pidfd_open, CHILD, 0));
        pollfd WAITING{PIDFD, POLLIN, 0};
        if (PIDFD >= 0 && poll(&WAITING, 1, int(BOUND) * 1000) == 0) KILLED = kill(CHILD, SIGKILL) == 0;
        if (PIDFD >= 0) close(PIDFD);
    }
    if (wait4(CHILD, &STATUS, 0, &USAGE) < 0) return RUN{-1, -1};
    if (KILLED) return RUN{-1, -1, -1, -1, true};
    if (!WIFEXITED(STATUS) || WEXITSTATUS(STATUS) != 0) return RUN{-1, -1};
    const auto TIMEVAL = [](const timeval& T) { return double(T.tv_sec) + double(T.tv_usec) / 1e6; };
    return RUN{SECONDS(T0, CLOCK::now()), double(USAGE.ru_maxrss) / 1024.0, TIMEVAL(USAGE.ru_utime),
               TIMEVAL(USAGE.ru_stime)};
}

// Each of PROGRAMS (a program and its arguments) run ROUNDS times, one after
// the other in turns, so that a change of the machine's load falls on all
// of them alike: the median of each figure for each program ({-1, -1} for
// a program that failed a run, OVERTIME for one that ran over BOUND
// seconds; neither runs again).
inline std::vector<RUN> FUNC_RUNTURNS(const std::vector<std::vector<std::string>>& PROGRAMS, int ROUNDS,
                                      unsigned BOUND = 0) {
    std::vector<std::vector<RUN>> ALL(PROGRAMS.size());
    std::vector<bool> FAILED(PROGRAMS.size(), false);
    for (int R = 0; R < ROUNDS; R++)
        for (size_t P = 0; P < PROGRAMS.size(); P++) {
            if (FAILED[P]) continue;
            const RUN ONE = FUNC_RUNONCE(PROGRAMS[P], BOUND);
            FAILED[P] = ONE.SECONDS < 0;
            ALL[P].push_back(ONE);
        }
    std::vector<RUN> OUT;
    for (size_t P = 0; P < PROGRAMS.size(); P++) {
        if (FAILED[P] || ALL[P].empty()) {
            OUT.push_back(ALL[P].empty() ? RUN{-1, -1} : ALL[P].back());
            continue;
        }
        const auto MEDIAN = [&](double RUN::*FIELD) {
            std::vector<double> V;
            for (const RUN& ONE : ALL[P]) V.push_back(ONE.*FIELD);
            return FUNC_MEDIAN(V);
        };
        OUT.push_back(RUN{MEDIAN(&RUN::SECONDS), MEDIAN(&RUN::PEAKMB), MEDIAN(&RUN::USER), MEDIAN(&RUN::SYSTEM)});
    }
    return OUT;
}

// The medians of ROUNDS runs of ARGS ({-1, -1} when a run fails).
inline RUN FUNC_RUN(const std::vector<std::string>& ARGS, int ROUNDS) { return FUNC_RUNTURNS({ARGS}, ROUNDS).front(); }

inline bool FUNC_HAVE(const char* PROGRAM) {
    return std::system(("command -v " + std::string(PROGRAM) + " >/dev/null 2>&1").c_str()) == 0;
}

// A file at PATH of COUNT copies of BLOCK.
inline std::filesystem::path FUNC_REPEATFILE(const std::filesystem::path& PATH, const std::string& BLOCK, int COUNT) {
    std::ofstream OUT(PATH, std::ios::binary);
    for (int K = 0; K < COUNT; K++) OUT << BLOCK;
    return PATH;
}

// A file of MEGABYTES MB of prose lines with LF line ends.
inline std::filesystem::path FUNC_PROSEFILE(const std::filesystem::path& DIR, int MEGABYTES) {
    return FUNC_REPEATFILE(DIR / ("text" + std::to_string(MEGABYTES) + ".txt"), FUNC_PROSE(size_t(1) << 20, "\n"),
                           MEGABYTES);
}
