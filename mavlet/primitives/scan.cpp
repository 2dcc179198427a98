// Mavlet value kinds and structure scanning: element lists, separators,
// matching marks, the innermost group, whitespace and wrapper removal.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"

namespace {
// The start-up values of the three scanner lists; SUB_INITSCANNERLISTS copies them back into the
// globals, and FUNC_SCANNERLISTSASSTARTED compares the globals with them by content.
const char* const STARTBRACKLIST = "`',()<>[]{}";
const char* const STARTOPLIST = "!^*/%+-=&|~?";
const char* const STARTESCAPECHAR = "\\";
}  // namespace

// The globals are writable, so any change to one of them makes FUNC_SCANNERLISTSASSTARTED false
// until SUB_INITSCANNERLISTS runs.
std::string BRACKLIST = STARTBRACKLIST;
std::string OPLIST = STARTOPLIST;
std::string ESCAPECHAR = STARTESCAPECHAR;

void SUB_INITSCANNERLISTS() {
    BRACKLIST = STARTBRACKLIST;
    OPLIST = STARTOPLIST;
    ESCAPECHAR = STARTESCAPECHAR;
}

bool FUNC_SCANNERLISTSASSTARTED() {
    return ESCAPECHAR == STARTESCAPECHAR && OPLIST == STARTOPLIST && BRACKLIST == STARTBRACKLIST;
}

// Only the first character decides the kind: "-abc" gives "number" and "a1" gives "word".
std::string FUNC_TYPECHECK(const std::string& a) {
    if (a.empty()) return "number";
    switch (a[0]) {
        case '+':
        case '-':
        case '.':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return "number";
        case '(':
        case ')':
            return "paren";
        case '`':
        case '\'':
            return "quote";
        case '<':
        case '>':
            return "vector";
        case '{':
        case '}':
            return "occult";
        case '[':
        case ']':
            return "symbol";
        case ',':
            return "separator";
        default:
            return "word";
    }
}

namespace {

// Walks a from 0-based index begin with both depths at 0 and calls
// visit(position) for every unescaped sep at quote depth 0 and bracket depth
// target; the walk stops as soon as visit returns false.
template <class VISIT>
void SUB_SCANSEPARATORS(const std::string& a, char sep, int64_t target, size_t begin, VISIT&& visit) {
    const int esc = FUNC_ESCAPECODE();
    int64_t quote = 0, bracket = 0;
    for (size_t i = begin; i < a.size(); ++i) {
        // An escaped character changes neither depth and is never a separator.
        if (FUNC_ISESCAPED(a, i, esc)) continue;
        const unsigned char c = static_cast<unsigned char>(a[i]);
        quote += QUOTESTEP[c];
        // Bracket depth moves only outside quotes, but quote marks move the quote depth at any
        // bracket depth.
        if (quote == 0) bracket += BRACKETSTEP[c];
        // The wrapper opener itself raises the depth, so in "<a,b>" the comma sits at depth 1; the
        // position passed to visit counts from 1.
        if (quote == 0 && bracket == target && a[i] == sep) {
            if (!visit(static_cast<int64_t>(i) + 1)) return;
        }
    }
}

// The positions of the separators at bracket depth 1 of the wrapped list a,
// in order: what FUNC_GETSEPARATORPOS gives for n = 1, 2, ... with start 1.
std::vector<int64_t> FUNC_TOPSEPARATORS(const std::string& a, const std::string& sep) {
    std::vector<int64_t> found;
    // Without the separator character there is nothing to scan: no separators, so the list has one
    // element.
    if (sep.size() != 1 || !FUNC_HOLDSCHAR(a, sep[0])) return found;
    SUB_SCANSEPARATORS(a, sep[0], 1, 0, [&](int64_t p) {
        found.push_back(p);
        return true;
    });
    return found;
}

// Element n of the wrapped list a whose top-level separator positions are
// seps (so the element count is seps.size() + 1).
std::string FUNC_ELEMENTAT(const std::string& a, int64_t n, const std::string& sep, const std::vector<int64_t>& seps) {
    const int64_t count = static_cast<int64_t>(seps.size()) + 1;
    const int64_t len = static_cast<int64_t>(a.size());
    if (n < 1 || n > count) return std::string();
    // A single element is unwrapped by rule: "," strips one "<" ">" pair, ":" keeps the text
    // whole.
    if (n == 1 && count == 1) {
        if (sep == ",") return FUNC_REMOVEWRAPPING(a, "<>");
        if (sep == ":") return a;
        // Any other separator: the last element's rule below, with no separator
        // before it, gives the text without its last character.
    }
    // The first element starts at position 2, past the opening wrapper: for "<a,b,c>" seps is
    // {3,5} and MIDRANGE(2,2) gives "a".
    if (n == 1 && count > 1) return FUNC_MIDRANGE(a, 2, seps[0] - 1);
    if (n == count) {
        // With no separator p is -1, and MIDRANGE clamps 0 up to 1; otherwise for "<a,b,c>" and n
        // = 3, p = 5 and MIDRANGE(6,6) gives "c", dropping the closing wrapper.
        const int64_t p = count > 1 ? seps[count - 2] : -1;
        return FUNC_MIDRANGE(a, p + 1, len - 1);
    }
    // A middle element lies between its two separators: n = 2 gives MIDRANGE(4,4), "b".
    return FUNC_MIDRANGE(a, seps[n - 2] + 1, seps[n - 1] - 1);
}

}  // namespace

int64_t FUNC_COUNTELEMENTS(const std::string& a, const std::string& sep) {
    if (sep.size() != 1 || !FUNC_HOLDSCHAR(a, sep[0])) return 1;
    int64_t count = 0;
    SUB_SCANSEPARATORS(a, sep[0], 1, 0, [&](int64_t) {
        ++count;
        return true;
    });
    return count + 1;
}

int64_t FUNC_GETSEPARATORPOS(const std::string& a, const std::string& sep, int64_t n, int64_t start) {
    // A scan from inside the text begins with depths 0 at start, so the separators at that level
    // are at target depth 0, and only the first one is wanted.
    int64_t target = 1;
    if (start > 1) {
        target = 0;
        n = 1;
    }
    if (n < 1 || sep.size() != 1 || !FUNC_HOLDSCHAR(a, sep[0])) return -1;
    // start counts from 1; a start below 1 scans from the beginning.
    const size_t begin = start < 1 ? 0 : static_cast<size_t>(start - 1);
    int64_t result = -1, seen = 0;
    SUB_SCANSEPARATORS(a, sep[0], target, begin, [&](int64_t p) {
        // The walk stops at the n-th separator, so the rest of the text is not read.
        if (++seen < n) return true;
        result = p;
        return false;
    });
    return result;
}

std::string FUNC_RETURNELEMENT(const std::string& a, int64_t n, const std::string& sep) {
    return FUNC_ELEMENTAT(a, n, sep, FUNC_TOPSEPARATORS(a, sep));
}

std::vector<std::string> FUNC_SPLITELEMENTS(const std::string& a, const std::string& sep) {
    const std::vector<int64_t> seps = FUNC_TOPSEPARATORS(a, sep);
    const int64_t count = static_cast<int64_t>(seps.size()) + 1;
    std::vector<std::string> elements;
    elements.reserve(static_cast<size_t>(count));
    for (int64_t k = 1; k <= count; ++k) elements.push_back(FUNC_ELEMENTAT(a, k, sep, seps));
    return elements;
}

int64_t FUNC_FINDMATCHING(const std::string& a, const std::string& mark, int64_t start) {
    static const std::string OPENERS = "`(<{[";
    static const std::string CLOSERS = "')>}]";
    const int64_t len = static_cast<int64_t>(a.size());
    bool forward;
    char partner;
    // The mark must be exactly one character; "`" is an opener whose partner is "'", so quote
    // marks are matched like brackets.
    if (const size_t k = mark.size() == 1 ? OPENERS.find(mark[0]) : std::string::npos; k != std::string::npos) {
        forward = true;
        partner = CLOSERS[k];
    } else if (const size_t k2 = mark.size() == 1 ? CLOSERS.find(mark[0]) : std::string::npos;
               k2 != std::string::npos) {
        forward = false;
        partner = OPENERS[k2];
    } else {
        // No partner: -1, or the start itself when it lies outside the text.
        return start < 1 || start > len ? start : -1;
    }

    const int esc = FUNC_ESCAPECODE();
    int64_t quote = 0, bracket = 0;
    // One step of the scan at 1-based position p; true when p is the partner.
    auto matches = [&](int64_t p) {
        const size_t i = static_cast<size_t>(p - 1);
        if (FUNC_ISESCAPED(a, i, esc)) return false;
        const unsigned char c = static_cast<unsigned char>(a[i]);
        quote += QUOTESTEP[c];
        if (quote == 0) bracket += BRACKETSTEP[c];
        // Forward, "(a(b))" from 1 gives depths 1, 2, 1, 0 on its brackets, so the partner is 6;
        // backward, "(a)" from 3 goes to -1 at ")" and back to 0 at "(" at 1.
        return quote == 0 && bracket == 0 && a[i] == partner;
    };
    if (forward) {
        for (int64_t p = std::max<int64_t>(start, 1); p <= len; ++p)
            if (matches(p)) return p;
    } else {
        for (int64_t p = std::min(start, len); p >= 1; --p)
            if (matches(p)) return p;
    }
    return -1;
}

// State carries over between calls, so stretches must be read in order with each from equal to the
// previous to; the escape test still looks at a[from - 1] of the whole text.
void GROUPSEARCH::SCAN(const std::string& a, size_t from, size_t to, int esc) {
    for (size_t i = from; i < to; ++i) {
        const char c = a[i];
        // OPEN and CLOSE are set before the escape and quote tests, matching the plain presence
        // test of FUNC_FINDMOSTEMBEDDED.
        OPEN |= c == '(';
        CLOSE |= c == ')';
        if (FUNC_ISESCAPED(a, i, esc)) continue;
        QUOTE += QUOTESTEP[static_cast<unsigned char>(c)];
        if (QUOTE != 0) continue;
        if (c == '(' || c == ')') {
            // Parentheses inside "<>", "{}" or "[]" are skipped; OUTER counts only those brackets,
            // because parentheses never reach the else branch.
            if (OUTER != 0) continue;
            if (c == ')') {
                --PAREN;
            } else if (++PAREN > DEEPEST) {
                DEEPEST = PAREN;
                FOUND = static_cast<int64_t>(i) + 1;
            }
        } else {
            OUTER += BRACKETSTEP[static_cast<unsigned char>(c)];
        }
    }
}

int64_t FUNC_FINDMOSTEMBEDDED(const std::string& a) {
    if (!FUNC_HOLDSCHAR(a, '(') || !FUNC_HOLDSCHAR(a, ')')) return -1;
    GROUPSEARCH s;
    s.SCAN(a, 0, a.size(), FUNC_ESCAPECODE());
    return s.RESULT();
}

void SUB_MANAGEWHITESPACE(std::string& a) {
    // A text without whitespace is left as it is, without a pass.
    if (!FUNC_HOLDSANY(a, " \t\n\r")) return;
    const int esc = FUNC_ESCAPECODE();
    // What each character is: 1 whitespace, 2 a quote mark, 4 the escape.
    std::array<unsigned char, 256> kind{};
    for (const unsigned char c : std::string_view(" \t\n\r")) kind[c] |= 1;
    kind[static_cast<unsigned char>('`')] |= 2;
    kind[static_cast<unsigned char>('\'')] |= 2;
    if (esc >= 0) kind[size_t(esc)] |= 4;
    char* const p = a.data();
    const size_t n = a.size();
    // The write index w never passes the read index i, so writing in place overwrites only
    // characters already read.
    size_t w = 0;
    int64_t quote = 0;
    bool escaped = false;  // the character before is the escape
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        const unsigned char k = kind[static_cast<unsigned char>(c)];
        if (k == 0) {
            p[w++] = c;
            escaped = false;
            continue;
        }
        // When escaped, the short-circuit skips the quote step, so an escaped quote mark moves no
        // depth and an escaped blank stays; a blank is dropped only at quote depth 0.
        const bool dropped = !escaped && (quote += QUOTESTEP[static_cast<unsigned char>(c)], quote == 0) && (k & 1);
        // The flag is set by an escape character even when that one is itself escaped, as
        // FUNC_ISESCAPED looks only at the left neighbour.
        escaped = (k & 4) != 0;
        if (!dropped) p[w++] = c;
    }
    a.resize(w);
}

std::string FUNC_MANAGEWHITESPACE(const std::string& a) {
    std::string out = a;
    SUB_MANAGEWHITESPACE(out);
    return out;
}

std::string FUNC_REMOVEWRAPPING(const std::string& a, const std::string& w) {
    if (w.empty()) return a;
    // Half the wrapper's length, rounded to the nearest integer, ties to even.
    size_t k = w.size() / 2;
    if (w.size() % 2 == 1 && k % 2 == 1) ++k;
    if (a.size() < k) return a;
    // The first k characters of a must equal the first k of w, and the last k of a the last k of
    // w.
    if (a.compare(0, k, w, 0, k) != 0) return a;
    if (a.compare(a.size() - k, k, w, w.size() - k, k) != 0) return a;
    // A text no longer than both halves, such as "<>" itself, comes back empty.
    if (a.size() <= 2 * k) return std::string();
    return a.substr(k, a.size() - 2 * k);
}

size_t FUNC_FINDTEXT(const std::string& a, std::string_view find, size_t from) {
    const size_t n = find.size(), len = a.size();
    if (from > len) return std::string::npos;
    if (n == 0) return from;
    // from is at most len here, so len - from cannot wrap.
    if (n > len - from) return std::string::npos;
    const char* const text = a.data();
    if (n == 1) {
        const void* p = std::memchr(text + from, find[0], len - from);
        return p == nullptr ? std::string::npos : size_t(static_cast<const char*>(p) - text);
    }
    // Candidates are the places whose first and last characters both match;
    // only those are compared whole.
    const size_t last = len - n;  // the last place find can start
    size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(find[0]), final = _mm_set1_epi8(find[n - 1]);
    // The loop runs while all sixteen starts i .. i + 15 are at most last, so the load at i + n -
    // 1 ends within the text.
    for (; i + 16 <= last + 1; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
        // Bit j is set when text[i + j] equals find's first character and text[i + j + n - 1] its
        // last.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, first), _mm_cmpeq_epi8(y, final))));
        while (mask != 0) {
            // The lowest set bit is the leftmost candidate, so the first full match returned is
            // the leftmost one.
            const size_t k = i + size_t(__builtin_ctz(mask));
            // Only the n - 2 middle characters remain to compare; for n = 2 that is zero bytes.
            if (std::memcmp(text + k + 1, find.data() + 1, n - 2) == 0) return k;
            mask &= mask - 1;
        }
    }
#endif
    // The remaining starts, or all of them without SSE2, are checked one at a time.
    for (; i <= last; ++i)
        if (text[i] == find[0] && text[i + n - 1] == find[n - 1] &&
            std::memcmp(text + i + 1, find.data() + 1, n - 2) == 0)
            return i;
    return std::string::npos;
}
