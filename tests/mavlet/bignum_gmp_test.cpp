// Exact products and quotients held to GMP on random operands of every size
// class: short ones, those around each length where the routines change
// their method (schoolbook, Karatsuba, transforms, long division, Newton's
// iteration), and long ones up to 1,000,000 digits; with signs, points,
// zeros, runs of nines, divisors with zeros at the end and quotients that
// come out exact. GMP is an independent reference here: the program never
// links it. The division through a reciprocal as it was before its
// products were taken modulo B^m - 1 is kept below as the plain path.
#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mavlet/primitives/limbs.h"
#include "mavlet/primitives/numbers.h"

namespace {

// A sanitizer build runs several times slower: its longest operands are
// ten times shorter.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t LONGEST = 100000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr size_t LONGEST = 100000;
#else
constexpr size_t LONGEST = 1000000;
#endif
#else
constexpr size_t LONGEST = 1000000;
#endif
constexpr size_t LONGESTLIMBS = LONGEST / LIMBDIGITS;

// A GMP integer that frees itself.
struct Z {
    mpz_t V;
    Z() { mpz_init(V); }
    ~Z() { mpz_clear(V); }
    Z(const Z&) = delete;
    Z& operator=(const Z&) = delete;
    std::string DIGITS() const {
        std::string s(mpz_sizeinbase(V, 10) + 2, '\0');
        mpz_get_str(s.data(), 10, V);
        s.resize(std::strlen(s.c_str()));
        return s;
    }
};

// The value of x[from .. to) in GMP, halves put together with powers of
// 10^9 (none of our conversions is used).
void SUB_TOGMP(const LIMBS& x, size_t from, size_t to, mpz_t out) {
    if (to - from <= 32) {
        mpz_set_ui(out, 0);
        for (size_t i = to; i-- > from;) {
            mpz_mul_ui(out, out, LIMBBASE);
            mpz_add_ui(out, out, x[i]);
        }
        return;
    }
    const size_t mid = from + (to - from) / 2;
    Z high, power;
    SUB_TOGMP(x, mid, to, high.V);
    SUB_TOGMP(x, from, mid, out);
    mpz_ui_pow_ui(power.V, 10, static_cast<unsigned long>((mid - from) * LIMBDIGITS));
    mpz_addmul(out, high.V, power.V);
}

bool FUNC_SAME(const LIMBS& x, const mpz_t expected) {
    Z value;
    SUB_TOGMP(x, 0, x.size(), value.V);
    return mpz_cmp(value.V, expected) == 0;
}

// Random limbs of one kind: 0 any, 1 all 999999999, 2 zero limbs at the
// bottom and scattered ones, 3 a 1 on top of zeros (a power of 10^9); the
// top limb is never zero.
LIMBS FUNC_LIMBS(std::mt19937_64& rng, size_t n, int kind) {
    LIMBS x(n);
    for (size_t i = 0; i < n; ++i) {
        switch (kind) {
            case 1:
                x[i] = LIMBBASE - 1;
                break;
            case 2:
                x[i] = i < n / 3 || rng() % 4 == 0 ? 0 : static_cast<uint32_t>(rng() % LIMBBASE);
                break;
            case 3:
                x[i] = 0;
                break;
            default:
                x[i] = static_cast<uint32_t>(rng() % LIMBBASE);
        }
    }
    if (n > 0) x.back() = kind == 1 ? LIMBBASE - 1 : kind == 3 ? 1 : 1 + static_cast<uint32_t>(rng() % (LIMBBASE - 1));
    return x;
}

// ---------------------------------------------------------------------------
// The plain path: Newton's iteration with whole products, and the check of
// the quotient with the last limbs of the remainder.

namespace plain {

LIMBS SHIFTUP(const LIMBS& x, size_t k) {
    if (x.empty()) return x;
    LIMBS r(k, 0u);
    r.insert(r.end(), x.begin(), x.end());
    return r;
}

LIMBS SHIFTDOWN(const LIMBS& x, size_t k) { return k >= x.size() ? LIMBS() : LIMBS(x.begin() + k, x.end()); }

LIMBS POWER(size_t k) {
    LIMBS p(k + 1, 0u);
    p.back() = 1;
    return p;
}

LIMBS RECIPROCAL(const LIMBS& x) {
    const size_t d = x.size();
    if (d <= 60) return FUNC_LIMBSDIV(POWER(2 * d), x);  // long division at this length
    const size_t h = d / 2 + 2, l = d - h;
    const LIMBS yh = RECIPROCAL(SHIFTDOWN(x, l));
    const LIMBS product = SHIFTUP(FUNC_LIMBSMUL(x, yh), l);
    const LIMBS power = POWER(2 * d);
    const bool below = FUNC_LIMBSCOMPARE(product, power) <= 0;
    const LIMBS e = below ? FUNC_LIMBSSUB(power, product) : FUNC_LIMBSSUB(product, power);
    const LIMBS step = SHIFTDOWN(FUNC_LIMBSMUL(yh, SHIFTDOWN(e, d - 1)), h + 1);
    const LIMBS y0 = SHIFTUP(yh, l);
    return below ? FUNC_LIMBSADD(y0, step) : FUNC_LIMBSSUB(y0, FUNC_LIMBSCOMPARE(step, y0) > 0 ? y0 : step);
}

// The quotient of u and v through the reciprocal, for v and the quotient
// both of 400 limbs or more.
LIMBS DIVISION(const LIMBS& u, const LIMBS& v) {
    const size_t n = v.size(), d = u.size() - n + 3;
    const LIMBS top = n >= d ? SHIFTDOWN(v, n - d) : SHIFTUP(v, d - n);
    LIMBS quotient = SHIFTDOWN(FUNC_LIMBSMUL(u, RECIPROCAL(top)), n + d);
    const size_t w = n + 1;
    auto last = [w](const LIMBS& x) {
        LIMBS r(x.begin(), x.begin() + std::min(w, x.size()));
        while (!r.empty() && r.back() == 0) r.pop_back();
        return r;
    };
    const LIMBS power = POWER(w);
    LIMBS rest = last(FUNC_LIMBSSUB(FUNC_LIMBSADD(last(u), power), last(FUNC_LIMBSMUL(last(quotient), v))));
    bool negative = rest.size() == w && rest.back() >= LIMBBASE / 2;
    if (negative) rest = FUNC_LIMBSSUB(power, rest);
    const LIMBS one{1u};
    for (int k = 0; negative; ++k) {
        if (k == 8) return LIMBS{};  // never so far off
        quotient = FUNC_LIMBSSUB(quotient, one);
        negative = FUNC_LIMBSCOMPARE(rest, v) > 0;
        rest = negative ? FUNC_LIMBSSUB(rest, v) : FUNC_LIMBSSUB(v, rest);
    }
    for (int k = 0; FUNC_LIMBSCOMPARE(rest, v) >= 0; ++k) {
        if (k == 8) return LIMBS{};
        quotient = FUNC_LIMBSADD(quotient, one);
        rest = FUNC_LIMBSSUB(rest, v);
    }
    return quotient;
}

}  // namespace plain

// ---------------------------------------------------------------------------
// Limbs

TEST(AgainstGmp, ProductsOfEveryLength) {
    std::mt19937_64 rng(4601);
    // Around the schoolbook's end (40), the transforms' start (160) and
    // their lengths (powers of two), long by short, and the longest.
    const std::pair<size_t, size_t> sizes[] = {
        {1, 1},       {2, 7},        {39, 39},     {40, 41},         {120, 39},   {159, 159},  {160, 160},
        {161, 3000},  {1000, 1048},  {1024, 1025}, {8192, 8193},     {20000, 150}, {30000, 35537},
        {LONGESTLIMBS, LONGESTLIMBS}, {2 * LONGESTLIMBS, LONGESTLIMBS}};
    for (const auto& [na, nb] : sizes) {
        for (int kind = 0; kind < 4; ++kind) {
            if (na >= LONGESTLIMBS && kind != 0 && kind != 1) continue;
            const LIMBS a = FUNC_LIMBS(rng, na, kind), b = FUNC_LIMBS(rng, nb, (kind + 2) % 4);
            Z x, y, p;
            SUB_TOGMP(a, 0, a.size(), x.V);
            SUB_TOGMP(b, 0, b.size(), y.V);
            mpz_mul(p.V, x.V, y.V);
            ASSERT_TRUE(FUNC_SAME(FUNC_LIMBSMUL(a, b), p.V)) << na << " x " << nb << " kind " << kind;
        }
    }
}

TEST(AgainstGmp, CyclicProductsAreProductsModuloBnMinusOne) {
    std::mt19937_64 rng(4602);
    for (size_t n : {size_t(16), size_t(64), size_t(1024), size_t(1) << 15}) {
        Z modulus;
        mpz_ui_pow_ui(modulus.V, 10, static_cast<unsigned long>(n * LIMBDIGITS));
        mpz_sub_ui(modulus.V, modulus.V, 1);
        for (int kind = 0; kind < 4; ++kind) {
            // Full length on both sides (the largest wrap), and shorter ones.
            const LIMBS a = FUNC_LIMBS(rng, kind % 2 ? n : n / 2 + 3, kind);
            const LIMBS b = FUNC_LIMBS(rng, n - kind, (kind + 1) % 4);
            LIMBS r(n);
            SUB_NTTCYCLIC(a.data(), a.size(), b.data(), b.size(), n, r.data());
            Z x, y, expected, got;
            SUB_TOGMP(a, 0, a.size(), x.V);
            SUB_TOGMP(b, 0, b.size(), y.V);
            mpz_mul(expected.V, x.V, y.V);
            mpz_mod(expected.V, expected.V, modulus.V);
            SUB_TOGMP(r, 0, r.size(), got.V);
            mpz_mod(got.V, got.V, modulus.V);  // B^n - 1 may stand for 0
            ASSERT_EQ(mpz_cmp(got.V, expected.V), 0) << n << " kind " << kind;
        }
    }
    // A multiple of B^n - 1: (B^n - 1) times 1 comes out as 0 or as B^n - 1.
    const LIMBS nines(16, LIMBBASE - 1), one{1u};
    LIMBS r(16);
    SUB_NTTCYCLIC(nines.data(), 16, one.data(), 1, 16, r.data());
    EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](uint32_t l) { return l == 0; }) || r == nines);
}

TEST(AgainstGmp, QuotientsOfEveryLength) {
    std::mt19937_64 rng(4603);
    // Divisor and quotient lengths around long division's end (400 limbs in
    // both), the reciprocal's base (60) within Newton's levels, and long.
    const std::pair<size_t, size_t> sizes[] = {{1, 1},     {3, 30},     {61, 500},   {399, 401},  {400, 400},
                                               {401, 399}, {450, 450},  {700, 1500}, {1500, 700}, {4000, 8000},
                                               {20000, 20001}, {LONGESTLIMBS, 2 * LONGESTLIMBS}};
    for (const auto& [nv, nq] : sizes) {
        for (int form = 0; form < 6; ++form) {
            if (nv >= LONGESTLIMBS && form > 1) continue;
            // The divisor: random, a run of nines, with zero limbs at the
            // bottom, a power of 10^9, or times a power of ten.
            LIMBS v = FUNC_LIMBS(rng, nv, form % 4);
            if (form == 4) v = FUNC_LIMBSMUL(v, FUNC_LIMBSFROMDIGITS("1000"));
            Z gv, gu, q, r;
            SUB_TOGMP(v, 0, v.size(), gv.V);
            // The dividend: nines (as a reciprocal's), random, or an exact
            // multiple of the divisor and one less.
            LIMBS u;
            if (form % 3 == 0) {
                u = FUNC_LIMBSNINES(static_cast<int64_t>((nv + nq) * LIMBDIGITS) - static_cast<int64_t>(rng() % 9));
                SUB_TOGMP(u, 0, u.size(), gu.V);
            } else if (form % 3 == 1) {
                u = FUNC_LIMBS(rng, nv + nq, 0);
                SUB_TOGMP(u, 0, u.size(), gu.V);
            } else {
                const LIMBS k = FUNC_LIMBS(rng, nq, 0);
                u = FUNC_LIMBSMUL(k, v);
                if (form == 5) u = FUNC_LIMBSSUB(u, LIMBS{1u});
                SUB_TOGMP(u, 0, u.size(), gu.V);
            }
            mpz_tdiv_q(q.V, gu.V, gv.V);
            const LIMBS ours = FUNC_LIMBSDIV(u, v);
            ASSERT_TRUE(FUNC_SAME(ours, q.V)) << u.size() << " / " << nv << " form " << form;
            const size_t quotientlimbs = u.size() >= nv ? u.size() - nv + 1 : 0;
            if (nv >= 400 && quotientlimbs >= 400) {
                ASSERT_TRUE(plain::DIVISION(u, v) == ours) << u.size() << " / " << nv << " form " << form;
            }
            // Estimates off by one and by eight either way are checked with
            // the remainder modulo B^m - 1 (long divisors: by a transform).
            for (uint32_t off : {1u, 8u}) {
                if (nv >= LONGESTLIMBS) break;
                const LIMBS step{off};
                ASSERT_TRUE(FUNC_LIMBSDIVFROM(u, v, FUNC_LIMBSADD(ours, step)) == ours) << nv << " +" << off;
                if (FUNC_LIMBSCOMPARE(ours, step) >= 0) {
                    ASSERT_TRUE(FUNC_LIMBSDIVFROM(u, v, FUNC_LIMBSSUB(ours, step)) == ours) << nv << " -" << off;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Number texts

// A number string of the given digits: any sign, zeros in front, a point
// somewhere (or none) and zeros behind it.
std::string FUNC_NUMBERTEXT(std::mt19937_64& rng, const std::string& digits) {
    std::string s = std::vector<std::string>{"", "+", "-"}[rng() % 3];
    if (rng() % 4 == 0) s += std::string(1 + rng() % 3, '0');
    const size_t at = rng() % 3 == 0 ? digits.size() : rng() % (digits.size() + 1);
    s += digits.substr(0, at);
    if (at < digits.size() || rng() % 2) {
        s += '.';
        s += digits.substr(at);
        if (rng() % 3 == 0) s += std::string(1 + rng() % 5, '0');
    }
    return s;
}

std::string FUNC_RANDOMDIGITS(std::mt19937_64& rng, size_t n) {
    std::string s(n, '0');
    for (auto& c : s) c = static_cast<char>('0' + rng() % 10);
    return s;
}

// A number string taken apart as the normal form reads it: its sign ('+'
// for zero), its digits as a GMP integer and the count of fraction digits.
struct DECIMAL {
    char SIGN = '+';
    Z VALUE;
    size_t FRACTION = 0;
};

void SUB_READ(const std::string& s, DECIMAL& d) {
    std::string body = s;
    const bool minus = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.erase(0, 1);
    const size_t point = body.find('.');
    std::string digits = body;
    d.FRACTION = 0;
    if (point != std::string::npos) {
        digits.erase(point, 1);
        d.FRACTION = body.size() - point - 1;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    mpz_set_str(d.VALUE.V, digits.empty() ? "0" : digits.c_str(), 10);
    d.SIGN = minus && mpz_sgn(d.VALUE.V) != 0 ? '-' : '+';
}

// The normal number of sign, value / 10^fraction: no superfluous zeros, one
// digit at least on each side of the point.
std::string FUNC_NORMAL(char sign, const mpz_t value, size_t fraction) {
    Z copy;
    mpz_set(copy.V, value);
    std::string digits = copy.DIGITS();
    if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - fraction), part = digits.substr(digits.size() - fraction);
    while (!part.empty() && part.back() == '0') part.pop_back();
    return std::string(1, sign) + whole + "." + (part.empty() ? "0" : part);
}

// a * b as FUNC_BIGNUMMUL writes it: the sign from the two signs even for
// a zero product.
std::string FUNC_EXPECTEDPRODUCT(const std::string& a, const std::string& b) {
    DECIMAL x, y;
    SUB_READ(a, x);
    SUB_READ(b, y);
    Z p;
    mpz_mul(p.V, x.VALUE.V, y.VALUE.V);
    return FUNC_NORMAL(x.SIGN == y.SIGN ? '+' : '-', p.V, x.FRACTION + y.FRACTION);
}

// a / b at precision prec (1 or more) as FUNC_BIGNUMDIV writes it: a times
// the largest number with t digits after the point that lies strictly below
// 1 / |b|, where t is prec - 1 plus the integer digits of |b| >= 1, and
// prec - shift for |b| < 1 (shift: the zeros behind the point before the
// first figure, plus one; prec raised to shift first).
std::string FUNC_EXPECTEDQUOTIENT(const std::string& a, const std::string& b, int64_t prec) {
    DECIMAL x, y;
    SUB_READ(a, x);
    SUB_READ(b, y);
    Z scaled, q, p;
    // Y / 10^f is |b|: Y has the integer digits of |b| beyond its f digits;
    // for |b| < 1, f - (Y's digits) zeros follow the point before its first
    // figure.
    const int64_t figures = mpz_sgn(y.VALUE.V) == 0 ? 0 : static_cast<int64_t>(y.VALUE.DIGITS().size());
    const int64_t f = static_cast<int64_t>(y.FRACTION);
    int64_t t;
    if (figures > f) {
        t = prec - 1 + (figures - f);
    } else {
        const int64_t shift = f - figures + 1;
        t = std::max(prec, shift) - shift;
    }
    // q = (10^(t + f) - 1) div Y
    mpz_ui_pow_ui(scaled.V, 10, static_cast<unsigned long>(t + static_cast<int64_t>(y.FRACTION)));
    mpz_sub_ui(scaled.V, scaled.V, 1);
    mpz_tdiv_q(q.V, scaled.V, y.VALUE.V);
    mpz_mul(p.V, x.VALUE.V, q.V);
    return FUNC_NORMAL(x.SIGN == y.SIGN ? '+' : '-', p.V, x.FRACTION + static_cast<size_t>(t));
}

TEST(AgainstGmp, TextProductsAndQuotients) {
    std::mt19937_64 rng(4604);
    // Lengths of both operands in digits, short to the longest.
    const std::pair<size_t, size_t> sizes[] = {{1, 1},     {5, 12},     {30, 30},     {200, 100},  {400, 1500},
                                               {3600, 3600}, {10000, 9000}, {40000, 100000}, {LONGEST, LONGEST}};
    for (const auto& [la, lb] : sizes) {
        const int rounds = la >= LONGEST ? 1 : la >= 10000 ? 3 : 12;
        for (int i = 0; i < rounds; ++i) {
            std::string da = FUNC_RANDOMDIGITS(rng, la), db = FUNC_RANDOMDIGITS(rng, lb);
            if (db.find_first_not_of('0') == std::string::npos) db.back() = '7';
            switch (i % 4) {
                case 1:  // a divisor with zeros at the end, a power of ten
                    db = "1" + std::string(lb - 1, '0');
                    break;
                case 2:  // zeros at the end of both, a zero dividend
                    db.replace(lb / 2, lb - lb / 2, lb - lb / 2, '0');
                    db[0] = '3';
                    da = std::string(la, '0');
                    break;
                case 3:  // runs of nines
                    da = std::string(la, '9');
                    break;
            }
            const std::string a = FUNC_NUMBERTEXT(rng, da), b = FUNC_NUMBERTEXT(rng, db);
            ASSERT_EQ(FUNC_BIGNUMMUL(a, b), FUNC_EXPECTEDPRODUCT(a, b)) << la << " x " << lb << " round " << i;
            // The evaluator's precision, and a few other ones.
            const int64_t precs[] = {std::max<int64_t>(16, static_cast<int64_t>(a.size() + b.size())),
                                     1 + static_cast<int64_t>(rng() % 40),
                                     static_cast<int64_t>(lb) + static_cast<int64_t>(rng() % 5000)};
            for (int64_t prec : precs) {
                if (la >= LONGEST && prec != precs[0]) continue;
                ASSERT_EQ(FUNC_BIGNUMDIV(a, b, prec), FUNC_EXPECTEDQUOTIENT(a, b, prec))
                    << la << " / " << lb << " round " << i << " at " << prec;
            }
        }
    }
}

}  // namespace
