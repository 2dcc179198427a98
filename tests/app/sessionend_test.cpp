// No way out loses more than a moment of typing: a child types a scripted
// run through the real main loop into three tabs and is ended by kill -9,
// SIGSEGV or SIGABRT at a random moment; the next start brings back every
// tab as it stood at some moment no more than 0.25 s before the end. A
// "[]" command that ends the program finds everything typed before it on
// the disk. VORN_SESSION_ROUNDS sets the trials of each way (100).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "app/session_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::PROGRAMFOLDER;
using mainloopfixture::Press;

namespace {

namespace fs = std::filesystem;

constexpr int32_t TABS = 3;

int64_t NowNanoseconds() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return int64_t(T.tv_sec) * 1000000000 + T.tv_nsec;
}

uint64_t Hash(const std::vector<std::string>& TEXTS) {
    std::string ALL;
    for (const std::string& T : TEXTS) ALL += T + '\0';
    return std::hash<std::string_view>{}(ALL);
}

std::vector<std::string> TabTexts() {
    std::vector<std::string> OUT;
    for (int32_t TAB = 1; TAB <= TABS; TAB++)
        OUT.push_back(TAB == TABACTIVE ? FUNC_WHOLETEXT() : TABCONTENT[size_t(TAB)]);
    for (std::string& T : OUT)
        if (T.empty()) T = " ";
    return OUT;
}

// What the child tells before each step: the time, the texts as they stand
// and as the step will leave them.
struct RECORD {
    int64_t TIME;
    uint64_t NOW;
    uint64_t NEXT;
};

// The child: typing at a steady pace, a tab switch now and then; each
// step's texts foretold by a model and checked after it (exit 3 when the
// model was wrong).
[[noreturn]] void TypingRun(int FD, uint32_t SEED) {
    sessionfixture::StartKept();
    std::mt19937 RANDOM(SEED);
    std::vector<std::string> MODEL(TABS, " ");
    std::vector<size_t> AT(TABS, 0);
    int32_t ACTIVE = 1;
    for (;;) {
        std::vector<std::string> NEXT = MODEL;
        const uint32_t ROLL = RANDOM() % 100;
        int32_t TO = 0;
        char C = 0;
        if (ROLL < 6) {
            TO = 1 + int32_t(RANDOM() % TABS);
            AT[size_t(TO - 1)] = 0;  // a switch puts cursor 1 on the first cell
        } else {
            C = char(ROLL < 20 ? ' ' : 'a' + RANDOM() % 26);
            NEXT[size_t(ACTIVE - 1)].insert(AT[size_t(ACTIVE - 1)], 1, C);
        }
        const RECORD R{NowNanoseconds(), Hash(MODEL), Hash(NEXT)};
        if (write(FD, &R, sizeof R) != ssize_t(sizeof R)) _exit(4);
        if (TO != 0) {
            Press('0' + TO, {KEYBOARDLEFTALT});
            ACTIVE = TO;
        } else {
            HeadlessTypeText(std::string(1, C));
            AT[size_t(ACTIVE - 1)]++;
        }
        SUB_MAINLOOPPASS();
        MODEL = NEXT;
        if (TabTexts() != MODEL) _exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// How long before the end the restored state may have stood. Under a
// sanitizer the program, the writer's commits among it, runs several times
// slower on a machine that runs many such tests at once: there the journal
// is held to a second.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int64_t WITHIN = 1000000000;
#else
constexpr int64_t WITHIN = 250000000;
#endif

int32_t Rounds() {
    const char* SET = std::getenv("VORN_SESSION_ROUNDS");
    return SET && std::atoi(SET) > 0 ? std::atoi(SET) : 100;
}

class SessionEnd : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { SUB_ENDJOURNAL(false); }
    PROGRAMFOLDER FOLDER;
};

TEST_P(SessionEnd, EveryTabComesBackAsItStoodAMomentBeforeTheEnd) {
    const int SIGNAL = GetParam();
    std::mt19937 RANDOM(uint32_t(SIGNAL) * 7919u);
    for (int32_t ROUND = 0; ROUND < Rounds(); ROUND++) {
        SCOPED_TRACE("round " + std::to_string(ROUND));
        fs::remove_all("../save");
        int PIPE[2];
        ASSERT_EQ(pipe(PIPE), 0);
        const uint32_t SEED = RANDOM();
        const pid_t CHILD = fork();
        ASSERT_GE(CHILD, 0);
        if (CHILD == 0) {
            close(PIPE[0]);
            const rlimit NOCORE{0, 0};
            setrlimit(RLIMIT_CORE, &NOCORE);
            // The signal ends the child as it ends a program (a sanitizer's
            // own handler would report it and exit instead).
            signal(SIGNAL, SIG_DFL);
            TypingRun(PIPE[1], SEED);
        }
        close(PIPE[1]);
        // The records are read while the child types (its pipe never fills).
        // The random moment is counted from the child's first step.
        std::vector<RECORD> RECORDS;
        RECORD FIRST{};
        ASSERT_EQ(read(PIPE[0], &FIRST, sizeof FIRST), ssize_t(sizeof FIRST));
        RECORDS.push_back(FIRST);
        std::thread READER([&] {
            RECORD R{};
            while (read(PIPE[0], &R, sizeof R) == ssize_t(sizeof R)) RECORDS.push_back(R);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(RANDOM() % 500));
        const int64_t END = NowNanoseconds();
        kill(CHILD, SIGNAL);
        int STATUS = 0;
        waitpid(CHILD, &STATUS, 0);
        READER.join();
        close(PIPE[0]);
        ASSERT_TRUE(WIFSIGNALED(STATUS)) << "the child's model went wrong: " << STATUS;

        sessionfixture::StartKept();
        const uint64_t BACK = Hash(TabTexts());
        // The texts of each state that still stood within WITHIN of the end,
        // and the one the step under way would make.
        bool FOUND = RECORDS.back().NEXT == BACK;
        for (size_t K = 0; K < RECORDS.size() && !FOUND; K++) {
            const bool RECENT = K + 1 == RECORDS.size() || RECORDS[K + 1].TIME >= END - WITHIN;
            FOUND = RECENT && RECORDS[K].NOW == BACK;
        }
        size_t AGO = RECORDS.size();
        for (size_t K = 0; K < RECORDS.size(); K++)
            if (RECORDS[K].NOW == BACK) AGO = RECORDS.size() - K;
        EXPECT_TRUE(FOUND) << "restored the state " << AGO << " steps before the end of " << RECORDS.size();
        SUB_ENDJOURNAL(false);
        if (!FOUND) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEnd, ::testing::Values(SIGKILL, SIGSEGV, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& I) {
                             return std::string(I.param == SIGKILL ? "Kill" : I.param == SIGSEGV ? "Segv" : "Abrt");
                         });

// Everything typed before a "[]" command started is on the disk when that
// command ends the program.
TEST(SessionEndByCommand, TextTypedBeforeAShellCommandThatEndsTheProgramIsKept) {
    PROGRAMFOLDER FOLDER;
    const std::string LINE = "[]kill -9 $PPID";
    const pid_t CHILD = fork();
    ASSERT_GE(CHILD, 0);
    if (CHILD == 0) {
        sessionfixture::StartKept();
        HeadlessTypeText("typed just before\r");
        SUB_MAINLOOPPASS();
        HeadlessTypeText(LINE);
        SUB_MAINLOOPPASS();
        Press(KEYBOARDF4);
        Press(KEYBOARDF5);
        SUB_MAINLOOPPASS();
        _exit(5);
    }
    int STATUS = 0;
    waitpid(CHILD, &STATUS, 0);
    ASSERT_TRUE(WIFSIGNALED(STATUS) && WTERMSIG(STATUS) == SIGKILL) << STATUS;
    sessionfixture::StartKept();
    EXPECT_EQ(TabTexts()[0].substr(0, 18 + LINE.size()), "typed just before\r" + LINE);
    SUB_ENDJOURNAL(false);
}

}  // namespace
