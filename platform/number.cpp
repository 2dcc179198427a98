// Number text: the decimal form in which every number is shown and saved,
// and the reading of numbers from text.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/platform.h"

namespace {

// Integers: decimal digits, a blank before values of 0 and above.
std::string FormatInteger(int64_t value) {
    char buffer[24];
    buffer[0] = ' ';
    char* first = value < 0 ? buffer : buffer + 1;
    auto result = std::to_chars(first, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Rounds |value| to `digits` significant digits. Leaves the digits (without
// trailing zeros) in `mantissa` and returns the decimal exponent of the
// first digit.
int RoundToDigits(double value, int digits, std::string& mantissa) {
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, digits - 1);
    // buffer holds "d.ddd...e+XX" (or "de+XX" for one digit).
    const char* e = buffer;
    while (*e != 'e') e++;
    mantissa.clear();
    for (const char* p = buffer; p < e; p++)
        if (*p != '.') mantissa += *p;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, exponent);
    return exponent;
}

// Floating values. `precision` significant digits (7 single, 16 double);
// with `nineRule` a sixteenth digit of 9 makes it 15 digits. Plain notation
// while the exponent is at most `maxPlainExponent` and the digits written
// after the point (leading zeros included) are no more than the precision;
// otherwise mantissa, `letter`, exponent sign and at least two digits.
std::string FormatFloating(double value, int precision, bool nineRule, int maxPlainExponent, char letter) {
    if (std::isnan(value)) return " NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
    if (value == 0) return " 0";  // negative zero too
    // A whole double below 10^15 has at most 15 digits: rounded to 16 they
    // come back as they are, so the text is the integer's digits.
    if (precision == 16 && std::fabs(value) < 1e15 && value == std::trunc(value)) return FormatInteger(int64_t(value));

    std::string digits;
    int exponent = RoundToDigits(value, precision, digits);
    if (nineRule && digits[size_t(precision) - 1] == '9') exponent = RoundToDigits(value, precision - 1, digits);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = int(digits.size());

    std::string text(1, value < 0 ? '-' : ' ');
    const bool plain = exponent <= maxPlainExponent && (exponent >= 0 || count - exponent - 1 <= precision);
    if (plain && exponent >= 0) {
        if (count <= exponent + 1) {
            text += digits;
            text.append(size_t(exponent + 1 - count), '0');
        } else {
            text.append(digits, 0, size_t(exponent + 1));
            text += '.';
            text.append(digits, size_t(exponent + 1));
        }
    } else if (plain) {
        text += '.';
        text.append(size_t(-exponent - 1), '0');
        text += digits;
    } else {
        text += digits[0];
        if (count > 1) {
            text += '.';
            text.append(digits, 1);
        }
        text += letter;
        text += exponent < 0 ? '-' : '+';
        int magnitude = std::abs(exponent);
        if (magnitude < 10) text += '0';
        text += std::to_string(magnitude);
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int DigitValue(char c, int base) {
    int v;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return -1;
    return v < base ? v : -1;
}

}  // namespace

std::string FormatNumber(int64_t value) { return FormatInteger(value); }
std::string FormatNumber(int32_t value) { return FormatInteger(value); }
std::string FormatNumber(int16_t value) { return FormatInteger(value); }

std::string FormatNumberGrouped(int64_t value) {
    // The magnitude as an unsigned number, so that the smallest value has
    // one too.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string text = value < 0 ? "-" : "";
    for (size_t at = 0; at < digits.size(); at++) {
        if (at > 0 && (digits.size() - at) % 3 == 0) text += ',';
        text += digits[at];
    }
    return text;
}

std::string FormatNumber(float value) { return FormatFloating(value, 7, false, 6, 'E'); }
std::string FormatNumber(double value) { return FormatFloating(value, 16, true, 15, 'D'); }
std::string FormatNumber(long double value) { return FormatNumber(static_cast<double>(value)); }

long double ParseNumber(const std::string& text) {
    const size_t n = text.size();
    size_t i = 0;
    // The next character that is not a blank or tab, or 0 at the end.
    auto peek = [&]() -> char {
        while (i < n && IsBlank(text[i])) i++;
        return i < n ? text[i] : '\0';
    };
    // Takes an optional sign; true for "-".
    auto minus = [&]() {
        char c = peek();
        if (c != '+' && c != '-') return false;
        i++;
        return c == '-';
    };

    if (peek() == '&') {
        i++;
        int base = 0;
        switch (peek()) {
            case 'H':
            case 'h':
                base = 16;
                break;
            case 'O':
            case 'o':
                base = 8;
                break;
            case 'B':
            case 'b':
                base = 2;
                break;
            default:
                return 0;
        }
        i++;
        long double value = 0;
        for (int d; (d = DigitValue(peek(), base)) >= 0; i++) value = value * base + d;
        return value;
    }

    const bool negative = minus();
    // The significant digits without leading zeros (how many, the first 19
    // as a number, and all of them as text when asked for), and the power of
    // ten that scales them; no decimal point is handed to the conversion, so
    // the result does not depend on the locale.
    struct MANTISSA {
        uint64_t value = 0;
        size_t count = 0;
        int64_t scale = 0;
        bool anyDigit = false;
    };
    const auto readMantissa = [&](std::string* all) {
        MANTISSA r;
        bool point = false;
        for (;;) {
            char c = peek();
            if (c >= '0' && c <= '9') {
                r.anyDigit = true;
                if (c != '0' || r.count > 0) {
                    if (r.count < 19) r.value = r.value * 10 + uint64_t(c - '0');
                    r.count++;
                    if (all) *all += c;
                }
                if (point) r.scale--;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
            i++;
        }
        return r;
    };
    const size_t mantissaAt = i;
    MANTISSA m = readMantissa(nullptr);
    if (!m.anyDigit) return 0;

    switch (peek()) {
        case 'D':
        case 'd':
        case 'E':
        case 'e':
        case 'F':
        case 'f': {
            i++;
            const bool negativeExponent = minus();
            int64_t exponent = 0;
            for (char c; (c = peek()) >= '0' && c <= '9'; i++)
                if (exponent < 1000000000) exponent = exponent * 10 + (c - '0');
            m.scale += negativeExponent ? -exponent : exponent;
            break;
        }
        default:
            break;
    }
    if (m.count == 0) return 0;

    // Up to 19 digits and a scale within 10^27 are exact as long doubles
    // (64-bit mantissa, and 10^27 = 2^27 * 5^27 with 5^27 < 2^64): one
    // multiplication or division then rounds as the full conversion does.
    constexpr int64_t EXACTPOWERS = 27;
    if (m.count <= 19 && m.scale >= -EXACTPOWERS && m.scale <= EXACTPOWERS &&
        std::numeric_limits<long double>::digits >= 64) {
        static const auto POWERS = [] {
            std::array<long double, EXACTPOWERS + 1> p{};
            p[0] = 1;
            for (size_t k = 1; k < p.size(); k++) p[k] = p[k - 1] * 10;
            return p;
        }();
        const long double power = POWERS[size_t(m.scale < 0 ? -m.scale : m.scale)];
        const long double value =
            m.scale < 0 ? static_cast<long double>(m.value) / power : static_cast<long double>(m.value) * power;
        return negative ? -value : value;
    }

    // Otherwise the digits as text, read again, for the full conversion.
    std::string digits;
    const size_t after = i;
    i = mantissaAt;
    readMantissa(&digits);
    i = after;
    digits += 'e';
    digits += std::to_string(m.scale);
    long double value = std::strtold(digits.c_str(), nullptr);
    return negative ? -value : value;
}
