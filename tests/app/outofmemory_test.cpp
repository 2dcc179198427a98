// The program under an address-space limit (prlimit --as): every way that
// brings outside text in (shell output, a file read, a batch file, the
// clipboard, a dropped file) and finds no memory for it keeps the text as
// it was, says "Out of memory" and goes on. The limit is set on a child
// process, this test program run again for the one test below that is
// otherwise left out.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "commands/commands.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;
using corefixture::PROGRAMFOLDER;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// The address space the process holds now, in bytes.
long long AddressSpace() {
    std::ifstream STATUS("/proc/self/status");
    for (std::string LINE; std::getline(STATUS, LINE);)
        if (LINE.rfind("VmSize:", 0) == 0) return std::stoll(LINE.substr(7)) * 1024;
    return -1;
}

void Press(int32_t CODE) {
    HeadlessPushKey(CODE);
    HeadlessPushKey(-CODE);
}

// Runs in the child only (it is left out of ordinary runs): lowers its own
// address space with prlimit, then tries each way in.
TEST(OutOfMemoryChild, DISABLED_EveryWayInKeepsTheText) {
    HeadlessReset();
    PROGRAMFOLDER FOLDER;
    FOLDER.Write("README.txt", "readme\n");
    SUB_STARTUP();
    SUB_MAINLOOPPASS();
    // The stack of a helper thread, which the system keeps for the next one
    // once the first has ended (the first long work leaves one so): the room
    // given below is for the text alone.
    std::thread([] {}).join();
    // Just under the bound of outside text: 30 MB, which the chain holds in
    // some 40 MB, and its way in (output, a file, the clipboard) as much
    // again: 40 MB of room is too little.
    const std::string BIG = std::string(30000000, 'a');
    const std::string FILE = FOLDER.Write("big.txt", BIG);
    const long long LIMIT = AddressSpace() + (40LL << 20);
    const std::string COMMAND = "prlimit --pid " + std::to_string(getpid()) + " --as=" + std::to_string(LIMIT);
    ASSERT_EQ(std::system(COMMAND.c_str()), 0) << COMMAND;
    rlimit R{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &R), 0);
    ASSERT_EQ(R.rlim_cur, rlim_t(LIMIT));

    struct WAY {
        const char* NAME;
        std::string LINE;  // evaluated with F4 and F5 when not empty
        void (*OTHER)(const std::string& FILE);
    };
    const WAY WAYS[] = {
        {"[]", "[]head -c 30000000 /dev/zero | tr '\\000' a", nullptr},
        {"<>", "<>head -c 30000000 /dev/zero | tr '\\000' a", nullptr},
        {"/open", "/open " + FILE, nullptr},
        {"/batch", "/batch " + FILE, nullptr},
        {"paste", "",
         [](const std::string&) {
             HeadlessSetClipboard(std::string(30000000, 'b'));
             HeadlessPushKey(KEYBOARDLEFTCTRL);
             Press('v');
             HeadlessPushKey(-KEYBOARDLEFTCTRL);
         }},
        {"drop", "", [](const std::string& NAME) { HeadlessDropFiles({NAME}); }},
    };
    for (const WAY& W : WAYS) {
        SCOPED_TRACE(W.NAME);
        const std::string TEXT = W.LINE.empty() ? std::string("kept ") : W.LINE + " ";
        SUB_INITTEXTCHAIN(TEXT);
        STARTINDEX = FUNC_NEXTCELL(BOC);
        ID1 = ID2 = STARTINDEX;
        SUB_MAPANDCALIBRATE();
        STATUSMESSAGE.clear();
        if (W.LINE.empty()) {
            W.OTHER(FILE);
        } else {
            Press(KEYBOARDF4);
            Press(KEYBOARDF5);
        }
        SUB_MAINLOOPPASS();
        SUB_MAINLOOPPASS();
        EXPECT_EQ(ChainText(), TEXT);
        EXPECT_EQ(STATUSMESSAGE, "Out of memory");
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
        std::printf("kept %s\n", W.NAME);
    }
    // Work that fits goes on as before.
    SUB_INITTEXTCHAIN("#=1+2 ");
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = ID2 = STARTINDEX;
    SUB_MAPANDCALIBRATE();
    Press(KEYBOARDF4);
    Press(KEYBOARDF5);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(ChainText(), "#=1+2\r+3.0\r#= ");
    std::printf("went on\n");
}

TEST(OutOfMemory, EveryWayInKeepsTheTextUnderAnAddressSpaceLimit) {
    if (SANITIZED) GTEST_SKIP() << "no address-space limit under the sanitizer";
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
    const std::string SELF = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string COMMAND = SELF +
                                " --gtest_also_run_disabled_tests"
                                " --gtest_filter=OutOfMemoryChild.DISABLED_EveryWayInKeepsTheText 2>&1";
    FILE* PIPE = popen(COMMAND.c_str(), "r");
    ASSERT_NE(PIPE, nullptr);
    std::string OUT;
    char BUFFER[4096];
    for (size_t N; (N = std::fread(BUFFER, 1, sizeof BUFFER, PIPE)) > 0;) OUT.append(BUFFER, N);
    const int STATUS = pclose(PIPE);
    ASSERT_TRUE(WIFEXITED(STATUS)) << "the child was ended by a signal:\n" << OUT;
    EXPECT_EQ(WEXITSTATUS(STATUS), 0) << OUT;
    for (const char* WAY : {"[]", "<>", "/open", "/batch", "paste", "drop"})
        EXPECT_NE(OUT.find(std::string("kept ") + WAY + "\n"), std::string::npos) << WAY << "\n" << OUT;
    EXPECT_NE(OUT.find("went on\n"), std::string::npos) << OUT;
}

}  // namespace
