// Prints the time the Mavlet text scanners take on long texts; the figures
// should grow in proportion to the text's length.
#include <chrono>
#include <cstdio>
#include <string>

#include "mavlet/primitives/scanning.h"

namespace {

// Unlike the other benchmarks, this reports the mean of 10 runs, not the best run. The results are
// summed into sink and printed, so every call's result is used.
template <class WORK>
void SUB_TIME(const char* what, size_t size, WORK&& work) {
    const auto start = std::chrono::steady_clock::now();
    size_t sink = 0;
    for (int k = 0; k < 10; ++k) sink += work();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 10;
    std::printf("%-28s %9zu chars %10.3f ms  (%zu)\n", what, size, ms, sink);
}

}  // namespace

int main() {
    // The sizes rise tenfold each step, so in-proportion growth shows as roughly ten times the
    // time per row.
    for (size_t count : {10000u, 100000u, 1000000u}) {
        std::string vec = "<";
        // Each element `a,b' holds a comma inside its quotes, so a scanner that splits on every
        // comma would count two parts per element.
        for (size_t k = 0; k < count; ++k) vec += k ? ",`a,b'" : "`a,b'";
        vec += '>';
        std::string expr;
        // The expression repeats "[x]+(1--2)*" count times and ends in "3", so it never ends on an
        // operator.
        for (size_t k = 0; k < count; ++k) expr += "[x]+(1--2)*";
        expr += "3";
        // The text is count/2 a's followed by count/2 b's, so "ab" appears only at the join.
        // Removing it puts the next a beside the next b.
        const std::string half(count / 2, 'a'), cascade = half + std::string(count / 2, 'b');

        SUB_TIME("FUNC_COUNTELEMENTS", vec.size(), [&] { return size_t(FUNC_COUNTELEMENTS(vec, ",")); });
        SUB_TIME("FUNC_RETURNELEMENT (last)", vec.size(),
                 [&] { return FUNC_RETURNELEMENT(vec, FUNC_COUNTELEMENTS(vec, ","), ",").size(); });
        SUB_TIME("FUNC_SPLITELEMENTS", vec.size(), [&] { return FUNC_SPLITELEMENTS(vec, ",").size(); });
        // The size given is twice the vector length because both operands are the same vector.
        SUB_TIME("FUNC_VECTORASMD", vec.size() * 2, [&] { return FUNC_VECTORASMD(vec, vec, "+").size(); });
        SUB_TIME("FUNC_FINDMATCHING", vec.size(), [&] { return size_t(FUNC_FINDMATCHING(vec, "<", 1)); });
        SUB_TIME("FUNC_FINDMOSTEMBEDDED", expr.size(), [&] { return size_t(FUNC_FINDMOSTEMBEDDED(expr)); });
        SUB_TIME("FUNC_REPLACEWORD", expr.size(), [&] { return FUNC_REPLACEWORD(expr, "[x]", "+5.0", 0).size(); });
        SUB_TIME("FUNC_MANAGEOPERATORS", expr.size(), [&] { return FUNC_MANAGEOPERATORS(expr).size(); });
        SUB_TIME("FUNC_SCANFOROPERATOR", expr.size(), [&] { return size_t(FUNC_SCANFOROPERATOR(expr, "*")); });
        SUB_TIME("FUNC_REPLACERAW (cascade)", cascade.size(),
                 [&] { return FUNC_REPLACERAW(cascade, "ab", "").size(); });
        std::printf("\n");
    }
}
