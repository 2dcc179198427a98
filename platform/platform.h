// The platform facade: everything the editor reaches outside its own logic.
// All operations are called from the program thread. Two backends implement
// the parts that need a machine (window, keys, mouse, clipboard, drop, sound,
// clock source): the desktop one (X11/freeglut/OpenGL/PortAudio) and the
// headless one (scripted, see headless.h). Everything else (images, drawing,
// fonts, files, numbers, TCP, processes, console) is shared code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- colours
// Packed colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
// Each component is rounded to the nearest integer (ties to even) and
// clamped to 0..255.
uint32_t PackColor(double red, double green, double blue, double alpha = 255.0);
inline int GetRed(uint32_t c) { return (c >> 16) & 255; }
inline int GetGreen(uint32_t c) { return (c >> 8) & 255; }
inline int GetBlue(uint32_t c) { return c & 255; }
inline int GetAlpha(uint32_t c) { return (c >> 24) & 255; }
// Blends source colour s over destination d: each channel becomes
// s*a/255 + d*(1-a/255), alpha 255*(1-(1-a/255)*(1-b/255)), rounded.
uint32_t BlendColor(uint32_t s, uint32_t d);

// ---------------------------------------------------------------- images
// Images are known by negative handles. A new image is all 0 (transparent
// black), draws with foreground opaque white on background opaque black,
// uses the built-in font and blends.
int32_t CreateImage(int32_t width, int32_t height);
// The largest images that CreateImage and LoadImageFile make: sides up to
// this many pixels, and at most LARGEST_IMAGE_PIXELS (256 MiB) in all.
constexpr int64_t LARGEST_IMAGE_SIDE = 32767;
constexpr int64_t LARGEST_IMAGE_PIXELS = int64_t(1) << 26;
void ReleaseImage(int32_t image);
// Decodes a picture file (PNG and the other formats stb_image knows).
// Returns a negative handle, or 0 when the file cannot be decoded.
int32_t LoadImageFile(const std::string& path);
// Starts decoding a picture file on a thread of its own; the next
// LoadImageFile of the same path takes its result (as it would have
// decoded it then).
void PreloadImageFile(const std::string& path);
// Whether a decoding started by PreloadImageFile for this path is still
// running (its LoadImageFile would wait for it).
bool ImageFileDecoding(const std::string& path);
// Whether a decoding was started by PreloadImageFile for this path and not
// yet taken by LoadImageFile or let go (running or done).
bool ImageFilePreloaded(const std::string& path);
// Lets go of a decoding started for this path, so that its pixels are not
// kept (a decoding still running lets them go when it ends).
void DropPreloadedImage(const std::string& path);
bool IsImage(int32_t image);
int32_t GetImageWidth(int32_t image);
int32_t GetImageHeight(int32_t image);
// Raw pixel access for bulk writers and readers (tests, the glow pass, frame
// composition). The image counts as changed from this call on: write through
// a pointer only until the next PresentFrame, then ask again.
uint32_t* GetImagePixels(int32_t image);
// Read-only access that leaves the change mark alone.
const uint32_t* PeekImagePixels(int32_t image);
// True while nothing was drawn into the image since it was made: its pixels
// are all zeros (transparent black) and none of its memory is in use yet.
bool ImageUntouched(int32_t image);
// The image's change mark: it takes a new value, unique across all images,
// whenever a drawing operation or GetImagePixels may have changed the
// image's pixels. 0 for no image.
uint64_t GetImageStamp(int32_t image);

// The drawing target and the display image are chosen separately;
// SetDisplayImage also makes that image the drawing target and read source.
void SetDrawTarget(int32_t image);
int32_t GetDrawTarget();
void SetDisplayImage(int32_t image);
int32_t GetDisplayImage();
int32_t GetTargetWidth();
int32_t GetTargetHeight();
// Draws the whole source image onto the whole destination image, blended.
void DrawImage(int32_t source, int32_t destination);
// Draws the whole source stretched into the rectangle (x1,y1)-(x2,y2),
// corners included, on the current drawing target, blended.
void DrawImage(int32_t source, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---------------------------------------------------------------- drawing
// All drawing goes to the current target, clipped to it, blended while
// blending is on (the default for every image).
void SetDrawColors(uint32_t foreground, uint32_t background);
void SetForeColor(uint32_t foreground);
uint32_t GetForeColor();
uint32_t GetBackColor();
void SetBlending(bool on);
// Every pixel of the target becomes exactly the background colour.
void ClearTarget();
// Boxes and lines include both end points; coordinates are rounded.
void FillBox(double x1, double y1, double x2, double y2, uint32_t color);
void DrawLine(double x1, double y1, double x2, double y2, uint32_t color);
void PutPixel(double x, double y, uint32_t color);
// Reads from the display image (the read source); 0 outside it.
uint32_t ReadPixel(int32_t x, int32_t y);
void DrawCircle(double x, double y, double radius, uint32_t color);

// ---------------------------------------------------------------- text
// Fonts: 16 (BUILTIN_FONT) is the built-in 8 x 16 code page 437 font;
// LoadFont gives a positive handle, or 0 when the file cannot be used.
constexpr int32_t BUILTIN_FONT = 16;
// The pixel sizes LoadFont takes: 1 to this.
constexpr int32_t LARGEST_FONT_SIZE = 1024;
int32_t LoadFont(const std::string& path, int32_t pixelSize, bool monospace = true);
void FreeFont(int32_t font);
void SetFont(int32_t font);  // on the current drawing target
int32_t GetFontWidth();      // of the current target's font
int32_t GetFontHeight();
// Draws text in fixed cells starting at pixel (x, y): each cell is filled
// with the background colour, then the glyph in the foreground colour, both
// blended. Characters 128-255 use code page 437 glyphs.
void RenderText(int32_t x, int32_t y, const std::string& text);
// Writes text at the target's text cursor and advances it (no line end).
void PrintAtCursor(const std::string& text);
// The rows of at most COLUMNS characters that a text too long for one row
// is shown in: its parts (set apart by two blanks) each whole on a row where
// they fit, together while they fit; a longer part wrapped at its blanks,
// and a word longer than a row (a long path) shortened in its middle with
// "...". Nothing of the text's start is ever left out.
std::vector<std::string> TextRows(const std::string& text, int32_t columns);
// A word longer than COLUMNS (a long path): its start and its end with
// "..." between them, COLUMNS characters in all.
std::string ShortenInMiddle(const std::string& word, int32_t columns);

// ---------------------------------------------------------------- window
bool WindowExists();
bool WindowHasFocus();
// The window's title, as UTF-8 (bytes that are not UTF-8 count as Latin-1).
void SetWindowTitle(const std::string& title);
void SetWindowIcon();
// Shows the display image in the window; nothing else changes the window.
void PresentFrame();
// Paces the main loop to at most passesPerSecond passes; runs due timers.
// Each pass has a slot of one period and waits for its end, unless input
// comes first (a key, a click, the wheel, a dropped file, a new size): then
// it returns at once, false, and the next pass waits for the same slot, so
// that passes woken by input come on top of the pace.
bool LimitFrameRate(int32_t passesPerSecond);
// True when the window reported a new client size since the last call.
bool PollResize();
int32_t GetResizeWidth();
int32_t GetResizeHeight();
// Ends the process: the last words set with SetEndHook run first, once,
// and shell commands still running are ended (StopCommandsAtEnd).
[[noreturn]] void EndProgram();
// The program's last words: a routine that EndProgram runs on the program
// thread before the process ends, on every way out (closing the window,
// SIGTERM, SIGHUP, SIGINT, SIGQUIT, losing the X server, ending at a
// run-time error). nullptr for none. Nothing ends the process while they
// run.
void SetEndHook(void (*hook)());

// ---------------------------------------------------------------- keys
// One key event per call as a key code (release = negative), 0 for none.
int32_t PollKey();
// The same with the modifier keys down once the event happened: bits
// KEYCTRL, KEYALT and KEYSHIFT, a modifier's own press counted and its
// release not (either key of a pair released counts its bit up). This is
// the one account of the modifiers: the main loop and long work take their
// key events this way, and the desktop's modal loops read the same bits.
constexpr int32_t KEYCTRL = 1, KEYALT = 2, KEYSHIFT = 4;
struct KEYEVENT {
    int32_t CODE = 0;
    int32_t MODIFIERS = 0;
    bool operator==(const KEYEVENT&) const = default;
};
KEYEVENT PollKeyEvent();
// The modifier keys: each key's code and the bit it holds down. A new
// modifier key is one more row here (and its keysym in the desktop's key
// translation); everything that asks whether a key is a modifier asks this
// table.
struct MODIFIERKEY {
    int32_t CODE;
    int32_t BIT;
};
constexpr MODIFIERKEY MODIFIERKEYS[] = {{100303, KEYSHIFT}, {100304, KEYSHIFT}, {100305, KEYCTRL},
                                        {100306, KEYCTRL},  {100307, KEYALT},   {100308, KEYALT}};
// The bit of a modifier key's code, press or release; 0 for other keys.
constexpr int32_t ModifierOfKey(int32_t code) {
    const int32_t key = code < 0 ? -code : code;
    for (const MODIFIERKEY& row : MODIFIERKEYS)
        if (row.CODE == key) return row.BIT;
    return 0;
}
// Every bit a modifier key holds down.
constexpr int32_t AllModifiers() {
    int32_t bits = 0;
    for (const MODIFIERKEY& row : MODIFIERKEYS) bits |= row.BIT;
    return bits;
}
// The modifiers once CODE happened after BEFORE.
constexpr int32_t ModifiersAfterKey(int32_t before, int32_t code) {
    const int32_t bit = ModifierOfKey(code);
    return code > 0 ? before | bit : before & ~bit;
}
// Reads one typed line (up to Enter) for Mavlet's "input". The prompt "> "
// and the line as it is typed are shown on a strip of the display image
// (SetTypedLineStrip) while the window keeps presenting; Esc ends the line
// at once, empty, and TakeTypedLineStop then answers true once. Called from
// another thread, the line is read on the program thread.
std::string ReadTypedLine();
// The strip of the display image where ReadTypedLine shows the typed line:
// pixel rows TOP to TOP + HEIGHT - 1 (the bottom rows of the image when the
// strip does not lie in it).
void SetTypedLineStrip(int32_t top, int32_t height);
bool TakeTypedLineStop();

// ---------------------------------------------------------------- mouse
// Takes the next mouse event; false when there is none.
bool PollMouse();
int32_t GetMouseX();  // pixels of the display image
int32_t GetMouseY();
bool IsMouseButtonDown(int32_t button);  // 1 left, 2 right, 3 middle
int32_t GetMouseWheel();                 // -1 away, 1 toward, 0 none

// ---------------------------------------------------------------- clipboard
// The clipboard's text as it came: another program's in UTF-8 (text it
// gave as Latin-1 made UTF-8) with FOREIGN set, or the text this program
// gave SetClipboardText with FOREIGN clear.
std::string GetClipboardRaw(bool& FOREIGN);
// The clipboard's text as the editor's text (another program's converted
// as Utf8ToEditorText does).
std::string GetClipboardText();
void SetClipboardText(const std::string& text);

// ---------------------------------------------------------------- file drop
void EnableFileDrop();
int32_t GetDroppedFileCount();
std::string GetDroppedFile(int32_t index);  // 1-based
void FinishFileDrop();

// ---------------------------------------------------------------- files
// One open file at a time. Text lines end at CR, LF, CR LF or LF CR and the
// byte 26 ends the file; binary lines end at LF with one CR before it
// dropped. Written lines end with CR LF.
bool FileExists(const std::string& path);
bool OpenTextInput(const std::string& path);
bool OpenBinaryInput(const std::string& path);
bool OpenTextOutput(const std::string& path);
// Writes the pieces, one after the other, as the new file PATH (mode 0666
// less the umask), whole: under a temporary name beside it, flushed to the
// disk, then given its name, which a file made there meanwhile keeps (the
// error "File already exists"). False, with the failure reported and no
// file left, when it cannot be written.
bool WriteNewFile(const std::string& path, const std::vector<std::string_view>& pieces);
std::string ReadTextLine();
// Appends the rest of the open binary input to out at once, as it is; the
// file then counts as read to its end. False when no binary input is open
// or the read failed (what was read stays appended). A file that turns out
// to hold more than LARGEST bytes is read no further: false, with the file
// error "File too large". With EXTRA, that many bytes of room beyond the
// file's size are reserved for what the caller adds after it.
bool ReadBinaryRest(std::string& out, uint64_t largest = UINT64_MAX);
bool ReadBinaryRest(std::string& out, uint64_t largest, size_t extra);
// Appends the lines of the rest of the open text input at once, each
// followed by CR: what reading them one by one with ReadTextLine until
// AtEndOfFile gives. The file then counts as read to its end. False when no
// text input is open or the read failed (the lines read stay appended).
// A file that turns out to hold more than LARGEST bytes is read no further:
// false, with the file error "File too large".
bool ReadTextRest(std::string& out, uint64_t largest = UINT64_MAX);
// The size in bytes of the open input file as its descriptor has it (the
// name may by now name another file); 0 when no input is open.
uint64_t GetInputFileBytes();
bool AtEndOfFile();
void WriteTextLine(const std::string& line);
void CloseFile();
bool RemoveFile(const std::string& path);
// Files kept open to be read at given places, apart from the one open file
// (the dictionary reads its lines where they stand). KeepInputOpen hands
// the open input file over as a kept file, so that it is no longer the
// open file, and gives its number; 0 when no input file is open.
int32_t KeepInputOpen();
// The LENGTH bytes from byte AT of kept file FILE, in place of what OUT
// held; false (OUT then holds what could be read) when the file no longer
// has them all or FILE is not kept.
bool ReadKeptFile(int32_t file, uint64_t at, size_t length, std::string& out);
// The size of kept file FILE now; 0 when it is not kept.
uint64_t KeptFileSize(int32_t file);
void CloseKeptFile(int32_t file);
// Why the last failed file or directory operation failed, in words such as
// "Permission denied"; empty when none failed since ClearFileError.
std::string GetFileErrorText();
void ClearFileError();

// ---------------------------------------------------------------- private files
// Writes the pieces, one after the other, as the new file PATH that only
// this user may read or write (mode 0600): first under a temporary name in
// the same folder, made anew there (never through a link, never over a
// file that is there), flushed to the disk, and then given its name, so
// that a file under that name is always whole. A file already of that name
// stays as it is: false with the file error "File exists". False when the
// file cannot be written (GetFileErrorText says why; nothing is reported,
// no temporary file stays).
bool WritePrivateFile(const std::string& path, const std::vector<std::string_view>& pieces);
// Removes the temporary files that writes of programs no longer running
// left behind (ended in the middle of a write of a file whole), as noted in
// the state folder's "writing/" while they were written. Called once at the
// start.
void RemoveLeftoverWrites();
// The folder for this user's own program state: $XDG_STATE_HOME/vorn/, or
// ~/.local/state/vorn/ (with a separator at the end). With make, it is made
// (mode 0700) when missing, and "" is given when it cannot be made or is
// not a folder this user owns; without, "" when it is not there.
std::string GetPrivateStateFolder(bool make);
// Whether the program keeps a journal of its session to bring it back at
// the next start: yes, unless the backend was told otherwise (tests) or
// the environment's VORN_SESSION is "off".
bool SessionKept();

// ---------------------------------------------------------------- memory
// Prepares a large block of memory that is about to be filled: large pages
// (AdviseLargeMemory), supplied at once by a few threads side by side rather
// than one fault at a time. Small blocks are left alone; the contents never
// change.
void PrepareLargeMemory(void* data, size_t bytes);
// Asks for large pages for a large block, which then costs fewer faults to
// fill and fewer misses to walk. A block filled without PrepareLargeMemory
// may wait at a fault for the system to make a large page (tens of
// milliseconds now and then).
void AdviseLargeMemory(void* data, size_t bytes);
// Gives the whole pages inside a block whose contents are no longer needed
// back to the system: the block stays valid to free, but what those pages
// held is gone (they read as zeros). Returns where the pages given back end
// (DATA when the block holds no whole page), where the next call can begin.
const char* ReleaseMemoryPages(const char* data, size_t bytes);
// The memory the system could give the program now without swapping, in
// bytes: the kernel's MemAvailable, or less where the program's control
// group or one above it has a limit (what the group has left of it); 0 when
// it cannot be known. ROOT is where /proc and /sys are found ("" for the
// system's own).
uint64_t GetAvailableMemory(const std::string& root = "");
// Room for N elements in the contiguous container C, the pages of the room
// past its elements made at once (see PrepareLargeMemory): for a large copy
// about to be written into it.
template <class C>
void ReserveLargeRoom(C& c, size_t n) {
    if (n <= c.size()) return;
    c.reserve(n);
    PrepareLargeMemory(c.data() + c.size(), (n - c.size()) * sizeof(*c.data()));
}

// ---------------------------------------------------------------- directories
bool DirectoryExists(const std::string& path);
bool MakeDirectory(const std::string& path);
bool ChangeDirectory(const std::string& path);
std::string GetCurrentDirectoryText();
// The names in a folder (no "." or ".."), in no particular order; none when
// it cannot be read. Nothing is reported.
std::vector<std::string> ListFolder(const std::string& path);
// When a file was last written, in nanoseconds since 1970; 0 when there is
// no such file.
int64_t FileModifiedTime(const std::string& path);
// Makes the file (empty) when missing and marks it written now; false when
// that cannot be done. Nothing is reported.
bool TouchFile(const std::string& path);

// ---------------------------------------------------------------- TCP
// Handles are negative, 0 means failure, and no handle is given out twice.
// Spec texts: "TCP/IP:port" for a host on the loopback addresses 127.0.0.1
// and ::1, "TCP/IP:port:address" for a host on that address ("*" every
// IPv4 and IPv6 address; an IPv6 address may stand in brackets, "[::1]"),
// "TCP/IP:port:host" for a client, which gives up after 4.5 s.
int32_t OpenTcpHost(const std::string& spec);
int32_t OpenTcpClient(const std::string& spec);
// The addresses a host listens on, "127.0.0.1 and ::1" for instance.
std::string GetTcpHostAddress(int32_t host);
// True when every address the host listens on is a loopback address: only
// this machine reaches it, and the host takes only connections whose other
// end belongs to this process's user.
bool TcpHostLoopbackOnly(int32_t host);
// Takes one connection that the host's own thread has accepted, or gives 0
// at once. That thread accepts connections as they come, so that a busy
// program leaves none waiting; on a loopback-only host it checks each at
// once and closes one whose other end is not an open socket of this
// process's user (another user's, one closed before it could be checked,
// one whose owner cannot be found), noting it for TakeTcpRefusal.
int32_t AcceptTcpClient(int32_t host);
// The oldest note of a refused connection ("127.0.0.1 port 40312, user
// 65534"), "" when there is none.
std::string TakeTcpRefusal();
// A socket as a kernel socket table (the text of /proc/net/tcp or
// /proc/net/tcp6) lists it: its owner's user id (-1: not listed), its
// state as the table numbers it and its inode (0 once no process holds it).
struct TCPTABLEENTRY {
    int64_t UID = -1;
    int STATE = 0;
    uint64_t INODE = 0;
};
// The socket of the table with the local address `local` and the remote
// address `remote`, each as the table writes them ("0100007F:1F90").
TCPTABLEENTRY TcpTableEntry(const std::string& table, const std::string& local, const std::string& remote);
// True when a process still holds the socket and may send from it.
bool TcpEntryOpen(const TCPTABLEENTRY& entry);
// True when the socket is open and belongs to the user `self`.
bool TcpPeerTrusted(const TCPTABLEENTRY& entry, int64_t self);
// What has arrived (at most 64 KiB), possibly "", at once.
std::string ReceiveTcp(int32_t connection);
// Sends every byte; a peer that takes nothing for 5 s (or for the limit,
// when shorter) or is gone, or a send that outlasts the limit, marks the
// connection lost and ends the send.
void SendTcp(int32_t connection, const std::string& text, double limitSeconds = 10.0);
// True when the peer has finished sending or the connection is lost (or the
// handle names no open connection).
bool TcpPeerGone(int32_t connection);
void CloseTcp(int32_t handle);

// ---------------------------------------------------------------- sound
// Duration in clock ticks of 1/18.2 s.
void PlayTone(float frequency, float ticks);
void PlayBeep();

// ---------------------------------------------------------------- timers
// Handlers run on the program thread at the next safe point (PollKeyEvent,
// LimitFrameRate, WaitSeconds) after they fall due, never inside other code.
int32_t CreateTimer(double periodSeconds, void (*handler)());
void StartTimer(int32_t timer);
void StopTimer(int32_t timer);
void WaitSeconds(double seconds);
// Runs every timer handler that is due now (a safe point). A safe point
// also runs the calls handed over by other threads and ends the program
// when that was asked for (SIGTERM, SIGHUP, the window closed).
void RunDueTimers();

// ---------------------------------------------------------------- threads
// The program thread runs main(). Work of the program may run on another
// thread while the program thread keeps the window alive; such a thread
// reaches the window, keys and run-time error offers through this.
bool OnProgramThread();
// Runs CALL on the program thread: at once when called there, else at the
// program thread's next safe point, waiting until it has run (what it
// throws is thrown to the caller as well).
void RunOnProgramThread(const std::function<void()>& call);
// The platform's own long waits (a TCP connect, a send) call the hook every
// few milliseconds on the program thread; when it answers true the wait
// gives up as on a timeout. nullptr for none.
void SetWaitHook(bool (*hook)());

// ---------------------------------------------------------------- console
void ShowConsole();
void HideConsole();
bool ConsoleExists();
void SetConsoleCaption(const std::string& caption);
void WriteConsoleLine(const std::string& text);  // adds a line end

// ---------------------------------------------------------------- clock
// Seconds since local midnight in ticks of 1/18.2 s.
double GetDaySeconds();
std::string GetDateText();  // "MM-DD-YYYY"
std::string GetTimeText();  // "HH:MM:SS"

// ---------------------------------------------------------------- random
double NextRandom();  // uniform in [0, 1)
// The next COUNT numbers of the sequence into OUT, as COUNT calls of
// NextRandom give them, at the cost of one.
void NextRandoms(double* out, size_t count);
void SeedRandom(double seed);

// ---------------------------------------------------------------- process
std::string GetCommandText();  // the arguments after the program's name
int32_t GetArgumentCount();
std::string GetArgument(int32_t index);  // argument 1 .. GetArgumentCount(); "" beyond
// Runs a command line through /bin/sh -c and waits; returns its exit code.
int32_t RunCommandHidden(const std::string& command);
// Starts a command line through /bin/sh -c without waiting.
void StartCommand(const std::string& command);
// Starts a command line through /bin/sh -c without waiting, with standard
// input from /dev/null and standard output and error on the descriptors
// given (which the child gets as its own 1 and 2; -1 for /dev/null; no
// other descriptor of the program reaches it), in a process group of its
// own. Returns the process number for CommandEnded, or -1 when no process
// could be made.
int32_t StartCommandPiped(const std::string& command, int output, int error);
// True once a process of StartCommandPiped has ended (it is then reaped),
// with its exit code (128 + the signal that ended it, -1 when it cannot be
// known); false at once while it runs. With endGroup, what is left of its process group is killed first.
bool CommandEnded(int32_t process, int32_t& code, bool endGroup = false);
// Signals the whole process group of a process of StartCommandPiped: SIGTERM,
// or SIGKILL when hard.
void StopCommand(int32_t process, bool hard);
// Starts this program's own executable with the given argument (empty for
// none) without a shell and without waiting.
void StartSelf(const std::string& argument);
// The folder that shell commands (RunCommandHidden, StartCommand,
// StartCommandPiped) start in and the user's relative file names are taken
// from: the folder the program was started from (the program's current
// folder when none is known) until SetCommandFolder names another. Changing
// it changes nothing else of the program. A relative path is taken from the command folder; a folder that
// does not exist or cannot be entered is run-time error 76 "Path not found"
// (or the error of its reason) and the folder stays. The folder is kept as
// an absolute path.
bool SetCommandFolder(const std::string& path);
std::string GetCommandFolder();
// The folder that holds the executable.
std::string GetExecutableFolder();

// ---------------------------------------------------------------- numbers
// Number text: a blank before values >= 0, "-" before negative ones.
std::string FormatNumber(int64_t value);
std::string FormatNumber(int32_t value);
std::string FormatNumber(int16_t value);
std::string FormatNumber(float value);        // single precision, E exponent
std::string FormatNumber(double value);       // double precision, D exponent
std::string FormatNumber(long double value);  // converted to double first
// The same text without the blank before values >= 0, as the status
// messages and the settings batch write numbers (0.5 as ".5").
template <typename T>
std::string FormatNumberPlain(T value) {
    std::string text = FormatNumber(value);
    if (text.starts_with(' ')) text.erase(0, 1);
    return text;
}
// A whole number with its thousands grouped by commas, as the status
// messages write counts: "4,210", "-1,000", "999".
std::string FormatNumberGrouped(int64_t value);
long double ParseNumber(const std::string& text);

// ---------------------------------------------------------------- errors
// Reports a numbered run-time error on standard error and offers it to the
// user: the desktop shows it on a bar over the window and waits for Enter or
// Esc (go on with the next step; Esc also asks long work to stop, see
// TakeErrorStop) or Ctrl+Q (end the program, EndProgram);
// the headless backend answers as set (HeadlessSetErrorAnswer). From
// another thread the offer is made on the program thread.
void RaiseError(int32_t number, const std::string& what);
// True once after the user answered an offer with Esc: go on, and stop the
// long work that raised it (an evaluation that keeps raising errors).
bool TakeErrorStop();
// Called on the program thread as soon as an offer was answered with Esc,
// before whatever raised the error goes on, so that long work can be
// stopped before it raises the next one (nullptr: none).
void SetErrorStopHook(void (*hook)());

// ---------------------------------------------------------------- start
// Called once by main() before anything else: records the command line,
// resolves a file argument against the shell's folder, makes the
// executable's folder current and starts the backend.
void PlatformStart(int argc, char** argv);
