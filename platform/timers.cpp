// Timers: periodic handlers that run on the program thread only at the safe
// points (RunDueTimers, called from PollKeyEvent, LimitFrameRate and
// WaitSeconds).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace {

struct TIMER {
    double period;
    void (*handler)();
    bool on;
    double due;  // steady-clock time of the next run while on
};

// Timer n lives at index n - 1; timers are never freed while the program runs.
std::vector<TIMER> TIMERS;
bool RUNNINGHANDLERS = false;

TIMER* FindTimer(int32_t timer, const char* operation) {
    if (timer >= 1 && size_t(timer) <= TIMERS.size()) return &TIMERS[size_t(timer) - 1];
    RaiseIllegalCall(operation, std::to_string(timer) + " is not a timer");
    return nullptr;
}

}  // namespace

double NextTimerDue() {
    double next = INFINITY;
    for (const TIMER& t : TIMERS)
        if (t.on) next = std::min(next, t.due);
    return next;
}

int32_t CreateTimer(double periodSeconds, void (*handler)()) {
    if (!(periodSeconds > 0) || std::isinf(periodSeconds) || !handler) {
        RaiseIllegalCall("CreateTimer",
                         "period " + std::to_string(periodSeconds) + (handler ? "" : " without a handler"));
        return 0;
    }
    TIMERS.push_back({periodSeconds, handler, false, 0});
    return int32_t(TIMERS.size());
}

// Starting a started timer keeps its schedule.
void StartTimer(int32_t timer) {
    if (TIMER* t = FindTimer(timer, "StartTimer"); t && !t->on) {
        t->on = true;
        t->due = BackendSteadySeconds() + t->period;
    }
}

void StopTimer(int32_t timer) {
    if (TIMER* t = FindTimer(timer, "StopTimer")) t->on = false;
}

void RunDueTimers() {
    if (!OnProgramThread()) return;
    ServeHandedCalls();
    if (TakeProgramEndRequest()) EndProgram();
    if (RUNNINGHANDLERS) return;  // a handler reached a safe point itself
    RUNNINGHANDLERS = true;
    struct GUARD {
        ~GUARD() { RUNNINGHANDLERS = false; }
    } guard;
    const double now = BackendSteadySeconds();
    // By index: a handler may create timers, which can move the table.
    for (size_t i = 0; i < TIMERS.size(); i++) {
        TIMER& t = TIMERS[i];
        if (!t.on || now < t.due) continue;
        // One run per safe point; periods missed meanwhile are not made up.
        t.due += t.period;
        if (t.due <= now) t.due = now + t.period;
        void (*handler)() = t.handler;
        handler();
    }
}

void WaitSeconds(double seconds) {
    const double end = BackendSteadySeconds() + (seconds > 0 ? seconds : 0);
    for (;;) {
        RunDueTimers();
        const double now = BackendSteadySeconds();
        if (!(now < end)) break;
        BackendSleep(std::max(std::min(end, NextTimerDue()) - now, 0.0005));
    }
}

void ResetTimers() { TIMERS.clear(); }
