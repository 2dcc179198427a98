// Internals shared by the raster half of the platform: the image table
// (image.cpp), drawing and blending (draw.cpp) and text (text.cpp). Outside
// platform/ only the build tools include it: the dictionary generator for
// the code page 437 mapping, and the built-in font table that the font
// generator writes.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/services.h"
#include "platform/zeroed.h"

// Generated from the console fonts by tools/fontgen: 256 glyphs of 16 rows,
// bit 7 the leftmost pixel, and the code page 437 -> Unicode mapping (the
// control codes 1-31 and 127 as their graphic characters, 0 blank).
extern const uint8_t BUILTIN_FONT_GLYPHS[256][16];
extern const uint16_t CP437_TO_UNICODE[256];

struct RasterImage {
    int32_t width = 0, height = 0;
    // Row-major packed colours; a new image's pixels are zeros that no
    // one wrote (see ZEROEDALLOCATOR), so a layer costs nothing until drawn.
    std::vector<uint32_t, ZEROEDALLOCATOR<uint32_t>> pixels;
    uint32_t fore = 0xFFFFFFFFu;  // opaque white
    uint32_t back = 0xFF000000u;  // opaque black
    int32_t font = BUILTIN_FONT;
    int32_t cursorColumn = 0, cursorRow = 0;  // PrintAtCursor, in cells
    bool blending = true;
    uint64_t stamp = 0;      // change mark: see MarkChanged
    bool untouched = false;  // made as zeros and not written since
    uint32_t* Row(int32_t y) { return pixels.data() + size_t(y) * size_t(width); }
    // Every operation that may write pixels marks the image with a new stamp
    // from one program-wide counter, so (image, stamp) names one content,
    // before it writes: the first write into an untouched image makes all
    // its pages at once (see PrepareLargeMemory), not one fault at a time.
    void MarkChanged();
};

// The image of a handle, or nullptr after RaiseError(5) naming the operation.
RasterImage* RasterFind(int32_t handle, const char* operation);
// The current drawing target, or nullptr when none is chosen (operations on
// the target then do nothing).
RasterImage* RasterTarget();
// Every image that uses the font switches to the built-in one.
void RasterDropFont(int32_t font);

// Frees every image and font and forgets the drawing target and display
// image; handles start again at -1 and 32 (for HeadlessReset).
void ResetRaster();
void ResetFonts();

// ---------------------------------------------------------------- blending
// Exact floor(n / 255) for 0 <= n <= 65535 by multiply and shift.
inline uint32_t Div255(uint32_t n) { return (n * 0x8081u) >> 23; }

// The blending rule (BlendColor): every channel, alpha included, is
// (S * a + D * (255 - a) + 127) / 255 with S = 255 for the alpha channel
// (255 * a + b * (255 - a) is 255 * 255 - (255 - a) * (255 - b)). The exact
// value is never halfway between two integers (255 is odd), so adding 127
// before the division rounds it to the nearest.
inline uint32_t BlendPixel(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    uint32_t na = 255 - a;
    uint32_t b = Div255(255 * a + (d >> 24) * na + 127);
    uint32_t r = Div255(((s >> 16) & 255) * a + ((d >> 16) & 255) * na + 127);
    uint32_t g = Div255(((s >> 8) & 255) * a + ((d >> 8) & 255) * na + 127);
    uint32_t bl = Div255((s & 255) * a + (d & 255) * na + 127);
    return (b << 24) | (r << 16) | (g << 8) | bl;
}

// dst[i] = src[i] blended over dst[i] (or copied when blend is false).
void BlendSpan(uint32_t* dst, const uint32_t* src, size_t n, bool blend);
// dst[i] = color blended over dst[i] (or stored when blend is false).
void FillSpan(uint32_t* dst, uint32_t color, size_t n, bool blend);
// Fills the rectangle, corners included, clipped to the image.
void FillRect(RasterImage& image, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t color, bool blend);

// A drawing coordinate rounded to a whole pixel (ties to even), kept within
// +-2^28 so that arithmetic on it cannot overflow; NaN lands far outside.
inline int64_t RoundCoordinate(double v) {
    const double limit = double(1 << 28);
    if (!(v == v)) return -(int64_t(1) << 28);
    if (v < -limit) v = -limit;
    if (v > limit) v = limit;
    return int64_t(std::nearbyint(v));
}

// ---------------------------------------------------------------- overlays
// A strip of pixel rows drawn over the display image by the platform itself
// (overlay.cpp). OverlayShow draws TEXT in the built-in font on the strip,
// keeping the pixels under it the first time; OverlayRemove puts them back.
struct OVERLAYSTRIP {
    int32_t top = -1;  // first pixel row; outside the image: the bottom rows
    int32_t height = 20;
    int32_t image = 0;  // the image drawn on, 0 while not shown
    std::vector<uint32_t> saved;
};
void OverlayShow(OVERLAYSTRIP& strip, const std::string& text, uint32_t foreground, uint32_t background);
// The same for a text that is never cut: it is wrapped over as many rows as
// it needs (TextRows), and the strip is made high enough for them.
void OverlayShowWrapped(OVERLAYSTRIP& strip, const std::string& text, uint32_t foreground, uint32_t background);
void OverlayRemove(OVERLAYSTRIP& strip);
// The text of a run-time error offer.
std::string ErrorOfferText(int32_t number, const std::string& what);
