// Packed colours and the blending rule shared by every drawing operation.
#include <cmath>

#include "platform/platform.h"
#include "platform/raster.h"

namespace {
uint32_t PackComponent(double v) {
    if (!(v == v)) return 0;       // NaN packs as 0
    double r = std::nearbyint(v);  // ties to even (default mode)
    if (r < 0) return 0;
    if (r > 255) return 255;
    return static_cast<uint32_t>(r);
}
}  // namespace

uint32_t PackColor(double red, double green, double blue, double alpha) {
    return (PackComponent(alpha) << 24) | (PackComponent(red) << 16) | (PackComponent(green) << 8) |
           PackComponent(blue);
}

uint32_t BlendColor(uint32_t s, uint32_t d) { return BlendPixel(s, d); }
