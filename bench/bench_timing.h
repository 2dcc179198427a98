// Clock and memory readings shared by the benchmarks: the steady clock,
// spans between two of its readings, and the resident memory of the process.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>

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
