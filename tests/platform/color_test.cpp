/*
 * Tests colour packing and blending. PackColor must round each channel half to even and clamp it
 * to 0..255, and BlendColor must match a floating-point reference for every pair of chosen alphas
 * over several colours.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/platform.h"

// The blending rule, computed independently in floating point.
static uint32_t BlendReference(uint32_t s, uint32_t d) {
    double a = GetAlpha(s) / 255.0, b = GetAlpha(d) / 255.0;
    // Each channel is source times source alpha plus destination times the rest, rounded by
    // nearbyint. For 0x80FFFFFF over 0xFF000000 that gives 255·128/255 = 128 per channel.
    auto ch = [&](int sv, int dv) { return std::nearbyint(sv * a + dv * (1 - a)); };
    // The result's alpha is 255·(1−(1−a)(1−b)), so an opaque destination always stays at 255.
    return PackColor(ch(GetRed(s), GetRed(d)), ch(GetGreen(s), GetGreen(d)), ch(GetBlue(s), GetBlue(d)),
                     std::nearbyint(255 * (1 - (1 - a) * (1 - b))));
}

TEST(Color, PackRoundsTiesToEvenAndClamps) {
    struct {
        double r, g, b, a;
        uint32_t want;
    } cases[] = {
        {0.5, 1.5, 2.5, 255, 0xFF000202u},
        {-3, 300, 254.5, 127.5, 0x8000FFFEu},
        {10, 20, 30, 255, 0xFF0A141Eu},
    };
    for (auto& c : cases) EXPECT_EQ(PackColor(c.r, c.g, c.b, c.a), c.want);
    // With no alpha given, the colour is opaque.
    EXPECT_EQ(PackColor(1, 2, 3), 0xFF010203u);
}

TEST(Color, BlendMatchesFormulaForAlphaPairs) {
    const int alphas[] = {0, 1, 20, 50, 127, 128, 155, 254, 255};
    for (int a : alphas)
        for (int b : alphas)
            for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u}) {
                uint32_t s = (uint32_t(a) << 24) | rgb;
                // The XOR makes the destination's channels differ from the source's, so a blend
                // that ignored either side would fail.
                uint32_t d = (uint32_t(b) << 24) | (rgb ^ 0x5A5A5Au);
                EXPECT_EQ(BlendColor(s, d), BlendReference(s, d)) << a << " " << b;
            }
    // Hand-computed: half-transparent white over opaque black.
    EXPECT_EQ(BlendColor(0x80FFFFFFu, 0xFF000000u), 0xFF808080u);
    // Alpha 20 black over transparent black: alpha 20, channels 0.
    EXPECT_EQ(BlendColor(0x14000000u, 0x00000000u), 0x14000000u);
}
