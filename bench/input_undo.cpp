// Undo ring figures: the cost of a typed character with history on in a
// 1 MB text (insertion plus the whole-text snapshot), undo and redo, and the
// memory the ring holds against the 256 whole copies it stands for. First,
// the history as it runs from the start: a 100 MB file opened, then 256
// typed steps spread over it and undone again, with the history on beside
// the same with the history off, each in a process of its own.
// Targets (history on from the start, 100 MB): at most 1.5 bytes a
// character more than with the history off, a typed key under 1 ms, an
// undo under 50 ms.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/fileread.h"
#include "core/tabs.h"
#include "core/view.h"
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
        if (LINE.starts_with("VmHWM:")) return std::atoll(LINE.c_str() + 6) * 1024;
    return 0;
}
void SUB_RESETPEAK() { std::ofstream("/proc/self/clear_refs") << "5"; }

// ---------------------------------------------------------------- history from the start
// What one process measured: resident memory after start-up, after the
// file was opened and after the steps, the peak over the load and the
// steps, and the timings of the typed keys and of the undos (milliseconds).
struct STARTFIGURES {
    int64_t STARTED, LOADED, STEPPED, PEAK;
    FIGURES KEY, UNDO, REDO;
    double KEYMAXKEPT;  // the slowest typed key that did not grow the cell array
    int32_t GREW;       // typed keys that grew the cell array (EOC moved)
    double KEYMAXGREW;  // the slowest of those
    double WRAP;        // the redo past the newest step, to the oldest
};

constexpr int STARTSTEPS = 256;

// One key press through the dispatcher, timed; the modifier, when given, is
// held around it.
double FUNC_TIMEDKEY(int32_t CODE, int32_t MODIFIER = 0) {
    if (MODIFIER != 0) {
        SUB_ADDKEYHITTOKEYBUFFER(MODIFIER);
        FUNC_STATEUPDATE();
    }
    SUB_ADDKEYHITTOKEYBUFFER(CODE);
    const auto A = CLOCK::now();
    FUNC_STATEUPDATE();
    const double MS = MILLISECONDS(A, CLOCK::now());
    if (MODIFIER != 0) {
        SUB_ADDKEYHITTOKEYBUFFER(-MODIFIER);
        FUNC_STATEUPDATE();
    }
    return MS;
}

// In a process of its own (so that its memory figures are its own): the
// editor started, the history on or off, the file opened as start-up opens
// the one named on the command line, then STARTSTEPS typed keys at places
// spread over the text, each a step of its own (a second apart), and as
// many undos and redos with the history on.
STARTFIGURES FUNC_STARTRUN(bool HISTORY, const fs::path& FILE) {
    HeadlessReset();
    SUB_STARTUP();
    UNDOTOGGLE = HISTORY ? 1 : -1;
    STARTFIGURES F{};
    F.STARTED = RESIDENT();
    SUB_RESETPEAK();
    SUB_EMPTYUNDO();
    SUB_UNDOLOADTEXT(FUNC_INPUTFILETOSTRING(FILE.string()), true);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    F.LOADED = RESIDENT();
    const int64_t N = FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), EOC);
    std::vector<double> KEYS, UNDOS, REDOS;
    for (int K = 0; K < STARTSTEPS; ++K) {
        // Places in a scattered order over the whole text.
        const int64_t AT = (int64_t(K) * 97 % STARTSTEPS) * (N / STARTSTEPS) + K;
        ID1 = FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(AT + 1));
        const int32_t LINEEND = FUNC_NEARESTCR(FUNC_PREVCELL(ID1), false);
        STARTINDEX = LINEEND == 0 ? FUNC_NEXTCELL(BOC) : FUNC_NEXTCELL(LINEEND);
        ID2 = ID1;
        SUB_MAPANDCALIBRATE();
        HeadlessAdvanceClock(1.5);
        const int32_t ROOM = EOC;
        KEYS.push_back(FUNC_TIMEDKEY('a' + K % 26));
        if (EOC != ROOM) {
            F.GREW++;
            F.KEYMAXGREW = std::max(F.KEYMAXGREW, KEYS.back());
        } else {
            F.KEYMAXKEPT = std::max(F.KEYMAXKEPT, KEYS.back());
        }
    }
    F.STEPPED = RESIDENT();
    F.PEAK = FUNC_PEAKRESIDENT();
    F.KEY = FUNC_SUMMARY(KEYS);
    if (HISTORY) {
        // The full ring holds the steps back to the oldest it keeps; one
        // redo more wraps around to that oldest step, all steps at once.
        for (int K = 1; K < STARTSTEPS; ++K) UNDOS.push_back(FUNC_TIMEDKEY('z', KEYBOARDLEFTCTRL));
        for (int K = 1; K < STARTSTEPS; ++K) REDOS.push_back(FUNC_TIMEDKEY('y', KEYBOARDLEFTCTRL));
        F.UNDO = FUNC_SUMMARY(UNDOS);
        F.REDO = FUNC_SUMMARY(REDOS);
        F.WRAP = FUNC_TIMEDKEY('y', KEYBOARDLEFTCTRL);
    }
    return F;
}

// Runs FUNC_STARTRUN in a child process and reads its figures back.
bool FUNC_STARTCHILD(bool HISTORY, const fs::path& FILE, STARTFIGURES& F) {
    int PIPE[2];
    if (pipe(PIPE) != 0) return false;
    std::fflush(stdout);
    const pid_t CHILD = fork();
    if (CHILD == 0) {
        close(PIPE[0]);
        const STARTFIGURES OUT = FUNC_STARTRUN(HISTORY, FILE);
        const ssize_t WROTE = write(PIPE[1], &OUT, sizeof OUT);
        _exit(WROTE == ssize_t(sizeof OUT) ? 0 : 1);
    }
    close(PIPE[1]);
    size_t GOT = 0;
    while (GOT < sizeof F) {
        const ssize_t R = read(PIPE[0], reinterpret_cast<char*>(&F) + GOT, sizeof F - GOT);
        if (R <= 0) break;
        GOT += size_t(R);
    }
    close(PIPE[0]);
    int STATUS = 0;
    waitpid(CHILD, &STATUS, 0);
    return GOT == sizeof F && WIFEXITED(STATUS) && WEXITSTATUS(STATUS) == 0;
}

void SUB_STARTROWS(double MEGABYTES, const fs::path& ROOT) {
    const fs::path FILE = ROOT / "start.txt";
    {
        std::ofstream OUT(FILE, std::ios::binary);
        const std::string MB = FUNC_PROSE(size_t(1) << 20, "\n");
        for (int K = 0; K < int(MEGABYTES); ++K) OUT << MB;
    }
    const double CHARS = double(fs::file_size(FILE));
    STARTFIGURES OFF{}, ON{};
    if (!FUNC_STARTCHILD(false, FILE, OFF) || !FUNC_STARTCHILD(true, FILE, ON)) {
        std::printf("history from the start: a child process failed\n");
        return;
    }
    fs::remove(FILE);
    std::printf("history from the start: a %.0f MB file opened, %d typed steps spread over it\n", MEGABYTES,
                STARTSTEPS);
    std::printf("%-28s %12s %12s %12s\n", "", "history off", "history on", "on - off");
    const auto ROW = [&](const char* WHAT, double A, double B, const char* TARGET) {
        std::printf("%-28s %12.3f %12.3f %+12.3f  %s\n", WHAT, A, B, B - A, TARGET);
    };
    ROW("bytes a character, loaded", double(OFF.LOADED - OFF.STARTED) / CHARS, double(ON.LOADED - ON.STARTED) / CHARS,
        "");
    ROW("bytes a character, stepped", double(OFF.STEPPED - OFF.STARTED) / CHARS,
        double(ON.STEPPED - ON.STARTED) / CHARS, "(target on - off <= 1.5)");
    ROW("bytes a character, peak", double(OFF.PEAK - OFF.STARTED) / CHARS, double(ON.PEAK - ON.STARTED) / CHARS,
        "(target on - off <= 1.5)");
    ROW("typed key, mean ms", OFF.KEY.MEAN, ON.KEY.MEAN, "");
    ROW("typed key, p99 ms", OFF.KEY.P99, ON.KEY.P99, "");
    ROW("typed key, max ms", OFF.KEY.MAX, ON.KEY.MAX, "");
    char GROWTH[96];
    std::snprintf(GROWTH, sizeof GROWTH, "(target on < 1 ms; %d and %d keys grew the cell array)", OFF.GREW, ON.GREW);
    ROW("  without array growth", OFF.KEYMAXKEPT, ON.KEYMAXKEPT, GROWTH);
    ROW("  keys that grew the array", OFF.KEYMAXGREW, ON.KEYMAXGREW, "(the slowest)");
    std::printf("%-28s %12s   %.3f / %.3f / %.3f  (mean / p99 / max of %d; target max < 50 ms)\n", "undo (Ctrl+Z) ms",
                "Disabled", ON.UNDO.MEAN, ON.UNDO.P99, ON.UNDO.MAX, STARTSTEPS - 1);
    std::printf("%-28s %12s   %.3f / %.3f / %.3f\n", "redo (Ctrl+Y) ms", "Disabled", ON.REDO.MEAN, ON.REDO.P99,
                ON.REDO.MAX);
    std::printf("%-28s %12s   %.3f  (the ring wraps round: all %d steps at once)\n", "redo past the newest, ms",
                "Disabled", ON.WRAP, STARTSTEPS - 1);
}

}  // namespace

// The first argument, when given, is the size of the text in MB (1 by
// default); large texts take fewer rounds. The second is the size of the
// file opened with the history from the start (100 MB by default; 0 leaves
// those rows out).
int main(int ARGC, char** ARGV) {
    // Start-up runs in a scratch program folder (no data files needed).
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_undo_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    // The processes that open the large file start from a small parent.
    const double STARTMB = ARGC > 2 ? std::atof(ARGV[2]) : 100.0;
    if (STARTMB > 0) SUB_STARTROWS(STARTMB, ROOT);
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
