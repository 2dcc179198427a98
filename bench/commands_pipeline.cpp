// Command pipeline figures: a line that no stage takes, through all ten
// stages with its output inserted; a batch of 100,000 lines; and the pipe
// shell prompt with a command that prints 10 MB, against the command's own
// time.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_timing.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/view.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

void SUB_REPORT(const char* WHAT, const FIGURES& F) {
    std::printf("%-52s mean %8.4f ms   p99 %8.4f ms   max %8.4f ms\n", WHAT, F.MEAN, F.P99, F.MAX);
}

// A text of one blank with both cursors on it.
void SUB_EMPTYTEXT() {
    SUB_INITTEXTCHAIN(" ");
    ID1 = ID2 = STARTINDEX = FUNC_NEXTCELL(BOC);
}

}  // namespace

int main() {
    const fs::path ROOT = fs::temp_directory_path() / ("vorn_bench_pipeline_" + std::to_string(getpid()));
    fs::create_directories(ROOT / "bin");
    const fs::path PREVIOUS = fs::current_path();
    fs::current_path(ROOT / "bin");
    HeadlessReset();
    SUB_STARTUP();

    // 1. A line that no stage takes, echoed back as command output.
    const std::string LINE = "The quick brown fox jumps over the lazy dog, again and again.";
    std::vector<double> T;
    for (int ROUND = 0; ROUND < 20; ROUND++) {
        SUB_EMPTYTEXT();
        for (int K = 0; K < 1000; K++) {
            const auto A = CLOCK::now();
            SUB_EVALGENERAL(LINE);
            T.push_back(MILLISECONDS(A, CLOCK::now()));
        }
    }
    SUB_REPORT("plain line through the ten stages + output (20000)", FUNC_SUMMARY(T));

    // 2. A batch of 100,000 such lines, each with its own output.
    std::string BATCH = "###\r";
    for (int K = 0; K < 100000; K++) BATCH += LINE + "\r";
    SUB_EMPTYTEXT();
    auto A = CLOCK::now();
    SUB_EVALGENERAL(BATCH);
    std::printf("%-52s %8.1f ms\n", "batch of 100,000 lines", MILLISECONDS(A, CLOCK::now()));

    // 3. "[]" with a command that prints 10 MB, against the same command
    // with its output thrown away.
    const std::string COMMAND = "head -c 10485760 /dev/zero | tr '\\000' a";
    std::vector<double> OWN, PIPED, PROMPT;
    for (int ROUND = 0; ROUND < 5; ROUND++) {
        A = CLOCK::now();
        RunCommandHidden(COMMAND);
        OWN.push_back(MILLISECONDS(A, CLOCK::now()));
        std::string OUT, ERR;
        A = CLOCK::now();
        FUNC_PIPECOM(COMMAND, OUT, ERR);
        PIPED.push_back(MILLISECONDS(A, CLOCK::now()));
        SUB_EMPTYTEXT();
        A = CLOCK::now();
        SUB_EVALGENERAL("[]" + COMMAND);
        PROMPT.push_back(MILLISECONDS(A, CLOCK::now()));
    }
    SUB_REPORT("10 MB command, output thrown away (its own time)", FUNC_SUMMARY(OWN));
    SUB_REPORT("10 MB command captured through the pipes", FUNC_SUMMARY(PIPED));
    SUB_REPORT("\"[]\" of the 10 MB command, inserted", FUNC_SUMMARY(PROMPT));
    std::printf("%-52s %8.1f ms\n", "\"[]\" beyond the command's own time (mean)",
                FUNC_SUMMARY(PROMPT).MEAN - FUNC_SUMMARY(OWN).MEAN);

    fs::current_path(PREVIOUS);
    fs::remove_all(ROOT);
    return 0;
}
