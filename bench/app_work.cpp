// Long work figures, through the real start-up and main loop on the headless
// backend: what the watched evaluation adds to a short one (the F5 path of
// "#=1+2", plain evaluation against the evaluation on its own thread), the
// frames presented each second while an endless evaluation runs, and the
// time from the Esc key being taken to the stopped answer in the text.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

void SUB_REPORT(const char* WHAT, const FIGURES& F) {
    std::printf("%-56s mean %8.4f ms   p99 %8.4f ms   max %8.4f ms\n", WHAT, F.MEAN, F.P99, F.MAX);
}

void SUB_SETTEXT(const std::string& TEXT) {
    SUB_INITTEXTCHAIN(TEXT);
    ID1 = ID2 = STARTINDEX = FUNC_NEXTCELL(BOC);
    SUB_MAPANDCALIBRATE();
}

void SUB_PRESS(int32_t CODE) {
    HeadlessPushKey(CODE);
    HeadlessPushKey(-CODE);
}

}  // namespace

int main() {
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_work_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    HeadlessReset();
    SUB_STARTUP();
    SUB_MAINLOOPPASS();

    // 1. "1+2": the plain evaluation, the watched one, and the whole F5 key
    // (F4 then F5 through the main loop, the frame included).
    std::vector<double> PLAIN, WATCHED, KEY;
    for (int K = 0; K < 2000; K++) {
        auto A = CLOCK::now();
        FUNC_MAVLETEVAL("1+2");
        PLAIN.push_back(MILLISECONDS(A, CLOCK::now()));
        A = CLOCK::now();
        FUNC_WATCHEDEVAL("1+2");
        WATCHED.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    for (int K = 0; K < 500; K++) {
        SUB_SETTEXT("#=1+2\r");
        SUB_PRESS(KEYBOARDF4);
        SUB_MAINLOOPPASS();
        SUB_MAINLOOPPASS();
        HeadlessPushKey(KEYBOARDF5);
        const auto A = CLOCK::now();
        SUB_MAINLOOPPASS();
        KEY.push_back(MILLISECONDS(A, CLOCK::now()));
        HeadlessPushKey(-KEYBOARDF5);
        SUB_MAINLOOPPASS();
    }
    SUB_REPORT("\"1+2\" plain evaluation (before)", FUNC_SUMMARY(PLAIN));
    SUB_REPORT("\"1+2\" evaluation on its own thread (after)", FUNC_SUMMARY(WATCHED));
    SUB_REPORT("F5 pass of \"#=1+2\" (dispatch, answer, layout, frame)", FUNC_SUMMARY(KEY));

    // 2. An endless evaluation for 3 s (its time bound): frames a second.
    MAVLETBUDGET B;
    B.STEPS = UINT64_MAX;
    B.SECONDS = 3;
    SUB_MAVLETSETBUDGET(B);
    SUB_SETTEXT("#=sub({anchor_a:goto_a})\r");
    SUB_PRESS(KEYBOARDF4);
    SUB_MAINLOOPPASS();
    SUB_MAINLOOPPASS();
    HeadlessPushKey(KEYBOARDF5);
    int64_t FRAMES = HeadlessPresentedFrameCount();
    auto A = CLOCK::now();
    SUB_MAINLOOPPASS();
    const double RAN = SECONDS(A, CLOCK::now());
    FRAMES = HeadlessPresentedFrameCount() - FRAMES - 1;
    std::printf("frames while an evaluation runs: %lld in %.2f s, %.1f a second (0.2 s pass before the first)\n",
                (long long)FRAMES, RAN, double(FRAMES) / (RAN - 0.2));
    SUB_MAINLOOPPASS();

    // 3. From the Esc being taken to the stopped answer in the text, the
    // Esc coming once the work has shown 30 frames.
    B.SECONDS = 600;
    SUB_MAVLETSETBUDGET(B);
    std::vector<double> STOPS;
    for (int K = 0; K < 20; K++) {
        SUB_SETTEXT("#=sub({anchor_a:goto_a})\r");
        SUB_PRESS(KEYBOARDF4);
        SUB_MAINLOOPPASS();
        SUB_MAINLOOPPASS();
        HeadlessPushKey(KEYBOARDF5);
        static CLOCK::time_point TAKEN;
        const int64_t START = HeadlessPresentedFrameCount();
        HeadlessPushKeyWhen(KEYBOARDESC, [START] {
            if (HeadlessPresentedFrameCount() < START + 30) return false;
            TAKEN = CLOCK::now();
            return true;
        });
        SUB_MAINLOOPPASS();
        STOPS.push_back(MILLISECONDS(TAKEN, CLOCK::now()));
        HeadlessPushKey(-KEYBOARDESC);
        SUB_MAINLOOPPASS();
    }
    SUB_REPORT("Esc taken to the stopped answer in the text", FUNC_SUMMARY(STOPS));

    fs::current_path(PREVIOUS);
    fs::remove_all(ROOT);
}
