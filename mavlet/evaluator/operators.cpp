// The operator step: the tightest-binding operator of a text without groups
// is applied once. Its operands are cut out by the value kind of the
// characters beside it and the result of that pair of kinds takes their
// place.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mavlet/evaluator/evaluator.h"
#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"
#include "platform/platform.h"

namespace {

// Whether sign folding could change the text: it holds one of the folded
// pairs somewhere, quoted or not.
bool FUNC_NEEDSFOLDING(const std::string& T) {
    size_t I = 0;
#if defined(__SSE2__)
    // Sixteen pairs at a time: the first characters A and the second ones B.
    const char* const D = T.data();
    const __m128i PLUS = _mm_set1_epi8('+'), MINUS = _mm_set1_epi8('-');
    for (; I + 17 <= T.size(); I += 16) {
        const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + I));
        const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + I + 1));
        const __m128i ASIGN = _mm_or_si128(_mm_cmpeq_epi8(A, PLUS), _mm_cmpeq_epi8(A, MINUS));
        const __m128i ABEFOREPLUS = _mm_or_si128(
            ASIGN,
            _mm_or_si128(_mm_cmpeq_epi8(A, _mm_set1_epi8('^')),
                         _mm_or_si128(_mm_cmpeq_epi8(A, _mm_set1_epi8('*')), _mm_cmpeq_epi8(A, _mm_set1_epi8('/')))));
        const __m128i HIT =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(B, PLUS), ABEFOREPLUS),
                                      _mm_and_si128(_mm_cmpeq_epi8(B, MINUS), ASIGN)),
                         _mm_and_si128(_mm_cmpeq_epi8(A, _mm_set1_epi8('}')), _mm_cmpeq_epi8(B, _mm_set1_epi8('{'))));
        if (_mm_movemask_epi8(HIT) != 0) return true;
    }
#endif
    for (; I + 1 < T.size(); I++) {
        const char A = T[I], B = T[I + 1];
        if (B == '+' && (A == '^' || A == '*' || A == '/' || A == '+' || A == '-')) return true;
        if (B == '-' && (A == '+' || A == '-')) return true;
        if (A == '}' && B == '{') return true;
    }
    return false;
}

// Whether T holds one of the pairs the exponent mask replaces ("D", "E" or
// "e" before "+" or "-", or "DE"), quoted or not: sixteen pairs at a time.
// Masking one pair makes no other, so a text without them is its own mask.
bool FUNC_HOLDSMASKPAIR(const std::string& T) {
    size_t I = 0;
    const char* const D = T.data();
#if defined(__SSE2__)
    for (; I + 17 <= T.size(); I += 16) {
        const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + I));
        const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + I + 1));
        const __m128i AD = _mm_cmpeq_epi8(A, _mm_set1_epi8('D'));
        const __m128i FIRST = _mm_or_si128(
            AD, _mm_or_si128(_mm_cmpeq_epi8(A, _mm_set1_epi8('E')), _mm_cmpeq_epi8(A, _mm_set1_epi8('e'))));
        const __m128i SIGN = _mm_or_si128(_mm_cmpeq_epi8(B, _mm_set1_epi8('+')), _mm_cmpeq_epi8(B, _mm_set1_epi8('-')));
        const __m128i HIT =
            _mm_or_si128(_mm_and_si128(FIRST, SIGN), _mm_and_si128(AD, _mm_cmpeq_epi8(B, _mm_set1_epi8('E'))));
        if (_mm_movemask_epi8(HIT) != 0) return true;
    }
#endif
    for (; I + 1 < T.size(); I++) {
        const char A = D[I], B = D[I + 1];
        if ((A == 'D' || A == 'E' || A == 'e') && (B == '+' || B == '-')) return true;
        if (A == 'D' && B == 'E') return true;
    }
    return false;
}

// The exponent signs and "DE" masked so that a number in exponent form is
// one operand; every replacement keeps the length. False, with OUT
// untouched, when the text holds none of them (it is then its own mask).
bool FUNC_MASKEXPONENTS(const std::string& T, std::string& OUT) {
    static const char* const MASKS[][2] = {{"D+", "Dp"}, {"D-", "Dm"}, {"E+", "Ep"}, {"E-", "Em"},
                                           {"e+", "ep"}, {"e-", "em"}, {"DE", "00"}};
    if (!FUNC_HOLDSMASKPAIR(T)) return false;
    const std::string* S = &T;
    for (const auto& M : MASKS) {
        if (FUNC_FINDTEXT(*S, M[0]) == std::string::npos) continue;
        OUT = FUNC_REPLACEWORD(*S, M[0], M[1], -1);
        S = &OUT;
    }
    return S == &OUT;
}

std::string FUNC_CHARACTERAT(const std::string& T, int64_t P) {
    if (P < 1 || P > int64_t(T.size())) return std::string();
    return std::string(1, T[size_t(P - 1)]);
}

std::string FUNC_ERRORSENT(const std::string& WHAT, char OP) {
    return "{`ERROR: " + WHAT + " sent to " + std::string(1, OP) + ".'}";
}

std::string FUNC_TRUTH(bool B) { return B ? "1" : "0"; }

// TEXT written COUNT times, COUNT the whole part of the number N (no copy
// below 1); empty when the copies would pass the length budget.
std::string FUNC_REPEATTEXT(const std::string& TEXT, long double N, bool& FITS) {
    FITS = true;
    const long double K = std::floor(N);
    if (!(K >= 1) || TEXT.empty()) return std::string();
    const long double TOTAL = K * (long double)TEXT.size();
    if (!FUNC_MAVLETFITS(TOTAL > 1.0e18L ? UINT64_MAX : uint64_t(TOTAL))) {
        FITS = false;
        return std::string();
    }
    std::string OUT;
    OUT.reserve(size_t(K) * TEXT.size());
    for (uint64_t I = 0; I < uint64_t(K); I++) OUT += TEXT;
    return OUT;
}

// Two numbers. Comparisons give "1" or "0"; arithmetic gives operator number
// text or an error value.
std::string FUNC_NUMBERS(const std::string& LEFT, const std::string& RIGHT, const std::string& OPTEXT) {
    const double A = double(ParseNumber(LEFT));
    const double B = double(ParseNumber(RIGHT));
    if (OPTEXT.size() != 1) return FUNC_OPERATORNUMBERTEXT(0);
    const char OP = OPTEXT[0];
    double C = 0;
    switch (OP) {
        case '!':
            return FUNC_TRUTH(A == 0);
        case '=':
            return FUNC_TRUTH(A - B == 0);
        case '&':
            return FUNC_TRUTH(A > 0 && B > 0);
        case '|':
            return FUNC_TRUTH(A > 0 || B > 0);
        case '^':
            if (A < 0 && B != std::trunc(B) && std::isfinite(B)) {
                RaiseError(5, "Illegal function call");
                C = 0;
            } else {
                C = double(std::pow((long double)A, (long double)B));
            }
            if (A < 0 && C == 0) return "{`ERROR: ((t1 < 0) AND (t3 = 0)): Result of ^ failed.'}";
            break;
        default:
            // An operator without a rule of its own gives 0.
            if (FUNC_ARITHMETIC(OP, A, B, C) == ARITHMETIC::DIVISIONBYZERO)
                return FUNC_ERRORSENT("Division by zero", OP);
            break;
    }
    if (!std::isfinite(C)) return FUNC_ERRORSENT("Result out of range", OP);
    return FUNC_OPERATORNUMBERTEXT(C);
}

// Two quotes, given without their marks.
std::string FUNC_QUOTES(const std::string& X, const std::string& Y, char OP, bool& HASRULE) {
    HASRULE = true;
    switch (OP) {
        case '*': {
            if (!FUNC_MAVLETFITS(uint64_t(X.size()) * (Y.size() + 1) + 2)) return std::string();
            std::string OUT = "`";
            for (char C : X) {
                OUT += C;
                OUT += Y;
            }
            return OUT + "'";
        }
        case '/':
            return "`" + FUNC_REPLACERAW(X, Y, "") + "'";
        case '+':
            return "`" + X + Y + "'";
        case '-':
            if (X.size() >= Y.size() && X.compare(X.size() - Y.size(), Y.size(), Y) == 0)
                return "`" + X.substr(0, X.size() - Y.size()) + "'";
            return "`" + X + "'";
        case '=':
            return FUNC_TRUTH(X == Y);
        case '&':
            return FUNC_TRUTH(!X.empty() && !Y.empty());
        case '|':
            return FUNC_TRUTH(!X.empty() || !Y.empty());
        default:
            return std::string();
    }
}

}  // namespace

std::string FUNC_OPERATORNUMBERTEXT(double VALUE) {
    // The number text without blanks, its sign written ("+" when it has
    // none), a leading point given a 0, and ".0" added where no point is.
    const std::string F = FormatNumber(VALUE);
    size_t K = 0;
    while (K < F.size() && F[K] == ' ') K++;
    const bool MINUS = K < F.size() && F[K] == '-';
    if (MINUS) K++;
    std::string T;
    T.reserve(F.size() - K + 4);
    T += MINUS ? '-' : '+';
    bool POINT = false;
    for (; K < F.size(); K++) {
        const char C = F[K];
        if (C == ' ') continue;
        if (C == '.') {
            if (!POINT && T.size() == 1) T += '0';
            POINT = true;
        }
        T += C;
    }
    if (!POINT) T += ".0";
    return T;
}

namespace {

// Whether the backward scan of the operator search leaves T at quote depth
// 0 and bracket depth 0, as it entered it.
bool FUNC_LEAVESLEVEL(const std::string& T) {
    const int ESC = FUNC_ESCAPECODE();
    int64_t QUOTE = 0, BRACKET = 0;
    for (size_t I = T.size(); I-- > 0;) {
        if (FUNC_ISESCAPED(T, I, ESC)) continue;
        const unsigned char C = static_cast<unsigned char>(T[I]);
        QUOTE += QUOTESTEP[C];
        if (QUOTE == 0) BRACKET += BRACKETSTEP[C];
    }
    return QUOTE == 0 && BRACKET == 0;
}

// Step 3: the operator of the masked text S, the first of OPLIST that occurs
// in it, at its rightmost place (position from 1; -1 for none). Its rank in
// OPLIST goes to RANK (OPLIST's size when none occurs).
int64_t FUNC_FINDOPERATOR(const std::string& S, char& OP, size_t& RANK) {
    for (RANK = 0; RANK < OPLIST.size(); RANK++) {
        const int64_t P = FUNC_SCANFOROPERATOR(S, std::string(1, OPLIST[RANK]));
        if (P != -1) {
            OP = OPLIST[RANK];
            return P;
        }
    }
    return -1;
}

// Step 8: where the left operand, whose last character LEFTN of kind
// LEFTKIND stands before the operator at P, starts in S. A sign in front of
// a number is part of it (SIGNTAKEN).
int64_t FUNC_LEFTSTART(const std::string& S, int64_t P, const std::string& LEFTN, const std::string& LEFTKIND,
                       bool& SIGNTAKEN) {
    SIGNTAKEN = false;
    if (LEFTKIND == "number") {
        int64_t SBEGIN = FUNC_SCANFORNAME(S, P - 1, "left");
        if (SBEGIN > 1 && (S[size_t(SBEGIN - 2)] == '+' || S[size_t(SBEGIN - 2)] == '-')) {
            SBEGIN--;
            SIGNTAKEN = true;
        }
        return SBEGIN;
    }
    if (LEFTKIND == "vector" || LEFTKIND == "quote" || LEFTKIND == "occult") {
        const int64_t SBEGIN = FUNC_FINDMATCHING(S, LEFTN, P - 1);
        return SBEGIN == -1 ? 1 : SBEGIN;
    }
    if (LEFTKIND == "word") return FUNC_SCANFORNAME(S, P - 1, "left");
    return P;
}

// Step 9: where the right operand, whose first character RIGHTN of kind
// RIGHTKIND stands at Q, ends in S. A group or symbol runs to its partner
// (or to the end of the text), a separator is an empty operand.
int64_t FUNC_RIGHTEND(const std::string& S, int64_t Q, const std::string& RIGHTN, const std::string& RIGHTKIND) {
    if (RIGHTKIND == "number" || RIGHTKIND == "word") return FUNC_SCANFORNAME(S, Q, "right");
    if (RIGHTKIND == "separator") return Q - 1;
    const int64_t E = FUNC_FINDMATCHING(S, RIGHTN, Q);
    return E == -1 ? int64_t(S.size()) : E;
}

// The operator and its operands as the step cuts them out of the folded
// text: the operator, its text ("~name~" for a named one), the kinds of
// the operands and the operands themselves.
struct OPERATION {
    char OP = 0;
    std::string OPTEXT, LEFTKIND, RIGHTKIND, LEFT, RIGHT;
};

// What the rules make of an operation: the replacement of the operands and
// the operator, whether a rule gave one, and whether the text it gives is
// the folded text itself.
struct RULING {
    std::string REPLACEMENT;
    bool APPLIED = false;
    bool SAME = true;
};

// Step 11: the rules, each tried while the result (LEFTREST characters of
// the folded text F, the replacement, its last RIGHTREST characters) is
// still F. False when the step gives F at once (copies of a quote past the
// length budget).
bool FUNC_RULE(const OPERATION& O, const std::string& F, size_t LEFTREST, size_t RIGHTREST, RULING& R) {
    const std::string &LEFT = O.LEFT, &RIGHT = O.RIGHT, &OPTEXT = O.OPTEXT;
    const char OP = O.OP;
    auto APPLY = [&](const std::string& X) {
        R.REPLACEMENT = X;
        R.APPLIED = true;
        R.SAME = LEFTREST + X.size() + RIGHTREST == F.size() && F.compare(LEFTREST, X.size(), X) == 0;
    };
    const auto KINDS = [&](const char* L, const char* K) { return O.LEFTKIND == L && O.RIGHTKIND == K; };

    if (OPTEXT[0] == '~') {
        const std::string NAME = FUNC_REMOVEWRAPPING(OPTEXT, "~~");
        APPLY(FUNC_INTERNALEVAL("(" + NAME + "(" + LEFT + "," + RIGHT + "))"));
    }
    if (R.SAME && OP == '?') APPLY(FUNC_INTERNALEVAL(LEFT + "(" + RIGHT + ")"));
    if (R.SAME && KINDS("number", "number")) APPLY(FUNC_NUMBERS(LEFT, RIGHT, OPTEXT));
    if (R.SAME && (KINDS("number", "quote") || KINDS("quote", "number"))) {
        const bool QUOTEFIRST = O.LEFTKIND == "quote";
        const std::string& NUMBER = QUOTEFIRST ? RIGHT : LEFT;
        const std::string X = FUNC_REMOVEWRAPPING(QUOTEFIRST ? LEFT : RIGHT, "`'");
        if (OP == '*') {
            bool FITS = true;
            const std::string COPIES = FUNC_REPEATTEXT(X, ParseNumber(NUMBER), FITS);
            if (!FITS) return false;
            APPLY("`" + COPIES + "'");
        } else if (OP == '+') {
            APPLY(QUOTEFIRST ? "`" + X + NUMBER + "'" : "`" + NUMBER + X + "'");
        } else {
            APPLY(std::string());
        }
    }
    if (R.SAME && (KINDS("number", "vector") || KINDS("quote", "vector")))
        APPLY(FUNC_STRUCTUREAPPLYFUNC(RIGHT, LEFT + OPTEXT, "<>"));
    if (R.SAME && (KINDS("vector", "number") || KINDS("vector", "quote")))
        APPLY(FUNC_STRUCTUREAPPLYTAILOP(LEFT, OPTEXT + RIGHT, "<>"));
    if (R.SAME && KINDS("quote", "quote")) {
        bool HASRULE = false;
        APPLY(FUNC_QUOTES(FUNC_REMOVEWRAPPING(LEFT, "`'"), FUNC_REMOVEWRAPPING(RIGHT, "`'"), OP, HASRULE));
    }
    if (R.SAME && KINDS("vector", "vector"))
        APPLY(std::string("^*/%+-=&|").find(OP) != std::string::npos ? FUNC_VECTORASMD(LEFT, RIGHT, OPTEXT)
                                                                     : std::string());
    if (R.SAME && KINDS("word", "word")) APPLY(OP == '=' ? FUNC_TRUTH(LEFT == RIGHT) : std::string());
    return true;
}

// The operator step of a text, or of the tail of one (WINDOW not null): the
// step is then refused, before any rule runs, unless it is the step of the
// whole text as well (see FUNC_OPERATORSTEPS). True when the step gives a
// text other than TEXT, which goes to OUT; false (OUT untouched) when it
// gives TEXT back. The texts around the operands are not copied until the
// result is built.
bool FUNC_CRUNCHINTO(const std::string& TEXT, OPERATORWINDOW* WINDOW, std::string& OUT) {
    // 1-2. Fold the signs, mask the exponent signs. Every fold shortens the
    // text, so the folded text is another one exactly when it is shorter.
    std::string FOLDED, MASKED;
    const bool FOLDS = FUNC_NEEDSFOLDING(TEXT);
    if (FOLDS) FOLDED = FUNC_MANAGEOPERATORS(TEXT);
    const std::string& F = FOLDS ? FOLDED : TEXT;
    const bool FOLDCHANGED = F.size() != TEXT.size();
    const std::string& S = FUNC_MASKEXPONENTS(F, MASKED) ? MASKED : F;
    const int64_t LENGTH = int64_t(S.size());
    // The step gives the folded text.
    auto GIVEFOLDED = [&] {
        if (!FOLDCHANGED) return false;
        OUT = std::move(FOLDED);
        return true;
    };
    // The step of a tail is refused.
    auto REFUSE = [&] {
        WINDOW->REFUSED = true;
        return false;
    };

    // 3. The operator. The tail's operator is the whole text's when the head
    // holds none that comes first and the search reaches the head as it
    // would from the end.
    OPERATION O;
    size_t RANK = 0;
    int64_t P = FUNC_FINDOPERATOR(S, O.OP, RANK);
    if (WINDOW && (P == -1 || RANK > WINDOW->HEADRANK || !FUNC_LEAVESLEVEL(S))) return REFUSE();
    if (P == -1) return GIVEFOLDED();

    // 4. "~name~" is one operator text that starts at its opening "~".
    O.OPTEXT.assign(1, O.OP);
    if (O.OP == '~') {
        const int64_t N = FUNC_SCANFORNAME(S, P - 1, "left");
        O.OPTEXT = FUNC_MIDRANGE(F, N - 1, P);
        P = N - 1;
        if (WINDOW && P < 2) return REFUSE();
    }

    // 5-7. The neighbours and their kinds.
    const int64_t Q = P + int64_t(O.OPTEXT.size());
    const std::string LEFTN = FUNC_CHARACTERAT(S, P - 1);
    const std::string RIGHTN = O.OP == '!' ? std::string("0") : FUNC_CHARACTERAT(S, Q);
    if (LEFTN.empty() || RIGHTN.empty()) return GIVEFOLDED();
    O.LEFTKIND = FUNC_TYPECHECK(LEFTN);
    O.RIGHTKIND = O.OP == '!' ? "number" : FUNC_TYPECHECK(RIGHTN);

    // 8. Where the left operand starts. Every look to the left stays in the
    // tail when its left operand starts at its third character or later.
    bool SIGNTAKEN = false;
    const int64_t SBEGIN = FUNC_LEFTSTART(S, P, LEFTN, O.LEFTKIND, SIGNTAKEN);
    if (WINDOW && (SIGNTAKEN ? SBEGIN + 1 : SBEGIN) < 3) return REFUSE();

    // 9. Where the right operand ends; "!" has none.
    const int64_t E = O.OP == '!' ? P : FUNC_RIGHTEND(S, Q, RIGHTN, O.RIGHTKIND);

    // 10. Cut the folded text: the operands, and the lengths of the rest
    // on the left (characters 1 .. SBEGIN - 1) and on the right (E + 1 ..).
    O.LEFT = FUNC_MIDRANGE(F, SBEGIN, P - 1);
    O.RIGHT = FUNC_MIDRANGE(F, Q, E);
    size_t LEFTREST = size_t(std::clamp<int64_t>(SBEGIN - 1, 0, LENGTH));
    const size_t RIGHTREST = size_t(LENGTH - std::clamp<int64_t>(E, 0, LENGTH));

    // 11. The rules.
    RULING R;
    if (!FUNC_RULE(O, F, LEFTREST, RIGHTREST, R)) return GIVEFOLDED();

    // An error value that replaces a signed operand keeps the sign when the
    // sign joined it to the text on its left: "1+2/0" gives
    // "1+{`ERROR: ...'}" where "-8^0.5" gives the error value alone.
    if (R.APPLIED && SIGNTAKEN && R.REPLACEMENT.starts_with("{`ERROR") && SBEGIN > 1 &&
        OPLIST.find(F[size_t(SBEGIN - 2)]) == std::string::npos) {
        LEFTREST++;
        R.SAME = false;
    }

    // 12. A stopped evaluation leaves the text as it was, and so does an
    // empty result.
    if (R.SAME || FUNC_MAVLETSTOPPED() || LEFTREST + R.REPLACEMENT.size() + RIGHTREST == 0) return GIVEFOLDED();
    std::string RESULT;
    RESULT.reserve(LEFTREST + R.REPLACEMENT.size() + RIGHTREST);
    RESULT.append(F, 0, LEFTREST);
    RESULT += R.REPLACEMENT;
    RESULT.append(F, F.size() - RIGHTREST, RIGHTREST);
    if (RESULT == TEXT) return false;
    OUT = std::move(RESULT);
    return true;
}

// Whether a tail may begin with C: a letter, a digit or a point.
bool FUNC_STARTSTAIL(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '.'; }

// The longest tail that the operator steps could work on alone: everything
// after the head T(1..CUT), where the head ends with an operator, the tail
// begins with a letter, a digit or a point, and the head holds no quote,
// no escape and no pair that sign folding would change. Its best operator
// (OPLIST's position, OPLIST's size when none) goes to HEADRANK; 0 when no
// such head of at least HEADMIN characters exists.
size_t FUNC_CUTFORTAIL(const std::string& T, size_t TAILMAX, size_t HEADMIN, size_t& HEADRANK) {
    if (T.size() < HEADMIN + 2) return 0;
    size_t CUT = T.size() > TAILMAX ? T.size() - TAILMAX : 1;
    CUT = std::max(CUT, HEADMIN);
    while (CUT < T.size() && !(OPLIST.find(T[CUT - 1]) != std::string::npos && FUNC_STARTSTAIL(T[CUT]))) CUT++;
    if (CUT >= T.size()) return 0;
    // A head with a quote mark serves for no step: known before it is copied.
    if (std::memchr(T.data(), '`', CUT) != nullptr || std::memchr(T.data(), '\'', CUT) != nullptr) return 0;
    const std::string HEAD = T.substr(0, CUT);
    if (FUNC_HOLDSANY(HEAD, "`'") || FUNC_NEEDSFOLDING(HEAD)) return 0;
    if (ESCAPECHAR.size() != 1 || HEAD.find(ESCAPECHAR[0]) != std::string::npos) return 0;
    std::string MASKED;
    const std::string& S = FUNC_MASKEXPONENTS(HEAD, MASKED) ? MASKED : HEAD;
    for (HEADRANK = 0; HEADRANK < OPLIST.size(); HEADRANK++)
        if (FUNC_SCANFOROPERATOR(S, std::string(1, OPLIST[HEADRANK])) != -1) break;
    return CUT;
}

bool FUNC_NUMERAL(char C) { return (C >= '0' && C <= '9') || C == '.'; }

// A text of one number, or of two numbers around one of "*/%+-", the first
// perhaps signed: the position of the operator, 0 for a lone number, -1 for
// any other text. With the scanners' start-up lists the step reads such a
// text plainly: nothing to fold or mask, the sign no operator (it stands at
// position 1), the operator between the two numbers, the sign part of the
// left operand and no text on either side.
int64_t FUNC_PLAINARITHMETIC(const std::string& T) {
    size_t K = !T.empty() && (T[0] == '+' || T[0] == '-') ? 1 : 0;
    const size_t FIRST = K;
    while (K < T.size() && FUNC_NUMERAL(T[K])) K++;
    if (K == FIRST) return -1;
    if (K == T.size()) return 0;
    const char OP = T[K];
    if (OP != '*' && OP != '/' && OP != '%' && OP != '+' && OP != '-') return -1;
    const size_t AT = K++;
    const size_t SECOND = K;
    while (K < T.size() && FUNC_NUMERAL(T[K])) K++;
    return K == T.size() && K > SECOND ? int64_t(AT) : -1;
}

}  // namespace

namespace {

// The shortcut's reading of TEXT: -1 when it stands aside.
int64_t FUNC_SHORTCUTREADING(const std::string& TEXT) {
    return MAVLETSHORTCUTS && FUNC_SCANNERLISTSASSTARTED() ? FUNC_PLAINARITHMETIC(TEXT) : -1;
}

// The step of two plain numbers: what the number rule gives them.
std::string FUNC_ARITHMETICSTEP(const std::string& TEXT, size_t AT) {
    return FUNC_NUMBERS(TEXT.substr(0, AT), TEXT.substr(AT + 1), std::string(1, TEXT[AT]));
}

}  // namespace

bool FUNC_NUMBERCRUNCHINTO(const std::string& TEXT, std::string& OUT) {
    const int64_t AT = FUNC_SHORTCUTREADING(TEXT);
    if (AT == 0) return false;
    if (AT > 0) {
        std::string RESULT = FUNC_ARITHMETICSTEP(TEXT, size_t(AT));
        if (FUNC_MAVLETSTOPPED() || RESULT == TEXT) return false;
        OUT = std::move(RESULT);
        return true;
    }
    return FUNC_CRUNCHINTO(TEXT, nullptr, OUT);
}

std::string FUNC_NUMBERCRUNCH(const std::string& TEXT) {
    std::string OUT;
    if (FUNC_NUMBERCRUNCHINTO(TEXT, OUT)) return OUT;
    return TEXT;
}

bool FUNC_PLAINARITHMETICVALUE(const std::string& TEXT, std::string& VALUE) {
    const int64_t AT = FUNC_SHORTCUTREADING(TEXT);
    if (AT <= 0) return false;
    VALUE = FUNC_ARITHMETICSTEP(TEXT, size_t(AT));
    // A lone number is no text to cut a tail from (shorter than the least
    // tail), and the next operator step leaves it as it is.
    return VALUE.size() < 64 && FUNC_PLAINARITHMETIC(VALUE) == 0 && FUNC_SETTLED(VALUE);
}

bool FUNC_OPERATORSTEPSINTO(const std::string& TEXT, std::string& OUT) {
    // A step changes the text only around its operator, which in a long
    // chain is mostly near the end: the steps then work on a tail of the
    // text while a head stays as it is, whenever that gives the step of the
    // whole text, and on the whole text otherwise, from which a new head is
    // cut. A tail of about twice the square root of the length balances the
    // two. Where heads serve for no step (the text's best operator stands
    // early, or no head can be cut), the cuts are tried ever more rarely.
    // The first step is taken on TEXT itself: most texts that reach the
    // operators are left as they are, and are not copied.
    std::string HEAD, TAIL, NEXT;
    if (!FUNC_NUMBERCRUNCHINTO(TEXT, TAIL)) return false;
    size_t HEADRANK = 0, WAIT = 0, PAUSE = 1, SERVED = 0;
    for (bool FIRST = true;; FIRST = false) {
        if (!FIRST) {
            if (!HEAD.empty()) {
                OPERATORWINDOW WINDOW{HEADRANK, false};
                const bool CHANGED = FUNC_CRUNCHINTO(TAIL, &WINDOW, NEXT);
                if (WINDOW.REFUSED && SERVED == 0) WAIT = PAUSE = std::min<size_t>(2 * PAUSE, 1024);
                if (!WINDOW.REFUSED) {
                    SERVED++;
                    PAUSE = 1;
                    if (!CHANGED) break;
                    TAIL.swap(NEXT);
                    if (FUNC_MAVLETTICK() || !FUNC_MAVLETFITS(HEAD.size() + TAIL.size())) break;
                    if (!TAIL.empty() && FUNC_STARTSTAIL(TAIL[0])) continue;
                }
                TAIL.insert(0, HEAD);
                HEAD.clear();
            }
            if (!FUNC_NUMBERCRUNCHINTO(TAIL, NEXT)) break;
            TAIL.swap(NEXT);
        }
        if (FUNC_MAVLETTICK() || !FUNC_MAVLETFITS(TAIL.size())) break;
        if (WAIT > 0) {
            WAIT--;
            continue;
        }
        const size_t SPAN = 2 * size_t(std::sqrt(double(TAIL.size()))) + 64;
        const size_t CUT = FUNC_CUTFORTAIL(TAIL, SPAN, SPAN, HEADRANK);
        SERVED = 0;
        if (CUT > 0) {
            HEAD = TAIL.substr(0, CUT);
            TAIL.erase(0, CUT);
        } else if (TAIL.size() >= 2 * SPAN) {
            WAIT = PAUSE = std::min<size_t>(2 * PAUSE, 1024);
        }
    }
    if (HEAD.empty())
        OUT = std::move(TAIL);
    else
        OUT = HEAD + TAIL;
    return OUT != TEXT;
}

std::string FUNC_OPERATORSTEPS(const std::string& TEXT) {
    std::string OUT;
    if (FUNC_OPERATORSTEPSINTO(TEXT, OUT)) return OUT;
    return TEXT;
}
