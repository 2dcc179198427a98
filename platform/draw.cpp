// Drawing on the current target: colours, clearing, boxes, lines, pixels,
// circles, and the blending loops that every raster operation shares.
// Without a drawing target the operations do nothing and the colour queries
// give 0.
#include <algorithm>

#include "platform/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Two pixels widened to 16-bit channels (b, g, r, a, b, g, r, a) blended:
// each lane (S * a + D * (255 - a) + 127) / 255 with S's alpha lane 255.
// Products stay below 2^16 and the division is a multiply-high and shift.
inline __m128i BlendLanes(__m128i s, __m128i a, __m128i d) {
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    __m128i n = _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s, alphaLane), a), _mm_mullo_epi16(d, na));
    n = _mm_add_epi16(n, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(short(0x8081))), 7);
}

inline __m128i AlphaLanes(__m128i s) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF); }
#endif

}  // namespace

void BlendSpan(uint32_t* dst, const uint32_t* src, size_t n, bool blend) {
    if (!blend) {
        std::copy(src, src + n, dst);
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i alpha = _mm_and_si128(s, alphaMask);
        int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
        if (transparent == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        __m128i lo = BlendLanes(sLo, AlphaLanes(sLo), _mm_unpacklo_epi8(d, zero));
        __m128i hi = BlendLanes(sHi, AlphaLanes(sHi), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; i++) dst[i] = BlendPixel(src[i], dst[i]);
}

void FillSpan(uint32_t* dst, uint32_t color, size_t n, bool blend) {
    uint32_t a = color >> 24;
    if (!blend || a == 255) {
        std::fill(dst, dst + n, color);
        return;
    }
    if (a == 0) return;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
    __m128i alpha = AlphaLanes(s);
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = BlendLanes(s, alpha, _mm_unpacklo_epi8(d, zero));
        __m128i hi = BlendLanes(s, alpha, _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; i++) dst[i] = BlendPixel(color, dst[i]);
}

void FillRect(RasterImage& image, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t color, bool blend) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, image.width - 1);
    y2 = std::min<int64_t>(y2, image.height - 1);
    if (x1 > x2 || y1 > y2) return;
    image.MarkChanged();
    for (int64_t y = y1; y <= y2; y++) FillSpan(image.Row(int32_t(y)) + x1, color, size_t(x2 - x1 + 1), blend);
}

namespace {

inline void Plot(RasterImage& image, int64_t x, int64_t y, uint32_t color) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.MarkChanged();
    uint32_t& p = image.Row(int32_t(y))[x];
    p = image.blending ? BlendPixel(color, p) : color;
}

// floor(a / b) for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void SetDrawColors(uint32_t foreground, uint32_t background) {
    if (RasterImage* t = RasterTarget()) t->fore = foreground, t->back = background;
}

void SetForeColor(uint32_t foreground) {
    if (RasterImage* t = RasterTarget()) t->fore = foreground;
}

uint32_t GetForeColor() { return RasterTarget() ? RasterTarget()->fore : 0; }
uint32_t GetBackColor() { return RasterTarget() ? RasterTarget()->back : 0; }

void SetBlending(bool on) {
    if (RasterImage* t = RasterTarget()) t->blending = on;
}

void ClearTarget() {
    if (RasterImage* t = RasterTarget()) {
        t->MarkChanged();
        std::fill(t->pixels.begin(), t->pixels.end(), t->back);
    }
}

void FillBox(double x1, double y1, double x2, double y2, uint32_t color) {
    if (RasterImage* t = RasterTarget())
        FillRect(*t, RoundCoordinate(x1), RoundCoordinate(y1), RoundCoordinate(x2), RoundCoordinate(y2), color,
                 t->blending);
}

void PutPixel(double x, double y, uint32_t color) {
    if (RasterImage* t = RasterTarget()) Plot(*t, RoundCoordinate(x), RoundCoordinate(y), color);
}

// Bresenham's line from (x1, y1) to (x2, y2), both ends included: along the
// longer axis every step sets one pixel, the other coordinate being the
// exact line rounded (halves away from the start). Only the steps whose
// long-axis coordinate lies inside the target are visited, so a line far
// outside costs nothing.
void DrawLine(double fx1, double fy1, double fx2, double fy2, uint32_t color) {
    RasterImage* t = RasterTarget();
    if (!t) return;
    int64_t x1 = RoundCoordinate(fx1), y1 = RoundCoordinate(fy1);
    int64_t x2 = RoundCoordinate(fx2), y2 = RoundCoordinate(fy2);
    int64_t dx = x2 - x1, dy = y2 - y1;
    bool xMajor = std::abs(dx) >= std::abs(dy);
    // Walk the long axis u from u1 to u2; v is the short axis.
    int64_t u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
    int64_t du = xMajor ? dx : dy, dv = xMajor ? dy : dx;
    int64_t su = du < 0 ? -1 : 1, sv = dv < 0 ? -1 : 1;
    int64_t steps = std::abs(du), rise = std::abs(dv);
    int64_t limit = (xMajor ? t->width : t->height) - 1;
    // Steps i with 0 <= u1 + su * i <= limit.
    int64_t first, last;
    if (su > 0)
        first = -u1, last = limit - u1;
    else
        first = u1 - limit, last = u1;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, steps);
    for (int64_t i = first; i <= last; i++) {
        int64_t v = v1 + sv * (steps ? FloorDiv(2 * i * rise + steps, 2 * steps) : 0);
        int64_t u = u1 + su * i;
        Plot(*t, xMajor ? u : v, xMajor ? v : u, color);
    }
}

// Midpoint circle outline around the rounded centre with the rounded radius;
// every pixel of the outline is drawn once.
void DrawCircle(double fx, double fy, double radius, uint32_t color) {
    RasterImage* t = RasterTarget();
    if (!t || !(radius >= 0)) return;
    int64_t cx = RoundCoordinate(fx), cy = RoundCoordinate(fy), r = RoundCoordinate(radius);
    // Nothing to draw when the outline's box misses the target or the target
    // lies wholly inside the circle.
    if (cx + r < 0 || cy + r < 0 || cx - r >= t->width || cy - r >= t->height) return;
    auto inside = [&](int64_t x, int64_t y) {
        double ddx = double(x - cx), ddy = double(y - cy), rr = double(r) - 1;
        return rr > 0 && ddx * ddx + ddy * ddy < rr * rr;
    };
    if (inside(0, 0) && inside(t->width - 1, 0) && inside(0, t->height - 1) && inside(t->width - 1, t->height - 1))
        return;
    int64_t x = r, y = 0, error = 1 - r;
    while (x >= y) {
        // The eight symmetric points, without repeats on the axes and the
        // diagonals.
        int64_t pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (int k = 0; k < 8; k++) {
            bool repeat = false;
            for (int j = 0; j < k && !repeat; j++) repeat = pts[j][0] == pts[k][0] && pts[j][1] == pts[k][1];
            if (!repeat) Plot(*t, cx + pts[k][0], cy + pts[k][1], color);
        }
        y++;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            x--;
            error += 2 * (y - x) + 1;
        }
    }
}
