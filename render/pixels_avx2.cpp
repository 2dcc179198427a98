// The row loops of pixels.h with AVX2, 8 pixels at a time.
#include "render/pixels.h"

#if defined(VORN_X86PIXELS)

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

// Lets pixels_kernels.h run on AVX2. Most members wrap one intrinsic. Byte shuffles, unpacks and
// packs work within each 128-bit half, so unpack then pack keeps pixel order.
struct VAVX2 {
    using T = __m256i;
    static constexpr int32_t PIXELS = 8;
    static T LOAD(const uint32_t* P) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P)); }
    static void STORE(uint32_t* P, T V) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V); }
    static T SET32(int32_t X) { return _mm256_set1_epi32(X); }
    static T SET16(int16_t X) { return _mm256_set1_epi16(X); }
    static T AND(T A, T B) { return _mm256_and_si256(A, B); }
    static T OR(T A, T B) { return _mm256_or_si256(A, B); }
    static T XOR(T A, T B) { return _mm256_xor_si256(A, B); }
    static T ADD32(T A, T B) { return _mm256_add_epi32(A, B); }
    static T ADD16(T A, T B) { return _mm256_add_epi16(A, B); }
    static T SUB16(T A, T B) { return _mm256_sub_epi16(A, B); }
    static T SRL32(T A, int N) { return _mm256_srli_epi32(A, N); }
    static T SLL32(T A, int N) { return _mm256_slli_epi32(A, N); }
    static T SRL16(T A, int N) { return _mm256_srli_epi16(A, N); }
    static T MINU32(T A, T B) { return _mm256_min_epu32(A, B); }
    static T MINU16(T A, T B) { return _mm256_min_epu16(A, B); }
    static T MULLO16(T A, T B) { return _mm256_mullo_epi16(A, B); }
    static T MULHIU16(T A, T B) { return _mm256_mulhi_epu16(A, B); }
    // The glow subtracts this -1 to add 1 where a channel sum is the tie value.
    static T CMPEQ16(T A, T B) { return _mm256_cmpeq_epi16(A, B); }  // -1 where equal
    static bool ALLZERO(T A) { return _mm256_testz_si256(A, A); }
    // The byte mask of 32 set bits reads as -1 when all eight 32-bit lanes match.
    static bool ALLEQUAL32(T A, T B) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(A, B)) == -1; }
    static T SHUFFLEBYTES(T A, T INDEX) { return _mm256_shuffle_epi8(A, INDEX); }
    static T UNPACKLO8(T A, T B) { return _mm256_unpacklo_epi8(A, B); }
    static T UNPACKHI8(T A, T B) { return _mm256_unpackhi_epi8(A, B); }
    static T MADDUBS(T UNSIGNEDBYTES, T SIGNEDBYTES) { return _mm256_maddubs_epi16(UNSIGNEDBYTES, SIGNEDBYTES); }
    static T PACKUS16(T A, T B) { return _mm256_packus_epi16(A, B); }
    // Each pixel's alpha byte copied to all four of its bytes.
    static T ALPHABYTES() {
        // Bytes 3, 7, 11 and 15 are the top (alpha) bytes of the four pixels in a 128-bit half.
        // The same index goes to both halves because the shuffle never crosses them.
        return _mm256_broadcastsi128_si256(_mm_setr_epi32(0x03030303, 0x07070707, 0x0B0B0B0B, 0x0F0F0F0F));
    }
};

#include "render/pixels_kernels.h"

}  // namespace

int32_t FUNC_COMPOSEROWAVX2(uint32_t* OUT, uint32_t BASE, const uint32_t* const* LAYERS, int32_t COUNT, int32_t N) {
    // Returns the pixel where the vector loop stopped, a multiple of 8 not above N.
    return FUNC_COMPOSEROWV<VAVX2>(OUT, BASE, LAYERS, COUNT, N);
}

int32_t FUNC_GLOWROWAVX2(const uint32_t* ABOVE, const uint32_t* ROW, const uint32_t* BELOW, const uint32_t* PRESENT,
                         uint32_t* OUT, int32_t W) {
    // Returns 1 plus a multiple of 8, at most W - 1.
    return FUNC_GLOWROWV<VAVX2>(ABOVE, ROW, BELOW, PRESENT, OUT, W);
}

#pragma GCC pop_options

#endif
