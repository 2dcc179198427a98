// How soon a typed key reaches the screen: on an Xvfb of its own, keys made
// by the X server (XTEST) go to the focused window, and the time from each
// press to the first drawing on the window (the DAMAGE extension's report)
// is taken, for the editor (animation off, text typed into an empty tab)
// and for xterm running vim in insert mode, in the same run. Keys come at
// uneven gaps of 80 to 160 ms, so that they fall anywhere in the editor's
// pace. Arguments name other builds of the program to set beside it.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_xinput.h"
#include "bench/bench_xvfb.h"

namespace fs = std::filesystem;

namespace {

constexpr int KEYS = 50;

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Pause(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The arrival of the latest damage report on the watching connection.
double lastDamage = 0;

Bool OnDamage(Display*, XEvent*, xEvent*) {
    lastDamage = Seconds();
    return False;  // noted, not queued
}

// Reads what the server sent within the given seconds (the damage handler
// notes it).
void ReadFor(Display* watch, double seconds) {
    const double end = Seconds() + seconds;
    for (double left; (left = end - Seconds()) > 0;) {
        pollfd p{ConnectionNumber(watch), POLLIN, 0};
        poll(&p, 1, std::max(1, int(left * 1000)));
        XEventsQueued(watch, QueuedAfterReading);
    }
}

// Waits until the window has not been drawn on for a quiet spell (at most
// a few seconds).
void AwaitQuiet(Display* watch, double spell) {
    for (double give = Seconds() + 5; Seconds() < give;) {
        ReadFor(watch, spell / 4);
        if (Seconds() - lastDamage >= spell) return;
    }
}

void Chord(Display* control, int xtest, const std::vector<KeySym>& keys) {
    for (KeySym k : keys) FakeKey(control, xtest, XKeysymToKeycode(control, k), true);
    for (size_t i = keys.size(); i-- > 0;) FakeKey(control, xtest, XKeysymToKeycode(control, keys[i]), false);
    XFlush(control);
}

struct FIGURES {
    double MEDIAN = 0, P90 = 0, MAX = 0;
    int MISSED = 0;
};

// Milliseconds from each key's press to the window's first damage after it.
FIGURES TimeKeys(Display* control, int xtest, Display* watch, std::mt19937& random) {
    std::vector<double> times;
    FIGURES f;
    std::uniform_real_distribution<double> gap(0.080, 0.160);
    for (int i = 0; i < KEYS; i++) {
        AwaitQuiet(watch, 0.03);
        Pause(gap(random) - 0.03);
        ReadFor(watch, 0);
        const double sent = Seconds();
        lastDamage = 0;
        Chord(control, xtest, {KeySym(XK_a + i % 26)});
        for (double give = sent + 1; lastDamage == 0 && Seconds() < give;) ReadFor(watch, 0.0005);
        if (lastDamage == 0)
            f.MISSED++;
        else
            times.push_back((lastDamage - sent) * 1e3);
    }
    if (times.empty()) return f;
    std::sort(times.begin(), times.end());
    f.MEDIAN = times[times.size() / 2];
    f.P90 = times[times.size() * 9 / 10];
    f.MAX = times.back();
    return f;
}

// Watches the window, focuses it, lets the subject make itself ready
// (PREPARE), then times the keys.
template <class PREPARE>
FIGURES Measure(Display* control, int xtest, const std::string& window, PREPARE prepare, std::mt19937& random) {
    Display* watch = XOpenDisplay(nullptr);
    FIGURES f;
    f.MISSED = KEYS;
    if (!watch || !WatchWindowDamage(watch, std::stoul(window), OnDamage)) return f;
    ShellOutput("xdotool windowmove --sync " + window + " 0 0 windowfocus --sync " + window);
    Pause(1.0);
    prepare();
    AwaitQuiet(watch, 0.5);
    f = TimeKeys(control, xtest, watch, random);
    XCloseDisplay(watch);
    return f;
}

// A copy of the program folder with the given executable, so that what the
// program saves on its way stays there; removed afterwards.
fs::path ProgramFolder(const std::string& executable) {
    char folder[] = "/tmp/vorn-keylatency-XXXXXX";
    if (!mkdtemp(folder)) return {};
    const fs::path dir = folder, source = VORN_PROGRAM_DIR;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "save");
    fs::copy_file(executable, dir / "bin/vorn");
    for (const char* name : {"font", "background", "dict", "doc", "README.txt"})
        if (fs::exists(source / name)) fs::create_directory_symlink(source / name, dir / name);
    return dir;
}

void Print(const std::string& who, const FIGURES& f) {
    std::printf("%-34s median %5.2f ms, 90th percentile %5.2f ms, max %6.2f ms", who.c_str(), f.MEDIAN, f.P90, f.MAX);
    if (f.MISSED) std::printf(" (%d of %d keys drew nothing within a second)", f.MISSED, KEYS);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (!StartXvfb()) {
        std::printf("desktop_keylatency: Xvfb cannot be started\n");
        return 0;
    }
    Display* control = XOpenDisplay(nullptr);
    const int xtest = XTestMajor(control);
    if (!xtest) {
        std::printf("desktop_keylatency: the X server has no XTEST extension\n");
        return 0;
    }
    std::mt19937 random(46);
    std::vector<std::string> programs;
    for (int i = 1; i < argc; i++) programs.push_back(argv[i]);
    if (programs.empty()) programs.push_back(VORN_PROGRAM_DIR "/bin/vorn");

    // The yardstick: vim in an xterm, in insert mode, on a small file.
    FIGURES yardstick;
    const fs::path file = fs::temp_directory_path() / ("vorn-keylatency-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream(file) << "A small file.\nIts second line.\n";
        const char* args[] = {"xterm", "-e", "vim", "-u", "NONE", "-i", "NONE", "-n", file.c_str(), nullptr};
        const pid_t xterm = SpawnQuiet("xterm", args);
        const std::string window = AwaitWindowOf(xterm, ".");
        if (window.empty()) {
            std::printf("desktop_keylatency: no xterm window (is xterm installed?)\n");
            yardstick.MISSED = KEYS;
        } else {
            yardstick = Measure(
                control, xtest, window, [&] { Chord(control, xtest, {XK_i}); }, random);
        }
        kill(xterm, SIGKILL);
        waitpid(xterm, nullptr, 0);
        fs::remove(file);
    }
    Print("xterm + vim:", yardstick);

    for (const std::string& program : programs) {
        const fs::path dir = ProgramFolder(program);
        if (dir.empty()) continue;
        const std::string executable = (dir / "bin/vorn").string();
        const char* args[] = {executable.c_str(), nullptr};
        const pid_t vorn = SpawnQuiet(executable.c_str(), args);
        const std::string window = AwaitWindowOf(vorn, "^Vorn$");
        FIGURES f;
        f.MISSED = KEYS;
        if (!window.empty()) {
            // Ctrl+B twice: from the falling columns to no animation.
            f = Measure(
                control, xtest, window,
                [&] {
                    for (int i = 0; i < 2; i++) Chord(control, xtest, {XK_Control_L, XK_b});
                },
                random);
        }
        kill(vorn, SIGKILL);  // no last words: nothing is left behind
        waitpid(vorn, nullptr, 0);
        fs::remove_all(dir);
        Print("Vorn " + program + ":", f);
        if (yardstick.MEDIAN > 0 && f.MEDIAN > 0)
            std::printf("%-34s median %.2fx, 90th percentile %.2fx xterm + vim's\n", "", f.MEDIAN / yardstick.MEDIAN,
                        f.P90 / yardstick.P90);
    }
    std::fflush(stdout);
    XCloseDisplay(control);
}
