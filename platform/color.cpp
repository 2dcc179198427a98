// Packed colours and the blending rule shared by every drawing operation.
#include "platform/platform.h"

#include <cmath>

namespace {
uint32_t PackComponent(double v) {
    if (!(v == v)) return 0;                 // NaN packs as 0
    double r = std::nearbyint(v);            // ties to even (default mode)
    if (r < 0) return 0;
    if (r > 255) return 255;
    return static_cast<uint32_t>(r);
}
}  // namespace

uint32_t PackColor(double red, double green, double blue, double alpha) {
    return (PackComponent(alpha) << 24) | (PackComponent(red) << 16) |
           (PackComponent(green) << 8) | PackComponent(blue);
}

// s*a/255 + d*(255-a)/255 is never exactly halfway between two integers
// (255 is odd), so rounding the exact fraction is (n + 127) / 255.
uint32_t BlendColor(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24, b = d >> 24, na = 255 - a;
    auto mix = [&](int shift) {
        uint32_t n = ((s >> shift) & 255) * a + ((d >> shift) & 255) * na;
        return ((n + 127) / 255) << shift;
    };
    uint32_t alpha = (255 * 255 - na * (255 - b) + 127) / 255;
    return (alpha << 24) | mix(16) | mix(8) | mix(0);
}
