// Helpers of the desktop tests: a private Xvfb for each test program, the
// facade probe (tools/facadeprobe) as a child process that reports what the
// facade gives it, X tools run through the shell, and window screenshots.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace desk {

inline const std::string PROBE = VORN_BINARY_DIR "/tools/facadeprobe/facadeprobe";
inline const std::string XDNDSOURCE = VORN_BINARY_DIR "/tools/xdndsource/xdndsource";

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Seconds to wait for something that must happen (a window, a key, a line,
// a picture): only a hang reaches it, however busy the machine is.
constexpr double PATIENCE = 60;

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// ---------------------------------------------------------------- Xvfb
inline pid_t serverPid = 0;

inline void StopServer() {
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        waitpid(serverPid, nullptr, 0);
        serverPid = 0;
    }
}

// Starts one Xvfb, which picks a free display itself and names it on a
// pipe; the display number, or "" when it did not start.
inline std::string StartOneServer(pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    for (double give = Now() + PATIENCE; Now() < give;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) {
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;  // it gave up
            if (pid <= 0) break;
            continue;
        }
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty() && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return number;
}

// Starts Xvfb and points DISPLAY at it, once per test program; a server
// that fails to start is started again (three tries).
inline bool StartServer() {
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state != 0) return state > 0;
    state = -1;
    for (int attempt = 0; attempt < 3; attempt++) {
        pid_t pid = 0;
        std::string number = StartOneServer(pid);
        if (number.empty()) {
            Pause(1.0);
            continue;
        }
        serverPid = pid;
        std::atexit(StopServer);
        setenv("DISPLAY", (":" + number).c_str(), 1);
        state = 1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- shell
struct RUN {
    int STATUS = -1;
    std::string OUT;
};

// Runs a shell command (stdout captured, stderr kept) for at most the
// given seconds.
inline RUN Shell(const std::string& command, int seconds = int(PATIENCE)) {
    RUN r;
    std::string line = "timeout " + std::to_string(seconds) + " sh -c '" + command + "'";
    FILE* f = popen(line.c_str(), "r");
    if (!f) return r;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) r.OUT.append(buffer, n);
    int status = pclose(f);
    r.STATUS = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

inline void WriteFile(const std::string& path, const std::string& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// A text as the probe writes it: bytes outside "!".."~" and the backslash
// as \xHH.
inline std::string Escaped(const std::string& text) {
    std::string out;
    char hex[8];
    for (unsigned char c : text) {
        if (c > 32 && c < 127 && c != '\\')
            out += char(c);
        else
            std::snprintf(hex, sizeof hex, "\\x%02X", c), out += hex;
    }
    return out;
}

// A file URI: the path's bytes other than unreserved ones percent-encoded.
inline std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    char hex[4];
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            uri += char(c);
        else
            std::snprintf(hex, sizeof hex, "%%%02X", c), uri += hex;
    }
    return uri;
}

// ---------------------------------------------------------------- child
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    // Starts argv[0] (a path) with the arguments; `folder`, when given, is
    // the child's current directory.
    bool Start(const std::vector<std::string>& argv, const std::string& folder = "") {
        int in[2], out[2], err[2];
        if (pipe(in) || pipe(out) || pipe(err)) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(in[0], 0), dup2(out[1], 1), dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(in[0]), close(out[1]), close(err[1]);
        in_ = in[1], out_ = out[0], err_ = err[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
        return pid_ > 0;
    }

    pid_t Pid() const { return pid_; }

    void Send(const std::string& line) {
        std::string data = line + "\n";
        ssize_t n = write(in_, data.data(), data.size());
        (void)n;
    }

    // Every line written so far.
    const std::vector<std::string>& Lines() {
        Drain(0);
        return lines_;
    }

    // Waits until a line from index `from` on is accepted; returns its
    // index, or -1 after the timeout.
    long WaitFor(const std::function<bool(const std::string&)>& accept, size_t from, double seconds = PATIENCE) {
        double give = Now() + seconds;
        for (size_t i = from;;) {
            for (; i < lines_.size(); i++)
                if (accept(lines_[i])) return long(i);
            double left = give - Now();
            if (left <= 0 || !Drain(left)) {
                for (; i < lines_.size(); i++)
                    if (accept(lines_[i])) return long(i);
                return -1;
            }
        }
    }

    long WaitForLine(const std::string& exact, size_t from, double seconds = PATIENCE) {
        return WaitFor([&](const std::string& l) { return l == exact; }, from, seconds);
    }

    long WaitForPrefix(const std::string& prefix, size_t from, double seconds = PATIENCE) {
        return WaitFor([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, from, seconds);
    }

    std::string Errors() {
        char buffer[4096];
        ssize_t n;
        while ((n = read(err_, buffer, sizeof buffer)) > 0) errors_.append(buffer, size_t(n));
        return errors_;
    }

    // The exit status once the process has ended, -1 when it is still
    // running after the given seconds (or ended by a signal).
    int WaitExit(double seconds) {
        double give = Now() + seconds;
        while (pid_ > 0) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Now() > give) return -1;
            Pause(0.01);
        }
        return -1;
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }

    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        for (int* fd : {&in_, &out_, &err_})
            if (*fd >= 0) close(*fd), *fd = -1;
    }

private:
    // Reads what the child wrote, waiting up to `seconds` for something;
    // false when nothing came.
    bool Drain(double seconds) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, int(seconds * 1000)) <= 0) return false;
        char buffer[65536];
        ssize_t n;
        bool got = false;
        while ((n = read(out_, buffer, sizeof buffer)) > 0) {
            got = true;
            partial_.append(buffer, size_t(n));
        }
        for (size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        return got;
    }

    pid_t pid_ = 0;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string partial_, errors_;
    std::vector<std::string> lines_;
};

// ---------------------------------------------------------------- screenshots
struct SHOT {
    int W = 0, H = 0;
    std::vector<uint32_t> PIXELS;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return PIXELS[size_t(y) * size_t(W) + size_t(x)]; }
};

// The window's pixels as xwd reads them from the X server (24-bit
// TrueColor, 32 bits per pixel, as Xvfb runs here).
inline SHOT Screenshot(const std::string& window) {
    SHOT shot;
    RUN r = Shell("xwd -silent -id " + window);
    const std::string& d = r.OUT;
    if (d.size() < 100) return shot;
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
               uint32_t(uint8_t(d[at + 3]));
    };
    uint32_t headerSize = u32(0), width = u32(16), height = u32(20), byteOrder = u32(28), bitsPerPixel = u32(44),
             bytesPerLine = u32(48), redMask = u32(56), greenMask = u32(60), blueMask = u32(64), colors = u32(76);
    if (bitsPerPixel != 32 || redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF) return shot;
    size_t data = headerSize + size_t(colors) * 12;
    if (d.size() < data + size_t(bytesPerLine) * height) return shot;
    shot.W = int(width), shot.H = int(height);
    shot.PIXELS.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            size_t at = data + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t v = byteOrder == 0 ? uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
                                              uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24
                                        : u32(at);
            shot.PIXELS[size_t(y) * width + x] = v & 0xFFFFFF;
        }
    }
    return shot;
}

// Waits until a screenshot of the window passes the check;
// the last screenshot goes to *last when asked for.
inline bool ShowsSoon(const std::string& window, const std::function<bool(const SHOT&)>& check, SHOT* last = nullptr) {
    SHOT shot;
    for (double give = Now() + PATIENCE; Now() < give; Pause(0.1)) {
        shot = Screenshot(window);
        if (shot.W > 0 && check(shot)) break;
    }
    if (last) *last = shot;
    return shot.W > 0 && check(shot);
}

// ---------------------------------------------------------------- fixture
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed: the desktop tests need an X server";
        ASSERT_TRUE(StartServer()) << "Xvfb did not start";
    }

    void TearDown() override {
        if (!scratch.empty()) Shell("rm -rf " + scratch);
    }

    // Makes a fresh folder /tmp/vorn-NAME-XXXXXX, removed with its files
    // after the test; `folder` is its path.
    void MakeFolder(const std::string& name, std::string& folder) {
        std::string path = "/tmp/vorn-" + name + "-XXXXXX";
        ASSERT_NE(mkdtemp(path.data()), nullptr);
        folder = scratch = path;
    }

    // Starts the probe and waits for its window; `window` is its X id.
    void StartProbe(Child& probe, std::string& window) {
        ASSERT_TRUE(probe.Start({PROBE})) << PROBE;
        ASSERT_GE(probe.WaitForLine("ready", 0), 0) << "the probe did not start: " << probe.Errors();
        window = FindWindow(probe.Pid());
        ASSERT_FALSE(window.empty()) << "no window named Vorn";
    }

    // The X id of the process's window, whose title ends in "Vorn" ("Vorn",
    // or "notes.txt - Vorn" for a tab with a file), moved onto the screen;
    // empty when none appears within the given seconds.
    static std::string FindWindow(pid_t pid, double seconds = PATIENCE) {
        std::string window;
        for (double give = Now() + seconds; window.empty() && Now() < give; Pause(0.05))
            window = FirstLine(Shell("xdotool search --all --pid " + std::to_string(pid) + " --name \"Vorn\\$\"").OUT);
        // Without a window manager the window sits at -1,-1; move it fully
        // onto the screen for screenshots and pointer positions.
        if (!window.empty()) Shell("xdotool windowmove --sync " + window + " 0 0");
        return window;
    }

    // Gives the window the keyboard, with the pointer inside it, and waits
    // until the server says the window has it.
    static void Focus(const std::string& window) {
        for (double give = Now() + PATIENCE; Now() < give; Pause(0.05)) {
            Shell("xdotool mousemove --window " + window + " 20 20 windowfocus --sync " + window);
            if (FirstLine(Shell("xdotool getwindowfocus").OUT) == window) return;
        }
        ADD_FAILURE() << "window " << window << " never got the focus";
    }

    // Binds each keysym that no key of the keyboard types to a key of its
    // own. xdotool would otherwise bind a spare key for each such key it
    // sends and take it back at once, and a client that reads the event
    // after that finds no character on the key.
    static void BindKeysyms(const std::vector<std::string>& keysyms) {
        RUN map = Shell("xmodmap -pke");
        ASSERT_EQ(map.STATUS, 0) << "xmodmap is needed to bind keys";
        std::vector<std::string> spare;
        std::stringstream lines(map.OUT);
        for (std::string line; std::getline(lines, line);) {
            std::stringstream words(line);
            std::string keycode, number, equals, first;
            words >> keycode >> number >> equals;
            if (keycode == "keycode" && !(words >> first)) spare.push_back(number);
        }
        for (const std::string& keysym : keysyms) {
            if ((" " + map.OUT + " ").find(" " + keysym + " ") != std::string::npos ||
                map.OUT.find(" " + keysym + "\n") != std::string::npos)
                continue;
            ASSERT_FALSE(spare.empty()) << "no spare key for " << keysym;
            ASSERT_EQ(Shell("xmodmap -e \"keycode " + spare.back() + " = " + keysym + "\"").STATUS, 0) << keysym;
            spare.pop_back();
        }
    }

    // The key codes the probe reported from line `from` on.
    static std::vector<int> KeysFrom(Child& probe, size_t from) {
        std::vector<int> keys;
        const std::vector<std::string>& lines = probe.Lines();
        for (size_t i = from; i < lines.size(); i++)
            if (lines[i].rfind("key ", 0) == 0) keys.push_back(std::stoi(lines[i].substr(4)));
        return keys;
    }

    // Waits until the probe has reported `count` keys from line `from` on.
    static std::vector<int> WaitKeys(Child& probe, size_t from, size_t count, double seconds = PATIENCE) {
        double give = Now() + seconds;
        std::vector<int> keys;
        while ((keys = KeysFrom(probe, from)).size() < count && Now() < give)
            probe.WaitForPrefix("key ", probe.Lines().size(), 0.2);
        return keys;
    }

private:
    std::string scratch;  // the folder MakeFolder made
};

}  // namespace desk
