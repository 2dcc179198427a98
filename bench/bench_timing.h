// Clock and memory readings shared by the benchmarks: the steady clock,
// spans between two of its readings, and the resident memory of the process;
// and the prose text several of them load.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using CLOCK = std::chrono::steady_clock;

// Seconds from A to B.
inline double SECONDS(CLOCK::time_point A, CLOCK::time_point B) { return std::chrono::duration<double>(B - A).count(); }

// Milliseconds from A to B.
inline double MILLISECONDS(CLOCK::time_point A, CLOCK::time_point B) {
    return std::chrono::duration<double, std::milli>(B - A).count();
}

// Resident memory of the process in bytes.
inline int64_t RESIDENT() {
    std::ifstream IN("/proc/self/statm");
    int64_t SIZE = 0, RES = 0;
    IN >> SIZE >> RES;
    return RES * sysconf(_SC_PAGESIZE);
}

// The median of a series of timings (the upper one of an even count).
inline double FUNC_MEDIAN(std::vector<double> T) {
    std::sort(T.begin(), T.end());
    return T[T.size() / 2];
}

// Mean, 99th percentile and maximum of a series of timings.
struct FIGURES {
    double MEAN, P99, MAX;
};

inline FIGURES FUNC_SUMMARY(std::vector<double> T) {
    std::sort(T.begin(), T.end());
    double SUM = 0;
    for (double X : T) SUM += X;
    return {SUM / double(T.size()), T[size_t(double(T.size() - 1) * 0.99)], T.back()};
}

// BYTES of text in lines of 61 characters, each followed by LINEEND; the
// last, unfinished line is filled with "z".
inline std::string FUNC_PROSE(size_t BYTES, const std::string& LINEEND) {
    std::string T;
    T.reserve(BYTES);
    const std::string LINE = "The quick brown fox jumps over the lazy dog, again and again." + LINEEND;
    while (T.size() + LINE.size() <= BYTES) T += LINE;
    T.append(BYTES - T.size(), 'z');
    return T;
}
