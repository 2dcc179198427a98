// Whole numbers of any size as limbs of nine decimal digits: the engine
// under the exact decimal arithmetic. Internal to the Mavlet number
// primitives.
//
// A LIMBS value holds base-10^9 digits, least significant first, with no
// zero limb at the top; zero is the empty vector.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using LIMBS = std::vector<uint32_t>;

inline constexpr uint32_t LIMBBASE = 1000000000u;
inline constexpr int LIMBDIGITS = 9;

// The value of a text of decimal digits (only "0" to "9"; empty is zero).
LIMBS FUNC_LIMBSFROMDIGITS(std::string_view digits);
// The decimal digits of x without leading zeros; "0" for zero.
std::string FUNC_LIMBSTODIGITS(const LIMBS& x);
// The last width decimal digits of x at out, zeros in front as needed.
void SUB_LIMBSWRITE(const LIMBS& x, char* out, size_t width);
// Whether every character of s is one of "0" to "9" (true for the empty text).
bool FUNC_ALLDIGITS(std::string_view s);
// -1, 0 or 1 as a is below, equal to or above b.
int FUNC_LIMBSCOMPARE(const LIMBS& a, const LIMBS& b);
LIMBS FUNC_LIMBSADD(const LIMBS& a, const LIMBS& b);
// a - b for a >= b.
LIMBS FUNC_LIMBSSUB(const LIMBS& a, const LIMBS& b);
// a * b: schoolbook for short factors, Karatsuba above a threshold, and
// number-theoretic transforms from LIMBSNTTFROM limbs in the shorter
// factor on.
LIMBS FUNC_LIMBSMUL(const LIMBS& a, const LIMBS& b);
extern size_t LIMBSNTTFROM;
// r[0 .. na + nb) = a * b by transforms, for na + nb - 1 up to
// FUNC_NTTLONGEST() limbs.
void SUB_NTTMUL(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, uint32_t* r);
size_t FUNC_NTTLONGEST();
// r[0 .. n) = a * b modulo B^n - 1 (B = 10^9) by one cyclic transform of
// length n, a power of two from 16 up to FUNC_NTTLONGEST(), for na and nb
// up to n. A multiple of B^n - 1 may come out as B^n - 1 (n limbs of
// 999999999) instead of 0.
void SUB_NTTCYCLIC(const uint32_t* a, size_t na, const uint32_t* b, size_t nb, size_t n, uint32_t* r);
// Whether the transforms use the kernels written for the processor's vector
// instructions where it has them (AVX2); false keeps the plain loops. Both
// give the same products.
extern bool NTTKERNELS;
// The whole part of u / v for v > 0 (long division on limbs).
LIMBS FUNC_LIMBSDIV(const LIMBS& u, const LIMBS& v);
// The same from an estimate within eight of it (one off by more, but by
// less than 10^8, is handed to long division); v > 0.
LIMBS FUNC_LIMBSDIVFROM(const LIMBS& u, const LIMBS& v, LIMBS estimate);
// 10^n - 1 (n nines); zero for n <= 0.
LIMBS FUNC_LIMBSNINES(int64_t n);

// Long products and divisions ask LIMBSSTOPHOOK (when set) every few
// milliseconds of work whether to go on; when it answers true the work ends
// by throwing LIMBSSTOPPED, which the number routines that call them catch.
struct LIMBSSTOPPED {};
extern bool (*LIMBSSTOPHOOK)();
// Counts units of work (about a nanosecond each) and asks the hook once
// enough have gathered.
void SUB_LIMBSWORK(uint64_t units);
