// Numeric, plot and exact-arithmetic built-ins.
//
// The numeric built-ins compute in double precision and answer plain number
// text ("2", ".5", "-.25", "1D+20"); all but "greater" take only a number (or
// an empty slot) as their first argument and otherwise leave the evaluated
// argument group as the result. The plot built-ins read their numbers and
// hand over to the plotters; the exact-arithmetic built-ins hand their first
// two arguments as they are to the decimal-string routines.
#include <cmath>
#include <iterator>

#include "mavlet/evaluator/builtins.h"
#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/numbers.h"
#include "mavlet/primitives/scanning.h"
#include "platform/platform.h"

namespace {

// e to a larger power does not fit a double.
constexpr double EULLIMIT = 709.782712893;

// The number guard: a number or an empty text.
bool FUNC_NUMBERGUARD(const std::string& VALUE) { return FUNC_TYPECHECK(VALUE) == "number"; }

double FUNC_SLOTDOUBLE(const std::string& SLOT) { return static_cast<double>(ParseNumber(SLOT)); }

// The answer of a computing built-in: the plain number text of a finite
// value; a value beyond the double range, or none at all, is an error value
// that names the built-in.
std::string FUNC_NUMERICRESULT(const char* NAME, double VALUE) {
    if (std::isfinite(VALUE)) return FUNC_PLAINNUMBERTEXT(VALUE);
    return std::string("{`ERROR: Result out of range sent to ") + NAME + "().'}";
}

// The one-argument numeric built-ins: guard, read x, answer the value of
// the function.
void SUB_NUMERIC(BUILTINFRAME& F, const char* NAME, double (*FUNCTION)(double)) {
    if (!FUNC_NUMBERGUARD(F.SLOT[1])) return;
    F.GROUP = FUNC_NUMERICRESULT(NAME, FUNCTION(FUNC_SLOTDOUBLE(F.SLOT[1])));
}

double FUNC_SGNVALUE(double X) { return X > 0 ? 1.0 : (X < 0 ? -1.0 : 0.0); }
// The generator's single-precision value times y.
double FUNC_RANDVALUE(double Y) { return static_cast<double>(static_cast<float>(NextRandom())) * Y; }

void SUB_BUILTINABS(BUILTINFRAME& F) {
    SUB_NUMERIC(F, "abs", [](double X) { return std::fabs(X); });
}
void SUB_BUILTINATAN(BUILTINFRAME& F) {
    SUB_NUMERIC(F, "atan", [](double X) { return std::atan(X); });
}
void SUB_BUILTINCOS(BUILTINFRAME& F) {
    SUB_NUMERIC(F, "cos", [](double X) { return std::cos(X); });
}
void SUB_BUILTININT(BUILTINFRAME& F) {
    SUB_NUMERIC(F, "int", [](double X) { return std::floor(X); });
}
void SUB_BUILTINRAND(BUILTINFRAME& F) { SUB_NUMERIC(F, "rand", FUNC_RANDVALUE); }
void SUB_BUILTINSGN(BUILTINFRAME& F) { SUB_NUMERIC(F, "sgn", FUNC_SGNVALUE); }
void SUB_BUILTINSIN(BUILTINFRAME& F) {
    SUB_NUMERIC(F, "sin", [](double X) { return std::sin(X); });
}
void SUB_BUILTINTAN(BUILTINFRAME& F) {
    SUB_NUMERIC(F, "tan", [](double X) { return std::tan(X); });
}

// "atan2": the angle of the point (slot 2, slot 1); both slots guarded.
void SUB_BUILTINATAN2(BUILTINFRAME& F) {
    if (!FUNC_NUMBERGUARD(F.SLOT[1]) || !FUNC_NUMBERGUARD(F.SLOT[2])) return;
    F.GROUP = FUNC_NUMERICRESULT("atan2", std::atan2(FUNC_SLOTDOUBLE(F.SLOT[1]), FUNC_SLOTDOUBLE(F.SLOT[2])));
}

// "eul": e to the x in extended precision. A power that does not fit is the
// run-time error "Overflow", and "0" when the user goes on.
void SUB_BUILTINEUL(BUILTINFRAME& F) {
    if (!FUNC_NUMBERGUARD(F.SLOT[1])) return;
    const double X = FUNC_SLOTDOUBLE(F.SLOT[1]);
    if (X > EULLIMIT) {
        RaiseError(6, "Overflow: eul of " + FUNC_PLAINNUMBERTEXT(X));
        F.GROUP = "0";
        return;
    }
    F.GROUP = FUNC_NUMERICRESULT("eul", static_cast<double>(std::exp(static_cast<long double>(X))));
}

// "greater": no guard; the two numbers compared in extended precision.
void SUB_BUILTINGREATER(BUILTINFRAME& F) { F.GROUP = ParseNumber(F.SLOT[1]) > ParseNumber(F.SLOT[2]) ? "1" : "0"; }

// "ln" of a value of 0 or less and "sqrt" of a negative value answer their
// error values.
void SUB_BUILTINLN(BUILTINFRAME& F) {
    if (!FUNC_NUMBERGUARD(F.SLOT[1])) return;
    const double X = FUNC_SLOTDOUBLE(F.SLOT[1]);
    F.GROUP = X > 0 ? FUNC_NUMERICRESULT("ln", std::log(X)) : "{`ERROR: Negative argument sent to ln().'}";
}

void SUB_BUILTINSQRT(BUILTINFRAME& F) {
    if (!FUNC_NUMBERGUARD(F.SLOT[1])) return;
    const double X = FUNC_SLOTDOUBLE(F.SLOT[1]);
    F.GROUP = X >= 0 ? FUNC_NUMERICRESULT("sqrt", std::sqrt(X)) : "{`ERROR: Negative argument sent to sqrt().'}";
}

// "unf": a normal number rewritten as plain number text, textually:
// "+0.0" is "0", "+0." and "-0." lose their zero, a leading "+" and a
// trailing ".0" go. Another kind comes back as slot 1.
void SUB_BUILTINUNF(BUILTINFRAME& F) {
    std::string S = F.SLOT[1];
    if (!FUNC_NUMBERGUARD(S)) {
        F.GROUP = S;
        return;
    }
    const size_t FIRST = S.find_first_not_of(' ');
    S = FIRST == std::string::npos ? std::string() : S.substr(FIRST, S.find_last_not_of(' ') - FIRST + 1);
    if (S == "+0.0") {
        F.GROUP = "0";
        return;
    }
    if (S.starts_with("+0.")) S = "." + S.substr(3);
    if (S.starts_with("-0.")) S = "-." + S.substr(3);
    if (S.starts_with('+')) S.erase(0, 1);
    if (S.size() >= 2 && S.compare(S.size() - 2, 2, ".0") == 0) S.erase(S.size() - 2);
    F.GROUP = S;
}

// The plot built-ins: no guard; missing sizes read as 0 (the plotter's
// default) and a missing labels argument as 0 (no labels).
void SUB_BUILTINPLOT(BUILTINFRAME& F) {
    F.GROUP =
        FUNC_PLOTASCII(F.SLOT[1], FUNC_SLOTDOUBLE(F.SLOT[2]), FUNC_SLOTDOUBLE(F.SLOT[3]), FUNC_SLOTDOUBLE(F.SLOT[4]),
                       FUNC_SLOTSHORT(F.SLOT[5]), FUNC_SLOTSHORT(F.SLOT[6]), FUNC_SLOTSHORT(F.SLOT[7]));
}

void SUB_BUILTINSCATTER(BUILTINFRAME& F) {
    F.GROUP =
        FUNC_PLOTSCATTER(F.SLOT[1], FUNC_SLOTSHORT(F.SLOT[2]), FUNC_SLOTSHORT(F.SLOT[3]), FUNC_SLOTSHORT(F.SLOT[4]));
}

void SUB_BUILTINHIST(BUILTINFRAME& F) { F.GROUP = FUNC_HISTASCII(F.SLOT[1], FUNC_SLOTSHORT(F.SLOT[2])); }

// The exact-arithmetic built-ins: slots 1 and 2 as they are.
void SUB_BUILTINLARGEADD(BUILTINFRAME& F) { F.GROUP = FUNC_BIGNUMADD(F.SLOT[1], F.SLOT[2]); }
void SUB_BUILTINLARGESUB(BUILTINFRAME& F) { F.GROUP = FUNC_BIGNUMSUB(F.SLOT[1], F.SLOT[2]); }
void SUB_BUILTINLARGEMUL(BUILTINFRAME& F) { F.GROUP = FUNC_BIGNUMMUL(F.SLOT[1], F.SLOT[2]); }
void SUB_BUILTINLARGEABS(BUILTINFRAME& F) { F.GROUP = FUNC_BIGNUMABS(F.SLOT[1]); }
void SUB_BUILTINLARGESCI(BUILTINFRAME& F) { F.GROUP = FUNC_BIGNUMSCI(F.SLOT[1]); }
void SUB_BUILTINLARGEUNSCI(BUILTINFRAME& F) { F.GROUP = FUNC_BIGNUMUNSCI(F.SLOT[1]); }

// "largediv": the precision is the two arguments' lengths together, at
// least 16. The sum is not cut to 16 bits: operands that long still get a
// precision that reaches their digits.
void SUB_BUILTINLARGEDIV(BUILTINFRAME& F) {
    const int64_t PRECISION = std::max<int64_t>(16, int64_t(F.SLOT[1].size() + F.SLOT[2].size()));
    F.GROUP = FUNC_BIGNUMDIV(F.SLOT[1], F.SLOT[2], PRECISION);
}

}  // namespace

std::string FUNC_PLAINNUMBERTEXT(double VALUE) { return FormatNumberPlain(VALUE); }

int16_t FUNC_SLOTSHORT(const std::string& SLOT) {
    const float VALUE = static_cast<float>(ParseNumber(SLOT));
    if (!std::isfinite(VALUE)) return 0;
    // The low 16 bits of the nearest integer (ties to even); fmod is exact
    // and keeps them for values beyond every integer type.
    const double LOW = std::fmod(std::nearbyint(static_cast<double>(VALUE)), 65536.0);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(LOW) & 0xFFFF));
}

extern const BUILTINENTRY NUMERICBUILTINS[] = {
    {"abs", SUB_BUILTINABS},   {"atan", SUB_BUILTINATAN},       {"atan2", SUB_BUILTINATAN2}, {"cos", SUB_BUILTINCOS},
    {"eul", SUB_BUILTINEUL},   {"greater", SUB_BUILTINGREATER}, {"int", SUB_BUILTININT},     {"ln", SUB_BUILTINLN},
    {"rand", SUB_BUILTINRAND}, {"sgn", SUB_BUILTINSGN},         {"sin", SUB_BUILTINSIN},     {"sqrt", SUB_BUILTINSQRT},
    {"tan", SUB_BUILTINTAN},   {"unf", SUB_BUILTINUNF},
};
extern const size_t NUMERICBUILTINCOUNT = std::size(NUMERICBUILTINS);

extern const BUILTINENTRY PLOTBUILTINS[] = {
    {"plot", SUB_BUILTINPLOT},
    {"scatter", SUB_BUILTINSCATTER},
    {"hist", SUB_BUILTINHIST},
};
extern const size_t PLOTBUILTINCOUNT = std::size(PLOTBUILTINS);

extern const BUILTINENTRY EXACTBUILTINS[] = {
    {"largeadd", SUB_BUILTINLARGEADD},     {"largesub", SUB_BUILTINLARGESUB}, {"largemul", SUB_BUILTINLARGEMUL},
    {"largediv", SUB_BUILTINLARGEDIV},     {"largeabs", SUB_BUILTINLARGEABS}, {"largesci", SUB_BUILTINLARGESCI},
    {"largeunsci", SUB_BUILTINLARGEUNSCI},
};
extern const size_t EXACTBUILTINCOUNT = std::size(EXACTBUILTINS);
