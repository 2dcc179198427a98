// The bulk pixel loops of frame composition and of the glow pass. Each works
// on one row of packed colours and gives exactly what the per-pixel drawing
// operations give (BlendColor, PackColor). On processors with AVX2 or
// AVX-512 the rows are done 8 or 16 pixels at a time (pixels_avx2.cpp,
// pixels_avx512.cpp); PIXELSIMDLEVEL (render.h) chooses, and at 0 the
// callers use the portable loops.
#pragma once

#include <cstdint>

#include "core/parallel.h"

// A colour component of a glow pass from the sum S (0 to 1020) of one
// channel over the four neighbours: PackColor's rounding of the average
// S * 0.25 times the double nearest to 1.025, clamped to 255. In whole
// numbers that is (41 * S + 79) / 160 (41 / 160 = 1.025 / 4, halves rounded
// down, since the double lies just below 1.025), except for S = 560, whose
// product is exactly 143.5 and rounds to even. The glow checks this against
// the floating-point rule once and uses the bulk loops only while it holds.
constexpr int32_t GLOWGAINNUMERATOR = 41;
constexpr int32_t GLOWGAINHALFDOWN = 79;
constexpr int32_t GLOWGAINTIEUP = 560;
constexpr int32_t FUNC_GLOWCOMPONENT(int32_t S) {
    const int32_t Q = (GLOWGAINNUMERATOR * S + GLOWGAINHALFDOWN) / 160 + (S == GLOWGAINTIEUP ? 1 : 0);
    return Q > 255 ? 255 : Q;
}

// The glow of pixels X0 to X1 - 1 of one row (1 <= X0, X1 <= W - 1): from
// the row as it was (ROW) and the rows above and below it, each new colour
// blended over the pixel's present value (PRESENT, which may be OUT itself).
// The portable loop (glow.cpp).
void SUB_GLOWSPAN(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                  uint32_t* OUT, int32_t X0, int32_t X1);

// The highest level of bulk loops that this processor runs: 0 none, 1 AVX2,
// 2 AVX-512 (with byte and word operations).
int16_t FUNC_PIXELSIMDMAX();

// OUT[i] = the colour BASE with the COUNT layer rows laid over it in turn,
// i from 0 to N - 1, with the loops of LEVEL (1 or 2, at most the maximum).
void SUB_COMPOSEROWSIMD(int16_t LEVEL, uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT,
                        int32_t N);
// SUB_GLOWSPAN for pixels 1 to W - 2 with the loops of LEVEL.
void SUB_GLOWROWSIMD(int16_t LEVEL, const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW,
                     const uint32_t* PRESENT, uint32_t* OUT, int32_t W);

// Large images are worked on in bands of rows by several threads at once
// (core/parallel.h); every row is computed exactly as one thread computes it.
// The number of bands for an image of PIXELS pixels: 1 below about a
// million pixels, else up to RENDERTHREADS.
int32_t FUNC_BANDCOUNT(int64_t PIXELS);

#if defined(__x86_64__) && defined(__GNUC__)
#define VORN_X86PIXELS 1
// The vector loops of one instruction set: whole vectors from the start of
// the row (pixel 0 for composition, 1 for the glow); the result is the pixel
// where they stopped.
int32_t FUNC_COMPOSEROWAVX2(uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT, int32_t N);
int32_t FUNC_GLOWROWAVX2(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                         uint32_t* OUT, int32_t W);
int32_t FUNC_COMPOSEROWAVX512(uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT, int32_t N);
int32_t FUNC_GLOWROWAVX512(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                           uint32_t* OUT, int32_t W);
#endif
