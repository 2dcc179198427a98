// The real program on its ways out and in, attacked as an adversary would:
// closing the window in the middle of large work leaves a whole recovery
// file; Ctrl+C, SIGQUIT and a lost X server leave recovery files; a shell
// command still running ends with the program; another user's peer that
// sends keys and is gone at once types nothing, whatever the program was
// busy with.
#include <sys/prctl.h>

#include "tests/platform/loopback.h"
#include "tests/program/program_fixture.h"

namespace {

// The recovery files of the save folder with their bytes.
std::vector<std::pair<std::string, std::string>> Recovered(const fs::path& save) {
    std::vector<std::pair<std::string, std::string>> files;
    if (!fs::is_directory(save)) return files;
    for (const fs::directory_entry& e : fs::directory_iterator(save)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Vorn_Recover_Tab_", 0) == 0) files.push_back({name, ReadFile(e.path().string())});
    }
    return files;
}

size_t Count(const std::string& text, char c) { return size_t(std::count(text.begin(), text.end(), c)); }

class WaysOut : public Program {
public:
    using Program::Keys;
    // Types the line, selects it (F4) and runs it (F5).
    void Run(const std::string& line) {
        Type(line);
        Keys("F4 F5");
    }
    // Closes the window as a window manager does and waits for the end.
    void CloseAndWait() {
        Shell(desk::XDNDSOURCE + " close " + window);
        EXPECT_EQ(program.WaitExit(60), 0) << program.Errors();
    }
};

// The window closed a while into a paste of 30 MB or a shell output of
// 32 MB: the recovery file is always there, whole: the typed text with
// nothing of the large text or with all of it, and its line end.
TEST_F(WaysOut, ClosingDuringLargeWorkLeavesAWholeRecoveryFile) {
    if (!desk::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed";
    const size_t LINES = 30 * 1024, WIDTH = 1023;  // 30 MB of lines of 'p'
    const std::string paste = (dir / "paste.txt").string();
    desk::WriteFile(paste, [&] {
        std::string text;
        for (size_t i = 0; i < LINES; i++) text += std::string(WIDTH, 'p') + "\n";
        return text;
    }());
    ASSERT_EQ(Shell("xclip -selection clipboard -i " + paste + " >/dev/null 2>&1 </dev/null", 60).STATUS, 0);
    const size_t OUTPUT = 32000000;  // 'q's in lines of 1000
    struct WORK {
        const char* name;
        std::function<void(WaysOut&)> begin;
        char mark;
        size_t whole;
    } works[] = {
        {"a paste of 30 MB", [](WaysOut& t) { t.Keys("ctrl+v"); }, 'p', LINES * WIDTH},
        {"a shell output of 32 MB", [](WaysOut& t) { t.Run("[]yes " + std::string(999, 'q') + " | head -c 32000000"); },
         'q', OUTPUT / 1000 * 999},
    };
    for (const WORK& work : works) {
        for (double delay : {0.3, 1.0, 2.0, 3.0}) {
            SCOPED_TRACE(std::string(work.name) + ", closed after " + std::to_string(delay) + " s");
            fs::remove_all(dir / "save");
            fs::create_directories(dir / "save");
            Start();
            if (HasFatalFailure()) return;
            Type("kept ");
            // The window takes keys before the program has started all of
            // its parts; the work is to begin once the program reads them.
            ASSERT_EQ(ShowsSoon({"kept"}, NOCURSOR), "");
            work.begin(*this);
            Pause(delay);
            CloseAndWait();
            const auto files = Recovered(dir / "save");
            ASSERT_EQ(files.size(), 1u);
            const std::string& text = files[0].second;
            EXPECT_EQ(text.find("kept "), 0u);
            EXPECT_TRUE(text.ends_with("\r\n"));
            // What was typed holds a few of the marks (the command line 999
            // of the shell output's): the large text is there whole or not
            // at all.
            const size_t marks = Count(text, work.mark);
            EXPECT_TRUE(marks < 2000 || (marks >= work.whole && marks < work.whole + 2000))
                << marks << " of " << work.whole;
            for (const fs::directory_entry& e : fs::directory_iterator(dir / "save"))
                EXPECT_EQ(e.path().filename().string().find(".vorn-"), std::string::npos);
        }
    }
}

// Ctrl+C and Ctrl+\ in the terminal (SIGINT, SIGQUIT) and a lost X server
// write the recovery file as SIGTERM does; a shell command still running
// then ends too, with all its processes.
TEST_F(WaysOut, SignalsAndALostServerLeaveRecoveryFilesAndNoCommand) {
    struct WAY {
        const char* name;
        bool lostServer;
        int signal;
    } ways[] = {{"SIGINT", false, SIGINT}, {"SIGQUIT", false, SIGQUIT}, {"the X server lost", true, 0}};
    for (const WAY& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        // A server of its own for the one that is lost.
        pid_t server = 0;
        const std::string shared = std::getenv("DISPLAY");
        if (way.lostServer) {
            const std::string number = desk::StartOneServer(server);
            ASSERT_FALSE(number.empty());
            setenv("DISPLAY", (":" + number).c_str(), 1);
        }
        Start();
        if (HasFatalFailure()) return;
        Type("unsaved");
        Keys("Return");
        // A command that ignores SIGTERM, with a child of its own.
        Run("[]trap '' TERM; sleep 627 & sleep 628");
        for (double give = desk::Now() + desk::PATIENCE;
             desk::Now() < give && !Shell("pgrep -x -f \"sleep 628\"").OUT.size();)
            Pause(0.1);
        if (way.lostServer) {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
            // Ended by the lost connection (1) or at the request it made (0).
            EXPECT_GE(program.WaitExit(60), 0) << program.Errors();
            setenv("DISPLAY", shared.c_str(), 1);
        } else {
            kill(program.Pid(), way.signal);
            EXPECT_EQ(program.WaitExit(60), 0) << program.Errors();
        }
        const auto files = Recovered(dir / "save");
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].second.find("unsaved"), 0u);
        EXPECT_TRUE(files[0].second.ends_with("\r\n"));
        // Nothing of the command outlives the program (a killed process is
        // gone a moment after the signal).
        std::string left;
        for (double give = desk::Now() + desk::PATIENCE;
             !(left = Shell("pgrep -f \"sleep 62[78]\"").OUT).empty() && desk::Now() < give;)
            Pause(0.05);
        EXPECT_EQ(left, "");
        program.Kill();
    }
}

// The X server ends while text is unsaved: gracefully (SIGTERM, as a
// display manager stops it; SIGHUP, as one resets it when a session ends;
// SIGTERM to the server and the program at once, as a display manager's
// service stopped ends its whole group) or killed. Whichever of the
// program's threads meets the lost connection first (the X link's, the
// program thread in the window's events, the presentation's), no thread
// waits on a lock that another holds while it waits for the end: the
// recovery file holds the text. VORN_XEND_ROUNDS sets the rounds of each
// graceful way, three times as many for the killed server: by default 10,
// 30 graceful ends and 30 killed ones, about a minute; the program under
// ThreadSanitizer starts and ends some five times slower, and 3 rounds
// there (18 ends) take about as long.
#if defined(__SANITIZE_THREAD__)
constexpr int XENDROUNDS = 3;
#else
constexpr int XENDROUNDS = 10;
#endif
TEST_F(WaysOut, TheXServersEndLeavesTheTextWhicheverThreadMeetsItFirst) {
    struct WAY {
        const char* name;
        int serverSignal;
        bool programToo;
        int share;  // rounds of this way for each round of VORN_XEND_ROUNDS
    } ways[] = {
        {"SIGTERM to the server", SIGTERM, false, 1},
        {"SIGHUP to the server (a reset)", SIGHUP, false, 1},
        {"SIGTERM to the server and the program", SIGTERM, true, 1},
        {"SIGKILL to the server", SIGKILL, false, 3},
    };
    const char* setting = std::getenv("VORN_XEND_ROUNDS");
    const int rounds = setting && std::atoi(setting) > 0 ? std::atoi(setting) : XENDROUNDS;
    const std::string shared = std::getenv("DISPLAY");
    std::vector<double> ends;  // seconds from the server's end to the program's
    double longest = 0;
    std::string slowest;
    int trial = 0;
    for (const WAY& way : ways) {
        for (int round = 0; round < rounds * way.share; round++, trial++) {
            SCOPED_TRACE(std::string(way.name) + ", round " + std::to_string(round + 1));
            fs::remove_all(dir / "save");
            fs::create_directories(dir / "save");
            pid_t server = 0;
            const std::string number = desk::StartOneServer(server);
            ASSERT_FALSE(number.empty());
            setenv("DISPLAY", (":" + number).c_str(), 1);
            Start();
            if (HasFatalFailure()) return;
            const std::string text = "unsaved " + std::to_string(trial);
            Type(text);
            ASSERT_EQ(ShowsSoon({text}, {0, text.size()}), "");
            // Every other round the window is drawn anew as the server
            // ends, so the presentation thread is busy with it too.
            if (trial % 2) Keys("Return BackSpace");
            kill(server, way.serverSignal);
            if (way.programToo) kill(program.Pid(), SIGTERM);
            const double ended = desk::Now();
            // Ended by the lost connection (1) or at the request it made (0).
            EXPECT_GE(program.WaitExit(60), 0) << program.Errors();
            ends.push_back(desk::Now() - ended);
            if (ends.back() > longest) longest = ends.back(), slowest = way.name;
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
            setenv("DISPLAY", shared.c_str(), 1);
            const auto files = Recovered(dir / "save");
            ASSERT_EQ(files.size(), 1u) << program.Errors();
            EXPECT_EQ(files[0].second.find(text), 0u) << files[0].second.substr(0, 200);
            program.Kill();
        }
    }
    std::sort(ends.begin(), ends.end());
    std::printf("%d ends; from the server's end to the program's: median %.2f s, longest %.2f s (%s)\n", trial,
                ends[ends.size() / 2], longest, slowest.c_str());
}

// Another user's peer (nobody) connects to the editor's loopback host,
// sends keys and is gone within milliseconds, while the editor is busy: in
// an evaluation, in a shell command, with an error bar up, and idle. Its
// socket then lingers with the kernel's user id, root's here. None of its
// keys is typed.
TEST_F(WaysOut, AnotherUsersPeerTypesNothingWhateverTheEditorDoes) {
    if (geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to start";
    struct BUSY {
        const char* name;
        std::string line;  // run with F4 F5; "" for idle
    } states[] = {
        {"an evaluation", "#=sub({anchor_a:goto_a})"},
        {"a shell command", "[]sleep 600"},
        {"an error bar", "#=chr(300)"},
        {"idle", ""},
    };
    const int port = loopback::FreePort();
    Start();
    if (HasFatalFailure()) return;
    Run("_openhost TCP/IP:" + std::to_string(port));
    // The host answers its own user.
    std::string pong;
    for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give && pong.empty(); Pause(0.1)) {
        const int fd = loopback::RawClient(port);
        if (fd < 0) continue;
        send(fd, "ping", 4, 0);
        char reply[8] = {};
        timeval wait{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (recv(fd, reply, sizeof reply, 0) > 0) pong = reply;
        close(fd);
    }
    ASSERT_EQ(pong, "PONG\r");
    Keys("ctrl+End Return");
    for (const BUSY& busy : states) {
        SCOPED_TRACE(busy.name);
        if (!busy.line.empty()) Run(busy.line);
        Pause(0.5);
        // "[]id > FILE" would be worse; letters show it as well.
        const int used = loopback::QuickOtherUserPeer(port, "$122$113$106$13$122$113$106");
        ASSERT_NE(used, 0);
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give && loopback::SocketHeld(used, port);)
            Pause(0.01);
        if (!busy.line.empty()) Keys("Escape");
        Pause(0.5);
    }
    CloseAndWait();
    const auto files = Recovered(dir / "save");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].second.find("zqj"), std::string::npos) << files[0].second.substr(0, 2000);
}

}  // namespace
