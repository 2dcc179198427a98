// The scatter plot of a vector of points and the histogram of a vector of
// pairs, on the character grid of the function plot.
#include <algorithm>
#include <cmath>

#include "mavlet/evaluator/evaluator.h"
#include "mavlet/evaluator/plot.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

constexpr int32_t SCATTERDEFAULTWIDTH = 25;
constexpr int32_t SCATTERDEFAULTHEIGHT = 10;
constexpr int32_t HISTROWS = 11;

// The top-level elements of a list, at most PLOTMAXCOUNT of them.
std::vector<std::string> FUNC_PLOTELEMENTS(const std::string& LIST) {
    std::vector<std::string> ELEMENTS = FUNC_SPLITELEMENTS(LIST, ",");
    if (ELEMENTS.size() > size_t(PLOTMAXCOUNT)) ELEMENTS.resize(size_t(PLOTMAXCOUNT));
    return ELEMENTS;
}

// Element N of a pair as a number; a missing element reads as 0.
double FUNC_PAIRNUMBER(const std::string& PAIR, int64_t N) {
    return static_cast<double>(ParseNumber(FUNC_RETURNELEMENT(PAIR, N, ",")));
}

}  // namespace

std::string FUNC_PLOTSCATTER(const std::string& POINTS, int16_t W, int16_t H, int16_t LABELS) {
    const std::vector<std::string> PAIRS = FUNC_PLOTELEMENTS(POINTS);
    const int32_t WIDTH = FUNC_PLOTSIDE(W, SCATTERDEFAULTWIDTH);
    const int32_t HEIGHT = FUNC_PLOTSIDE(H, SCATTERDEFAULTHEIGHT);
    if (!FUNC_PLOTFITS(WIDTH, HEIGHT, LABELS == 1, 0)) return std::string();
    std::vector<std::string> GRID = FUNC_PLOTGRID(WIDTH, HEIGHT, ' ');

    double XMIN = 999999, YMIN = 999999, XMAX = -999999, YMAX = -999999;
    std::vector<double> XS, YS;
    XS.reserve(PAIRS.size());
    YS.reserve(PAIRS.size());
    for (const std::string& PAIR : PAIRS) {
        if (FUNC_MAVLETSTOPPED()) break;
        const double X = FUNC_PAIRNUMBER(PAIR, 1), Y = FUNC_PAIRNUMBER(PAIR, 2);
        if (X > XMAX) XMAX = X;
        if (X < XMIN) XMIN = X;
        if (Y > YMAX) YMAX = Y;
        if (Y < YMIN) YMIN = Y;
        XS.push_back(X);
        YS.push_back(Y);
    }

    const double YMID = (YMAX + YMIN) * 0.5, XMID = (XMAX + XMIN) * 0.5;
    const double YSCALE = std::fabs(HEIGHT / (YMAX - YMIN)), XSCALE = std::fabs(WIDTH / (XMAX - XMIN));
    for (size_t C = 0; C < XS.size() && !FUNC_MAVLETSTOPPED(); C++)
        SUB_PLOTPLACE(GRID, WIDTH, HEIGHT, XS[C], YS[C], XMID, YMID, XSCALE, YSCALE, false);

    std::vector<std::string> ROWLABELS;
    std::string BLOCK;
    if (LABELS == 1) {
        for (int32_t R = 1; R <= HEIGHT; R++) ROWLABELS.push_back(FUNC_PLOTROWLABEL(YMAX, YMIN, R, HEIGHT, false));
        std::vector<long double> COLUMNS;
        for (int32_t P = 1; P <= WIDTH; P++) COLUMNS.push_back(FUNC_PLOTCOLUMNVALUE(XMIN, XMAX, WIDTH, P));
        BLOCK = FUNC_PLOTLABELBLOCK(COLUMNS);
    }
    return FUNC_PLOTPICTURE(std::string(), FUNC_PLOTROWS(GRID, WIDTH, HEIGHT, ROWLABELS), BLOCK);
}

// The numbers of pair q are what "elem(elem(data, q), 1)" and
// "elem(elem(data, q), 2)" give: "elem" takes element q of a vector, and
// element 1 or 2 of that when it is itself a vector. Any other kind (an
// occult's elements keep their braces) reads as 0. The data is split once,
// so the pairs cost one pass over it instead of two per pair.
std::string FUNC_HISTASCII(const std::string& DATA, int16_t LABELS) {
    const int32_t N = int32_t(std::min<int64_t>(std::max<int64_t>(FUNC_COUNTELEMENTS(DATA, ","), 1), PLOTMAXCOUNT));
    if (!FUNC_PLOTFITS(N, HISTROWS, LABELS == 1, 0)) return std::string();
    std::vector<std::string> PAIRS;
    if (FUNC_TYPECHECK(DATA) == "vector") PAIRS = FUNC_PLOTELEMENTS(DATA);
    PAIRS.resize(size_t(N));

    std::vector<std::string> GRID = FUNC_PLOTGRID(N, HISTROWS, '_');
    std::vector<double> XS(size_t(N), 0.0), YS(size_t(N), 0.0);
    double YMIN = 999999, YMAX = -999999;
    for (int32_t Q = 0; Q < N && !FUNC_MAVLETSTOPPED(); Q++) {
        if (FUNC_TYPECHECK(PAIRS[Q]) == "vector") {
            XS[Q] = FUNC_PAIRNUMBER(PAIRS[Q], 1);
            YS[Q] = FUNC_PAIRNUMBER(PAIRS[Q], 2);
        }
        if (YS[Q] < YMIN) YMIN = YS[Q];
        if (YS[Q] > YMAX) YMAX = YS[Q];
    }

    // The row is not clamped: rows 0 and 12 are the hidden border, a row
    // beyond them is a subscript out of range and its mark is left out.
    for (int32_t Q = 0; Q < N && !FUNC_MAVLETSTOPPED(); Q++) {
        const int32_t ROW = FUNC_PLOTPOSITION(std::floor(HISTROWS - YS[Q] * 10 / YMAX));
        if (ROW < 0 || ROW > HISTROWS + 1) {
            RaiseError(9, "Subscript out of range: histogram row " + std::to_string(ROW));
            continue;
        }
        GRID[ROW][Q + 1] = '*';
    }

    std::vector<std::string> ROWLABELS;
    std::string BLOCK;
    if (LABELS == 1) {
        for (int32_t R = 1; R <= HISTROWS; R++) ROWLABELS.push_back(FUNC_PLOTROWLABEL(YMAX, YMIN, R, HISTROWS, false));
        BLOCK = FUNC_PLOTLABELBLOCK(std::vector<long double>(XS.begin(), XS.end()));
    }
    return FUNC_PLOTPICTURE(std::string(), FUNC_PLOTROWS(GRID, N, HISTROWS, ROWLABELS), BLOCK);
}
