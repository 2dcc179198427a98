// Exact decimal arithmetic on 10,000-digit operands: our addition,
// subtraction, multiplication and division (precision 10,000) beside GNU bc
// and python3's decimal module on the same operands.
//
// bc and python run as child processes on operand files. python times its
// own computation (time.perf_counter); for bc the time of a run that only
// reads the operands is subtracted from a run that also computes.
//
// Then products and quotients of 10,000 to 1,000,000 digits beside GMP in
// the same run: the product as "largemul" asks it, and the quotient as
// "largediv" asks it (precision the two lengths together), against GMP's
// product and GMP's quotient of the same numbers. GMP works on numbers it
// already holds (reading and writing decimal text is not timed there), and
// each of our results is checked against GMP's digits. Targets at
// 1,000,000 digits: the product within 1.5 times GMP's time, the quotient
// within 2 times. "bench_mavlet_bignum gmp" runs only this second table.
#include <gmp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "mavlet/primitives/numbers.h"

namespace {

namespace fs = std::filesystem;

constexpr int DIGITS = 10000;
constexpr int64_t PRECISION = 10000;

std::string FUNC_RANDOMDIGITS(std::mt19937_64& rng, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i == 0 ? 1 + rng() % 9 : rng() % 10));
    return s;
}

double FUNC_SECONDSSINCE(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of several timed runs of work, in milliseconds.
double FUNC_BESTMS(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, FUNC_SECONDSSINCE(start));
    }
    return best * 1000.0;
}

std::string FUNC_READTEXT(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FUNC_HASCOMMAND(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Wall time of a shell command in seconds (best of runs); a negative value
// when it fails.
double FUNC_COMMANDSECONDS(const std::string& command, int runs) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return -1.0;
        best = std::min(best, FUNC_SECONDSSINCE(start));
    }
    return best;
}

// Milliseconds of one bc operation: a script that reads the operands and
// repeats the operation, less the same script without it.
double FUNC_BCMS(const fs::path& dir, const std::string& a, const std::string& b, const std::string& op, int64_t scale,
                 int repeats) {
    auto script = [&](int count) {
        const fs::path p = dir / ("bc_" + std::to_string(count) + ".bc");
        std::ofstream out(p);
        out << "scale=" << scale << "\na=" << a << "\nb=" << b << "\n";
        if (count > 0) out << "for (i = 0; i < " << count << "; i++) x = a " << op << " b\n";
        out << "quit\n";
        return p;
    };
    const fs::path empty = script(0), full = script(repeats);
    const double base = FUNC_COMMANDSECONDS("bc -q '" + empty.string() + "' >/dev/null", 3);
    const double with = FUNC_COMMANDSECONDS("bc -q '" + full.string() + "' >/dev/null", 3);
    if (base < 0 || with < 0) return -1.0;
    return std::max(0.0, with - base) / repeats * 1000.0;
}

void SUB_PRINTROW(const char* what, double ours, double bc, double python) {
    auto cell = [](double ms) {
        char text[32];
        if (ms < 0) return std::string("        -");
        std::snprintf(text, sizeof text, "%9.3f", ms);
        return std::string(text);
    };
    std::printf("%-34s %s %s %s\n", what, cell(ours).c_str(), cell(bc).c_str(), cell(python).c_str());
}

// A GMP integer that frees itself.
struct GMPNUMBER {
    mpz_t Z;
    GMPNUMBER() { mpz_init(Z); }
    explicit GMPNUMBER(const std::string& digits) { mpz_init_set_str(Z, digits.c_str(), 10); }
    ~GMPNUMBER() { mpz_clear(Z); }
    GMPNUMBER(const GMPNUMBER&) = delete;
    GMPNUMBER& operator=(const GMPNUMBER&) = delete;
    std::string DIGITS() const {
        std::string s(mpz_sizeinbase(Z, 10) + 2, '\0');
        mpz_get_str(s.data(), 10, Z);
        s.resize(std::strlen(s.c_str()));
        return s;
    }
};

// The digits of a number text without sign, point, leading and trailing
// zeros: what is left to compare of two texts of one value up to a power
// of ten.
std::string FUNC_FIGURES(const std::string& s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    const size_t first = d.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    const size_t last = d.find_last_not_of('0');
    return d.substr(first, last - first + 1);
}

// One row of the GMP table: multiplication and division of two random
// whole numbers of DIGITS digits.
void SUB_GMPROW(std::mt19937_64& rng, int digits) {
    const std::string a = FUNC_RANDOMDIGITS(rng, digits), b = FUNC_RANDOMDIGITS(rng, digits);
    const int runs = digits >= 1000000 ? 9 : digits >= 100000 ? 15 : 30;
    const int64_t prec = static_cast<int64_t>(a.size() + b.size());

    std::string product, quotient;
    const double ourmul = FUNC_BESTMS(runs, [&] { product = FUNC_BIGNUMMUL(a, b); });
    const double ourdiv = FUNC_BESTMS(runs, [&] { quotient = FUNC_BIGNUMDIV(a, b, prec); });

    // GMP: the product, and the quotient the same way ours is defined: the
    // reciprocal's digits (10^n - 1) div m, n = prec + the divisor's digits
    // (m the divisor written with one fraction digit, "0"), times the
    // dividend.
    GMPNUMBER ga(a), gb(b), gm(b + "0"), gn, gr, gp, gq;
    mpz_ui_pow_ui(gn.Z, 10, static_cast<unsigned long>(prec + digits));
    mpz_sub_ui(gn.Z, gn.Z, 1);
    const double gmpmul = FUNC_BESTMS(runs, [&] { mpz_mul(gp.Z, ga.Z, gb.Z); });
    const double gmpdiv = FUNC_BESTMS(runs, [&] {
        mpz_tdiv_q(gr.Z, gn.Z, gm.Z);
        mpz_mul(gq.Z, ga.Z, gr.Z);
    });
    const bool mulsame = FUNC_FIGURES(product) == FUNC_FIGURES(gp.DIGITS());
    const bool divsame = FUNC_FIGURES(quotient) == FUNC_FIGURES(gq.DIGITS());
    std::printf("%9d  %9.3f %9.3f %6.2fx %-5s  %9.3f %9.3f %6.2fx %-5s\n", digits, ourmul, gmpmul, ourmul / gmpmul,
                mulsame ? "same" : "DIFF", ourdiv, gmpdiv, ourdiv / gmpdiv, divsame ? "same" : "DIFF");
    std::fflush(stdout);
}

void SUB_GMPTABLE() {
    std::mt19937_64 rng(46);
    std::printf("\nBeside GMP %s in the same run (best of several runs, ms; quotient at precision 2 x digits)\n",
                gmp_version);
    std::printf("%9s  %9s %9s %7s %-5s  %9s %9s %7s %-5s\n", "digits", "mul Vorn", "GMP", "ratio", "check",
                "div Vorn", "GMP", "ratio", "check");
    for (int digits : {10000, 100000, 300000, 1000000}) SUB_GMPROW(rng, digits);
    std::printf("targets at 1,000,000 digits: multiplication 1.5x GMP or less, division 2x GMP or less\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "gmp") == 0) {
        SUB_GMPTABLE();
        return 0;
    }
    std::mt19937_64 rng(10000);
    const std::string a = FUNC_RANDOMDIGITS(rng, DIGITS);
    const std::string b = FUNC_RANDOMDIGITS(rng, DIGITS);
    const std::string af = FUNC_RANDOMDIGITS(rng, DIGITS / 2) + "." + FUNC_RANDOMDIGITS(rng, DIGITS / 2);
    const std::string bf = "-" + FUNC_RANDOMDIGITS(rng, DIGITS / 3) + "." + FUNC_RANDOMDIGITS(rng, 2 * DIGITS / 3);

    std::string product, quotient, sink;
    const double ourmul = FUNC_BESTMS(20, [&] { product = FUNC_BIGNUMMUL(a, b); });
    const double ourdiv = FUNC_BESTMS(10, [&] { quotient = FUNC_BIGNUMDIV(a, b, PRECISION); });
    const double ouradd = FUNC_BESTMS(50, [&] { sink = FUNC_BIGNUMADD(af, bf); });
    const double oursub = FUNC_BESTMS(50, [&] { sink = FUNC_BIGNUMSUB(af, bf); });

    const fs::path dir = fs::temp_directory_path() / ("vorn_bench_bignum_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.txt") << a;
    std::ofstream(dir / "b.txt") << b;
    std::ofstream(dir / "af.txt") << af;
    std::ofstream(dir / "bf.txt") << bf;
    std::ofstream(dir / "product.txt") << product;
    std::ofstream(dir / "quotient.txt") << quotient;

    double bcmul = -1, bcdiv = -1, bcadd = -1, bcsub = -1;
    if (FUNC_HASCOMMAND("bc")) {
        bcmul = FUNC_BCMS(dir, a, b, "*", 0, 10);
        bcdiv = FUNC_BCMS(dir, a, b, "/", PRECISION, 2);
        bcadd = FUNC_BCMS(dir, af, bf, "+", 0, 2000);
        bcsub = FUNC_BCMS(dir, af, bf, "-", 0, 2000);
    }

    double pymul = -1, pydiv = -1, pyadd = -1, pysub = -1;
    std::string agreement = "python3 not found";
    if (FUNC_HASCOMMAND("python3")) {
        std::ofstream(dir / "bench.py") << R"(import sys, time
from decimal import Decimal, Context, localcontext
folder = sys.argv[1]
read = lambda name: Decimal(open(folder + '/' + name).read())
a, b, af, bf = read('a.txt'), read('b.txt'), read('af.txt'), read('bf.txt')
def best(runs, work):
    t = 1e30
    for _ in range(runs):
        s = time.perf_counter(); work(); t = min(t, time.perf_counter() - s)
    return t * 1000
exact = Context(prec=100000)
division = Context(prec=)" << PRECISION << R"()
print(best(20, lambda: exact.multiply(a, b)))
print(best(10, lambda: division.divide(a, b)))
print(best(50, lambda: exact.add(af, bf)))
print(best(50, lambda: exact.subtract(af, bf)))
product = Decimal(open(folder + '/product.txt').read())
quotient = Decimal(open(folder + '/quotient.txt').read())
true_quotient = Context(prec=30000).divide(a, b)
error = Context(prec=50).divide(abs(quotient - true_quotient), true_quotient)
print('product exact: {}, quotient relative error {:.1e}'.format(product == exact.multiply(a, b), error))
)";
        const std::string output = dir / "python.txt";
        if (std::system(
                ("python3 '" + (dir / "bench.py").string() + "' '" + dir.string() + "' > '" + output + "'").c_str()) ==
            0) {
            std::istringstream lines(FUNC_READTEXT(output));
            lines >> pymul >> pydiv >> pyadd >> pysub;
            lines >> std::ws;
            std::getline(lines, agreement);
        } else {
            agreement = "python3 failed";
        }
    }
    fs::remove_all(dir);

    std::printf("Exact decimal arithmetic, operands of %d digits (best of several runs, ms)\n", DIGITS);
    std::printf("%-34s %9s %9s %9s\n", "", "Vorn", "GNU bc", "python3");
    SUB_PRINTROW("multiplication", ourmul, bcmul, pymul);
    SUB_PRINTROW("division, precision 10,000", ourdiv, bcdiv, pydiv);
    SUB_PRINTROW("addition (5,000.5,000 digits)", ouradd, bcadd, pyadd);
    SUB_PRINTROW("subtraction (5,000.5,000 digits)", oursub, bcsub, pysub);
    std::printf("targets: multiplication under 2 ms, division under 20 ms\n");
    std::printf("check against python3 decimal: %s\n", agreement.c_str());
    SUB_GMPTABLE();
    return 0;
}
