// Prints the time the higher-order built-ins take over vectors of 10, 100
// and 1,000 elements, evaluated whole (call text written, then every call
// reduced), and how the time grows from one size to the next. The target:
// "map" over 1,000 elements under 50 ms.
#include <cstdio>
#include <string>

#include "bench/bench_timing.h"
#include "mavlet/evaluator/evaluator.h"

namespace {

// The vector <1,2,...,COUNT>.
std::string FUNC_COUNTINGVECTOR(int COUNT) {
    std::string V = "<";
    for (int K = 1; K <= COUNT; ++K) V += (K > 1 ? "," : "") + std::to_string(K);
    return V + ">";
}

// Milliseconds of one evaluation of TEXT, the best of a few runs; SIZE
// receives the length of its value.
double FUNC_EVALMILLISECONDS(const std::string& TEXT, size_t& SIZE) {
    double BEST = 1e300;
    for (int RUN = 0; RUN < 5; ++RUN) {
        const auto START = CLOCK::now();
        SIZE = FUNC_INTERNALEVAL(TEXT).size();
        const double MS = MILLISECONDS(START, CLOCK::now());
        if (MS < BEST) BEST = MS;
    }
    return BEST;
}

}  // namespace

int main() {
    SUB_INITMAVLET();
    FUNC_INTERNALEVAL("func(add,{[x]+[y]})");
    FUNC_INTERNALEVAL("func(double,{[x]*2})");
    struct CASE {
        const char* WHAT;
        std::string (*TEXT)(const std::string& V);
    };
    const CASE CASES[] = {
        {"map(v,add,v)", [](const std::string& V) { return "map(" + V + ",add," + V + ")"; }},
        {"map(v,instr,v)", [](const std::string& V) { return "map(" + V + ",instr," + V + ")"; }},
        {"apply(double,v)", [](const std::string& V) { return "apply(double," + V + ")"; }},
        {"reduce(add,v)", [](const std::string& V) { return "reduce(add," + V + ")"; }},
    };
    for (const CASE& C : CASES) {
        double PREVIOUS = 0;
        for (int COUNT : {10, 100, 1000}) {
            size_t SIZE = 0;
            const double MS = FUNC_EVALMILLISECONDS(C.TEXT(FUNC_COUNTINGVECTOR(COUNT)), SIZE);
            std::printf("%-16s %5d elements %10.3f ms", C.WHAT, COUNT, MS);
            if (PREVIOUS > 0) std::printf("   x%.1f for 10x the elements", MS / PREVIOUS);
            std::printf("   (value of %zu characters)\n", SIZE);
            PREVIOUS = MS;
        }
    }
}
