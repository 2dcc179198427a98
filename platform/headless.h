// Scripting interface of the headless backend: tests and benchmarks feed
// keys, mouse events, resizes, drops, the clipboard and the clock, and read
// back presented frames, tones, console output and raised errors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HEADLESSTONE {
    float FREQUENCY;  // Hz; 0 for the alert sound (PlayBeep)
    float TICKS;      // duration in clock ticks of 1/18.2 s
};

struct HEADLESSMOUSEEVENT {
    int32_t X, Y;  // pixels of the display image
    bool LEFT, RIGHT, MIDDLE;
    int32_t WHEEL;  // -1, 0 or 1
};

struct HEADLESSERROR {
    int32_t NUMBER;
    std::string WHAT;
};

// Forgets all scripted input and recorded output, frees every image, font,
// file, timer and TCP handle, and sets the clock to the given local time.
void HeadlessReset(double daySeconds = 12 * 3600.0, int32_t year = 2026, int32_t month = 12, int32_t day = 14);

void HeadlessPushKey(int32_t code);  // press or release
// A key that PollKeyEvent gives only once READY answers true (asked on the
// program thread at each PollKeyEvent); the keys after it wait behind it.
void HeadlessPushKeyWhen(int32_t code, std::function<bool()> ready);
// A key that arrives once the clock has moved the given seconds on: the
// main loop's wait between passes (LimitFrameRate) ends when it comes.
void HeadlessPushKeyAfter(double seconds, int32_t code);
void HeadlessTypeText(const std::string& text);       // press+release each
void HeadlessPushTypedLine(const std::string& line);  // for ReadTypedLine
void HeadlessPushMouse(const HEADLESSMOUSEEVENT& event);
void HeadlessPushResize(int32_t width, int32_t height);
void HeadlessDropFiles(const std::vector<std::string>& paths);
void HeadlessSetClipboard(const std::string& text);         // as the program's own copy
void HeadlessSetForeignClipboard(const std::string& utf8);  // as another program's
std::string HeadlessGetClipboard();
void HeadlessSetFocus(bool focus);
void HeadlessSetCommandLine(const std::vector<std::string>& arguments);

// Clock: LimitFrameRate advances it by one pass (1/120 s with focus, 1/30
// without), or up to the input that ends its wait early; WaitSeconds by the
// time asked; tests may move it themselves.
void HeadlessSetClock(double daySeconds);
void HeadlessAdvanceClock(double seconds);
// The steady clock, unrounded (GetDaySeconds counts in ticks of 1/18.2 s).
double HeadlessSteadySeconds();

// After this many more presented frames, PresentFrame calls EndProgram
// (negative: never). EndProgram throws HEADLESSPROGRAMEND in this backend
// so that a test can run the real main module and get control back.
void HeadlessEndAfterFrames(int64_t frames);
struct HEADLESSPROGRAMEND {};
// How the run-time error offer is answered: go on (the default) or end the
// program (EndProgram); and how many offers were made.
void HeadlessSetErrorAnswer(bool endProgram);
// Offers not ending the program are answered with Esc (go on, and stop the
// long work that raised them: TakeErrorStop) while set.
void HeadlessSetErrorEscape(bool escape);
// The folder that stands for the user's state folder ($XDG_STATE_HOME):
// recovery that the save folder cannot take goes to its "vorn/". After
// HeadlessReset there is none.
void HeadlessSetStateFolder(const std::string& folder);
// Whether the program keeps its session journal (save/session/): after
// HeadlessReset it does not, so that the starts of a test begin fresh.
void HeadlessKeepSession(bool keep);
int64_t HeadlessErrorOffers();
// The frame presented while ReadTypedLine showed its line ("> " and the
// pushed line on the strip), with the strip's pixel rows; empty before.
const std::vector<uint32_t>& HeadlessPromptFrame();
int32_t HeadlessPromptTop();
int32_t HeadlessPromptHeight();

// Recorded output.
int64_t HeadlessPresentedFrameCount();
// Copy of the display image as it was at the last PresentFrame.
const std::vector<uint32_t>& HeadlessLastFrame();
int32_t HeadlessLastFrameWidth();
int32_t HeadlessLastFrameHeight();
const std::vector<HEADLESSTONE>& HeadlessTones();
const std::vector<std::string>& HeadlessConsoleLines();
const std::vector<HEADLESSERROR>& HeadlessErrors();
std::string HeadlessWindowTitle();
bool HeadlessConsoleShown();
void HeadlessClearRecords();

// More recorded output. HeadlessReset also restarts the random sequence
// and forgets the command line; the console exists from the first
// ShowConsole on (HideConsole only hides it).
std::string HeadlessConsoleCaption();
bool HeadlessWindowIconSet();
// The arguments of StartSelf calls, which start no program in this backend.
const std::vector<std::string>& HeadlessSelfStarts();
