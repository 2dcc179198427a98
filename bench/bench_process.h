// Whole processes for the benches that set the editor beside other programs:
// a run's median wall time and peak resident memory, whether a program is
// installed, and the prose files they all load.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_timing.h"

// A whole process: its wall time and peak resident memory.
struct RUN {
    double SECONDS;
    double PEAKMB;
};

// Runs ARGS (the program and its arguments) with no input and no output;
// the median time of ROUNDS runs and the largest peak ({-1, -1} when a run
// fails).
inline RUN FUNC_RUN(const std::vector<std::string>& ARGS, int ROUNDS) {
    std::vector<double> TIMES;
    double PEAK = 0;
    for (int R = 0; R < ROUNDS; R++) {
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
        if (CHILD < 0 || wait4(CHILD, &STATUS, 0, &USAGE) < 0 || !WIFEXITED(STATUS) || WEXITSTATUS(STATUS) != 0)
            return RUN{-1, -1};
        TIMES.push_back(SECONDS(T0, CLOCK::now()));
        PEAK = std::max(PEAK, double(USAGE.ru_maxrss) / 1024.0);
    }
    return RUN{FUNC_MEDIAN(TIMES), PEAK};
}

inline bool FUNC_HAVE(const char* PROGRAM) {
    return std::system(("command -v " + std::string(PROGRAM) + " >/dev/null 2>&1").c_str()) == 0;
}

// A file of MEGABYTES MB of prose lines with LF line ends.
inline std::filesystem::path FUNC_PROSEFILE(const std::filesystem::path& DIR, int MEGABYTES) {
    const std::filesystem::path PATH = DIR / ("text" + std::to_string(MEGABYTES) + ".txt");
    std::ofstream OUT(PATH, std::ios::binary);
    const std::string TEXT = FUNC_PROSE(size_t(1) << 20, "\n");
    for (int K = 0; K < MEGABYTES; K++) OUT << TEXT;
    return PATH;
}
