// Run-time errors: reported on standard error with their number and
// recorded; the program goes on with its next step.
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
}  // namespace

// Never throws: a report that cannot be recorded is still written.
void RaiseError(int32_t number, const std::string& what) {
    std::fprintf(stderr, "Vorn: run-time error %d: %s\n", int(number), what.c_str());
    try {
        std::lock_guard<std::mutex> lock(ERRORSLOCK);
        if (ERRORS.size() >= KEEP_ERRORS)
            ERRORS.erase(ERRORS.begin(), ERRORS.begin() + KEEP_ERRORS / 2);
        ERRORS.push_back({number, what});
    } catch (...) {
    }
}

void RaiseIllegalCall(const char* operation, const std::string& detail) {
    RaiseError(5, std::string("Illegal function call: ") + operation + ": " + detail);
}

const std::vector<HEADLESSERROR>& RaisedErrors() { return ERRORS; }

void ResetRaisedErrors() {
    std::lock_guard<std::mutex> lock(ERRORSLOCK);
    ERRORS.clear();
}
