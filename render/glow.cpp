// The glow: a copy of the body text on the glow layer that burns in and
// spreads, one pass at a time, while the user is idle.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "platform/platform.h"
#include "render/pixels.h"
#include "render/render.h"

namespace {

constexpr double GLOWGAIN = 1.025;

// The packed components of a glow pass, looked up by the sums they come
// from: a colour component from the sum of one channel over the four
// neighbours (0 to 1020): PackColor's rounding of (sum * 0.25) * 1.025; the
// alpha from the sum of all three channels (0 to 3060): the rounding of the
// three averages added up, which is that sum * 0.25 exactly.
struct GLOWTABLES {
    std::array<uint8_t, 4 * 255 + 1> COMPONENT;
    std::array<uint8_t, 3 * 4 * 255 + 1> ALPHA;
    bool WHOLENUMBERSAGREE = true;  // FUNC_GLOWCOMPONENT gives the same components
    GLOWTABLES() {
        for (size_t S = 0; S < COMPONENT.size(); S++) {
            COMPONENT[S] = uint8_t(GetRed(PackColor(double(S) * 0.25 * GLOWGAIN, 0, 0, 0)));
            WHOLENUMBERSAGREE = WHOLENUMBERSAGREE && FUNC_GLOWCOMPONENT(int32_t(S)) == COMPONENT[S];
        }
        for (size_t S = 0; S < ALPHA.size(); S++) ALPHA[S] = uint8_t(GetAlpha(PackColor(0, 0, 0, double(S) * 0.25)));
    }
};

const GLOWTABLES& FUNC_GLOWTABLES() {
    static const GLOWTABLES TABLES;
    return TABLES;
}

// One row of a glow pass, many pixels at a time where the processor can.
void SUB_GLOWROW(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                 uint32_t* OUT, int32_t W) {
    if (PIXELSIMDLEVEL > 0 && FUNC_GLOWTABLES().WHOLENUMBERSAGREE) {
        SUB_GLOWROWSIMD(PIXELSIMDLEVEL, ABOVE, ROW, BELOW, PRESENT, OUT, W);
        return;
    }
    SUB_GLOWSPAN(ABOVE, ROW, BELOW, PRESENT, OUT, 1, W - 1);
}

}  // namespace

// Red and blue are summed side by side in the two halves of one 32-bit word.
void SUB_GLOWSPAN(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                  uint32_t* OUT, int32_t X0, int32_t X1) {
    const GLOWTABLES& T = FUNC_GLOWTABLES();
    for (int32_t X = X0; X < X1; X++) {
        const uint32_t N1 = BELOW[X], N2 = ROW[X - 1], N3 = ROW[X + 1], N4 = ABOVE[X];
        if (((N1 | N2 | N3 | N4) & 0x00FFFFFFu) == 0) continue;  // four black neighbours
        const uint32_t RB = (N1 & 0x00FF00FFu) + (N2 & 0x00FF00FFu) + (N3 & 0x00FF00FFu) + (N4 & 0x00FF00FFu);
        const uint32_t SR = RB >> 16, SB = RB & 0xFFFFu;
        const uint32_t SG = ((N1 >> 8) & 255u) + ((N2 >> 8) & 255u) + ((N3 >> 8) & 255u) + ((N4 >> 8) & 255u);
        const uint32_t A = T.ALPHA[SR + SG + SB];
        if (A == 0) continue;  // a fully transparent result leaves the pixel
        const uint32_t C =
            (A << 24) | (uint32_t(T.COMPONENT[SR]) << 16) | (uint32_t(T.COMPONENT[SG]) << 8) | T.COMPONENT[SB];
        OUT[X] = A == 255 ? C : BlendColor(C, PRESENT[X]);
    }
}

void SUB_GLOWRESET() {
    if (GRAPHICSTOGGLE != 1) return;
    SetDisplayImage(SCRGLOWHAND);
    SetDrawColors(0, 0);
    ClearTarget();
    SUB_PRINTBODYTEXTGENERAL();
    SetDisplayImage(SCRMAINHAND);
}

// Each pixel away from the border becomes its four neighbours' average
// colour, brightened by GLOWGAIN, with the sum of the three averages as
// alpha, blended over itself. Every value read is the one from before the
// pass. The pass reads the display image and writes the drawing target.
void SUB_GLOWAPPLY() {
    if (GRAPHICSTOGGLE != 1) return;
    const int32_t TARGET = GetDrawTarget();
    const int32_t SOURCE = GetDisplayImage();
    if (!IsImage(TARGET) || !IsImage(SOURCE)) return;
    const int32_t W = GetImageWidth(TARGET);
    const int32_t H = GetImageHeight(TARGET);
    if (W < 3 || H < 3) return;
    uint32_t* PIXELS = GetImagePixels(TARGET);
    const int32_t K = FUNC_BANDCOUNT(int64_t(W) * H);
    const int32_t ROWS = H - 2;  // rows 1 .. H - 2 change
    if (SOURCE == TARGET) {
        // Rows are written top down: the row above is kept as it was, the
        // row below is still untouched. Each band starts from a copy of the
        // row above its first row and ends on a copy of the row below its
        // last one, both taken before any band begins.
        std::vector<std::vector<uint32_t>> ABOVEFIRST(static_cast<size_t>(K)), BELOWLAST(static_cast<size_t>(K));
        for (int32_t B = 0; B < K; B++) {
            const uint32_t* ABOVE = PIXELS + size_t(1 + FUNC_BANDSTART(ROWS, K, B) - 1) * size_t(W);
            const uint32_t* BELOW = PIXELS + size_t(1 + FUNC_BANDSTART(ROWS, K, B + 1)) * size_t(W);
            ABOVEFIRST[size_t(B)].assign(ABOVE, ABOVE + W);
            BELOWLAST[size_t(B)].assign(BELOW, BELOW + W);
        }
        SUB_RUNBANDS(K, [&](int32_t B) {
            const int32_t FIRST = 1 + FUNC_BANDSTART(ROWS, K, B), END = 1 + FUNC_BANDSTART(ROWS, K, B + 1);
            std::vector<uint32_t> PREVIOUS = ABOVEFIRST[size_t(B)], CURRENT(size_t(W), 0);
            for (int32_t Y = FIRST; Y < END; Y++) {
                uint32_t* ROW = PIXELS + size_t(Y) * size_t(W);
                std::copy(ROW, ROW + W, CURRENT.begin());
                const uint32_t* BELOW = Y + 1 == END ? BELOWLAST[size_t(B)].data() : ROW + W;
                SUB_GLOWROW(PREVIOUS.data(), CURRENT.data(), BELOW, CURRENT.data(), ROW, W);
                PREVIOUS.swap(CURRENT);
            }
        });
        return;
    }
    // Read from another image: a snapshot of it at the target's size, black
    // where it has no pixel.
    const int32_t SW = GetImageWidth(SOURCE), SH = GetImageHeight(SOURCE);
    const uint32_t* SOURCEPIXELS = GetImagePixels(SOURCE);
    std::vector<uint32_t> SNAPSHOT(size_t(W) * size_t(H), 0);
    for (int32_t Y = 0; Y < std::min(H, SH); Y++)
        std::copy(SOURCEPIXELS + size_t(Y) * size_t(SW), SOURCEPIXELS + size_t(Y) * size_t(SW) + std::min(W, SW),
                  SNAPSHOT.begin() + std::ptrdiff_t(size_t(Y) * size_t(W)));
    SUB_RUNBANDS(K, [&](int32_t B) {
        for (int32_t Y = 1 + FUNC_BANDSTART(ROWS, K, B); Y < 1 + FUNC_BANDSTART(ROWS, K, B + 1); Y++) {
            const uint32_t* ROW = SNAPSHOT.data() + size_t(Y) * size_t(W);
            uint32_t* OUT = PIXELS + size_t(Y) * size_t(W);
            SUB_GLOWROW(ROW - W, ROW, ROW + W, OUT, OUT, W);
        }
    });
}
