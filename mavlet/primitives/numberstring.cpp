// Number strings: the character routines the exact arithmetic is built from,
// the comparison of digit strings and the normal form.
#include "mavlet/primitives/numbers.h"

namespace {

// Lengths come back signed so that comparisons with the 1-based positions p and q, which may be
// zero or negative, do not wrap around as unsigned values would.
int64_t FUNC_TEXTLENGTH(const std::string& s) { return static_cast<int64_t>(s.size()); }

// The value of one character read as a number: 0 to 9 for a digit, 0 for
// anything else.
int FUNC_DIGITVALUE(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

}  // namespace

int64_t FUNC_GETDECIMALPOS(const std::string& s) {
    const size_t at = s.find('.');
    // The 0-based index from find is turned into a 1-based position: "1.5" gives 2.
    return at == std::string::npos ? -1 : static_cast<int64_t>(at) + 1;
}

std::string FUNC_INSERTCHARACTER(const std::string& s, const std::string& c, int64_t p, int64_t q) {
    // An empty c or a q of 0 or less returns s unchanged.
    if (q <= 0 || c.empty()) return s;
    const int64_t n = FUNC_TEXTLENGTH(s);
    // p is clamped to a prefix length between 0 and n. With s "12", p 5 gives head 2, so the
    // copies follow s; p 0 gives head 0, so they lead.
    const size_t head = static_cast<size_t>(p <= 1 ? 0 : (p > n ? n : p - 1));
    std::string t;
    t.reserve(s.size() + c.size() * static_cast<size_t>(q));
    t.append(s, 0, head);
    for (int64_t k = 0; k < q; ++k) t += c;
    t.append(s, head, std::string::npos);
    return t;
}

std::string FUNC_READMANYCHARACTER(const std::string& s, int64_t p, int64_t q) {
    const int64_t n = FUNC_TEXTLENGTH(s);
    if (p <= 0 || q < p || p > n) return std::string();
    // A q past the end is cut back to n, so substr always reads whole characters of s.
    if (q > n) q = n;
    return s.substr(static_cast<size_t>(p - 1), static_cast<size_t>(q - p + 1));
}

std::string FUNC_READONECHARACTER(const std::string& s, int64_t p) {
    if (p <= 0 || p > FUNC_TEXTLENGTH(s)) return std::string();
    return std::string(1, s[static_cast<size_t>(p - 1)]);
}

std::string FUNC_REMOVECHARACTER(const std::string& s, int64_t p) {
    if (p < 1 || p > FUNC_TEXTLENGTH(s)) return s;
    std::string t = s;
    t.erase(static_cast<size_t>(p - 1), 1);
    return t;
}

std::string FUNC_REMOVEDECIMAL(const std::string& s) {
    const int64_t at = FUNC_GETDECIMALPOS(s);
    return at < 0 ? s : FUNC_REMOVECHARACTER(s, at);
}

std::string FUNC_REMOVESIGN(const std::string& s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) return FUNC_REMOVECHARACTER(s, 1);
    return s;
}

std::string FUNC_REMOVEZEROSLEFT(const std::string& s, int64_t p) {
    const int64_t n = FUNC_TEXTLENGTH(s);
    if (p < 1 || p > n) return s;
    int64_t end = p;  // first position after the run
    while (end <= n && s[static_cast<size_t>(end - 1)] == '0') ++end;
    // When the character at p is not "0", s is returned unchanged.
    if (end == p) return s;
    std::string t = s;
    t.erase(static_cast<size_t>(p - 1), static_cast<size_t>(end - p));
    return t;
}

std::string FUNC_REMOVEZEROSRIGHT(const std::string& s) {
    size_t keep = s.size();
    while (keep > 0 && s[keep - 1] == '0') --keep;
    return s.substr(0, keep);
}

std::string FUNC_REVERSESIGN(const std::string& s) {
    if (!s.empty() && s[0] == '-') return "+" + s.substr(1);
    if (!s.empty() && s[0] == '+') return "-" + s.substr(1);
    return "-" + s;
}

std::string FUNC_SELECTLARGERINTEGER(const std::string& a, const std::string& b) {
    if (a.size() > b.size()) return "first";
    if (a.size() < b.size()) return "second";
    for (size_t i = 0; i < a.size(); ++i) {
        // Non-digits count as 0, so "a" and "0" compare as "neither".
        const int d = FUNC_DIGITVALUE(a[i]) - FUNC_DIGITVALUE(b[i]);
        if (d > 0) return "first";
        if (d < 0) return "second";
    }
    return "neither";
}

std::string FUNC_REPAIRFORMAT(const std::string& s) {
    std::string t = s;
    std::string sign;
    if (!t.empty() && t[0] == '+') {
        sign = "+";
        t = FUNC_REMOVECHARACTER(t, 1);
    }
    // A "+" followed by "-" loses both, and the "-" wins: "+-5" gives "-5.0".
    if (!t.empty() && t[0] == '-') {
        sign = "-";
        t = FUNC_REMOVECHARACTER(t, 1);
    }
    if (sign.empty()) sign = "+";
    // The point is added before the zeros are stripped, so that only fraction zeros can go: "100"
    // becomes "100." and keeps its integer zeros.
    if (FUNC_GETDECIMALPOS(t) < 0) t += '.';
    // With the integer "0" gone too, "0.5" becomes ".5" here; the leading "0" is restored below.
    t = FUNC_REMOVEZEROSLEFT(t, 1);
    t = FUNC_REMOVEZEROSRIGHT(t);
    if (t.back() == '.') t += '0';  // t always holds a point, so it is not empty
    if (t.front() == '.') t.insert(t.begin(), '0');
    t = sign + t;
    // "-0" passes through as "-0.0" and is turned into the single zero "+0.0".
    if (t == "-0.0") t = "+0.0";
    return t;
}
