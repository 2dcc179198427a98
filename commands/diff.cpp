// The tab diff: "/diff" compares the texts of two tabs line by line and
// appends the listing to a third tab, which it then shows.
//
// The listing follows one path through the table of longest common
// subsequence lengths L(i, j) of the first i lines of text A and the first
// j lines of text B: walking back from (n, m), a common line steps
// diagonally; otherwise the walk steps left (a line only in B) while
// L(i, j - 1) >= L(i - 1, j), else up (a line only in A). The table is never
// held. Row i of it is kept as bits, bit j - 1 clear when
// L(i, j) = L(i, j - 1) + 1, so the walk's test is one bit of the row it
// stands in: on a line that differs, L(i, j - 1) >= L(i - 1, j) exactly when
// that bit is set. A row follows from the one before in (m + 63) / 64 word
// operations, and the walk needs the rows from n down to 1: one pass down
// keeps every K-th row (K about the square root of n), and each stretch of
// K rows is made again from its kept row when the walk comes to it, so the
// rows cost two passes and memory stays near the texts' size.
//
// Lines common to both texts at their ends take no part in the table:
// equal last lines are the walk's first steps; over equal first lines (p
// of them) every length is p more than the table of the rest gives, so the
// walk is the same until it reaches row p or column p, and from there the
// lengths are simply min(i, j), which the walk follows without a table.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/commands.h"
#include "core/chain.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

using WORDS = std::vector<uint64_t>;


// The rows of the length table for lines A(1..) against B(1..M), given as
// line numbers from 0 to KINDS - 1 (equal lines, equal numbers).
class LCSROWS {
public:
    LCSROWS(const std::vector<int32_t>& A, const std::vector<int32_t>& B, int32_t M, int32_t KINDS)
        : A_(A), W_((size_t(M) + 63) / 64), FIRST_(size_t(KINDS) + 1, 0), HEAVY_(size_t(KINDS), -1),
          SCRATCH_(W_, 0) {
        // The places of each line number in B, grouped by number.
        std::vector<int32_t> COUNT(size_t(KINDS), 0);
        for (int32_t J = 1; J <= M; J++) COUNT[size_t(B[size_t(J)])]++;
        for (int32_t K = 0; K < KINDS; K++) FIRST_[size_t(K) + 1] = FIRST_[size_t(K)] + COUNT[size_t(K)];
        PLACES_.resize(size_t(M));
        std::vector<int32_t> NEXT(FIRST_.begin(), FIRST_.end() - 1);
        for (int32_t J = 1; J <= M; J++) PLACES_[size_t(NEXT[size_t(B[size_t(J)])]++)] = J - 1;
        // A number with more places than words gets its mask made once;
        // there are fewer than 64 of them, so the masks take at most about
        // M words.
        for (int32_t K = 0; K < KINDS; K++) {
            if (size_t(COUNT[size_t(K)]) <= W_) continue;
            HEAVY_[size_t(K)] = int32_t(MASKS_.size() / (W_ ? W_ : 1));
            MASKS_.resize(MASKS_.size() + W_, 0);
            uint64_t* MASK = &MASKS_[MASKS_.size() - W_];
            for (int32_t P = FIRST_[size_t(K)]; P < FIRST_[size_t(K) + 1]; P++) SETBIT(MASK, PLACES_[size_t(P)]);
        }
    }

    // Row 0: no line of A taken, every bit set.
    WORDS FIRSTROW() const { return WORDS(W_, ~uint64_t(0)); }

    // Turns row I - 1 into row I.
    void STEP(uint64_t* V, int32_t I) {
        const int32_t K = A_[size_t(I)];
        const bool HEAVY = HEAVY_[size_t(K)] >= 0;
        const uint64_t* MATCH = HEAVY ? &MASKS_[size_t(HEAVY_[size_t(K)]) * W_] : SCRATCH_.data();
        if (!HEAVY) FORPLACES(K, [&](int32_t P) { SETBIT(SCRATCH_.data(), P); });
        // V = (V + U) | (V - U) with U = V & MATCH; U lies within V, so the
        // difference is V & ~U and only the sum carries.
        uint64_t CARRY = 0;
        for (size_t X = 0; X < W_; X++) {
            const uint64_t OLD = V[X], U = OLD & MATCH[X];
            const uint64_t PART = OLD + U;
            const uint64_t SUM = PART + CARRY;
            CARRY = (PART < OLD || SUM < PART) ? 1 : 0;
            V[X] = SUM | (OLD & ~U);
        }
        if (!HEAVY) FORPLACES(K, [&](int32_t P) { SCRATCH_[size_t(P) >> 6] = 0; });
    }

    // Calls VISIT(I, row I) for I = N down to 1 while it answers true.
    template <class F>
    void DESCEND(int32_t N, F&& VISIT) {
        if (N <= 0) return;
        int32_t K = 1;
        while (int64_t(K) * K < N) K++;
        K = std::max(K, 16);
        const int32_t STRETCHES = (N + K - 1) / K;
        // Row (S * K) at KEPT[S]: row 0 first.
        WORDS KEPT(size_t(STRETCHES) * W_);
        WORDS ROW = FIRSTROW();
        for (int32_t S = 0; S < STRETCHES; S++) {
            if (S > 0)
                for (int32_t I = (S - 1) * K + 1; I <= S * K; I++) STEP(ROW.data(), I);
            if (W_) std::memcpy(&KEPT[size_t(S) * W_], ROW.data(), W_ * sizeof(uint64_t));
        }
        WORDS().swap(ROW);
        BLOCK_.resize(size_t(K) * W_);
        uint64_t* const FIRST = BLOCK_.data();
        for (int32_t S = STRETCHES - 1; S >= 0; S--) {
            const int32_t LO = S * K, HI = std::min(N, LO + K);
            for (int32_t I = LO + 1; I <= HI; I++) {
                uint64_t* R = FIRST + size_t(I - LO - 1) * W_;
                if (W_) std::memcpy(R, I == LO + 1 ? &KEPT[size_t(S) * W_] : R - W_, W_ * sizeof(uint64_t));
                STEP(R, I);
            }
            for (int32_t I = HI; I > LO; I--)
                if (!VISIT(I, FIRST + size_t(I - LO - 1) * W_)) return;
        }
    }

private:
    static void SETBIT(uint64_t* M, int32_t P) { M[size_t(P) >> 6] |= uint64_t(1) << (P & 63); }

    template <class F>
    void FORPLACES(int32_t K, F&& DO) const {
        for (int32_t P = FIRST_[size_t(K)]; P < FIRST_[size_t(K) + 1]; P++) DO(PLACES_[size_t(P)]);
    }

    const std::vector<int32_t>& A_;
    size_t W_;
    std::vector<int32_t> FIRST_;   // per line number: its first entry in PLACES_
    std::vector<int32_t> PLACES_;  // bit places (j - 1) in B, grouped by number
    std::vector<int32_t> HEAVY_;   // per line number: its mask in MASKS_, or -1
    WORDS MASKS_;
    WORDS SCRATCH_;                // the mask of a light number, made per step
    WORDS BLOCK_;
};

// One step of the listing: its mark and the line's number in its text.
struct DIFFSTEP {
    char MARK;  // ' ' both texts, '-' only A, '+' only B
    int32_t LINE;
};

}  // namespace

int32_t FUNC_STRINGTOARRAY(const std::string& TEXT, std::vector<std::string>& LINES) {
    LINES.assign(1, std::string());
    size_t FROM = 0;
    for (;;) {
        const size_t AT = TEXT.find('\r', FROM);
        if (AT == std::string::npos) break;
        LINES.emplace_back(TEXT, FROM, AT - FROM);
        FROM = AT + 1;
    }
    LINES.emplace_back(TEXT, FROM);
    return int32_t(LINES.size() - 1);
}

int64_t FUNC_DIFFTABLESIZE(const std::vector<std::string>& A, int32_t N, const std::vector<std::string>& B,
                           int32_t M) {
    int32_t I = N, J = M, P = 0;
    while (I > 0 && J > 0 && A[size_t(I)] == B[size_t(J)]) I--, J--;
    while (P < I && P < J && A[size_t(P) + 1] == B[size_t(P) + 1]) P++;
    return int64_t(I - P) * int64_t(J - P);
}

std::string FUNC_COMPAREFILESLCS(const std::vector<std::string>& A, int32_t N, const std::vector<std::string>& B,
                                 int32_t M) {
    // Lines become numbers: equal lines, equal numbers.
    std::unordered_map<std::string_view, int32_t> NUMBERS;
    NUMBERS.reserve(size_t(N) + size_t(M));
    auto NUMBER = [&](const std::string& LINE) {
        return NUMBERS.emplace(LINE, int32_t(NUMBERS.size())).first->second;
    };
    std::vector<int32_t> NA(size_t(N) + 1, 0), NB(size_t(M) + 1, 0);
    for (int32_t I = 1; I <= N; I++) NA[size_t(I)] = NUMBER(A[size_t(I)]);
    for (int32_t J = 1; J <= M; J++) NB[size_t(J)] = NUMBER(B[size_t(J)]);

    // The walk back, recorded from the end.
    std::vector<DIFFSTEP> STEPS;
    STEPS.reserve(size_t(N) + size_t(M));
    int32_t I = N, J = M;
    // Equal last lines are common steps, whatever comes before them.
    while (I > 0 && J > 0 && NA[size_t(I)] == NB[size_t(J)]) {
        STEPS.push_back({' ', I});
        I--;
        J--;
    }
    // Equal first lines: the table covers the lines after them.
    int32_t P = 0;
    while (P < I && P < J && NA[size_t(P) + 1] == NB[size_t(P) + 1]) P++;
    if (I > P && J > P) {
        const std::vector<int32_t> RA(NA.begin() + P, NA.begin() + I + 1), RB(NB.begin() + P, NB.begin() + J + 1);
        LCSROWS ROWS(RA, RB, J - P, int32_t(NUMBERS.size()));
        ROWS.DESCEND(I - P, [&](int32_t ROW, const uint64_t* BITS) {
            // The walk enters row ROW (line ROW + P of A) at column J and
            // leaves it upward; at column P the rows of the table end.
            const int32_t LINE = ROW + P;
            while (J > P) {
                if (NA[size_t(LINE)] == NB[size_t(J)]) {
                    STEPS.push_back({' ', LINE});
                    J--;
                    I = LINE - 1;
                    return true;
                }
                const int32_t BIT = J - P - 1;
                if (!((BITS[size_t(BIT) >> 6] >> (BIT & 63)) & 1)) break;
                STEPS.push_back({'+', J});
                J--;
            }
            if (J == P) return false;  // I stays on this row
            STEPS.push_back({'-', LINE});
            I = LINE - 1;
            return true;
        });
    }
    // Where row or column P has been reached, L(i, j) = min(i, j): a
    // common line steps diagonally, else left while i <= j, else up.
    while (I > 0 && J > 0) {
        if (NA[size_t(I)] == NB[size_t(J)]) {
            STEPS.push_back({' ', I});
            I--, J--;
        } else if (I <= J) {
            STEPS.push_back({'+', J--});
        } else {
            STEPS.push_back({'-', I--});
        }
    }
    for (; J > 0; J--) STEPS.push_back({'+', J});
    for (; I > 0; I--) STEPS.push_back({'-', I});

    size_t SIZE = 0;
    for (const DIFFSTEP& S : STEPS) SIZE += 3 + (S.MARK == '+' ? B : A)[size_t(S.LINE)].size();
    std::string LISTING;
    LISTING.reserve(SIZE);
    for (auto S = STEPS.rbegin(); S != STEPS.rend(); ++S) {
        LISTING += S->MARK;
        LISTING += ' ';
        LISTING += (S->MARK == '+' ? B : A)[size_t(S->LINE)];
        LISTING += '\r';
    }
    return LISTING;
}

void SUB_DIFF(int32_t A, int32_t B, int32_t C) {
    SUB_TABSELECT(A, TABEXTENDEDTOTAL);
    const std::string TEXTA = FUNC_WHOLETEXT();
    SUB_TABSELECT(B, TABEXTENDEDTOTAL);
    const std::string TEXTB = FUNC_WHOLETEXT();
    std::vector<std::string> LINESA, LINESB;
    const int32_t N = FUNC_STRINGTOARRAY(TEXTA, LINESA);
    const int32_t M = FUNC_STRINGTOARRAY(TEXTB, LINESB);
    if (FUNC_DIFFTABLESIZE(LINESA, N, LINESB, M) > DIFFSIZEBOUND) {
        STATUSMESSAGE = "Diff too large: " + std::to_string(N) + " x " + std::to_string(M) + " lines";
        return;
    }
    const std::string SECTION = CR + "diff:" + CR + FUNC_COMPAREFILESLCS(LINESA, N, LINESB, M);
    // The listing goes to the tab that the final switch shows.
    const int32_t OUT = C < 1 ? TABEXTENDEDTOTAL : C > TABEXTENDEDTOTAL ? 1 : C;
    if (OUT != TABACTIVE) {
        TABCONTENT[size_t(OUT)] += SECTION;
        return;
    }
    // The output tab is the one in the chain, whose text the final switch
    // stores: the chain itself takes the listing.
    SUB_INITTEXTCHAIN(TEXTB + SECTION);
    STARTINDEX = THECHAIN[size_t(BOC)].NEXTCELL;
    ID1 = STARTINDEX;
    ID2 = ID1;
}

std::string FUNC_EVALDIFF(const std::string& TEXT) {
    if (TEXT.compare(0, 5, "/diff") != 0) return TEXT;
    const std::string V = FUNC_WATCHEDEVAL(FUNC_COMMANDARGUMENT(TEXT, 5));
    auto TABNUMBER = [&](const char* K) {
        return FUNC_ROUNDTOLONG(ParseNumber(FUNC_WATCHEDEVAL("elem(" + V + "," + K + ")")));
    };
    const int32_t A = TABNUMBER("1"), B = TABNUMBER("2"), C = TABNUMBER("3");
    SUB_DIFF(A, B, C);
    SUB_TABSELECT(C, TABEXTENDEDTOTAL);
    return std::string();
}
