// The program thread and the ways in from elsewhere: calls that another
// thread hands to the program thread's next safe point, the request to end
// the program (a window close, SIGTERM, SIGHUP, SIGINT, SIGQUIT, a lost X
// server) and the program's last words before it ends, the hook that the
// platform's own long waits call, and the wake of the program thread's wait
// between passes.
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

// The thread that runs main(): the program thread.
std::thread::id PROGRAMTHREAD = std::this_thread::get_id();

struct HANDEDCALL {
    const std::function<void()>* CALL;
    bool DONE = false;
    std::exception_ptr FAILURE;
};

std::mutex CALLSLOCK;
std::condition_variable CALLSDONE;
std::deque<HANDEDCALL*> CALLS;
std::atomic<bool> CALLSWAITING{false};

std::atomic<bool> ENDREQUESTED{false};
// A signal asked for the end, which still waits for a safe point.
std::atomic<bool> ENDSIGNALLED{false};
void (*ENDHOOK)() = nullptr;
// The last words: not begun, being written, done.
enum { HOOKNOTBEGUN, HOOKRUNNING, HOOKDONE };
std::atomic<int> HOOKSTATE{HOOKNOTBEGUN};
bool (*WAITHOOK)() = nullptr;

// Written once for every wake; the program thread's wait watches it.
const int WAKEFD = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

extern "C" void OnEndSignal(int signalNumber) {
    // A second signal while the first is still waiting for a safe point
    // ends the process the plain way. An end asked for otherwise (a lost X
    // server, a window close) is no first signal: the SIGTERM that a
    // display manager sends to the whole session as its server goes must
    // not cut the last words short.
    if (ENDSIGNALLED.exchange(true)) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
    }
    ENDREQUESTED = true;
    WakeProgramThread();
}

}  // namespace

bool OnProgramThread() { return std::this_thread::get_id() == PROGRAMTHREAD; }

void MakeThisTheProgramThread() { PROGRAMTHREAD = std::this_thread::get_id(); }

void RunOnProgramThread(const std::function<void()>& call) {
    if (OnProgramThread()) {
        call();
        return;
    }
    HANDEDCALL handed{&call, false, nullptr};
    std::unique_lock<std::mutex> lock(CALLSLOCK);
    CALLS.push_back(&handed);
    CALLSWAITING = true;
    WakeProgramThread();
    CALLSDONE.wait(lock, [&] { return handed.DONE; });
    if (handed.FAILURE) std::rethrow_exception(handed.FAILURE);
}

void ServeHandedCalls() {
    if (!CALLSWAITING.load(std::memory_order_relaxed) || !OnProgramThread()) return;
    for (;;) {
        HANDEDCALL* handed;
        {
            std::lock_guard<std::mutex> lock(CALLSLOCK);
            if (CALLS.empty()) {
                CALLSWAITING = false;
                return;
            }
            handed = CALLS.front();
            CALLS.pop_front();
        }
        // The caller waits until its call has run; a call that ends the
        // program (headless: throws) still lets it go first.
        struct RELEASE {
            HANDEDCALL* H;
            ~RELEASE() {
                std::lock_guard<std::mutex> lock(CALLSLOCK);
                H->DONE = true;
                CALLSDONE.notify_all();
            }
        } release{handed};
        try {
            (*handed->CALL)();
        } catch (...) {
            // The program thread's own way out (the headless end) goes on up
            // here, and the caller gets it too.
            handed->FAILURE = std::current_exception();
            throw;
        }
    }
}

void RequestProgramEnd() {
    ENDREQUESTED = true;
    WakeProgramThread();
}

void WakeProgramThread() {
    if (WAKEFD < 0) return;
    const uint64_t one = 1;
    ssize_t n = write(WAKEFD, &one, sizeof one);
    (void)n;
}

int ProgramWakeDescriptor() { return WAKEFD; }

void TakeProgramWakes() {
    uint64_t count;
    if (WAKEFD >= 0) {
        ssize_t n = read(WAKEFD, &count, sizeof count);
        (void)n;
    }
}

bool ProgramEndRequested() { return ENDREQUESTED.load(std::memory_order_relaxed); }

bool TakeProgramEndRequest() {
    if (!ENDREQUESTED.load(std::memory_order_relaxed) || !ENDREQUESTED.exchange(false)) return false;
    ENDSIGNALLED = false;  // taken: no longer waiting for a safe point
    return true;
}

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Ctrl+C and Ctrl+\ in the terminal the program was started from end
    // it as SIGTERM does, with its last words.
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(signalNumber, &action, nullptr);
}

void SetEndHook(void (*hook)()) {
    ENDHOOK = hook;
    HOOKSTATE = HOOKNOTBEGUN;
}

bool ProgramEnding() { return HOOKSTATE.load() != HOOKNOTBEGUN; }

bool EndHookBegun() { return HOOKSTATE.load() != HOOKNOTBEGUN; }

bool EndHookRunning() { return HOOKSTATE.load() == HOOKRUNNING; }

void RunEndHook() {
    if (!OnProgramThread()) return;
    // The commands still running are asked to end first, so that their
    // second of grace passes while the last words are written.
    AskCommandsToEnd();
    if (!ENDHOOK) return;
    int notBegun = HOOKNOTBEGUN;
    if (!HOOKSTATE.compare_exchange_strong(notBegun, HOOKRUNNING)) return;
    try {
        ENDHOOK();
    } catch (...) {
        // The last words are a best effort: the program ends all the same.
    }
    HOOKSTATE = HOOKDONE;
}

void SetWaitHook(bool (*hook)()) { WAITHOOK = hook; }

bool WaitHookSaysStop() { return WAITHOOK && OnProgramThread() && WAITHOOK(); }

void ResetProgramThread() {
    ENDREQUESTED = false;
    ENDSIGNALLED = false;
    ENDHOOK = nullptr;
    HOOKSTATE = HOOKNOTBEGUN;
    WAITHOOK = nullptr;
}
