// Figures of start-up and the data it reads: the whole start-up in the
// program folder (its dictionary, help files and picture), the dictionary
// alone (dimensioning, loading, look-ups), whole-file reading of a large
// file, and the cost of an idle main-loop pass.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/dictionary.h"
#include "core/fileread.h"
#include "core/view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

int main() {
    namespace fs = std::filesystem;
    const fs::path BIN = fs::path(VORN_PROGRAM_DIR) / "bin";
    if (!fs::is_directory(BIN)) {
        std::printf("no program folder at %s: build the data first\n", BIN.c_str());
        return 1;
    }
    fs::current_path(BIN);
    HeadlessReset();

    const int64_t MEMORY0 = RESIDENT();
    CLOCK::time_point T0 = CLOCK::now();
    SUB_STARTUP();
    CLOCK::time_point T1 = CLOCK::now();
    std::printf("start-up in the program folder:     %8.1f ms, %6.1f MB more resident\n", 1e3 * SECONDS(T0, T1),
                double(RESIDENT() - MEMORY0) / 1e6);
    // The first pass of the main loop presents the first frame.
    SUB_MAINLOOPPASS();
    std::printf("first presented frame, no file:     %8.1f ms, %6.1f MB resident in all\n",
                1e3 * SECONDS(T0, CLOCK::now()), double(RESIDENT()) / 1e6);

    {
        // A file of 10 MB named on the command line, to the first frame.
        const fs::path FILE10 = fs::temp_directory_path() / ("vorn_bench10_" + std::to_string(getpid()) + ".txt");
        {
            std::ofstream OUT(FILE10, std::ios::binary);
            const std::string LINE = "The quick brown fox jumps over the lazy dog, again and again.\r\n";
            for (size_t WRITTEN = 0; WRITTEN < 10u << 20; WRITTEN += LINE.size()) OUT << LINE;
        }
        HeadlessSetCommandLine({FILE10.string()});
        const int64_t BEFORE = RESIDENT();
        T0 = CLOCK::now();
        SUB_STARTUP();
        SUB_MAINLOOPPASS();
        T1 = CLOCK::now();
        const int64_t GROWN = RESIDENT();
        const double CHARACTERS = double(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), EOC));
        std::printf("a 10 MB file to the first frame:    %8.1f ms, %6.1f bytes more resident per character\n",
                    1e3 * SECONDS(T0, T1), double(GROWN - BEFORE) / CHARACTERS);
        // The file's own parts once more, with the file in the page cache
        // and the array already grown: reading it, the chain, the layout and
        // the frame.
        T0 = CLOCK::now();
        const std::string TEXT = FUNC_INPUTFILETOSTRING(FILE10.string());
        T1 = CLOCK::now();
        SUB_INITTEXTCHAIN(TEXT);
        STARTINDEX = ID1 = ID2 = FUNC_NEXTCELL(BOC);
        CLOCK::time_point T2 = CLOCK::now();
        SUB_MAPANDCALIBRATE();
        SUB_PRINTECHOEVERYTHING();
        CLOCK::time_point T3 = CLOCK::now();
        std::printf("  again: reading %.1f ms, the chain %.1f ms, layout and frame %.1f ms\n", 1e3 * SECONDS(T0, T1),
                    1e3 * SECONDS(T1, T2), 1e3 * SECONDS(T2, T3));
        HeadlessSetCommandLine({});
        fs::remove(FILE10);
    }

    T0 = CLOCK::now();
    SUB_DICTIONARYCLEAR();
    T1 = CLOCK::now();
    SUB_DICTIONARYLOAD(DICTIONARYFILE);
    CLOCK::time_point T2 = CLOCK::now();
    size_t USED = 0;
    for (size_t SLOT = 0; SLOT < DICTIONARY.size(); ++SLOT)
        if (FUNC_DICTIONARYKNOWS(SLOT)) USED++;
    std::printf("dictionary: dimension %8.1f ms, load %8.1f ms, %zu slots taken\n", 1e3 * SECONDS(T0, T1),
                1e3 * SECONDS(T1, T2), USED);

    const char* WORDS[] = {"editor", "apple", "zebra", "Quantum", "unknownword", "the"};
    const int LOOKUPS = 1000000;
    size_t SIZE = 0;
    T0 = CLOCK::now();
    for (int I = 0; I < LOOKUPS; I++) SIZE += FUNC_DICTIONARYLOOKUP(WORDS[I % 6]).size();
    T1 = CLOCK::now();
    std::printf("dictionary look-up:                 %8.1f ns each (%zu)\n", 1e9 * SECONDS(T0, T1) / LOOKUPS,
                SIZE % 10);

    // A dictionary file that is one line of 64 MB (no line end): its end is
    // searched for once, not again with every piece read.
    const fs::path LONGLINE = fs::temp_directory_path() / ("vorn_bench_line_" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream OUT(LONGLINE, std::ios::binary);
        const std::string PART(1 << 20, 'x');
        for (int I = 0; I < 64; I++) OUT << PART;
    }
    T0 = CLOCK::now();
    SUB_DICTIONARYLOAD(LONGLINE.string());
    T1 = CLOCK::now();
    std::printf("dictionary file of one 64 MB line:  %8.1f ms\n", 1e3 * SECONDS(T0, T1));
    fs::remove(LONGLINE);

    const fs::path BIG = fs::temp_directory_path() / ("vorn_bench_" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream OUT(BIG, std::ios::binary);
        const std::string LINE = "The quick brown fox jumps over the lazy dog, again and again.\r\n";
        for (size_t WRITTEN = 0; WRITTEN < 20u * 1000 * 1000; WRITTEN += LINE.size()) OUT << LINE;
    }
    T0 = CLOCK::now();
    const std::string TEXT = FUNC_INPUTFILETOSTRING(BIG.string());
    T1 = CLOCK::now();
    std::printf("whole-file reading of 20 MB:        %8.1f ms (%zu bytes)\n", 1e3 * SECONDS(T0, T1), TEXT.size());
    fs::remove(BIG);

    SUB_INITTEXTCHAIN("");
    STARTINDEX = ID1 = ID2 = FUNC_NEXTCELL(BOC);
    SUB_MAPANDCALIBRATE();
    const int PASSES = 1200;
    T0 = CLOCK::now();
    for (int I = 0; I < PASSES; I++) SUB_MAINLOOPPASS();
    T1 = CLOCK::now();
    std::printf("idle main-loop pass (animation on): %8.3f ms each\n", 1e3 * SECONDS(T0, T1) / PASSES);
    return 0;
}
