// Absolute value and scientific form: routines that move digits, points and
// signs of number texts without calculating.
#include <cmath>

#include "mavlet/primitives/numbers.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

// Largest exponent magnitude that FUNC_BIGNUMUNSCI writes out in full.
constexpr int64_t MAXUNSCIEXPONENT = 10000000;

// The normal number of a whole number: its sign, its digits and ".0".
std::string FUNC_WHOLENUMBERTEXT(int64_t k) {
    const uint64_t magnitude = k < 0 ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
    return (k < 0 ? "-" : "+") + std::to_string(magnitude) + ".0";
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
    // The exponent is read as any number text is, rounded with ties to even.
    const long double exponent = std::nearbyint(ParseNumber(FUNC_RETURNELEMENT(v, 2, ",")));
    if (!(std::fabs(exponent) <= MAXUNSCIEXPONENT)) {
        return "{`ERROR: Exponent out of range passed to BigNumUnsci.'}";
    }
    const int64_t e = static_cast<int64_t>(exponent);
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
