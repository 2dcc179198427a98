// Products of long limb numbers by number-theoretic transforms: the limbs
// (base 10^9) are convolved modulo three primes of the form k * 2^m + 1,
// each coefficient is put together again by the Chinese remainder theorem
// and the carries are passed up in base 10^9. The three transforms run side
// by side on threads of their own when the numbers are long.
#include <algorithm>
#include <cstdint>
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

// Forward transform, decimation in frequency: natural order in, bit-reversed
// order out. Values stay in Montgomery form throughout.
WIDELOOPS
void SUB_FORWARD(const MODULUS& M, uint32_t* a, size_t n, const std::vector<uint32_t>& w) {
    for (size_t h = n >> 1; h >= 1; h >>= 1) {
        const uint32_t* tw = w.data() + h;
        for (size_t i = 0; i < n; i += 2 * h) {
            for (size_t j = 0; j < h; ++j) {
                const uint32_t u = a[i + j], v = a[i + j + h];
                a[i + j] = M.ADD(u, v);
                a[i + j + h] = M.MUL(M.SUB(u, v), tw[j]);
            }
        }
    }
}

// Inverse transform, decimation in time: bit-reversed order in, natural
// order out, not yet divided by n.
WIDELOOPS
void SUB_INVERSE(const MODULUS& M, uint32_t* a, size_t n, const std::vector<uint32_t>& w) {
    for (size_t h = 1; h < n; h <<= 1) {
        const uint32_t* tw = w.data() + h;
        for (size_t i = 0; i < n; i += 2 * h) {
            for (size_t j = 0; j < h; ++j) {
                const uint32_t u = a[i + j], v = M.MUL(a[i + j + h], tw[j]);
                a[i + j] = M.ADD(u, v);
                a[i + j + h] = M.SUB(u, v);
            }
        }
    }
}

// The cyclic convolution of a and b modulo one prime, length n (a power of
// two at least na + nb - 1), in plain form.
std::vector<uint32_t> FUNC_CONVOLVE(int k, const uint32_t* a, size_t na, const uint32_t* b, size_t nb, size_t n) {
    const MODULUS& M = PRIMES[k];
    std::vector<uint32_t> fa(n, 0u), fb(n, 0u);
    for (size_t i = 0; i < na; ++i) fa[i] = M.IN(a[i]);
    for (size_t i = 0; i < nb; ++i) fb[i] = M.IN(b[i]);
    SUB_FORWARD(M, fa.data(), n, TWIDDLES[k][0]);
    SUB_FORWARD(M, fb.data(), n, TWIDDLES[k][0]);
    for (size_t i = 0; i < n; ++i) fa[i] = M.MUL(fa[i], fb[i]);
    std::vector<uint32_t>().swap(fb);
    SUB_INVERSE(M, fa.data(), n, TWIDDLES[k][1]);
    // Out of Montgomery form and divided by n in one product: each value is
    // n x R (x the coefficient), and MUL by the plain n^(-1) gives x.
    const uint32_t ninv = M.OUT(M.POW(M.IN(uint32_t(n % M.P)), uint64_t(M.P) - 2));
    for (size_t i = 0; i < n; ++i) fa[i] = M.MUL(fa[i], ninv);
    return fa;
}

}  // namespace

size_t FUNC_NTTLONGEST() { return size_t(1) << LONGESTORDER; }

void SUB_NTTMUL(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, uint32_t* r) {
    size_t n = 1;
    while (n < na + nb - 1) n <<= 1;
    SUB_LIMBSWORK(uint64_t(n) * 60);
    SUB_TWIDDLESFOR(n);
    std::vector<uint32_t> residues[3];
    // Long numbers: one thread for each prime (this one takes the first).
    if (n >= (size_t(1) << 14)) {
        std::thread second([&] { residues[1] = FUNC_CONVOLVE(1, a, na, b, nb, n); });
        std::thread third([&] { residues[2] = FUNC_CONVOLVE(2, a, na, b, nb, n); });
        residues[0] = FUNC_CONVOLVE(0, a, na, b, nb, n);
        second.join();
        third.join();
    } else {
        for (int k = 0; k < 3; ++k) residues[k] = FUNC_CONVOLVE(k, a, na, b, nb, n);
    }
    SUB_LIMBSWORK(uint64_t(n) * 60);
    // Each coefficient is below n * 10^18 < p0 p1 p2 (about 7.9 * 10^25): the
    // Chinese remainder theorem gives it exactly.
    const uint64_t p0 = PRIMES[0].P, p1 = PRIMES[1].P, p2 = PRIMES[2].P;
    const uint64_t p01 = p0 * p1;
    auto power = [](uint64_t base, uint64_t e, uint64_t m) {
        uint64_t r = 1;
        for (base %= m; e; e >>= 1, base = base * base % m)
            if (e & 1) r = r * base % m;
        return r;
    };
    const uint64_t inv0mod1 = power(p0 % p1, p1 - 2, p1);
    const uint64_t inv01mod2 = power(p01 % p2, p2 - 2, p2);
    unsigned __int128 carry = 0;
    const size_t nr = na + nb;
    for (size_t i = 0; i < nr; ++i) {
        unsigned __int128 value = carry;
        if (i < na + nb - 1) {
            const uint64_t r0 = residues[0][i], r1 = residues[1][i], r2 = residues[2][i];
            const uint64_t t1 = (r1 + p1 - r0 % p1) % p1 * inv0mod1 % p1;
            const uint64_t x01 = r0 + p0 * t1;  // below p0 p1
            const uint64_t t2 = (r2 + p2 - x01 % p2) % p2 * inv01mod2 % p2;
            value += (unsigned __int128)p01 * t2 + x01;
        }
        // value / 10^9 and value % 10^9 in 32-bit pieces (value < 2^96).
        const uint64_t top = uint64_t(value >> 64), mid = uint64_t(value >> 32) & 0xFFFFFFFFu,
                       low = uint64_t(value) & 0xFFFFFFFFu;
        const uint64_t q2 = top / LIMBBASE, r2_ = top % LIMBBASE;
        const uint64_t m = (r2_ << 32) | mid;
        const uint64_t q1 = m / LIMBBASE, r1_ = m % LIMBBASE;
        const uint64_t l = (r1_ << 32) | low;
        const uint64_t q0 = l / LIMBBASE, r0_ = l % LIMBBASE;
        r[i] = uint32_t(r0_);
        carry = ((unsigned __int128)q2 << 64) | ((unsigned __int128)q1 << 32) | q0;
    }
}
