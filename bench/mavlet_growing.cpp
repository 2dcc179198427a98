// Texts that grow towards the length bound, beside the build before: a
// value squared until it is an error value that doubles with every
// statement (up to the 8,000,000-character bound), and a product that
// grows by five characters in each of 2,500 loop passes. Each is timed on
// its first evaluation in the process and as the best of three, with the
// remembered group search on and switched off, and, when
// VORN_BENCH_BEFORE names this benchmark built from an earlier tree, that
// build's figures from the same run. Target: 0.14 s for the first text,
// 0.30 s for the second.
//
// The build before: check out the earlier commit in a folder of its own,
// copy this file into its bench/, build the target bench_mavlet_growing
// there, and name that binary in VORN_BENCH_BEFORE.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mavlet/evaluator/evaluator.h"
#include "platform/headless.h"

namespace {

const char* const TEXTS[] = {
    "sub({let(y,3):8:do:63:do:print_[y]:let(y,[y]*1.0000001):let(y,[y]*[y]):let(y,2*[y]-[y]):loop:loop:print_[y]})",
    "sub({let(s,1):2500:do:let(s,[s]*{y}):loop:print_len(`[s]')})",
};
constexpr int TEXTCOUNT = 2;

double SECONDSOF(const char* TEXT, std::string& VALUE) {
    const auto START = std::chrono::steady_clock::now();
    VALUE = FUNC_MAVLETEVAL(TEXT);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - START).count();
}

// First and best of three seconds of each text, in TIMES[2 * text + k].
void SUB_MEASURE(double* TIMES, std::string* VALUES) {
    for (int K = 0; K < TEXTCOUNT; K++) {
        TIMES[2 * K] = SECONDSOF(TEXTS[K], VALUES[K]);
        TIMES[2 * K + 1] = TIMES[2 * K];
        for (int R = 0; R < 3; R++) {
            std::string V;
            const double S = SECONDSOF(TEXTS[K], V);
            if (S < TIMES[2 * K + 1]) TIMES[2 * K + 1] = S;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessReset();
    SUB_INITMAVLET();
    double NOW[2 * TEXTCOUNT], OFF[2 * TEXTCOUNT], BEFORE[2 * TEXTCOUNT];
    std::string VALUES[TEXTCOUNT], OFFVALUES[TEXTCOUNT];
    SUB_MEASURE(NOW, VALUES);
    // Asked by a later build for its figures: the four times on one line.
    if (argc > 1 && std::strcmp(argv[1], "--figures") == 0) {
        for (double T : NOW) std::printf("%.6f ", T);
        std::printf("\n");
        return 0;
    }
    const size_t FROM = GROUPMEMORYFROM;
    GROUPMEMORYFROM = SIZE_MAX;
    SUB_MEASURE(OFF, OFFVALUES);
    GROUPMEMORYFROM = FROM;
    bool HAVEBEFORE = false;
    if (const char* PATH = std::getenv("VORN_BENCH_BEFORE")) {
        const std::string COMMAND = std::string("'") + PATH + "' --figures";
        if (FILE* P = popen(COMMAND.c_str(), "r")) {
            HAVEBEFORE = true;
            for (double& T : BEFORE) HAVEBEFORE = HAVEBEFORE && std::fscanf(P, "%lf", &T) == 1;
            HAVEBEFORE = pclose(P) == 0 && HAVEBEFORE;
        }
    }
    const double TARGET[TEXTCOUNT] = {0.14, 0.30};
    std::printf("Growing texts (seconds: first evaluation in the process / best of three)\n");
    std::printf("%-6s %17s %17s %17s %8s\n", "text", "now", "memory off", "build before", "target");
    for (int K = 0; K < TEXTCOUNT; K++) {
        char B[64] = "(not given)";
        if (HAVEBEFORE) std::snprintf(B, sizeof B, "%.3f / %.3f", BEFORE[2 * K], BEFORE[2 * K + 1]);
        std::printf("%-6d %8.3f / %.3f %8.3f / %.3f %17s %8.2f\n", K + 1, NOW[2 * K], NOW[2 * K + 1], OFF[2 * K],
                    OFF[2 * K + 1], B, TARGET[K]);
    }
    for (int K = 0; K < TEXTCOUNT; K++)
        std::printf("text %d: %s\n  gives %s%s\n", K + 1, TEXTS[K], VALUES[K].c_str(),
                    VALUES[K] == OFFVALUES[K] ? "" : " (memory off: another value!)");
    return 0;
}
