// The function plot and the character grid, row labels and label block that
// the scatter plot and the histogram share.
#include "mavlet/evaluator/plot.h"

#include <algorithm>
#include <cmath>

#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"

namespace {

constexpr char LINEFEED = '\n';
// The label block has this many lines, so each column label shows at most its first ten
// characters.
constexpr int32_t LABELLINES = 10;

// The function plot's default size.
constexpr int32_t PLOTDEFAULTWIDTH = 25;
constexpr int32_t PLOTDEFAULTHEIGHT = 10;

// Number text without any blank.
std::string FUNC_NUMBERNOBLANKS(const std::string& TEXT) {
    std::string OUT;
    for (char C : TEXT)
        if (C != ' ') OUT += C;
    return OUT;
}

// The title: F, replaced by the body of each user function whose name equals
// the title so far, in table order.
std::string FUNC_PLOTTITLE(const std::string& F) {
    std::string TITLE = F;
    // Row 0 of the function table is never read, and the loop ends at whichever comes first,
    // FUNCTIONLISTSIZE or the table's size; a replaced title is compared with the later rows.
    for (int32_t K = 1; K <= FUNCTIONLISTSIZE && K < int32_t(FUNCTIONLIST.size()); K++)
        if (FUNCTIONLIST[K][1] == TITLE) TITLE = FUNCTIONLIST[K][2];
    return TITLE;
}

// The size of the sample tables from the estimate 2 + (XMAX - XMIN) / DX,
// kept within 0..PLOTMAXCOUNT.
size_t FUNC_SAMPLEESTIMATE(double XMIN, double XMAX, double DX) {
    // The quotient is rounded to single precision before 2 is added: XMIN 0, XMAX 10 and DX 0.5
    // give 20, T 22, a size of 24. A NaN or negative T gives 2, and an infinite one (DX 0) gives
    // PLOTMAXCOUNT + 2. The result only sizes the reservations, so it never limits the samples.
    const float QUOTIENT = static_cast<float>((XMAX - XMIN) / DX);
    const double T = std::nearbyint(2.0 + static_cast<double>(QUOTIENT));
    if (!(T > 0)) return 2;
    return size_t(std::min<double>(T, PLOTMAXCOUNT)) + 2;
}

}  // namespace

int32_t FUNC_PLOTSIDE(int16_t SIZE, int32_t DEFAULTSIZE) {
    if (SIZE <= 0) return DEFAULTSIZE;
    return std::min<int32_t>(SIZE, PLOTMAXSIDE);
}

bool FUNC_PLOTFITS(int32_t W, int32_t H, bool LABELS, size_t EXTRA) {
    // A row label is at most 23 characters of number text.
    const uint64_t ROWS = uint64_t(H) * (uint64_t(W) + 1 + (LABELS ? 23 : 0));
    const uint64_t BLOCK = LABELS ? uint64_t(LABELLINES + 1) * (uint64_t(W) + 1) + EXTRA : 0;
    return FUNC_MAVLETFITS(ROWS + BLOCK + 4);
}

std::vector<std::string> FUNC_PLOTGRID(int32_t W, int32_t H, char FILL) {
    // Rows 0 and H+1 and columns 0 and W+1 stay blank; SUB_PLOTPLACE clamps into 1..W and 1..H,
    // and FUNC_PLOTROWS reads only columns 1..W.
    std::vector<std::string> GRID(size_t(H) + 2, std::string(size_t(W) + 2, ' '));
    for (int32_t R = 1; R <= H; R++) std::fill(GRID[R].begin() + 1, GRID[R].begin() + 1 + W, FILL);
    return GRID;
}

int16_t FUNC_PLOTPOSITION(long double VALUE) {
    const float SINGLE = static_cast<float>(VALUE);
    if (!std::isfinite(SINGLE) || SINGLE < -2147483648.0f || SINGLE >= 2147483648.0f) return 0;
    // The low 16 bits wrap large positions: 70000 gives 4464, and 40000 gives -25536, which
    // SUB_PLOTPLACE then clamps to 1.
    const int32_t WHOLE = static_cast<int32_t>(SINGLE);
    return static_cast<int16_t>(static_cast<uint16_t>(WHOLE & 0xFFFF));
}

void SUB_PLOTPLACE(std::vector<std::string>& GRID, int32_t W, int32_t H, double X, double Y, double XMID, double YMID,
                   double XSCALE, double YSCALE, bool MARKEDGES) {
    const double XP = (X - XMID) * XSCALE;
    const double YP = (Y - YMID) * YSCALE;
    // With W 25, XMIN 0 and XMAX 10, XMID is 5 and XSCALE 2.5. X 10 gives 12.5 + 12.5 = 25, column
    // 25, while X 0 gives column 0, drawn at column 1 as "<". Likewise a Y equal to YMAX gives row
    // 0 and is drawn in row 1 as "^".
    int32_t COLUMN = FUNC_PLOTPOSITION(std::floor(static_cast<long double>(XP) + static_cast<long double>(W) * 0.5L));
    int32_t ROW = FUNC_PLOTPOSITION(std::floor(static_cast<long double>(H) * 0.5L - static_cast<long double>(YP)));
    char MARK = '*';
    if (COLUMN < 1) {
        MARK = '<';
        COLUMN = 1;
    }
    if (COLUMN > W) {
        MARK = '>';
        COLUMN = W;
    }
    // The checks run in turn and each overwrites MARK, so a pair past both a column and a row
    // bound shows the row's mark.
    if (ROW < 1) {
        MARK = '^';
        ROW = 1;
    }
    if (ROW > H) {
        MARK = '.';
        ROW = H;
    }
    // A later pair in the same cell overwrites the earlier mark.
    GRID[ROW][COLUMN] = MARKEDGES ? MARK : '*';
}

std::string FUNC_PLOTROWLABEL(double YMAX, double YMIN, int32_t R, int32_t H, bool ROUNDEDSTEP) {
    // Row 1 is YMAX, also where the stretch of a single row is infinite.
    if (R == 1) return FormatNumber(YMAX);
    const double RANGE = YMAX - YMIN;
    // With H 10, R 10, YMAX 1 and YMIN 0, STEP is 0.9 and STRETCH 10/9, so the label is 1 - 1 = 0;
    // the last row is YMIN.
    const long double STRETCH = static_cast<long double>(H) / static_cast<long double>(H - 1);
    long double STEP;
    if (ROUNDEDSTEP)
        STEP = static_cast<double>(R - 1) / H * RANGE;
    else
        STEP = static_cast<long double>(R - 1) / H * RANGE;
    return FormatNumber(static_cast<double>(static_cast<long double>(YMAX) - STEP * STRETCH));
}

std::string FUNC_PLOTROWS(const std::vector<std::string>& GRID, int32_t W, int32_t H,
                          const std::vector<std::string>& LABELS) {
    std::string ROWS;
    ROWS.reserve(size_t(H) * (size_t(W) + 24));
    // When the evaluation is stopped, the rows built so far are returned.
    for (int32_t R = 1; R <= H && !FUNC_MAVLETSTOPPED(); R++) {
        ROWS.append(GRID[R], 1, size_t(W));
        if (!LABELS.empty()) ROWS += LABELS[R - 1];
        // The last row has no line feed; FUNC_PLOTPICTURE adds the one before the block or the
        // closing quote.
        if (R < H) ROWS += LINEFEED;
    }
    return ROWS;
}

long double FUNC_PLOTCOLUMNVALUE(double XMIN, double XMAX, int32_t W, int32_t P) {
    // K counts columns from the right. With W 25 and P 1, K is 25 and the span 24/25 * (XMAX -
    // XMIN), stretched by 25/24, is the whole range, so column 1 is XMIN.
    const int32_t K = W + 1 - P;
    // Column W is XMAX, also where the stretch of a single column is infinite.
    if (K == 1) return XMAX;
    const double SPAN = static_cast<double>(K - 1) / W * (XMAX - XMIN);
    return static_cast<long double>(XMAX) -
           static_cast<long double>(SPAN) * (static_cast<long double>(W) / static_cast<long double>(W - 1));
}

std::string FUNC_PLOTLABELBLOCK(const std::vector<long double>& VALUES) {
    std::vector<std::string> TEXTS;
    TEXTS.reserve(VALUES.size());
    for (long double VALUE : VALUES) {
        // An empty block makes FUNC_PLOTPICTURE leave the block and its line feed out.
        if (FUNC_MAVLETSTOPPED()) return std::string();
        TEXTS.push_back(FUNC_INTERNALEVAL("1 * " + FormatNumber(VALUE)));
    }
    std::string BLOCK(1, LINEFEED);
    BLOCK.reserve(size_t(LABELLINES) * (VALUES.size() + 1) + 1);
    for (int32_t I = 0; I < LABELLINES; I++) {
        for (const std::string& TEXT : TEXTS) BLOCK += size_t(I) < TEXT.size() ? TEXT[size_t(I)] : '0';
        BLOCK += LINEFEED;
    }
    return BLOCK;
}

std::string FUNC_PLOTPICTURE(const std::string& TITLE, const std::string& ROWS, const std::string& BLOCK) {
    std::string PICTURE = "`";
    PICTURE += LINEFEED;
    PICTURE += TITLE;
    PICTURE += ROWS;
    if (!BLOCK.empty()) {
        PICTURE += LINEFEED;
        PICTURE += BLOCK;
    }
    PICTURE += LINEFEED;
    PICTURE += '\'';
    return PICTURE;
}

std::string FUNC_PLOTASCII(const std::string& F, double XMIN, double XMAX, double DX, int16_t W, int16_t H,
                           int16_t LABELS) {
    std::vector<double> XS, YS;
    const size_t ESTIMATE = FUNC_SAMPLEESTIMATE(XMIN, XMAX, DX);
    XS.reserve(ESTIMATE);
    YS.reserve(ESTIMATE);

    const int32_t WIDTH = FUNC_PLOTSIDE(W, PLOTDEFAULTWIDTH);
    const int32_t HEIGHT = FUNC_PLOTSIDE(H, PLOTDEFAULTHEIGHT);
    // EXTRA allows the function text plus 120 characters for the numbers in the title; when the
    // budget refuses, the plot is the empty string.
    if (!FUNC_PLOTFITS(WIDTH, HEIGHT, LABELS == 1, F.size() + 120)) return std::string();
    std::vector<std::string> GRID = FUNC_PLOTGRID(WIDTH, HEIGHT, '_');

    // Sampling: the counter runs in extended precision from XMIN while it has
    // not passed XMAX + DX. It ends early when a step leaves the counter where
    // it was (a DX of 0, or one too small for the counter to notice) and
    // after PLOTMAXCOUNT samples.
    double YMIN = 999999, YMAX = -999999;
    const double ENDVALUE = XMAX + DX;
    long double COUNTER = XMIN;
    while (!FUNC_MAVLETSTOPPED() && int32_t(XS.size()) < PLOTMAXCOUNT) {
        if (DX >= 0 ? !(COUNTER <= ENDVALUE) : !(COUNTER >= ENDVALUE)) break;
        const double X = static_cast<double>(COUNTER);
        const std::string CALL = F + "(" + FUNC_NUMBERNOBLANKS(FormatNumber(X)) + ")";
        const double Y = static_cast<double>(ParseNumber(FUNC_INTERNALEVAL(CALL)));
        if (Y > YMAX) YMAX = Y;
        if (Y < YMIN) YMIN = Y;
        XS.push_back(X);
        YS.push_back(Y);
        // Each step adds DX to the sample X, the counter already rounded to double, not to the
        // extended counter itself.
        const long double NEXT = static_cast<long double>(X) + static_cast<long double>(DX);
        if (NEXT == COUNTER) break;
        COUNTER = NEXT;
    }

    const double YMID = (YMAX + YMIN) * 0.5, XMID = (XMAX + XMIN) * 0.5;
    // When every sample has the same Y, YMAX - YMIN is 0 and YSCALE is infinite. Each (Y - YMID) *
    // YSCALE is then NaN, which FUNC_PLOTPOSITION turns into 0, so every mark lands in row 1 as
    // "^". fabs keeps the scales positive when XMAX is below XMIN.
    const double YSCALE = std::fabs(HEIGHT / (YMAX - YMIN)), XSCALE = std::fabs(WIDTH / (XMAX - XMIN));
    for (size_t S = 0; S < XS.size() && !FUNC_MAVLETSTOPPED(); S++)
        SUB_PLOTPLACE(GRID, WIDTH, HEIGHT, XS[S], YS[S], XMID, YMID, XSCALE, YSCALE, true);

    std::string TITLE, BLOCK;
    std::vector<std::string> ROWLABELS;
    if (LABELS == 1) {
        // The title lists the plot's arguments in braces, with the function text replaced through
        // FUNC_PLOTTITLE and the size as drawn.
        TITLE = "{" + FUNC_PLOTTITLE(F) + ", " + FUNC_NUMBERNOBLANKS(FormatNumber(XMIN)) + ", " +
                FUNC_NUMBERNOBLANKS(FormatNumber(XMAX)) + ", " + FUNC_NUMBERNOBLANKS(FormatNumber(DX)) + ", " +
                std::to_string(WIDTH) + ", " + std::to_string(HEIGHT) + "}" + LINEFEED;
        // Here the step of each label is taken in double precision.
        for (int32_t R = 1; R <= HEIGHT; R++) ROWLABELS.push_back(FUNC_PLOTROWLABEL(YMAX, YMIN, R, HEIGHT, true));
        std::vector<long double> COLUMNS;
        for (int32_t P = 1; P <= WIDTH; P++) COLUMNS.push_back(FUNC_PLOTCOLUMNVALUE(XMIN, XMAX, WIDTH, P));
        BLOCK = FUNC_PLOTLABELBLOCK(COLUMNS);
    }
    return FUNC_PLOTPICTURE(TITLE, FUNC_PLOTROWS(GRID, WIDTH, HEIGHT, ROWLABELS), BLOCK);
}
