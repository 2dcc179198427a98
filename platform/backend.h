// The seam between the shared platform code and the two backends.
// Each backend (headless_*.cpp, desktop_*.cpp) defines these, plus the
// facade operations of platform.h that need a machine: window and
// presentation, pacing, resize reports, EndProgram, keys, ReadTypedLine,
// mouse, clipboard, file drop, sound, console.
#pragma once

#include <cstdint>

struct LOCALCLOCK {
    int32_t YEAR, MONTH, DAY;       // calendar date
    double DAYSECONDS;              // seconds since local midnight, unrounded
};

// Starts the backend (window, audio ...) once, from PlatformStart.
void BackendStart(int argc, char** argv);
// Seconds on a steady clock, for timers and pacing.
double BackendSteadySeconds();
// The local date and time of day.
LOCALCLOCK BackendLocalClock();
// Waits (desktop) or lets scripted time pass (headless).
void BackendSleep(double seconds);
