// Undo ring figures: the cost of a typed character with history on in a
// 1 MB text (insertion plus the whole-text snapshot), undo and redo, and the
// memory the ring holds against the 256 whole copies it stands for.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/core.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
// About BYTES of text in lines of 64 characters.
std::string FUNC_TEXT(size_t BYTES) {
    std::string T;
    T.reserve(BYTES);
    const std::string LINE = "The quick brown fox jumps over the lazy dog, again and again.";
    while (T.size() + LINE.size() + 1 <= BYTES) T += LINE + "\r";
    T.append(BYTES - T.size(), 'z');
    return T;
}

void SUB_LOAD(const std::string& TEXT, int64_t AT) {
    SUB_INITTEXTCHAIN(TEXT);
    const int32_t FIRST = THECHAIN[BOC].NEXTCELL;
    ID1 = FUNC_NTHP(FIRST, int32_t(AT + 1));
    STARTINDEX = ID1;
    ID2 = ID1;
    SUB_EMPTYUNDO();
    SUB_MAPANDCALIBRATE();
}

void SUB_REPORT(const char* WHAT, const FIGURES& F) {
    std::printf("%-52s mean %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", WHAT, F.MEAN, F.P99, F.MAX);
}

}  // namespace

int main() {
    // Start-up runs in a scratch program folder (no data files needed).
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_undo_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    HeadlessReset();
    SUB_STARTUP();
    UNDOTOGGLE = 1;

    const size_t BYTES = 1 << 20;
    const std::string TEXT = FUNC_TEXT(BYTES);
    const int KEYS = 600;

    // 1. A typed character in the middle of the text: insertion and push.
    // The first push after the ring was emptied copies the whole text.
    SUB_LOAD(TEXT, int64_t(BYTES / 2));
    std::vector<double> T, INSERT, PUSH;
    for (int ROUND = 0; ROUND < 20; ++ROUND) {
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
    SUB_REPORT("first key after the ring was emptied (20 rounds)", FIRSTPUSH);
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
    const int32_t FIRSTCELL = THECHAIN[BOC].NEXTCELL;
    const int32_t LASTCELL = THECHAIN[EOC].PREVCELL;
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
    for (int K = 0; K < 100; ++K) {
        auto A = CLOCK::now();
        SUB_SINGLEUNDO();
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    for (int K = 0; K < 100; ++K) {
        auto A = CLOCK::now();
        SUB_SINGLEREDO();
        R.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    SUB_REPORT("undo (chain rebuilt from the snapshot)", FUNC_SUMMARY(T));
    SUB_REPORT("redo", FUNC_SUMMARY(R));

    // 5. Tab switch away and back.
    T.clear();
    for (int K = 0; K < 20; ++K) {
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
