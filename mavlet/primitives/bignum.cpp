// Exact decimal arithmetic on number texts: sum, difference, product,
// reciprocal and quotient.
//
// The texts are read into whole numbers of nine-digit limbs and a count of
// fraction digits; the results are written back in the forms the digit-by-
// digit long forms give: sums keep the longer fraction, products are normal
// numbers (a zero product of factors with different signs is "-0.0"), and
// the reciprocal holds the digits of (10^n - 1) / m, where m is the divisor's
// digits and n the number of long-division steps.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "mavlet/primitives/limbs.h"
#include "mavlet/primitives/numbers.h"

namespace {

// A signed decimal text taken apart: a sign, the integer digits and the
// fraction digits, either of which may be empty.
struct DECIMALTEXT {
    char SIGN = '+';
    std::string_view INTDIGITS;
    std::string_view FRACDIGITS;
};

// Reads a sign, digits, one point and digits; false for anything else.
bool FUNC_READDECIMAL(const std::string& s, DECIMALTEXT& out) {
    if (s.empty() || (s[0] != '+' && s[0] != '-')) return false;
    const size_t point = s.find('.');
    if (point == std::string::npos) return false;
    const std::string_view all(s);
    out.SIGN = s[0];
    out.INTDIGITS = all.substr(1, point - 1);
    out.FRACDIGITS = all.substr(point + 1);
    if (!FUNC_ALLDIGITS(out.INTDIGITS) || !FUNC_ALLDIGITS(out.FRACDIGITS)) return false;
    // Leading zeros of the integer part carry no value.
    while (!out.INTDIGITS.empty() && out.INTDIGITS.front() == '0') out.INTDIGITS.remove_prefix(1);
    return true;
}

// The text of a product or division that the stop hook ended: the
// evaluation that asked for it is stopped and answers its own error value.
std::string FUNC_LIMBSSTOPPEDTEXT(const char* routine) { return std::string("{`ERROR: Stopped in ") + routine + ".'}"; }

std::string FUNC_NOTANUMBER(const char* routine) {
    return std::string("{`ERROR: Not a number passed to ") + routine + ".'}";
}

// The integer digits followed by the fraction digits and zeros up to
// fraction digits in all, as one whole number.
LIMBS FUNC_SCALEDVALUE(std::string_view intdigits, std::string_view fracdigits, size_t fraction) {
    std::string digits;
    digits.reserve(intdigits.size() + fraction);
    digits.append(intdigits);
    digits.append(fracdigits);
    digits.append(fraction - fracdigits.size(), '0');
    return FUNC_LIMBSFROMDIGITS(digits);
}

// The sign, then the digits of x with a point before the last fraction
// digits (zeros in front as needed, one digit at least before the point and
// after it), written once. With trim the fraction loses its trailing zeros,
// as a normal number's.
std::string FUNC_PLACEPOINT(char sign, const LIMBS& x, size_t fraction, bool trim) {
    const std::string digits = FUNC_LIMBSTODIGITS(x);
    std::string text;
    text.reserve(digits.size() + fraction + 4);
    text += sign;
    std::string_view figures(digits);  // the fraction's digits after its zeros in front
    size_t zeros = 0;
    if (digits.size() <= fraction) {
        text += '0';
        zeros = fraction - digits.size();
    } else {
        text.append(digits, 0, digits.size() - fraction);
        figures.remove_prefix(digits.size() - fraction);
    }
    text += '.';
    if (trim) {
        while (!figures.empty() && figures.back() == '0') figures.remove_suffix(1);
        if (figures.empty()) zeros = 0;
    }
    text.append(zeros, '0');
    text += figures;
    if (text.back() == '.') text += '0';
    return text;
}

// The normal number of a text that is no number string, as the working
// routines read it: after the normal form, every character that is not a
// digit, a second point included, counts as the digit 0 (the digit value of
// any other character), so that any text reads as a number and the public
// routines never refuse an operand.
std::string FUNC_OPERANDOFTEXT(const std::string& a) {
    std::string x = FUNC_REPAIRFORMAT(a);  // a sign, then at least one point
    const size_t point = x.find('.');
    for (size_t i = 1; i < x.size(); ++i) {
        if (i != point && (x[i] < '0' || x[i] > '9')) x[i] = '0';
    }
    return x;
}

// The normal number of a as the working routines read it. A number string
// (a sign or none, digits and at most one point) is brought to its normal
// form in one pass, without the copies of FUNC_REPAIRFORMAT's steps.
std::string FUNC_OPERAND(const std::string& a) {
    const size_t start = !a.empty() && (a[0] == '+' || a[0] == '-') ? 1 : 0;
    size_t point = std::string::npos;
    for (size_t i = start; i < a.size(); ++i) {
        if (a[i] >= '0' && a[i] <= '9') continue;
        if (a[i] != '.' || point != std::string::npos) return FUNC_OPERANDOFTEXT(a);
        point = i;
    }
    const std::string_view all(a);
    std::string_view whole = all.substr(start, point == std::string::npos ? std::string::npos : point - start);
    std::string_view fraction = point == std::string::npos ? std::string_view() : all.substr(point + 1);
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    if (whole.empty() && fraction.empty()) return "+0.0";
    std::string x;
    x.reserve(whole.size() + fraction.size() + 4);
    x += start == 1 && a[0] == '-' ? '-' : '+';
    x += whole.empty() ? std::string_view("0") : whole;
    x += '.';
    x += fraction.empty() ? std::string_view("0") : fraction;
    return x;
}

}  // namespace

std::string FUNC_INTERNALADD(const std::string& a, const std::string& b) {
    DECIMALTEXT x, y;
    if (!FUNC_READDECIMAL(a, x) || !FUNC_READDECIMAL(b, y)) return FUNC_NOTANUMBER("InternalAdd");
    const size_t fraction = std::max(x.FRACDIGITS.size(), y.FRACDIGITS.size());
    LIMBS u = FUNC_SCALEDVALUE(x.INTDIGITS, x.FRACDIGITS, fraction);
    LIMBS v = FUNC_SCALEDVALUE(y.INTDIGITS, y.FRACDIGITS, fraction);
    // The result takes the sign of the larger magnitude, of two equal ones the
    // sign of the first operand.
    const int order = FUNC_LIMBSCOMPARE(u, v);
    const char sign = order >= 0 ? x.SIGN : y.SIGN;
    LIMBS sum;
    if (x.SIGN == y.SIGN) {
        sum = FUNC_LIMBSADD(u, v);
    } else {
        sum = order >= 0 ? FUNC_LIMBSSUB(u, v) : FUNC_LIMBSSUB(v, u);
    }
    return FUNC_PLACEPOINT(sign, sum, fraction, false);
}

std::string FUNC_INTERNALSUB(const std::string& a, const std::string& b) {
    DECIMALTEXT x, y;
    if (!FUNC_READDECIMAL(a, x) || !FUNC_READDECIMAL(b, y)) return FUNC_NOTANUMBER("InternalSub");
    return FUNC_INTERNALADD(a, FUNC_REVERSESIGN(b));
}

std::string FUNC_INTERNALMUL(const std::string& a, const std::string& b) {
    DECIMALTEXT x, y;
    if (!FUNC_READDECIMAL(a, x) || !FUNC_READDECIMAL(b, y)) return FUNC_NOTANUMBER("InternalMul");
    // Trailing zeros of the fractions carry no value.
    for (DECIMALTEXT* d : {&x, &y}) {
        while (!d->FRACDIGITS.empty() && d->FRACDIGITS.back() == '0') d->FRACDIGITS.remove_suffix(1);
    }
    const size_t fraction = x.FRACDIGITS.size() + y.FRACDIGITS.size();
    LIMBS product;
    try {
        product = FUNC_LIMBSMUL(FUNC_SCALEDVALUE(x.INTDIGITS, x.FRACDIGITS, x.FRACDIGITS.size()),
                                FUNC_SCALEDVALUE(y.INTDIGITS, y.FRACDIGITS, y.FRACDIGITS.size()));
    } catch (const LIMBSSTOPPED&) {
        return FUNC_LIMBSSTOPPEDTEXT("InternalMul");
    }
    // A normal number: no trailing zeros, one digit at least after the point.
    return FUNC_PLACEPOINT(x.SIGN == y.SIGN ? '+' : '-', product, fraction, true);
}

std::string FUNC_BIGNUMADD(const std::string& a, const std::string& b) {
    return FUNC_INTERNALADD(FUNC_OPERAND(a), FUNC_OPERAND(b));
}

std::string FUNC_BIGNUMSUB(const std::string& a, const std::string& b) {
    return FUNC_INTERNALADD(FUNC_OPERAND(a), FUNC_REVERSESIGN(FUNC_OPERAND(b)));
}

std::string FUNC_BIGNUMMUL(const std::string& a, const std::string& b) {
    return FUNC_INTERNALMUL(FUNC_OPERAND(a), FUNC_OPERAND(b));
}

// ---------------------------------------------------------------------------
// Reciprocal and division

namespace {

// Longest reciprocal, in digits, that is worked out; a longer one is refused.
constexpr int64_t MAXRECIPROCALDIGITS = 50000000;

}  // namespace

std::string FUNC_INTERNALINV(const std::string& x, int64_t prec) {
    DECIMALTEXT d;
    if (!FUNC_READDECIMAL(x, d)) return FUNC_NOTANUMBER("InternalInv");
    const size_t firstfigure = d.FRACDIGITS.find_first_not_of('0');
    if (d.INTDIGITS.empty() && firstfigure == std::string_view::npos) {
        return "{`ERROR: Division by zero detected in InternalInv.'}";
    }
    // The divisor without its point (m), the place of its point (dpos) and its
    // fraction digits (frac). A divisor below 1 is first multiplied by ten
    // until its first digit is not 0 (shift times), which brings it to the
    // normal number with one digit before the point.
    std::string m;
    int64_t shift = 0, dpos = 0, frac = 0;
    if (d.INTDIGITS.empty()) {
        shift = static_cast<int64_t>(firstfigure) + 1;
        std::string_view figures = d.FRACDIGITS.substr(firstfigure);
        while (figures.back() == '0') figures.remove_suffix(1);
        m = figures;
        dpos = 2;
        frac = static_cast<int64_t>(m.size()) - 1;
    } else {
        m.append(d.INTDIGITS).append(d.FRACDIGITS);
        dpos = static_cast<int64_t>(d.INTDIGITS.size()) + 1;
        frac = static_cast<int64_t>(d.FRACDIGITS.size());
    }
    // No digit behind the point ("12.", or "5." scaled from "0.5") is taken as
    // ".0", as the normal number writes it: the placing of the point and the
    // dropped first digit of the long division count on one fraction digit.
    if (frac == 0) {
        m += '0';
        ++frac;
    }
    // Fewer steps than scalings would leave the point beyond the digits that
    // are made. Without any step there is no digit to misplace.
    if (prec > 0 && prec < shift) prec = shift;
    if (prec > MAXRECIPROCALDIGITS) return "{`ERROR: Precision out of range passed to InternalInv.'}";

    // Long division of "10" by m, one digit a step, keeping a remainder equal
    // to m rather than subtracting it once more: after n steps the digits are
    // those of (10^n - 1) / m, written with n digits of which the first (0, as
    // m has two digits or more) is dropped.
    const int64_t steps = prec + frac + dpos - 2;
    LIMBS quotient;
    size_t kept = 0;  // the digits made: all steps but the first
    if (steps >= 2) {
        kept = static_cast<size_t>(steps - 1);
        try {
            quotient = FUNC_LIMBSDIV(FUNC_LIMBSNINES(steps), FUNC_LIMBSFROMDIGITS(m));
        } catch (const LIMBSSTOPPED&) {
            return FUNC_LIMBSSTOPPEDTEXT("InternalInv");
        }
    }
    // The kept digits (zeros in front as needed) with the point after the
    // first frac + shift - 1 of them (before them all for 1 or less, behind
    // them all when there are fewer), "0" before a point in front; written
    // in place.
    const int64_t place = frac + shift;
    const size_t head = place <= 1 ? 0 : std::min(kept, static_cast<size_t>(place - 1));
    std::string text(1, d.SIGN);
    if (head == 0) text += '0';
    const size_t at = text.size();
    text.resize(at + kept + 1);
    SUB_LIMBSWRITE(quotient, text.data() + at, kept);
    std::memmove(text.data() + at + head + 1, text.data() + at + head, kept - head);
    text[at + head] = '.';
    return text;
}

std::string FUNC_BIGNUMINV(const std::string& a, int64_t prec) { return FUNC_INTERNALINV(FUNC_OPERAND(a), prec); }

namespace {

// x times the reciprocal of y, for two checked operands; the error values
// name the routine that was called.
std::string FUNC_TIMESRECIPROCAL(const std::string& x, const std::string& y, int64_t prec, const char* routine) {
    const std::string reciprocal = FUNC_INTERNALINV(y, prec);
    if (reciprocal.starts_with("{`ERROR: Stopped i")) return reciprocal;
    if (reciprocal.starts_with("{`ERROR")) {
        const char* what =
            reciprocal.find("Division by zero") != std::string::npos ? "Division by zero" : "Precision out of range";
        return std::string("{`ERROR: ") + what + " passed to " + routine + ".'}";
    }
    return FUNC_INTERNALMUL(x, reciprocal);
}

}  // namespace

std::string FUNC_INTERNALDIV(const std::string& a, const std::string& b, int64_t prec) {
    DECIMALTEXT x, y;
    if (!FUNC_READDECIMAL(a, x) || !FUNC_READDECIMAL(b, y)) return FUNC_NOTANUMBER("InternalDiv");
    return FUNC_TIMESRECIPROCAL(a, b, prec, "InternalDiv");
}

std::string FUNC_BIGNUMDIV(const std::string& a, const std::string& b, int64_t prec) {
    return FUNC_TIMESRECIPROCAL(FUNC_OPERAND(a), FUNC_OPERAND(b), prec, "BigNumDiv");
}
