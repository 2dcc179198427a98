// The start of the headless editor in the children of the benches that
// measure whole processes: in the program folder, with FILE named on the
// command line (none when empty), to its first frame.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless.h"

inline void SUB_BENCHSTART(const std::string& FILE) {
    std::filesystem::current_path(std::filesystem::path(VORN_PROGRAM_DIR) / "bin");
    HeadlessReset();
    HeadlessSetCommandLine(FILE.empty() ? std::vector<std::string>{} : std::vector<std::string>{FILE});
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
}
