// Processes: shell commands waited for or not, the command line and the
// program start.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

using namespace std::chrono_literals;

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? real : "";
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Process : public ::testing::Test {
protected:
    std::string dir, startFolder;
    void SetUp() override {
        HeadlessReset();
        char pattern[] = "/tmp/vorn-process-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        startFolder = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(startFolder);
        std::filesystem::remove_all(dir);
        HeadlessReset();
    }
};

TEST_F(Process, RunCommandHiddenWaitsAndGivesTheExitCode) {
    EXPECT_EQ(RunCommandHidden("true"), 0);
    EXPECT_EQ(RunCommandHidden("exit 3"), 3);
    EXPECT_EQ(RunCommandHidden("kill -9 $$"), 128 + 9);
    EXPECT_EQ(RunCommandHidden("no-such-command-here"), 127);
    // Waits for the end; standard input is empty, so cat ends at once.
    std::string file = dir + "/out.txt";
    EXPECT_EQ(RunCommandHidden("sleep 0.2; cat; echo done > '" + file + "'"), 0);
    EXPECT_EQ(ReadAll(file), "done\n");
    // The shell runs in the current directory.
    std::filesystem::current_path(dir);
    EXPECT_EQ(RunCommandHidden("pwd > Vorntmp.tmp"), 0);
    EXPECT_EQ(ReadAll(dir + "/Vorntmp.tmp"), RealPath(dir) + "\n");
    EXPECT_TRUE(HeadlessErrors().empty());
}

TEST_F(Process, StartCommandReturnsAtOnceAndLeavesNoChild) {
    // The command waits until the test lets it go (for two minutes at
    // most): had StartCommand waited for it, the file would be there.
    std::string file = dir + "/late.txt", go = dir + "/go";
    StartCommand("i=0; while [ ! -e '" + go + "' ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done; echo late > '" +
                 file + "'");
    EXPECT_FALSE(std::filesystem::exists(file));
    // The command is no child of ours: nothing to wait for, no zombie.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    std::ofstream(go).put('\n');
    for (auto end = std::chrono::steady_clock::now() + 60s;
         ReadAll(file) != "late\n" && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ReadAll(file), "late\n");
    EXPECT_TRUE(HeadlessErrors().empty());
}

// The program starts in the shell's folder (dir) with these arguments.
void Start(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    static char program[] = "vorn";
    argv.push_back(program);
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    PlatformStart(int(argv.size()) - 1, argv.data());
}

TEST_F(Process, PlatformStartReadsTheCommandLineAndMovesToTheExecutablesFolder) {
    std::ofstream(dir + "/doc.txt") << "text";
    const std::string folder = RealPath(VORN_BINARY_DIR "/tests");
    struct {
        std::vector<std::string> arguments;
        std::string text;
        int32_t count;
    } cases[] = {
        {{}, "", 0},
        // Names are kept as typed (a link stays a link); the shell's folder,
        // where they are taken from, is the command folder.
        {{"doc.txt"}, "doc.txt", 1},
        {{"./doc.txt"}, "./doc.txt", 1},
        {{"missing.txt"}, "missing.txt", 1},
        {{"doc.txt", "x"}, "doc.txt x", 2},
        {{"my", "file", "name"}, "my file name", 3},
    };
    for (auto& c : cases) {
        std::filesystem::current_path(dir);
        Start(c.arguments);
        EXPECT_EQ(GetCommandText(), c.text);
        EXPECT_EQ(GetArgumentCount(), c.count);
        for (int32_t i = 1; i <= c.count; i++) EXPECT_EQ(GetArgument(i), c.arguments[size_t(i) - 1]);
        EXPECT_EQ(GetArgument(c.count + 1), "");
        EXPECT_EQ(RealPath("."), folder);
        EXPECT_EQ(RealPath(GetCommandFolder()), RealPath(dir));
    }
    EXPECT_EQ(GetExecutableFolder(), folder);

    // The scripted command line is taken as it is.
    HeadlessSetCommandLine({"doc.txt"});
    EXPECT_EQ(GetCommandText(), "doc.txt");
    EXPECT_EQ(GetArgumentCount(), 1);
}

TEST_F(Process, StartSelfIsRecordedHeadless) {
    StartSelf("");
    StartSelf("notes.txt");
    EXPECT_EQ(HeadlessSelfStarts(), (std::vector<std::string>{"", "notes.txt"}));
}

}  // namespace
