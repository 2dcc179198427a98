// Internals of the desktop backend (desktop_*.cpp; the facade probe of
// tools/ and a benchmark reach them too): the seams between the window on
// the program thread, the X link thread and the sound thread, and the pure
// conversions that the tests reach without a display. No X11, GL or audio
// type appears here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---------------------------------------------------------------- conversions
// UTF-8 to 8-bit text (Latin-1): code points up to 255 become that byte,
// common typographic characters their ASCII look-alikes, anything else "?".
// Bytes that do not form valid UTF-8 are taken as Latin-1 bytes.
std::string DesktopUtf8ToLatin1(const std::string& utf8);
// 8-bit text (Latin-1) to UTF-8; every byte maps to one code point.
std::string DesktopLatin1ToUtf8(const std::string& text);
// The editor's 8-bit text to UTF-8 for other programs: bytes 127-255 as the
// code page 437 characters the window shows, each line end (CR, or CR LF)
// as LF.
std::string DesktopTextToUtf8(const std::string& text);
// UTF-8 from other programs to the editor's 8-bit text: characters of code
// page 437 become their bytes, others an ASCII look-alike or "?"; CR LF, LF
// and CR become CR. Bytes that are not UTF-8 are taken as Latin-1.
std::string DesktopUtf8ToText(const std::string& utf8);
// The local files of a text/uri-list: "file:" URIs with an empty, "localhost"
// or the given host part, percent-decoded; other lines are skipped.
std::vector<std::string> DesktopDecodeUriList(const std::string& list, const std::string& hostName);
// The key code of a key press (0 for keys the editor has no code for):
// characters beyond ASCII as their code page 437 bytes (128-255).
// typedByte is the one character the keyboard mapping gives for the event,
// or -1 when it gives none or several.
int32_t DesktopKeyCode(uint32_t keysym, int32_t typedByte, bool ctrl, bool shift);
// The window icon, size x size packed ARGB pixels (size a multiple of 8).
std::vector<uint32_t> DesktopIconPixels(int32_t size);
// Console text for a UTF-8 terminal: bytes 128-255 as the code page 437
// characters they show in the window; everything below 128 unchanged.
std::string DesktopConsoleText(const std::string& text);
// The frame pacing's schedule: the time at which a pass that reaches the
// pacing at `now` may go on, given the end of the previous pass's slot in
// `slotEnd` (updated). Each pass has a slot of one period and ends no
// earlier than its slot: a pass that ran late goes on at once, so the
// passes keep the rate; after a stall longer than a period the slots start
// again from now, without catching up.
double DesktopPaceSlot(double& slotEnd, double now, double period);

// ---------------------------------------------------------------- window
// True once BackendStart has opened the window.
bool DesktopStarted();
// Handles the window's pending events (freeglut) on the program thread.
void DesktopPump();
// Ends the process at once, from any thread.
[[noreturn]] void DesktopEndProcess(int status);
// The window was closed: the program ends at the program thread's next safe
// point (with its last words), from any thread.
void DesktopRequestEnd();
// The user closed the window: the keys typed before it still go into the
// text. The link first reads what the server sent it up to now (keys reach
// the link's connection, the close freeglut's, in no fixed order between
// them), then the end is asked for once the program thread has taken the
// keys waiting, or after CLOSEKEYWAIT should it not take them.
void DesktopRequestClose();
// The X server has gone (the I/O error handler, on any thread): the last
// words are written, then the process ends with status 1.
[[noreturn]] void DesktopServerLost();

// ---------------------------------------------------------------- X link
// The second X connection, owned by a thread of its own: keys, focus,
// clipboard, dropped files and window properties.
// Sets the process's X error handlers: a protocol error is ignored, a lost
// server ends the program. Before any X connection is opened.
void DesktopLinkCatchErrors();
// True once a connection met the lost server: no connection to it is used
// again.
bool DesktopLinkServerLost();
// Opens the connection (after DesktopLinkCatchErrors); false when there is
// no X display.
bool DesktopLinkOpen();
// Watches the program window (X window id) and starts the thread.
// glutDisplay is freeglut's own Display, watched for close requests.
void DesktopLinkAttach(unsigned long window, void* glutDisplay);
// The oldest key event with the modifier keys down once it happened, as the
// keys held in the window say; false when none waits.
bool DesktopLinkPopKey(KEYEVENT& key);
// True while keys or a dropped file wait for the program (the link wakes
// the program thread when they come: WakeProgramThread).
bool DesktopLinkKeysWaiting();
// Reads every event the server sent the link before this call (a round
// trip), so that keys typed before a close are queued before it is taken.
void DesktopLinkCatchUp();
// Puts keys taken from the queue back before the others, in their order.
void DesktopLinkReturnKeys(const std::vector<KEYEVENT>& taken);
bool DesktopLinkHasFocus();
void DesktopLinkSetTitle(const std::string& title);
void DesktopLinkSetIcon();

// ---------------------------------------------------------------- presentation
// Starts the presentation thread before the window exists (after
// XInitThreads): it opens its own X connection and loads the OpenGL driver
// meanwhile, then waits for the window.
void DesktopPresenterPrepare();
// Held by whichever thread is in the OpenGL driver's start (loading it,
// choosing configurations, making a context): the driver's start is not
// made for two threads at once, so the program thread's window making and
// the presentation thread's first context take turns.
void DesktopDriverStartLock();
void DesktopDriverStartUnlock();
// Gives the presentation thread its window (X window id); starts the
// thread first when DesktopPresenterPrepare has not.
void DesktopPresenterStart(unsigned long window);
// Hands a copy of the image over; the window shows it at its given size.
void DesktopPresenterShow(const uint32_t* pixels, int32_t width, int32_t height, int32_t windowWidth,
                          int32_t windowHeight);
// Shows the last frame again (after an expose or a size change).
void DesktopPresenterRedraw(int32_t windowWidth, int32_t windowHeight);
// How many frames the presentation thread has drawn (for measurements).
int64_t DesktopPresenterDrawnFrames();

// ---------------------------------------------------------------- sound
// Opens the output device on a thread of its own; until it is open, tones
// wait, and without a device they are dropped.
void DesktopSoundStart();
// The tone generator. The seconds a tone of PlayTone lasts (0: none):
// ticks of 1/18.2 s, at least one period of the tone, at most 65535 ticks.
double DesktopToneSeconds(float frequency, float ticks);
// Queues a square-wave tone (a rest for a frequency of 0 or out of range);
// false when it was dropped. Called by one thread only.
bool DesktopToneQueue(float frequency, double seconds);
// Fills mono samples with the queued tones, in order, then silence. Called
// by one thread only (the audio callback).
void DesktopToneRender(float* out, unsigned long frames, double sampleRate);
