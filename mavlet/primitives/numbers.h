// Mavlet number primitives: number strings, their normal form, and exact
// decimal arithmetic on them (sum, difference, product, reciprocal, quotient,
// absolute value and scientific form).
//
// Every routine is a pure function of its text arguments: arguments are read
// only, no program-wide variable is read or written, and failures come back
// as Mavlet error values inside the result text ("{`ERROR: ...'}").
//
// A number string is an optional sign "+" or "-", digits and at most one
// point anywhere among them; either side of the point may be empty, leading
// and trailing zeros are allowed, and the empty text counts as zero. A normal
// number always has a sign, an integer part without superfluous leading
// zeros, one point and a fraction without superfluous trailing zeros:
// "+3.0", "-0.5", "+100.0"; zero is "+0.0".
//
// Positions count from 1. Positions, lengths, counts and precisions are 64-bit:
// texts and operands of any length are handled.
#pragma once

#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Number strings and normal form

// The position of the first "." of s; -1 when s holds none.
int64_t FUNC_GETDECIMALPOS(const std::string& s);

// The first p - 1 characters of s, then c written q times, then the rest of
// s. A p of 1 or less puts the copies in front, a p beyond the end behind s;
// a q of 0 or less inserts nothing.
std::string FUNC_INSERTCHARACTER(const std::string& s, const std::string& c, int64_t p, int64_t q);

// The characters of s from position p to position q, both included; empty
// when p < 1, q < p or p lies beyond s; stops at the end of s.
std::string FUNC_READMANYCHARACTER(const std::string& s, int64_t p, int64_t q);

// The character at position p of s; empty when p lies outside s.
std::string FUNC_READONECHARACTER(const std::string& s, int64_t p);

// s without its character at position p; s when p lies outside s.
std::string FUNC_REMOVECHARACTER(const std::string& s, int64_t p);

// s without its first "."; a second point stays.
std::string FUNC_REMOVEDECIMAL(const std::string& s);

// s without its first character when that is "+" or "-".
std::string FUNC_REMOVESIGN(const std::string& s);

// s without the unbroken run of "0" that begins at position p; s when the
// character at p is not "0" or p lies outside s.
std::string FUNC_REMOVEZEROSLEFT(const std::string& s, int64_t p);

// s without its trailing run of "0" ("1.000" gives "1.", "000" the empty text).
std::string FUNC_REMOVEZEROSRIGHT(const std::string& s);

// "+" and the rest when s begins with "-", "-" and the rest when it begins
// with "+", otherwise "-" followed by the whole of s.
std::string FUNC_REVERSESIGN(const std::string& s);

// "first", "second" or "neither": the longer text is the larger; texts of
// one length compare by the digit values of their characters from the left
// (a character that is not a digit counts as 0).
std::string FUNC_SELECTLARGERINTEGER(const std::string& a, const std::string& b);

// The normal number of the number string s ("-007.50" gives "-7.5", the empty
// text "+0.0"). Other characters pass through as ordinary characters ("abc"
// gives "+abc.0"); never fails.
std::string FUNC_REPAIRFORMAT(const std::string& s);

// ---------------------------------------------------------------------------
// Exact addition, subtraction, multiplication
//
// The public routines bring both operands to their normal numbers first; in
// a text that is no number string, every character of the normal form that
// is not a digit (a second point too) then counts as the digit 0, so they
// always give a number ("abc" reads as zero, "1.2.3" as 1.203).
// The working routines take signed decimal texts (a sign, digits, one point,
// digits) and give "{`ERROR: Not a number passed to InternalAdd.'}"
// (InternalSub, InternalMul) for anything else; no caller passes such.

// a + b. The fraction keeps the length of the longer fraction of the two
// normal numbers ("0.25" + "0.25" gives "+0.50"); a zero sum of two equal
// magnitudes carries the sign of a ("-1" + "1" gives "-0.0").
std::string FUNC_BIGNUMADD(const std::string& a, const std::string& b);
// a - b, as FUNC_BIGNUMADD of a and b with its sign reversed.
std::string FUNC_BIGNUMSUB(const std::string& a, const std::string& b);
// a * b as a normal number, except that a zero product of factors with
// different signs is "-0.0".
std::string FUNC_BIGNUMMUL(const std::string& a, const std::string& b);

// Long products, reciprocals and quotients ask the hook every few
// milliseconds of work whether to go on (the evaluator's clock and stop);
// when it answers true they end at once with "{`ERROR: Stopped in
// InternalMul.'}" (or InternalInv). No hook: they always go on.
void SUB_SETNUMBERSTOPHOOK(bool (*HOOK)());

// The working routines of the three above, on signed decimal texts as given.
std::string FUNC_INTERNALADD(const std::string& a, const std::string& b);
std::string FUNC_INTERNALSUB(const std::string& a, const std::string& b);
std::string FUNC_INTERNALMUL(const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------
// Reciprocal and division
//
// The reciprocal of x is cut off, never rounded, and an exact short value
// comes out as the value just below it: with x written without its point as
// the digits m (after x below 1 is scaled by ten until its first digit is not
// 0), prec long-division steps give the digits of (10^n - 1) / m. So 1 / 2
// at prec 16 is "+0.4999999999999999". A prec of 1 or more but below the
// number of scalings of x is raised to it, so that the digits always reach
// the point (a prec of 0 or less makes no digit); a precision above
// 50,000,000 is refused with
// "{`ERROR: Precision out of range passed to BigNumDiv.'}" (InternalDiv in
// the working division, InternalInv in both reciprocal routines).

// a times the reciprocal of b at precision prec, the operands read as the
// sums read them. A zero divisor (one without a nonzero digit) gives
// "{`ERROR: Division by zero passed to BigNumDiv.'}".
std::string FUNC_BIGNUMDIV(const std::string& a, const std::string& b, int64_t prec);
// The reciprocal of the signed decimal x, not normalised (its last digits stay
// as computed). A zero x gives "{`ERROR: Division by zero detected in InternalInv.'}".
std::string FUNC_INTERNALINV(const std::string& x, int64_t prec);
// FUNC_INTERNALINV of the normal number of a.
std::string FUNC_BIGNUMINV(const std::string& a, int64_t prec);
// As FUNC_BIGNUMDIV on signed decimal texts used as given; a zero divisor
// gives "{`ERROR: Division by zero passed to InternalDiv.'}".
std::string FUNC_INTERNALDIV(const std::string& a, const std::string& b, int64_t prec);

// ---------------------------------------------------------------------------
// Absolute value and scientific form
//
// A scientific pair is the vector "<" mantissa "," exponent ">" of two normal
// numbers: one digit before the mantissa's point (not 0 unless the number is
// zero) and a whole exponent: 123.45 is "<+1.2345,+2.0>", zero "<+0.0,+0.0>".

// The normal number of the absolute value of a ("-0.50" gives "+0.5").
std::string FUNC_BIGNUMABS(const std::string& a);
// The scientific pair of the number string a.
std::string FUNC_BIGNUMSCI(const std::string& a);
// The number string of the scientific pair v, made by moving the mantissa's
// point by the exponent (rounded to a whole number, ties to even; no exponent
// or one without digits reads as 0, which returns the mantissa as written).
// An exponent beyond +-10,000,000 gives
// "{`ERROR: Exponent out of range passed to BigNumUnsci.'}".
std::string FUNC_BIGNUMUNSCI(const std::string& v);
