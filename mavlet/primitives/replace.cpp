// Mavlet text replacement and operator scanning: plain and quote-aware
// replacement, name extents, operator positions, sign folding and the
// element-wise expression of two vectors.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"

namespace {

// Every occurrence of find replaced once, left to right, without overlap; the
// replacement is not searched again. find is not empty.
std::string FUNC_REPLACEONCE(const std::string& a, const std::string& find, const std::string& repl) {
    std::string out;
    size_t from = 0;
    for (size_t k = a.find(find); k != std::string::npos; k = a.find(find, from)) {
        out.append(a, from, k - from);
        out += repl;
        from = k + find.size();
    }
    out.append(a, from, std::string::npos);
    return out;
}

}  // namespace

std::string FUNC_REPLACERAW(const std::string& a, const std::string& find, const std::string& repl) {
    if (find.empty() || a.find(find) == std::string::npos) return a;
    if (repl.find(find) != std::string::npos) return FUNC_REPLACEONCE(a, find, repl);

    // Replacing the leftmost occurrence and searching again from the start is
    // done in one pass: the text left of the replaced occurrence holds no
    // occurrence, so the search goes on with the replacement's characters,
    // which are put back in front of the unread rest. `done` is the part read
    // so far; `unread` holds the rest in reverse order.
    const size_t flen = find.size();
    const char last = find.back();
    std::string done;
    done.reserve(a.size());
    std::string unread(a.rbegin(), a.rend());
    const std::string replback(repl.rbegin(), repl.rend());

    // Rules whose repetition would never end, or would grow the text far
    // beyond the single-pass result, are stopped by a cap on the text's length
    // and a budget of characters read; they then get the single-pass result.
    // Every replacement re-reads repl, so the budget bounds the replacements:
    // a rule that keeps the length may need about len * len of them (swapping
    // "ba" for "ab" sorts the text) and still end, and the budget lets it.
    // Rules that shrink the text stay within both.
    uint64_t occurrences = 0;
    for (size_t k = a.find(find); k != std::string::npos; k = a.find(find, k + flen)) ++occurrences;
    const uint64_t once = a.size() + occurrences * repl.size();
    const uint64_t cap = once * 4 + (uint64_t(1) << 20);
    const uint64_t side = uint64_t(a.size()) + 1, per = uint64_t(repl.size()) + 1;
    const uint64_t most = UINT64_MAX >> 1;
    const uint64_t budget =
        (side > most / side || side * side > most / per ? most : side * side * per) + (uint64_t(1) << 22);
    uint64_t read = 0;
    while (!unread.empty()) {
        done.push_back(unread.back());
        unread.pop_back();
        if (++read > budget) return FUNC_REPLACEONCE(a, find, repl);
        if (done.back() != last || done.size() < flen) continue;
        if (std::memcmp(done.data() + done.size() - flen, find.data(), flen) != 0) continue;
        done.resize(done.size() - flen);
        unread += replback;
        if (done.size() + unread.size() > cap) return FUNC_REPLACEONCE(a, find, repl);
    }
    return done;
}

std::string FUNC_REPLACEWORD(const std::string& a, const std::string& find, const std::string& repl, int64_t depth) {
    if (find.empty()) return a;
    const size_t first = FUNC_FINDTEXT(a, find);
    if (first == std::string::npos) return a;
    const int esc = FUNC_ESCAPECODE();
    const size_t flen = find.size(), n = a.size();
    // Room for every occurrence replaced, so that the text is built once.
    size_t room = n;
    if (repl.size() > flen) {
        size_t count = 0;
        for (size_t k = first; k != std::string::npos; k = FUNC_FINDTEXT(a, find, k + flen)) ++count;
        room += count * (repl.size() - flen);
    }
    std::string out;
    out.reserve(room);
    // The characters the walk must look at: quote marks, braces and find's
    // first character (whether one of them is escaped is read from the
    // character before it). Runs of other characters are copied whole.
    std::array<bool, 256> marked{};
    for (const unsigned char c : std::string_view("`'{}")) marked[c] = true;
    marked[static_cast<unsigned char>(find[0])] = true;
    const char* const p = a.data();
    int64_t quote = 0, brace = 0;
    size_t copied = 0;  // a[0 .. copied - 1] is in out
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (!marked[c] || FUNC_ISESCAPED(a, i, esc)) {
            ++i;
            continue;
        }
        quote += QUOTESTEP[c];
        if (quote == 0) {
            if (depth >= 0) {
                if (c == '{')
                    ++brace;
                else if (c == '}')
                    --brace;
            } else {
                brace = depth;
            }
            if (brace <= depth && p[i] == find[0] && a.compare(i, flen, find) == 0) {
                out.append(p + copied, i - copied);
                out += repl;
                i += flen;
                copied = i;
                continue;
            }
        }
        ++i;
    }
    out.append(p + copied, n - copied);
    return out;
}

int64_t FUNC_SCANFORNAME(const std::string& a, int64_t pos, const std::string& dir) {
    std::array<bool, 256> stop{};
    for (unsigned char c : BRACKLIST) stop[c] = true;
    for (unsigned char c : OPLIST) stop[c] = true;
    const int64_t len = static_cast<int64_t>(a.size());
    auto isstop = [&](int64_t p) { return stop[static_cast<unsigned char>(a[static_cast<size_t>(p - 1)])]; };
    if (dir == "left") {
        // Positions past the end hold no character and stop nothing.
        for (int64_t p = std::min(pos - 1, len); p >= 1; --p)
            if (isstop(p)) return p + 1;
        return 1;
    }
    if (dir == "right") {
        for (int64_t p = std::max<int64_t>(pos + 1, 1); p <= len; ++p)
            if (isstop(p)) return p - 1;
        return len;
    }
    return -1;
}

int64_t FUNC_SCANFOROPERATOR(const std::string& a, const std::string& op) {
    if (op.empty() || a.find(op) == std::string::npos) return -1;
    const int esc = FUNC_ESCAPECODE();
    const bool sign = op == "+" || op == "-";
    int64_t quote = 0, bracket = 0;
    for (size_t i = a.size(); i-- > 0;) {
        if (FUNC_ISESCAPED(a, i, esc)) continue;
        const unsigned char c = static_cast<unsigned char>(a[i]);
        quote += QUOTESTEP[c];
        if (quote == 0) bracket += BRACKETSTEP[c];
        if (quote != 0 || bracket != 0 || a[i] != op[0] || a.compare(i, op.size(), op) != 0) continue;
        if (i == 0 && sign) continue;
        if (i > 0 && OPLIST.find(a[i - 1]) != std::string::npos) continue;
        return static_cast<int64_t>(i) + 1;
    }
    return -1;
}

std::string FUNC_MANAGEOPERATORS(const std::string& a) {
    static const std::array<std::pair<const char*, const char*>, 8> FOLDS = {{
        {"^+", "^"},
        {"*+", "*"},
        {"/+", "/"},
        {"++", "+"},
        {"+-", "-"},
        {"-+", "-"},
        {"--", "+"},
        {"}{", ""},
    }};
    // Every fold shortens the text, so the passes end, and a pass changed the
    // text exactly when it made it shorter. A pair that does not occur at all
    // leaves the text as it is.
    std::string text = a;
    for (;;) {
        bool changed = false;
        for (const auto& [find, repl] : FOLDS) {
            if (FUNC_FINDTEXT(text, find) == std::string::npos) continue;
            std::string next = FUNC_REPLACEWORD(text, find, repl, -1);
            if (next.size() == text.size()) continue;
            text = std::move(next);
            changed = true;
        }
        if (!changed) return text;
    }
}

std::string FUNC_VECTORASMD(const std::string& a, const std::string& b, const std::string& op) {
    const std::vector<std::string> left = FUNC_SPLITELEMENTS(a, ",");
    const std::vector<std::string> right = FUNC_SPLITELEMENTS(b, ",");
    const size_t n = std::min(left.size(), right.size());
    std::string out = "<";
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) out += ',';
        out += '(';
        out += left[k];
        out += ' ';
        out += op;
        out += ' ';
        out += right[k];
        out += ')';
    }
    out += '>';
    return out;
}
