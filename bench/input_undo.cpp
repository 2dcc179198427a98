// Undo ring figures: the cost of a typed character with history on in a
// 1 MB text (insertion plus the whole-text snapshot), undo and redo, and the
// memory the ring holds against the 256 whole copies it stands for.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "core/chain.h"
#include "app/app.h"
#include "core/core.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
void SUB_LOAD(const std::string& TEXT, int64_t AT) {
    SUB_INITTEXTCHAIN(TEXT);
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    ID1 = FUNC_NTHP(FIRST, int32_t(AT + 1));
    STARTINDEX = ID1;
    ID2 = ID1;
    SUB_EMPTYUNDO();
    SUB_MAPANDCALIBRATE();
}

void SUB_REPORT(const char* WHAT, const FIGURES& F) {
    std::printf("%-52s mean %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", WHAT, F.MEAN, F.P99, F.MAX);
}

// Peak resident memory since the last reset, and the reset.
int64_t FUNC_PEAKRESIDENT() {
    std::ifstream IN("/proc/self/status");
    std::string LINE;
    while (std::getline(IN, LINE))
        if (LINE.rfind("VmHWM:", 0) == 0) return std::atoll(LINE.c_str() + 6) * 1024;
    return 0;
}
void SUB_RESETPEAK() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

// The argument, when given, is the size of the text in MB (1 by default);
// large texts take fewer rounds.
int main(int ARGC, char** ARGV) {
    // Start-up runs in a scratch program folder (no data files needed).
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_undo_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    HeadlessReset();
    SUB_STARTUP();
    UNDOTOGGLE = 1;

    const size_t BYTES = size_t((ARGC > 1 ? std::atof(ARGV[1]) : 1.0) * double(1 << 20));
    const bool LARGE = BYTES > (size_t(16) << 20);
    const std::string TEXT = FUNC_PROSE(BYTES, "\r");
    const int KEYS = LARGE ? 40 : 600;
    const int ROUNDS = LARGE ? 10 : 100;

    // 1. A typed character in the middle of the text: insertion and push.
    // The first push after the ring was emptied copies the whole text.
    SUB_LOAD(TEXT, int64_t(BYTES / 2));
    std::vector<double> T, INSERT, PUSH;
    for (int ROUND = 0; ROUND < (LARGE ? 5 : 20); ++ROUND) {
        SUB_EMPTYUNDO();
        const auto A = CLOCK::now();
        SUB_INSERTSTRING("a", ID1);
        SUB_PUSHUNDO();
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    const FIGURES FIRSTPUSH = FUNC_SUMMARY(T);
    T.clear();
    for (int K = 0; K < KEYS; ++K) {
        const auto A = CLOCK::now();
        SUB_INSERTSTRING(std::string(1, char('a' + K % 26)), ID1);
        const auto B = CLOCK::now();
        SUB_PUSHUNDO();
        const auto C = CLOCK::now();
        T.push_back(MILLISECONDS(A, C));
        INSERT.push_back(MILLISECONDS(A, B));
        PUSH.push_back(MILLISECONDS(B, C));
    }
    std::printf("text of %zu bytes, ring of %d slots, %d typed characters\n", BYTES, int(UNDOTOTAL), KEYS);
    SUB_REPORT("first key after the ring was emptied", FIRSTPUSH);
    SUB_REPORT("typed character: insert + snapshot push", FUNC_SUMMARY(T));
    SUB_REPORT("  of which the chain's insertion", FUNC_SUMMARY(INSERT));
    SUB_REPORT("  of which the snapshot push", FUNC_SUMMARY(PUSH));
    const double NAIVE = double(UNDOTOTAL) * double(BYTES);
    std::printf("%-52s %9.2f MB (whole copies: %.1f MB)\n", "ring memory after typing in one place",
                double(FUNC_UNDOMEMORY()) / 1e6, NAIVE / 1e6);

    // 2. The same through the input dispatcher (layout included).
    SUB_LOAD(TEXT, int64_t(BYTES / 2));
    T.clear();
    for (int K = 0; K < KEYS / 4; ++K) {
        SUB_ADDKEYHITTOKEYBUFFER('a' + K % 26);
        const auto A = CLOCK::now();
        FUNC_STATEUPDATE();
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    SUB_REPORT("typed character through the dispatcher", FUNC_SUMMARY(T));

    // 3. Edits that alternate between the two ends of the text.
    SUB_LOAD(TEXT, 0);
    const int32_t FIRSTCELL = FUNC_NEXTCELL(BOC);
    const int32_t LASTCELL = FUNC_PREVCELL(EOC);
    T.clear();
    for (int K = 0; K < KEYS; ++K) {
        const auto A = CLOCK::now();
        SUB_INSERTSTRING("x", K % 2 ? LASTCELL : FIRSTCELL);
        SUB_PUSHUNDO();
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    SUB_REPORT("edit at alternating ends: insert + push", FUNC_SUMMARY(T));
    std::printf("%-52s %9.2f MB\n", "ring memory after edits at both ends", double(FUNC_UNDOMEMORY()) / 1e6);

    // 4. Undo and redo over the full ring.
    T.clear();
    std::vector<double> R;
    for (int K = 0; K < ROUNDS; ++K) {
        auto A = CLOCK::now();
        SUB_SINGLEUNDO();
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    for (int K = 0; K < ROUNDS; ++K) {
        auto A = CLOCK::now();
        SUB_SINGLEREDO();
        R.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    SUB_REPORT("undo", FUNC_SUMMARY(T));
    SUB_REPORT("redo", FUNC_SUMMARY(R));
    // 4b. The first undo after the text grew by a pasted tenth: the cell
    // array has room for the text it goes back to.
    SUB_LOAD(TEXT, int64_t(BYTES / 2));
    SUB_PUSHUNDO();
    SUB_INSERTSTRING(TEXT.substr(0, BYTES / 10), ID1);
    SUB_PUSHUNDO();
    const int64_t BEFORE = RESIDENT();
    SUB_RESETPEAK();
    const auto UA = CLOCK::now();
    SUB_SINGLEUNDO();
    const double UNDOMS = MILLISECONDS(UA, CLOCK::now());
    std::printf("%-52s %9.3f ms, peak resident %+.1f MB\n", "first undo after the text grew by a tenth", UNDOMS,
                double(FUNC_PEAKRESIDENT() - BEFORE) / 1e6);

    // 5. Tab switch away and back.
    T.clear();
    for (int K = 0; K < (LARGE ? 3 : 20); ++K) {
        auto A = CLOCK::now();
        SUB_TABSELECT(2, TABSTANDARDTOTAL);
        SUB_TABSELECT(1, TABSTANDARDTOTAL);
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    SUB_REPORT("tab switch to an empty tab and back", FUNC_SUMMARY(T));

    fs::current_path(PREVIOUS);
    std::error_code IGNORED;
    fs::remove_all(ROOT, IGNORED);
    return 0;
}
