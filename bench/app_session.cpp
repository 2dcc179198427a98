// Session journal figures, each beside the same with the journal off: a
// typed key's cost on the program thread, the longest pause of the main loop
// after a 30 MB paste, the bytes written for ten replayed minutes of typing
// (a commit a key, as typing at 5 characters a second makes them) scaled to
// an hour, and the start that brings back a 100 MB tab after 10,000
// scattered edits against the plain load of its file, with the memory the
// journal holds against the text.
// Targets: a key under 0.05 ms more, no pause over 5 ms, the restore at most
// 1.5 times the plain load, the journal's memory under 5 % of the text.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/chainindex.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

void START(bool KEEP, const std::vector<std::string>& ARGUMENTS = {}) {
    HeadlessReset(43200.0, 2026, 12, 14);
    HeadlessKeepSession(KEEP);
    HeadlessSetCommandLine(ARGUMENTS);
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
}

// Bytes this process has handed to write calls so far.
int64_t WRITTEN() {
    std::ifstream IN("/proc/self/io");
    std::string KEY;
    int64_t VALUE = 0;
    while (IN >> KEY >> VALUE)
        if (KEY == "wchar:") return VALUE;
    return 0;
}

void REPORT(const char* WHAT, bool KEEP, const FIGURES& F) {
    std::printf("%-34s %-12s mean %8.4f ms   p99 %8.4f ms   max %8.4f ms\n", WHAT, KEEP ? "journal on" : "journal off",
                F.MEAN, F.P99, F.MAX);
}

void TYPING(bool KEEP) {
    START(KEEP);
    std::vector<double> KEYS;
    for (int K = 0; K < 3000; K++) {
        const auto A = CLOCK::now();
        SUB_INSERTSTRING(std::string(1, char('a' + K % 26)), ID1);
        SUB_HISTORYTYPED();
        SUB_JOURNALPASS();
        KEYS.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    REPORT("typed key (edit, history, journal)", KEEP, FUNC_SUMMARY(KEYS));
}

void PASTE(bool KEEP) {
    START(KEEP);
    const std::string BIG = FUNC_PROSE(30 << 20, "\r");
    const auto A = CLOCK::now();
    SUB_INSERTSTRING(BIG, ID1);
    SUB_HISTORYPUSH();
    const double INSERT = MILLISECONDS(A, CLOCK::now());
    // The main loop's passes while the writer takes the paste.
    std::vector<double> PASSES;
    const auto END = CLOCK::now() + std::chrono::seconds(2);
    while (CLOCK::now() < END) {
        const auto B = CLOCK::now();
        SUB_JOURNALPASS();
        HeadlessTypeText("x");
        SUB_MAINLOOPPASS();
        PASSES.push_back(MILLISECONDS(B, CLOCK::now()));
    }
    std::printf("30 MB paste, %-12s          insert %8.1f ms; passes after it: ", KEEP ? "journal on" : "journal off",
                INSERT);
    const FIGURES F = FUNC_SUMMARY(PASSES);
    std::printf("mean %.3f ms, max %.3f ms\n", F.MEAN, F.MAX);
}

void HOUR() {
    START(true);
    const int64_t BEFORE = WRITTEN();
    constexpr int KEYS = 3000;  // ten minutes at 5 characters a second
    for (int K = 0; K < KEYS; K++) {
        SUB_INSERTSTRING(std::string(1, char('a' + K % 26)), ID1);
        SUB_HISTORYTYPED();
        SUB_JOURNALDURABLE();
    }
    const double MB = double(WRITTEN() - BEFORE) * 6 / (1 << 20);
    std::printf("an hour of typing (5 a second)     %.1f MB written (%.0f bytes a key)\n", MB,
                double(WRITTEN() - BEFORE) / KEYS);
}

void RESTORE() {
    const std::string FILE = (fs::current_path() / "big.txt").string();
    {
        std::ofstream OUT(FILE, std::ios::binary);
        OUT << FUNC_PROSE(100 << 20, "\n");
    }
    auto A = CLOCK::now();
    START(false, {FILE});
    const double PLAIN = MILLISECONDS(A, CLOCK::now());
    SUB_ENDJOURNAL(false);
    fs::remove_all("../save");
    START(true, {FILE});
    std::mt19937 RANDOM(5);
    const int64_t CELLS = FUNC_TEXTCELLS();
    for (int K = 0; K < 10000; K++) {
        const int32_t AT = FUNC_CELLATRANK(int64_t(RANDOM() % uint64_t(CELLS)));
        SUB_INSERTSTRING("edit", AT);
        if (K % 100 == 0) SUB_JOURNALPASS();
    }
    SUB_JOURNALDURABLE();
    const double MEMORY = double(FUNC_JOURNALMEMORY());
    const std::string EDITED = FUNC_WHOLETEXT();
    SUB_ENDJOURNAL(false);
    A = CLOCK::now();
    START(true);
    const double BACK = MILLISECONDS(A, CLOCK::now());
    const bool SAME = FUNC_WHOLETEXT() == EDITED;
    std::printf("100 MB tab, 10,000 scattered edits  restored in %.0f ms against a plain load of %.0f ms (%.2fx)%s\n",
                BACK, PLAIN, BACK / PLAIN, SAME ? "" : "  TEXT DIFFERS");
    std::printf("journal memory                      %.2f MB, %.3f %% of the text\n", MEMORY / (1 << 20),
                100 * MEMORY / double(CELLS));
    SUB_ENDJOURNAL(false);
}

}  // namespace

int main() {
    const fs::path ROOT = fs::temp_directory_path() / ("vorn-session-bench-" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    fs::current_path(ROOT / "bin");
    for (const bool KEEP : {false, true}) TYPING(KEEP);
    for (const bool KEEP : {false, true}) PASTE(KEEP);
    HOUR();
    RESTORE();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(ROOT);
}
