// First use beside the editors users compare it with, measured in one run:
// whole processes to the first frame (no file, a 10 MB file, a 100 MB file)
// with the headless backend, against vim (and nvim where installed) opening
// the same files and drawing once; the peak memory of each and the memory
// per character of a loaded text; and, inside one process, a paste of
// 10 MB, and the first typed key after a 100 MB load, with the history on
// from the start.
// Targets: first frame 1.2x vim, files 1.5x vim, 10 bytes a character,
// paste under 0.2 s, first key under 50 ms.
#include <fcntl.h>
#include <sys/resource.h>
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
#include "bench/bench_process.h"
#include "bench/bench_start.h"
#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/tabs.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

namespace fs = std::filesystem;

void SUB_PRESS(int32_t CODE) {
    HeadlessPushKey(CODE);
    HeadlessPushKey(-CODE);
}

// The child: start-up with the file named (if any) and the first frame,
// then out at once.
int FUNC_CHILD(const std::string& FILE) {
    SUB_BENCHSTART(FILE);
    std::fflush(stdout);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "child") return FUNC_CHILD(argc >= 3 ? argv[2] : "");
    if (!fs::is_directory(fs::path(VORN_PROGRAM_DIR) / "bin")) {
        std::printf("no program folder at %s: build the data first\n", VORN_PROGRAM_DIR);
        return 1;
    }
    const fs::path DIR = fs::temp_directory_path() / ("vorn_bench_firstuse_" + std::to_string(getpid()));
    fs::create_directories(DIR);
    const fs::path TEN = FUNC_PROSEFILE(DIR, 10), HUNDRED = FUNC_PROSEFILE(DIR, 100);
    const double TENCHARS = double(fs::file_size(TEN)), HUNDREDCHARS = double(fs::file_size(HUNDRED));
    const std::string SELF = fs::canonical("/proc/self/exe").string();

    struct ANCHOR {
        const char* NAME;
        std::vector<std::string> ARGS;  // the file's name follows
    };
    std::vector<ANCHOR> ANCHORS;
    for (const char* EDITOR : {"vim", "nvim"})
        if (FUNC_HAVE(EDITOR))
            ANCHORS.push_back(
                {EDITOR, {EDITOR, "-i", "NONE", "-n", "-X", "--not-a-term", "-c", "redraw", "-c", "qa!"}});

    struct CASE {
        const char* WHAT;
        std::string FILE;
        double TARGET;  // times the first anchor
        int ROUNDS;
    } CASES[] = {
        {"first frame, no file", "", 1.2, 15},
        {"10 MB file to the first frame", TEN.string(), 1.5, 5},
        {"100 MB file to the first frame", HUNDRED.string(), 1.5, 3},
    };
    // "inside" skips the whole processes.
    const bool WHOLE = !(argc >= 2 && std::string(argv[1]) == "inside");
    if (WHOLE)
        std::printf("%-34s %10s %10s   %s\n", "whole process, headless", "Vorn s", "peak MB", "anchors (s, peak MB)");
    double NOFILEPEAK = 0;
    for (const CASE& C : CASES) {
        if (!WHOLE) break;
        std::vector<std::string> ARGS{SELF, "child"};
        if (!C.FILE.empty()) ARGS.push_back(C.FILE);
        const RUN OURS = FUNC_RUN(ARGS, C.ROUNDS);
        if (C.FILE.empty()) NOFILEPEAK = OURS.PEAKMB;
        std::printf("%-34s %10.3f %10.1f  ", C.WHAT, OURS.SECONDS, OURS.PEAKMB);
        double FIRST = -1;
        for (const ANCHOR& A : ANCHORS) {
            std::vector<std::string> AARGS = A.ARGS;
            if (!C.FILE.empty()) AARGS.push_back(C.FILE);
            const RUN THEIRS = FUNC_RUN(AARGS, C.ROUNDS);
            if (FIRST < 0) FIRST = THEIRS.SECONDS;
            std::printf(" %s %.3f s %.1f MB", A.NAME, THEIRS.SECONDS, THEIRS.PEAKMB);
        }
        if (FIRST > 0) std::printf("  ratio %.1fx (target %.1fx)", OURS.SECONDS / FIRST, C.TARGET);
        if (!C.FILE.empty())
            std::printf("  %.1f bytes a character",
                        (OURS.PEAKMB - NOFILEPEAK) * 1048576.0 / (C.FILE == TEN.string() ? TENCHARS : HUNDREDCHARS));
        std::printf("\n");
    }
    if (WHOLE && ANCHORS.empty()) std::printf("(vim and nvim are not installed: no anchor)\n");

    // Inside one process: a paste of 10 MB into an empty text, and the first
    // key after a load of 100 MB (the history is on from the start).
    fs::current_path(fs::path(VORN_PROGRAM_DIR) / "bin");
    HeadlessReset();
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
    // What start-up left for after the first frame (the picture, the
    // dictionary) is done first: the paste is timed alone.
    FUNC_TAKEPENDINGPICTURE(true);
    SUB_MAINLOOPPASS();
    HeadlessSetClipboard(FUNC_PROSE(size_t(10) << 20, "\n"));
    int64_t BEFORE = RESIDENT();
    auto T0 = CLOCK::now();
    HeadlessPushKey(KEYBOARDLEFTCTRL);
    SUB_PRESS('v');
    HeadlessPushKey(-KEYBOARDLEFTCTRL);
    SUB_MAINLOOPPASS();
    std::printf("%-34s %10.3f s, %+.1f MB resident (target 0.2 s)\n", "paste of 10 MB (Ctrl+V)",
                SECONDS(T0, CLOCK::now()), double(RESIDENT() - BEFORE) / 1e6);

    HeadlessReset();
    HeadlessSetCommandLine({HUNDRED.string()});
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
    FUNC_TAKEPENDINGPICTURE(true);
    SUB_MAINLOOPPASS();
    BEFORE = RESIDENT();
    T0 = CLOCK::now();
    SUB_PRESS('x');
    SUB_MAINLOOPPASS();
    std::printf("%-34s %10.3f s, %+.1f MB resident (target 0.05 s; text now %lld characters, history at %d)\n",
                "first key, history on, 100 MB", SECONDS(T0, CLOCK::now()), double(RESIDENT() - BEFORE) / 1e6,
                (long long)FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), EOC), int(UNDOINDEX));
    fs::remove_all(DIR);
    return 0;
}
