// The view of the active tab's text: the text window geometry with the line
// layout and the row stream, and the two cursors with the mapping between
// cells and grid positions. The chain they read is declared in
// core/chain.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/chain.h"

// A position on the window's character grid, column and row from 0.
// (-1, -1) means that cursor 2 is not shown. The fields are 32-bit: in wrap
// mode 2 a column follows the length of a line, which is not limited.
struct VECTOR2I {
    int32_t X;
    int32_t Y;
};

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
// True when cursor 2 lies in the text box, where it is drawn and echoed.
bool FUNC_CURSOR2INBOX();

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
