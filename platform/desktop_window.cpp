// The desktop window: a freeglut window that shows the display image
// (drawn by the presentation thread, desktop_present.cpp), its size
// reports, the mouse, frame pacing, the clock and the end of the program.
// Everything here runs on the program thread: freeglut's events are handled
// at the program's safe points (DesktopPump).
//
// The desktop backend, all of its files together:
// - handles one window on an X server (title in UTF-8, icon, focus, size,
//   close), its frames drawn by a thread with OpenGL that puts only the
//   changed rows on the screen (desktop_present.cpp); the keys with their
//   key symbols through a second X connection (desktop_link.cpp,
//   desktop_keys.cpp); the mouse's buttons, wheel and motion; the CLIPBOARD
//   selection both ways, as UTF-8 or Latin-1 text; files dropped by XDND;
//   tones on a PortAudio device (desktop_sound.cpp); the console on
//   standard output (desktop_console.cpp); the clock and the pacing;
// - leaves the PRIMARY selection, input methods (a key types what
//   XLookupString makes of it), more than one window, drags out of the
//   window, and sound without a device (the program then runs silently).
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <thread>

#include "platform/backend.h"
#include "platform/desktop_internal.h"
#include "platform/platform.h"

namespace {

constexpr int32_t START_WIDTH = 576, START_HEIGHT = 391;

bool started = false;
bool pumping = false;
int glutWindow = 0;
Display* glutDisplay = nullptr;  // freeglut's connection, watched between passes

// Client size: actual is what the window last reported; client is what
// GetResizeWidth/Height report, which already includes a size the program
// asked for by showing a differently sized display image.
int32_t actualWidth = START_WIDTH, actualHeight = START_HEIGHT;
int32_t clientWidth = START_WIDTH, clientHeight = START_HEIGHT;
bool resized = false;
bool sizeRequested = false;
int32_t requestWidth = 0, requestHeight = 0;
// Size of the display image when the window last followed it.
int32_t displayWidth = 0, displayHeight = 0;
bool sawFirstReshape = false;

// Size of the image last presented, for mapping mouse positions.
int32_t shownWidth = 0, shownHeight = 0;

// Mouse events, oldest first.
struct MOUSEEVENT {
    int32_t X, Y;
    bool LEFT, RIGHT, MIDDLE;
    int32_t WHEEL;
    bool MOTION;
};
constexpr size_t MOUSE_QUEUE_LIMIT = 8192;
std::deque<MOUSEEVENT> mouseQueue;
bool buttonLeft = false, buttonRight = false, buttonMiddle = false;
MOUSEEVENT mouseNow{0, 0, false, false, false, 0, false};

// Pacing: the end of the last pass's slot, and whether input woke the last
// wait before the slot ended (the next pass then waits for the same slot).
double paceNext = 0;
bool paceWoken = false;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void SleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Window pixels to display-image pixels.
void ToImage(int x, int y, int32_t& ix, int32_t& iy) {
    int32_t sw = shownWidth > 0 ? shownWidth : actualWidth;
    int32_t sh = shownHeight > 0 ? shownHeight : actualHeight;
    if (actualWidth > 0 && sw != actualWidth)
        ix = int32_t(std::floor(double(x) * sw / actualWidth));
    else
        ix = x;
    if (actualHeight > 0 && sh != actualHeight)
        iy = int32_t(std::floor(double(y) * sh / actualHeight));
    else
        iy = y;
}

void PushMouse(int x, int y, int32_t wheel, bool motion) {
    MOUSEEVENT e;
    ToImage(x, y, e.X, e.Y);
    e.LEFT = buttonLeft, e.RIGHT = buttonRight, e.MIDDLE = buttonMiddle;
    e.WHEEL = wheel;
    e.MOTION = motion;
    if (motion && !mouseQueue.empty()) {
        MOUSEEVENT& last = mouseQueue.back();
        if (last.MOTION && last.LEFT == e.LEFT && last.RIGHT == e.RIGHT && last.MIDDLE == e.MIDDLE) {
            last.X = e.X, last.Y = e.Y;  // one movement stands for a run of them
            return;
        }
    }
    if (mouseQueue.size() >= MOUSE_QUEUE_LIMIT) mouseQueue.pop_front();
    mouseQueue.push_back(e);
}

// The window follows a display image whose size the program changed.
void FollowDisplayImage() {
    int32_t handle = GetDisplayImage();
    if (!IsImage(handle)) return;
    int32_t w = GetImageWidth(handle), h = GetImageHeight(handle);
    if (w == displayWidth && h == displayHeight) return;
    displayWidth = w, displayHeight = h;
    if (w == clientWidth && h == clientHeight) return;
    requestWidth = std::clamp(w, 1, 32767);
    requestHeight = std::clamp(h, 1, 32767);
    sizeRequested = true;
    clientWidth = requestWidth, clientHeight = requestHeight;
    glutSetWindow(glutWindow);
    glutReshapeWindow(requestWidth, requestHeight);
}

// ---------------------------------------------------------------- callbacks
void OnDisplay() { DesktopPresenterRedraw(actualWidth, actualHeight); }

void OnReshape(int w, int h) {
    actualWidth = w, actualHeight = h;
    clientWidth = w, clientHeight = h;
    sawFirstReshape = true;
    DesktopPresenterRedraw(w, h);
    if (sizeRequested) {
        sizeRequested = false;
        if (w == requestWidth && h == requestHeight) return;  // our own request
    }
    resized = true;
}

void OnMouse(int button, int state, int x, int y) {
    bool down = state == GLUT_DOWN;
    switch (button) {
        case GLUT_LEFT_BUTTON:
            buttonLeft = down;
            break;
        case GLUT_RIGHT_BUTTON:
            buttonRight = down;
            break;
        case GLUT_MIDDLE_BUTTON:
            buttonMiddle = down;
            break;
        case 3:  // wheel away from the user
        case 4:  // wheel toward the user
            if (down) PushMouse(x, y, button == 3 ? -1 : 1, false);
            return;
        default:
            return;
    }
    PushMouse(x, y, 0, false);
}

void OnMotion(int x, int y) { PushMouse(x, y, 0, true); }

void OnClose() { DesktopRequestClose(); }

}  // namespace

// ---------------------------------------------------------------- internals
bool DesktopStarted() { return started; }

void DesktopPump() {
    if (!started || pumping || DesktopLinkServerLost()) return;
    pumping = true;
    glutMainLoopEvent();
    FollowDisplayImage();
    pumping = false;
}

void DesktopEndProcess(int status) {
    // Written output goes out first, unless another thread is in the middle
    // of writing it: ending must not wait for anything.
    for (FILE* f : {stdout, stderr}) {
        if (ftrylockfile(f) == 0) {
            fflush_unlocked(f);
            funlockfile(f);
        }
    }
    _exit(status);
}

namespace {

// How long the program thread has to begin its last words after the end
// was asked for; a program thread that reaches no safe point for so long
// is stuck, and the process ends without them.
constexpr auto STUCKAFTER = std::chrono::seconds(10);
// How long a close waits for the program thread to take the keys typed
// before it.
constexpr auto CLOSEKEYWAIT = std::chrono::seconds(1);

// Waits (on a thread other than the program thread) until the program
// thread has written its last words and ended the process; a program
// thread that has not begun them by the deadline is given up. Never ends
// the process while they are being written.
[[noreturn]] void AwaitLastWords(std::chrono::steady_clock::time_point deadline, int status) {
    for (;;) {
        if (!EndHookBegun() && std::chrono::steady_clock::now() >= deadline) DesktopEndProcess(status);
        // Written: the program thread ends the process now; should it not,
        // this does.
        if (EndHookBegun() && !EndHookRunning()) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            DesktopEndProcess(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

void DesktopRequestEnd() {
    if (ProgramEndRequested()) return;
    RequestProgramEnd();
    // The program thread ends the program at its next safe point, which it
    // reaches many times a second, also inside long work; should it not
    // reach one at all, the process ends all the same.
    const auto deadline = std::chrono::steady_clock::now() + STUCKAFTER;
    std::thread([deadline] { AwaitLastWords(deadline, 0); }).detach();
}

void DesktopRequestClose() {
    static std::atomic<bool> closing{false};
    if (ProgramEndRequested() || closing.exchange(true)) return;
    DesktopLinkCatchUp();
    // Not on the link's thread, which goes on reading the keys meanwhile.
    std::thread([] {
        const auto giveUp = std::chrono::steady_clock::now() + CLOSEKEYWAIT;
        while (DesktopLinkKeysWaiting() && !ProgramEndRequested() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        DesktopRequestEnd();
    }).detach();
}

void DesktopServerLost() {
    // The last words are written before the process ends: at once on the
    // program thread, else at its next safe point, which this thread waits
    // for (a thread that lost its connection cannot go on).
    RequestProgramEnd();
    if (OnProgramThread()) {
        RunEndHook();
        EndCommandsAtEnd();
        DesktopEndProcess(1);
    }
    AwaitLastWords(std::chrono::steady_clock::now() + STUCKAFTER, 1);
}

// ---------------------------------------------------------------- backend
void BackendStart(int argc, char** argv) {
    if (started) return;
    std::signal(SIGPIPE, SIG_IGN);
    XInitThreads();
    DesktopLinkCatchErrors();
    // Loading the OpenGL driver takes long: the presentation thread does it
    // while the window is made here.
    DesktopPresenterPrepare();
    if (!DesktopLinkOpen()) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "Vorn: cannot open the X display \"%s\"\n", name ? name : "");
        DesktopEndProcess(1);
    }
    // freeglut sees no argument of ours: a file name such as "-iconic"
    // must not be taken for one of its options.
    char programName[] = "vorn";
    char* glutArgv[] = {programName, nullptr};
    int glutArgc = 1;
    // freeglut loads the driver too: the presentation thread's turn in the
    // driver's start comes first or after, never at once.
    DesktopDriverStartLock();
    glutInit(&glutArgc, glutArgv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(START_WIDTH, START_HEIGHT);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutWindow = glutCreateWindow("Vorn");
    DesktopDriverStartUnlock();
    glutDisplayFunc(OnDisplay);
    glutReshapeFunc(OnReshape);
    glutMouseFunc(OnMouse);
    glutMotionFunc(OnMotion);
    glutPassiveMotionFunc(OnMotion);
    glutCloseFunc(OnClose);

    // freeglut's context is current on this thread; the window's id is its
    // drawable.
    glutDisplay = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    DesktopLinkAttach(drawable, glutDisplay);
    DesktopPresenterStart(drawable);
    started = true;
    DesktopSoundStart();
    // Wait (briefly) until the window is mapped and has reported its size.
    double give = Now() + 3.0;
    while (!sawFirstReshape && Now() < give) {
        DesktopPump();
        SleepFor(0.002);
    }
    // Shown at the size it was made with, the window has not been resized:
    // the program makes its layers at that size.
    if (sawFirstReshape && clientWidth == START_WIDTH && clientHeight == START_HEIGHT) resized = false;
    (void)argc, (void)argv;
}

double BackendSteadySeconds() { return Now(); }

LOCALCLOCK BackendLocalClock() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &tm);
    LOCALCLOCK c;
    c.YEAR = tm.tm_year + 1900;
    c.MONTH = tm.tm_mon + 1;
    c.DAY = tm.tm_mday;
    c.DAYSECONDS = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
    return c;
}

void BackendSleep(double seconds) {
    if (!(seconds > 0)) {
        DesktopPump();
        return;
    }
    if (!started) {
        SleepFor(seconds);
        return;
    }
    double end = Now() + seconds;
    for (;;) {
        DesktopPump();
        double left = end - Now();
        if (left <= 0) break;
        SleepFor(std::min(left, 0.005));
    }
}

// ---------------------------------------------------------------- window
bool WindowExists() {
    DesktopPump();
    return started;
}

bool WindowHasFocus() { return started && DesktopLinkHasFocus(); }

void SetWindowTitle(const std::string& title) {
    if (!started) return;
    glutSetWindow(glutWindow);
    glutSetWindowTitle(title.c_str());
    DesktopLinkSetTitle(title);
}

void SetWindowIcon() {
    if (started) DesktopLinkSetIcon();
}

void PresentFrame() {
    if (!started) return;
    DesktopPump();
    int32_t handle = GetDisplayImage();
    if (!IsImage(handle)) return;
    // An image that has not changed since it was last handed over, in a
    // window of the same size, is on the screen already.
    static int32_t lastHandle = 0, lastWindowWidth = 0, lastWindowHeight = 0;
    static uint64_t lastStamp = 0;
    uint64_t stamp = GetImageStamp(handle);
    if (handle == lastHandle && stamp == lastStamp && actualWidth == lastWindowWidth &&
        actualHeight == lastWindowHeight)
        return;
    int32_t w = GetImageWidth(handle), h = GetImageHeight(handle);
    const uint32_t* pixels = PeekImagePixels(handle);
    if (!pixels || w < 1 || h < 1) return;
    DesktopPresenterShow(pixels, w, h, actualWidth, actualHeight);
    shownWidth = w, shownHeight = h;
    lastHandle = handle, lastStamp = stamp, lastWindowWidth = actualWidth, lastWindowHeight = actualHeight;
}

double DesktopPaceSlot(double& slotEnd, double now, double period) {
    slotEnd += period;
    if (now > slotEnd + period) slotEnd = now;
    return slotEnd;
}

namespace {

// Input that the next pass takes: a key or a dropped file from the X link,
// a button or the wheel, a new window size (the pointer's moves wait for the
// pace).
bool InputWaits() {
    if (resized || DesktopLinkKeysWaiting()) return true;
    return std::any_of(mouseQueue.begin(), mouseQueue.end(), [](const MOUSEEVENT& e) { return !e.MOTION; });
}

// Waits at most the given seconds for an event on freeglut's connection or
// a wake of the program thread (the X link's keys among them).
void AwaitEvents(double seconds) {
    if (!(seconds > 0)) return;
    if (!glutDisplay || DesktopLinkServerLost()) {
        SleepFor(std::min(seconds, 0.004));
        return;
    }
    if (XEventsQueued(glutDisplay, QueuedAfterFlush) > 0) return;
    pollfd watched[2] = {{ConnectionNumber(glutDisplay), POLLIN, 0}, {ProgramWakeDescriptor(), POLLIN, 0}};
    const double whole = std::floor(seconds);
    const timespec timeout{time_t(whole), long((seconds - whole) * 1e9)};
    ppoll(watched, watched[1].fd >= 0 ? 2 : 1, &timeout, nullptr);
    TakeProgramWakes();
}

}  // namespace

bool LimitFrameRate(int32_t passesPerSecond) {
    double now = Now();
    if (passesPerSecond <= 0) {
        DesktopPump();
        RunDueTimers();
        paceNext = now;
        paceWoken = false;
        return true;
    }
    if (!paceWoken) DesktopPaceSlot(paceNext, now, 1.0 / passesPerSecond);
    paceWoken = false;
    for (;;) {
        DesktopPump();
        RunDueTimers();
        double left = paceNext - Now();
        if (left <= 0) return true;
        // Input ends the wait at once; its pass keeps this slot.
        if (InputWaits()) {
            paceWoken = true;
            return false;
        }
        AwaitEvents(std::min(left, NextTimerDue() - Now()));
    }
}

// PollResize and PollMouse take what the last safe point gathered: pumping
// here could keep a caller's drain loop going for as long as the user drags.
bool PollResize() {
    if (!resized) return false;
    resized = false;
    return true;
}

int32_t GetResizeWidth() {
    if (started) FollowDisplayImage();
    return clientWidth;
}

int32_t GetResizeHeight() {
    if (started) FollowDisplayImage();
    return clientHeight;
}

void EndProgram() {
    RunEndHook();
    EndCommandsAtEnd();
    DesktopEndProcess(0);
}

// ---------------------------------------------------------------- mouse
bool PollMouse() {
    if (mouseQueue.empty()) return false;
    mouseNow = mouseQueue.front();
    mouseQueue.pop_front();
    return true;
}

int32_t GetMouseX() { return mouseNow.X; }
int32_t GetMouseY() { return mouseNow.Y; }

bool IsMouseButtonDown(int32_t button) {
    switch (button) {
        case 1:
            return mouseNow.LEFT;
        case 2:
            return mouseNow.RIGHT;
        case 3:
            return mouseNow.MIDDLE;
    }
    return false;
}

int32_t GetMouseWheel() { return mouseNow.WHEEL; }
