// Evaluation beside the tools users compare it with, measured in one run:
// a chain of 10,000 additions, 10,000 calls of a user function and 100,000
// passes of a block loop against python3 doing the same; "map" over two
// vectors of 1,000 numbers against python3 building the same call texts;
// largemul of 100,000 and 1,000,000 digits and largediv of 100,000 digits
// against python3's decimal module (exact contexts); and how the times grow
// from 1,000 to 30,000 terms and from 1,000 to 1,000,000 digits (time as
// size to the power k). Target ratios: 1.5x for the evaluations, 1x for the
// exact built-ins (map has none of its own).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_timing.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/numbers.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;

// Milliseconds of the best of ROUNDS runs of WORK.
template <class WORK>
double BESTMS(int ROUNDS, WORK&& RUN) {
    // BEST starts far above any real time so that the first run always replaces it, and the figure
    // kept is the fastest run, not the mean; with ROUNDS of 0 the result stays 1e300.
    double BEST = 1e300;
    for (int R = 0; R < ROUNDS; R++) {
        const auto START = CLOCK::now();
        RUN();
        BEST = std::min(BEST, MILLISECONDS(START, CLOCK::now()));
    }
    return BEST;
}

// N additions give a value of N + 1; for N = 3 the text is "1+1+1+1".
std::string CHAIN(int N) {
    std::string T = "1";
    for (int K = 0; K < N; K++) T += "+1";
    return T;
}

// N calls joined by N - 1 plus signs; for N = 2 the text is "inc(1)+inc(1)". The evaluation only
// works once inc has been defined.
std::string CALLS(int N) {
    std::string T = "inc(1)";
    for (int K = 1; K < N; K++) T += "+inc(1)";
    return T;
}

// An xorshift sequence seeded with the constant plus SEED gives each digit as X mod 10, so each
// seed yields its own operand.
std::string DIGITS(int N, unsigned SEED) {
    std::string S(size_t(N), '0');
    uint64_t X = 88172645463325252ull + SEED;
    for (char& C : S) {
        X ^= X << 13, X ^= X >> 7, X ^= X << 17;
        C = char('0' + X % 10);
    }
    // The first digit is set to 1 to 9 so the number has exactly N digits with no leading zero;
    // for SEED 3 it becomes '4'.
    S[0] = char('1' + SEED % 9);
    return S;
}

// k solves T2 / T1 = SIZERATIO^k; for 2 ms and 60 ms over a size ratio of 30, k = 1 (linear), and
// 1800 ms would give k = 2.
double EXPONENT(double T1, double T2, double SIZERATIO) { return std::log(T2 / T1) / std::log(SIZERATIO); }

}  // namespace

int main() {
    HeadlessReset();
    SUB_INITMAVLET();
    MAVLETBUDGET B;
    B.SECONDS = 600;
    // The step budget is the largest 64-bit value, beside a 600-second time budget.
    B.STEPS = UINT64_MAX;
    SUB_MAVLETSETBUDGET(B);
    // inc is defined once, before any timing, so CALLS can use it and the definition's cost stays
    // outside every figure.
    FUNC_INTERNALEVAL("func(inc,{[x]+1})");
    // Every result is assigned to SINK so it is kept; main's exit status depends on whether the
    // last one is empty.
    std::string SINK;
    const double CHAINMS = BESTMS(3, [&] { SINK = FUNC_INTERNALEVAL(CHAIN(10000)); });
    const double CALLMS = BESTMS(3, [&] { SINK = FUNC_INTERNALEVAL(CALLS(10000)); });
    // Loop counts are 16-bit: ten loops of 10,000 passes in a row.
    std::string LOOPS = "let(i,0)";
    // Each segment adds 10,000 to i, so ten of them make the 100,000 passes that the python3 loop
    // also runs.
    for (int K = 0; K < 10; K++) LOOPS += ":10000:do:let(i,[i]+1):loop";
    LOOPS += ":print_[i]";
    std::string LOOPVALUE;
    const double LOOPMS = BESTMS(3, [&] { LOOPVALUE = FUNC_SUBEXECUTE(LOOPS, "inline", "_private"); });
    std::string VECTOR = "<";
    for (int K = 1; K <= 1000; K++) {
        if (K > 1) VECTOR += ",";
        VECTOR += std::to_string(K);
    }
    VECTOR += ">";
    // The vector is paired with itself, as the python3 side zips the element list with itself.
    const std::string MAP = "map(" + VECTOR + ",add," + VECTOR + ")";
    const double MAPMS = BESTMS(5, [&] { SINK = FUNC_INTERNALEVAL(MAP); });
    const double CHAIN1 = BESTMS(3, [&] { SINK = FUNC_INTERNALEVAL(CHAIN(1000)); });
    // The 30,000-term runs are timed once only.
    const double CHAIN30 = BESTMS(1, [&] { SINK = FUNC_INTERNALEVAL(CHAIN(30000)); });
    const double CALL1 = BESTMS(3, [&] { SINK = FUNC_INTERNALEVAL(CALLS(1000)); });
    const double CALL30 = BESTMS(1, [&] { SINK = FUNC_INTERNALEVAL(CALLS(30000)); });
    const std::string A100 = DIGITS(100000, 1), B100 = DIGITS(100000, 2);
    const std::string A1M = DIGITS(1000000, 3), B1M = DIGITS(1000000, 4);
    const std::string A1K = DIGITS(1000, 5), B1K = DIGITS(1000, 6);
    const double MUL1K = BESTMS(20, [&] { SINK = FUNC_BIGNUMMUL(A1K, B1K); });
    const double MUL100 = BESTMS(5, [&] { SINK = FUNC_BIGNUMMUL(A100, B100); });
    const double MUL1M = BESTMS(3, [&] { SINK = FUNC_BIGNUMMUL(A1M, B1M); });
    // The third argument, 200000, matches the precision of the python3 division context.
    const double DIV100 = BESTMS(3, [&] { SINK = FUNC_BIGNUMDIV(A100, B100, 200000); });

    // python3 on the same work, timing itself.
    double PY[7] = {-1, -1, -1, -1, -1, -1, -1};
    // The folder name carries the process id so that concurrent runs do not share files.
    const fs::path DIR = fs::temp_directory_path() / ("vorn_bench_anchors_" + std::to_string(getpid()));
    fs::create_directories(DIR);
    std::ofstream(DIR / "a100.txt") << A100;
    std::ofstream(DIR / "b100.txt") << B100;
    std::ofstream(DIR / "a1m.txt") << A1M;
    std::ofstream(DIR / "b1m.txt") << B1M;
    // The script prints one time per line in the order chain, calls, loop, 100,000-digit product,
    // 1,000,000-digit product, division, map, which is why map reads PY[6]. A precision of
    // 2,100,000 covers the product of two 1,000,000-digit numbers (at most 2,000,000 digits).
    std::ofstream(DIR / "bench.py") << R"(import sys, time
sys.setrecursionlimit(1000000)
from decimal import Decimal, Context, MAX_EMAX, MIN_EMIN
d = sys.argv[1]
read = lambda n: Decimal(open(d + '/' + n).read())
def best(runs, work):
    t = 1e30
    for _ in range(runs):
        s = time.perf_counter(); work(); t = min(t, time.perf_counter() - s)
    return t * 1000
chain = '1' + '+1' * 10000
print(best(3, lambda: eval(chain)))
def inc(x): return x + 1
calls = 'inc(1)' + '+inc(1)' * 9999
print(best(3, lambda: eval(calls)))
def loop():
    i = 0
    for _ in range(100000): i = i + 1
    return i
print(best(3, loop))
a, b, a1, b1 = read('a100.txt'), read('b100.txt'), read('a1m.txt'), read('b1m.txt')
exact = Context(prec=2100000, Emax=MAX_EMAX, Emin=MIN_EMIN)
print(best(5, lambda: exact.multiply(a, b)))
print(best(3, lambda: exact.multiply(a1, b1)))
division = Context(prec=200000, Emax=MAX_EMAX, Emin=MIN_EMIN)
print(best(3, lambda: division.divide(a, b)))
v = '<' + ','.join(str(k) for k in range(1, 1001)) + '>'
def calls():
    e = v[1:-1].split(',')
    return '<' + ','.join('add(%s,%s)' % (x, y) for x, y in zip(e, e)) + '>'
print(best(5, calls))
)";
    const std::string OUT = (DIR / "py.txt").string();
    // Paths are single-quoted for the shell and errors are discarded; on a nonzero status every PY
    // entry stays -1.
    if (std::system(("python3 '" + (DIR / "bench.py").string() + "' '" + DIR.string() + "' > '" + OUT + "' 2>/dev/null")
                        .c_str()) == 0) {
        std::ifstream IN(OUT);
        // The numbers are read in the script's print order into PY[0] to PY[6].
        for (double& V : PY) IN >> V;
    }
    fs::remove_all(DIR);

    struct ROW {
        const char* WHAT;
        double OURS, ANCHOR, TARGET;
    } ROWS[] = {
        {"chain of 10,000 additions", CHAINMS, PY[0], 1.5},  {"10,000 calls of a user function", CALLMS, PY[1], 1.5},
        {"100,000 block-loop passes", LOOPMS, PY[2], 1.5},   {"map over 1,000 elements", MAPMS, PY[6], 0},
        {"largemul, 100,000 digits each", MUL100, PY[3], 1}, {"largemul, 1,000,000 digits each", MUL1M, PY[4], 1},
        {"largediv, 100,000 digits", DIV100, PY[5], 1},
    };
    std::printf("%-34s %12s %12s %8s %8s\n", "work", "Vorn ms", "python3 ms", "ratio", "target");
    for (const ROW& R : ROWS) {
        // A ratio above 1 means slower than python3; when the anchor is not positive, 0.00x is
        // printed.
        std::printf("%-34s %12.2f %12.2f %7.2fx", R.WHAT, R.OURS, R.ANCHOR, R.ANCHOR > 0 ? R.OURS / R.ANCHOR : 0);
        // A target of 0 (map) prints a dash instead.
        if (R.TARGET > 0)
            std::printf(" %7.1fx\n", R.TARGET);
        else
            std::printf(" %8s\n", "-");
    }
    std::printf("(the loops counted to %s)\n", LOOPVALUE.c_str());
    std::printf("growth k, 1,000 to 30,000 terms: additions %.2f, user calls %.2f\n", EXPONENT(CHAIN1, CHAIN30, 30),
                EXPONENT(CALL1, CALL30, 30));
    std::printf("growth k, 1,000 to 1,000,000 digits: largemul %.2f\n", EXPONENT(MUL1K, MUL1M, 1000));
    return SINK.empty() ? 1 : 0;
}
