// Long work in plain sight: while a command runs long (a Mavlet evaluation,
// a shell command, a TCP connect or send, a batch), the program thread keeps
// the window alive. After SHOWAFTER seconds it has the main module present
// frames with the animation and a status bar that says what runs and for
// how long; from the start it takes the keys from the platform: Esc asks
// the work to stop (also Esc on an error bar the work raised), every other
// key waits in HELDKEYS for the main loop, in order, with its modifiers.
// A Mavlet evaluation runs on a thread of its own meanwhile (the evaluator
// shares no variable with the editor), one kept for all evaluations; shell
// commands and sockets are polled.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"
#include "render/render.h"

std::deque<KEYEVENT> HELDKEYS;
WORKWAYS WORKROUTINES{nullptr};

namespace {

using CLOCK = std::chrono::steady_clock;

// The window shows the work once it has run this long; frames follow at
// FRAMESECONDS, keys are taken every KEYSECONDS.
constexpr double SHOWAFTER = 0.2;
constexpr double FRAMESECONDS = 1.0 / 60;
constexpr double KEYSECONDS = 0.005;
// How often the program thread looks up while it waits for an evaluation.
constexpr auto WAITSLICE = std::chrono::milliseconds(5);
// The evaluation thread's stack: the evaluator bounds its own use well
// below this.
constexpr size_t EVALSTACK = size_t(64) << 20;

struct WORK {
    std::string WHAT;
    CLOCK::time_point START;
};
std::vector<WORK> WORKS;  // outermost first
bool STOPASKED = false;
CLOCK::time_point NEXTFRAME, NEXTKEYS;
uint64_t FRAMESERIAL = 0;  // the chain's change count at the last layout of a frame

double FUNC_SECONDSSINCE(CLOCK::time_point T) { return std::chrono::duration<double>(CLOCK::now() - T).count(); }

CLOCK::time_point FUNC_AFTER(CLOCK::time_point T, double SECONDS) {
    return T + std::chrono::duration_cast<CLOCK::duration>(std::chrono::duration<double>(SECONDS));
}

// "Evaluating 3.2 s  Esc stops", "Running sleep 600 (4 s)  Esc stops".
std::string FUNC_WORKSTATUS() {
    const WORK& W = WORKS.back();
    const double SECONDS = FUNC_SECONDSSINCE(W.START);
    char TIME[32];
    if (W.WHAT == WORKEVALUATING)
        std::snprintf(TIME, sizeof TIME, " %.1f s", SECONDS);
    else
        std::snprintf(TIME, sizeof TIME, " (%d s)", int(SECONDS));
    return W.WHAT + TIME + (STOPASKED ? "  Stopping" : "  Esc stops");
}

// One frame of the editor as it stands, with the work on the status bar,
// shown by the main module. The text is laid out anew only when it changed
// (a batch's earlier answers); the cursors the command works with are kept
// as they are.
void SUB_WORKFRAME() {
    if (CHAINSERIAL != FRAMESERIAL) {
        const int32_t KEEP1 = ID1, KEEP2 = ID2;
        SUB_MAPANDCALIBRATE();
        ID1 = KEEP1, ID2 = KEEP2;
        FRAMESERIAL = CHAINSERIAL;
    }
    if (WORKROUTINES.SHOWFRAME) WORKROUTINES.SHOWFRAME(FUNC_WORKSTATUS);
}

// The text of a shell command as the status bar names it.
std::string FUNC_SHORTCOMMAND(const std::string& COMMAND) {
    constexpr size_t LONGEST = 40;
    std::string SHORT = COMMAND.substr(0, LONGEST);
    for (char& CH : SHORT)
        if (CH == '\r' || CH == '\n') CH = ' ';
    return COMMAND.size() > LONGEST ? SHORT + "..." : SHORT;
}

// An evaluation handed to the evaluation thread.
struct EVALUATION {
    std::string TEXT;
    std::string RESULT;
    std::exception_ptr FAILURE;
    bool DONE = false;
};

// The evaluation thread, made at the first evaluation and kept: it waits for
// TASK, evaluates it and says so. A child made by fork has no such thread
// and makes its own.
// Never destroyed: the thread waits on them until the process ends.
struct HANDOVER {
    std::mutex LOCK;
    std::condition_variable HANDED, ENDED;
};
HANDOVER& H = *new HANDOVER;
std::mutex& LOCK = H.LOCK;
std::condition_variable& HANDED = H.HANDED;
std::condition_variable& ENDED = H.ENDED;
EVALUATION* TASK = nullptr;
bool THREADRUNS = false;

void* FUNC_EVALUATIONTHREAD(void*) {
    std::unique_lock<std::mutex> L(LOCK);
    for (;;) {
        HANDED.wait(L, [] { return TASK != nullptr && !TASK->DONE; });
        EVALUATION& E = *TASK;
        L.unlock();
        try {
            E.RESULT = FUNC_MAVLETEVAL(E.TEXT);
        } catch (...) {
            E.FAILURE = std::current_exception();
        }
        L.lock();
        E.DONE = true;
        ENDED.notify_all();
    }
    return nullptr;
}

void SUB_FORGETTHREAD() { THREADRUNS = false; }

// Makes the evaluation thread when there is none; false when none can be
// made.
bool FUNC_EVALUATIONTHREADREADY() {
    if (THREADRUNS) return true;
    static const bool WATCHED = pthread_atfork(nullptr, nullptr, SUB_FORGETTHREAD) == 0;
    pthread_attr_t ATTR;
    if (!WATCHED || pthread_attr_init(&ATTR) != 0) return false;
    pthread_attr_setstacksize(&ATTR, EVALSTACK);
    pthread_attr_setdetachstate(&ATTR, PTHREAD_CREATE_DETACHED);
    pthread_t THREAD;
    THREADRUNS = pthread_create(&THREAD, &ATTR, FUNC_EVALUATIONTHREAD, nullptr) == 0;
    pthread_attr_destroy(&ATTR);
    return THREADRUNS;
}

// Waits for the evaluation to end, handing the calls it makes to the
// program thread (a run-time error offer, a typed line) their way; for a
// program thread that is leaving (the headless end), after the stop.
void SUB_AWAITEVALUATION(EVALUATION& E, bool LEAVING) {
    std::unique_lock<std::mutex> L(LOCK);
    while (!E.DONE) {
        ENDED.wait_for(L, WAITSLICE);
        if (E.DONE) break;
        L.unlock();
        if (LEAVING) {
            try {
                RunDueTimers();
            } catch (...) {
            }
        } else {
            FUNC_WORKPULSE();
        }
        L.lock();
    }
    TASK = nullptr;
}

}  // namespace

const char* const WORKEVALUATING = "Evaluating";

void SUB_WORKBEGIN(const std::string& WHAT) {
    const CLOCK::time_point NOW = CLOCK::now();
    if (WORKS.empty()) {
        STOPASKED = false;
        TakeErrorStop();  // an Esc given before this work began
        NEXTFRAME = FUNC_AFTER(NOW, SHOWAFTER);
        NEXTKEYS = NOW;
        FRAMESERIAL = CHAINSERIAL;
        SetWaitHook(FUNC_WORKPULSE);
    }
    WORKS.push_back(WORK{WHAT, NOW});
}

void SUB_WORKEND() {
    if (!WORKS.empty()) WORKS.pop_back();
    if (!WORKS.empty()) return;
    SetWaitHook(nullptr);
    SUB_MAVLETREQUESTSTOP(false);
    STOPASKED = false;
}

namespace {

// Esc on an error bar stops the running work at once, before the
// evaluation that raised the error takes its next step (it waits for the
// offer's answer): an evaluation that keeps raising errors ends at the first.
void SUB_ERRORSTOPPED() {
    if (WORKS.empty() || !TakeErrorStop()) return;
    STOPASKED = true;
    SUB_MAVLETREQUESTSTOP(true);
}

const bool ERRORSTOPHOOKED = (SetErrorStopHook(SUB_ERRORSTOPPED), true);

}  // namespace

bool FUNC_WORKPULSE() {
    if (WORKS.empty()) return false;
    const CLOCK::time_point NOW = CLOCK::now();
    if (NOW >= NEXTKEYS) {
        NEXTKEYS = FUNC_AFTER(NOW, KEYSECONDS);
        // PollKeyEvent is a safe point: calls handed over by the evaluation
        // (a run-time error offer, a typed line) run there. The keys wait
        // with their modifiers, as the main loop would have taken them.
        for (KEYEVENT KEY = PollKeyEvent(); KEY.CODE != 0; KEY = PollKeyEvent()) {
            if (KEY.CODE == KEYBOARDESC)
                STOPASKED = true;
            else if (KEY.CODE != -KEYBOARDESC)
                HELDKEYS.push_back(KEY);
        }
        // Esc on a typed line or on an error bar stops the work too: an
        // evaluation that keeps raising errors ends at the first Esc.
        if (TakeTypedLineStop()) STOPASKED = true;
        if (TakeErrorStop()) STOPASKED = true;
        if (STOPASKED) SUB_MAVLETREQUESTSTOP(true);
    }
    if (NOW >= NEXTFRAME) {
        SUB_WORKFRAME();
        // Frames keep their pace; after a stall they start again from now.
        NEXTFRAME = FUNC_AFTER(NEXTFRAME, FRAMESECONDS);
        if (NEXTFRAME < NOW) NEXTFRAME = FUNC_AFTER(NOW, FRAMESECONDS);
    }
    return STOPASKED;
}

bool FUNC_WORKSTOPPED() { return STOPASKED; }

std::string FUNC_WATCHEDEVAL(const std::string& TEXT) {
    const WORKSCOPE WORK(WORKEVALUATING);
    if (STOPASKED) SUB_MAVLETREQUESTSTOP(true);
    // An evaluation that a built-in starts inside another (none today) or a
    // thread that cannot be made runs here and now.
    if (TASK != nullptr || !FUNC_EVALUATIONTHREADREADY()) return FUNC_MAVLETEVAL(TEXT);
    EVALUATION E;
    E.TEXT = TEXT;
    // The line "input" asks for is typed on cursor 1's row.
    SetTypedLineStrip(CURSOR1.Y * FONTHEIGHT, FONTHEIGHT);
    {
        std::lock_guard<std::mutex> L(LOCK);
        TASK = &E;
    }
    HANDED.notify_one();
    try {
        SUB_AWAITEVALUATION(E, false);
    } catch (...) {
        SUB_MAVLETREQUESTSTOP(true);
        SUB_AWAITEVALUATION(E, true);
        throw;
    }
    if (E.FAILURE) std::rethrow_exception(E.FAILURE);
    return E.RESULT;
}

std::vector<long double> FUNC_WATCHEDNUMBERS(const std::string& TEXT, int32_t COUNT) {
    const std::string VALUE = FUNC_WATCHEDEVAL(TEXT);
    std::vector<long double> NUMBERS(size_t(std::max(COUNT, 0)), 0);
    if (FUNC_TYPECHECK(VALUE) != "vector") return NUMBERS;
    for (int32_t K = 1; K <= COUNT; K++) NUMBERS[size_t(K - 1)] = ParseNumber(FUNC_RETURNELEMENT(VALUE, K, ","));
    return NUMBERS;
}

std::string FUNC_WORKCOMMANDNAME(const std::string& COMMAND) { return "Running " + FUNC_SHORTCOMMAND(COMMAND); }
