// Shell commands through pipes: both streams, CR removal, exit codes, large
// output on both streams at once, no standard input and no inherited
// descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "platform/headless.h"

namespace {

struct RUN {
    int32_t CODE;
    std::string OUT, ERR;
};

RUN Pipe(const std::string& COMMAND) {
    RUN R;
    R.OUT = R.ERR = "stale";
    R.CODE = FUNC_PIPECOM(COMMAND, R.OUT, R.ERR);
    return R;
}

TEST(Pipecom, CapturesBothStreamsAndTheExitCode) {
    struct CASE {
        std::string COMMAND;
        int32_t CODE;
        std::string OUT, ERR, LITE;
    };
    const std::vector<CASE> CASES = {
        {"echo out; echo err >&2", 0, "out\n", "err\n", "err\n"},
        {"echo only", 0, "only\n", "", "only\n"},
        {"echo out; echo err >&2; exit 1", 1, "out\n", "err\n", "err\n"},
        {"echo out; exit 3", 3, "out\n", "", "out\n"},
        {"", 0, "", "", ""},
        {"exit 255", 255, "", "", ""},
        // CR LF line ends come out as LF; every CR goes.
        {"printf 'a\\r\\nb\\r\\n'; printf 'x\\ry' >&2", 0, "a\nb\n", "xy", "xy"},
        // A shell that is killed: 128 + the signal.
        {"kill -9 $$", 137, "", "", ""},
        // No standard input: reading finds its end at once.
        {"cat; read x; echo $?", 0, "1\n", "", "1\n"},
    };
    for (const CASE& C : CASES) {
        const RUN R = Pipe(C.COMMAND);
        EXPECT_EQ(R.CODE, C.CODE) << C.COMMAND;
        EXPECT_EQ(R.OUT, C.OUT) << C.COMMAND;
        EXPECT_EQ(R.ERR, C.ERR) << C.COMMAND;
        EXPECT_EQ(FUNC_PIPECOM_LITE(C.COMMAND), C.LITE) << C.COMMAND;
    }
    // The command's own failure is no failure of the routine: the shell's
    // message and its exit code.
    const RUN R = Pipe("no-such-command-here");
    EXPECT_EQ(R.CODE, 127);
    EXPECT_EQ(R.OUT, "");
    EXPECT_NE(R.ERR.find("no-such-command-here"), std::string::npos) << R.ERR;
}

TEST(Pipecom, TenMegabytesOnBothStreamsInEitherOrderNeverStall) {
    const std::string TENMB = "head -c 10485760 /dev/zero | tr '\\000' ";
    for (const std::string& COMMAND : {TENMB + "a; " + TENMB + "b >&2", TENMB + "b >&2; " + TENMB + "a",
                                       "(" + TENMB + "a &); " + TENMB + "b >&2; wait"}) {
        const RUN R = Pipe(COMMAND);
        EXPECT_EQ(R.CODE, 0) << COMMAND;
        ASSERT_EQ(R.OUT.size(), 10485760u) << COMMAND;
        ASSERT_EQ(R.ERR.size(), 10485760u) << COMMAND;
        EXPECT_EQ(R.OUT.find_first_not_of('a'), std::string::npos) << COMMAND;
        EXPECT_EQ(R.ERR.find_first_not_of('b'), std::string::npos) << COMMAND;
    }
}

TEST(Pipecom, TheChildGetsOnlyItsThreeStandardDescriptors) {
    // A descriptor of the program that is not marked close-on-exec.
    const int OPEN = open("/dev/null", O_RDONLY);
    ASSERT_GE(OPEN, 3);
    EXPECT_EQ(Pipe("ls /proc/$$/fd").OUT, "0\n1\n2\n");
    EXPECT_EQ(Pipe("readlink /proc/$$/fd/0").OUT, "/dev/null\n");
    close(OPEN);
    // Nothing of the routine's own stays open afterwards.
    const int NEXT = open("/dev/null", O_RDONLY);
    EXPECT_EQ(NEXT, OPEN);
    close(NEXT);
}

[[noreturn]] void RunWithoutRoomForPipes() {
    const int FREE = open("/dev/null", O_RDONLY);
    struct rlimit LIMIT = {rlim_t(FREE), rlim_t(FREE)};
    close(FREE);
    setrlimit(RLIMIT_NOFILE, &LIMIT);
    const RUN R = Pipe("echo x");
    _exit(R.CODE == -1 && R.OUT.empty() && R.ERR.empty() ? 0 : 1);
}

TEST(Pipecom, NoPipesMeansMinusOneAndEmptyTexts) {
    // In a child process whose descriptor limit leaves no room for a pipe.
    EXPECT_EXIT(RunWithoutRoomForPipes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
