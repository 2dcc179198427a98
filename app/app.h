// The main module: start-up, the main loop with its input sources (the
// dispatcher with the key bindings, the TCP host), and the program's ways
// out. It stands above the editor's subsystems and calls them; nothing below
// includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------- main module
extern std::string THEFILEIN;       // the file named on the command line
extern std::string THEFIRSTSTRING;  // its text, the first text of tab 1 (empty once the chain holds it)
extern int32_t KEYNOW;              // the key event of this pass (0 none)
extern int16_t STATENOW;            // the dispatcher's last handled result of this pass, else its last

// The data files, relative to the program's folder.
extern const char* const DICTIONARYFILE;          // "../dict/english.txt"
extern const char* const READMEFILE;              // "../README.txt"
extern const char* const OUTOFMEMORY;             // "Out of memory", the status of work that found none
extern const std::vector<std::string> HELPFILES;  // the eight files of "../doc/"

// The program: start-up, then the main loop, which never returns.
void MAINMODULE();
// The start-up sequence of MAINMODULE.
void SUB_STARTUP();
// What runs on every way out of the program: the recovery files are
// written and the shell prompt's temporary folder is removed.
void SUB_LASTWORDS();
// Brings the last session back when its copy is gone (every tab's text and
// file, the active tab with its cursors and view; the files named at start
// into the tabs it left empty), notes so at start, and keeps this session
// from here on.
void SUB_RESTORESESSION();
// Steps of the start-up sequence that set the start values of a group of
// variables; test fixtures and benchmarks build their start state from them.
// Constants, the line-end texts and the key codes.
void SUB_SETCONSTANTS();
// The TCP answer and client slots, drawing on and the screen mirror off,
// and the main module's routines that long work runs through.
void SUB_SETSERVICES();
// The save folder, the built-in font and the four layers of 72 x 23 cells.
void SUB_MAKELAYERS();
// The colours, their console colour indices and the palette.
void SUB_SETCOLORS();
// The empty chain, the tab table and the undo ring.
void SUB_MAKETABLES();
// Margins, wrap mode, the text window of the main layer and the screen
// buffers, cursor mode and the status message.
void SUB_SETGEOMETRY();
// The display and sound switches and the first search term.
void SUB_SETSWITCHES();
// The passes per animation step by mode, and each mode's set-up.
void SUB_SETANIMATION();
// Assembles the help text of the help tab from the README and the doc files.
std::string FUNC_HELPTEXT();
// One pass of the main loop.
void SUB_MAINLOOPPASS();
// Serves the TCP host when one is open: takes new clients into free slots,
// reads each client, answers "ping", plays keystroke messages ("$" key
// tokens), files chat ("</msg>") and closing ("</msgx>") messages in the
// inbox, and frees the slot of a client that has gone.
void SUB_NETWORKHOSTUPDATE();

// ---------------------------------------------------------------- the dispatcher and the key bindings
// Takes at most one key token and the pending mouse events and handles them;
// -1 when nothing was handled, 0 for a mouse action, else the key code in its
// low 16 bits.
int16_t FUNC_STATEUPDATE();
// The mouse buttons down in the last mouse event that the dispatcher drained
// (bit 1 << N for button N): a button down in an event that was not down
// before it is a press.
extern int32_t MOUSEBUTTONSHELD;
// The bound actions of each modifier group (app/bindings.cpp). Each returns
// true when the key must not click.
bool FUNC_CTRLBINDINGS(int32_t CODE);
// Ctrl+Shift: only Ctrl+Shift+S (the tab written back to its file); every
// other key only clicks.
bool FUNC_CTRLSHIFTBINDINGS(int32_t CODE);
bool FUNC_ALTBINDINGS(int32_t CODE);
bool FUNC_PLAINBINDINGS(int32_t CODE);
bool FUNC_SHIFTBINDINGS(int32_t CODE);

// Long work's frame: the animation a step on, STATUS() on the status bar
// for this frame only, the frame composed and presented.
void SUB_SHOWWORKFRAME(std::string (*STATUS)());
// The background picture that start-up left for later: its file name while
// the first frames are shown without it, else empty.
extern std::string PICTUREPENDING;
// Takes the pending picture when its decoding is done (or, with WAIT, at
// once, decoded here when its decoding has not begun): BGIMG and the
// background layer as start-up would have made them, and the frame drawn
// again. A picture that the picture command replaced meanwhile is let go.
// True when a picture was taken.
bool FUNC_TAKEPENDINGPICTURE(bool WAIT);
// Begins decoding the pending picture on a thread of its own, once the
// first frame is shown: the first frame does not wait for the processor
// it takes.
void SUB_BEGINPENDINGPICTURE();
// The glow passes run since the burn after the last action began.
extern int32_t GLOWPASSES;
