// Prints what Mavlet evaluations take: each worked example of the evaluator,
// a chain of 1,000 additions, a block that loops 10,000 times, and how
// chains, loops, vectors and user-function calls grow with their size.
// Targets: each example under 0.1 ms, the chain under 20 ms, the loop under
// 0.5 s.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/headless.h"

namespace {

// Milliseconds per call of WORK, the best of a few rounds of REPEAT calls.
template <class WORK>
double BESTMILLISECONDS(int REPEAT, WORK&& WORK_) {
    // Each of three rounds makes REPEAT calls and divides the total by REPEAT. The smallest
    // per-call figure wins; for example, 200 calls taking 10 ms give 0.05 ms.
    double BEST = 1e300;
    for (int ROUND = 0; ROUND < 3; ROUND++) {
        const auto START = CLOCK::now();
        for (int K = 0; K < REPEAT; K++) WORK_();
        const double MS = MILLISECONDS(START, CLOCK::now()) / REPEAT;
        if (MS < BEST) BEST = MS;
    }
    return BEST;
}

// CHAIN(3) gives "1+1+1+1": N additions on N + 1 terms.
std::string CHAIN(int N) {
    std::string T = "1";
    for (int K = 0; K < N; K++) T += "+1";
    return T;
}

// The count before "do" sets the number of passes. LOOPBLOCK(2) gives
// "let(i,0):2:do:let(i,[i]+1):loop:print_[i]".
std::string LOOPBLOCK(int N) { return "let(i,0):" + std::to_string(N) + ":do:let(i,[i]+1):loop:print_[i]"; }

// A vector of N sums.
std::string ELEMENTS(int N) {
    // ELEMENTS starts with one element already written, so ELEMENTS(3) gives "<1+1,1+1,1+1>" and N
    // of 0 or 1 both give one element.
    std::string T = "<1+1";
    for (int K = 1; K < N; K++) T += ",1+1";
    return T + ">";
}

// N calls of a user function in one sum.
std::string CALLS(int N) {
    // Like ELEMENTS, N of 0 still gives one call. The texts call g, which must be defined before
    // they are evaluated.
    std::string T = "g(1)";
    for (int K = 1; K < N; K++) T += "+g(1)";
    return T;
}

}  // namespace

int main() {
    HeadlessReset();
    SUB_INITMAVLET();

    // The worked examples; the definitions they need come first and run in
    // order, so the later texts see them.
    const std::vector<std::string> EXAMPLES = {
        "1 + 2",
        "2*(3+4)",
        "(1+1,2)",
        "()",
        "{null}",
        "2(3)",
        "<1+1,2>",
        "(1>)+1",
        "f((1,2))",
        "(1+1,2)+1",
        "let(x,5)",
        "[x]",
        "{x}",
        "`[x]'",
        "{[x]}",
        "func(g,{[x]+1})",
        "2*g(3)",
        "func(len,{[x]*10})",
        "len(2)",
        "f(`a')",
        "f(1,2)",
        "`Hello, world'",
        "`it\\'s'",
        "<`a',`b'>",
        "`a\\tb'",
        "a\\\\b",
        "{{\\}\\}",
        "3+4",
        "1/4",
        "-1/4",
        "2^10",
        "10^20",
        "-8^2",
        "1D+3*2",
        "ODE*2",
        "5!",
        "-1&1",
        "0|2",
        "5%0",
        "2/0",
        "3*`ab'",
        "`ab'*2.9",
        "`ab'-3=1",
        "x+abc+def",
        "`file.txt'-`.txt'",
        "`banana'/`an'",
        "`abc'*`-'",
        "3~g~4",
        "g?5",
        "8/4/2",
        "8/4*2",
        "5-3-1",
        "2-8^2",
        "2=2!",
        "1+2/0",
        "<1,2,3>+<10,20>",
        "2*<1,2>",
        "<1,0>!",
        "let(v,1,2,3)",
        "alet(x)",
        "func(f,{[x]*2})",
        "f(4)",
        "report(f)",
        "$({[x]+1})",
        "$({[x]+1})(5)",
        "report()",
        "type(5)",
        "identity()",
        "quote()",
        "vector(1,2,3)",
        "unvector(<1,2>)",
        "foo(1,2)",
        "unquote(`1+2')",
        "symbol(x)",
        "time()",
        "date()",
    };
    std::printf("Worked examples (target: each under 0.1 ms)\n");
    // WORST starts at 0 and is replaced only by a strictly larger time, so among equal times the
    // first example is kept.
    double WORST = 0;
    std::string WORSTTEXT;
    for (const std::string& T : EXAMPLES) {
        // Each example runs 600 times (three rounds of 200), so definitions such as let and func
        // are repeated on every call.
        const double MS = BESTMILLISECONDS(200, [&] { FUNC_MAVLETEVAL(T); });
        if (MS > WORST) {
            WORST = MS;
            WORSTTEXT = T;
        }
        std::printf("  %-22s %9.4f ms\n", T.c_str(), MS);
    }
    std::printf("  slowest: %s at %.4f ms\n\n", WORSTTEXT.c_str(), WORST);

    const std::vector<std::string> BLOCKS = {"print_1:print_2", "3:do:print_`x':loop", "2:do:3:do:print_a:loop:loop",
                                             "goto_x:anchor_x:print_a:anchor_x:print_b"};
    std::printf("Worked block examples (target: each under 0.1 ms)\n");
    for (const std::string& B : BLOCKS)
        std::printf("  %-40s %9.4f ms\n", B.c_str(),
                    BESTMILLISECONDS(200, [&] { FUNC_SUBEXECUTE(B, "inline", "_private"); }));
    std::printf("\n");

    // CHAIN(1000) is built inside the timed work, so the string's construction counts toward the
    // chain's time.
    const double CHAINMS = BESTMILLISECONDS(3, [&] { FUNC_MAVLETEVAL(CHAIN(1000)); });
    // The chain is evaluated once more, outside the timing, only to print its value.
    std::printf("Chain of 1,000 additions: %.2f ms (target under 20 ms), value %s\n", CHAINMS,
                FUNC_MAVLETEVAL(CHAIN(1000)).c_str());
    // With REPEAT 1 the loop runs once per round, three rounds in all. It is then run again
    // untimed for the printed value.
    const double LOOPMS = BESTMILLISECONDS(1, [&] { FUNC_SUBEXECUTE(LOOPBLOCK(10000), "inline", "_private"); });
    std::printf("Block looping 10,000 times: %.1f ms (target under 500 ms), value %s\n\n", LOOPMS,
                FUNC_SUBEXECUTE(LOOPBLOCK(10000), "inline", "_private").c_str());

    // The user-function row's texts call g, so g is defined here before the growth table.
    FUNC_MAVLETEVAL("func(g,{[x]+1})");
    std::printf("Growth (ms)          %12s %12s %12s\n", "100", "1,000", "10,000");
    struct ROW {
        const char* NAME;
        std::string (*MAKE)(int);
        bool BLOCK;
    };
    // BLOCK selects FUNC_SUBEXECUTE for the loop text. The other rows go through FUNC_MAVLETEVAL.
    const ROW ROWS[] = {
        {"chain of additions", CHAIN, false},
        {"block loop passes", LOOPBLOCK, true},
        {"vector elements", ELEMENTS, false},
        {"user function calls", CALLS, false},
    };
    for (const ROW& R : ROWS) {
        std::printf("%-20s", R.NAME);
        for (int N : {100, 1000, 10000}) {
            // The text is built outside the timed work, unlike the chain timing above.
            const std::string T = R.MAKE(N);
            // Larger texts get fewer calls per round: 20 calls for 100, 3 for 1,000, and 1 for
            // 10,000.
            const int REPEAT = N <= 100 ? 20 : N <= 1000 ? 3 : 1;
            const double MS = BESTMILLISECONDS(REPEAT, [&] {
                if (R.BLOCK)
                    FUNC_SUBEXECUTE(T, "inline", "_private");
                else
                    FUNC_MAVLETEVAL(T);
            });
            std::printf(" %12.3f", MS);
        }
        std::printf("\n");
    }
    return 0;
}
