// The choice of bulk pixel loops: the widest vector instructions that the
// processor runs, unless PIXELSIMDLEVEL is set lower.
#include "render/pixels.h"

#include <algorithm>

#include "platform/platform.h"
#include "render/render.h"

// Gives 2 only when both avx512f and avx512bw are present, because the AVX-512 loops use byte and
// word operations. __builtin_cpu_init runs first since this is called from a static initializer,
// possibly before the library's own detection.
int16_t FUNC_PIXELSIMDMAX() {
#if defined(VORN_X86PIXELS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return 2;
    if (__builtin_cpu_supports("avx2")) return 1;
#endif
    return 0;
}

// Set during static initialization to the widest level found; a lower value chooses narrower
// loops.
int16_t PIXELSIMDLEVEL = FUNC_PIXELSIMDMAX();

int32_t FUNC_BANDCOUNT(int64_t PIXELS) {
    constexpr int64_t BANDPIXELS = int64_t(1) << 18;
    // One band per 2^18 = 262144 pixels, truncated, between 1 and the thread count; the max with 1
    // keeps clamp's bounds ordered when RENDERTHREADS is 0 or negative. Example: 1920 x 1080 =
    // 2073600 gives 7, so 7 bands with 8 threads or 4 bands with 4 threads.
    return int32_t(std::clamp<int64_t>(PIXELS / BANDPIXELS, 1, std::max<int32_t>(RENDERTHREADS, 1)));
}

void SUB_COMPOSEROWSIMD(int16_t LEVEL, uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT,
                        int32_t N) {
    int32_t DONE = 0;
#if defined(VORN_X86PIXELS)
    if (LEVEL >= 2)
        DONE = FUNC_COMPOSEROWAVX512(OUT, BASE, LAYERS, COUNT, N);
    else if (LEVEL == 1)
        DONE = FUNC_COMPOSEROWAVX2(OUT, BASE, LAYERS, COUNT, N);
#endif
    // Finishes the pixels after the last whole vector, or the whole row at level 0 or off x86.
    // Layers go over BASE in order, as in the vector loops.
    for (int32_t I = DONE; I < N; I++) {
        uint32_t C = BASE;
        for (int32_t L = 0; L < COUNT; L++) C = BlendColor(LAYERS[L][I], C);
        OUT[I] = C;
    }
}

void SUB_GLOWROWSIMD(int16_t LEVEL, const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW,
                     const uint32_t* PRESENT, uint32_t* OUT, int32_t W) {
    // Pixel 0 is left alone. Example: W = 20 at level 1 gives a vector stop at 17, then the
    // portable loop does 17 and 18. At W <= 2 nothing is done.
    int32_t DONE = 1;
#if defined(VORN_X86PIXELS)
    if (LEVEL >= 2)
        DONE = FUNC_GLOWROWAVX512(ABOVE, ROW, BELOW, PRESENT, OUT, W);
    else if (LEVEL == 1)
        DONE = FUNC_GLOWROWAVX2(ABOVE, ROW, BELOW, PRESENT, OUT, W);
#endif
    if (DONE < W - 1) SUB_GLOWSPAN(ABOVE, ROW, BELOW, PRESENT, OUT, DONE, W - 1);
}
