// The clock: time of day in ticks of 1/18.2 s and the date and time texts.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {
constexpr double TICKS_PER_SECOND = 18.2;

// Whole seconds since midnight, 0 to 86399.
int WholeDaySeconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return seconds >= 86399 ? 86399 : int(seconds);
}
}  // namespace

double GetDaySeconds() {
    double seconds = BackendLocalClock().DAYSECONDS;
    return std::floor(seconds * TICKS_PER_SECOND) / TICKS_PER_SECOND;
}

std::string GetDateText() {
    LOCALCLOCK now = BackendLocalClock();
    char text[40];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", int(now.MONTH), int(now.DAY), int(now.YEAR));
    return text;
}

std::string GetTimeText() {
    int s = WholeDaySeconds(BackendLocalClock().DAYSECONDS);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}
