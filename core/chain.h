// The text chain of the active tab and everything that reads it by position:
// the chain store and its editing primitives, the walking routines, the text
// window geometry with the line layout, and the two cursors with the mapping
// between cells and grid positions.
//
// A text position is a cell index; -1 means no cell. The text lives in the
// chain's array of slots as a doubly linked list of one-character cells between the head
// sentinel BOC (always 0) and the tail sentinel EOC (the array's upper bound).
// Chain text: one 8-bit character per cell, CR the only line end; a text
// entering the chain has each TAB turned into four blanks and each CR LF or
// lone LF into CR; the empty text is held as one blank cell.
//
// Besides the links, the chain keeps two side structures of its own: a map of
// the free slots (so that the free-slot search costs no walk over the array)
// and a position index over the list (cell counts and CR counts by blocks of
// cells, so that measuring the whole text costs no walk over it). Both follow
// every change made through the routines below. Code that edits the chain by
// hand must keep them current:
//   - a cell taken out of the list is freed with SUB_FREECELL (or a run of
//     cells with SUB_UNLINKRANGE): the free-slot map is the only record of
//     which slots are free;
//   - the character of a text cell is changed with SUB_WRITECELL;
//   - the links are written with SUB_SETNEXTCELL and SUB_SETPREVCELL (the
//     list order is read from them);
//   - after any other change made by hand, SUB_REINDEXCHAIN rebuilds the
//     position index from the links (a walk over the whole text).
// The record itself is the store's own: everything else reads a slot's
// links and character through FUNC_NEXTCELL, FUNC_PREVCELL and
// FUNC_CELLCONTENT, and the size of the array through FUNC_CHAINSIZE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/chainstore.h"

// ---------------------------------------------------------------- records
// The record of the slots (their links and characters) is the store's own,
// in core/chainstore.h: about a byte and a quarter a slot, the links of a
// freshly built text implied by the order of its slots.
// A position on the window's character grid, column and row from 0.
// (-1, -1) means that cursor 2 is not shown. The fields are 32-bit: in wrap
// mode 2 a column follows the length of a line, which is not limited.
struct VECTOR2I {
    int32_t X;
    int32_t Y;
};

// ---------------------------------------------------------------- constants
extern std::string CR;  // the character 13, the only line end of chain text
extern std::string LF;  // the character 10

// ---------------------------------------------------------------- the chain
extern int32_t BOC;         // head sentinel, always 0
extern int32_t EOC;         // tail sentinel and upper bound; grows by SPACECHUNK
extern int32_t SPACECHUNK;  // growth step of the array: 64

// The links and the character of slot K (0 <= K <= EOC): the following
// cell (towards EOC, -1 for none), the preceding cell (towards BOC, -1 for
// none) and the character. A free slot has no links; its character is the
// last it held.
inline int32_t FUNC_NEXTCELL(int32_t K) { return THESTORE.FUNC_NEXT(K); }
inline int32_t FUNC_PREVCELL(int32_t K) { return THESTORE.FUNC_PREV(K); }
inline char FUNC_CELLCONTENT(int32_t K) { return THESTORE.FUNC_CHAR(K); }
// Hand edits of the links (see the note at the top).
inline void SUB_SETNEXTCELL(int32_t K, int32_t N) { THESTORE.SUB_SETNEXT(K, N); }
inline void SUB_SETPREVCELL(int32_t K, int32_t P) { THESTORE.SUB_SETPREV(K, P); }
// A hand edit of the character of slot K, bypassing the index: only a cell
// next to a cursor, which the next audit takes over (SUB_WRITECELL is the
// sound way).
inline void SUB_SETCELLCONTENT(int32_t K, char C) { THESTORE.SUB_SETCHAR(K, C); }
// The slots of the array: EOC + 1 once the chain is built.
inline int64_t FUNC_CHAINSIZE() { return THESTORE.FUNC_SIZE(); }
// Makes the array slots BOC .. EOC, every one cleared (no links, a blank):
// SUB_INITTEXTCHAIN builds a text into it, or a test links one by hand.
void SUB_DIMCHAIN();

// Rebuilds the chain to hold exactly TEXT (as chain text): every slot is
// cleared and the text is linked between the sentinels from slot 1 on. The
// array keeps its size and grows when the text needs more slots. STARTINDEX,
// ID1 and ID2 are left to the caller.
void SUB_INITTEXTCHAIN(const std::string& TEXT);
// The same for a text no longer needed: TEXT becomes the chain's text where
// it lies (made chain text in place when that does not lengthen it), so that
// a large text is never held twice. TEXT is empty afterwards.
void SUB_INITTEXTCHAINUSINGUP(std::string&& TEXT);
// The chain text the chain was last built from, shared and never written
// (the chain's edits since then are kept apart from it): the history keeps
// it as the first snapshot of a loaded text instead of a copy.
std::shared_ptr<const std::string> FUNC_BUILTTEXT();
// Slots the array may have at most: a text that needs more is refused at
// the build (std::bad_alloc, the chain as it was).
constexpr int64_t CHAINMAXSLOTS = INT32_MAX - 1;
// TEXT as chain text: what the chain holds after SUB_INITTEXTCHAIN(TEXT).
std::string FUNC_CHAINTEXT(const std::string& TEXT);
// Turns TEXT into FUNC_CHAINTEXT(TEXT) where it lies, when that does not
// lengthen it (no TAB, not empty); false, with TEXT unchanged, otherwise.
bool FUNC_CHAINTEXTINPLACE(std::string& TEXT);
// Links the cells of TEXT in immediately before cell A. With A = BOC and
// B = EOC it builds the text into the empty chain between the sentinels;
// otherwise B is A's successor and is not used.
void SUB_ASSIMILATESTRING(const std::string& TEXT, int32_t A, int32_t B);
// Whether a long insertion that fills the array lays out the rest of its
// cells at once (true) or step by step (the same slots either way).
extern bool CHAINGROWSATONCE;
// The first free slot from START up to EOC, else the first from 1 up to
// START, else -1. START is at least 1.
int32_t FUNC_NEXTOPENIDENTITY(int32_t START);
// The identity of slot K: K while the slot is in use (a text cell, a former
// tail slot, EOC), 0 for a free slot, for BOC and for no slot of the array.
int32_t FUNC_CELLIDENTITY(int32_t K);
// Inserts TEXT (as chain text) immediately before the text cell K; a cursor
// on K stays on its character behind the new text. When K is STARTINDEX the
// view start moves back by half the text height in display rows. ID1 and
// ID2 are unchanged; nothing is laid out. A K that is no text cell (a
// sentinel, a free slot, -1) inserts nothing. (FUNC_STOREINSERT, then
// SUB_VIEWAFTERINSERT and SUB_WATCHCURSORS; core/editing.cpp.)
void SUB_INSERTSTRING(const std::string& TEXT, int32_t K);
// Removes the text cells A .. B (B is A or follows it) from the list and
// frees them; the cells around the range become neighbours. The text never
// becomes empty: for a range over the whole text, A stays as one blank cell.
// A range that runs backward or names no text cells changes nothing.
// (FUNC_STOREUNLINK, then SUB_WATCHCURSORS; core/editing.cpp.)
void SUB_UNLINKRANGE(int32_t A, int32_t B);
// The store's part of SUB_INSERTSTRING: the text linked in before K, the
// view and the cursors left alone. False, with nothing done, when K is no
// text cell.
bool FUNC_STOREINSERT(const std::string& TEXT, int32_t K);
// The store's part of SUB_UNLINKRANGE: false, with nothing done, for a range
// that runs backward or names no text cells.
bool FUNC_STOREUNLINK(int32_t A, int32_t B);

// ---------------------------------------------------------------- the change log
// Every change of the text goes through one door of the store, which counts
// it (CHAINSERIAL) and appends one record of it to the change log: the
// REMOVED cells from position AT on (from 0, in the text as it stood just
// before the change) were replaced by INSERTED cells. Insertions, cuts,
// written cells, rebuilds (the whole text replaced) and hand edits of a
// watched cell that the audit takes over are told so; a change the store
// cannot tell as an edit (a reindex after hand edits of the links, a cell
// freed by hand, the array cleared) is told as lost: the text after it is
// no longer known from the text before.
struct CHAINCHANGE {
    uint64_t SERIAL = 0;  // CHAINSERIAL once the change was made
    int64_t AT = -1;      // -1 for a lost change
    int64_t REMOVED = 0;
    int64_t INSERTED = 0;
    // The inserted cells as chain text, shared and never written; null
    // while no reader of the log asks for the characters (see
    // SUB_CHANGESTAKEN) or when memory ran out reading them.
    std::shared_ptr<const std::string> CHARS;
    bool FUNC_LOST() const { return AT < 0; }
};
// The number of the last change recorded; every change counts one, so that a
// layout made at one count still holds at the same count.
extern uint64_t CHAINSERIAL;
// The changes recorded after SERIAL, oldest first. The log keeps only what
// its readers have not all taken (below): when it no longer holds every
// change after SERIAL, the first record returned is a lost one.
std::vector<CHAINCHANGE> FUNC_CHANGESSINCE(uint64_t SERIAL);
// The readers of the log. Each holds the serial up to which it has taken the
// changes; the log keeps the records after the lowest of them and drops the
// rest, and without readers it keeps nothing. A reader that falls too far
// behind (more than CHANGELOGRECORDS records or CHANGELOGBYTES inserted
// bytes) loses the oldest of them: its next read begins with a lost record.
// The log may be read from another thread (FUNC_CHANGESSINCE,
// SUB_CHANGESTAKEN); the changes themselves are made on the program thread.
constexpr size_t CHANGELOGRECORDS = size_t{1} << 16;
constexpr int64_t CHANGELOGBYTES = int64_t{1} << 28;
// A new reader that has taken everything up to now; its number.
int32_t FUNC_CHANGEREADER();
// Reader READER has taken the changes up to SERIAL; CHARS: whether it wants
// the inserted characters of the changes to come.
void SUB_CHANGESTAKEN(int32_t READER, uint64_t SERIAL, bool CHARS);
// The reader reads no more.
void SUB_ENDCHANGEREADER(int32_t READER);
// Records kept and the bytes they hold (the characters counted once).
size_t FUNC_CHANGELOGSIZE();
int64_t FUNC_CHANGELOGMEMORY();
// Brings the side structures up to date before they are read or changed:
// rebuilds them when they do not fit the array, and takes over hand edits of
// the watched cells (SUB_CHAINWATCH) that bypassed SUB_WRITECELL (so that
// whoever reads the change log knows of them first).
void SUB_CHAINAUDIT();

// Hand edits (see the note at the top).
// Frees slot K after its cell was (or before it is) linked out of the list;
// the cell's own links must still name its old neighbours.
void SUB_FREECELL(int32_t K);
// Sets the character of the text cell K (an empty text stores a blank).
void SUB_WRITECELL(int32_t K, const std::string& C);
// Rebuilds the position index from the chain's links; the free-slot map is
// kept, or, for an array set up by hand (its size is not the size the
// chain's routines left), made again with every slot that is not linked into
// the text free.
void SUB_REINDEXCHAIN();
// Checks the chain's invariants and its side structures; the empty text
// when all hold, else a description of the first fault found.
std::string FUNC_CHAINCHECK();

// ---------------------------------------------------------------- walking
// Walks follow the links, never step onto a sentinel and clamp at the first
// or the last text cell. EOC + 1 serves as a count that no walk reaches.
// The cell N - 1 steps after X (the last cell when fewer are possible);
// 0 for N of 0 or less and when X is EOC.
int32_t FUNC_NTHP(int32_t X, int32_t N);
// The cell N - 1 steps before X (the first cell when fewer are possible);
// 0 for N of 0 or less.
int32_t FUNC_NTHL(int32_t X, int32_t N);
// Forward steps from A to B; when B does not follow A, the number of cells
// from A to the last cell; never more than LIMIT when LIMIT is at least 1.
int32_t FUNC_LINEARCOUNTPROTO(int32_t A, int32_t B, int32_t LIMIT);
// FUNC_LINEARCOUNTPROTO(A, B, EOC + 1).
int32_t FUNC_LINEARCOUNT(int32_t A, int32_t B);
// The text of the cells A .. B; when B does not follow A, A to the last cell.
std::string FUNC_PROJECTION(int32_t A, int32_t B);
// The number of CR cells from A to B inclusive (A and B may be BOC); when B
// does not follow A, up to the last cell.
int32_t FUNC_COUNTCR(int32_t A, int32_t B);
// The nearest CR cell from the text cell K on (K included) towards the end
// of the text (FORWARD) or towards its start; 0 when there is none. Runs of
// the text without a line end are passed over through the position index.
int32_t FUNC_NEARESTCR(int32_t K, bool FORWARD);
// Reads up to MAX characters forward from the text cell K into OUT,
// stopping after LAST or at the end of the text; K moves on to the next
// cell to read (EOC after LAST or the last cell). Returns their number.
// Along runs of cells in consecutive slots the next slot is known before
// its link is read, which keeps the walk fast.
size_t FUNC_GATHERFORWARD(int32_t& K, int32_t LAST, char* OUT, size_t MAX);
// Reads up to MAX characters backward from the text cell K, stopping after
// FIRST or at the start of the text, into the end of OUT in text order
// (OUT[MAX - 1] is K's character); returns their number. K moves on to the
// next cell to read (BOC after FIRST or the first cell).
size_t FUNC_GATHERBACKWARD(int32_t& K, int32_t FIRST, char* OUT, size_t MAX);
// The characters of the cells from the text cell K on, read where the chain
// keeps them, without a copy: N of them (at most MAX) from the one
// returned, with K moved on to the next cell to read (EOC at the end of the
// text); nullptr (N 0, K as it was) when the chain does not keep K's
// character in such a stretch. A text as it was loaded is one stretch. The
// stretch stays readable while the chain does not change.
const char* FUNC_SPANFORWARD(int32_t& K, size_t MAX, size_t& N);

// ---------------------------------------------------------------- text window
extern int16_t FONTWIDTH;                      // pixels of one text cell (set by the font)
extern int16_t FONTHEIGHT;                     // one pixel taller than the font
extern int16_t TEXTWHITESPACETOGGLE;           // line ends laid out (and shown) as "~"
extern int16_t WINDOWWIDTH;                    // column of the vertical scroll bar
extern int16_t WINDOWHEIGHT;                   // row of the bottom status bar
extern int16_t TEXTWIDTH;                      // columns of the text box
extern int16_t TEXTHEIGHT;                     // rows of the text box
extern int16_t PADTOP;                         // top status bar row; text rows start below it
extern int16_t PADLEFT;                        // left frame column; text columns start right of it
extern int16_t PADBOTTOM;                      // rows left empty below the bottom status bar
extern int16_t PADRIGHT;                       // columns left empty right of the vertical scroll bar
extern int16_t TEXTWRAPPING;                   // 0 square, 1 fluid (word wrap), 2 none
extern int32_t HSCROLL;                        // wrap mode 2: line column shown first (1 = none)
extern int32_t STARTINDEX;                     // view start: the cell at the top left of the text box
extern int16_t VISIBLELINES;                   // rows laid out into LINEASMAPPED
extern std::vector<std::string> LINEASMAPPED;  // 1..TEXTHEIGHT + 1 (element 0 unused)
// Without wrapping, a row that takes the rest of a long line (and of the
// text) is laid out in part: LINEASMAPPED holds its first cells only, and
// the columns a painter shows are read from the chain. Row lengths and
// texts are read through FUNC_MAPPEDLENGTH and FUNC_MAPPEDPART, which know
// this.
extern bool ROWCUTTING;  // false: such a row is held whole (the plain form, for comparisons)
// Whether ROW is a row laid out in part (and LINEASMAPPED still holds what
// the layout put there).
bool FUNC_ROWISCUT(int32_t ROW);
// The length of mapped row ROW; rows that do not exist are empty.
int64_t FUNC_MAPPEDLENGTH(int32_t ROW);
// The characters FROM .. FROM + COUNT - 1 (from 0) of mapped row ROW, as far
// as it has them.
std::string FUNC_MAPPEDPART(int32_t ROW, int64_t FROM, int64_t COUNT);

// Sets the window and text box sizes from the pixel size, the font cell and
// the margins, and makes LINEASMAPPED rows 1..TEXTHEIGHT + 1, all empty.
void SUB_INITTEXTWINDOW(int32_t WIDTH, int32_t HEIGHT);
// Lays the chain out from STARTINDEX into LINEASMAPPED; sets VISIBLELINES.
// (A STARTINDEX that is no text cell is first put on the first cell.)
void SUB_MAPTEXT();
// A view start one display row above cell ID.
int32_t FUNC_BACKBREAK(int32_t ID);
// After text went in before the cell K: when K is STARTINDEX, the view start
// moves back by half the text height (TEXTHEIGHT / 2 steps of
// FUNC_BACKBREAK), so that the new text shows above the view's old start.
void SUB_VIEWAFTERINSERT(int32_t K);

// The first of X, FUNC_BACKBREAK(X), FUNC_BACKBREAK(FUNC_BACKBREAK(X)), ...
// that is the text cell TARGET or lies before it (TARGET lies at or before
// the text cell X): where the view start goes when the view moves up
// display row by display row until it shows TARGET. Over a long stretch in
// wrap mode 0 or 1 the text is read once in large pieces.
int32_t FUNC_BACKBREAKTO(int32_t X, int32_t TARGET);

// The display rows of the layout in wrap mode 0 or 1 from the view start
// START onward, one after another, read from the text in large pieces and
// without building the rows: scrolling over many rows uses it to find where
// the view start goes. Dropping the first row of a layout makes the start
// of its second row the view start, and a layout from there shows the same
// rows (a word carried into a row begins that row), so the row starts met
// here are the view starts that scrolling row by row passes. Only rows that
// end well before the end of the text are given (the rows near the end
// follow the special rules of the text's last cell).
struct ROWSTREAM {
    int32_t START = 0;     // the view start the rows are counted from
    int64_t TOTAL = 0;     // cells from START to the last cell
    int64_t ROWSTART = 0;  // cells from START to the current row's start
    // Starts at the view start START (a text cell) in the current wrap mode.
    explicit ROWSTREAM(int32_t FROM);
    ~ROWSTREAM();
    ROWSTREAM(const ROWSTREAM&) = delete;
    ROWSTREAM& operator=(const ROWSTREAM&) = delete;
    // Moves on to the next row: false, with nothing moved, when the current
    // row lies too near the end of the text (or the wrap mode is 2).
    bool NEXT();
    // The cell at the current row's start.
    int32_t FUNC_CELL() const;
    // Moves on while the rows start at most D cells after START: the start
    // of the row KEEP rows before the last of them (the row that holds the
    // cell D cells on), counted from START; -1 when there are not that many.
    int64_t FUNC_ROWSBEFORE(int64_t D, int64_t KEEP);

private:
    // The text read from BUFFROM on: where the chain keeps it (VIEW, read in
    // place) or copied into BUF.
    std::string BUF;
    const char* VIEW = nullptr;
    size_t VIEWSIZE = 0;
    int64_t BUFFROM = 0;  // cells from START to the first character read
    const char* FUNC_HELD() const { return VIEW != nullptr ? VIEW : BUF.data(); }
    size_t FUNC_HELDSIZE() const { return VIEW != nullptr ? VIEWSIZE : BUF.size(); }
    int32_t READ = 0;            // the next cell to read into BUF (EOC at the end)
    int64_t RANKSTART = -1;      // START's position in the text (-1: not known)
    int64_t READS = 0;           // reads made
    int64_t CLEARTO = 0;         // wrap mode 0: no line end from the row start up to here
    std::vector<int64_t> AHEAD;  // the row starts after the current one, measured ahead
    size_t AHEADAT = 0;          // the next of them
    // Drops what lies before the row start from BUF and reads on (a long
    // piece measured ahead into AHEAD), or in wrap mode 0 finds the next line
    // end far ahead (CLEARTO) instead.
    void SUB_READON();
    int32_t W = 1;
    int MODE = 0;
    char MARKER = ' ';
};

// ---------------------------------------------------------------- cursors
extern int32_t ID1;       // cell of cursor 1, the edit point
extern int32_t ID2;       // cell of cursor 2, the far end of the selection
extern VECTOR2I CURSOR1;  // grid position of cursor 1
extern VECTOR2I CURSOR2;  // grid position of cursor 2; (-1, -1) not shown

// SUB_MAPTEXT, then SUB_CALIBRATECURSOR(ID1), then SUB_CALIBRATECURSOR(ID2).
void SUB_MAPANDCALIBRATE();
// Places CURSOR1 when ID equals ID1 and CURSOR2 (possibly collapsing ID2
// onto ID1) when ID equals ID2.
void SUB_CALIBRATECURSOR(int32_t ID);
// Characters from the view start up to and including grid cell (X, Y) over
// the mapped rows.
int32_t FUNC_FINDJUMPS(int32_t X, int32_t Y);
// ID1 from CURSOR1's grid position (the view start for a position before
// the first text cell of the view).
void SUB_REASSIGNID1();
// ID2 from CURSOR2's grid position.
void SUB_REASSIGNID2();
// Scrolls the view until cursor 1 lies in the text box.
void SUB_AUTOSCROLL();
// The position (from 0) of the view start in the text; -1 when it is no
// text cell.
int64_t FUNC_VIEWPOSITION();
// After the text changed at position AT (from 0; the last cell for a
// position past the end), its first SAMEHEAD characters as they were:
// cursor 1 and cursor 2 on the cell at AT. The view keeps its start VIEW
// (its position before the change) when that lies in the unchanged head,
// at or before cursor 1 and less than a text box of lines above it;
// otherwise the view starts at the line of cursor 1. Nothing is laid out.
void SUB_PLACEATCHANGE(int64_t AT, int64_t VIEW, int64_t SAMEHEAD);
// Notes the cells next to the cursors (ID1, the cells before and after it,
// ID2) for the chain's audit, which takes over hand edits of their
// characters (SUB_SETCELLCONTENT). Laying out and the editing primitives
// call it.
void SUB_WATCHCURSORS();
// The lengths of mapped rows 1..VISIBLELINES added up.
int32_t FUNC_NUMVISIBLECHARS();
