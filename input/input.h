// Input and editing: key codes and the key-token queue, the modifier latches,
// the editing keys, the find strip, saving and recovery. The undo ring and
// tab switching are the text's own (core/history.h); the tab table, the
// editing switches and the search terms are declared in core/tabs.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/history.h"
#include "core/tabs.h"

// ---------------------------------------------------------------- key codes
// A press gives the key's code, its release the negative of it; extended
// keys give their scan code times 256.
extern int32_t KEYBOARDBKSP, KEYBOARDTAB, KEYBOARDENTER, KEYBOARDESC, KEYBOARDSPACE;
extern int32_t KEYBOARDF1, KEYBOARDF2, KEYBOARDF3, KEYBOARDF4, KEYBOARDF5;
extern int32_t KEYBOARDF6, KEYBOARDF7, KEYBOARDF8, KEYBOARDF9, KEYBOARDF10;
extern int32_t KEYBOARDF11, KEYBOARDF12;
extern int32_t KEYBOARDHOME, KEYBOARDUPARROW, KEYBOARDPGUP, KEYBOARDLEFTARROW, KEYBOARDRIGHTARROW;
extern int32_t KEYBOARDEND, KEYBOARDDOWNARROW, KEYBOARDPGDN, KEYBOARDINS, KEYBOARDDEL;
extern int32_t KEYBOARDRIGHTSHIFT, KEYBOARDLEFTSHIFT, KEYBOARDRIGHTCTRL, KEYBOARDLEFTCTRL;
extern int32_t KEYBOARDRIGHTALT, KEYBOARDLEFTALT;

// ---------------------------------------------------------------- queue and latches
extern std::string KEYBUFFER;  // key tokens "$" + code (+ "~" + modifier bits), back to back
extern int16_t HOLDINGCTRL;    // switches: 1 held, -1 not held
extern int16_t HOLDINGALT;
extern int16_t HOLDINGSHIFT;

// ---------------------------------------------------------------- typing
extern int32_t KEYTIMER;  // the key-release timer

// ---------------------------------------------------------------- saving
extern std::string FILESAVEPATH;     // prefix of every saved file's name
extern std::string PROGRAMSAVEPATH;  // the save folder of the start ("../save/" resolved)

// ---------------------------------------------------------------- routines
// Appends the key token "$" + the code in decimal to KEYBUFFER. A key event
// of the platform brings the modifier keys down with it (MODIFIERS, the bits
// of KEYEVENT): the token then ends in "~" and their bits in decimal. Keys
// from elsewhere (a remote copy, F2's name) have none (-1).
void SUB_ADDKEYHITTOKEYBUFFER(int32_t CODE, int32_t MODIFIERS = -1);
// The key-release timer's handler: the release tone, then the timer stops.
void SUB_SOUNDKEYRELEASE();

// ---------------------------------------------------------------- text-changing keys
// Deletes the selection ID1 .. ID2 when ID2 lies after ID1, else the cell
// ID1; the text never becomes empty. ID1 becomes the cell after the deleted
// ones (the one before them when they ended the text); ID2 = STARTINDEX.
void SUB_KEYDEL();
// The number of cells SUB_KEYDEL would delete now (the selection's, or 1;
// 0 without a cursor cell), and the line ends among them.
int64_t FUNC_DELETECOUNT();
int32_t FUNC_DELETELINEENDS();
// Deletes the cell before ID1, if any; ID1 stays on its cell. ID2 =
// STARTINDEX.
void SUB_KEYBKSP();
// Inserts a tab (four blanks) before ID1.
void SUB_KEYTAB();
// Inserts TEXT (as chain text) before the cell K.
void SUB_PASTECLIPBOARD(int32_t K, const std::string& TEXT);

// ---------------------------------------------------------------- saving
// The name of the file the last save wrote; empty when it wrote none.
extern std::string LASTSAVEFILE;
// The name of a new save file for a tab (the active one unless named) at the
// current time: the save folder, KIND ("Vorn_"), "Tab_", the tab, "-", the
// date, "-", the whole seconds of the day and ".txt"; when a file of that
// name exists already, "-2", "-3" ... before ".txt", so that no save
// replaces another.
std::string FUNC_SAVEFILENAME(const std::string& KIND = "Vorn_", int32_t TAB = TABACTIVE,
                              const std::string& FOLDER = FILESAVEPATH);
// A save folder as it is set (at start-up and by "/path"): a relative one
// is taken from the folder the program is in now (its bin folder) and made
// absolute, once, so that no later change of folder moves the saves; an
// absolute one stays as it is. A final separator is kept, and none is added.
std::string FUNC_RESOLVEDSAVEPATH(const std::string& PATH);
// Why the last save wrote no file, such as "Permission denied"; empty when
// it wrote one.
extern std::string SAVEFAILURE;
// Writes TEXT and a final CR LF to a new file in the save folder (made when
// missing), whole: the name holds the whole file or none. A folder that
// cannot be made and a file that cannot be written leave SAVEFAILURE set.
// KIND, TAB and FOLDER name the file as FUNC_SAVEFILENAME does.
void SUB_GENERICSAVE(const std::string& TEXT, const std::string& KIND = "Vorn_", int32_t TAB = TABACTIVE,
                     const std::string& FOLDER = FILESAVEPATH);
// F6 (and Ctrl+S on a tab without a file): the active tab's text saved as
// a time-stamped copy and the status that names the copy (SUB_SAVEREPORT);
// the text is noted as the tab's text on disk only for a tab without a
// file (a copy does not save a file).
void SUB_SAVETAB();
// Ctrl+S: a tab with a file is written back to it (SUB_WRITETAB); any other
// tab is saved as a copy (SUB_SAVETAB).
void SUB_SAVEKEY();

// ---------------------------------------------------------------- writing back
// Makes the file that READ came from (named NAME, a relative name taken
// from the user's folder) tab TAB's file. CLOSINGBLANK: the tab's text ends
// with the empty tab's blank (the file went into an empty tab before it).
// The tab's text on disk noted before (SUB_NOTETABSAVED) is the file's.
// STEP: a step of the history follows that records the taking (a drop, an
// open), so that an undo takes the file back; otherwise the file goes with
// the text as it stands.
void SUB_TAKETABFILE(int32_t TAB, const std::string& NAME, const FILETEXT& READ, bool CLOSINGBLANK, bool STEP = false);
// True when the chain holds an empty tab's text (one blank) and the tab has
// no file: a file dropped into it becomes its file.
bool FUNC_TABTAKESFILE();
// "/write", "/write FILE" and Ctrl+Shift+S: the active tab written to its
// file, or to FILE (which then becomes its file), atomically, in the file's
// own form; a new file or a tab without one as UTF-8 with LF line ends. It
// refuses, writing nothing, when the tab's file had what its text cannot
// give back (TABs, a byte 26, NUL bytes, mixed line ends), when the file
// changed on disk since it was read or when FILE exists already (unless
// FORCE, "/write!"), and when the write fails. The status names the file
// and its form, or why nothing was written. COMMAND: the text from cursor
// 1 to cursor 2 is the command line that asked for the write, and is left
// out of the file.
void SUB_WRITETAB(const std::string& NAME, bool FORCE, bool COMMAND = false);
// ": " and the name of tab TAB's file, for the status after a tab switch;
// empty for a tab without a file.
std::string FUNC_TABFILENOTE(int32_t TAB);
// A file's own name, without its folders, as the status shows it.
std::string FUNC_SHORTNAME(const std::string& NAME);
// The window title last given (start-up gives "Vorn").
extern std::string WINDOWTITLE;
// Follows the active tab's file: notes whether its text differs from the
// file (TABFILE::DIFFERS, the top bar's mark) and names the file in the
// window title, "notes.txt - Vorn", with " \u2022" after the name while the
// text differs ("Vorn" alone for a tab without a file); the title is given
// only when it changes. True when the mark changed (the frame is to be
// composed again).
bool FUNC_FOLLOWTABFILE();

// ---------------------------------------------------------------- texts coming into a tab
// A tab holds its file's text in the file's form: a UTF-8 file that came in
// as its bytes takes what comes in as UTF-8 bytes, so that it stays UTF-8.
// The form of the active tab's file (a new file's form for a tab without one).
const FILEFORM& FUNC_ACTIVEFORM();
// A typed character (a code page 437 byte) as the active tab holds it.
std::string FUNC_TYPEDFORTAB(char C);
// The clipboard's text as the active tab holds it: another program's UTF-8
// (its characters outside code page 437 given stand-ins, said in NOTE:
// "2 characters outside code page 437 pasted as ?"), or the program's own
// copy (UTF-8 bytes when it was copied from a tab that holds UTF-8 bytes).
std::string FUNC_CLIPBOARDFORTAB(std::string& NOTE);
// Hands the selection's text to the clipboard (Ctrl+C, Ctrl+X), noting
// whether it holds UTF-8 bytes.
void SUB_COPYTOCLIPBOARD(const std::string& TEXT);
// A file's text (read in READFORM) as the active tab holds it.
std::string FUNC_FILETEXTFORTAB(const std::string& TEXT, const FILEFORM& READFORM);

// ---------------------------------------------------------------- recovery
// No text is lost on the way out: each tab whose text changed since it was
// last loaded or saved is written, as Ctrl+S would write it, into the save
// folder as "Vorn_Recover_Tab_N-" + date + "-" + seconds + ".txt".
extern const char* const RECOVERYKIND;  // "Vorn_Recover_"
// Forgets every tab's text on disk and notes the chain's text as that of a
// tab never written to (start-up, with the chain given no text).
void SUB_STARTRECOVERY();
// Notes TEXT as the text of tab TAB on disk (loaded or saved): for a tab
// with a file, its text as it matches the file.
void SUB_NOTETABSAVED(int32_t TAB, const std::string& TEXT);
// The note of tab TAB's text on disk becomes its file's (a file taken).
void SUB_DISKNOTETOFILE(int32_t TAB);
// Whether tab TAB's text (TEXT) differs from its text on disk: for a tab
// with a file, from the file's; a tab never loaded or saved counts as
// changed when it holds anything but an empty tab's text.
bool FUNC_TABCHANGED(int32_t TAB, const std::string& TEXT);
// The same for the active tab, read from the chain: cheap while the text
// has not changed since the last call (the history and the length tell).
bool FUNC_ACTIVETABCHANGED();
// Writes the recovery file of every changed tab (the program's last words).
void SUB_WRITERECOVERY();
// The folder of the recovery files: the program's save folder of the start,
// where the next start looks, whatever folder "/path" named since.
const std::string& FUNC_RECOVERYFOLDER();
// The recovery files in the save folder written since the last start that
// found any (all of them when none did), by name; notes this start in the
// save folder (".Vorn_Started") when there are any.
std::vector<std::string> FUNC_RECOVEREDSINCELASTSTART();
// The status message after a save: "Saved " and the file's name (its whole
// path when it is not in the program's save folder), such as "Saved
// Vorn_Tab_1-12-15-2026-64035.txt"; otherwise "Save failed: " and the
// reason.
void SUB_SAVEREPORT();
// Saves the screen: the frame is composed anew (which refills SCREENBUFFER
// while the console mirror is on), then the screen buffer's rows, joined by
// CR LF, are saved with SUB_GENERICSAVE.
void SUB_SAVESCREEN();

// ---------------------------------------------------------------- key tokens, the key click, the typed character
// Appends one key token per character of TEXT ("$" + its code), first to
// last; the characters are then typed one per dispatcher call.
void SUB_ADDSTRINGTOKEYBUFFER(const std::string& TEXT);
// The key click: the tone (when FREQUENCY and DURATION, in clock ticks, are
// both above 0), then the key-release timer starts.
void SUB_SOUNDKEYPRESS(double FREQUENCY, double DURATION);
// Takes the first key token off KEYBUFFER. Its code is the token's number
// rounded to a whole number (ties to even); 0 when the queue is empty, the
// token holds no number or the number does not fit 32 bits. The modifier
// bits the token brings after its "~" go to *MODIFIERS when given (-1 for
// none, and for bits that are no modifier keys').
int32_t FUNC_TAKEKEYTOKEN(int32_t* MODIFIERS = nullptr);
// The typed-character path of Enter and the codes 32 to 255 but 127 (code
// page 437 beyond ASCII: é arrives as 130); other codes type nothing. It
// inserts the character before cursor 1, or overwrites cursor 1's cell in
// overwrite mode (never the last cell), pushes the history and reports it.
void SUB_TYPECHARACTER(int32_t CODE);
// ---------------------------------------------------------------- routines the key bindings run
// Cursor movement and scrolling.
void SUB_KEYLEFTARROW();
void SUB_KEYRIGHTARROW();
void SUB_KEYUPARROW();
void SUB_KEYDWNARROW();
void SUB_KEYHOME();
void SUB_KEYEND();
void SUB_KEYPGUP();
void SUB_KEYPGDN();
void SUB_JUMPTOTOP();
void SUB_JUMPTOBOTTOM();
// Word and structure jumps, search, selection, Esc.
void SUB_FORWARDONEWORD();
void SUB_BACKONEWORD();
void SUB_FORWARDONESTRUCTURE();
void SUB_BACKONESTRUCTURE();
void SUB_FINDNEXT();
void SUB_FINDPREV();
void SUB_SELECTALL();
void SUB_SELECTVISIBLELINE();
void SUB_KEYESC();

// ---------------------------------------------------------------- find strip
// Ctrl+F opens a strip over cursor 1's row that shows search term 1,
// selected, so that typing replaces it; while it is open the dispatcher
// hands every key to it. Enter makes the typed term search term 1 and finds
// its next place (Shift+Enter the previous one) and closes the strip; Esc
// closes it and changes nothing. Its state (FINDSTRIPOPEN ...) is declared
// in render/render.h, which draws it.
void SUB_OPENFINDSTRIP();
void SUB_CLOSEFINDSTRIP();
// Handles a key press while the strip is open; true when it must not click.
bool FUNC_FINDSTRIPKEY(int32_t CODE);
// The mouse: each returns 1, the mark of a handled mouse action.
int16_t FUNC_MOUSEBUTTON1();
int16_t FUNC_MOUSEBUTTON2();
int16_t FUNC_MOUSEBUTTON3();
int16_t FUNC_MOUSEWHEELUP();
int16_t FUNC_MOUSEWHEELDOWN();

// ---------------------------------------------------------------- mouse regions
// The left button's three regions: a click in the text places cursor 1, one
// on the vertical scroll bar jumps through the whole text, one on the
// horizontal scroll bar moves cursor 1 along its row.
void SUB_MOUSEBUTTON1CURSOR();
void SUB_MOUSEBUTTON1VSCROLL();
void SUB_MOUSEBUTTON1HSCROLL();
