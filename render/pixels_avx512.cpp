// The row loops of pixels.h with AVX-512 (byte and word operations), 16
// pixels at a time.
#include "render/pixels.h"

#if defined(VORN_X86PIXELS)

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
// The compiler's own AVX-512 intrinsics start from deliberately undefined
// vectors, which its flow analysis takes for uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace {

// Lets pixels_kernels.h run 16 pixels at a time. AVX-512 comparisons give bit masks rather than
// vectors, so the members that compare or test turn those masks into what the kernels expect.
struct VAVX512 {
    using T = __m512i;
    static constexpr int32_t PIXELS = 16;
    static T LOAD(const uint32_t* P) { return _mm512_loadu_si512(P); }
    static void STORE(uint32_t* P, T V) { _mm512_storeu_si512(P, V); }
    static T SET32(int32_t X) { return _mm512_set1_epi32(X); }
    static T SET16(int16_t X) { return _mm512_set1_epi16(X); }
    static T AND(T A, T B) { return _mm512_and_si512(A, B); }
    static T OR(T A, T B) { return _mm512_or_si512(A, B); }
    static T XOR(T A, T B) { return _mm512_xor_si512(A, B); }
    static T ADD32(T A, T B) { return _mm512_add_epi32(A, B); }
    static T ADD16(T A, T B) { return _mm512_add_epi16(A, B); }
    static T SUB16(T A, T B) { return _mm512_sub_epi16(A, B); }
    // These shift intrinsics take an unsigned count, hence the casts.
    static T SRL32(T A, int N) { return _mm512_srli_epi32(A, unsigned(N)); }
    static T SLL32(T A, int N) { return _mm512_slli_epi32(A, unsigned(N)); }
    static T SRL16(T A, int N) { return _mm512_srli_epi16(A, unsigned(N)); }
    static T MINU32(T A, T B) { return _mm512_min_epu32(A, B); }
    static T MINU16(T A, T B) { return _mm512_min_epu16(A, B); }
    static T MULLO16(T A, T B) { return _mm512_mullo_epi16(A, B); }
    static T MULHIU16(T A, T B) { return _mm512_mulhi_epu16(A, B); }
    // Expands the compare mask to a lane of -1 for each equal 16-bit pair, so the glow's tie step
    // subtracts it as on AVX2.
    static T CMPEQ16(T A, T B) { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(A, B)); }  // -1 where equal
    // A mask bit is set for each 32-bit lane with any bit on; a zero mask means the vector is all
    // zero.
    static bool ALLZERO(T A) { return _mm512_test_epi32_mask(A, A) == 0; }
    // Sixteen 32-bit lanes, so all equal is the mask 0xFFFF.
    static bool ALLEQUAL32(T A, T B) { return _mm512_cmpeq_epi32_mask(A, B) == 0xFFFF; }
    static T SHUFFLEBYTES(T A, T INDEX) { return _mm512_shuffle_epi8(A, INDEX); }
    static T UNPACKLO8(T A, T B) { return _mm512_unpacklo_epi8(A, B); }
    static T UNPACKHI8(T A, T B) { return _mm512_unpackhi_epi8(A, B); }
    static T MADDUBS(T UNSIGNEDBYTES, T SIGNEDBYTES) { return _mm512_maddubs_epi16(UNSIGNEDBYTES, SIGNEDBYTES); }
    static T PACKUS16(T A, T B) { return _mm512_packus_epi16(A, B); }
    // Each pixel's alpha byte copied to all four of its bytes.
    static T ALPHABYTES() {
        // The byte shuffle works within each 128-bit lane, so the same 16-byte index, which picks
        // each pixel's alpha byte, is copied to all four lanes.
        return _mm512_broadcast_i32x4(_mm_setr_epi32(0x03030303, 0x07070707, 0x0B0B0B0B, 0x0F0F0F0F));
    }
};

#include "render/pixels_kernels.h"

}  // namespace

int32_t FUNC_COMPOSEROWAVX512(uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT, int32_t N) {
    // Returns the pixel where the vector loop stopped, a multiple of 16 not above N.
    return FUNC_COMPOSEROWV<VAVX512>(OUT, BASE, LAYERS, COUNT, N);
}

int32_t FUNC_GLOWROWAVX512(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                           uint32_t* OUT, int32_t W) {
    // Returns 1 plus a multiple of 16, at most W - 1.
    return FUNC_GLOWROWV<VAVX512>(ABOVE, ROW, BELOW, PRESENT, OUT, W);
}

#pragma GCC diagnostic pop
#pragma GCC pop_options

#endif
