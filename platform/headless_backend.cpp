// The headless backend: the window, keyboard, mouse, clipboard, file drop,
// sound, console and clock of the platform, all scripted through headless.h
// and recorded for tests and benchmarks. Nothing here waits: time passes
// only when the program paces or sleeps, or when a test moves the clock.
//
// - Handles every call of the platform: frames are counted and the last
//   image kept for a test to read (and the program ended after a given
//   number of them); the window's title, icon, focus and size (a display
//   image of another size resizes it at once, as the desktop window does);
//   keys, typed lines, mouse events, resizes, clipboard texts (the
//   editor's own or a foreign one) and dropped files queued by a test; tones
//   and beeps recorded; console lines kept; the answer to a run-time error.
// - Leaves a screen, sound output, the X server and OpenGL, threads of its
//   own, and any waiting.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/raster.h"
#include "platform/services.h"

namespace {

constexpr int32_t START_WIDTH = 576, START_HEIGHT = 391;
constexpr double DAY = 86400.0;

struct HEADLESSSTATE {
    // scripted input
    std::deque<int32_t> keys;
    // Per key of keys (when set): it is given only once this answers true.
    std::deque<std::function<bool()>> keyReady;
    // When the keys of HeadlessPushKeyAfter arrive (steady clock), those
    // still to come; a wait between passes ends at the first.
    std::vector<double> keyArrivals;
    int32_t modifiers = 0;  // the modifier keys down after the keys given so far
    std::deque<std::string> typedLines;
    std::deque<HEADLESSMOUSEEVENT> mouseEvents;
    HEADLESSMOUSEEVENT mouse{};  // the event polled last
    // A window shown at the size it was asked for reports no size: nothing
    // changed (see the desktop window's first reshape).
    std::deque<std::pair<int32_t, int32_t>> resizes;
    int32_t width = START_WIDTH, height = START_HEIGHT;
    // The size of the display image when the window last followed it.
    int32_t displayWidth = 0, displayHeight = 0;
    std::vector<std::string> drops;
    bool dropEnabled = false;
    std::string clipboard;
    bool clipboardForeign = false;  // another program's UTF-8
    bool focus = true;
    // recorded output
    std::string title;
    bool iconSet = false;
    int64_t frames = 0;
    std::vector<uint32_t> lastFrame;
    int32_t frameWidth = 0, frameHeight = 0;
    int64_t framesToEnd = -1;
    std::vector<HEADLESSTONE> tones;
    bool consoleExists = false, consoleShown = false;
    std::string consoleCaption;
    std::vector<std::string> consoleLines;
    std::vector<std::string> selfStarts;
    // run-time error offers: the answer, and the typed line's strip
    bool endAtError = false;
    bool escapeAtError = false;
    int64_t offers = 0;
    int32_t stripTop = -1, stripHeight = 20;
    std::vector<uint32_t> promptFrame;
    int32_t promptTop = -1, promptHeight = 0;
    // clock: local date and time of day, and the steady clock
    std::chrono::sys_days date = std::chrono::year{2026} / 12 / 14;
    double daySeconds = 12 * 3600.0;
    double steady = 0;
    // Pacing: the end of the slot that input cut short (the next pass waits
    // for the rest of it).
    bool paceWoken = false;
    double paceEnd = 0;
};

HEADLESSSTATE H;

// Moves the time of day, carrying whole days into the date, which stays
// within the years 1 to 9999 that its four-digit text can show.
void SetDaySeconds(double seconds) {
    if (!std::isfinite(seconds)) return;
    using std::chrono::days;
    const std::chrono::sys_days first = std::chrono::year{1} / 1 / 1;
    const std::chrono::sys_days last = std::chrono::year{9999} / 12 / 31;
    double rest = std::fmod(seconds, DAY);
    if (rest < 0) rest += DAY;
    if (rest >= DAY) rest = 0;  // a tiny negative rest rounded up to a whole day
    const double span = double((last - first).count());
    double carry = std::clamp(std::round((seconds - rest) / DAY), -span, span);
    H.daySeconds = rest;
    H.date = std::clamp(H.date + days(int64_t(carry)), first, last);
}

void RecordSelfStart(const std::string& argument) { H.selfStarts.push_back(argument); }

struct HOOKS {
    HOOKS() { SetStartSelfHook(RecordSelfStart); }
} INSTALLHOOKS;

}  // namespace

// ---------------------------------------------------------------- backend seam
void BackendStart(int, char**) {}

double BackendSteadySeconds() { return H.steady; }

LOCALCLOCK BackendLocalClock() {
    std::chrono::year_month_day ymd{H.date};
    return {int32_t(int(ymd.year())), int32_t(unsigned(ymd.month())), int32_t(unsigned(ymd.day())), H.daySeconds};
}

void BackendSleep(double seconds) {
    if (seconds > 0) HeadlessAdvanceClock(seconds);
}

// ---------------------------------------------------------------- window
bool WindowExists() { return true; }
bool WindowHasFocus() { return H.focus; }
void SetWindowTitle(const std::string& title) { H.title = title; }
void SetWindowIcon() { H.iconSet = true; }

void PresentFrame() {
    // The copy is taken again only when the display image changed since.
    static uint64_t copied = 0;
    int32_t display = GetDisplayImage();
    if (display != 0 && IsImage(display)) {
        uint64_t stamp = GetImageStamp(display);
        if (stamp != copied || H.lastFrame.empty()) {
            H.frameWidth = GetImageWidth(display);
            H.frameHeight = GetImageHeight(display);
            const uint32_t* pixels = PeekImagePixels(display);
            ReserveLargeRoom(H.lastFrame, size_t(H.frameWidth) * size_t(H.frameHeight));
            H.lastFrame.assign(pixels, pixels + size_t(H.frameWidth) * size_t(H.frameHeight));
            copied = stamp;
        }
    } else {
        H.frameWidth = H.frameHeight = 0;
        H.lastFrame.clear();
        copied = 0;
    }
    H.frames++;
    if (H.framesToEnd >= 0) {
        if (H.framesToEnd <= 1) {
            H.framesToEnd = -1;
            EndProgram();
        }
        H.framesToEnd--;
    }
}

namespace {

bool KeyReady() {
    if (H.keys.empty()) return false;
    return !(H.keyReady.size() == H.keys.size() && H.keyReady.front() && !H.keyReady.front()());
}

// Input that the next pass takes, as the desktop's wait sees it.
bool InputWaits() { return KeyReady() || !H.mouseEvents.empty() || !H.resizes.empty() || GetDroppedFileCount() > 0; }

}  // namespace

// A pass's slot is one period from its wait's start; a key that arrives
// before its end (HeadlessPushKeyAfter) ends the wait there, as does input
// that waits already, and the next pass waits for the rest of the slot.
bool LimitFrameRate(int32_t passesPerSecond) {
    if (passesPerSecond <= 0) {
        H.paceWoken = false;
        RunDueTimers();
        return true;
    }
    if (!H.paceWoken) H.paceEnd = H.steady + 1.0 / passesPerSecond;
    H.paceWoken = false;
    bool reached = true;
    double until = H.paceEnd;
    if (InputWaits()) {
        reached = false, until = H.steady;
    } else if (!H.keyArrivals.empty()) {
        const double first = *std::min_element(H.keyArrivals.begin(), H.keyArrivals.end());
        if (first < until) reached = false, until = std::max(first, H.steady);
    }
    if (until > H.steady) HeadlessAdvanceClock(until - H.steady);
    std::erase_if(H.keyArrivals, [](double arrival) { return arrival <= H.steady; });
    H.paceWoken = !reached;
    RunDueTimers();
    return reached;
}

namespace {

// As the desktop window does, the window takes the size of a display image
// of another size, and the size it reports follows at once; no resize is
// reported for it.
void FollowDisplayImage() {
    const int32_t display = GetDisplayImage();
    if (display == 0 || !IsImage(display)) return;
    const int32_t w = GetImageWidth(display), h = GetImageHeight(display);
    if (w == H.displayWidth && h == H.displayHeight) return;
    H.displayWidth = w, H.displayHeight = h;
    H.width = std::clamp(w, 1, 32767);
    H.height = std::clamp(h, 1, 32767);
}

}  // namespace

bool PollResize() {
    FollowDisplayImage();
    if (H.resizes.empty()) return false;
    std::tie(H.width, H.height) = H.resizes.front();
    H.resizes.pop_front();
    return true;
}

int32_t GetResizeWidth() {
    FollowDisplayImage();
    return H.width;
}
int32_t GetResizeHeight() {
    FollowDisplayImage();
    return H.height;
}

void EndProgram() {
    RunEndHook();
    EndCommandsAtEnd();
    throw HEADLESSPROGRAMEND{};
}

bool BackendOfferError(int32_t, const std::string&) {
    H.offers++;
    if (H.escapeAtError) NoteErrorStop();
    return H.endAtError;
}

// ---------------------------------------------------------------- keys
int32_t PollKey() { return PollKeyEvent().CODE; }

KEYEVENT PollKeyEvent() {
    RunDueTimers();
    if (!KeyReady()) return KEYEVENT{};
    int32_t code = H.keys.front();
    H.keys.pop_front();
    if (!H.keyReady.empty()) H.keyReady.pop_front();
    H.modifiers = ModifiersAfterKey(H.modifiers, code);
    return KEYEVENT{code, H.modifiers};
}

// The pushed line is shown on the strip, as the desktop shows a typed one,
// in one presented frame that is kept for tests; then the strip goes again.
std::string ReadTypedLine() {
    if (!OnProgramThread()) {
        std::string line;
        RunOnProgramThread([&] { line = ReadTypedLine(); });
        return line;
    }
    if (H.typedLines.empty()) return "";
    std::string line = std::move(H.typedLines.front());
    H.typedLines.pop_front();
    OVERLAYSTRIP strip;
    strip.top = H.stripTop, strip.height = H.stripHeight;
    OverlayShow(strip, "> " + line, 0xFFFFFFFFu, 0xFF000000u);
    if (strip.image != 0) {
        if (const uint32_t* pixels = PeekImagePixels(strip.image))
            H.promptFrame.assign(pixels, pixels + size_t(GetImageWidth(strip.image)) * GetImageHeight(strip.image));
        H.promptTop = strip.top, H.promptHeight = strip.height;
    }
    OverlayRemove(strip);
    return line;
}

void SetTypedLineStrip(int32_t top, int32_t height) { H.stripTop = top, H.stripHeight = height; }

bool TakeTypedLineStop() { return false; }

// ---------------------------------------------------------------- mouse
bool PollMouse() {
    if (H.mouseEvents.empty()) {
        H.mouse.WHEEL = 0;
        return false;
    }
    H.mouse = H.mouseEvents.front();
    H.mouseEvents.pop_front();
    return true;
}

int32_t GetMouseX() { return H.mouse.X; }
int32_t GetMouseY() { return H.mouse.Y; }

bool IsMouseButtonDown(int32_t button) {
    switch (button) {
        case 1:
            return H.mouse.LEFT;
        case 2:
            return H.mouse.RIGHT;
        case 3:
            return H.mouse.MIDDLE;
        default:
            return false;
    }
}

int32_t GetMouseWheel() { return H.mouse.WHEEL; }

// ---------------------------------------------------------------- clipboard
std::string GetClipboardRaw(bool& foreign) {
    foreign = H.clipboardForeign;
    return H.clipboard;
}
void SetClipboardText(const std::string& text) {
    H.clipboard = text;
    H.clipboardForeign = false;
}

// ---------------------------------------------------------------- file drop
// Files dropped before the window accepts drops wait until it does.
void EnableFileDrop() { H.dropEnabled = true; }

int32_t GetDroppedFileCount() { return H.dropEnabled ? int32_t(H.drops.size()) : 0; }

std::string GetDroppedFile(int32_t index) {
    if (index >= 1 && index <= GetDroppedFileCount()) return H.drops[size_t(index) - 1];
    RaiseIllegalCall("GetDroppedFile", "no dropped file " + std::to_string(index));
    return "";
}

void FinishFileDrop() { H.drops.clear(); }

// ---------------------------------------------------------------- sound
void PlayTone(float frequency, float ticks) { H.tones.push_back({frequency, ticks}); }
void PlayBeep() { H.tones.push_back({0.0f, 0.0f}); }

// ---------------------------------------------------------------- console
// The console exists from the first ShowConsole on; hiding it keeps it.
void ShowConsole() { H.consoleExists = H.consoleShown = true; }
void HideConsole() { H.consoleShown = false; }
bool ConsoleExists() { return H.consoleExists; }
void SetConsoleCaption(const std::string& caption) { H.consoleCaption = caption; }
void WriteConsoleLine(const std::string& text) { H.consoleLines.push_back(text); }

// ---------------------------------------------------------------- scripting
void HeadlessReset(double daySeconds, int32_t year, int32_t month, int32_t day) {
    H = HEADLESSSTATE{};
    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month(unsigned(month)),
                                     std::chrono::day(unsigned(day))};
    if (date.ok()) H.date = date;
    SetDaySeconds(daySeconds);
    ResetRaster();
    ResetFiles();
    ResetTimers();
    ResetTcp();
    ResetRandom();
    ResetRaisedErrors();
    ResetProgramThread();
    MakeThisTheProgramThread();
    SetCommandArguments({});
    ResetCommandFolder();
    OverridePrivateStateFolder(true, "");
    OverrideSessionKept(false);
}

void HeadlessKeepSession(bool keep) { OverrideSessionKept(keep); }

void HeadlessPushKey(int32_t code) { HeadlessPushKeyWhen(code, nullptr); }

void HeadlessPushKeyWhen(int32_t code, std::function<bool()> ready) {
    // Keys pushed before the first condition have none.
    if (H.keyReady.size() != H.keys.size()) H.keyReady.resize(H.keys.size());
    H.keys.push_back(code);
    H.keyReady.push_back(std::move(ready));
}

void HeadlessPushKeyAfter(double seconds, int32_t code) {
    const double arrival = H.steady + std::max(seconds, 0.0);
    HeadlessPushKeyWhen(code, [arrival] { return H.steady >= arrival; });
    H.keyArrivals.push_back(arrival);
}

void HeadlessTypeText(const std::string& text) {
    for (unsigned char c : text) {
        int32_t code = c == '\n' ? 13 : c == 127 ? 21248 : c;
        HeadlessPushKey(code);
        HeadlessPushKey(-code);
    }
}

void HeadlessPushTypedLine(const std::string& line) { H.typedLines.push_back(line); }
void HeadlessPushMouse(const HEADLESSMOUSEEVENT& event) { H.mouseEvents.push_back(event); }
void HeadlessPushResize(int32_t width, int32_t height) { H.resizes.emplace_back(width, height); }

void HeadlessDropFiles(const std::vector<std::string>& paths) {
    H.drops.insert(H.drops.end(), paths.begin(), paths.end());
}

void HeadlessSetClipboard(const std::string& text) {
    H.clipboard = text;
    H.clipboardForeign = false;
}
void HeadlessSetForeignClipboard(const std::string& utf8) {
    H.clipboard = utf8;
    H.clipboardForeign = true;
}
std::string HeadlessGetClipboard() { return H.clipboard; }
void HeadlessSetFocus(bool focus) { H.focus = focus; }
void HeadlessSetCommandLine(const std::vector<std::string>& arguments) { SetCommandArguments(arguments); }

void HeadlessSetClock(double daySeconds) { SetDaySeconds(daySeconds); }

void HeadlessAdvanceClock(double seconds) {
    if (!std::isfinite(seconds)) return;
    SetDaySeconds(H.daySeconds + seconds);
    if (seconds > 0) H.steady += seconds;
}

double HeadlessSteadySeconds() { return H.steady; }

void HeadlessEndAfterFrames(int64_t frames) { H.framesToEnd = frames; }
void HeadlessSetErrorAnswer(bool endProgram) { H.endAtError = endProgram; }
void HeadlessSetErrorEscape(bool escape) { H.escapeAtError = escape; }
void HeadlessSetStateFolder(const std::string& folder) { OverridePrivateStateFolder(true, folder); }
int64_t HeadlessErrorOffers() { return H.offers; }
const std::vector<uint32_t>& HeadlessPromptFrame() { return H.promptFrame; }
int32_t HeadlessPromptTop() { return H.promptTop; }
int32_t HeadlessPromptHeight() { return H.promptHeight; }

int64_t HeadlessPresentedFrameCount() { return H.frames; }
const std::vector<uint32_t>& HeadlessLastFrame() { return H.lastFrame; }
int32_t HeadlessLastFrameWidth() { return H.frameWidth; }
int32_t HeadlessLastFrameHeight() { return H.frameHeight; }
const std::vector<HEADLESSTONE>& HeadlessTones() { return H.tones; }
const std::vector<std::string>& HeadlessConsoleLines() { return H.consoleLines; }
const std::vector<HEADLESSERROR>& HeadlessErrors() { return RaisedErrors(); }
std::string HeadlessWindowTitle() { return H.title; }
bool HeadlessConsoleShown() { return H.consoleShown; }
std::string HeadlessConsoleCaption() { return H.consoleCaption; }
bool HeadlessWindowIconSet() { return H.iconSet; }
const std::vector<std::string>& HeadlessSelfStarts() { return H.selfStarts; }

void HeadlessClearRecords() {
    H.frames = 0;
    H.lastFrame.clear();
    H.frameWidth = H.frameHeight = 0;
    H.tones.clear();
    H.consoleLines.clear();
    H.selfStarts.clear();
    ResetRaisedErrors();
}
