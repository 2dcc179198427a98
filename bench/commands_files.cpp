// File command and tab diff figures: "/hex" of a 1 MB file, "/open" of a
// 10 MB file (each with the layout that follows a command), and "/diff" of
// two tabs of 10,000 to 100,000 lines into an empty tab (the first run and
// the median of five) with the memory the comparison takes, beside GNU
// diff's median on the same texts.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

void SUB_WRITEFILE(const fs::path& PATH, const std::string& BYTES) {
    std::ofstream OUT(PATH, std::ios::binary | std::ios::trunc);
    OUT.write(BYTES.data(), std::streamsize(BYTES.size()));
}

// A file command on a one-blank text, with the layout that follows it:
// the first run (the chain grows to take the text) and the best of ROUNDS
// more (the chain has the room).
struct RUNS {
    double FIRST, BEST;
    size_t INSERTED;
};
RUNS FUNC_FILECOMMAND(const std::string& COMMAND, int ROUNDS) {
    RUNS R{0, 1e9, 0};
    for (int K = 0; K <= ROUNDS; K++) {
        SUB_INITTEXTCHAIN(" ");
        STARTINDEX = ID1 = ID2 = FUNC_NEXTCELL(BOC);
        const auto A = CLOCK::now();
        FUNC_EVALFILEIO(COMMAND);
        SUB_MAPANDCALIBRATE();
        const double S = SECONDS(A, CLOCK::now());
        if (K == 0)
            R.FIRST = S;
        else
            R.BEST = std::min(R.BEST, S);
        R.INSERTED = FUNC_WHOLETEXT().size() - 1;
    }
    return R;
}

void SUB_FILEREPORT(const char* WHAT, const RUNS& R, const char* TARGET) {
    std::printf("%-44s %7.3f s first, %7.3f s again  (%zu characters inserted%s)\n", WHAT, R.FIRST, R.BEST, R.INSERTED,
                TARGET);
}

// The peak resident memory since the last reset, in bytes (0 when the
// system does not report it).
int64_t FUNC_PEAKRESIDENT() {
    std::ifstream IN("/proc/self/status");
    std::string KEY;
    while (IN >> KEY) {
        if (KEY == "VmHWM:") {
            int64_t KB = 0;
            IN >> KB;
            return KB * 1024;
        }
        IN.ignore(1 << 20, '\n');
    }
    return 0;
}

void SUB_RESETPEAK() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Two texts of LINES lines of about 60 characters; the second has about one
// line in ten changed, deleted or inserted (COMMON false: no line in common).
void SUB_DIFFTEXTS(int32_t LINES, bool COMMON, std::string& A, std::string& B) {
    std::mt19937 RNG(7);
    A.clear();
    B.clear();
    for (int32_t K = 0; K < LINES; K++) {
        const std::string LINE =
            "line " + std::to_string(K) + " of the text, with some words to compare: " + std::to_string(RNG() % 1000);
        A += LINE + "\r";
        const unsigned EDIT = RNG() % 30;
        if (!COMMON)
            B += "other " + LINE + "\r";
        else if (EDIT == 0)
            B += "changed " + LINE + "\r";
        else if (EDIT == 1)
            continue;
        else if (EDIT == 2)
            B += "inserted\r" + LINE + "\r";
        else
            B += LINE + "\r";
    }
}

// The median of the times of ROUNDS runs of WORK(round), less the
// seconds each run says were not its work.
template <class F>
double FUNC_MEDIANSECONDS(int ROUNDS, F WORK) {
    std::vector<double> TIMES;
    for (int R = 0; R < ROUNDS; R++) {
        const auto T0 = CLOCK::now();
        const double ASIDE = WORK(R);
        TIMES.push_back(SECONDS(T0, CLOCK::now()) - ASIDE);
    }
    return FUNC_MEDIAN(TIMES);
}

// "/diff" of A and B in tabs 2 and 3 into an empty tab 4, from tab 1: the
// first of five rounds (which grows the chain for the listing), their
// median, and the memory of the first.
void SUB_DIFFBENCH(const char* WHAT, const std::string& A, const std::string& B) {
    int64_t BEFORE = 0, PEAK = 0;
    double FIRST = 0;
    const double S = FUNC_MEDIANSECONDS(5, [&](int ROUND) {
        const auto T0 = CLOCK::now();
        SUB_TABSELECT(1, TABEXTENDEDTOTAL);
        TABCONTENT[2] = A;
        TABCONTENT[3] = B;
        TABCONTENT[4].clear();
        if (ROUND == 0) {
            SUB_RESETPEAK();
            BEFORE = RESIDENT();
        }
        const auto T1 = CLOCK::now();
        FUNC_EVALDIFF("/diff <2,3,4>");
        if (ROUND == 0) {
            PEAK = FUNC_PEAKRESIDENT();
            FIRST = SECONDS(T1, CLOCK::now());
        }
        // (The setting up is not the diff's: taken off the round's time.)
        return SECONDS(T0, T1);
    });
    std::printf(
        "%-44s %7.3f s first, %.3f s median  peak memory over the start %7.1f MB (texts %.1f MB, "
        "listing %.1f MB)\n",
        WHAT, FIRST, S, double(PEAK - BEFORE) / 1e6, double(A.size() + B.size()) / 1e6,
        double((TABACTIVE == 4 ? FUNC_WHOLETEXT() : TABCONTENT[4]).size()) / 1e6);
    // The same diff in one call of the comparison alone.
    std::vector<std::string> LA, LB;
    const int32_t N = FUNC_STRINGTOARRAY(A, LA), M = FUNC_STRINGTOARRAY(B, LB);
    SUB_RESETPEAK();
    const int64_t START = RESIDENT();
    const auto T1 = CLOCK::now();
    const std::string L = FUNC_COMPAREFILESLCS(LA, N, LB, M);
    const double S1 = SECONDS(T1, CLOCK::now());
    std::printf("%-44s %7.3f s  peak memory over the start %7.1f MB (%d x %d lines; a full table: %.0f MB)\n",
                "  of which the comparison", S1, double(FUNC_PEAKRESIDENT() - START) / 1e6, N, M,
                4.0 * double(std::max(N, M) + 1) * double(std::max(N, M) + 1) / 1e6);
}

// The anchor: GNU diff on the same two texts as files (LF line ends), the
// median of five runs of the whole process.
void SUB_GNUDIFF(const fs::path& ROOT, std::string A, std::string B) {
    if (std::system("command -v diff >/dev/null 2>&1") != 0) {
        std::printf("%-44s not installed\n", "  GNU diff of the same texts");
        return;
    }
    for (std::string* T : {&A, &B}) std::replace(T->begin(), T->end(), '\r', '\n');
    SUB_WRITEFILE(ROOT / "a.txt", A);
    SUB_WRITEFILE(ROOT / "b.txt", B);
    const std::string COMMAND =
        "diff '" + (ROOT / "a.txt").string() + "' '" + (ROOT / "b.txt").string() + "' >/dev/null";
    const double MEDIAN = FUNC_MEDIANSECONDS(5, [&](int) {
        if (std::system(COMMAND.c_str()) < 0) std::printf("diff did not run\n");
        return 0.0;
    });
    std::printf("%-44s %7.3f s  (anchor; target: /diff 1x or less)\n", "  GNU diff of the same texts", MEDIAN);
}

}  // namespace

int main() {
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_files_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    HeadlessReset();
    SUB_STARTUP();

    // The diffs first, while the chain is small (a tab switch clears every
    // slot of the chain).
    std::string A, B;
    SUB_DIFFTEXTS(10000, true, A, B);
    SUB_DIFFBENCH("/diff of two 10,000-line tabs, 1 in 10 edited", A, B);
    SUB_DIFFTEXTS(10000, false, A, B);
    SUB_DIFFBENCH("/diff of two 10,000-line tabs, nothing common", A, B);
    A.clear();
    for (int K = 0; K < 10000; K++) A += K % 2 ? "\r" : "x\r";
    SUB_DIFFBENCH("/diff of 10,000 lines of two kinds vs reversed", A, std::string(A.rbegin(), A.rend()));
    // The anchor's row first among the large ones: its first round grows
    // the chain for the listing, as the first large diff of a session does.
    SUB_DIFFTEXTS(100000, true, A, B);
    SUB_DIFFBENCH("/diff of two 100,000-line tabs, 1 in 10 edited", A, B);
    SUB_GNUDIFF(ROOT, A, B);
    SUB_DIFFTEXTS(90000, true, A, B);
    SUB_DIFFBENCH("/diff of two 90,000-line tabs, 1 in 10 edited", A, B);

    SUB_WRITEFILE(ROOT / "one.txt", FUNC_PROSE(size_t(1) << 20, "\r\n"));
    SUB_FILEREPORT("/hex of a 1 MB file", FUNC_FILECOMMAND("/hex " + (ROOT / "one.txt").string(), 3), "; target 0.3 s");
    SUB_WRITEFILE(ROOT / "ten.txt", FUNC_PROSE(size_t(10) << 20, "\r\n"));
    SUB_FILEREPORT("/open of a 10 MB file", FUNC_FILECOMMAND("/open " + (ROOT / "ten.txt").string(), 2),
                   "; target 0.5 s");
    SUB_WRITEFILE(ROOT / "hexbound.txt", FUNC_PROSE(size_t(HEXFILEBOUND), "\r\n"));
    SUB_FILEREPORT("/hex of a file at the size bound", FUNC_FILECOMMAND("/hex " + (ROOT / "hexbound.txt").string(), 1),
                   "");
    SUB_WRITEFILE(ROOT / "bound.txt", FUNC_PROSE(size_t(OPENFILEBOUND), "\r\n"));
    SUB_FILEREPORT("/open of a file at the size bound", FUNC_FILECOMMAND("/open " + (ROOT / "bound.txt").string(), 1),
                   "");

    fs::current_path(PREVIOUS);
    fs::remove_all(ROOT);
    return 0;
}
