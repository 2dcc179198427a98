// The fixture of the save tests: the keys fixture with a save folder of its
// own, and the name a save of the active tab gets at the fixture's fixed time.
#pragma once

#include <filesystem>
#include <string>

#include "tests/input/keys_fixture.h"

namespace savefixture {

namespace fs = std::filesystem;

class SaveTest : public keysfixture::KEYSTEST {
protected:
    void SetUp() override {
        KEYSTEST::SetUp();
        SAVES = FOLDER.ROOT / "saves";
        FILESAVEPATH = SAVES.string() + "/";
    }
    // The name a save of the active tab gets at 12:00:00 on 12-14-2026.
    fs::path Named(const std::string& END) const {
        return SAVES / ("Vorn_Tab_" + std::to_string(TABACTIVE) + "-12-14-2026-" + END + ".txt");
    }
    fs::path SAVES;
};

}  // namespace savefixture
