// Palette and colour maths: six base colours from evenly spaced hues, the
// palette made of them by one of ten colour matrices, the colour at a phase
// around the palette, and the plain text colour read from it.
#include <cmath>

#include "platform/platform.h"
#include "render/render.h"

namespace {

// One palette matrix: the images of pure red, pure green and pure blue.
struct PALETTEMATRIX {
    double RED[3];
    double GREEN[3];
    double BLUE[3];
};

// The rows written in whole numbers stand for those numbers over 255.
constexpr double W(double V) { return V / 255.0; }

const PALETTEMATRIX PALETTEMATRICES[10] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{W(255), W(0), W(0)}, {W(0), W(255), W(0)}, {W(0), W(0), W(255)}},
    {{W(67), W(179), W(174)}, {W(119), W(171), W(86)}, {W(110), W(139), W(61)}},
    {{0.989, 0.157, 0.278}, {1.0, 0.5, 0.0}, {0.51, 0.4, 0.267}},
    {{W(175), W(64), W(53)}, {W(218), W(166), W(82)}, {W(58), W(78), W(95)}},
    {{W(196), W(166), W(97)}, {W(166), W(111), W(181)}, {W(255), W(128), W(0)}},
    {{W(205), W(87), W(0)}, {W(0), W(144), W(0)}, {W(169), W(169), W(169)}},
    {{W(199), W(21), W(133)}, {W(236), W(204), W(96)}, {W(254), W(76), W(64)}},
    {{W(0), W(255), W(127)}, {W(153), W(50), W(204)}, {W(169), W(169), W(169)}},
    {{0.545, 0.412, 0.412}, {0.902, 0.502, 0.427}, {0.804, 0.522, 0.247}},
};

// A number outside 0 to 9 maps every colour to black.
const PALETTEMATRIX BLACKMATRIX = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

}  // namespace

long double FUNC_MAX3(const double& A, const double& B, const double& C) {
    long double M = A;
    if (B > M) M = B;
    if (C > M) M = C;
    return M;
}

uint32_t FUNC_HPRGB(const double& HUE, const double& WEIGHT) {
    const double A = PI * (HUE + 0.5);
    double R = std::fabs(std::sin(A));
    double G = std::fabs(std::sin(A - PI / 3));
    double B = std::fabs(std::sin(A + PI / 3));
    const double D = WEIGHT * (1 - R - G - B);
    R += D;
    G += D;
    B += D;
    // Scale so that the largest channel becomes 1. When the largest is
    // exactly 0 (possible at the full weight) there is nothing to scale by
    // and the channels stay as they are.
    const long double LARGEST = FUNC_MAX3(R, G, B);
    if (LARGEST != 0) {
        const long double S = 1.0L / LARGEST;
        R = double(R * S);
        G = double(G * S);
        B = double(B * S);
    }
    if (R < 0) R = 0;
    if (G < 0) G = 0;
    if (B < 0) B = 0;
    return PackColor(R * 255, G * 255, B * 255);
}

uint32_t FUNC_HINTERP(const double& X, const std::vector<uint32_t>& PALETTE) {
    const int32_t N = int32_t(PALETTE.size()) - 1;
    if (N < 1) return PackColor(0, 0, 0);
    // The palette is a cycle: a phase outside 0 to 1 is taken around it
    // (1 itself stays the end of the last segment); a phase that is no
    // number reads entry 1.
    double PHASE = X;
    if (!(PHASE >= 0 && PHASE <= 1)) PHASE = std::isfinite(PHASE) ? PHASE - std::floor(PHASE) : 0;
    const double T = PHASE * N;
    int32_t I = int32_t(std::floor(T));
    if (I >= N) I = N - 1;
    const int32_t J = (I + 1) % N;
    const double F = T - I;
    const uint32_t C1 = PALETTE[size_t(I) + 1];
    const uint32_t C2 = PALETTE[size_t(J) + 1];
    const auto CHANNEL = [F](int V1, int V2) { return ((V2 / 255.0 - V1 / 255.0) * F + V1 / 255.0) * 255.0; };
    return PackColor(CHANNEL(GetRed(C1), GetRed(C2)), CHANNEL(GetGreen(C1), GetGreen(C2)),
                     CHANNEL(GetBlue(C1), GetBlue(C2)));
}

void SUB_INITCOLORLIST() {
    if (COLORLISTMANUAL.size() < size_t(PALETTESIZE) + 1) COLORLISTMANUAL.resize(size_t(PALETTESIZE) + 1, 0);
    for (int32_t K = 1; K <= PALETTESIZE; K++) COLORLISTMANUAL[size_t(K)] = FUNC_HPRGB((K - 1) / 6.0, HUEOFFSET);
}

void SUB_SETPALETTE() {
    if (COLORLIST.size() < size_t(PALETTESIZE) + 1) COLORLIST.resize(size_t(PALETTESIZE) + 1, 0);
    const int32_t TOP = int32_t(COLORLIST.size()) - 1;
    for (int32_t K = 1; K <= TOP; K++)
        COLORLIST[size_t(K)] = size_t(K) < COLORLISTMANUAL.size() ? COLORLISTMANUAL[size_t(K)] : 0;
    const PALETTEMATRIX& M =
        PALETTECONSTANT >= 0 && PALETTECONSTANT <= 9 ? PALETTEMATRICES[PALETTECONSTANT] : BLACKMATRIX;
    for (int32_t K = 1; K <= PALETTESIZE; K++) {
        const double R = GetRed(COLORLIST[size_t(K)]);
        const double G = GetGreen(COLORLIST[size_t(K)]);
        const double B = GetBlue(COLORLIST[size_t(K)]);
        double OUT[3];
        for (int C = 0; C < 3; C++) OUT[C] = (R * M.RED[C] + G * M.GREEN[C]) + B * M.BLUE[C];
        COLORLIST[size_t(K)] = PackColor(OUT[0], OUT[1], OUT[2]);
    }
    TEXTFAST = FUNC_HINTERP(HUEROTATION, COLORLIST);
}
