// Slash commands and services: the command pipeline's entry, the TCP host's
// slots and its clients, the hash prompt's modulus, the font and picture
// files of the font and picture commands, the settings batch, long work and
// the ELIZA tables.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---------------------------------------------------------------- TCP
extern std::string PONG;                         // the answer to "ping"
extern int32_t LOCALHOSTHANDLE;                  // 0 = not hosting
extern std::vector<int32_t> REMOTECLIENTHANDLE;  // 1..10, 0 = free slot
constexpr int32_t REMOTECLIENTS = 10;
// 1..10: what each client has sent that is no message yet. A client's text
// waits here only while it may still grow into one ("pi" of "ping", "</ms"
// ...); anything else is dropped, so it holds at most 6 characters.
extern std::vector<std::string> STREAMIN;
// The inbox of chat messages, INBOX, is declared in render/render.h.
// Bounds of what peers can fill: the key tokens queued from keystroke
// messages (the tokens past it are dropped), the inbox (a message that does
// not fit is dropped until the inbox is read or cleared) and the text of one
// inbox message (cut after this many characters).
constexpr size_t PEERKEYBUFFERLIMIT = 8192;
constexpr size_t INBOXLIMIT = 65536;
constexpr size_t INBOXMESSAGELIMIT = 4096;
// How long one reply of the host may take before its peer counts as lost.
constexpr double HOSTREPLYSECONDS = 1.0;

// ---------------------------------------------------------------- hash, font, picture
extern int32_t HASHPRIMETABS;     // modulus of the "##" prompt's hash
extern std::string FONTFILENAME;  // the font file of the font commands
extern int16_t FONTSIZE;          // its pixel size
extern int32_t FONTHANDLEOLD;     // the font being replaced
extern std::string BGIMGFILE;     // the background picture file

// ---------------------------------------------------------------- ELIZA
// Counts of keywords, of word pairs (in and out together) and of replies.
extern float N1, N2, N3;
extern std::vector<std::string> KEYWORD;  // 0..36
extern std::vector<std::string> WORDIN;   // 0..7
extern std::vector<std::string> WORDOUT;  // 0..7
extern std::vector<std::string> REPLIES;  // 0..112
// Per keyword: first reply (S), next reply to use (R), last reply (N).
extern std::vector<float> S, R, N;  // 0..36
extern float X;                     // loop counter of the table set-up
extern float L;                     // the last reply count read
constexpr int32_t ELIZAKEYWORDS = 36;
constexpr int32_t ELIZAWORDPAIRS = 7;
constexpr int32_t ELIZAREPLIES = 112;

// ---------------------------------------------------------------- long work
// Work that may run long (an evaluation, a shell command, a TCP connect or
// send, a batch) runs between SUB_WORKBEGIN and SUB_WORKEND and calls
// FUNC_WORKPULSE every few milliseconds while it waits. The pulse takes the
// keys (Esc asks the work to stop; the others wait in HELDKEYS for the main
// loop) and, once the outermost work has run 0.2 s, presents frames with
// the work on the status bar ("Evaluating 3.2 s  Esc stops"). Nested works
// share one stop: once asked, every pulse and FUNC_WORKSTOPPED answer true
// until the outermost work ends.
// Key events taken while work ran, oldest first, each with the modifier
// keys down once it happened.
extern std::deque<KEYEVENT> HELDKEYS;
// The main module's routine through which long work shows frames (app/
// names it at start-up): SHOWFRAME presents one frame of the editor as it
// stands, with STATUS() on the status bar, the animation a step on. Until
// app/ names it no frame is shown. The keys come from the platform
// (PollKeyEvent), which is also the safe point where the calls that an
// evaluation hands over run.
struct WORKWAYS {
    void (*SHOWFRAME)(std::string (*STATUS)());
};
extern WORKWAYS WORKROUTINES;
extern const char* const WORKEVALUATING;  // "Evaluating"
void SUB_WORKBEGIN(const std::string& WHAT);
void SUB_WORKEND();
// SUB_WORKBEGIN for as long as it lives.
struct WORKSCOPE {
    explicit WORKSCOPE(const std::string& WHAT) { SUB_WORKBEGIN(WHAT); }
    ~WORKSCOPE() { SUB_WORKEND(); }
    WORKSCOPE(const WORKSCOPE&) = delete;
    WORKSCOPE& operator=(const WORKSCOPE&) = delete;
};
bool FUNC_WORKPULSE();
bool FUNC_WORKSTOPPED();
// Runs a command line through the shell as long work, its output and error
// to /dev/null, and gives its exit code (-1 when it could not start). With
// a WATCHEDFILE, a command that makes that file larger than OUTPUTBOUND is
// stopped as Esc stops it and PIPEOVERBOUND is given; a command that Esc
// stopped gives PIPESTOPPED.
int32_t FUNC_WATCHEDCOMMAND(const std::string& COMMAND, const std::string& WATCHEDFILE = std::string());
// "Running " and the start of a shell command.
std::string FUNC_WORKCOMMANDNAME(const std::string& COMMAND);
// FUNC_MAVLETEVAL on a thread of its own while the program thread pulses;
// Esc ends it with the error value "{`ERROR: Stopped by the user.'}".
// Without a stop the result is FUNC_MAVLETEVAL's.
std::string FUNC_WATCHEDEVAL(const std::string& TEXT);
// The value of TEXT (FUNC_WATCHEDEVAL, once) read as a vector of numbers:
// the numbers of its elements 1 .. COUNT as the "elem" built-in gives them
// (0 for an element it lacks), all COUNT of them 0 when the value is no
// vector.
std::vector<long double> FUNC_WATCHEDNUMBERS(const std::string& TEXT, int32_t COUNT);

// ---------------------------------------------------------------- the pipeline
// Runs a command text through the command stages; text that no stage takes
// is inserted as CR + text + CR before ID2, and ID1 moves to ID2.
void SUB_EVALGENERAL(const std::string& TEXT);
// Nesting levels of SUB_EVALGENERAL (batch lines, "/batch" files) beyond
// which an evaluation stops with the status "Batch nesting too deep".
constexpr int32_t EVALNESTINGBOUND = 64;

// The argument of a command: the text after its prefix of PREFIXLENGTH
// characters with blanks removed at both ends.
std::string FUNC_COMMANDARGUMENT(const std::string& TEXT, size_t PREFIXLENGTH);
// Inserts TEXT before ID2 (the place of command output and answers), then
// sets ID1 to ID2.
void SUB_INSERTOUTPUT(const std::string& TEXT);

// The ten command stages, in pipeline order. Each takes the command text and
// returns "" when it consumed the command, a replacement, or the text
// unchanged.
std::string FUNC_EVALHYBRID(const std::string& TEXT);     // 1: "###", "#/", "##/", "/batch"
std::string FUNC_EVALDIFF(const std::string& TEXT);       // 2: "/diff"
std::string FUNC_EVALPROMPTS(const std::string& TEXT);    // 3: "?", "#=", "[]", "<>", "><", "##", "$$"
std::string FUNC_EVALFILEIO(const std::string& TEXT);     // 4: "/path", "/open", "/hex", "/dict"
std::string FUNC_EVALFTBGWDW(const std::string& TEXT);    // 5: fonts, picture, window size, margins
std::string FUNC_EVALTCPIP(const std::string& TEXT);      // 6: the TCP commands
std::string FUNC_EVALCONS(const std::string& TEXT);       // 7: "/cons", "/coff", "/cls"
std::string FUNC_EVALSCHWRPTAB(const std::string& TEXT);  // 8: search terms, "/wrap", "/tab"
std::string FUNC_EVALEFFECTS(const std::string& TEXT);    // 9: effect switches, "/anim"
std::string FUNC_EVALCOLOR(const std::string& TEXT);      // 10: colours and the palette

// ---------------------------------------------------------------- the settings batch
// "###" and the slash commands that restore the display settings, each line
// ended by CR.
std::string FUNC_SETTINGSBATCH();
// Saves the settings batch with SUB_GENERICSAVE.
void SUB_SAVESTATE();

// ---------------------------------------------------------------- TCP routines
// The host's slots, which its poll (app/hostpoll.cpp) serves. Whether the
// slot's connection speaks HTTP, given what just came from it (its first
// bytes after any blanks and line ends are a request line, a method in any
// case and any blank, HTTP/2's "PRI" included; or a line begins with
// "Host", blanks and a colon): such a connection is closed before anything
// it sent is typed.
bool FUNC_SPEAKSHTTP(int32_t SLOT, const std::string& NEW);
// Forgets what a slot's connection has sent and shown (a new client).
void SUB_FORGETPEER(int32_t SLOT);
// Closes the connection of a slot and frees the slot.
void SUB_CLOSECLIENT(int32_t SLOT);
// The first slot 1..10 that holds the handle, else 0 (0 finds a free slot).
float FUNC_CLIENTINDEXFROMHANDLE(int32_t HANDLE);

// ---------------------------------------------------------------- ELIZA routines
// Reads the ELIZA tables from the built-in conversation data; every reply
// cursor starts at its keyword's first reply and the previous input is
// forgotten.
void SUB_INITELIZA();
// ELIZA's reply to one line of input, in capitals. Moves the reply cursor of
// the keyword it answers and remembers the input (not for the silence,
// repeat and elaborate answers).
std::string FUNC_ELIZA(const std::string& INPUT);

// ---------------------------------------------------------------- shell routines
// The file shell prompt's temporary output file, in a private folder made
// once per run.
constexpr const char* TEMPFILENAME = "Vorntmp.tmp";
// That folder (mode 0700 under $TMPDIR or /tmp), made on the first call and
// made anew when it has gone; empty when it cannot be made.
const std::string& FUNC_PRIVATEFOLDER();
// Removes that folder and its file; also done when the process exits.
void SUB_REMOVEPRIVATEFOLDER();
// Runs COMMAND through /bin/sh -c with standard input from /dev/null and
// returns its exit code (-1 when it cannot be run or its end cannot be
// known); STDOUTTEXT and STDERRTEXT receive what it wrote to standard output
// and standard error, every CR removed. Both are read side by side.
// A command whose output grows beyond OUTPUTBOUND is stopped as Esc stops
// it, both texts are emptied and PIPEOVERBOUND is given; one that Esc
// stopped keeps what it wrote and gives PIPESTOPPED.
int32_t FUNC_PIPECOM(const std::string& COMMAND, std::string& STDOUTTEXT, std::string& STDERRTEXT);
// The most output (or "/batch" file) that a command takes in, in bytes: the
// bound of "/open". Beyond it nothing is inserted and the status says
// OUTPUTTOOLARGE.
constexpr int64_t OUTPUTBOUND = int64_t(32) << 20;
constexpr int32_t PIPEOVERBOUND = -2;
constexpr int32_t PIPESTOPPED = -3;
// The size of a file in bytes, -1 when there is none.
int64_t FUNC_FILEBYTES(const std::string& NAME);
extern const char* const OUTPUTTOOLARGE;  // "Output too large (over 32 MB)"
// The standard error text of FUNC_PIPECOM when it is not empty, else the
// standard output text; FUNC_PIPECOM's result goes to *RESULT when given.
std::string FUNC_PIPECOM_LITE(const std::string& COMMAND, int32_t* RESULT = nullptr);
// A shell command's output as the text shows it: valid UTF-8 that holds
// characters beyond ASCII is decoded as the clipboard's paste decodes it
// (code page 437 bytes, ASCII look-alikes, "?"; the status says how many
// got a stand-in), or kept as UTF-8 bytes in a tab that holds a UTF-8 file
// as bytes; other output is unchanged.
std::string FUNC_SHELLTEXT(const std::string& OUTPUT);
// Runs FUNC_PIPECOM and drops what it gives.
void SUB_PIPECOM_LITE(const std::string& COMMAND);

// ---------------------------------------------------------------- file and hex routines
// The hex dump of a text: lines of 16 characters, each as two upper-case
// hexadecimal digits and a blank, then "| " and the 16 characters, then CR;
// a last line of the 0 to 15 characters left, with "|" alone between the
// columns, always follows. LF shows as CR and CR as "~" in both columns.
std::string FUNC_STRINGTOHEX(const std::string& TEXT);
// The largest files, in bytes, that "/open" and "/hex" read: bigger ones
// are refused with a status. A dump takes about four times its text.
constexpr int64_t OPENFILEBOUND = int64_t(32) << 20;
constexpr int64_t HEXFILEBOUND = int64_t(4) << 20;

// ---------------------------------------------------------------- font, picture, window routines
// Makes every layer anew at the window's last reported size
// (GetResizeWidth x GetResizeHeight).
void SUB_REBUILDATWINDOWSIZE();
// True while the text box holds at least one column and one row.
bool FUNC_TEXTAREAFITS();

// ---------------------------------------------------------------- console, search, wrap, tab routines
// Sets the wrap mode (0 square, 1 fluid, 2 none) and its status message;
// rows show from their first column again (HSCROLL 1) unless the mode is 2.
void SUB_SETWRAPMODE(int16_t MODE);
// A command's number argument as a tab number: rounded to the nearest
// integer, ties to even, kept within 32 bits (NaN gives 0).
int32_t FUNC_ROUNDTOLONG(long double VALUE);

// ---------------------------------------------------------------- colour routines
// The packed colour of a colour vector: a Mavlet expression whose value is a
// vector of red, green, blue and alpha. Each component is rounded (ties to
// even) and kept within 0..255; a missing component or one that reads as no
// number counts as 0.
uint32_t FUNC_MAVLETVECTORTOCOLOR(const std::string& TEXT);

// ---------------------------------------------------------------- diff routines
// Compares tab A with tab B and appends CR + "diff:" + CR + the listing to
// tab C (C below 1 or above the tab count wraps as a tab switch does);
// afterwards tab B is active, or holds the listing itself when it is C.
void SUB_DIFF(int32_t A, int32_t B, int32_t C);
// SUB_DIFF(A, B, C) followed by the switch to tab C, as "/diff" does them,
// with the same texts, tabs and cursors afterwards but only tab C loaded.
void SUB_DIFFANDSHOW(int32_t A, int32_t B, int32_t C);
// Splits a text at CR into LINES(1..n), LINES(0) empty; returns n, the
// number of CRs plus one.
int32_t FUNC_STRINGTOARRAY(const std::string& TEXT, std::vector<std::string>& LINES);
// The diff listing of lines A(1..N) against B(1..M): each line of both
// marked "  " (in both), "- " (only in A) or "+ " (only in B), followed by
// CR, along the longest common subsequence taken back from the last lines.
std::string FUNC_COMPAREFILESLCS(const std::vector<std::string>& A, int32_t N, const std::vector<std::string>& B,
                                 int32_t M);
// The largest product of the two texts' line counts, without the lines
// they share at their start and at their end, that "/diff" compares (the
// time grows with it: about two seconds at the bound).
constexpr int64_t DIFFSIZEBOUND = int64_t(16000000000);
// How many diagonals beyond the difference of the line counts the
// comparison's first band takes on each side (it widens as it must).
extern int32_t DIFFFIRSTBAND;
// That product for two texts split by FUNC_STRINGTOARRAY.
int64_t FUNC_DIFFTABLESIZE(const std::vector<std::string>& A, int32_t N, const std::vector<std::string>& B, int32_t M);
