// Figures of loading a file for the user: a 10 MB file of UTF-8 (decoded to
// code page 437 bytes) beside a 10 MB ASCII file, read alone and named at
// start to the first frame; the anchor is the plain whole-file reading of
// the ASCII file in the same run. Decoding may cost at most 20 %.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "core/fileread.h"
#include "core/filetext.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// About BYTES of lines of LINE.
std::string FUNC_REPEATED(const std::string& LINE, size_t BYTES) {
    std::string T;
    T.reserve(BYTES + LINE.size());
    while (T.size() < BYTES) T += LINE;
    return T;
}

template <class RUN>
double FUNC_MEDIANMS(RUN STEP, int TIMES = 7) {
    std::vector<double> T;
    for (int K = 0; K < TIMES; K++) {
        const CLOCK::time_point A = CLOCK::now();
        STEP();
        T.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    return FUNC_MEDIAN(T);
}

}  // namespace

int main() {
    const fs::path BIN = fs::path(VORN_PROGRAM_DIR) / "bin";
    if (!fs::is_directory(BIN)) {
        std::printf("no program folder at %s: build the data first\n", BIN.c_str());
        return 1;
    }
    fs::current_path(BIN);
    HeadlessReset();
    const size_t SIZE = size_t(10) << 20;
    const std::string STEM = (fs::temp_directory_path() / ("vorn_benchtext_" + std::to_string(getpid()))).string();
    struct FILE {
        const char* WHAT;
        std::string PATH;
    };
    const FILE FILES[] = {
        {"ASCII", STEM + "_ascii.txt"},
        {"UTF-8 (decoded)", STEM + "_utf8.txt"},
        {"UTF-8 outside 437 (bytes)", STEM + "_outside.txt"},
    };
    const std::string LINES[] = {
        "The quick brown fox jumps over the lazy dog, again and again.\n",
        "Ça coûte 5 £ à Zürich, où l'été est très chaud; naïve façade.\n",
        "Ça coûte 5 € à Zürich — où l'été est très chaud; “naïve”.\n",
    };
    for (int K = 0; K < 3; K++) std::ofstream(FILES[K].PATH, std::ios::binary) << FUNC_REPEATED(LINES[K], SIZE);

    const double ANCHOR = FUNC_MEDIANMS([&] { FUNC_INPUTFILETOSTRING(FILES[0].PATH); });
    std::printf("anchor: plain whole-file reading, 10 MB ASCII:  %7.1f ms\n", ANCHOR);
    double READ[3], START[3];
    for (int K = 0; K < 3; K++) {
        READ[K] = FUNC_MEDIANMS([&] { FUNC_READFILETEXT(FILES[K].PATH); });
        START[K] = FUNC_MEDIANMS(
            [&] {
                HeadlessReset();
                HeadlessSetCommandLine({FILES[K].PATH});
                SUB_STARTUP();
                SUB_MAINLOOPPASS();
            },
            5);
    }
    for (int K = 0; K < 3; K++)
        std::printf("%-27s read %7.1f ms (%+5.1f %% of ASCII), start to first frame %7.1f ms (%+5.1f %%)\n",
                    FILES[K].WHAT, READ[K], 100 * (READ[K] / READ[0] - 1), START[K], 100 * (START[K] / START[0] - 1));
    std::printf("target: the decoded UTF-8 load costs at most 20 %% more than the ASCII load: %s\n",
                START[1] <= 1.2 * START[0] ? "met" : "NOT met");
    // The hash a load takes of the bytes it read (to tell later a file
    // rewritten with its size and time put back), against the read of a
    // 100 MB file it is part of.
    {
        const std::string BIG = (fs::temp_directory_path() / "vorn-bench-hash.txt").string();
        std::ofstream(BIG, std::ios::binary) << std::string(100 << 20, 'a');
        std::string BYTES(100 << 20, 'a');
        volatile uint64_t SINK = 0;
        const double HASH = FUNC_MEDIANMS([&] { SINK = SINK + FileHash(BYTES.data(), BYTES.size()); });
        const double LOAD = FUNC_MEDIANMS([&] { FUNC_READFILETEXT(BIG); }, 5);
        std::printf("hash of 100 MB as read: %7.1f ms (%.1f GB/s), %4.1f %% of its load (%.1f ms)\n", HASH,
                    0.1048576 / (HASH / 1e3), 100 * HASH / LOAD, LOAD);
        fs::remove(BIG);
    }
    for (const FILE& F : FILES) fs::remove(F.PATH);
    return 0;
}
