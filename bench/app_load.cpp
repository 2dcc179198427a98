// Loads beside vim, in one run: whole processes of the headless editor from
// its start to its first frame, with no file and with texts of 10 MB, 100 MB
// and 1 GB of three kinds (prose lines with LF ends, one long line, UTF-8
// prose that code page 437 can show), against vim reading the same file
// (vim -u NONE -i NONE -n -es -c 'qa!' FILE). Each row is the median of runs
// taken in turns, as /usr/bin/time sees them: wall, user and system seconds
// and peak resident memory; then the peak memory a character (the peak with
// the file less the peak without) and the resident memory a character after
// the first frame.
// The files go to VORN_BENCH_DIR (the system's temporary folder when unset)
// and are removed after their rows; VORN_BENCH_NO_GB=1 leaves the 1 GB rows
// out, as do too little room on that disk or too little free memory.
// A run is ended after 120 s (vim takes longer on a line of 1 GB) and shown
// as ">120"; its program is not run again for that row.
// "bench_app_load nofile" measures the start without a file alone.
// Targets: no file and 10 MB 0.8x vim or less, 100 MB and 1 GB 0.5x vim or
// less; 1.2 bytes a character at the peak and 1.15 after the first frame
// (100 MB); 1,250 MB at the peak for 1 GB.
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "bench/bench_start.h"
#include "bench/bench_timing.h"

namespace {

namespace fs = std::filesystem;

// The child: start-up with FILE named (if any) to the first frame; its
// resident memory then is added to OUT.
int FUNC_CHILD(const std::string& FILE, const std::string& OUT) {
    SUB_BENCHSTART(FILE);
    if (std::FILE* F = std::fopen(OUT.c_str(), "a")) {
        std::fprintf(F, "%lld\n", (long long)RESIDENT());
        std::fclose(F);
    }
    _exit(0);
}

// A block of one MB: LINE again and again, the rest filled with "z".
std::string FUNC_BLOCK(const std::string& LINE) {
    const size_t BYTES = size_t(1) << 20;
    std::string T;
    T.reserve(BYTES);
    while (T.size() + LINE.size() <= BYTES) T += LINE;
    T.append(BYTES - T.size(), 'z');
    return T;
}

// Characters in UTF-8 TEXT (its bytes that begin one).
double FUNC_CHARACTERS(const std::string& TEXT) {
    size_t N = 0;
    for (const char C : TEXT) N += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    return double(N);
}

// Megabytes of memory the system has available, 0 when unknown.
double FUNC_AVAILABLEMB() {
    std::ifstream IN("/proc/meminfo");
    for (std::string KEY; IN >> KEY;) {
        double KB = 0;
        IN >> KB;
        if (KEY == "MemAvailable:") return KB / 1024.0;
        IN.ignore(1 << 10, '\n');
    }
    return 0;
}

double FUNC_FREEDISKMB(const fs::path& DIR) {
    struct statvfs S {};
    return statvfs(DIR.c_str(), &S) == 0 ? double(S.f_bavail) * double(S.f_frsize) / 1048576.0 : 0;
}

std::vector<double> FUNC_READFIGURES(const std::string& PATH) {
    std::vector<double> OUT;
    std::ifstream IN(PATH);
    for (double X; IN >> X;) OUT.push_back(X);
    return OUT;
}

// Seconds a run may take: one over it is ended, and its program is not
// run again for that row.
constexpr unsigned BOUND = 120;

void SUB_PRINTRUN(const RUN& R) {
    if (R.OVERTIME)
        std::printf(" %6s %6s %6s %8s |", (">" + std::to_string(BOUND)).c_str(), "-", "-", "-");
    else if (R.SECONDS < 0)
        std::printf(" %6s %6s %6s %8s |", "-", "-", "-", "failed");
    else
        std::printf(" %6.3f %6.3f %6.3f %8.1f |", R.SECONDS, R.USER, R.SYSTEM, R.PEAKMB);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "child") return FUNC_CHILD(argv[2], argv[3]);
    if (!fs::is_directory(fs::path(VORN_PROGRAM_DIR) / "bin")) {
        std::printf("no program folder at %s: build the data first\n", VORN_PROGRAM_DIR);
        return 1;
    }
    const char* WHERE = std::getenv("VORN_BENCH_DIR");
    const fs::path DIR = fs::path(WHERE && *WHERE ? WHERE : fs::temp_directory_path().c_str()) /
                         ("vorn_bench_load_" + std::to_string(getpid()));
    fs::create_directories(DIR);
    const std::string SELF = fs::canonical("/proc/self/exe").string();
    const std::string RESIDENTS = (DIR / "resident").string();
    const bool VIM = FUNC_HAVE("vim");
    if (!VIM) std::printf("(vim is not installed: no anchor, no ratios)\n");
    const auto OURS = [&](const std::string& FILE) { return std::vector<std::string>{SELF, "child", FILE, RESIDENTS}; };
    const auto THEIRS = [](const std::string& FILE) {
        std::vector<std::string> ARGS{"vim", "-u", "NONE", "-i", "NONE", "-n", "-es", "-c", "qa!"};
        if (!FILE.empty()) ARGS.push_back(FILE);
        return ARGS;
    };
    // Vorn and vim in turns (vim left out when it is not installed).
    const auto BOTH = [&](const std::string& FILE, int ROUNDS) {
        fs::remove(RESIDENTS);
        std::vector<std::vector<std::string>> PROGRAMS{OURS(FILE)};
        if (VIM) PROGRAMS.push_back(THEIRS(FILE));
        std::vector<RUN> OUT = FUNC_RUNTURNS(PROGRAMS, ROUNDS, BOUND);
        if (!VIM) OUT.push_back(RUN{-1, -1});
        return OUT;
    };
    // Vorn's time over vim's; under a bound when vim ran over its time.
    const auto RATIO = [](const RUN& A, const RUN& B) {
        char TEXT[32] = "-";
        if (A.SECONDS > 0 && B.SECONDS > 0)
            std::snprintf(TEXT, sizeof TEXT, "%5.2fx", A.SECONDS / B.SECONDS);
        else if (A.SECONDS > 0 && B.OVERTIME)
            std::snprintf(TEXT, sizeof TEXT, "<%.2fx", A.SECONDS / BOUND);
        return std::string(TEXT);
    };

    std::printf(
        "to the first frame: medians of runs in turns; wall, user, system s; peak MB; bytes a character at "
        "the peak (with the file less without)\n");
    std::printf("%-20s | %6s %6s %6s %8s | %6s %6s %6s %8s | %6s %6s | %6s | %s\n", "", "Vorn", "user", "sys", "peak",
                "vim", "user", "sys", "peak", "B/ch", "vim", "ratio", "target");
    const std::vector<RUN> NOFILE = BOTH("", 15);
    std::printf("%-20s |", "no file");
    SUB_PRINTRUN(NOFILE[0]);
    SUB_PRINTRUN(NOFILE[1]);
    std::printf(" %6s %6s | %6s | 0.8x vim or less\n", "", "", RATIO(NOFILE[0], NOFILE[1]).c_str());
    const std::vector<double> NOFILERESIDENT = FUNC_READFIGURES(RESIDENTS);
    // "nofile" measures the start without a file alone.
    if (argc >= 2 && std::string(argv[1]) == "nofile") {
        fs::remove_all(DIR);
        return 0;
    }

    const char* NOGB = std::getenv("VORN_BENCH_NO_GB");
    std::string GBNOTE = NOGB && *NOGB && std::string(NOGB) != "0" ? "VORN_BENCH_NO_GB is set" : "";
    struct KIND {
        const char* NAME;
        std::string BLOCK;
    } KINDS[] = {
        {"prose", FUNC_BLOCK("The quick brown fox jumps over the lazy dog, again and again.\n")},
        {"one line", FUNC_BLOCK("The quick brown fox jumps over the lazy dog, again and again. ")},
        {"UTF-8", FUNC_BLOCK("Gr\xc3\xb6\xc3\x9f"
                             "e, caf\xc3\xa9 \xc2\xa3"
                             "5, \xc2\xbd na\xc3\xafve d\xc3\xa9j\xc3\xa0 vu; "
                             "\xce\xb1 \xc3\x9f \xcf\x80 \xce\xa3 \xe2\x96\x91\xe2\x96\x92\xe2\x96\x93 "
                             "\xe2\x94\x82\xe2\x94\x80\xe2\x94\xbc again.\n")},
    };
    struct MEMORY {
        std::string WHAT;
        double OURS, THEIRS;  // THEIRS below 0: not measured
        const char* TARGET;
    };
    std::vector<MEMORY> MEMORYROWS;
    for (const int MB : {10, 100, 1024}) {
        if (MB > 1000 && GBNOTE.empty()) {
            // The file itself, its copy in the page cache and the editor's
            // peak of about twice its size must fit beside the other work.
            const double DISK = FUNC_FREEDISKMB(DIR), FREE = FUNC_AVAILABLEMB();
            if (DISK < 2048)
                GBNOTE = "only " + std::to_string(int(DISK)) + " MB free on the disk of " + DIR.string();
            else if (FREE < 5120)
                GBNOTE = "only " + std::to_string(int(FREE)) + " MB of memory available";
        }
        if (MB > 1000 && !GBNOTE.empty()) {
            std::printf("(1 GB rows left out: %s)\n", GBNOTE.c_str());
            break;
        }
        for (const KIND& K : KINDS) {
            const fs::path FILE = FUNC_REPEATFILE(DIR / "text.txt", K.BLOCK, MB);
            const double CHARACTERS = FUNC_CHARACTERS(K.BLOCK) * MB;
            const std::vector<RUN> R = BOTH(FILE.string(), MB < 50 ? 7 : MB < 500 ? 5 : 3);
            fs::remove(FILE);
            const std::string WHAT = (MB > 1000 ? std::string("1 GB ") : std::to_string(MB) + " MB ") + K.NAME;
            const auto PERCHARACTER = [&](const RUN& WITH, const RUN& WITHOUT) {
                return WITH.PEAKMB > 0 && WITHOUT.PEAKMB > 0 ? (WITH.PEAKMB - WITHOUT.PEAKMB) * 1048576.0 / CHARACTERS
                                                             : 0.0;
            };
            std::printf("%-20s |", WHAT.c_str());
            SUB_PRINTRUN(R[0]);
            SUB_PRINTRUN(R[1]);
            std::printf(" %6.2f %6.2f | %6s | %s\n", PERCHARACTER(R[0], NOFILE[0]), PERCHARACTER(R[1], NOFILE[1]),
                        RATIO(R[0], R[1]).c_str(), MB < 50 ? "0.8x vim or less" : "0.5x vim or less");
            std::fflush(stdout);
            const std::vector<double> AFTER = FUNC_READFIGURES(RESIDENTS);
            if (MB == 100) {
                MEMORYROWS.push_back({WHAT + ": peak a character", PERCHARACTER(R[0], NOFILE[0]),
                                      PERCHARACTER(R[1], NOFILE[1]), "1.2 or less"});
                if (!AFTER.empty() && !NOFILERESIDENT.empty())
                    MEMORYROWS.push_back({WHAT + ": resident a character after the first frame",
                                          (FUNC_MEDIAN(AFTER) - FUNC_MEDIAN(NOFILERESIDENT)) / CHARACTERS, -1,
                                          "1.15 or less"});
            }
            if (MB > 1000) MEMORYROWS.push_back({WHAT + ": peak MB", R[0].PEAKMB, R[1].PEAKMB, "1,250 or less"});
        }
    }
    std::printf("\n%-58s %8s %8s   %s\n", "memory", "Vorn", "vim", "target");
    for (const MEMORY& M : MEMORYROWS) {
        std::printf("%-58s %8.2f ", M.WHAT.c_str(), M.OURS);
        if (M.THEIRS > 0)
            std::printf("%8.2f", M.THEIRS);
        else
            std::printf("%8s", "");
        std::printf("   %s\n", M.TARGET);
    }
    fs::remove_all(DIR);
    return 0;
}
