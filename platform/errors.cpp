// Run-time errors: reported on standard error with their number, recorded,
// and offered to the user, who goes on with the next step or ends the
// program.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/services.h"

namespace {
constexpr size_t KEEP_ERRORS = 4096;
std::vector<HEADLESSERROR> ERRORS;
// Only the program thread should raise errors; the lock keeps the record
// whole should a platform thread ever report one.
std::mutex ERRORSLOCK;
std::atomic<bool> ERRORSTOP{false};
void (*ERRORSTOPHOOK)() = nullptr;
}  // namespace

void NoteErrorStop() { ERRORSTOP = true; }

bool TakeErrorStop() { return ERRORSTOP.load(std::memory_order_relaxed) && ERRORSTOP.exchange(false); }

void SetErrorStopHook(void (*hook)()) { ERRORSTOPHOOK = hook; }

std::string ErrorOfferText(int32_t number, const std::string& what) {
    return "Run-time error " + std::to_string(number) + ": " + what + "  Enter: continue  Ctrl+Q: end";
}

// A report that cannot be recorded is still written and offered. An error
// raised while an offer is being made (by the drawing of the offer itself)
// or while the program ends (a recovery file that cannot be written) is
// only written and recorded.
void RaiseError(int32_t number, const std::string& what) {
    std::fprintf(stderr, "Vorn: run-time error %d: %s\n", int(number), what.c_str());
    try {
        std::lock_guard<std::mutex> lock(ERRORSLOCK);
        if (ERRORS.size() >= KEEP_ERRORS) ERRORS.erase(ERRORS.begin(), ERRORS.begin() + KEEP_ERRORS / 2);
        ERRORS.push_back({number, what});
    } catch (...) {
    }
    static bool offering = false;
    if (ProgramEnding()) return;
    RunOnProgramThread([&] {
        if (offering) return;
        offering = true;
        bool end = false;
        try {
            end = BackendOfferError(number, what);
        } catch (...) {
            offering = false;
            throw;
        }
        offering = false;
        if (end) EndProgram();
        if (ERRORSTOPHOOK && ERRORSTOP.load(std::memory_order_relaxed)) ERRORSTOPHOOK();
    });
}

void RaiseIllegalCall(const char* operation, const std::string& detail) {
    RaiseError(5, std::string("Illegal function call: ") + operation + ": " + detail);
}

const std::vector<HEADLESSERROR>& RaisedErrors() { return ERRORS; }

void ResetRaisedErrors() {
    std::lock_guard<std::mutex> lock(ERRORSLOCK);
    ERRORS.clear();
    ERRORSTOP = false;
}
