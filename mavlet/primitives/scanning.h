// Mavlet text primitives: value kinds, structure scanning, replacement and
// operator scanning.
//
// Every Mavlet value is a text; these routines read Mavlet text without
// evaluating it. They are pure: arguments are read only, no program-wide
// variable is written, nothing is kept between calls and no error is raised.
// Positions count from 1; a position that does not exist is -1. Positions,
// counts and depths are 64-bit, so texts of any length are handled.
//
// The quote-aware scanners share one structure scan: "`" raises and "'"
// lowers the quote depth; at quote depth 0 each of "(<{[" raises and each of
// ")>}]" lowers one bracket depth (kinds are not matched against each other);
// a character whose left neighbour in the text is ESCAPECHAR is plain text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The quote and bracket characters, "`',()<>[]{}"; a name ends at any of them.
extern std::string BRACKLIST;
// The operator characters "!^*/%+-=&|~?" in the order the operator step tries
// them; a name also ends at any of them.
extern std::string OPLIST;
// The escape character "\" of every quote-aware scanner.
extern std::string ESCAPECHAR;

// Gives BRACKLIST, OPLIST and ESCAPECHAR their start-up values (they also hold
// them from program start, so the scanners work before the Mavlet set-up).
void SUB_INITSCANNERLISTS();
// Whether the three lists hold their start-up values (shortcuts that read
// texts as the scanners read them with those lists ask this first).
bool FUNC_SCANNERLISTSASSTARTED();

// ---------------------------------------------------------------------------
// Value kinds and structure scanning

// The value kind told by the first character of a: "number" (one of
// "+-.0123456789", and the empty text), "paren", "quote", "vector", "occult",
// "symbol", "separator" or "word".
std::string FUNC_TYPECHECK(const std::string& a);

// 1 plus the number of unescaped sep characters at quote depth 0 and bracket
// depth 1: the element count of the wrapped list a ("<a,b,c>" gives 3). A sep
// that is not exactly one character gives 1.
int64_t FUNC_COUNTELEMENTS(const std::string& a, const std::string& sep);

// With start <= 1: the position of the n-th separator at bracket depth 1
// (inside the outer brackets). With start > 1: the position of the first
// separator at the depth where the scan begins, scanning from start (n is
// ignored). -1 when there is none, and for n < 1.
int64_t FUNC_GETSEPARATORPOS(const std::string& a, const std::string& sep, int64_t n, int64_t start);

// The n-th element of the wrapped list a, split as FUNC_COUNTELEMENTS counts.
// A one-element list with sep "," loses one enclosing "<" ">" only; with ":" it
// comes back whole. Empty for n < 1 or n above the count.
std::string FUNC_RETURNELEMENT(const std::string& a, int64_t n, const std::string& sep);

// All elements of the wrapped list a in one pass: element k (from 1) equals
// FUNC_RETURNELEMENT(a, k, sep) for k = 1 .. FUNC_COUNTELEMENTS(a, sep).
std::vector<std::string> FUNC_SPLITELEMENTS(const std::string& a, const std::string& sep);

// The partner of the mark at start: for one of "`(<{[" the forward scan's
// first matching "')>}]" that brings both depths back to 0, for one of
// "')>}]" the backward scan's opener. -1 when there is none. A mark that is
// none of these gives -1, or start itself when start lies outside the text.
// A start before the text (forward) or after it (backward) scans the whole
// text.
int64_t FUNC_FINDMATCHING(const std::string& a, const std::string& mark, int64_t start);

// The position of the first "(" of the deepest parenthesis level, counting
// only parentheses outside quotes and outside "<>", "{}" and "[]"; -1 when a
// lacks "(" or ")" or no "(" qualifies.
int64_t FUNC_FINDMOSTEMBEDDED(const std::string& a);

// That search's running state over a stretch of a text, carried from one
// stretch to the next: the depths, the deepest level and its first "("
// (from 1, -1 for none), and whether a "(" or ")" was seen anywhere.
struct GROUPSEARCH {
    int64_t QUOTE = 0, OUTER = 0, PAREN = 0, DEEPEST = 0, FOUND = -1;
    bool OPEN = false, CLOSE = false;
    // Reads a[from .. to - 1] (from 0) with escape character code esc (-1:
    // none).
    void SCAN(const std::string& a, size_t from, size_t to, int esc);
    // What FUNC_FINDMOSTEMBEDDED gives for the text read.
    int64_t RESULT() const { return OPEN && CLOSE ? FOUND : -1; }
};

// a without the blanks, TABs, LFs and CRs that stand outside quotes; escaped
// characters always stay.
std::string FUNC_MANAGEWHITESPACE(const std::string& a);
// The same, done to a in place.
void SUB_MANAGEWHITESPACE(std::string& a);

// a without the wrapper pair w ("<>", "()", "{}", "[]", "`'", "~~") when a
// begins with w's first half and ends with its second half; otherwise a.
// A one-character w leaves every text unchanged.
std::string FUNC_REMOVEWRAPPING(const std::string& a, const std::string& w);

// ---------------------------------------------------------------------------
// Text replacement and operator scanning

// Plain replacement, blind to quotes and escapes: the leftmost occurrence of
// find is replaced and the text searched again from its start until no
// occurrence is left ("aab", "ab" -> "b" gives "b"). An empty find leaves a
// unchanged; a repl that contains find (where the repetition would never end)
// replaces every occurrence once, left to right.
std::string FUNC_REPLACERAW(const std::string& a, const std::string& find, const std::string& repl);

// One left-to-right pass replacing the occurrences of find that begin outside
// quotes, unescaped, at brace depth <= depth (a negative depth: everywhere
// outside quotes). No overlap; the replacement is not scanned again. An empty
// find leaves a unchanged.
std::string FUNC_REPLACEWORD(const std::string& a, const std::string& find, const std::string& repl, int64_t depth);

// dir "left": the first position of the name that ends right before pos;
// dir "right": the last position of the name that starts right after pos.
// Names end at the characters of BRACKLIST and OPLIST. -1 for another dir.
int64_t FUNC_SCANFORNAME(const std::string& a, int64_t pos, const std::string& dir);

// The position of the rightmost op at quote depth 0 and bracket depth 0 that
// is not escaped, not right after an OPLIST character and, for "+" and "-",
// not at position 1; -1 when none.
int64_t FUNC_SCANFOROPERATOR(const std::string& a, const std::string& op);

// a with the sign pairs "^+" "*+" "/+" "++" "+-" "-+" "--" folded and "}{"
// removed outside quotes, repeated until nothing changes.
std::string FUNC_MANAGEOPERATORS(const std::string& a);

// "<(a1 op b1),(a2 op b2),...>" over the shorter of the two vectors a and b;
// nothing is evaluated.
std::string FUNC_VECTORASMD(const std::string& a, const std::string& b, const std::string& op);
