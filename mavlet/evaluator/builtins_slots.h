// Reading number arguments of the built-ins out of their slots.
//
// A slot is read with ParseNumber (a text without digits reads as 0) and
// rounded to the nearest integer, ties to even. The results are clamped to
// the 32-bit range first, so an infinite or huge argument never overflows the
// arithmetic done with it (sums of a few of them stay inside 64 bits).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// VALUE rounded to the nearest integer (ties to even), clamped to the 32-bit
// signed range; 0 for a value that is not a number.
inline int64_t FUNC_ROUNDCLAMPED(long double VALUE) {
    if (std::isnan(VALUE)) return 0;
    constexpr long double LOW = -2147483648.0L, HIGH = 2147483647.0L;
    if (VALUE <= LOW) return int64_t(LOW);
    if (VALUE >= HIGH) return int64_t(HIGH);
    return int64_t(std::nearbyint(VALUE));
}

// A character position, a count or a code: the slot read and rounded.
inline int64_t FUNC_SLOTINTEGER(const std::string& SLOT) { return FUNC_ROUNDCLAMPED(ParseNumber(SLOT)); }

// An element or separator number computed from values as read (such as
// s - 1): taken to single precision, then rounded.
inline int64_t FUNC_ELEMENTNUMBER(long double VALUE) {
    if (std::isnan(VALUE)) return 0;
    if (std::fabs(VALUE) >= 2147483647.0L) return FUNC_ROUNDCLAMPED(VALUE);
    return FUNC_ROUNDCLAMPED(static_cast<long double>(static_cast<float>(VALUE)));
}

// A count, a position or a code as the decimal digits the built-ins answer
// with: no sign for values of 0 and above, no blank, no point.
inline std::string FUNC_COUNTTEXT(int64_t VALUE) { return std::to_string(VALUE); }
