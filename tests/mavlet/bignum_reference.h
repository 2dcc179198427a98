// The long forms of the exact arithmetic, step by step on decimal text: sums
// in chunks of four digits, products one digit row at a time, reciprocals by
// repeated subtraction. Slow; the tests hold the fast routines to them.
//
// They take normal numbers (or, for the working routines, signed decimal
// texts whose integer part has no superfluous leading zero).
#pragma once

#include <string>

#include "mavlet/primitives/numbers.h"

namespace reference {

inline int64_t FUNC_LEN(const std::string& s) { return static_cast<int64_t>(s.size()); }

inline int FUNC_DIGIT(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// The value of up to four digit characters.
inline int FUNC_CHUNKVALUE(const std::string& s) {
    int v = 0;
    for (char c : s) v = v * 10 + FUNC_DIGIT(c);
    return v;
}

inline std::string FUNC_INTERNALADD(const std::string& a0, const std::string& b0) {
    std::string a = a0, b = b0;
    // 1. align the fractions
    const int64_t fa = FUNC_LEN(a) - FUNC_GETDECIMALPOS(a);
    const int64_t fb = FUNC_LEN(b) - FUNC_GETDECIMALPOS(b);
    if (fa < fb) {
        a = FUNC_INSERTCHARACTER(a, "0", FUNC_LEN(a) + 1, fb - fa);
    } else {
        b = FUNC_INSERTCHARACTER(b, "0", FUNC_LEN(b) + 1, fa - fb);
    }
    // 2. the larger magnitude first
    if (FUNC_LEN(a) < FUNC_LEN(b)) {
        std::swap(a, b);
    } else if (FUNC_LEN(a) == FUNC_LEN(b)) {
        const std::string da = FUNC_REMOVEDECIMAL(FUNC_REMOVESIGN(a));
        const std::string db = FUNC_REMOVEDECIMAL(FUNC_REMOVESIGN(b));
        for (size_t i = 0; i < da.size(); ++i) {
            if (FUNC_DIGIT(da[i]) != FUNC_DIGIT(db[i])) {
                if (FUNC_DIGIT(db[i]) > FUNC_DIGIT(da[i])) std::swap(a, b);
                break;
            }
        }
    }
    // 3. b filled with zeros after its sign
    b = FUNC_INSERTCHARACTER(b, "0", 2, FUNC_LEN(a) - FUNC_LEN(b));
    // 4. operation and sign
    const char sa = a[0], sb = b[0];
    const bool add = sa == sb;
    const std::string sign = (sa == '-') ? "-" : "+";
    // 5. digit strings
    a = FUNC_REMOVESIGN(a);
    b = FUNC_REMOVESIGN(b);
    const int64_t f = FUNC_LEN(a) - FUNC_GETDECIMALPOS(a);
    a = FUNC_REMOVEDECIMAL(a);
    b = FUNC_REMOVEDECIMAL(b);
    // 6. to a multiple of four, with a leading zero
    const int64_t pad = 4 - FUNC_LEN(a) % 4;
    a = FUNC_INSERTCHARACTER(a, "0", 1, pad);
    b = FUNC_INSERTCHARACTER(b, "0", 1, pad);
    // 7. chunks from the right
    std::string result;  // built from its right end, reversed at the end
    int carry = 0;
    for (int64_t p = FUNC_LEN(a) - 3; p >= 1; p -= 4) {
        const int x = FUNC_CHUNKVALUE(FUNC_READMANYCHARACTER(a, p, p + 3));
        const int y = FUNC_CHUNKVALUE(FUNC_READMANYCHARACTER(b, p, p + 3));
        std::string chunk;
        if (add) {
            chunk = std::to_string(x + y + carry);
            while (chunk.size() < 4) chunk.insert(chunk.begin(), '0');
            carry = chunk.size() == 5 ? 1 : 0;
            if (carry) chunk.erase(0, 1);
        } else {
            chunk = std::to_string(x - y + 10000 - carry);
            while (chunk.size() < 4) chunk.insert(chunk.begin(), '0');
            if (chunk.size() > 4) {
                chunk.erase(0, 1);
                carry = 0;
            } else {
                carry = 1;
            }
        }
        result.append(chunk.rbegin(), chunk.rend());
    }
    result.assign(result.rbegin(), result.rend());
    // 8. the point back
    result = FUNC_INSERTCHARACTER(result, ".", FUNC_LEN(result) - f + 1, 1);
    if (result.back() == '.') result += "0";
    // 9. leading zeros
    result = FUNC_REMOVEZEROSLEFT(result, 1);
    if (result.front() == '.') result = "0" + result;
    // 10. the sign
    return sign + result;
}

inline std::string FUNC_INTERNALMUL(const std::string& a0, const std::string& b0) {
    std::string a = FUNC_REMOVEZEROSRIGHT(a0), b = FUNC_REMOVEZEROSRIGHT(b0);
    const int64_t f = (FUNC_LEN(a) - FUNC_GETDECIMALPOS(a)) + (FUNC_LEN(b) - FUNC_GETDECIMALPOS(b));
    a = FUNC_REMOVEDECIMAL(a);
    b = FUNC_REMOVEDECIMAL(b);
    const std::string sign = a[0] == b[0] ? "+" : "-";
    a = FUNC_REMOVESIGN(a);
    b = FUNC_REMOVESIGN(b);
    if (FUNC_LEN(a) < FUNC_LEN(b)) std::swap(a, b);
    a = "0" + a;
    b = "0" + b;
    std::string total = "+0.0";
    for (int64_t i = FUNC_LEN(b); i >= 1; --i) {
        const int d = FUNC_DIGIT(b[static_cast<size_t>(i - 1)]);
        std::string row;  // built from its right end, reversed at the end
        int carry = 0;
        for (int64_t j = FUNC_LEN(a); j >= 1; --j) {
            const int p = FUNC_DIGIT(a[static_cast<size_t>(j - 1)]) * d + carry;
            if (p < 10) {
                row += static_cast<char>('0' + p);
                carry = 0;
            } else {
                row += static_cast<char>('0' + p % 10);
                carry = p / 10;
            }
        }
        row.assign(row.rbegin(), row.rend());
        row = FUNC_REMOVEZEROSLEFT(row, 1);
        if (row.empty()) {
            row = "+0.0";
        } else {
            row = "+" + FUNC_INSERTCHARACTER(row, "0", FUNC_LEN(row) + 1, FUNC_LEN(b) - i) + ".0";
        }
        total = FUNC_INTERNALADD(total, row);
    }
    std::string digits = FUNC_REMOVESIGN(total);
    digits = digits.substr(0, digits.size() - 2);
    if (f > 0) {
        if (FUNC_LEN(digits) > f) {
            digits = FUNC_INSERTCHARACTER(digits, ".", FUNC_LEN(digits) - f + 1, 1);
        } else {
            digits = "." + std::string(static_cast<size_t>(f - FUNC_LEN(digits)), '0') + digits;
        }
        digits = FUNC_REMOVEZEROSRIGHT(digits);
        if (digits.back() == '.') digits += "0";
        if (digits.front() == '.') digits = "0" + digits;
    } else {
        digits += ".0";
    }
    return sign + digits;
}

inline std::string FUNC_INTERNALINV(const std::string& x0, int64_t prec) {
    std::string x = x0;
    if (FUNC_REMOVESIGN(x) == "0.0") return "{`ERROR: Division by zero detected in InternalInv.'}";
    const std::string sign = x[0] == '+' ? "+" : (x[0] == '-' ? "-" : "");
    x = FUNC_REMOVESIGN(x);
    int64_t shift = 0;
    while (!x.empty() && (x[0] == '0' || x[0] == '.')) {
        ++shift;
        x = FUNC_REMOVESIGN(FUNC_INTERNALMUL("+" + x, "+10.0"));
    }
    // Mended as in the fast form: a precision of at least one step but below
    // the number of scalings is raised to it, so that the digits reach the
    // point.
    if (prec > 0 && prec < shift) prec = shift;
    const int64_t dpos = FUNC_GETDECIMALPOS(x);
    const int64_t frac = FUNC_LEN(x) - dpos;
    const std::string m = FUNC_REMOVEDECIMAL(x);
    std::string remainder = "10";
    std::string digits;
    for (int64_t k = 1; k <= prec + frac + dpos - 2; ++k) {
        int d = 0;
        while (FUNC_SELECTLARGERINTEGER(remainder, m) == "first") {
            std::string next = FUNC_INTERNALADD("+" + remainder + ".0", "-" + m + ".0");
            next = FUNC_REMOVESIGN(next);
            remainder = next.substr(0, next.size() - 2);
            ++d;
            if (FUNC_SELECTLARGERINTEGER(remainder, m) == "second") break;
        }
        if (k >= 2) digits += static_cast<char>('0' + d);
        remainder += "0";
    }
    digits = FUNC_INSERTCHARACTER(digits, ".", frac + shift, 1);
    if (digits.front() == '.') digits = "0" + digits;
    return sign + digits;
}

inline std::string FUNC_BIGNUMDIV(const std::string& a, const std::string& b, int64_t prec) {
    const std::string reciprocal = FUNC_INTERNALINV(FUNC_REPAIRFORMAT(b), prec);
    if (reciprocal.compare(0, 7, "{`ERROR") == 0) return "{`ERROR: Division by zero passed to BigNumDiv.'}";
    return FUNC_INTERNALMUL(FUNC_REPAIRFORMAT(a), reciprocal);
}

inline std::string FUNC_BIGNUMADD(const std::string& a, const std::string& b) {
    return FUNC_INTERNALADD(FUNC_REPAIRFORMAT(a), FUNC_REPAIRFORMAT(b));
}

inline std::string FUNC_BIGNUMSUB(const std::string& a, const std::string& b) {
    return FUNC_INTERNALADD(FUNC_REPAIRFORMAT(a), FUNC_REVERSESIGN(FUNC_REPAIRFORMAT(b)));
}

inline std::string FUNC_BIGNUMMUL(const std::string& a, const std::string& b) {
    return FUNC_INTERNALMUL(FUNC_REPAIRFORMAT(a), FUNC_REPAIRFORMAT(b));
}

}  // namespace reference
