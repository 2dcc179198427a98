// What the session journal's tests share: a start at noon with the journal
// kept (the headless backend keeps none unless asked).
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless.h"

namespace sessionfixture {

// A start in the program folder with the journal kept, and its first pass.
inline void StartKept(const std::vector<std::string>& ARGUMENTS = {}) {
    HeadlessReset(43200.0, 2026, 12, 14);
    HeadlessKeepSession(true);
    HeadlessSetCommandLine(ARGUMENTS);
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
}

}  // namespace sessionfixture
