// Limb arithmetic in base 10^9: conversion to and from decimal digits,
// addition, subtraction, Karatsuba multiplication and long division.
#include "mavlet/primitives/limbs.h"

#include <algorithm>
#include <cstring>

#include "mavlet/primitives/numbers.h"

bool (*LIMBSSTOPHOOK)() = nullptr;
size_t LIMBSNTTFROM = 160;

void SUB_SETNUMBERSTOPHOOK(bool (*hook)()) { LIMBSSTOPHOOK = hook; }

void SUB_LIMBSWORK(uint64_t units) {
    // About four milliseconds of work between two questions.
    constexpr uint64_t ASKEVERY = uint64_t(1) << 22;
    thread_local uint64_t gathered = 0;
    gathered += units;
    if (gathered < ASKEVERY) return;
    gathered = 0;
    if (LIMBSSTOPHOOK && LIMBSSTOPHOOK()) throw LIMBSSTOPPED{};
}

namespace {

constexpr uint64_t BASE = LIMBBASE;
// Below this many limbs in the shorter factor the schoolbook product is
// faster than splitting.
constexpr size_t KARATSUBATHRESHOLD = 40;

void SUB_TRIM(LIMBS& x) {
    while (!x.empty() && x.back() == 0) x.pop_back();
}

// r[0 .. rn) += x[0 .. xn), rn >= xn; the sum must fit in rn limbs.
void SUB_ADDINTO(uint32_t* r, size_t rn, const uint32_t* x, size_t xn) {
    uint32_t carry = 0;
    size_t i = 0;
    for (; i < xn; ++i) {
        uint32_t s = r[i] + x[i] + carry;  // below 2 * 10^9 + 1 < 2^32
        carry = s >= LIMBBASE;
        r[i] = carry ? s - LIMBBASE : s;
    }
    for (; carry && i < rn; ++i) {
        uint32_t s = r[i] + 1;
        carry = s == LIMBBASE;
        r[i] = carry ? 0 : s;
    }
}

// r[0 .. rn) -= x[0 .. xn), rn >= xn, for r >= x.
void SUB_SUBINTO(uint32_t* r, size_t rn, const uint32_t* x, size_t xn) {
    uint32_t borrow = 0;
    size_t i = 0;
    for (; i < xn; ++i) {
        const uint32_t take = x[i] + borrow;
        borrow = r[i] < take;
        r[i] = borrow ? r[i] + LIMBBASE - take : r[i] - take;
    }
    for (; borrow && i < rn; ++i) {
        borrow = r[i] == 0;
        r[i] = borrow ? LIMBBASE - 1 : r[i] - 1;
    }
}

// r[0 .. na + nb) = a * b, row by row.
void SUB_SCHOOLMUL(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, uint32_t* r) {
    SUB_LIMBSWORK(uint64_t(na) * nb);
    std::fill(r, r + na + nb, 0u);
    for (size_t i = 0; i < na; ++i) {
        const uint64_t ai = a[i];
        if (ai == 0) continue;
        uint64_t carry = 0;
        uint32_t* row = r + i;
        for (size_t j = 0; j < nb; ++j) {
            const uint64_t t = ai * b[j] + row[j] + carry;  // below 10^18 + 2 * 10^9
            carry = t / BASE;
            row[j] = static_cast<uint32_t>(t - carry * BASE);
        }
        row[nb] = static_cast<uint32_t>(carry);
    }
}

void SUB_MULINTO(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, uint32_t* r);

// r[0 .. 2n) = a * b for two factors of n limbs each.
void SUB_KARATSUBA(const uint32_t* a, const uint32_t* b, size_t n, uint32_t* r) {
    if (n < KARATSUBATHRESHOLD) {
        SUB_SCHOOLMUL(a, n, b, n, r);
        return;
    }
    SUB_LIMBSWORK(8 * uint64_t(n));
    const size_t h = n / 2;                     // low halves
    const size_t k = n - h;                     // high halves, k >= h
    SUB_KARATSUBA(a, b, h, r);                  // a0 * b0 -> r[0 .. 2h)
    SUB_KARATSUBA(a + h, b + h, k, r + 2 * h);  // a1 * b1 -> r[2h .. 2n)
    std::vector<uint32_t> sa(k + 1, 0u), sb(k + 1, 0u);
    std::copy(a + h, a + n, sa.begin());
    std::copy(b + h, b + n, sb.begin());
    SUB_ADDINTO(sa.data(), k + 1, a, h);
    SUB_ADDINTO(sb.data(), k + 1, b, h);
    std::vector<uint32_t> mid(2 * k + 2);
    SUB_KARATSUBA(sa.data(), sb.data(), k + 1, mid.data());
    SUB_SUBINTO(mid.data(), mid.size(), r, 2 * h);
    SUB_SUBINTO(mid.data(), mid.size(), r + 2 * h, 2 * k);
    // (a0 + a1)(b0 + b1) - a0 b0 - a1 b1 < 2 * B^(k + h) fits in the n + k limbs
    // of r above h, so the limbs of mid beyond those are zero.
    size_t used = mid.size();
    while (used > 0 && mid[used - 1] == 0) --used;
    SUB_ADDINTO(r + h, 2 * n - h, mid.data(), used);
}

// r[0 .. na + nb) = a * b for any two lengths.
void SUB_MULINTO(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, uint32_t* r) {
    if (na < nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (nb < KARATSUBATHRESHOLD) {
        SUB_SCHOOLMUL(a, na, b, nb, r);
        return;
    }
    if (nb >= LIMBSNTTFROM && na + nb - 1 <= FUNC_NTTLONGEST()) {
        SUB_NTTMUL(a, na, b, nb, r);
        return;
    }
    if (na == nb) {
        SUB_KARATSUBA(a, b, na, r);
        return;
    }
    // A long factor times a short one: slices of the long factor as long as
    // the short one, each product added in at its place.
    std::fill(r, r + na + nb, 0u);
    std::vector<uint32_t> part(2 * nb);
    for (size_t at = 0; at < na; at += nb) {
        const size_t len = std::min(nb, na - at);
        SUB_MULINTO(a + at, len, b, nb, part.data());
        SUB_ADDINTO(r + at, na + nb - at, part.data(), len + nb);
    }
}

// The value of the eight digit characters at p, read as one 64-bit word:
// the pairs, then the fours, then the eight are put together in its lanes.
uint32_t FUNC_EIGHTDIGITS(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    w -= 0x3030303030303030u;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFu;
    w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFFu;
    return static_cast<uint32_t>((w * 10000 + (w >> 32)) & 0xFFFFFFFFu);
}

// "00" to "99": the two digits of each number below 100.
struct DIGITPAIRS {
    char TEXT[200];
    constexpr DIGITPAIRS() : TEXT() {
        for (int i = 0; i < 100; ++i) {
            TEXT[2 * i] = static_cast<char>('0' + i / 10);
            TEXT[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DIGITPAIRS PAIRS;

// The four digits of v < 10^4 at out.
void SUB_FOURDIGITS(uint32_t v, char* out) {
    std::memcpy(out, PAIRS.TEXT + 2 * (v / 100), 2);
    std::memcpy(out + 2, PAIRS.TEXT + 2 * (v % 100), 2);
}

}  // namespace

bool FUNC_ALLDIGITS(std::string_view s) {
    size_t i = 0;
    // Eight characters at a time: each byte is a digit when its high half
    // is 3 and adding 6 leaves it there.
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if ((w & 0xF0F0F0F0F0F0F0F0u) != 0x3030303030303030u ||
            ((w + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) != 0x3030303030303030u)
            return false;
    }
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

LIMBS FUNC_LIMBSFROMDIGITS(std::string_view digits) {
    LIMBS x;
    x.reserve(digits.size() / LIMBDIGITS + 1);
    size_t end = digits.size();
    for (; end >= static_cast<size_t>(LIMBDIGITS); end -= LIMBDIGITS) {
        const char* p = digits.data() + end - LIMBDIGITS;
        x.push_back(static_cast<uint32_t>(p[0] - '0') * 100000000u + FUNC_EIGHTDIGITS(p + 1));
    }
    uint32_t v = 0;
    for (size_t i = 0; i < end; ++i) v = v * 10 + static_cast<uint32_t>(digits[i] - '0');
    if (end > 0) x.push_back(v);
    SUB_TRIM(x);
    return x;
}

namespace {

// The nine digits of v < 10^9 at out.
void SUB_NINEDIGITS(uint32_t v, char* out) {
    const uint32_t rest = v % 100000000u;
    out[0] = static_cast<char>('0' + v / 100000000u);
    SUB_FOURDIGITS(rest / 10000, out + 1);
    SUB_FOURDIGITS(rest % 10000, out + 5);
}

}  // namespace

void SUB_LIMBSWRITE(const LIMBS& x, char* out, size_t width) {
    size_t at = width;  // the digits go in from the right
    size_t i = 0;
    for (; i < x.size() && at >= static_cast<size_t>(LIMBDIGITS); ++i) {
        at -= LIMBDIGITS;
        SUB_NINEDIGITS(x[i], out + at);
    }
    if (i < x.size() && at > 0) {  // the last digits of one more limb
        char nine[LIMBDIGITS];
        SUB_NINEDIGITS(x[i], nine);
        std::memcpy(out, nine + LIMBDIGITS - at, at);
        at = 0;
    }
    std::memset(out, '0', at);
}

std::string FUNC_LIMBSTODIGITS(const LIMBS& x) {
    if (x.empty()) return "0";
    uint32_t top = x.back();
    size_t topdigits = 1;
    while (top >= 10) {
        top /= 10;
        ++topdigits;
    }
    std::string s(topdigits + (x.size() - 1) * LIMBDIGITS, '0');
    SUB_LIMBSWRITE(x, s.data(), s.size());
    return s;
}

int FUNC_LIMBSCOMPARE(const LIMBS& a, const LIMBS& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

LIMBS FUNC_LIMBSADD(const LIMBS& a, const LIMBS& b) {
    const LIMBS& big = a.size() >= b.size() ? a : b;
    const LIMBS& small = a.size() >= b.size() ? b : a;
    LIMBS r(big.size() + 1, 0u);
    std::copy(big.begin(), big.end(), r.begin());
    SUB_ADDINTO(r.data(), r.size(), small.data(), small.size());
    SUB_TRIM(r);
    return r;
}

LIMBS FUNC_LIMBSSUB(const LIMBS& a, const LIMBS& b) {
    LIMBS r = a;
    SUB_SUBINTO(r.data(), r.size(), b.data(), b.size());
    SUB_TRIM(r);
    return r;
}

LIMBS FUNC_LIMBSMUL(const LIMBS& a, const LIMBS& b) {
    if (a.empty() || b.empty()) return LIMBS();
    // Zero limbs at the bottom of either factor (a divisor widened for its
    // reciprocal) only shift the product.
    size_t za = 0, zb = 0;
    while (za < a.size() && a[za] == 0) ++za;
    while (zb < b.size() && b[zb] == 0) ++zb;
    if (za == a.size() || zb == b.size()) return LIMBS();
    LIMBS r(a.size() + b.size(), 0u);
    SUB_MULINTO(a.data() + za, a.size() - za, b.data() + zb, b.size() - zb, r.data() + za + zb);
    SUB_TRIM(r);
    return r;
}

namespace {

// The whole part of u / v for v > 0, one quotient limb a step (schoolbook
// long division).
LIMBS FUNC_LONGDIVISION(const LIMBS& u, const LIMBS& v) {
    if (v.empty() || FUNC_LIMBSCOMPARE(u, v) < 0) return LIMBS();
    const size_t n = v.size();
    LIMBS q(u.size() - n + 1, 0u);
    if (n == 1) {
        const uint64_t d = v[0];
        uint64_t rem = 0;
        for (size_t i = u.size(); i-- > 0;) {
            const uint64_t cur = rem * BASE + u[i];
            q[i] = static_cast<uint32_t>(cur / d);
            rem = cur % d;
        }
        SUB_TRIM(q);
        return q;
    }
    // Scale both so that the divisor's top limb is at least half the base;
    // the quotient digit estimated from the top limbs is then at most two
    // too large.
    const uint64_t scale = BASE / (static_cast<uint64_t>(v[n - 1]) + 1);
    LIMBS vn(n), un(u.size() + 1);
    uint64_t carry = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t t = v[i] * scale + carry;
        carry = t / BASE;
        vn[i] = static_cast<uint32_t>(t - carry * BASE);
    }
    carry = 0;
    for (size_t i = 0; i < u.size(); ++i) {
        const uint64_t t = u[i] * scale + carry;
        carry = t / BASE;
        un[i] = static_cast<uint32_t>(t - carry * BASE);
    }
    un[u.size()] = static_cast<uint32_t>(carry);

    const uint64_t vtop = vn[n - 1], vnext = vn[n - 2];
    for (size_t j = u.size() - n + 1; j-- > 0;) {
        SUB_LIMBSWORK(2 * uint64_t(n));
        const uint64_t num = un[j + n] * BASE + un[j + n - 1];
        uint64_t qhat = num / vtop;
        uint64_t rhat = num - qhat * vtop;
        while (qhat >= BASE || qhat * vnext > rhat * BASE + un[j + n - 2]) {
            --qhat;
            rhat += vtop;
            if (rhat >= BASE) break;
        }
        // un[j .. j + n] -= qhat * vn
        uint64_t mulcarry = 0;
        int64_t borrow = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t p = qhat * vn[i] + mulcarry;
            mulcarry = p / BASE;
            int64_t t = static_cast<int64_t>(un[i + j]) - static_cast<int64_t>(p - mulcarry * BASE) - borrow;
            borrow = t < 0;
            if (borrow) t += static_cast<int64_t>(BASE);
            un[i + j] = static_cast<uint32_t>(t);
        }
        int64_t top = static_cast<int64_t>(un[j + n]) - static_cast<int64_t>(mulcarry) - borrow;
        while (top < 0) {  // the estimate was too large: add the divisor back
            --qhat;
            uint32_t c = 0;
            for (size_t i = 0; i < n; ++i) {
                uint32_t s = un[i + j] + vn[i] + c;
                c = s >= LIMBBASE;
                un[i + j] = c ? s - LIMBBASE : s;
            }
            top += c;
        }
        un[j + n] = static_cast<uint32_t>(top);
        q[j] = static_cast<uint32_t>(qhat);
    }
    SUB_TRIM(q);
    return q;
}

// x times B^k.
LIMBS FUNC_SHIFTUP(const LIMBS& x, size_t k) {
    if (x.empty()) return x;
    LIMBS r(k, 0u);
    r.insert(r.end(), x.begin(), x.end());
    return r;
}

// The whole part of x / B^k.
LIMBS FUNC_SHIFTDOWN(const LIMBS& x, size_t k) {
    if (k >= x.size()) return LIMBS();
    return LIMBS(x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
}

// From this many limbs in both the quotient and the divisor on, division
// goes through a reciprocal worked out by Newton's iteration.
constexpr size_t NEWTONTHRESHOLD = 400;
// Reciprocals of divisors up to this many limbs come from long division.
constexpr size_t RECIPROCALBASE = 60;

// k when x is 10^k - 1 (k nines, k > 0), else 0.
int64_t FUNC_NINES(const LIMBS& x) {
    if (x.empty()) return 0;
    for (size_t i = 0; i + 1 < x.size(); ++i)
        if (x[i] != LIMBBASE - 1) return 0;
    uint32_t top = 10;
    for (int r = 1; r <= LIMBDIGITS; ++r, top *= 10)
        if (x.back() == top - 1) return static_cast<int64_t>(x.size() - 1) * LIMBDIGITS + r;
    return 0;
}

// (10^k - 1) y = 10^(k mod 9) y B^(k div 9) - y: a shift and a
// subtraction instead of a product.
LIMBS FUNC_NINESTIMES(int64_t k, const LIMBS& y) {
    uint32_t scale = 1;
    for (int r = 0; r < k % LIMBDIGITS; ++r) scale *= 10;
    LIMBS scaled(y.size() + 1, 0u);
    uint64_t carry = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const uint64_t t = uint64_t(y[i]) * scale + carry;
        scaled[i] = static_cast<uint32_t>(t % LIMBBASE);
        carry = t / LIMBBASE;
    }
    scaled.back() = static_cast<uint32_t>(carry);
    SUB_TRIM(scaled);
    return FUNC_LIMBSSUB(FUNC_SHIFTUP(scaled, static_cast<size_t>(k / LIMBDIGITS)), y);
}

// Whether x is B^n - 1 (n limbs of 999999999).
bool FUNC_ALLNINES(const LIMBS& x, size_t n) {
    return x.size() == n && std::all_of(x.begin(), x.end(), [](uint32_t l) { return l == LIMBBASE - 1; });
}

// x modulo B^n - 1, from 0 to B^n - 2: the sum of its slices of n limbs,
// what is carried out of the top coming in again at the bottom (B^n is 1
// modulo B^n - 1).
LIMBS FUNC_FOLD(const LIMBS& x, size_t n) {
    LIMBS r;
    if (x.size() <= n) {
        r = x;
    } else {
        r.assign(n + 1, 0u);
        for (size_t at = 0; at < x.size(); at += n) {
            SUB_ADDINTO(r.data(), n + 1, x.data() + at, std::min(n, x.size() - at));
            while (r[n] != 0) {
                const uint32_t carried = r[n];
                r[n] = 0;
                SUB_ADDINTO(r.data(), n + 1, &carried, 1);
            }
        }
        SUB_TRIM(r);
    }
    if (FUNC_ALLNINES(r, n)) r.clear();
    return r;
}

// a * b modulo B^n - 1 (n a power of two), from 0 to B^n - 2: by a cyclic
// transform of length n when the product is longer than n limbs, so that
// a product whose top is known costs half the transform.
LIMBS FUNC_LIMBSMULMOD(const LIMBS& a, const LIMBS& b, size_t n) {
    const LIMBS fa = FUNC_FOLD(a, n), fb = FUNC_FOLD(b, n);
    if (fa.empty() || fb.empty()) return LIMBS();
    if (fa.size() + fb.size() - 1 <= n || std::min(fa.size(), fb.size()) < LIMBSNTTFROM || n > FUNC_NTTLONGEST())
        return FUNC_FOLD(FUNC_LIMBSMUL(fa, fb), n);
    LIMBS r(n, 0u);
    SUB_NTTCYCLIC(fa.data(), fa.size(), fb.data(), fb.size(), n, r.data());
    SUB_TRIM(r);
    if (FUNC_ALLNINES(r, n)) r.clear();
    return r;
}

// The value X whose residue modulo B^n - 1 is a - b (a and b below
// B^n - 1), for |X| below (B^n - 1) / 2: its size, and in negative its sign.
LIMBS FUNC_SIGNEDDIFFERENCE(const LIMBS& a, const LIMBS& b, size_t n, bool& negative) {
    const LIMBS nines = FUNC_LIMBSNINES(static_cast<int64_t>(n) * LIMBDIGITS);
    const LIMBS v = FUNC_LIMBSCOMPARE(a, b) >= 0 ? FUNC_LIMBSSUB(a, b) : FUNC_LIMBSSUB(FUNC_LIMBSADD(a, nines), b);
    negative = v.size() == n && v.back() >= LIMBBASE / 2;
    return negative ? FUNC_LIMBSSUB(nines, v) : v;
}

// The smallest power of two from 16 on that is at least k.
size_t FUNC_CYCLELENGTH(size_t k) {
    size_t n = 16;
    while (n < k) n <<= 1;
    return n;
}

// An approximation of B^(2d) / x for x of d limbs, within a few units: the
// reciprocal of the top half of x, refined by one Newton step
// y + y (B^(2d) - x y) / B^(2d).
LIMBS FUNC_RECIPROCAL(const LIMBS& x) {
    const size_t d = x.size();
    if (d <= RECIPROCALBASE) {
        LIMBS power(2 * d + 1, 0u);
        power.back() = 1;
        return FUNC_LONGDIVISION(power, x);
    }
    // The top h limbs give a reciprocal good to about h - 1 limbs; one step
    // doubles that, which covers all d + 1 limbs for 2h >= d + 3.
    const size_t h = d / 2 + 2;
    const size_t l = d - h;
    const LIMBS yh = FUNC_RECIPROCAL(FUNC_SHIFTDOWN(x, l));
    // e = B^(2d) - x y0 with y0 = yh B^l, signed. With x = x' B^z (z zero
    // limbs at the bottom), e = E B^(z + l) and E = B^(d + h - z) - x' yh,
    // which is below a few B^(d + 1 - z) in size: E modulo B^m - 1 for
    // m >= d + 4 - z tells it, and needs only x' yh modulo B^m - 1.
    size_t z = 0;
    while (x[z] == 0) ++z;
    const size_t m = FUNC_CYCLELENGTH(d + 4 - z);
    LIMBS power((d + h - z) % m + 1, 0u);  // B^(d + h - z) modulo B^m - 1
    power.back() = 1;
    bool above = false;
    const LIMBS E = FUNC_SIGNEDDIFFERENCE(power, FUNC_LIMBSMULMOD(FUNC_SHIFTDOWN(x, z), yh, m), m, above);
    const bool below = !above;
    // y0 e / B^(2d) = yh e / B^(2d - l); only the top of e (e / B^(d - 1))
    // matters.
    const size_t scale = z + l;
    const LIMBS top = scale >= d - 1 ? FUNC_SHIFTUP(E, scale - (d - 1)) : FUNC_SHIFTDOWN(E, d - 1 - scale);
    const LIMBS step = FUNC_SHIFTDOWN(FUNC_LIMBSMUL(yh, top), h + 1);
    const LIMBS y0 = FUNC_SHIFTUP(yh, l);
    return below ? FUNC_LIMBSADD(y0, step) : FUNC_LIMBSSUB(y0, FUNC_LIMBSCOMPARE(step, y0) > 0 ? y0 : step);
}

}  // namespace

LIMBS FUNC_LIMBSDIV(const LIMBS& u, const LIMBS& v) {
    if (v.empty() || FUNC_LIMBSCOMPARE(u, v) < 0) return LIMBS();
    const size_t n = v.size();
    const size_t q = u.size() - n + 1;  // quotient limbs at most
    if (n < NEWTONTHRESHOLD || q < NEWTONTHRESHOLD) return FUNC_LONGDIVISION(u, v);
    // The divisor cut or widened to d limbs: its reciprocal y is near
    // B^(n + d) / v, and u y / B^(n + d) misses u / v by less than 1 or 2.
    const size_t d = q + 2;
    const LIMBS top = n >= d ? FUNC_SHIFTDOWN(v, n - d) : FUNC_SHIFTUP(v, d - n);
    const LIMBS y = FUNC_RECIPROCAL(top);
    const int64_t nines = FUNC_NINES(u);
    const LIMBS quotient = FUNC_SHIFTDOWN(nines > 0 ? FUNC_NINESTIMES(nines, y) : FUNC_LIMBSMUL(u, y), n + d);
    return FUNC_LIMBSDIVFROM(u, v, quotient);
}

LIMBS FUNC_LIMBSDIVFROM(const LIMBS& u, const LIMBS& v, LIMBS quotient) {
    // The remainder r = u - quotient v is within a few v of 0, far inside
    // +-(B^m - 1) / 2 for m >= n + 2: its residue modulo B^m - 1 tells it,
    // and takes one cyclic product of length m.
    const size_t m = FUNC_CYCLELENGTH(v.size() + 2);
    bool negative = false;
    LIMBS rest = FUNC_SIGNEDDIFFERENCE(FUNC_FOLD(u, m), FUNC_LIMBSMULMOD(quotient, v, m), m, negative);
    const LIMBS one{1u};
    for (int k = 0; negative; ++k) {
        if (k == 8) return FUNC_LONGDIVISION(u, v);
        quotient = FUNC_LIMBSSUB(quotient, one);
        negative = FUNC_LIMBSCOMPARE(rest, v) > 0;
        rest = negative ? FUNC_LIMBSSUB(rest, v) : FUNC_LIMBSSUB(v, rest);
    }
    for (int k = 0; FUNC_LIMBSCOMPARE(rest, v) >= 0; ++k) {
        if (k == 8) return FUNC_LONGDIVISION(u, v);
        quotient = FUNC_LIMBSADD(quotient, one);
        rest = FUNC_LIMBSSUB(rest, v);
    }
    return quotient;
}

LIMBS FUNC_LIMBSNINES(int64_t n) {
    if (n <= 0) return LIMBS();
    LIMBS x(static_cast<size_t>(n / LIMBDIGITS), LIMBBASE - 1);
    const int rest = static_cast<int>(n % LIMBDIGITS);
    if (rest > 0) {
        uint32_t top = 1;
        for (int k = 0; k < rest; ++k) top *= 10;
        x.push_back(top - 1);
    }
    return x;
}
