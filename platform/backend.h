// The seam between the shared platform code and the two backends.
// Each backend (headless_*.cpp, desktop_*.cpp) defines these, plus the
// facade operations of platform.h that need a machine: window and
// presentation, pacing, resize reports, EndProgram, keys, ReadTypedLine,
// mouse, clipboard, file drop, sound, console.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LOCALCLOCK {
    int32_t YEAR, MONTH, DAY;  // calendar date
    double DAYSECONDS;         // seconds since local midnight, unrounded
};

// Starts the backend (window, audio ...) once, from PlatformStart.
void BackendStart(int argc, char** argv);
// Seconds on a steady clock, for timers and pacing.
double BackendSteadySeconds();
// The local date and time of day.
LOCALCLOCK BackendLocalClock();
// Waits (desktop) or lets scripted time pass (headless).
void BackendSleep(double seconds);
// Offers a run-time error to the user on the program thread: true when the
// answer is to end the program.
bool BackendOfferError(int32_t number, const std::string& what);
// The user answered an offer with Esc: TakeErrorStop answers true once.
void NoteErrorStop();

// ---------------------------------------------------------------- program thread
// Makes the calling thread the program thread (HeadlessReset: the thread of
// the test).
void MakeThisTheProgramThread();
// Runs the calls that other threads handed to the program thread (a safe
// point, on the program thread only).
void ServeHandedCalls();
// A window close or a signal asks the program to end; the next safe point
// ends it (EndProgram).
void RequestProgramEnd();
bool ProgramEndRequested();
// True once for each request: the safe point that takes it ends the program.
bool TakeProgramEndRequest();
// SIGTERM, SIGHUP, SIGINT and SIGQUIT end the program at the next safe
// point (a second one ends it at once).
void CatchEndSignals();
// The program's last words, once (EndProgram of each backend), on the
// program thread; shell commands still running are asked to end first
// (AskCommandsToEnd).
void RunEndHook();
// True once the last words have begun: errors then are no longer offered,
// so that nothing holds the end up.
bool ProgramEnding();
bool EndHookBegun();
// True while the last words are being written: nothing may end the
// process meanwhile.
bool EndHookRunning();
// The shell commands of StartCommandPiped that still run at the end: their
// process groups get SIGTERM (AskCommandsToEnd), and SIGKILL once the
// shell has ended or a second has passed (EndCommandsAtEnd, which waits
// for that).
void AskCommandsToEnd();
void EndCommandsAtEnd();
// Ends the program thread's wait between passes early (any thread, also a
// signal handler): input arrived, a call was handed over, the end was asked
// for. The wait watches the descriptor (readable after a wake) and takes
// the wakes before it looks for what came.
void WakeProgramThread();
int ProgramWakeDescriptor();
void TakeProgramWakes();
// The steady-clock time at which the next started timer falls due
// (infinity when none is started).
double NextTimerDue();
// The wait hook (SetWaitHook) says to give up: only on the program thread.
bool WaitHookSaysStop();
// Forgets the end request, the end hook and the wait hook.
void ResetProgramThread();

// ---------------------------------------------------------------- services
// Hooks of the shared service code (files, timers, TCP, random numbers,
// errors, the command line) for the backends; HeadlessReset uses the resets.
struct HEADLESSERROR;

void ResetFiles();          // closes the open file and forgets the last file error
void ResetTimers();         // forgets every timer
void ResetTcp();            // closes every host and connection; handles restart at -1
void ResetRandom();         // the generator starts its start-up sequence again
void ResetRaisedErrors();   // forgets the recorded run-time errors
void ResetCommandFolder();  // shell commands start in the start folder again
// While ON, GetPrivateStateFolder uses FOLDER + "/vorn/" in place of the
// user's state folder (none when FOLDER is empty).
void OverridePrivateStateFolder(bool on, const std::string& folder);
// Whether SessionKept says yes (the default) or no.
void OverrideSessionKept(bool keep);
// The run-time errors raised so far, oldest first (the newest few thousand).
const std::vector<HEADLESSERROR>& RaisedErrors();
// Sets the arguments after the program's name, as they are.
void SetCommandArguments(const std::vector<std::string>& arguments);
// When set, StartSelf hands its argument to the hook instead of starting a
// new copy of the program (the headless backend records it).
void SetStartSelfHook(void (*hook)(const std::string& argument));
