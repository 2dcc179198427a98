// Number strings and normal form; absolute value and scientific form.
#include "mavlet/primitives/numbers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One input string and the output expected for it; the RepairFormat, BigNumAbs, BigNumSci and
// BigNumUnsci tables all use this pair.
struct TextCase {
    std::string in;
    std::string out;
};

// The cases show these rules: empty text or a lone sign becomes "+0.0", and negative zero loses
// its minus. A second sign stays only after a leading "-" (so "-+5" keeps it, while "+-5" gives
// "-5.0"). Characters that are not digits are kept and padded like digits.
TEST(RepairFormat, GivesTheNormalNumber) {
    const std::vector<TextCase> cases = {
        {"5", "+5.0"},
        {".5", "+0.5"},
        {"-007.50", "-7.5"},
        {"-0", "+0.0"},
        {"", "+0.0"},
        {"100", "+100.0"},
        {"12.3400", "+12.34"},
        {"+007", "+7.0"},
        {"-0.00", "+0.0"},
        {"00", "+0.0"},
        {"0.", "+0.0"},
        {"+", "+0.0"},
        {"-", "+0.0"},
        {".", "+0.0"},
        {"5.", "+5.0"},
        {"0.0001", "+0.0001"},
        {"+-5", "-5.0"},
        {"-+5", "-+5.0"},
        {"--5", "--5.0"},
        {"-12.", "-12.0"},
        {"-.250", "-0.25"},
        {"1000.0001", "+1000.0001"},
        // other characters pass through
        {"abc", "+abc.0"},
        {"1.2.3", "+1.2.3"},
        {" 5", "+ 5.0"},
    };
    // Each case is checked twice, because the normal form must be a fixed point: repairing an
    // output again must leave it unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(FUNC_REPAIRFORMAT(c.in), c.out) << "input <" << c.in << ">";
        EXPECT_EQ(FUNC_REPAIRFORMAT(c.out), c.out) << "normal form of <" << c.out << "> is stable";
    }
}

// A 100,000-digit integer part and a 70,000-zero fraction both pass through, so the leading- and
// trailing-zero stripping has no length limit.
TEST(RepairFormat, HandlesLongNumbers) {
    const std::string digits(100000, '7');
    EXPECT_EQ(FUNC_REPAIRFORMAT("-000" + digits + ".5000"), "-" + digits + ".5");
    EXPECT_EQ(FUNC_REPAIRFORMAT("." + std::string(70000, '0') + "1"), "+0." + std::string(70000, '0') + "1");
}

// Positions are 1-based and refer to the first "." only, so "12.5.1" gives 3. No point, including
// empty text, gives -1.
TEST(NumberStrings, DecimalPosition) {
    EXPECT_EQ(FUNC_GETDECIMALPOS("12.5.1"), 3);
    EXPECT_EQ(FUNC_GETDECIMALPOS("125"), -1);
    EXPECT_EQ(FUNC_GETDECIMALPOS(""), -1);
    EXPECT_EQ(FUNC_GETDECIMALPOS(".5"), 1);
}

// The arguments are text, piece, a 1-based position the piece is inserted before, and a count of
// copies. A position past the end appends, a position of 0 or below prepends, and a count of 0 or
// below changes nothing.
TEST(NumberStrings, InsertCharacter) {
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "0", 2, 3), "+0005.0");
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "0", 99, 2), "+5.000");
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "0", 5, 1), "+5.00");
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "ab", 0, 2), "abab+5.0");
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "0", -3, 1), "0+5.0");
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "0", 2, 0), "+5.0");
    EXPECT_EQ(FUNC_INSERTCHARACTER("+5.0", "0", 2, -4), "+5.0");
    EXPECT_EQ(FUNC_INSERTCHARACTER("", ".", 3, 1), ".");
}

// Both bounds are 1-based and inclusive, and the upper bound is clamped to the end. A lower bound
// of 0, a lower bound above the upper, or one past the end gives empty text. A single-character
// read outside 1..length is also empty.
TEST(NumberStrings, ReadCharacters) {
    EXPECT_EQ(FUNC_READMANYCHARACTER("abcdef", 2, 4), "bcd");
    EXPECT_EQ(FUNC_READMANYCHARACTER("abcdef", 4, 99), "def");
    EXPECT_EQ(FUNC_READMANYCHARACTER("abcdef", 0, 3), "");
    EXPECT_EQ(FUNC_READMANYCHARACTER("abcdef", 4, 3), "");
    EXPECT_EQ(FUNC_READMANYCHARACTER("abcdef", 7, 9), "");
    EXPECT_EQ(FUNC_READMANYCHARACTER("abcdef", 3, 3), "c");
    EXPECT_EQ(FUNC_READONECHARACTER("abc", 1), "a");
    EXPECT_EQ(FUNC_READONECHARACTER("abc", 3), "c");
    EXPECT_EQ(FUNC_READONECHARACTER("abc", 0), "");
    EXPECT_EQ(FUNC_READONECHARACTER("abc", 4), "");
    EXPECT_EQ(FUNC_READONECHARACTER("", 1), "");
}

// RemoveCharacter leaves the text unchanged outside 1..length. RemoveDecimal drops only the first
// point. RemoveSign drops one leading sign and nothing else. ReverseSign swaps a leading sign or
// prefixes "-", so "+0.0" becomes "-0.0" without any normalising.
TEST(NumberStrings, RemoveCharactersAndSigns) {
    EXPECT_EQ(FUNC_REMOVECHARACTER("abc", 2), "ac");
    EXPECT_EQ(FUNC_REMOVECHARACTER("abc", 1), "bc");
    EXPECT_EQ(FUNC_REMOVECHARACTER("abc", 3), "ab");
    EXPECT_EQ(FUNC_REMOVECHARACTER("abc", 0), "abc");
    EXPECT_EQ(FUNC_REMOVECHARACTER("abc", 4), "abc");
    EXPECT_EQ(FUNC_REMOVEDECIMAL("1.2.3"), "12.3");
    EXPECT_EQ(FUNC_REMOVEDECIMAL("123"), "123");
    EXPECT_EQ(FUNC_REMOVESIGN("--5"), "-5");
    EXPECT_EQ(FUNC_REMOVESIGN("+5"), "5");
    EXPECT_EQ(FUNC_REMOVESIGN("5-"), "5-");
    EXPECT_EQ(FUNC_REMOVESIGN(""), "");
    EXPECT_EQ(FUNC_REVERSESIGN("7"), "-7");
    EXPECT_EQ(FUNC_REVERSESIGN(""), "-");
    EXPECT_EQ(FUNC_REVERSESIGN("+"), "-");
    EXPECT_EQ(FUNC_REVERSESIGN("-"), "+");
    EXPECT_EQ(FUNC_REVERSESIGN("-2.5"), "+2.5");
    EXPECT_EQ(FUNC_REVERSESIGN("+0.0"), "-0.0");
    EXPECT_EQ(FUNC_REVERSESIGN("x-1"), "-x-1");
}

// RemoveZerosLeft deletes the run of zeros that begins at the 1-based position, so "500" at 2
// gives "5". Nothing is deleted if that character is not a zero or the position is out of range.
// RemoveZerosRight strips trailing "0" characters only, so "10a0" loses just its final zero.
TEST(NumberStrings, RemoveZeros) {
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("00.50", 1), ".50");
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("000", 1), "");
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("+0070", 2), "+70");
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("+0070", 1), "+0070");
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("500", 2), "5");
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("00", 0), "00");
    EXPECT_EQ(FUNC_REMOVEZEROSLEFT("00", 3), "00");
    EXPECT_EQ(FUNC_REMOVEZEROSRIGHT("0.0"), "0.");
    EXPECT_EQ(FUNC_REMOVEZEROSRIGHT("1.000"), "1.");
    EXPECT_EQ(FUNC_REMOVEZEROSRIGHT("100"), "1");
    EXPECT_EQ(FUNC_REMOVEZEROSRIGHT("000"), "");
    EXPECT_EQ(FUNC_REMOVEZEROSRIGHT(""), "");
    EXPECT_EQ(FUNC_REMOVEZEROSRIGHT("10a0"), "10a");
}

// The answer is a word rather than a number. Comparison is by value, so leading zeros do not count
// ("010" beats "9"), and a leading "+" is accepted. Values beyond 64 bits still compare. Equal
// values, empty texts, or a non-digit give "neither".
TEST(NumberStrings, SelectLargerInteger) {
    struct Case {
        std::string a, b, out;
    };
    const std::vector<Case> cases = {
        {"100", "99", "first"},  {"20", "20", "neither"}, {"19", "20", "second"},
        {"", "", "neither"},     {"010", "9", "first"},   {"+12", "+13", "second"},
        {"99", "100", "second"}, {"5a", "50", "neither"}, {"987654321987654321", "987654321987654322", "second"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_SELECTLARGERINTEGER(c.a, c.b), c.out) << c.a << " vs " << c.b;
}

// ---------------------------------------------------------------------------
// Absolute value and scientific form

TEST(BigNumAbs, GivesTheNormalMagnitude) {
    // Non-numbers such as "abc" go through the same normalising steps and come back padded, not as
    // an error value.
    const std::vector<TextCase> cases = {
        {"-0.50", "+0.5"}, {"7", "+7.0"},          {"-0", "+0.0"},    {"", "+0.0"}, {"+3", "+3.0"},
        {"-0.0", "+0.0"},  {"-0012.300", "+12.3"}, {"abc", "+abc.0"},  // not a number: the same steps, no error
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_BIGNUMABS(c.in), c.out) << "input <" << c.in << ">";
}

// The result is "<mantissa,exponent>", both in normal form, and every zero form gives
// "<+0.0,+0.0>". For 0.000125 the first nonzero digit lies four places after the point, so the
// exponent is -4 and the mantissa is 1.25.
TEST(BigNumSci, GivesTheScientificPair) {
    const std::vector<TextCase> cases = {
        {"0", "<+0.0,+0.0>"},
        {"-0.000", "<+0.0,+0.0>"},
        {"", "<+0.0,+0.0>"},
        {"5", "<+5.0,+0.0>"},
        {"-5", "<-5.0,+0.0>"},
        {"100", "<+1.0,+2.0>"},
        {"123.45", "<+1.2345,+2.0>"},
        {"10.05", "<+1.005,+1.0>"},
        {"0.5", "<+5.0,-1.0>"},
        {"-0.0012", "<-1.2,-3.0>"},
        {"0.000125", "<+1.25,-4.0>"},
        {"1000000", "<+1.0,+6.0>"},
        {"-100.5", "<-1.005,+2.0>"},
        {"9.99", "<+9.99,+0.0>"},
        {"1", "<+1.0,+0.0>"},
        {"10", "<+1.0,+1.0>"},
        {"-1200", "<-1.2,+3.0>"},
        {"0.1", "<+1.0,-1.0>"},
        {"1230.0456", "<+1.2300456,+3.0>"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_BIGNUMSCI(c.in), c.out) << "input <" << c.in << ">";
}

// "3" followed by 40,000 zeros gives exponent 40000. With 40,000 zeros after the point, the "2"
// sits at place 40,001, giving exponent -40001.
TEST(BigNumSci, TakesLongNumbers) {
    const std::string zeros(40000, '0');
    EXPECT_EQ(FUNC_BIGNUMSCI("3" + zeros), "<+3.0,+40000.0>");
    EXPECT_EQ(FUNC_BIGNUMSCI("-0." + zeros + "25"), "<-2.5,-40001.0>");
}

// Neither part is normalised here: "<5,0>" stays "5" and a mantissa's trailing zeros survive. The
// exponent is read as a number and rounded ties-to-even (2.5→2, 3.5→4, -1.5→-2). A missing or
// unreadable exponent counts as 0.
TEST(BigNumUnsci, WritesThePairOut) {
    const std::vector<TextCase> cases = {
        {"<+1.2345,+2.0>", "+123.45"},
        {"<+1.0,+2.0>", "+100.0"},
        {"<+1.5,+1.0>", "+15.0"},
        {"<+1.2000,+1.0>", "+12.000"},
        {"<+5.0,+0.0>", "+5.0"},
        {"<5,0>", "5"},
        {"<+5.0,-1.0>", "+0.5"},
        {"<-1.2,-3.0>", "-0.0012"},
        {"<+7.0,+2.5>", "+700.0"},
        {"<+1.0,+3.5>", "+10000.0"},
        {"<+5.0>", "+5.0"},
        {"", ""},
        {"<+0.0,-3.0>", "+0.00"},
        {"<+0.0,-1.0>", "+0."},
        {"<+5.0,x>", "+5.0"},
        {"<1.5,+1.0>", "150.0"},
        {"<+1.0,+1.5>", "+100.0"},
        {"<+1.0,-2.5>", "+0.01"},
        {"<+1.0,1E1>", "+10000000000.0"},
        {"<+1.0,1d1>", "+10000000000.0"},
        // the exponent read as a number and rounded, ties to even
        {"<+1.0,-0.5>", "+1.0"},
        {"<+1.0,0.49>", "+1.0"},
        {"<+1.0,2.51>", "+1000.0"},
        {"<+1.0,-1.5>", "+0.01"},
        {"<+1.0,25E-1>", "+100.0"},
        {"<+1.0, 2>", "+100.0"},
        {"<+1.0,2x>", "+100.0"},
        {"<+1.0,.>", "+1.0"},
        {"<+1.0,1E-99999>", "+1.0"},
        // the number reader's other forms: an "F" exponent, "&H", "&O", "&B"
        {"<+1.0,1F1>", "+10000000000.0"},
        {"<+1.0,2.5f-1>", "+1.0"},
        {"<+1.0,&H2>", "+100.0"},
        {"<+1.0,&o7>", "+10000000.0"},
        {"<+1.0,& b 11>", "+1000.0"},
        {"<+1.0,&B12>", "+10.0"},
        {"<+1.0,&Hx>", "+1.0"},
        {"<+1.0,&X5>", "+1.0"},
        {"<+1.0,-&H2>", "+1.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FUNC_BIGNUMUNSCI(c.in), c.out) << "input <" << c.in << ">";
}

// Exponents of ±40,000 are written out in full. Much larger magnitudes, whether decimal, E-form or
// hexadecimal, give the error text instead of a number.
TEST(BigNumUnsci, LargeExponents) {
    EXPECT_EQ(FUNC_BIGNUMUNSCI("<+2.5,+40000.0>"), "+25" + std::string(39999, '0') + ".0");
    EXPECT_EQ(FUNC_BIGNUMUNSCI("<-2.5,-40001.0>"), "-0." + std::string(40000, '0') + "25");
    const std::string error = "{`ERROR: Exponent out of range passed to BigNumUnsci.'}";
    EXPECT_EQ(FUNC_BIGNUMUNSCI("<+1.0,+20000000.0>"), error);
    EXPECT_EQ(FUNC_BIGNUMUNSCI("<+1.0,-1E300>"), error);
    EXPECT_EQ(FUNC_BIGNUMUNSCI("<+1.0,1E99999>"), error);
    EXPECT_EQ(FUNC_BIGNUMUNSCI("<+1.0,&HFFFFFFFFFFFFFFFFFFFFFFFF>"), error);
}

// Random number strings of every shape, including zero forms, leading and
// trailing zeros and missing parts.
std::string FUNC_RANDOMNUMBERSTRING(std::mt19937_64& rng) {
    // The modulo keeps each pick in [0, n).
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(10));
        return s;
    };
    // The sign is chosen among none, "+" and "-", followed by zero to two leading zeros.
    std::string s = std::vector<std::string>{"", "+", "-"}[pick(3)];
    s += std::string(pick(3), '0');
    // A quarter of the time the integer part has no digits; otherwise it has 1 to 30.
    s += digits(pick(4) == 0 ? 0 : 1 + pick(30));
    // Three strings in four get a point. A third of those add up to seven zeros right after it,
    // then random digits, then up to two trailing zeros.
    if (pick(4) != 0) {
        s += ".";
        s += std::string(pick(3) == 0 ? pick(8) : 0, '0');
        s += digits(pick(4) == 0 ? 0 : 1 + pick(30));
        s += std::string(pick(3), '0');
    }
    return s;
}

TEST(BigNumSci, ReturnsFromTheScientificPair) {
    // The fixed seed makes any failing string repeat from run to run.
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 3000; ++i) {
        const std::string x = FUNC_RANDOMNUMBERSTRING(rng);
        const std::string pair = FUNC_BIGNUMSCI(x);
        // Converting to the pair and back must give exactly the repaired input, which covers
        // zeros, missing parts and padding.
        ASSERT_EQ(FUNC_BIGNUMUNSCI(pair), FUNC_REPAIRFORMAT(x)) << "input <" << x << "> pair " << pair;
        // The mantissa has one digit before its point, nonzero unless the
        // number is zero.
        const size_t comma = pair.find(',');
        // pair[0] is "<" and pair[1] is the sign, so pair[2] is the single mantissa digit and
        // pair[3] must be the point.
        ASSERT_EQ(pair[3], '.') << pair;
        ASSERT_TRUE(pair[2] != '0' || pair == "<+0.0,+0.0>") << pair;
        // substr(1, comma - 1) is the mantissa between "<" and ",", and it must already be in
        // normal form.
        ASSERT_EQ(FUNC_REPAIRFORMAT(pair.substr(1, comma - 1)), pair.substr(1, comma - 1)) << pair;
    }
}

}  // namespace
