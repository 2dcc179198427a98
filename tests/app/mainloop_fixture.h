// What the tests through the real main loop share: a fresh start with a
// command line, and a key pressed with its modifiers held.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/core_fixture.h"
#include "platform/headless.h"
#include "render/render.h"

namespace mainloopfixture {

// A fresh start of the program at noon on 12-14-2026 with ARGUMENTS on its
// command line, and its first pass made.
inline void StartAtNoon(const std::vector<std::string>& ARGUMENTS = {}) {
    HeadlessReset(43200.0, 2026, 12, 14);
    HeadlessSetCommandLine(ARGUMENTS);
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
}

// The command line that names PATH alone (none when it is empty).
inline std::vector<std::string> OneName(const std::string& PATH) {
    return PATH.empty() ? std::vector<std::string>{} : std::vector<std::string>{PATH};
}

// Presses KEY with the modifiers HELD held, then lets them go; the next
// pass of the main loop takes it.
inline void Press(int32_t KEY, std::initializer_list<int32_t> HELD = {}) {
    for (int32_t M : HELD) HeadlessPushKey(M);
    HeadlessPushKey(KEY);
    HeadlessPushKey(-KEY);
    for (int32_t M : HELD) HeadlessPushKey(-M);
}

// Row R of the window as the last frame drew it (the console mirror keeps
// the character of every cell).
inline std::string WindowRow(int32_t R) {
    std::string ROW;
    for (size_t C = 1; C < SCREENBUFFER.size(); C++)
        ROW += size_t(R) + 1 < SCREENBUFFER[C].size() && !SCREENBUFFER[C][size_t(R) + 1].empty()
                   ? SCREENBUFFER[C][size_t(R) + 1]
                   : std::string(" ");
    return ROW;
}

// A started editor in a scratch program folder with a help file and a
// one-word dictionary, its first pass made.
class STARTEDTEST : public ::testing::Test {
protected:
    void SetUp() override {
        FOLDER.Write("README.txt", "readme\n");
        FOLDER.Write("dict/english.txt", "\"vorn\",\"n.\",\"An editor.\"\r\n");
        Start();
    }
    // A fresh start at noon on 12-14-2026 with the given command line, and
    // its first pass made.
    void Start(const std::vector<std::string>& ARGUMENTS = {}) { StartAtNoon(ARGUMENTS); }
    void Press(int32_t KEY, std::initializer_list<int32_t> HELD = {}) { mainloopfixture::Press(KEY, HELD); }
    std::string WindowRow(int32_t R) { return mainloopfixture::WindowRow(R); }

    corefixture::PROGRAMFOLDER FOLDER;
};

}  // namespace mainloopfixture
