// Number text: FormatNumber, FormatNumberGrouped and ParseNumber. Expected texts were worked out
// by hand from the rules and the digit strings checked with Python's
// correctly rounded formatting of the same binary values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/platform.h"

// Non-negative integers get a leading space where a minus sign would go. The extremes of each
// width print in full, including int64 min, whose magnitude no positive int64 can hold.
TEST(FormatNumber, Integers) {
    EXPECT_EQ(FormatNumber(int64_t(0)), " 0");
    EXPECT_EQ(FormatNumber(int64_t(42)), " 42");
    EXPECT_EQ(FormatNumber(int64_t(-42)), "-42");
    EXPECT_EQ(FormatNumber(std::numeric_limits<int64_t>::max()), " 9223372036854775807");
    EXPECT_EQ(FormatNumber(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatNumber(int32_t(-2147483647 - 1)), "-2147483648");
    EXPECT_EQ(FormatNumber(int32_t(100308)), " 100308");
    EXPECT_EQ(FormatNumber(int16_t(-32768)), "-32768");
    EXPECT_EQ(FormatNumber(int16_t(32767)), " 32767");
}

TEST(FormatNumber, GroupedByThousands) {
    struct {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999, "-999"},
        {4210, "4,210"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    // FormatNumberGrouped puts a comma every three digits from the right. Unlike FormatNumber, it
    // adds no leading space for values that are not negative.
    for (const auto& c : cases) EXPECT_EQ(FormatNumberGrouped(c.value), c.text) << c.value;
}

// Single precision shows at most seven significant digits, with no zero before the point. It uses
// plain notation up to decimal exponent 6 and E notation from 7 on. Small values stay plain while
// seven places after the point hold them. Example: 0.009999999776f rounds to seven digits as
// 1.000000E-02, which prints as ".01".
TEST(FormatNumber, SinglePrecision) {
    struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f, " 1"},
        {-1.0f, "-1"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {0.1f, " .1"},  // 0.100000001490116...
        {1.0f / 3, " .3333333"},
        {2.0f / 3, " .6666667"},   // rounded, no nine rule in single
        {123456.7f, " 123456.7"},  // 123456.703125
        {999999.9375f, " 999999.9"},
        {1000000.0f, " 1000000"},  // exponent 6: plain
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},  // exponent 7: scientific
        {12345678.0f, " 1.234568E+07"},
        {16777217.0f, " 1.677722E+07"},  // stored as 16777216
        {-12345678.0f, "-1.234568E+07"},
        {3.4e38f, " 3.4E+38"},
        {0.009999999776f, " .01"},  // rounding moves the exponent up
        {0.0001f, " .0001"},
        {1e-5f, " .00001"},
        {1e-7f, " .0000001"},   // seven places: still plain
        {1.5e-7f, " 1.5E-07"},  // eight places needed
        {1e-8f, " 1E-08"},
        {0.01234567f, " 1.234567E-02"},  // eight places needed
        {0.1234567f, " .1234567"},
        {1e-40f, " 9.999946E-41"},  // subnormal
    };
    for (auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

// Double precision shows up to sixteen significant digits and uses D as its exponent letter. It
// stays plain through exponent 15, and for small values while sixteen places after the point
// suffice. 1e-16 fits in sixteen places; 1.5e-16 needs seventeen, so it switches to D notation.
TEST(FormatNumber, DoublePrecision) {
    struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, " 0"},
        {-0.0, " 0"},
        {2.0, " 2"},
        {1.5, " 1.5"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {0.25, " .25"},
        {0.1, " .1"},
        {0.1 + 0.2, " .3"},  // .3000000000000000444
        {0.3 - 0.1, " .2"},  // .1999999999999999833
        {1.0 / 3, " .3333333333333333"},
        {2.0 / 3, " .6666666666666666"},            // sixteenth digit 6: kept
        {1.0 - 0x1p-53, " 1"},                      // 9999999999999999 -> 15 digits
        {0.1234567890123459, " .123456789012346"},  // sixteenth digit 9 -> 15 digits
        {12345.678, " 12345.678"},
        {-12345.678, "-12345.678"},
        {1e15, " 1000000000000000"},  // exponent 15: plain
        {9007199254740993.0, " 9007199254740992"},
        {1e16, " 1D+16"},
        {1e20, " 1D+20"},
        {1.5e20, " 1.5D+20"},
        {123456789012345678.0, " 1.234567890123457D+17"},
        {-1e300, "-1D+300"},
        {1e-5, " .00001"},
        {1.5e-7, " .00000015"},         // eight places of sixteen
        {1e-16, " .0000000000000001"},  // sixteen places
        {1.5e-16, " 1.5D-16"},          // seventeen places
        {1e-17, " 1D-17"},
        {5e-324, " 4.940656458412465D-324"},
    };
    // Each case checks the exact text. The value is streamed on failure, so a mismatch names its
    // input.
    for (auto& c : cases) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

// A long double is converted to double first, so it prints with double's sixteen digits and D
// exponent.
TEST(FormatNumber, ExtendedConvertsToDouble) {
    EXPECT_EQ(FormatNumber(1.0L / 3), " .3333333333333333");
    EXPECT_EQ(FormatNumber(-1e20L), "-1D+20");
}

// Non-finite values keep the sign column: " INF", "-INF" and " NAN". The float overload prints the
// same text.
TEST(FormatNumber, NonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatNumber(inf), " INF");
    EXPECT_EQ(FormatNumber(-inf), "-INF");
    EXPECT_EQ(FormatNumber(std::nan("")), " NAN");
    EXPECT_EQ(FormatNumber(float(-inf)), "-INF");
}

// ParseNumber reads as far as it can and returns 0 when no digit starts the text. Blanks and tabs
// are skipped anywhere, and E, D or F in either case marks the exponent. An exponent letter with
// no digits after it leaves the mantissa. "$104" gives 0 because '$' comes first, while "104$"
// stops at '$' and gives 104.
TEST(ParseNumber, Decimal) {
    struct {
        const char* text;
        long double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"+.", 0},
        {"E5", 0},  // no digits before the exponent
        {"42", 42},
        {"  42  ", 42},
        {"+7", 7},
        {"-7", -7},
        {"- 7", -7},
        {"1 2\t3", 123},  // blanks and tabs inside are skipped
        {".5", 0.5L},
        {"-.25", -0.25L},
        {"5.", 5},
        {"007", 7},
        {"1.2.3", 1.2L},  // a second point stops
        {"12abc", 12},
        {"3-4", 3},
        {"1e3", 1000},
        {"1E+3", 1000},
        {"1d3", 1000},
        {"1D-3", 0.001L},
        {"2.5f2", 250},
        {"2.5F-1", 0.25L},
        {"1 E - 2", 0.01L},
        {"1e", 1},  // exponent letter without digits
        {"1e+", 1},
        {"1D+20.0", 1e20L},  // the point after the exponent stops
        {"+1D+20.0", 1e20L},
        {"-1.5D+20", -1.5e20L},
        {"0.000", 0},
        {"+10.0", 10},
        {"$104", 0},
        {"104$", 104},
    };
    for (auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

// Results are long double and must equal the literals exactly. "0.1" rounds to the 64-bit long
// double mantissa, not to double. Exponents out of range give 0 or infinity rather than an error.
TEST(ParseNumber, ExtendedPrecisionAndRange) {
    // 2^64 - 1 needs every bit of the 64-bit mantissa.
    EXPECT_EQ(ParseNumber("18446744073709551615"), 18446744073709551615.0L);
    EXPECT_EQ(ParseNumber("0.1"), 0.1L);
    EXPECT_NE(double(ParseNumber("0.1")), 0.1L);  // more than double precision
    EXPECT_EQ(ParseNumber("1e-99999999999999999999"), 0);
    EXPECT_TRUE(std::isinf(ParseNumber("1e99999999999999999999")));
    // Long digit strings: 4000 nines, and 4000 zeros after the point.
    long double nines = ParseNumber(std::string(4000, '9'));
    EXPECT_TRUE(std::isfinite(nines));
    EXPECT_EQ(nines, 1e4000L);
    EXPECT_EQ(ParseNumber("0." + std::string(4000, '0') + "1"), 1e-4001L);
}

// The &H, &O and &B prefixes select base 16, 8 and 2, with letters in either case and blanks
// allowed. Digits are read until one is not valid in that base, and an unknown or digitless prefix
// gives 0. Example: "&b102" reads 1 and 0, giving 2, then stops at the 2.
TEST(ParseNumber, RadixPrefixes) {
    struct {
        const char* text;
        long double value;
    } cases[] = {
        {"&HFF", 255},  {"&hff", 255},  {" & H 1 0", 16}, {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0L},
        {"&O17", 15},   {"&o777", 511}, {"&O8", 0},  // 8 is no octal digit
        {"&B1011", 11}, {"&b102", 2},                // stops at 2
        {"&H", 0},      {"&X12", 0},    {"&", 0},         {"&HG", 0},
        {"&H1G", 1},
    };
    for (auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

// Text from FormatNumber, including sixteen-digit mantissas and D exponents, parses back to within
// a relative 1e-15 of the original value.
TEST(ParseNumber, ReadsFormatNumberBack) {
    for (double v : {0.5, -0.25, 1.0 / 3, 1e20, 1.5e20, 1.5e-16, 12345.678, -1e300}) {
        long double back = ParseNumber(FormatNumber(v));
        EXPECT_NEAR(double(back), v, std::fabs(v) * 1e-15) << v;
    }
}
