// What an idle editor window costs: the real program under Xvfb, left alone
// with the default animation, at the start-up size and at 1920 x 1080; the
// figure is the program's CPU time (user + system, all threads) over a few
// seconds, as a share of one core. Then, at 1920 x 1080, how many frames a
// second reach the window while keys arrive faster than the program takes
// them (one a pass): the X server's damage reports on the window count the
// frames put there. Starts its own Xvfb when DISPLAY is unset.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_xinput.h"
#include "bench/bench_xvfb.h"

namespace {

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void Pause(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// User + system CPU seconds of a process, all its threads.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; i++) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Frames drawn into the watched window. The X server reports each drawing
// request on it as damage; a frame may take several (one a run of changed
// rows, sent back to back), so a report less than 2 ms after the one before
// belongs to the same frame (at 120 frames a second they are 8 ms apart).
std::atomic<long> damageFrames{0};
uint32_t lastReport = 0;  // server time of the last report, ms

Bool OnDamage(Display*, XEvent*, xEvent* wire) {
    auto* notify = reinterpret_cast<xDamageNotifyEvent*>(wire);
    if (!(notify->level & DamageNotifyMore)) {
        if (damageFrames == 0 || notify->timestamp - lastReport >= 2) damageFrames++;
        lastReport = notify->timestamp;
    }
    return False;  // counted, not queued
}

// Starts counting the drawing on a window (X window id) on a connection and
// thread of its own; false without the DAMAGE extension.
bool WatchDamage(unsigned long window) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!WatchWindowDamage(dpy, window, OnDamage)) return false;
    std::thread([dpy] {
        for (;;) {
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, 100);
            XEventsQueued(dpy, QueuedAfterReading);
        }
    }).detach();
    return true;
}

}  // namespace

// An optional argument names another build of the program, to compare.
int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !StartXvfb()) {
        std::printf("desktop_idle: no DISPLAY and Xvfb cannot be started\n");
        return 0;
    }
    const std::string program = argc > 1 ? argv[1] : VORN_PROGRAM_DIR "/bin/vorn";
    const char* args[] = {program.c_str(), nullptr};
    pid_t vorn = SpawnQuiet(program.c_str(), args);
    const std::string window = AwaitWindowOf(vorn, "^Vorn$");
    if (window.empty()) {
        std::printf("desktop_idle: the program's window did not appear\n");
        kill(vorn, SIGTERM);
        return 0;
    }
    ShellOutput("xdotool windowmove --sync " + window + " 0 0 windowfocus --sync " + window);
    const bool counting = WatchDamage(std::stoul(window));
    auto perSecond = [&](long frames, double seconds) {
        return counting ? std::to_string(int(frames / seconds + 0.5)) : std::string("(not counted)");
    };
    {
        // The resident memory of the empty editor, its window shown.
        Pause(2.0);
        std::ifstream statm("/proc/" + std::to_string(vorn) + "/statm");
        long long pages = 0, resident = 0;
        statm >> pages >> resident;
        std::printf("empty editor: %.1f MB resident\n", double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6);
    }
    const int sizes[][2] = {{576, 391}, {1920, 1080}};
    for (const auto& size : sizes) {
        ShellOutput("xdotool windowsize --sync " + window + " " + std::to_string(size[0]) + " " +
                    std::to_string(size[1]));
        Pause(2.0);
        long frames = damageFrames;
        double cpu = CpuSeconds(vorn), start = Seconds();
        Pause(5.0);
        double seconds = Seconds() - start;
        std::printf("idle window %4d x %4d: %.1f %% of a core, %s frames a second shown\n", size[0], size[1],
                    (CpuSeconds(vorn) - cpu) / seconds * 100, perSecond(damageFrames - frames, seconds).c_str());
    }
    // Typing at 1920 x 1080. xdotool types faster than the program takes
    // keys, one key event a pass: a typed key is a press and a release, so
    // every other pass has a key to handle and a frame to show. A held key
    // repeats presses only (the window asks for detectable repeats); the
    // keyboard here repeats 250 times a second, faster than the 120 passes,
    // so that every pass has a key.
    std::string words;
    for (int i = 0; i < 8; i++) words += "the quick brown fox jumps over the lazy dog ";  // 6 s of key events
    Display* keyboard = XOpenDisplay(nullptr);
    unsigned repeatDelay = 0, repeatInterval = 0;
    bool repeats = keyboard && XkbGetAutoRepeatRate(keyboard, XkbUseCoreKbd, &repeatDelay, &repeatInterval);
    for (bool held : {false, true}) {
        if (held && !repeats) continue;
        if (held) XkbSetAutoRepeatRate(keyboard, XkbUseCoreKbd, 100, 4), XSync(keyboard, False);
        const char* typeArgs[] = {"xdotool", "type", "--delay", "2", words.c_str(), nullptr};
        const char* holdArgs[] = {"xdotool", "keydown", "x", nullptr};
        pid_t typist = SpawnQuiet("xdotool", held ? holdArgs : typeArgs);
        Pause(1.0);
        long frames = damageFrames;
        double cpu = CpuSeconds(vorn), start = Seconds();
        Pause(3.0);
        double seconds = Seconds() - start;
        std::printf("%-10s, window 1920 x 1080: %.1f %% of a core, %s frames a second shown\n",
                    held ? "a held key" : "typing", (CpuSeconds(vorn) - cpu) / seconds * 100,
                    perSecond(damageFrames - frames, seconds).c_str());
        kill(typist, SIGTERM);
        waitpid(typist, nullptr, 0);
        if (held) {
            ShellOutput("xdotool keyup x");
            XkbSetAutoRepeatRate(keyboard, XkbUseCoreKbd, repeatDelay, repeatInterval), XSync(keyboard, False);
        }
        // The keys still queued are handled before the next measurement.
        for (double give = Seconds() + 30; Seconds() < give;) {
            long before = damageFrames;
            Pause(0.5);
            if (!counting || damageFrames - before < 10) break;
        }
    }
    if (keyboard) XCloseDisplay(keyboard);
    kill(vorn, SIGTERM);
    waitpid(vorn, nullptr, 0);
}
