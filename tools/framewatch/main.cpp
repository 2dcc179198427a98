// framewatch: the time from starting a program to its window showing a
// drawn frame.
//
//   framewatch PROGRAM [ARGUMENT...]
//
// Starts PROGRAM (in its own folder) on the display of DISPLAY, watches for
// the top-level window it maps and reads that window's pixels back every
// millisecond until a good part of them is lit (a window not yet drawn is
// black). Prints the seconds from the start to that frame, and exits 0; exits
// 1 when no such frame came within ten seconds, 2 when the display or the
// program cannot be had. The program is killed at the end.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A frame counts as drawn when this many pixels are not black.
constexpr long LIT = 5000;

int Ignore(Display*, XErrorEvent*) { return 0; }

// Lit pixels of the part of the window on the screen (a window placed at
// -1, -1 without a window manager is read without its first row and
// column), -1 when it cannot be read (not viewable yet).
long LitPixels(Display* dpy, Window w) {
    XWindowAttributes wa, ra;
    if (!XGetWindowAttributes(dpy, w, &wa) || wa.map_state != IsViewable) return -1;
    if (!XGetWindowAttributes(dpy, wa.root, &ra)) return -1;
    int ax = 0, ay = 0;
    Window ignored;
    if (!XTranslateCoordinates(dpy, w, wa.root, 0, 0, &ax, &ay, &ignored)) return -1;
    const int x0 = ax < 0 ? -ax : 0, y0 = ay < 0 ? -ay : 0;
    const int x1 = ax + wa.width > ra.width ? ra.width - ax : wa.width;
    const int y1 = ay + wa.height > ra.height ? ra.height - ay : wa.height;
    if (x1 <= x0 || y1 <= y0) return -1;
    XImage* image = XGetImage(dpy, w, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return -1;
    long lit = 0;
    for (int y = 0; y < y1 - y0; y++)
        for (int x = 0; x < x1 - x0; x++) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: framewatch PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 2;
    XSetErrorHandler(Ignore);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    std::fflush(stdout);
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const std::string program = argv[1];
        const size_t slash = program.rfind('/');
        if (slash != std::string::npos && chdir(program.substr(0, slash).c_str()) != 0) _exit(126);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> args(argv + 1, argv + argc);
        args.push_back(nullptr);
        execv(argv[1], args.data());
        _exit(127);
    }
    if (child < 0) return 2;

    // The windows mapped on the root since the start: the program's.
    std::vector<Window> mapped;
    double shown = -1;
    while (Now() - start < 10 && shown < 0) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && e.xmap.event == root) mapped.push_back(e.xmap.window);
        }
        for (Window w : mapped)
            if (LitPixels(dpy, w) >= LIT) {
                shown = Now() - start;
                break;
            }
        if (shown < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(dpy);
    if (shown < 0) return 1;
    std::printf("%.4f\n", shown);
    return 0;
}
