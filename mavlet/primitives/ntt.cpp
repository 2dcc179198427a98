// Products of long limb numbers by number-theoretic transforms: the limbs
// (base 10^9) are convolved modulo three primes of the form k * 2^m + 1,
// each coefficient is put together again by the Chinese remainder theorem
// and the carries are passed up in base 10^9. The three transforms run side
// by side on threads of their own when the numbers are long, with kernels
// written for AVX2 where the processor has it. A cyclic convolution of
// length n alone gives a product modulo B^n - 1.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mavlet/primitives/limbs.h"

namespace {

// The loops of the transforms are made in several forms, the widest the
// processor runs chosen when the program starts: the compiler turns each
// pass of butterflies into vector arithmetic (eight or sixteen lanes
// instead of one); the results are the same in every form.
// A ThreadSanitizer build keeps one form: the routine that picks the form
// runs while the program is being loaded, before the sanitizer's runtime is
// ready, and its checks would crash it there.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define THREADSCHECKED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(THREADSCHECKED)
#define WIDELOOPS
#elif defined(__x86_64__) && defined(__clang__)
#define WIDELOOPS __attribute__((target_clones("avx2", "default")))
#elif defined(__x86_64__) && defined(__GNUC__)
#define WIDELOOPS __attribute__((target_clones("avx512f", "avx2", "default"), optimize("tree-vectorize")))
#else
#define WIDELOOPS
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VECTORKERNELS 1
#include <immintrin.h>
#else
#define VECTORKERNELS 0
#endif

// Arithmetic modulo an odd prime p below 2^31 in Montgomery form (R = 2^32).
struct MODULUS {
    uint32_t P;
    uint32_t NEGINV;  // -p^(-1) mod 2^32
    uint32_t R2;      // R^2 mod p
    uint32_t ROOT;    // a generator of the multiplicative group
    int ORDER;        // 2^ORDER divides p - 1

    constexpr MODULUS(uint32_t p, uint32_t root, int order) : P(p), NEGINV(0), R2(0), ROOT(root), ORDER(order) {
        uint32_t inv = 1;  // Newton's iteration for p^(-1) mod 2^32
        for (int i = 0; i < 5; ++i) inv *= 2 - p * inv;
        NEGINV = 0u - inv;
        const uint64_t r = (uint64_t(1) << 32) % p;
        R2 = uint32_t(r * r % p);
    }
    // a * b / R mod p, for a, b below p.
    uint32_t MUL(uint32_t a, uint32_t b) const {
        const uint64_t t = uint64_t(a) * b;
        const uint32_t m = uint32_t(t) * NEGINV;
        const uint32_t u = uint32_t((t + uint64_t(m) * P) >> 32);
        return u >= P ? u - P : u;
    }
    // Into and out of Montgomery form.
    uint32_t IN(uint32_t a) const { return MUL(a % P, R2); }
    uint32_t OUT(uint32_t a) const { return MUL(a, 1); }
    uint32_t ADD(uint32_t a, uint32_t b) const {
        const uint32_t s = a + b;
        return s >= P ? s - P : s;
    }
    uint32_t SUB(uint32_t a, uint32_t b) const { return a >= b ? a - b : a + P - b; }
    uint32_t POW(uint32_t base, uint64_t e) const {  // in Montgomery form
        uint32_t r = IN(1);
        for (; e; e >>= 1, base = MUL(base, base))
            if (e & 1) r = MUL(r, base);
        return r;
    }
};

constexpr MODULUS PRIMES[3] = {{998244353u, 3u, 23}, {167772161u, 3u, 25}, {469762049u, 3u, 26}};
// The smallest 2-adic order of the three: the longest transform.
constexpr int LONGESTORDER = std::min({PRIMES[0].ORDER, PRIMES[1].ORDER, PRIMES[2].ORDER});

// The twiddles of every stage of a transform of length n (in Montgomery
// form): TABLE[h + j] = w^j for the 2h-th root of unity w, 1 <= h < n. The
// table of a length holds those of every shorter length as its start.
void SUB_FILLTWIDDLES(const MODULUS& M, size_t n, bool inverse, std::vector<uint32_t>& table) {
    const size_t from = table.size() < 2 ? 1 : table.size();
    table.resize(std::max<size_t>(n, 2));
    for (size_t h = from; h < n; h <<= 1) {
        // A primitive 2h-th root of unity: g^((p - 1) / 2h).
        uint32_t w = M.POW(M.IN(M.ROOT), (uint64_t(M.P) - 1) / (2 * h));
        if (inverse) w = M.POW(w, 2 * h - 1);
        uint32_t x = M.IN(1);
        for (size_t j = 0; j < h; ++j) {
            table[h + j] = x;
            x = M.MUL(x, w);
        }
    }
}

// The twiddle tables of the three primes, forward and inverse, made once
// for the longest transform so far; read by the transforms of any thread.
std::vector<uint32_t> TWIDDLES[3][2];
std::mutex TWIDDLELOCK;

void SUB_TWIDDLESFOR(size_t n) {
    std::lock_guard<std::mutex> hold(TWIDDLELOCK);
    for (int k = 0; k < 3; ++k)
        for (int inverse = 0; inverse < 2; ++inverse)
            if (TWIDDLES[k][inverse].size() < n) SUB_FILLTWIDDLES(PRIMES[k], n, inverse != 0, TWIDDLES[k][inverse]);
}

// One pass of butterflies of half-width H, known at compile time for the
// narrow passes (H below the vector width): they are then unrolled and
// vectorised across blocks instead of running one element at a time. A
// FIXED of 0 takes the width at run time.
template <size_t H>
inline __attribute__((always_inline)) void SUB_FORWARDPASS(const MODULUS M, uint32_t* __restrict a, size_t n,
                                                           const uint32_t* __restrict tw) {
    for (size_t i = 0; i < n; i += 2 * H) {
        for (size_t j = 0; j < H; ++j) {
            const uint32_t u = a[i + j], v = a[i + j + H];
            a[i + j] = M.ADD(u, v);
            a[i + j + H] = M.MUL(M.SUB(u, v), tw[j]);
        }
    }
}

template <size_t FIXED>
inline __attribute__((always_inline)) void SUB_INVERSEPASS(const MODULUS M, uint32_t* __restrict a, size_t n,
                                                           const uint32_t* __restrict tw, size_t width = FIXED) {
    const size_t H = FIXED ? FIXED : width;
    for (size_t i = 0; i < n; i += 2 * H) {
        for (size_t j = 0; j < H; ++j) {
            const uint32_t u = a[i + j], v = M.MUL(a[i + j + H], tw[j]);
            a[i + j] = M.ADD(u, v);
            a[i + j + H] = M.SUB(u, v);
        }
    }
}

// Forward transform, decimation in frequency: natural order in, bit-reversed
// order out. Values stay in Montgomery form throughout. The wide passes go
// two at a time (one read and one write of the array for both), down to
// the narrow ones.
WIDELOOPS
void SUB_FORWARDPLAIN(const MODULUS M, uint32_t* __restrict a, size_t n, const std::vector<uint32_t>& w) {
    size_t h = n >> 1;
    for (; h >= 32; h >>= 2) {
        const size_t q = h >> 1;
        const uint32_t* __restrict tw = w.data() + h;
        const uint32_t* __restrict tq = w.data() + q;
        for (size_t i = 0; i < n; i += 2 * h) {
            uint32_t* __restrict b = a + i;
            for (size_t j = 0; j < q; ++j) {
                const uint32_t x0 = b[j], x1 = b[j + q], x2 = b[j + h], x3 = b[j + h + q];
                const uint32_t y0 = M.ADD(x0, x2), y2 = M.MUL(M.SUB(x0, x2), tw[j]);
                const uint32_t y1 = M.ADD(x1, x3), y3 = M.MUL(M.SUB(x1, x3), tw[j + q]);
                b[j] = M.ADD(y0, y1);
                b[j + q] = M.MUL(M.SUB(y0, y1), tq[j]);
                b[j + h] = M.ADD(y2, y3);
                b[j + h + q] = M.MUL(M.SUB(y2, y3), tq[j]);
            }
        }
    }
    if (h >= 16) {
        SUB_FORWARDPASS<16>(M, a, n, w.data() + 16);
        h = 8;
    }
    if (h >= 8) SUB_FORWARDPASS<8>(M, a, n, w.data() + 8);
    if (h >= 4) SUB_FORWARDPASS<4>(M, a, n, w.data() + 4);
    if (h >= 2) SUB_FORWARDPASS<2>(M, a, n, w.data() + 2);
    if (h >= 1) SUB_FORWARDPASS<1>(M, a, n, w.data() + 1);
}

// Inverse transform, decimation in time: bit-reversed order in, natural
// order out, not yet divided by n. The narrow passes first, then the wide
// ones two at a time.
WIDELOOPS
void SUB_INVERSEPLAIN(const MODULUS M, uint32_t* __restrict a, size_t n, const std::vector<uint32_t>& w) {
    if (n >= 2) SUB_INVERSEPASS<1>(M, a, n, w.data() + 1);
    if (n >= 4) SUB_INVERSEPASS<2>(M, a, n, w.data() + 2);
    if (n >= 8) SUB_INVERSEPASS<4>(M, a, n, w.data() + 4);
    if (n >= 16) SUB_INVERSEPASS<8>(M, a, n, w.data() + 8);
    size_t h = 16;
    for (; 4 * h <= n; h <<= 2) {
        const uint32_t* __restrict tw = w.data() + h;
        const uint32_t* __restrict t2 = w.data() + 2 * h;
        for (size_t i = 0; i < n; i += 4 * h) {
            uint32_t* __restrict b = a + i;
            for (size_t j = 0; j < h; ++j) {
                const uint32_t x0 = b[j], x1 = M.MUL(b[j + h], tw[j]);
                const uint32_t x2 = b[j + 2 * h], x3 = M.MUL(b[j + 3 * h], tw[j]);
                const uint32_t y0 = M.ADD(x0, x1), y1 = M.SUB(x0, x1);
                const uint32_t y2 = M.MUL(M.ADD(x2, x3), t2[j]), y3 = M.MUL(M.SUB(x2, x3), t2[j + h]);
                b[j] = M.ADD(y0, y2);
                b[j + 2 * h] = M.SUB(y0, y2);
                b[j + h] = M.ADD(y1, y3);
                b[j + 3 * h] = M.SUB(y1, y3);
            }
        }
    }
    if (2 * h <= n) SUB_INVERSEPASS<0>(M, a, n, w.data() + h, h);
}

#if VECTORKERNELS
// The transforms written out for AVX2, eight values a vector: the
// Montgomery product takes the even and the odd lanes as two 64-bit
// products each, the sums and differences stay below p by taking the
// smaller of the value and the value less (or plus) p.
#define AVX2KERNEL __attribute__((target("avx2")))

AVX2KERNEL inline __m256i FUNC_VADD(__m256i a, __m256i b, __m256i p) {
    const __m256i s = _mm256_add_epi32(a, b);
    return _mm256_min_epu32(s, _mm256_sub_epi32(s, p));
}

AVX2KERNEL inline __m256i FUNC_VSUB(__m256i a, __m256i b, __m256i p) {
    const __m256i d = _mm256_sub_epi32(a, b);
    return _mm256_min_epu32(d, _mm256_add_epi32(d, p));
}

AVX2KERNEL inline __m256i FUNC_VMUL(__m256i a, __m256i b, __m256i p, __m256i neginv) {
    const __m256i even = _mm256_mul_epu32(a, b);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32));
    const __m256i evenm = _mm256_mul_epu32(even, neginv), oddm = _mm256_mul_epu32(odd, neginv);
    const __m256i event = _mm256_add_epi64(even, _mm256_mul_epu32(evenm, p));
    const __m256i oddt = _mm256_add_epi64(odd, _mm256_mul_epu32(oddm, p));
    const __m256i u = _mm256_blend_epi32(_mm256_srli_epi64(event, 32), oddt, 0xAA);
    return _mm256_min_epu32(u, _mm256_sub_epi32(u, p));
}

AVX2KERNEL inline __m256i FUNC_VLOAD(const uint32_t* x) { return _mm256_loadu_si256((const __m256i*)x); }
AVX2KERNEL inline void SUB_VSTORE(uint32_t* x, __m256i v) { _mm256_storeu_si256((__m256i*)x, v); }

// The three narrow passes (half-widths 4, 2 and 1) on two blocks of eight
// at a time, in registers: the halves to pair are gathered by lane moves,
// and the results put back in their places. The passes of half-width 1
// multiply by the twiddle 1, which is left out.

AVX2KERNEL
void SUB_FORWARDNARROW(uint32_t* __restrict a, size_t n, const uint32_t* __restrict w, __m256i p, __m256i ni) {
    const __m256i t4 = _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i*)(w + 4)));
    const __m256i t2 = _mm256_setr_epi32(int(w[2]), int(w[3]), int(w[2]), int(w[3]), int(w[2]), int(w[3]),
                                         int(w[2]), int(w[3]));
    for (size_t i = 0; i < n; i += 16) {
        __m256i A = FUNC_VLOAD(a + i), B = FUNC_VLOAD(a + i + 8);
        __m256i x = _mm256_permute2x128_si256(A, B, 0x20), y = _mm256_permute2x128_si256(A, B, 0x31);
        __m256i s = FUNC_VADD(x, y, p), d = FUNC_VMUL(FUNC_VSUB(x, y, p), t4, p, ni);
        A = _mm256_permute2x128_si256(s, d, 0x20);
        B = _mm256_permute2x128_si256(s, d, 0x31);
        x = _mm256_unpacklo_epi64(A, B);
        y = _mm256_unpackhi_epi64(A, B);
        s = FUNC_VADD(x, y, p);
        d = FUNC_VMUL(FUNC_VSUB(x, y, p), t2, p, ni);
        A = _mm256_unpacklo_epi64(s, d);
        B = _mm256_unpackhi_epi64(s, d);
        x = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(A), _mm256_castsi256_ps(B), _MM_SHUFFLE(2, 0, 2, 0)));
        y = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(A), _mm256_castsi256_ps(B), _MM_SHUFFLE(3, 1, 3, 1)));
        s = FUNC_VADD(x, y, p);
        d = FUNC_VSUB(x, y, p);
        SUB_VSTORE(a + i, _mm256_unpacklo_epi32(s, d));
        SUB_VSTORE(a + i + 8, _mm256_unpackhi_epi32(s, d));
    }
}

AVX2KERNEL
void SUB_INVERSENARROW(uint32_t* __restrict a, size_t n, const uint32_t* __restrict w, __m256i p, __m256i ni) {
    const __m256i t4 = _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i*)(w + 4)));
    const __m256i t2 = _mm256_setr_epi32(int(w[2]), int(w[3]), int(w[2]), int(w[3]), int(w[2]), int(w[3]),
                                         int(w[2]), int(w[3]));
    for (size_t i = 0; i < n; i += 16) {
        __m256i A = FUNC_VLOAD(a + i), B = FUNC_VLOAD(a + i + 8);
        __m256i x = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(A), _mm256_castsi256_ps(B), _MM_SHUFFLE(2, 0, 2, 0)));
        __m256i y = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(A), _mm256_castsi256_ps(B), _MM_SHUFFLE(3, 1, 3, 1)));
        __m256i s = FUNC_VADD(x, y, p), d = FUNC_VSUB(x, y, p);
        A = _mm256_unpacklo_epi32(s, d);
        B = _mm256_unpackhi_epi32(s, d);
        x = _mm256_unpacklo_epi64(A, B);
        y = FUNC_VMUL(_mm256_unpackhi_epi64(A, B), t2, p, ni);
        s = FUNC_VADD(x, y, p);
        d = FUNC_VSUB(x, y, p);
        A = _mm256_unpacklo_epi64(s, d);
        B = _mm256_unpackhi_epi64(s, d);
        x = _mm256_permute2x128_si256(A, B, 0x20);
        y = FUNC_VMUL(_mm256_permute2x128_si256(A, B, 0x31), t4, p, ni);
        s = FUNC_VADD(x, y, p);
        d = FUNC_VSUB(x, y, p);
        SUB_VSTORE(a + i, _mm256_permute2x128_si256(s, d, 0x20));
        SUB_VSTORE(a + i + 8, _mm256_permute2x128_si256(s, d, 0x31));
    }
}

AVX2KERNEL
void SUB_FORWARDAVX2(const MODULUS M, uint32_t* __restrict a, size_t n, const uint32_t* __restrict w) {
    const __m256i p = _mm256_set1_epi32(int(M.P)), ni = _mm256_set1_epi32(int(M.NEGINV));
    size_t h = n >> 1;
    for (; h >= 16; h >>= 2) {
        const size_t q = h >> 1;
        const uint32_t *tw = w + h, *tq = w + q;
        for (size_t i = 0; i < n; i += 2 * h) {
            uint32_t* b = a + i;
            for (size_t j = 0; j < q; j += 8) {
                const __m256i x0 = FUNC_VLOAD(b + j), x1 = FUNC_VLOAD(b + j + q);
                const __m256i x2 = FUNC_VLOAD(b + j + h), x3 = FUNC_VLOAD(b + j + h + q);
                const __m256i wq = FUNC_VLOAD(tq + j);
                const __m256i y0 = FUNC_VADD(x0, x2, p), y2 = FUNC_VMUL(FUNC_VSUB(x0, x2, p), FUNC_VLOAD(tw + j), p, ni);
                const __m256i y1 = FUNC_VADD(x1, x3, p);
                const __m256i y3 = FUNC_VMUL(FUNC_VSUB(x1, x3, p), FUNC_VLOAD(tw + j + q), p, ni);
                SUB_VSTORE(b + j, FUNC_VADD(y0, y1, p));
                SUB_VSTORE(b + j + q, FUNC_VMUL(FUNC_VSUB(y0, y1, p), wq, p, ni));
                SUB_VSTORE(b + j + h, FUNC_VADD(y2, y3, p));
                SUB_VSTORE(b + j + h + q, FUNC_VMUL(FUNC_VSUB(y2, y3, p), wq, p, ni));
            }
        }
    }
    if (h >= 8) {
        for (size_t i = 0; i < n; i += 2 * h) {
            for (size_t j = 0; j < h; j += 8) {
                const __m256i u = FUNC_VLOAD(a + i + j), v = FUNC_VLOAD(a + i + j + h);
                SUB_VSTORE(a + i + j, FUNC_VADD(u, v, p));
                SUB_VSTORE(a + i + j + h, FUNC_VMUL(FUNC_VSUB(u, v, p), FUNC_VLOAD(w + h + j), p, ni));
            }
        }
    }
    SUB_FORWARDNARROW(a, n, w, p, ni);
}

AVX2KERNEL
void SUB_INVERSEAVX2(const MODULUS M, uint32_t* __restrict a, size_t n, const uint32_t* __restrict w) {
    const __m256i p = _mm256_set1_epi32(int(M.P)), ni = _mm256_set1_epi32(int(M.NEGINV));
    SUB_INVERSENARROW(a, n, w, p, ni);
    size_t h = 8;
    for (; 4 * h <= n; h <<= 2) {
        const uint32_t *tw = w + h, *t2 = w + 2 * h;
        for (size_t i = 0; i < n; i += 4 * h) {
            uint32_t* b = a + i;
            for (size_t j = 0; j < h; j += 8) {
                const __m256i wh = FUNC_VLOAD(tw + j);
                const __m256i x0 = FUNC_VLOAD(b + j), x1 = FUNC_VMUL(FUNC_VLOAD(b + j + h), wh, p, ni);
                const __m256i x2 = FUNC_VLOAD(b + j + 2 * h), x3 = FUNC_VMUL(FUNC_VLOAD(b + j + 3 * h), wh, p, ni);
                const __m256i y0 = FUNC_VADD(x0, x1, p), y1 = FUNC_VSUB(x0, x1, p);
                const __m256i y2 = FUNC_VMUL(FUNC_VADD(x2, x3, p), FUNC_VLOAD(t2 + j), p, ni);
                const __m256i y3 = FUNC_VMUL(FUNC_VSUB(x2, x3, p), FUNC_VLOAD(t2 + j + h), p, ni);
                SUB_VSTORE(b + j, FUNC_VADD(y0, y2, p));
                SUB_VSTORE(b + j + 2 * h, FUNC_VSUB(y0, y2, p));
                SUB_VSTORE(b + j + h, FUNC_VADD(y1, y3, p));
                SUB_VSTORE(b + j + 3 * h, FUNC_VSUB(y1, y3, p));
            }
        }
    }
    if (2 * h <= n) {
        for (size_t i = 0; i < n; i += 2 * h) {
            for (size_t j = 0; j < h; j += 8) {
                const __m256i u = FUNC_VLOAD(a + i + j);
                const __m256i v = FUNC_VMUL(FUNC_VLOAD(a + i + j + h), FUNC_VLOAD(w + h + j), p, ni);
                SUB_VSTORE(a + i + j, FUNC_VADD(u, v, p));
                SUB_VSTORE(a + i + j + h, FUNC_VSUB(u, v, p));
            }
        }
    }
}

// Whether the processor runs AVX2, asked once.
bool FUNC_HASAVX2() {
    static const bool HAS = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return HAS;
}
#endif

void SUB_FORWARD(const MODULUS& M, uint32_t* a, size_t n, const std::vector<uint32_t>& w) {
#if VECTORKERNELS
    if (NTTKERNELS && n >= 16 && FUNC_HASAVX2()) return SUB_FORWARDAVX2(M, a, n, w.data());
#endif
    SUB_FORWARDPLAIN(M, a, n, w);
}

void SUB_INVERSE(const MODULUS& M, uint32_t* a, size_t n, const std::vector<uint32_t>& w) {
#if VECTORKERNELS
    if (NTTKERNELS && n >= 16 && FUNC_HASAVX2()) return SUB_INVERSEAVX2(M, a, n, w.data());
#endif
    SUB_INVERSEPLAIN(M, a, n, w);
}

// fa[i] = x[i] in Montgomery form for i < nx, zero up to n.
WIDELOOPS
void SUB_TOFORM(const MODULUS M, uint32_t* __restrict fa, const uint32_t* __restrict x, size_t nx, size_t n) {
    for (size_t i = 0; i < nx; ++i) fa[i] = M.MUL(x[i], M.R2);  // limbs below 2^32: no reduction first
    for (size_t i = nx; i < n; ++i) fa[i] = 0;
}

// fa[i] = fa[i] fb[i] c (c in Montgomery form).
WIDELOOPS
void SUB_POINTWISE(const MODULUS M, uint32_t* __restrict fa, const uint32_t* __restrict fb, size_t n, uint32_t c) {
    for (size_t i = 0; i < n; ++i) fa[i] = M.MUL(M.MUL(fa[i], fb[i]), c);
}

// fa[i] = fa[i] c.
WIDELOOPS
void SUB_SCALE(const MODULUS M, uint32_t* __restrict fa, size_t n, uint32_t c) {
    for (size_t i = 0; i < n; ++i) fa[i] = M.MUL(fa[i], c);
}

// Room for n values, left as it is (every value is written before it is
// read).
using BUFFER = std::unique_ptr<uint32_t[]>;

// The cyclic convolution of a and b modulo one prime, length n (a power of
// two at least na + nb - 1, or the length of a product modulo B^n - 1), in
// plain form, into fa.
void SUB_CONVOLVE(int k, const uint32_t* a, size_t na, const uint32_t* b, size_t nb, size_t n, uint32_t* fa) {
    const MODULUS& M = PRIMES[k];
    const BUFFER fb(new uint32_t[n]);
    SUB_TOFORM(M, fa, a, na, n);
    SUB_TOFORM(M, fb.get(), b, nb, n);
    SUB_FORWARD(M, fa, n, TWIDDLES[k][0]);
    SUB_FORWARD(M, fb.get(), n, TWIDDLES[k][0]);
    // Out of Montgomery form and divided by n at the end: each value is then
    // n x R (x the coefficient), and MUL by the plain n^(-1) gives x. The
    // products take n^(-1) R^2 now, the inverse transform being linear.
    const uint32_t ninv = M.OUT(M.POW(M.IN(uint32_t(n % M.P)), uint64_t(M.P) - 2));
    SUB_POINTWISE(M, fa, fb.get(), n, M.MUL(ninv, M.R2));
    SUB_INVERSE(M, fa, n, TWIDDLES[k][1]);
    SUB_SCALE(M, fa, n, 1);
}

// value / 10^9 as the return, value % 10^9 in limb, for value below 2^96,
// in 32-bit pieces.
unsigned __int128 FUNC_SPLITLIMB(unsigned __int128 value, uint32_t& limb) {
    const uint64_t top = uint64_t(value >> 64), mid = uint64_t(value >> 32) & 0xFFFFFFFFu,
                   low = uint64_t(value) & 0xFFFFFFFFu;
    const uint64_t q2 = top / LIMBBASE, r2 = top % LIMBBASE;
    const uint64_t m = (r2 << 32) | mid;
    const uint64_t q1 = m / LIMBBASE, r1 = m % LIMBBASE;
    const uint64_t l = (r1 << 32) | low;
    limb = uint32_t(l % LIMBBASE);
    return ((unsigned __int128)q2 << 64) | ((unsigned __int128)q1 << 32) | (l / LIMBBASE);
}

// The Chinese remainder theorem in Garner's form: each coefficient x, below
// n * 10^18 < p0 p1 p2 (about 7.9 * 10^25), is r0 + p0 t1 + p0 p1 t2 with
// t1 = (r1 - r0) / p0 mod p1 and t2 = (r2 - r0 - p0 t1) / (p0 p1) mod p2.
// Here t1 and t2 of the coefficients from .. to (written over r1 and r2).
// The differences are kept positive by adding multiples of the prime that
// r0 (below p0 < 6 p1 and < 3 p2) cannot exceed; the Montgomery products
// take any factor below 2^32 and constants in Montgomery form.
WIDELOOPS
void SUB_GARNER(const uint32_t* __restrict r0, uint32_t* __restrict r1, uint32_t* __restrict r2, size_t from,
                size_t to, uint32_t c1, uint32_t c0, uint32_t c2) {
    const MODULUS M1 = PRIMES[1], M2 = PRIMES[2];
    for (size_t i = from; i < to; ++i) {
        const uint32_t t1 = M1.MUL(r1[i] + 6 * M1.P - r0[i], c1);
        const uint32_t m = M2.MUL(t1, c0);  // p0 t1 mod p2
        r1[i] = t1;
        r2[i] = M2.MUL(r2[i] + 4 * M2.P - r0[i] - m, c2);
    }
}

// r[from .. to) from the coefficients (count of them, zero beyond), with no
// carry into from; the carry out of to is returned. With p0 p1 = c1 B + c0
// (B = 10^9), the coefficient r0 + p0 t1 + p0 p1 t2 brings r0 + p0 t1 + c0 t2
// (below 2^60) to its own limb and c1 t2 (below 2^57) to the next one, so
// that the carry stays below 2^58 and one 64-bit division a limb does.
unsigned __int128 FUNC_PLACELIMBS(const uint32_t* r0, const uint32_t* t1, const uint32_t* t2, size_t count,
                                  size_t from, size_t to, uint32_t* r) {
    const uint64_t p0 = PRIMES[0].P, p01 = p0 * PRIMES[1].P;
    const uint64_t c0 = p01 % LIMBBASE, c1 = p01 / LIMBBASE;
    uint64_t carry = 0;
    size_t i = from;
    for (const size_t end = std::min(to, count); i < end; ++i) {
        const uint64_t sum = r0[i] + p0 * t1[i] + c0 * t2[i] + carry;
        const uint64_t up = sum / LIMBBASE;
        r[i] = static_cast<uint32_t>(sum - up * LIMBBASE);
        carry = up + c1 * t2[i];
    }
    for (; i < to; ++i) {
        r[i] = static_cast<uint32_t>(carry % LIMBBASE);
        carry /= LIMBBASE;
    }
    return carry;
}

}  // namespace

bool NTTKERNELS = true;

size_t FUNC_NTTLONGEST() { return size_t(1) << LONGESTORDER; }

namespace {

// r[0 .. nr) from the cyclic convolution of a and b of length n (a power
// of two, na and nb at most n), whose first count coefficients are taken
// (zero beyond); the carry out of r's top is returned.
unsigned __int128 FUNC_TRANSFORMPRODUCT(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, size_t n,
                                        size_t count, uint32_t* r, size_t nr) {
    SUB_LIMBSWORK(uint64_t(n) * 60);
    SUB_TWIDDLESFOR(n);
    const BUFFER residues[3] = {BUFFER(new uint32_t[n]), BUFFER(new uint32_t[n]), BUFFER(new uint32_t[n])};
    // Long numbers: one thread for each prime (this one takes the first).
    const bool threaded = n >= (size_t(1) << 14);
    if (threaded) {
        std::thread second([&] { SUB_CONVOLVE(1, a, na, b, nb, n, residues[1].get()); });
        std::thread third([&] { SUB_CONVOLVE(2, a, na, b, nb, n, residues[2].get()); });
        SUB_CONVOLVE(0, a, na, b, nb, n, residues[0].get());
        second.join();
        third.join();
    } else {
        for (int k = 0; k < 3; ++k) SUB_CONVOLVE(k, a, na, b, nb, n, residues[k].get());
    }
    SUB_LIMBSWORK(uint64_t(n) * 60);
    // The coefficients into limbs, in as many pieces as there were threads:
    // each piece passes its carries up within itself, then the carry out of
    // each piece is added in at the start of the next.
    const MODULUS M1 = PRIMES[1], M2 = PRIMES[2];
    const uint64_t p0 = PRIMES[0].P;
    const uint32_t c1 = M1.POW(M1.IN(uint32_t(p0 % M1.P)), M1.P - 2);
    const uint32_t c0 = M2.IN(uint32_t(p0 % M2.P));
    const uint32_t c2 = M2.POW(M2.IN(uint32_t(p0 * M1.P % M2.P)), M2.P - 2);
    const int pieces = threaded ? 3 : 1;
    unsigned __int128 carries[3] = {0, 0, 0};
    auto piece = [&](int k) {
        const size_t from = nr * k / pieces, to = nr * (k + 1) / pieces;
        SUB_GARNER(residues[0].get(), residues[1].get(), residues[2].get(), std::min(from, count),
                   std::min(to, count), c1, c0, c2);
        carries[k] = FUNC_PLACELIMBS(residues[0].get(), residues[1].get(), residues[2].get(), count, from, to, r);
    };
    if (threaded) {
        std::thread second([&] { piece(1); });
        std::thread third([&] { piece(2); });
        piece(0);
        second.join();
        third.join();
    } else {
        piece(0);
    }
    unsigned __int128 out = carries[pieces - 1];
    for (int k = 1; k < pieces; ++k) {
        unsigned __int128 carry = carries[k - 1];
        for (size_t i = nr * k / pieces; carry != 0 && i < nr; ++i) carry = FUNC_SPLITLIMB(carry + r[i], r[i]);
        out += carry;
    }
    return out;
}

}  // namespace

void SUB_NTTMUL(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, uint32_t* r) {
    size_t n = 1;
    while (n < na + nb - 1) n <<= 1;
    FUNC_TRANSFORMPRODUCT(a, na, b, nb, n, na + nb - 1, r, na + nb);  // the product fits: no carry out
}

void SUB_NTTCYCLIC(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, size_t n, uint32_t* r) {
    // B^n = 1 modulo B^n - 1: what is carried out of the top comes in again
    // at the bottom.
    unsigned __int128 carry = FUNC_TRANSFORMPRODUCT(a, na, b, nb, n, n, r, n);
    for (size_t i = 0; carry != 0; i = i + 1 == n ? 0 : i + 1) carry = FUNC_SPLITLIMB(carry + r[i], r[i]);
}
