// The character grid shared by the three plots: its size bounds, the
// placement of a value pair on it, the rows with their labels, the vertical
// label block of the x values and the quote that frames the picture.
//
// The grid is rows 0..H+1 of W+2 one-byte cells (columns 0..W+1); rows and
// columns 1..W x 1..H form the picture, the border cells exist but are never
// shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every side of a grid is at most this many cells; a bigger width or height
// is taken as this.
constexpr int32_t PLOTMAXSIDE = 1000;
// The most samples, points or pairs a plot reads (their counts are 16-bit).
constexpr int32_t PLOTMAXCOUNT = 32767;

// A width or height as drawn: 0 (and a negative size, which no grid can
// have) becomes the default, a size above PLOTMAXSIDE becomes PLOTMAXSIDE.
int32_t FUNC_PLOTSIDE(int16_t SIZE, int32_t DEFAULTSIZE);

// Whether the picture of a W x H grid may be built: its size with LABELS
// (row labels, a label block and EXTRA characters of title) is asked of the
// evaluation's text-length budget, which stops the evaluation when it does
// not fit.
bool FUNC_PLOTFITS(int32_t W, int32_t H, bool LABELS, size_t EXTRA);

// A grid of the given size with columns 1..W of rows 1..H holding FILL.
std::vector<std::string> FUNC_PLOTGRID(int32_t W, int32_t H, char FILL);

// A position as a 16-bit integer: VALUE (already floored) to single
// precision, then the low 16 bits of its 32-bit integer; 0 for a value that
// is not finite or lies outside the 32-bit range.
int16_t FUNC_PLOTPOSITION(long double VALUE);

// Places the mark of the value pair (X, Y) on the grid: column
// floor((X - XMID) * XSCALE + W / 2), row floor(H / 2 - (Y - YMID) * YSCALE),
// clamped into the grid. With MARKEDGES the mark of a clamped pair shows the
// side it left by ("<", ">", "^", "."), otherwise every mark is "*".
void SUB_PLOTPLACE(std::vector<std::string>& GRID, int32_t W, int32_t H, double X, double Y, double XMID, double YMID,
                   double XSCALE, double YSCALE, bool MARKEDGES);

// The number text (leading blank kept) of the label of row R of H rows that
// run from YMAX down to YMIN: YMAX - (R - 1) / H * (YMAX - YMIN) * (H / (H - 1)).
// With ROUNDEDSTEP the part (R - 1) / H * (YMAX - YMIN) is taken in double
// precision, otherwise everything after YMAX - YMIN is extended. Row 1 is
// always YMAX (a single row's stretch is infinite).
std::string FUNC_PLOTROWLABEL(double YMAX, double YMIN, int32_t R, int32_t H, bool ROUNDEDSTEP);

// Rows 1..H of the grid, each followed by its row label when LABELS holds
// one per row (LABELS[R - 1]), joined by line feeds.
std::string FUNC_PLOTROWS(const std::vector<std::string>& GRID, int32_t W, int32_t H,
                          const std::vector<std::string>& LABELS);

// The x value of grid column P of W spanning XMIN..XMAX:
// XMAX - ((K - 1) / W * (XMAX - XMIN)) * (W / (W - 1)), K = W + 1 - P.
// Column W is always XMAX (a single column's stretch is infinite).
long double FUNC_PLOTCOLUMNVALUE(double XMIN, double XMAX, int32_t W, int32_t P);

// The label block of the given column values: a line feed, then ten lines
// each ended by a line feed; line I holds the I-th character of each
// column's label text (the value of "1 * " and the value's number text), or
// "0" past its end.
std::string FUNC_PLOTLABELBLOCK(const std::vector<long double>& VALUES);

// The picture: "`", a line feed, the title line (empty or ending in a line
// feed), the rows, then (when BLOCK is not empty) a line feed and the block,
// then a line feed and "'".
std::string FUNC_PLOTPICTURE(const std::string& TITLE, const std::string& ROWS, const std::string& BLOCK);
