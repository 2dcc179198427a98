// The budget of one evaluation: rewrite steps, text length, time, nested
// evaluations (and the C++ stack they use) and nested file blocks.
//
// The outermost evaluation starts a fresh budget. Once a bound is passed the
// evaluation is stopped: every loop and recursion returns at once and the
// outermost evaluation answers the error value of the bound that stopped it.
// When it has returned, nothing is stopped any more.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/numbers.h"

const std::string MAVLETSTEPERROR = "{`ERROR: Step limit reached in evaluation.'}";
const std::string MAVLETLENGTHERROR = "{`ERROR: Text length limit reached in evaluation.'}";
const std::string MAVLETTIMEERROR = "{`ERROR: Time limit reached in evaluation.'}";
const std::string MAVLETDEPTHERROR = "{`ERROR: Nesting limit reached in evaluation.'}";
const std::string MAVLETINCLUSIONERROR = "{`ERROR: File block nesting limit reached in evaluation.'}";
const std::string MAVLETUSERSTOPERROR = "{`ERROR: Stopped by the user.'}";

namespace {

using STEADY = std::chrono::steady_clock;

MAVLETBUDGET BUDGET;
int32_t DEPTH = 0;      // nested evaluations running
int32_t FILEDEPTH = 0;  // nested file blocks running
bool STOPPED = false;
std::string STOPVALUE;
uint64_t STEPS = 0;
STEADY::time_point DEADLINE;
int32_t COMMANDS = 0;  // open commands (nested calls)
uint64_t ENTRIES = 0;  // nested evaluations entered since the program started
STEADY::time_point COMMANDDEADLINE;

// The monotonic clock as the system last ticked it: a few nanoseconds to
// read where the exact clock takes thirty, and exact to a few milliseconds,
// which a budget of seconds does not notice. It is read at every nested
// evaluation.
STEADY::time_point FUNC_NOW() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec T;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &T) == 0)
        return STEADY::time_point(std::chrono::duration_cast<STEADY::duration>(std::chrono::seconds(T.tv_sec) +
                                                                               std::chrono::nanoseconds(T.tv_nsec)));
#endif
    return STEADY::now();
}

STEADY::duration FUNC_SPAN(double SECONDS) {
    return std::chrono::duration_cast<STEADY::duration>(std::chrono::duration<double>(SECONDS));
}
uintptr_t STACKBASE = 0;
// Set by another thread (the program thread, at the user's Esc).
std::atomic<bool> STOPREQUEST{false};

// The address of the caller's frame, to measure the stack used since the
// outermost evaluation began.
[[gnu::noinline]] uintptr_t FUNC_STACKHERE() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

// Whether the running evaluation must stop now: asked from inside long
// products and divisions, which cannot wait for the next step to find out.
bool FUNC_MAVLETMUSTSTOP() {
    if (DEPTH == 0) return false;
    if (STOPPED) return true;
    if (STOPREQUEST.load(std::memory_order_relaxed))
        SUB_MAVLETSTOP(MAVLETUSERSTOPERROR);
    else if (FUNC_NOW() > DEADLINE)
        SUB_MAVLETSTOP(MAVLETTIMEERROR);
    return STOPPED;
}

namespace {

const bool NUMBERHOOKSET = (SUB_SETNUMBERSTOPHOOK(FUNC_MAVLETMUSTSTOP), true);

}  // namespace

void SUB_MAVLETSETBUDGET(const MAVLETBUDGET& B) { BUDGET = B; }
void SUB_MAVLETDEFAULTBUDGET() { BUDGET = MAVLETBUDGET(); }

bool FUNC_MAVLETSTOPPED() { return STOPPED; }

void SUB_MAVLETSTOP(const std::string& ERRORVALUE) {
    if (STOPPED) return;
    STOPPED = true;
    STOPVALUE = ERRORVALUE;
}

bool FUNC_MAVLETRUNNING() { return DEPTH > 0; }

void SUB_MAVLETREQUESTSTOP(bool ON) { STOPREQUEST = ON; }

bool FUNC_MAVLETTICK() {
    if (STOPPED) return true;
    ++STEPS;
    if (STOPREQUEST.load(std::memory_order_relaxed)) {
        SUB_MAVLETSTOP(MAVLETUSERSTOPERROR);
    } else if (STEPS > BUDGET.STEPS) {
        SUB_MAVLETSTOP(MAVLETSTEPERROR);
    } else if ((STEPS & 63) == 0 && FUNC_NOW() > DEADLINE) {
        SUB_MAVLETSTOP(MAVLETTIMEERROR);
    }
    return STOPPED;
}

bool FUNC_MAVLETFITS(uint64_t SIZE) {
    if (STOPPED) return false;
    if (SIZE <= BUDGET.LENGTH) return true;
    SUB_MAVLETSTOP(MAVLETLENGTHERROR);
    return false;
}

bool FUNC_MAVLETENTER() {
    const uintptr_t HERE = FUNC_STACKHERE();
    if (DEPTH == 0) {
        // Tables that were never set up are set up before the first evaluation.
        if (FUNCTIONLIST.size() <= size_t(MAVLETLISTROWS) || VARIABLELIST.size() <= size_t(MAVLETLISTROWS) ||
            FUNCTIONLISTSCOPE.size() <= size_t(MAVLETLISTROWS) || VARIABLELISTSCOPE.size() <= size_t(MAVLETLISTROWS))
            SUB_INITMAVLET();
        STOPPED = false;
        STOPVALUE.clear();
        STEPS = 0;
        FILEDEPTH = 0;
        STACKBASE = HERE;
        DEADLINE = FUNC_NOW() + FUNC_SPAN(BUDGET.SECONDS);
        if (COMMANDS > 0) {
            DEADLINE = std::min(DEADLINE, COMMANDDEADLINE);
            if (FUNC_NOW() > DEADLINE) SUB_MAVLETSTOP(MAVLETTIMEERROR);
        }
    }
    ++DEPTH;
    ++ENTRIES;
    if (STOPREQUEST.load(std::memory_order_relaxed)) SUB_MAVLETSTOP(MAVLETUSERSTOPERROR);
    // A nested evaluation may stand for much work on a long text (a deep
    // structure is taken apart level by level): the clock is read at each.
    else if (DEPTH > 1 && FUNC_NOW() > DEADLINE)
        SUB_MAVLETSTOP(MAVLETTIMEERROR);
    if (STOPPED) return false;
    // The stack grows downward on every platform this runs on; the distance
    // is taken either way so that a surprise cannot wrap around.
    const uintptr_t USED = STACKBASE > HERE ? STACKBASE - HERE : HERE - STACKBASE;
    if (DEPTH > BUDGET.DEPTH || USED > BUDGET.STACKBYTES) SUB_MAVLETSTOP(MAVLETDEPTHERROR);
    return !STOPPED;
}

void SUB_MAVLETWAITED(double SECONDS) {
    if (SECONDS <= 0) return;
    DEADLINE += FUNC_SPAN(SECONDS);
    if (COMMANDS > 0) COMMANDDEADLINE += FUNC_SPAN(SECONDS);
}

void SUB_MAVLETBEGINCOMMAND() {
    if (COMMANDS++ == 0) COMMANDDEADLINE = FUNC_NOW() + FUNC_SPAN(BUDGET.SECONDS);
}

void SUB_MAVLETENDCOMMAND() {
    if (COMMANDS > 0) COMMANDS--;
}

void SUB_MAVLETLEAVE() {
    if (DEPTH > 0) --DEPTH;
    if (DEPTH == 0) STOPPED = false;
}

bool FUNC_MAVLETENTERFILE() {
    ++FILEDEPTH;
    if (FILEDEPTH > BUDGET.INCLUSIONS) SUB_MAVLETSTOP(MAVLETINCLUSIONERROR);
    return !STOPPED;
}

void SUB_MAVLETLEAVEFILE() {
    if (FILEDEPTH > 0) --FILEDEPTH;
}

uint64_t FUNC_MAVLETSTEPSTAKEN() { return STEPS; }

uint64_t FUNC_MAVLETENTRIES() { return ENTRIES; }

bool FUNC_MAVLETSTACKROOM(uint64_t BYTES) {
    if (DEPTH == 0) return true;
    const uintptr_t HERE = FUNC_STACKHERE();
    const uintptr_t USED = STACKBASE > HERE ? STACKBASE - HERE : HERE - STACKBASE;
    return USED + BYTES <= BUDGET.STACKBYTES;
}

bool FUNC_MAVLETROOMFOR(uint64_t STEPCOUNT, int32_t LEVELS, uint64_t LENGTH) {
    return DEPTH > 0 && !STOPPED && !STOPREQUEST.load(std::memory_order_relaxed) && STEPS + STEPCOUNT <= BUDGET.STEPS &&
           DEPTH + LEVELS <= BUDGET.DEPTH && LENGTH <= BUDGET.LENGTH && FUNC_NOW() <= DEADLINE;
}

void SUB_MAVLETTAKESTEPS(uint64_t STEPCOUNT) { STEPS += STEPCOUNT; }

// The error value that stopped the evaluation, for the outermost one.
const std::string& FUNC_MAVLETSTOPVALUE() { return STOPVALUE; }
