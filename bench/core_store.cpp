// What a text costs the chain's store once loaded, inside processes of
// their own: a typed key in a 100 MB text after 10,000 edits spread over it,
// and Ctrl+End and find next on a 10 MB single line the first time after the
// load and again. (The loads themselves beside vim: bench_app_load.)
// Targets: the key under 1 ms, Ctrl+End / find next the first time within
// 20 / 30 ms.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_keys.h"
#include "bench/bench_process.h"
#include "bench/bench_start.h"
#include "bench/bench_timing.h"
#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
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

// The children: each loads its file and shows the first frame, then
// measures and writes its figures to OUT.
int FUNC_CHILD(const std::string& MODE, const std::string& TEXTFILE, const std::string& OUT) {
    SUB_BENCHSTART(TEXTFILE);
    std::FILE* F = std::fopen(OUT.c_str(), "w");
    if (MODE.rfind("jump", 0) == 0 || MODE.rfind("find", 0) == 0) {
        SEARCHLIST[1] = "NEEDLE";
        const auto ROUTINE = MODE.rfind("jump", 0) == 0 ? SUB_JUMPTOBOTTOM : SUB_FINDNEXT;
        const auto HOME = [] {
            ID1 = ID2 = STARTINDEX = FUNC_NEXTCELL(BOC);
            SUB_MAPANDCALIBRATE();
        };
        HOME();
        // "...later": the first key a second after the load, when the
        // start-up's own work on other threads (the background picture
        // decoded) is done, as it is before a person's first key.
        if (MODE.find("later") != std::string::npos) usleep(1000000);
        const double FIRST = FUNC_TIMEDKEY(ROUTINE);
        std::vector<double> AGAIN;
        for (int I = 0; I < 5; ++I) {
            HOME();
            AGAIN.push_back(FUNC_TIMEDKEY(ROUTINE));
        }
        std::fprintf(F, "%.2f %.2f\n", FIRST, FUNC_MEDIAN(AGAIN));
    } else if (MODE == "edits") {
        FUNC_TAKEPENDINGPICTURE(true);
        SUB_MAINLOOPPASS();
        std::mt19937 G(36);
        const int64_t N = FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), FUNC_PREVCELL(EOC));
        const auto T0 = CLOCK::now();
        for (int I = 0; I < 10000; ++I)
            SUB_INSERTSTRING("e", FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(1 + G() % uint64_t(N))));
        const double EDITS = SECONDS(T0, CLOCK::now());
        std::vector<double> KEYS;
        for (int I = 0; I < 30; ++I) {
            ID1 = ID2 = STARTINDEX = FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(1 + G() % uint64_t(N)));
            SUB_MAPANDCALIBRATE();
            const auto A = CLOCK::now();
            SUB_PRESS('x');
            SUB_MAINLOOPPASS();
            KEYS.push_back(MILLISECONDS(A, CLOCK::now()));
        }
        const double FIRSTKEY = KEYS.front();
        KEYS.erase(KEYS.begin());
        std::fprintf(F, "%.3f %.3f %.2f %.3f\n", FUNC_MEDIAN(KEYS), *std::max_element(KEYS.begin(), KEYS.end()), EDITS,
                     FIRSTKEY);
    }
    std::fclose(F);
    _exit(0);
}

std::vector<double> FUNC_READFIGURES(const fs::path& PATH) {
    std::vector<double> OUT;
    std::ifstream IN(PATH);
    for (double X; IN >> X;) OUT.push_back(X);
    return OUT;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "child") return FUNC_CHILD(argv[2], argv[3], argv[4]);
    if (!fs::is_directory(fs::path(VORN_PROGRAM_DIR) / "bin")) {
        std::printf("no program folder at %s: build the data first\n", VORN_PROGRAM_DIR);
        return 1;
    }
    const fs::path DIR = fs::temp_directory_path() / ("vorn_bench_store_" + std::to_string(getpid()));
    fs::create_directories(DIR);
    const std::string SELF = fs::canonical("/proc/self/exe").string();
    const std::string FIGURES = (DIR / "figures").string();

    {
        const fs::path FILE = FUNC_PROSEFILE(DIR, 100);
        FUNC_RUN({SELF, "child", "edits", FILE.string(), FIGURES}, 1);
        const std::vector<double> F = FUNC_READFIGURES(FIGURES);
        if (F.size() == 4)
            std::printf(
                "typed key after 10,000 scattered edits, 100 MB: the first %.3f ms, the 29 after it "
                "%.3f ms median, %.3f ms at most (the edits took %.2f s; target under 1 ms)\n",
                F[3], F[0], F[1], F[2]);
        fs::remove(FILE);
    }

    // A 10 MB single line: Ctrl+End and find next the first time after the
    // load, then again.
    {
        std::mt19937 G(5);
        std::string TEXT;
        while (TEXT.size() < (10u << 20)) {
            TEXT.append(size_t(1 + G() % 11), char('a' + G() % 26));
            TEXT += ' ';
        }
        TEXT.replace(TEXT.size() - 20, 6, "NEEDLE");
        const fs::path FILE = DIR / "line10.txt";
        std::ofstream(FILE, std::ios::binary) << TEXT;
        for (const std::string MODE : {"jump", "find"}) {
            std::vector<double> FIRSTS, LATER, AGAINS;
            for (int R = 0; R < 5; ++R) {
                FUNC_RUN({SELF, "child", MODE, FILE.string(), FIGURES}, 1);
                std::vector<double> F = FUNC_READFIGURES(FIGURES);
                if (F.size() != 2) continue;
                FIRSTS.push_back(F[0]);
                AGAINS.push_back(F[1]);
                FUNC_RUN({SELF, "child", MODE + "later", FILE.string(), FIGURES}, 1);
                F = FUNC_READFIGURES(FIGURES);
                if (F.size() == 2) LATER.push_back(F[0]);
            }
            if (FIRSTS.empty() || LATER.empty()) continue;
            std::printf(
                "%s on a 10 MB line, medians of 5 loads: first time %.2f ms at once after the load, "
                "%.2f ms a second after it; again %.2f ms (target %s)\n",
                MODE == "jump" ? "Ctrl+End" : "find next", FUNC_MEDIAN(FIRSTS), FUNC_MEDIAN(LATER), FUNC_MEDIAN(AGAINS),
                MODE == "jump" ? "20 ms" : "30 ms");
        }
    }
    fs::remove_all(DIR);
    return 0;
}
