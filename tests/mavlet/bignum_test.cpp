// Exact addition, subtraction, multiplication, reciprocal and division.
//
// The worked examples and edge cases come first; then the fast routines are
// held to the digit-by-digit long forms (bignum_reference.h) on many random
// operands, and their values to an independent computation in python3's
// fractions module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bignum_reference.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/limbs.h"
#include "mavlet/primitives/numbers.h"

namespace {

struct BinaryCase {
    std::string a, b, out;
};

TEST(BigNumAdd, WorkedExamples) {
    const std::vector<BinaryCase> cases = {
        {"1", "2", "+3.0"},
        {"9999", "1", "+10000.0"},
        {"99999999", "1", "+100000000.0"},
        {"1.5", "-2.25", "-0.75"},
        {"10", "-0.001", "+9.999"},
        {"0.001", "0.002", "+0.003"},
        {"0.25", "0.25", "+0.50"},
        {"-1", "1", "-0.0"},
        {"1", "-1", "+0.0"},
        {"", "", "+0.0"},
        {"123.456", "-123.456", "+0.000"},
        {"-1.0", "+1.0", "-0.0"},
        {"-5", "-7.25", "-12.25"},
        {"0.999999999", "0.000000001", "+1.000000000"},
        {"123456789012345678901234567890", "0.000000000000000000001",
         "+123456789012345678901234567890.000000000000000000001"},
        {"-1000000000000000000", "1", "-999999999999999999.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_BIGNUMADD(c.a, c.b), c.out) << c.a << " + " << c.b;
}

TEST(BigNumSub, WorkedExamples) {
    const std::vector<BinaryCase> cases = {
        {"1", "2", "-1.0"},     {"-3", "-4.5", "+1.5"}, {"5", "5", "+0.0"},
        {"1", "0.75", "+0.25"}, {"0", "0", "+0.0"},     {"0", "5", "-5.0"},
        {"-5", "-5", "-0.0"},   {"", "-.5", "+0.5"},    {"100000000000000000000", "0.1", "+99999999999999999999.9"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_BIGNUMSUB(c.a, c.b), c.out) << c.a << " - " << c.b;
}

TEST(BigNumMul, WorkedExamples) {
    const std::vector<BinaryCase> cases = {
        {"1.5", "2", "+3.0"},
        {"0.5", "0.5", "+0.25"},
        {"0.1", "0.1", "+0.01"},
        {"12", "34", "+408.0"},
        {"100", "0.01", "+1.0"},
        {"2.50", "4", "+10.0"},
        {"-3", "-4", "+12.0"},
        {"7", "0", "+0.0"},
        {"0", "-5", "-0.0"},
        {"123456789", "987654321", "+121932631112635269.0"},
        {"-0.001", "0.001", "-0.000001"},
        {"10", "10", "+100.0"},
        {"", "", "+0.0"},
        {"999999999", "999999999", "+999999998000000001.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_BIGNUMMUL(c.a, c.b), c.out) << c.a << " * " << c.b;
}

TEST(InternalArithmetic, WorksOnTheTextsAsGiven) {
    // Sums keep the longer fraction of the operands as written.
    EXPECT_EQ(FUNC_INTERNALADD("+2.50", "+1.0"), "+3.50");
    EXPECT_EQ(FUNC_INTERNALADD("+0.0", "-0.0"), "+0.0");
    EXPECT_EQ(FUNC_INTERNALSUB("+1.0", "+0.25"), "+0.75");
    EXPECT_EQ(FUNC_INTERNALSUB("-1.0", "-1.0"), "-0.0");
    // A reciprocal that ends with its point multiplies like a whole number.
    EXPECT_EQ(FUNC_INTERNALMUL("+1.0", "+9999999999999999."), "+9999999999999999.0");
    EXPECT_EQ(FUNC_INTERNALMUL("+1.0", "+0."), "+0.0");
    EXPECT_EQ(FUNC_INTERNALMUL("+1.5", "+2.0"), "+3.0");
    // A divisor without fraction digits divides as its normal number.
    EXPECT_EQ(FUNC_INTERNALINV("+5.", 16), "+0.1999999999999999");
    EXPECT_EQ(FUNC_INTERNALINV("+12.", 16), "+0.08333333333333333");
    EXPECT_EQ(FUNC_INTERNALDIV("+1.0", "-4.", 16), "-0.2499999999999999");
    // Leading zeros of an integer part carry no value.
    EXPECT_EQ(FUNC_INTERNALADD("+007.5", "-9.0"), "-1.5");
}

// ---------------------------------------------------------------------------
// Reciprocal and division

TEST(InternalInv, WorkedExamples) {
    const std::vector<BinaryCase> cases = {
        {"+1.0", "16", "+0.9999999999999999"},
        {"+2.0", "16", "+0.4999999999999999"},
        {"+3.0", "16", "+0.3333333333333333"},
        {"+4.0", "16", "+0.2499999999999999"},
        {"+7.0", "16", "+0.1428571428571428"},
        {"+10.0", "16", "+0.09999999999999999"},
        {"+12.0", "16", "+0.08333333333333333"},
        {"+123.45", "16", "+0.008100445524503847"},
        {"+0.5", "16", "+1.999999999999999"},
        {"+0.001", "16", "+999.9999999999999"},
        {"-2.0", "16", "-0.4999999999999999"},
        {"+11.0", "16", "+0.09090909090909090"},
        {"+0.0000000000000001", "16", "+9999999999999999."},
        {"+2.0", "0", "+0."},
        {"+2.0", "1", "+0.4"},
        {"+2.0", "-5", "+0."},
        {"+0.05", "16", "+19.99999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FUNC_INTERNALINV(c.a, std::stoll(c.b)), c.out) << "1 / " << c.a << " at " << c.b;
    }
}

TEST(BigNumDiv, WorkedExamples) {
    struct Case {
        std::string a, b;
        int64_t prec;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"1", "1", 16, "+0.9999999999999999"},
        {"1", "2", 16, "+0.4999999999999999"},
        {"1", "3", 16, "+0.3333333333333333"},
        {"2", "3", 16, "+0.6666666666666666"},
        {"1", "10", 16, "+0.09999999999999999"},
        {"6", "3", 16, "+1.9999999999999998"},
        {"10", "4", 16, "+2.499999999999999"},
        {"22", "7", 16, "+3.1428571428571416"},
        {"-1", "3", 16, "-0.3333333333333333"},
        {"-6", "-3", 16, "+1.9999999999999998"},
        {"1", "0.001", 16, "+999.9999999999999"},
        {"0", "-5", 16, "-0.0"},
        {"1", "3", 20, "+0.33333333333333333333"},
        {"1", "2", 5, "+0.49999"},
        {"1", "2", 1, "+0.4"},
        {"1", "2", 0, "+0.0"},
        {"1", "0.0000000000000001", 16, "+9999999999999999.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FUNC_BIGNUMDIV(c.a, c.b, c.prec), c.out) << c.a << " / " << c.b << " at " << c.prec;
    }
}

TEST(BigNumDiv, PrecisionBelowTheScalingReachesThePoint) {
    // 0.001 is scaled three times; at precision 1 the digits would stop short
    // of the point, so the precision is raised to 3: 1 / 0.001 -> 999.
    EXPECT_EQ(FUNC_BIGNUMINV("0.001", 1), "+999.");
    EXPECT_EQ(FUNC_BIGNUMDIV("2", "0.001", 1), "+1998.0");
    // No steps at all leave no digit to misplace: a precision of 0 or less
    // gives a reciprocal without digits whatever the divisor, as for 2.
    EXPECT_EQ(FUNC_BIGNUMDIV("1", "-0.05", 0), "-0.0");
    EXPECT_EQ(FUNC_INTERNALINV("+0.5", 0), "+0.");
    EXPECT_EQ(FUNC_INTERNALINV("+0.001", -2), "+0.");
    EXPECT_EQ(FUNC_INTERNALINV("+123.45", -3), "+0.");
}

TEST(BigNumDiv, ZeroDivisorGivesTheErrorValue) {
    const std::string error = "{`ERROR: Division by zero passed to BigNumDiv.'}";
    for (const std::string zero : {"0", "-0.00", ".", "", "+", "-", "000.000"}) {
        EXPECT_EQ(FUNC_BIGNUMDIV("1", zero, 16), error) << "divisor <" << zero << ">";
    }
    EXPECT_EQ(FUNC_BIGNUMDIV("0", "0", 16), error);
    EXPECT_EQ(FUNC_BIGNUMINV("", 16), "{`ERROR: Division by zero detected in InternalInv.'}");
    EXPECT_EQ(FUNC_INTERNALINV("+0.0", 16), "{`ERROR: Division by zero detected in InternalInv.'}");
    // Zero written with extra zeros reaches the working routine too.
    EXPECT_EQ(FUNC_INTERNALINV("-0.000", 16), "{`ERROR: Division by zero detected in InternalInv.'}");
    EXPECT_EQ(FUNC_INTERNALDIV("+1.0", "+0.00", 16), "{`ERROR: Division by zero passed to InternalDiv.'}");
    EXPECT_EQ(FUNC_INTERNALDIV("+1.0", "+4.0", 16), "+0.2499999999999999");
}

TEST(BigNumArithmetic, TextsThatAreNoNumbersGiveNumbersNotErrorValues) {
    // After the normal form, a character that is not a digit counts as the
    // digit 0, and a second point as well; the result is a number.
    const std::vector<BinaryCase> sums = {
        {"abc", "1", "+1.0"},      // +abc.0 reads as +000.0
        {"1.2.3", "1", "+2.203"},  // +1.2.3 reads as +1.203
        {" 5", "-1", "+4.0"},      // "+ 5.0" reads as +05.0
        {"1e5", "0", "+105.0"},   {"{`ERROR: Division by zero passed to BigNumDiv.'}", "2.5", "+2.50"},
    };
    for (const auto& c : sums) EXPECT_EQ(FUNC_BIGNUMADD(c.a, c.b), c.out) << c.a << " + " << c.b;
    EXPECT_EQ(FUNC_BIGNUMSUB("x7", "1"), "+6.0");
    EXPECT_EQ(FUNC_BIGNUMMUL("-+5", "2"), "-10.0");
    EXPECT_EQ(FUNC_BIGNUMDIV("a1", "4", 16), "+0.2499999999999999");
    // A divisor without a nonzero digit is zero, and it must not hang.
    EXPECT_EQ(FUNC_BIGNUMDIV("1", ".abc", 16), "{`ERROR: Division by zero passed to BigNumDiv.'}");
    EXPECT_EQ(FUNC_BIGNUMDIV("1", "abc", 16), "{`ERROR: Division by zero passed to BigNumDiv.'}");
    EXPECT_EQ(FUNC_BIGNUMINV("--", 16), "{`ERROR: Division by zero detected in InternalInv.'}");
    EXPECT_EQ(FUNC_BIGNUMADD("+-5", "1"), "-4.0");  // a sign pair the normal form folds
}

TEST(InternalArithmetic, TextsWithoutSignOrPointGiveAnErrorValue) {
    // The working routines take a sign, digits and one point, as every caller
    // passes them; anything else is refused rather than guessed at.
    for (const std::string x : {"5.0", "+5", "", "+5.0.0", "+a.0", "-"}) {
        EXPECT_EQ(FUNC_INTERNALADD(x, "+1.0"), "{`ERROR: Not a number passed to InternalAdd.'}") << x;
        EXPECT_EQ(FUNC_INTERNALSUB("+1.0", x), "{`ERROR: Not a number passed to InternalSub.'}") << x;
        EXPECT_EQ(FUNC_INTERNALMUL(x, "+1.0"), "{`ERROR: Not a number passed to InternalMul.'}") << x;
        EXPECT_EQ(FUNC_INTERNALINV(x, 16), "{`ERROR: Not a number passed to InternalInv.'}") << x;
        EXPECT_EQ(FUNC_INTERNALDIV("+1.0", x, 16), "{`ERROR: Not a number passed to InternalDiv.'}") << x;
    }
}

TEST(BigNumDiv, HugePrecisionIsRefused) {
    EXPECT_EQ(FUNC_BIGNUMDIV("1", "3", int64_t{1} << 40), "{`ERROR: Precision out of range passed to BigNumDiv.'}");
    EXPECT_EQ(FUNC_BIGNUMDIV("1", "3", INT64_MIN), "+0.0");
}

// ---------------------------------------------------------------------------
// The fast routines against the long forms

struct Generator {
    std::mt19937_64 rng;
    explicit Generator(uint64_t seed) : rng(seed) {}
    int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    std::string digits(int n, bool firstnonzero = false) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + ((firstnonzero && i == 0) ? 1 + pick(9) : pick(10)));
        return s;
    }
    // A number string of up to maxdigits digits on each side: any sign, zero
    // forms, leading and trailing zeros, missing parts, runs of 9s and 0s.
    std::string number(int maxdigits) {
        if (pick(25) == 0) return std::vector<std::string>{"", "0", "-0", "+0.000", ".", "-"}[pick(6)];
        std::string s = std::vector<std::string>{"", "+", "-"}[pick(3)];
        if (pick(4) == 0) s += std::string(1 + pick(3), '0');
        auto part = [&](int n) {
            switch (pick(5)) {
                case 0:
                    return std::string(n, '9');
                case 1:
                    return "1" + std::string(n > 0 ? n - 1 : 0, '0');
                default:
                    return digits(n);
            }
        };
        s += pick(5) == 0 ? "" : part(1 + pick(maxdigits));
        if (pick(5) != 0) {
            s += ".";
            if (pick(3) == 0) s += std::string(pick(12), '0');
            s += pick(5) == 0 ? "" : part(1 + pick(maxdigits));
            if (pick(3) == 0) s += std::string(1 + pick(3), '0');
        }
        return s;
    }
    // A divisor: a nonzero number string.
    std::string divisor(int maxdigits) {
        for (;;) {
            std::string s = number(maxdigits);
            if (FUNC_REPAIRFORMAT(s) != "+0.0") return s;
        }
    }
};

TEST(FastAgainstLongForm, AddSubMulOnRandomOperands) {
    Generator g(1001);
    for (int i = 0; i < 4000; ++i) {
        const int size = i < 3000 ? 40 : 160;
        const std::string a = g.number(size), b = g.number(size);
        ASSERT_EQ(FUNC_BIGNUMADD(a, b), reference::FUNC_BIGNUMADD(a, b)) << a << " + " << b;
        ASSERT_EQ(FUNC_BIGNUMSUB(a, b), reference::FUNC_BIGNUMSUB(a, b)) << a << " - " << b;
        ASSERT_EQ(FUNC_BIGNUMMUL(a, b), reference::FUNC_BIGNUMMUL(a, b)) << a << " * " << b;
    }
}

TEST(FastAgainstLongForm, WorkingRoutinesKeepTrailingZeros) {
    // Signed decimal texts with trailing zeros in the fraction, as sums give them.
    Generator g(1002);
    for (int i = 0; i < 2000; ++i) {
        std::string a = FUNC_REPAIRFORMAT(g.number(30)) + std::string(g.pick(4), '0');
        std::string b = FUNC_REPAIRFORMAT(g.number(30)) + std::string(g.pick(4), '0');
        ASSERT_EQ(FUNC_INTERNALADD(a, b), reference::FUNC_INTERNALADD(a, b)) << a << " + " << b;
        ASSERT_EQ(FUNC_INTERNALMUL(a, b), reference::FUNC_INTERNALMUL(a, b)) << a << " * " << b;
        if (FUNC_REMOVESIGN(b).find_first_not_of("0.") != std::string::npos) {
            const int64_t prec = g.pick(30);
            ASSERT_EQ(FUNC_INTERNALINV(b, prec), reference::FUNC_INTERNALINV(b, prec)) << "1 / " << b << " at " << prec;
        }
    }
}

TEST(FastAgainstLongForm, LongProductsCrossTheSplittingThreshold) {
    // Factors of several hundred to over a thousand digits, where the product
    // splits into halves.
    Generator g(1003);
    for (int i = 0; i < 8; ++i) {
        const std::string a = (g.pick(2) ? "-" : "") + g.digits(400 + g.pick(600), true) + "." + g.digits(g.pick(100));
        const std::string b = g.digits(400 + g.pick(600), true) + "." + g.digits(g.pick(100));
        ASSERT_EQ(FUNC_BIGNUMMUL(a, b), reference::FUNC_BIGNUMMUL(a, b)) << a << " * " << b;
    }
}

TEST(FastAgainstLongForm, DivisionOnRandomOperands) {
    Generator g(1004);
    for (int i = 0; i < 1500; ++i) {
        const int size = i < 1200 ? 12 : 40;
        const std::string a = g.number(size), b = g.divisor(size);
        // Precisions from 0 up; the evaluator's is at least the divisor's length.
        const int64_t prec = i % 3 == 0 ? g.pick(8) : static_cast<int64_t>(a.size() + b.size()) + g.pick(20);
        ASSERT_EQ(FUNC_BIGNUMDIV(a, b, prec), reference::FUNC_BIGNUMDIV(a, b, prec))
            << a << " / " << b << " at " << prec;
    }
}

TEST(FastAgainstLongForm, DivisionByLongDivisors) {
    Generator g(1005);
    for (int i = 0; i < 10; ++i) {
        const std::string a = g.digits(1 + g.pick(300), true);
        const std::string b = g.pick(2) ? "0.00" + g.digits(100 + g.pick(300))
                                        : g.digits(100 + g.pick(300), true) + "." + g.digits(g.pick(40));
        const int64_t prec = static_cast<int64_t>(a.size() + b.size());
        ASSERT_EQ(FUNC_BIGNUMDIV(a, b, prec), reference::FUNC_BIGNUMDIV(a, b, prec)) << a << " / " << b;
    }
}

// ---------------------------------------------------------------------------
// Values against python3's exact fractions

// Runs a python3 script on an input text and gives its standard output.
std::string FUNC_RUNPYTHON(const std::string& script, const std::string& input) {
    namespace fs = std::filesystem;
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("vorn_bignum_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(dir);
    std::ofstream(dir / "check.py") << script;
    std::ofstream(dir / "input.txt") << input;
    const std::string command =
        "python3 '" + (dir / "check.py").string() + "' < '" + (dir / "input.txt").string() + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        pclose(pipe);
    }
    fs::remove_all(dir);
    return output;
}

// Holds our results to python3's output, one line for each, in order.
void SUB_EXPECTLINES(const std::string& output, const std::vector<std::string>& ours,
                     const std::vector<std::string>& ops) {
    std::istringstream lines(output);
    std::string expected;
    size_t n = 0;
    for (; n < ours.size() && std::getline(lines, expected); ++n) {
        ASSERT_EQ(ours[n], expected) << ops[n];
    }
    ASSERT_EQ(n, ours.size()) << "python3 gave too few answers";
}

// Reads number strings as exact fractions and writes values as normal numbers.
const char* const PYTHONNUMBERS = R"(
import sys
from fractions import Fraction
if hasattr(sys, 'set_int_max_str_digits'):
    sys.set_int_max_str_digits(0)

def value(s):
    s = s[1:]  # every field carries a leading '#'
    sign = -1 if s.startswith('-') else 1
    s = s.lstrip('+-')
    whole, _, frac = s.partition('.')
    digits = (whole + frac) or '0'
    return sign * Fraction(int(digits), 10 ** len(frac))

def normal(x):
    if x == 0:
        return '+0.0'
    sign = '-' if x < 0 else '+'
    x = abs(x)
    d = x.denominator               # 2^p 5^q: the point goes max(p, q) places left
    p = (d & -d).bit_length() - 1
    d >>= p
    q = 0
    while d > 1:
        d //= 5
        q += 1
    k = max(p, q)
    digits = str((x * 10 ** k).numerator).rjust(k + 1, '0')
    whole, frac = (digits[:-k], digits[-k:]) if k else (digits, '')
    return sign + whole + '.' + (frac.rstrip('0') or '0')
)";

TEST(AgainstFractions, AddSubMulValues) {
    Generator g(2001);
    std::vector<std::string> ops;
    std::ostringstream input;
    std::vector<std::string> ours;
    for (int i = 0; i < 1500; ++i) {
        const std::string a = g.number(i < 1000 ? 60 : 600), b = g.number(i < 1000 ? 60 : 600);
        const char op = "+-*"[i % 3];
        const std::string r = op == '+'   ? FUNC_BIGNUMADD(a, b)
                              : op == '-' ? FUNC_BIGNUMSUB(a, b)
                                          : FUNC_BIGNUMMUL(a, b);
        input << op << " #" << a << " #" << b << "\n";
        ours.push_back(FUNC_REPAIRFORMAT(r));
        ops.push_back(a + " " + op + " " + b);
    }
    const std::string script = std::string(PYTHONNUMBERS) + R"(
for line in sys.stdin:
    op, a, b = line.split()
    x, y = value(a), value(b)
    print(normal(x + y if op == '+' else x - y if op == '-' else x * y))
)";
    SUB_EXPECTLINES(FUNC_RUNPYTHON(script, input.str()), ours, ops);
}

TEST(AgainstFractions, QuotientIsTheTruncatedReciprocalTimesTheDividend) {
    // The reciprocal of b is the largest number with t digits after the point
    // that lies strictly below 1 / |b|, where t is prec - 1 plus the integer
    // digits of b for |b| >= 1, and prec - shift for |b| < 1 (shift: the zeros
    // behind the point before the first figure, plus one).
    Generator g(2002);
    std::ostringstream input;
    std::vector<std::string> ours, ops;
    for (int i = 0; i < 600; ++i) {
        const int size = i < 500 ? 40 : 1200;
        const std::string a = g.number(size), b = g.divisor(size);
        const int64_t prec =
            i % 4 == 0 ? 1 + g.pick(10) : std::max<int64_t>(16, static_cast<int64_t>(a.size() + b.size()));
        input << "#" << a << " #" << b << " " << prec << "\n";
        ours.push_back(FUNC_REPAIRFORMAT(FUNC_BIGNUMDIV(a, b, prec)));
        ops.push_back(a + " / " + b + " at " + std::to_string(prec));
    }
    const std::string script = std::string(PYTHONNUMBERS) + R"(
for line in sys.stdin:
    a, b, prec = line.split()
    x, y, prec = value(a), value(b), int(prec)
    n = normal(abs(y))
    whole, frac = n[1:].split('.')
    if abs(y) >= 1:
        t = prec - 1 + len(whole)
    else:
        shift = len(frac) - len(frac.lstrip('0')) + 1
        t = max(prec, shift) - shift
    scale = 10 ** t
    q = -((-scale * y.denominator) // abs(y.numerator)) - 1   # ceil(scale / |y|) - 1
    reciprocal = Fraction(q, scale) * (1 if y > 0 else -1)
    print(normal(x * reciprocal))
)";
    SUB_EXPECTLINES(FUNC_RUNPYTHON(script, input.str()), ours, ops);
}

// ---------------------------------------------------------------------------
// Products by transforms against the Karatsuba products

TEST(LimbProducts, TransformsGiveTheKaratsubaProducts) {
    std::mt19937_64 rng(3003);
    // Random limbs, limbs all at the top of their range (the largest
    // coefficients the transforms must carry), and sparse ones.
    auto limbs = [&](size_t n, int kind) {
        LIMBS x(n);
        for (auto& l : x)
            l = kind == 0 ? static_cast<uint32_t>(rng() % LIMBBASE) : kind == 1 ? LIMBBASE - 1 : (rng() % 50 ? 0 : 7);
        x.back() = kind == 1 ? LIMBBASE - 1 : 1 + static_cast<uint32_t>(rng() % (LIMBBASE - 1));
        return x;
    };
    const size_t saved = LIMBSNTTFROM;
    const std::pair<size_t, size_t> sizes[] = {{1000, 1000},  {1024, 1025},   {2047, 2049},   {5000, 1000},
                                               {1200, 40000}, {32768, 32769}, {70001, 65536}, {3000, 3000}};
    for (const auto& [na, nb] : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            const LIMBS a = limbs(na, kind), b = limbs(nb, kind);
            LIMBSNTTFROM = SIZE_MAX;
            const LIMBS plain = FUNC_LIMBSMUL(a, b);
            LIMBSNTTFROM = 1000;
            // The processor's vector kernels, and the plain loops.
            for (bool kernels : {true, false}) {
                NTTKERNELS = kernels;
                ASSERT_TRUE(FUNC_LIMBSMUL(a, b) == plain) << na << " x " << nb << " kind " << kind << " " << kernels;
            }
            NTTKERNELS = true;
        }
    }
    // Short transforms, where the narrow passes are all there is.
    LIMBSNTTFROM = SIZE_MAX;
    for (size_t na : {1, 2, 3, 5, 8, 9, 16, 17, 40}) {
        for (bool kernels : {true, false}) {
            const LIMBS a = limbs(na, 0), b = limbs(na + 3, 1);
            LIMBS r(a.size() + b.size());
            NTTKERNELS = kernels;
            SUB_NTTMUL(a.data(), a.size(), b.data(), b.size(), r.data());
            NTTKERNELS = true;
            while (!r.empty() && r.back() == 0) r.pop_back();
            ASSERT_TRUE(r == FUNC_LIMBSMUL(a, b)) << na << " " << kernels;
        }
    }
    LIMBSNTTFROM = saved;
}

// ---------------------------------------------------------------------------
// Long division on limbs where the estimated quotient digit is too large

TEST(LimbDivision, QuotientAndRemainderHold) {
    // Limbs at the edges of their range make the estimate of a quotient limb
    // from the top limbs miss; q * v <= u < (q + 1) * v must hold all the same.
    std::mt19937_64 rng(3001);
    const uint32_t edges[] = {0, 1, 2, LIMBBASE / 2 - 1, LIMBBASE / 2, LIMBBASE / 2 + 1, LIMBBASE - 2, LIMBBASE - 1};
    auto limbs = [&](size_t n) {
        LIMBS x(n);
        for (auto& l : x) l = rng() % 3 == 0 ? static_cast<uint32_t>(rng() % LIMBBASE) : edges[rng() % 8];
        while (!x.empty() && x.back() == 0) x.pop_back();
        return x;
    };
    for (int i = 0; i < 200000; ++i) {
        const LIMBS v = limbs(1 + rng() % 4);
        const LIMBS u = limbs(1 + rng() % 8);
        if (v.empty()) continue;
        const LIMBS q = FUNC_LIMBSDIV(u, v);
        const LIMBS qv = FUNC_LIMBSMUL(q, v);
        ASSERT_LE(FUNC_LIMBSCOMPARE(qv, u), 0) << FUNC_LIMBSTODIGITS(u) << " / " << FUNC_LIMBSTODIGITS(v);
        ASSERT_GT(FUNC_LIMBSCOMPARE(FUNC_LIMBSADD(qv, v), u), 0)
            << FUNC_LIMBSTODIGITS(u) << " / " << FUNC_LIMBSTODIGITS(v);
    }
}

TEST(LimbDivision, LongQuotientsAndDivisors) {
    // Long operands divide through a reciprocal; the result must be the same
    // whole part as long division gives.
    std::mt19937_64 rng(3002);
    auto limbs = [&](size_t n, bool edges) {
        LIMBS x(n);
        for (auto& l : x) {
            l = static_cast<uint32_t>(rng() % LIMBBASE);
            if (edges && rng() % 2) l = rng() % 2 ? LIMBBASE - 1 : 0;
        }
        x.back() = 1 + static_cast<uint32_t>(rng() % (LIMBBASE - 1));
        return x;
    };
    for (int i = 0; i < 60; ++i) {
        const size_t n = 100 + rng() % 1500, q = 100 + rng() % 1500;
        const LIMBS v = limbs(n, i % 2 == 0);
        // Every other dividend is a run of nines (the dividend of reciprocals),
        // of whole limbs or not.
        const LIMBS u =
            i % 2 == 1
                ? FUNC_LIMBSNINES(static_cast<int64_t>((n + q) * LIMBDIGITS) - (i % 4 == 1 ? 0 : int64_t(rng() % 9)))
                : limbs(n + q, i % 4 == 0);
        const LIMBS quotient = FUNC_LIMBSDIV(u, v);
        const LIMBS product = FUNC_LIMBSMUL(quotient, v);
        ASSERT_LE(FUNC_LIMBSCOMPARE(product, u), 0) << "sizes " << u.size() << " / " << n;
        ASSERT_GT(FUNC_LIMBSCOMPARE(FUNC_LIMBSADD(product, v), u), 0) << "sizes " << u.size() << " / " << n;
    }
}

TEST(LimbDivision, EstimatesNearTheQuotientGiveIt) {
    // Each estimate from nine below to nine above the quotient (none below
    // zero); the last limbs of edge values, where the remainder's sign is
    // read, included.
    std::mt19937_64 rng(3003);
    for (int i = 0; i < 300; ++i) {
        LIMBS v(1 + rng() % 30), u(v.size() + rng() % 30);
        for (auto& l : v) l = rng() % 3 ? static_cast<uint32_t>(rng() % LIMBBASE) : LIMBBASE - 1;
        for (auto& l : u) l = rng() % 3 ? static_cast<uint32_t>(rng() % LIMBBASE) : (rng() % 2 ? LIMBBASE - 1 : 0);
        v.back() = 1 + static_cast<uint32_t>(rng() % (LIMBBASE - 1));
        u.back() = 1 + static_cast<uint32_t>(rng() % (LIMBBASE - 1));
        const LIMBS q = FUNC_LIMBSDIV(u, v);  // long division at these sizes
        for (int e = -9; e <= 9; ++e) {
            const LIMBS step{static_cast<uint32_t>(std::abs(e))};
            if (e < 0 && FUNC_LIMBSCOMPARE(q, step) < 0) continue;
            const LIMBS estimate = e < 0 ? FUNC_LIMBSSUB(q, step) : FUNC_LIMBSADD(q, step);
            ASSERT_TRUE(FUNC_LIMBSDIVFROM(u, v, estimate) == q) << i << " off by " << e;
        }
    }
}

// Long products and divisions ask the stop hook as they go and end at once
// when it says stop; short ones finish before it is ever asked, and without
// a hook nothing stops.
TEST(BigNumStop, LongWorkEndsWhenTheHookSaysStop) {
    const std::string A(200000, '7'), B(100000, '3');
    SUB_SETNUMBERSTOPHOOK([] { return true; });
    EXPECT_EQ(FUNC_BIGNUMMUL(A, A), "{`ERROR: Stopped in InternalMul.'}");
    EXPECT_EQ(FUNC_BIGNUMDIV(A, B, 300000), "{`ERROR: Stopped in InternalInv.'}");
    EXPECT_EQ(FUNC_BIGNUMMUL("12", "-3.5"), "-42.0");
    SUB_SETNUMBERSTOPHOOK(nullptr);
    const std::string PRODUCT = FUNC_BIGNUMMUL(A, B);
    SUB_SETNUMBERSTOPHOOK(FUNC_MAVLETMUSTSTOP);
    // 7...7 (200,000 sevens) times 3...3 (100,000 threes), as python3's
    // integers give it: 300,000 digits, "259259259259..." to
    // "...740740740741".
    ASSERT_EQ(PRODUCT.size(), size_t(1 + 300000 + 2)) << PRODUCT.substr(0, 20);
    EXPECT_EQ(PRODUCT.substr(0, 13), "+259259259259");
    EXPECT_EQ(PRODUCT.substr(PRODUCT.size() - 14), "740740740741.0");
}

}  // namespace
