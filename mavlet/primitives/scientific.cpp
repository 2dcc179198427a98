// Absolute value and scientific form: routines that move digits, points and
// signs of number texts without calculating.
#include "mavlet/primitives/numbers.h"
#include "mavlet/primitives/scanning.h"

namespace {

// Largest exponent magnitude that FUNC_BIGNUMUNSCI writes out in full.
constexpr int64_t MAXUNSCIEXPONENT = 10000000;

// The normal number of a whole number: its sign, its digits and ".0".
std::string FUNC_WHOLENUMBERTEXT(int64_t k) {
  const uint64_t magnitude = k < 0 ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
  return (k < 0 ? "-" : "+") + std::to_string(magnitude) + ".0";
}

// The value of c as a digit of the given base, or -1.
int FUNC_BASEDIGIT(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The number at the start of t, read as the number reader reads it (blanks
// and tabs skipped anywhere; "&H", "&O" or "&B" and hexadecimal, octal or
// binary digits; or a sign, digits with at most one point, and an exponent
// mark "D", "E" or "F" in either case with its own sign and digits; it stops
// at the first other character, and a text without digits there reads as
// 0), rounded to a whole number with ties to even. Worked out on the digits
// themselves, so exactly and whatever the locale. False when the magnitude
// exceeds limit.
bool FUNC_ROUNDEDLEADINGNUMBER(const std::string& t, int64_t limit, int64_t& out) {
  size_t i = 0;
  auto peek = [&]() -> char {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return i < t.size() ? t[i] : '\0';
  };
  out = 0;
  if (peek() == '&') {
    ++i;
    const char mark = peek();
    const int base = (mark == 'H' || mark == 'h') ? 16 : (mark == 'O' || mark == 'o') ? 8
                                                     : (mark == 'B' || mark == 'b') ? 2 : 0;
    if (base == 0) return true;
    ++i;
    for (int d; (d = FUNC_BASEDIGIT(peek(), base)) >= 0; ++i) {
      out = out * base + d;
      if (out > limit) return false;
    }
    return true;
  }
  bool negative = false;
  if (peek() == '+' || peek() == '-') negative = t[i++] == '-';
  std::string digits;  // every digit, the point left out
  int64_t whole = 0;   // how many of them stand before the point
  bool point = false;
  for (char c = peek(); FUNC_BASEDIGIT(c, 10) >= 0 || (c == '.' && !point); c = peek()) {
    if (c == '.') {
      point = true;
    } else {
      digits += c;
      if (!point) ++whole;
    }
    ++i;
  }
  if (digits.empty()) return true;
  if (const char mark = peek();
      mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd' || mark == 'F' || mark == 'f') {
    ++i;
    bool down = false;
    if (peek() == '+' || peek() == '-') down = t[i++] == '-';
    int64_t power = 0;
    for (char c = peek(); FUNC_BASEDIGIT(c, 10) >= 0; c = peek()) {
      if (power < 1000000000) power = power * 10 + (c - '0');
      ++i;
    }
    whole += down ? -power : power;
  }
  // The whole part is digits[0 .. whole), with zeros beyond the end of
  // digits; the digits from position whole on decide the rounding.
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return true;
  const int64_t from = static_cast<int64_t>(first);
  if (whole - from > 18) return false;
  int64_t value = 0;
  for (int64_t k = from; k < whole; ++k) {
    value = value * 10 + (k < static_cast<int64_t>(digits.size()) ? digits[static_cast<size_t>(k)] - '0' : 0);
  }
  if (whole >= 0 && static_cast<size_t>(whole) < digits.size()) {
    const size_t at = static_cast<size_t>(whole);
    const bool above = digits.find_first_not_of('0', at + 1) != std::string::npos;
    if (digits[at] > '5' || (digits[at] == '5' && (above || value % 2 == 1))) ++value;
  }
  if (value > limit) return false;
  out = negative ? -value : value;
  return true;
}

}  // namespace

std::string FUNC_BIGNUMABS(const std::string& a) {
  std::string x = FUNC_REPAIRFORMAT(a);
  if (x[0] == '-') x[0] = '+';
  return x;
}

std::string FUNC_BIGNUMSCI(const std::string& a) {
  const std::string x = FUNC_REPAIRFORMAT(a);
  const std::string zero = "<+0.0,+0.0>";
  if (x == "+0.0") return zero;
  if (FUNC_READMANYCHARACTER(x, 2, 3) == "0.") {
    // Below 1: the first significant digit moves in front of the point.
    const size_t first = x.find_first_not_of('0', 3);
    if (first == std::string::npos) return zero;
    const int64_t k = static_cast<int64_t>(first) + 1;
    const std::string mantissa = FUNC_REPAIRFORMAT(x.substr(0, 1) + x[first] + "." + x.substr(first + 1));
    return "<" + mantissa + "," + FUNC_WHOLENUMBERTEXT(3 - k) + ">";
  }
  // 1 or more: the point moves behind the first digit, and the trailing
  // zeros of the digits go (one digit at least stays behind the point).
  const int64_t k = FUNC_GETDECIMALPOS(x);
  std::string d = FUNC_REMOVEDECIMAL(x);
  while (d.size() >= 4 && d.back() == '0') d.pop_back();
  const std::string mantissa = d.substr(0, 2) + "." + d.substr(2);
  return "<" + mantissa + "," + FUNC_WHOLENUMBERTEXT(k - 3) + ">";
}

std::string FUNC_BIGNUMUNSCI(const std::string& v) {
  const std::string m = FUNC_RETURNELEMENT(v, 1, ",");
  int64_t e = 0;
  if (!FUNC_ROUNDEDLEADINGNUMBER(FUNC_RETURNELEMENT(v, 2, ","), MAXUNSCIEXPONENT, e)) {
    return "{`ERROR: Exponent out of range passed to BigNumUnsci.'}";
  }
  if (e == 0) return m;
  const std::string sign = FUNC_READONECHARACTER(m, 1);
  std::string g = FUNC_REPLACEWORD(FUNC_READMANYCHARACTER(m, 2, static_cast<int64_t>(m.size())), ".", "", -1);
  if (e > 0) {
    const size_t whole = static_cast<size_t>(e) + 1;
    if (g.size() < whole + 1) g.append(whole + 1 - g.size(), '0');
    return sign + g.substr(0, whole) + "." + g.substr(whole);
  }
  return sign + "0." + std::string(static_cast<size_t>(-e - 1), '0') + FUNC_REMOVEZEROSRIGHT(g);
}
