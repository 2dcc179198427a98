// The numeric built-ins and the plots: "largemul" and "largediv" on
// 10,000-digit operands beside the decimal-string routines they call, a
// 60 x 20 "plot", "hist" of 1,000 pairs, and how "plot", "scatter" and
// "hist" grow with 10, 100 and 1,000 samples or pairs.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "bench/bench_timing.h"
#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/numbers.h"

namespace {

// Both operands are 10,000 digits long, so the division precision below works out to 20,000.
constexpr int DIGITS = 10000;

// The first digit is 1 + RNG() % 9, which is 1 to 9, so the text always has exactly N digits and
// no leading zero. The remaining digits are 0 to 9.
std::string FUNC_RANDOMDIGITS(std::mt19937_64& RNG, int N) {
    std::string S;
    for (int I = 0; I < N; I++) S += static_cast<char>('0' + (I == 0 ? 1 + RNG() % 9 : RNG() % 10));
    return S;
}

// The best of RUNS timed runs of WORK, in milliseconds.
double FUNC_BESTMS(int RUNS, const std::function<void()>& WORK) {
    // BEST starts far above any real time, so the first run replaces it. With RUNS of 0 the
    // function returns 1e30 unchanged.
    double BEST = 1e30;
    for (int I = 0; I < RUNS; I++) {
        const auto START = CLOCK::now();
        WORK();
        // Each run is timed on its own and only the fastest is kept, so one slow run does not
        // raise the figure.
        BEST = std::min(BEST, MILLISECONDS(START, CLOCK::now()));
    }
    return BEST;
}

// A vector of N pairs <x,y> with y from 0 to 99.
std::string FUNC_PAIRS(int N) {
    std::string S = "<";
    for (int I = 1; I <= N; I++)
        S += (I > 1 ? ",<" : "<") + std::to_string(I) + "," + std::to_string(I * 37 % 100) + ">";
    return S + ">";
}

}  // namespace

int main() {
    SUB_INITMAVLET();
    // The fixed seed makes the operands identical on every run, so figures can be compared across
    // runs.
    std::mt19937_64 RNG(112);
    const std::string A = FUNC_RANDOMDIGITS(RNG, DIGITS), B = FUNC_RANDOMDIGITS(RNG, DIGITS);
    const int64_t PRECISION = int64_t(A.size() + B.size());
    std::string SINK;

    // The built-in's entry on a filled frame, the dispatcher's call (which
    // evaluates the argument group first) and the whole evaluation.
    BUILTINFRAME FRAME;
    // ENTRY fills the frame again on every call, so the entry column's time includes that fill.
    auto ENTRY = [&](const char* NAME) {
        SUB_FILLFRAME(FRAME, "(" + A + "," + B + ")");
        FUNC_FINDBUILTIN(NAME)(FRAME);
    };
    struct ROW {
        const char* NAME;
        std::function<void()> ROUTINE;
        int RUNS;
    };
    // The routine column calls the decimal-string routines directly. Division gets 5 runs against
    // 20 for multiplication.
    const ROW ROWS[] = {{"largemul", [&] { SINK = FUNC_BIGNUMMUL(A, B); }, 20},
                        {"largediv", [&] { SINK = FUNC_BIGNUMDIV(A, B, PRECISION); }, 5}};
    std::printf("Exact arithmetic on %d-digit operands (best of several runs, ms; precision of division %lld)\n",
                DIGITS, static_cast<long long>(PRECISION));
    std::printf("%-10s %9s %9s %7s %11s %7s %11s %7s\n", "", "routine", "entry", "extra", "dispatcher", "extra",
                "evaluation", "extra");
    for (const ROW& R : ROWS) {
        const double ROUTINE = FUNC_BESTMS(R.RUNS, R.ROUTINE);
        const double ENTRYMS = FUNC_BESTMS(R.RUNS, [&] { ENTRY(R.NAME); });
        // CALL is the full built-in call text for the whole evaluation. GROUP is only the argument
        // group handed to the dispatcher.
        const std::string CALL = std::string(R.NAME) + "(" + A + "," + B + ")";
        const std::string GROUP = "(" + A + "," + B + ")";
        const double DISPATCH = FUNC_BESTMS(R.RUNS, [&] { SINK = FUNC_FUNCTIONCRUNCH(R.NAME, GROUP); });
        const double WHOLE = FUNC_BESTMS(R.RUNS, [&] { SINK = FUNC_MAVLETEVAL(CALL); });
        // EXTRA is the percentage above the routine's time. For example, a 2.0 ms routine and a
        // 2.2 ms dispatcher give (1.1 - 1) * 100 = 10%.
        auto EXTRA = [&](double MS) { return (MS / ROUTINE - 1) * 100; };
        std::printf("%-10s %9.3f %9.3f %6.1f%% %11.3f %6.1f%% %11.3f %6.1f%%\n", R.NAME, ROUTINE, ENTRYMS,
                    EXTRA(ENTRYMS), DISPATCH, EXTRA(DISPATCH), WHOLE, EXTRA(WHOLE));
    }
    std::printf("target: the built-ins within 10%% of the routines (the entry time includes filling the frame)\n\n");

    // Sampling from -3 to 3 in steps of .1 gives 60 steps plus the starting point, which is the 61
    // samples the label states.
    const double PLOT = FUNC_BESTMS(20, [&] { SINK = FUNC_MAVLETEVAL("plot(sin,-3,3,.1,60,20,1)"); });
    // The 1,000 pairs are built once, outside the timed work, but the "hist(" text is joined
    // inside each timed run.
    const std::string THOUSAND = FUNC_PAIRS(1000);
    const double HIST = FUNC_BESTMS(10, [&] { SINK = FUNC_MAVLETEVAL("hist(" + THOUSAND + ",1)"); });
    std::printf("%-44s %9.3f ms   (target under 5 ms)\n", "plot of sin, 61 samples, 60 x 20, labels", PLOT);
    std::printf("%-44s %9.3f ms   (target under 50 ms)\n\n", "hist of 1,000 pairs, labels", HIST);

    std::printf("Growth with the number of samples or pairs (ms, labels on)\n");
    std::printf("%-10s %10s %10s %10s\n", "count", "plot", "scatter", "hist");
    for (int N : {10, 100, 1000}) {
        // std::to_string writes six decimals, so N = 1000 gives "0.001000" and N = 10 gives
        // "0.100000" as the step from 0 to 1.
        const std::string STEP = std::to_string(1.0 / N);
        const std::string PAIRS = FUNC_PAIRS(N);
        const double P = FUNC_BESTMS(5, [&] { SINK = FUNC_MAVLETEVAL("plot(sin,0,1," + STEP + ",60,20,1)"); });
        const double S = FUNC_BESTMS(5, [&] { SINK = FUNC_MAVLETEVAL("scatter(" + PAIRS + ",60,20,1)"); });
        const double H = FUNC_BESTMS(5, [&] { SINK = FUNC_MAVLETEVAL("hist(" + PAIRS + ",1)"); });
        std::printf("%-10d %10.3f %10.3f %10.3f\n", N, P, S, H);
    }
    return 0;
}
