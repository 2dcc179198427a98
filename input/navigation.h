// Shared steps of cursor movement, jumps, search and the mouse: the mapped
// rows as the movement keys read them, the column clamp, and the moves of
// cursor 1 over many cells that let the view follow as the arrow keys do.
//
// The multi-cell moves give the state that their arrow steps, run one by
// one, would give, without walking the steps one at a time: a jump over
// megabytes of text costs a scan of those cells and a few layouts.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- mapped rows
// The length of mapped row ROW (1 .. TEXTHEIGHT + 1); 0 for a row that does
// not exist.
int32_t FUNC_MAPPEDROWLENGTH(int32_t ROW);
// The screen column of the last character of mapped row ROW:
// PADLEFT + its length - HSCROLL + 1.
int32_t FUNC_ROWENDCOLUMN(int32_t ROW);
// Column clamp of cursor 1 onto mapped row ROW: a cursor right of the row's
// end goes onto its last character; when that end lies scrolled off to the
// left, HSCROLL brings the last character of a long row under cursor 1's
// column, and a short row is shown from its start.
void SUB_COLUMNCLAMP(int32_t ROW);
// The view drops its first mapped row: STARTINDEX moves to the first cell
// of the second row.
void SUB_DROPFIRSTROW();

// ---------------------------------------------------------------- positions
// True when K names a cell of the text.
bool FUNC_TEXTCELL(int32_t K);
// True when the text cell B lies after the text cell A.
bool FUNC_CELLAFTER(int32_t A, int32_t B);
// The column of the text cell K in its line, counted from 1.
int32_t FUNC_LINECOLUMN(int32_t K);

// ---------------------------------------------------------------- moves of many cells
// N down-arrow steps back to back, as SUB_KEYDWNARROW makes them.
void SUB_DOWNSTEPS(int32_t N);
// Cursor 1 N cells to the right, as N right-arrow steps move it, with the
// view following as it does when the right key is pressed N times: in wrap
// modes 0 and 1 the scrolling after the key brings cursor 1 into view;
// without wrapping the horizontal scroll follows cursor 1 from the last text
// column and starts again at 1 on each new line, and a target on a later
// line is never left hidden left of the shown columns.
void SUB_STEPFORWARD(int32_t N);
// Cursor 1 N cells to the left, each step a left arrow followed by a new
// layout and calibration (SUB_MAPANDCALIBRATE): the view follows cursor 1
// step by step and cursor 1 never falls out of the view's top.
void SUB_STEPBACK(int32_t N);
// Before the calibration after a key moves the view down to a cursor 1 that
// lies far below it, row by row: moves the view start ahead, by whole
// lines, or in wrap modes 0 and 1 without a line end to go to by rows, to
// where that scrolling would pass anyway, leaving it a few rows to go. The
// outcome of the calibration and the scrolling is unchanged.
void SUB_VIEWAHEAD();
