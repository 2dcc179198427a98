// Settings command figures: a font change at size 17 (from the built-in
// font to the font file, and from one size of it to another), the return to
// the built-in font, a window size change and a colour command, each alone
// and with the layout and frame that follow a command.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

namespace fs = std::filesystem;

struct TIMES {
    double COMMAND = 1e9, WITHFRAME = 1e9;  // best of the rounds, milliseconds
};

// Runs BEFORE (untimed), then COMMAND through its stage, ROUNDS times; the
// best time of the command alone and with the layout and frame after it.
TIMES FUNC_MEASURE(std::string (*STAGE)(const std::string&), const std::string& BEFORE, const std::string& COMMAND,
                   int ROUNDS) {
    TIMES T;
    for (int K = 0; K < ROUNDS; K++) {
        if (!BEFORE.empty()) SUB_EVALGENERAL(BEFORE);
        SUB_PRINTEVERYTHING();
        const auto A = CLOCK::now();
        STAGE(COMMAND);
        const auto B = CLOCK::now();
        SUB_MAPANDCALIBRATE();
        SUB_PRINTEVERYTHING();
        const auto C = CLOCK::now();
        T.COMMAND = std::min(T.COMMAND, MILLISECONDS(A, B));
        T.WITHFRAME = std::min(T.WITHFRAME, MILLISECONDS(A, C));
    }
    return T;
}

void SUB_REPORT(const char* WHAT, const TIMES& T, const char* TARGET) {
    std::printf("%-46s %7.2f ms alone, %7.2f ms with layout and frame%s\n", WHAT, T.COMMAND, T.WITHFRAME, TARGET);
}

}  // namespace

int main() {
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_settings_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    fs::create_directories(ROOT / "font");
    fs::copy_file(std::string(VORN_PROGRAM_DIR) + "/font/Courier-Bold.ttf", ROOT / "font/Courier-Bold.ttf");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    HeadlessReset();
    SUB_STARTUP();
    std::string TEXT;
    for (int K = 0; K < 40; K++) TEXT += "Line " + std::to_string(K) + " of a text (with [brackets] and words)\r";
    SUB_INITTEXTCHAIN(TEXT);
    STARTINDEX = ID1 = ID2 = FUNC_NEXTCELL(BOC);
    SUB_MAPANDCALIBRATE();
    const int ROUNDS = 20;

    SUB_REPORT("/fs 17 from the built-in font", FUNC_MEASURE(FUNC_EVALFTBGWDW, "/cyberbit", "/fs 17", ROUNDS),
               "; target 50 ms");
    SUB_REPORT("/fs 17 from the font file at 24", FUNC_MEASURE(FUNC_EVALFTBGWDW, "/fs 24", "/fs 17", ROUNDS),
               "; target 50 ms");
    SUB_REPORT("/font ../font/Courier-Bold.ttf at 17",
               FUNC_MEASURE(FUNC_EVALFTBGWDW, "/cyberbit", "/font ../font/Courier-Bold.ttf", ROUNDS), "");
    SUB_REPORT("/cyberbit from the font file at 17", FUNC_MEASURE(FUNC_EVALFTBGWDW, "/fs 17", "/cyberbit", ROUNDS), "");
    SUB_REPORT("/fs 1000 (refused: no room in the window)", FUNC_MEASURE(FUNC_EVALFTBGWDW, "/fs 17", "/fs 1000", 3),
               "");
    SUB_REPORT("/widthpx 1600 from 576", FUNC_MEASURE(FUNC_EVALFTBGWDW, "/widthpx 576", "/widthpx 1600", ROUNDS), "");
    SUB_REPORT("/c bg <0,0,39,155>", FUNC_MEASURE(FUNC_EVALCOLOR, "", "/c bg <0,0,39,155>", ROUNDS), "");
    SUB_REPORT("/c1 <(200+55),0,0,255>", FUNC_MEASURE(FUNC_EVALCOLOR, "", "/c1 <(200+55),0,0,255>", ROUNDS), "");

    fs::current_path(PREVIOUS);
    fs::remove_all(ROOT);
    return 0;
}
