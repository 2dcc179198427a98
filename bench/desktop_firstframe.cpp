// The real program's first frame under Xvfb: from starting the process to
// its window showing a drawn frame, with no file and with a 10 MB file, as
// tools/framewatch measures it (the window read back every millisecond).
// Starts its own Xvfb when DISPLAY is unset. Target: under 0.25 s with no
// file.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_xvfb.h"

namespace fs = std::filesystem;

namespace {

// Seconds to the first frame as framewatch reports them; -1 for none.
double FirstFrame(const std::string& watch, const std::string& program, const std::string& file) {
    std::string command = watch + " " + program + (file.empty() ? "" : " " + file) + " 2>/dev/null";
    std::fflush(stdout);
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double seconds = -1;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
    return seconds;
}

}  // namespace

int main() {
    const std::string program = std::string(VORN_PROGRAM_DIR) + "/bin/vorn";
    const std::string watch = std::string(VORN_PROGRAM_DIR) + "/../tools/framewatch/framewatch";
    if (!fs::exists(program) || !fs::exists(watch)) {
        std::printf("the program or tools/framewatch is not built\n");
        return 0;
    }
    if (!std::getenv("DISPLAY") && !StartXvfb()) {
        std::printf("no display and no Xvfb: nothing measured\n");
        return 0;
    }
    const fs::path dir = fs::temp_directory_path() / ("vorn_bench_firstframe_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path ten = dir / "ten.txt";
    {
        std::ofstream out(ten, std::ios::binary);
        const std::string line = "A line of prose that the editor lays out, as any text file holds them.\n";
        for (size_t n = 0; n < (size_t(10) << 20); n += line.size()) out << line;
    }
    FirstFrame(watch, program, "");  // the program's files into the page cache
    struct CASE {
        const char* what;
        std::string file;
    } cases[] = {{"first frame under Xvfb, no file", ""}, {"first frame under Xvfb, 10 MB file", ten.string()}};
    for (const CASE& c : cases) {
        std::vector<double> times;
        for (int round = 0; round < 9; round++) {
            const double t = FirstFrame(watch, program, c.file);
            if (t >= 0) times.push_back(t);
        }
        if (times.empty()) {
            std::printf("%-40s no frame within 10 s\n", c.what);
            continue;
        }
        std::sort(times.begin(), times.end());
        std::printf("%-40s %.3f s (median of %zu; fastest %.3f s)%s\n", c.what, times[times.size() / 2], times.size(),
                    times.front(), c.file.empty() ? "  target 0.25 s" : "");
    }
    std::printf("(no terminal emulator here to run vim under Xvfb: no anchor)\n");
    fs::remove_all(dir);
    return 0;
}
