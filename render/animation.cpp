// The animated background: ten points bouncing through a heat map of their
// potential (mode 1), characters falling down the text columns (mode 2) and
// a particle flow in a vector field with its sources at the cursors (mode 3),
// all drawn on the animation layer in centred coordinates: pixels from the
// layer's centre, x to the right, y upwards.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/view.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// A count held as a float, as the loops use it: rounded to the nearest whole
// number, ties to even.
int32_t FUNC_ROUNDCOUNT(float VALUE) { return int32_t(std::nearbyint(VALUE)); }

// The fading box of modes 2 and 3: every pixel of the layer moves a little
// towards opaque black.
void SUB_FADELAYER(int32_t W, int32_t H) { FillBox(0, 0, W, H, PackColor(0, 0, 0, 20)); }

// The row at which a falling column starts again: somewhere above the top.
int16_t FUNC_COLUMNRESTART(int32_t H) { return int16_t(-int32_t(NextRandom() * H)); }

// Mode 1: the points move and bounce, then the potential is drawn in blocks
// of 10 x 10 pixels.
void SUB_ANIMATEPOINTS(int32_t W, int32_t H) {
    const double HALFW = double(W) / 2, HALFH = double(H) / 2;
    for (int32_t I = 1; I <= ANIMATIONPOINTS; I++) {
        POSITION[size_t(I)].X += VELOCITY[size_t(I)].X;
        POSITION[size_t(I)].Y += VELOCITY[size_t(I)].Y;
        if (POSITION[size_t(I)].X < -HALFW) VELOCITY[size_t(I)].X = -VELOCITY[size_t(I)].X;
        if (POSITION[size_t(I)].X > HALFW) VELOCITY[size_t(I)].X = -VELOCITY[size_t(I)].X;
        if (POSITION[size_t(I)].Y < -HALFH) VELOCITY[size_t(I)].Y = -VELOCITY[size_t(I)].Y;
        if (POSITION[size_t(I)].Y > HALFH) VELOCITY[size_t(I)].Y = -VELOCITY[size_t(I)].Y;
    }
    const int32_t X1 = int32_t(std::nearbyint(-HALFW)), X2 = int32_t(std::nearbyint(HALFW));
    const int32_t Y1 = int32_t(std::nearbyint(-HALFH)), Y2 = int32_t(std::nearbyint(HALFH));
    // The grid runs from -W / 2 to W / 2 (and -H / 2 to H / 2); where its
    // last block stops short of the layer's edge (a width of 576 ends the
    // grid at 282, whose block ends at pixel 574), one more column (or row)
    // of blocks covers the rest. The previous block's far edge, rounded as
    // SUB_CLINEBF rounds it, decides.
    const auto PIXEL = [](double V) { return std::floor(V + 0.5); };
    for (int32_t X = X1; X <= X2 || PIXEL(HALFW + X - 6) < W - 1; X += 10) {
        for (int32_t Y = Y1; Y <= Y2 || PIXEL(HALFH - Y + 6) > 0; Y += 10) {
            const double V = 15 * FUNC_CALCPOTENTIAL(X, Y);
            SUB_CLINEBF(X - 5, Y - 5, X + 4, Y + 4, PackColor(V * 255, V * 255 * 0.5, V * 255 * 0.25));
        }
    }
}

// Mode 2: the layer fades, every text column's character falls one font
// row, and now and then the title shows.
void SUB_ANIMATECOLUMNS(int32_t W, int32_t H) {
    SUB_FADELAYER(W, H);
    const uint32_t GREEN = PackColor(0, 155, 0);
    SetForeColor(GREEN);
    const int32_t FW = GetFontWidth(), FH = GetFontHeight();
    const int32_t COLUMNS = FW > 0 ? W / FW : 0;
    // A layer with more text columns than the table was made for gets the
    // missing columns, each starting above the top.
    if (COLUMNS >= int32_t(MORPHEUS.size())) {
        const size_t OLDSIZE = std::max<size_t>(MORPHEUS.size(), 1);
        MORPHEUS.resize(size_t(COLUMNS) + 1, 0);
        for (size_t I = OLDSIZE; I < MORPHEUS.size(); I++) MORPHEUS[I] = FUNC_COLUMNRESTART(H);
    }
    for (int32_t I = 1; I <= COLUMNS; I++) {
        int16_t& ROW = MORPHEUS[size_t(I)];
        ROW = int16_t(
            std::clamp<int32_t>(ROW + FH, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
        if (ROW < 1) continue;
        if (ROW > H) ROW = FUNC_COLUMNRESTART(H);
        // A code of 1 to 254; a random number of exactly 0 gives 1.
        const int32_t CODE = std::max(1, int32_t(std::ceil(NextRandom() * 254)));
        RenderText((I - 1) * FW, ROW, std::string(1, char(CODE)));
    }
    if (float(NextRandom()) < 0.01f) {
        const std::string TITLE = NextRandom() < 0.1 ? "T A V I R O N" : "V o r n";
        const double X = double(FONTWIDTH) * ((double(WINDOWWIDTH) - double(TITLE.size())) / 2 + PADLEFT);
        const double Y = double(FONTHEIGHT) * (double(WINDOWHEIGHT) / 2 + PADTOP);
        RenderText(int32_t(std::nearbyint(X)), int32_t(std::nearbyint(Y)), TITLE);
        SeedRandom(GetDaySeconds());
    }
}

// A charge at the top-left corner of a cursor's cell, in centred coordinates.
void SUB_PLACECHARGE(CHARGE& C, const VECTOR2I& CURSOR, int32_t W, int32_t H) {
    C.X = double(CURSOR.X) * FONTWIDTH - double(W) / 2;
    C.Y = double(H) / 2 - double(CURSOR.Y) * FONTHEIGHT;
}

// Mode 3: the charges follow the cursors, the field is computed, the layer
// fades and every particle moves within its own field cell.
void SUB_ANIMATEPARTICLES(int32_t W, int32_t H) {
    CHARGECOUNT = 1;
    SUB_PLACECHARGE(CHARGES[1], CURSOR1, W, H);
    if (FUNC_LINEARCOUNT(STARTINDEX, ID1) < FUNC_LINEARCOUNT(STARTINDEX, ID2)) {
        // A forward selection: a sink at cursor 1, a source at cursor 2.
        CHARGECOUNT = 2;
        CHARGES[1].GAINXX = CHARGES[1].GAINYY = -0.05;
        CHARGES[1].GAINXY = CHARGES[1].GAINYX = 0;
        SUB_PLACECHARGE(CHARGES[2], CURSOR2, W, H);
    } else {
        // The field turns around cursor 1.
        CHARGES[1].GAINXX = CHARGES[1].GAINYY = 0;
        CHARGES[1].GAINXY = -0.05;
        CHARGES[1].GAINYX = 0.05;
    }
    SUB_CALCULATEFIELD();
    SUB_FADELAYER(W, H);
    const int32_t XC = FUNC_ROUNDCOUNT(XCELLS), YC = FUNC_ROUNDCOUNT(YCELLS), PC = FUNC_ROUNDCOUNT(NPC);
    const double HALFX = XSIZE / 2, HALFY = YSIZE / 2;
    for (int32_t I = 1; I <= XC; I++) {
        for (int32_t J = 1; J <= YC; J++) {
            const FIELDLINE& CELLCENTRE = VECTORFIELD[size_t(I)][size_t(J)];
            for (int32_t K = 1; K <= PC; K++) {
                PARTICLE& P = PARTICLES[size_t(I)][size_t(J)][size_t(K)];
                double PX = P.X + 0.1 * P.VX, PY = P.Y + 0.1 * P.VY;
                if (PX < -HALFX)
                    PX = HALFX;
                else if (PX > HALFX)
                    PX = -HALFX;
                if (PY < -HALFY)
                    PY = HALFY;
                else if (PY > HALFY)
                    PY = -HALFY;
                P.X = PX;
                P.Y = PY;
                SUB_CPSET(float(CELLCENTRE.X + PX), float(CELLCENTRE.Y + PY), P.COLOR);
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- set-up
void SUB_ANIMATIONSELECT(int32_t MODE) {
    ANIMATIONMODE = static_cast<int16_t>((MODE % 4 + 4) % 4);
    ANIMATIONSCALAR = 0;
    SetDrawTarget(SCRANIMHAND);
    SetDrawColors(0, 0);
    ClearTarget();
    SetDrawTarget(SCRMAINHAND);
}

void SUB_INITANIMATIONPOINTS() {
    const double W0 = GetTargetWidth();
    const double H0 = GetTargetHeight();
    POSITION.assign(ANIMATIONPOINTS + 1, VECTOR2D{});
    VELOCITY.assign(ANIMATIONPOINTS + 1, VECTOR2D{});
    for (size_t J = 1; J <= ANIMATIONPOINTS; J++) {
        POSITION[J].X = W0 * (NextRandom() - 0.5);
        POSITION[J].Y = H0 * (NextRandom() - 0.5);
        VELOCITY[J].X = 5 * (NextRandom() - 0.5);
        VELOCITY[J].Y = 5 * (NextRandom() - 0.5);
    }
}

void SUB_INITANIMATIONCOLUMNS() {
    const int32_t W0 = GetTargetWidth();
    const int32_t H0 = GetTargetHeight();
    MORPHEUS.assign(size_t(std::max(W0, 0)) + 1, 0);
    for (size_t J = 1; J < MORPHEUS.size(); J++) MORPHEUS[J] = FUNC_COLUMNRESTART(H0);
}

void SUB_INITANIMATIONFIELD() {
    const float W0 = float(GetTargetWidth());
    const float H0 = float(GetTargetHeight());
    XSIZE = 30;
    YSIZE = 30;
    XCELLS = W0 / 10;
    YCELLS = H0 / 10;
    NPC = float(0.1 * std::sqrt(double(XCELLS) * double(YCELLS)));
    const int32_t XC = FUNC_ROUNDCOUNT(XCELLS), YC = FUNC_ROUNDCOUNT(YCELLS), PC = FUNC_ROUNDCOUNT(NPC);
    VECTORFIELD.assign(size_t(XC) + 1, std::vector<FIELDLINE>(size_t(YC) + 1, FIELDLINE{}));
    PARTICLES.SUB_SHAPE(size_t(XC) + 1, size_t(YC) + 1, size_t(PC) + 1);
    CHARGES.assign(ANIMATIONCHARGES + 1, CHARGE{});
    // A cell's four numbers a particle (green, blue, x, y) drawn at once.
    std::vector<double> DRAWN(size_t(std::max(PC, 0)) * 4);
    for (int32_t I = 1; I <= XC; I++) {
        for (int32_t J = 1; J <= YC; J++) {
            FIELDLINE& CELLCENTRE = VECTORFIELD[size_t(I)][size_t(J)];
            CELLCENTRE.X = -double(XSIZE) / 2 + double(float(2 * I) - XCELLS) * XSIZE / 2;
            CELLCENTRE.Y = -double(YSIZE) / 2 + double(float(2 * J) - YCELLS) * YSIZE / 2;
            NextRandoms(DRAWN.data(), DRAWN.size());
            for (int32_t K = 1; K <= PC; K++) {
                PARTICLE& P = PARTICLES[size_t(I)][size_t(J)][size_t(K)];
                const double* R = DRAWN.data() + size_t(K - 1) * 4;
                P.COLOR = PackColor(0, R[0] * 255, R[1] * 255);
                P.X = XSIZE * (R[2] - 0.5);
                P.Y = YSIZE * (R[3] - 0.5);
            }
        }
    }
    CHARGES[1].GAINXX = CHARGES[1].GAINYY = -0.05;
    CHARGES[1].GAINXY = CHARGES[1].GAINYX = 0;
    CHARGES[2].GAINXX = CHARGES[2].GAINYY = 0.05;
    CHARGES[2].GAINXY = CHARGES[2].GAINYX = 0;
    CHARGECOUNT = 1;
}

// ---------------------------------------------------------------- step
int16_t ANIMATIONSCALAR = 0;
std::vector<int16_t> ANIMATIONREFRESH(4, 0);

bool FUNC_ANIMATIONPASS() {
    ANIMATIONSCALAR++;
    const bool KNOWNMODE = ANIMATIONMODE >= 0 && ANIMATIONMODE < int16_t(ANIMATIONREFRESH.size());
    if (!KNOWNMODE) ANIMATIONSCALAR = 0;
    if (!KNOWNMODE || ANIMATIONSCALAR < ANIMATIONREFRESH[size_t(ANIMATIONMODE)]) return false;
    ANIMATIONSCALAR = 0;
    SUB_ANIMATIONUPDATE();
    return true;
}

void SUB_ANIMATIONUPDATE() {
    SetDrawTarget(SCRANIMHAND);
    const int32_t W = GetTargetWidth(), H = GetTargetHeight();
    switch (ANIMATIONMODE) {
        case 0:
            ClearTarget();
            break;
        case 1:
            SUB_ANIMATEPOINTS(W, H);
            break;
        case 2:
            SUB_ANIMATECOLUMNS(W, H);
            break;
        case 3:
            SUB_ANIMATEPARTICLES(W, H);
            break;
        default:
            break;
    }
    SetDrawTarget(SCRMAINHAND);
}

// ---------------------------------------------------------------- field and potential
void SUB_CALCULATEFIELD() {
    const int32_t XC = FUNC_ROUNDCOUNT(XCELLS), YC = FUNC_ROUNDCOUNT(YCELLS), PC = FUNC_ROUNDCOUNT(NPC);
    const int32_t CC = std::min(FUNC_ROUNDCOUNT(CHARGECOUNT), int32_t(CHARGES.size()) - 1);
    for (int32_t I = 1; I <= XC; I++) {
        for (int32_t J = 1; J <= YC; J++) {
            FIELDLINE& CELLCENTRE = VECTORFIELD[size_t(I)][size_t(J)];
            double VX = 0, VY = 0;
            for (int32_t K = 1; K <= CC; K++) {
                const CHARGE& C = CHARGES[size_t(K)];
                const double DX = CELLCENTRE.X - C.X, DY = CELLCENTRE.Y - C.Y;
                const double D2 = DX * DX + DY * DY;
                // A charge exactly on the cell centre has no direction there
                // and adds nothing.
                if (D2 == 0) continue;
                const double F = 5000 / D2;
                VX = (VX + C.GAINXX * DX * F) + C.GAINXY * DY * F;
                VY = (VY + C.GAINYY * DY * F) + C.GAINYX * DX * F;
            }
            CELLCENTRE.VX = VX;
            CELLCENTRE.VY = VY;
            for (int32_t K = 1; K <= PC; K++) {
                PARTICLES[size_t(I)][size_t(J)][size_t(K)].VX = VX;
                PARTICLES[size_t(I)][size_t(J)][size_t(K)].VY = VY;
            }
        }
    }
}

// A point exactly on one of the points has an infinite potential: it shows
// at full heat.
double FUNC_CALCPOTENTIAL(double X, double Y) {
    double SUM = 0;
    for (size_t I = 1; I < POSITION.size(); I++) {
        const double D =
            std::sqrt((X - POSITION[I].X) * (X - POSITION[I].X) + (Y - POSITION[I].Y) * (Y - POSITION[I].Y));
        if (D == 0) return std::numeric_limits<double>::infinity();
        SUM = SUM + 1 / D;
    }
    return SUM;
}

// ---------------------------------------------------------------- centred drawing
void SUB_CLINEBF(double X1, double Y1, double X2, double Y2, uint32_t COLOR) {
    // On a layer of odd size the corners fall on half pixels: both round
    // the same way (up), so that boxes drawn side by side meet.
    const double HALFW = double(GetTargetWidth()) / 2, HALFH = double(GetTargetHeight()) / 2;
    const auto PIXEL = [](double V) { return std::floor(V + 0.5); };
    FillBox(PIXEL(HALFW + X1), PIXEL(HALFH - Y1), PIXEL(HALFW + X2), PIXEL(HALFH - Y2), COLOR);
}

void SUB_CPSET(float X, float Y, uint32_t COLOR) {
    PutPixel(double(GetTargetWidth()) / 2 + X, double(GetTargetHeight()) / 2 - Y, COLOR);
}

void SUB_CCIRCLE(double X, double Y, double RADIUS, uint32_t COLOR) {
    DrawCircle(double(GetTargetWidth()) / 2 + X, double(GetTargetHeight()) / 2 - Y, RADIUS, COLOR);
}
