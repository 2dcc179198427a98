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
// that bit is set. A row follows from the one before in word operations,
// and the walk needs the rows from n down to 1: one pass down keeps every
// K-th row (K about the square root of n), and each stretch of K rows is
// made again from its kept row when the walk comes to it, so the rows cost
// two passes and memory stays near the texts' size.
//
// Lines common to both texts at their ends take no part in the table:
// equal last lines are the walk's first steps; over equal first lines (p
// of them) every length is p more than the table of the rest gives, so the
// walk is the same until it reaches row p or column p, and from there the
// lengths are simply min(i, j), which the walk follows without a table.
//
// Lines of one text that the other does not hold match nothing: their rows
// repeat the row above and their columns the column before, so
// L(i, j) = R(r(i), c(j)) with R the table of the lines that both hold and
// r(i), c(j) the counts of such lines among the first i and j. The walk's
// test needs no more of it: beside a line of B that A lacks the walk steps
// left (L(i, j - 1) = R(r, c) >= R(r - 1, c) = L(i - 1, j)); otherwise it
// steps left when bit c(j) of row r(i) of R is set.
//
// Similar texts make a narrow walk. A path from (0, 0) whose length is c
// short of i + j (its cost: the lines it leaves out) keeps within c
// diagonals of the main one, and every cell the walk reads costs at most
// one more than the cost d of the whole listing. So the rows are made only
// within a band of h diagonals around the main one (the rest of a row keeps
// its bits, as if its lines matched nothing there): the lengths so made are
// those of real paths and never too large, and they are exact wherever a
// best path keeps within the band, which holds for every cell the walk reads
// once h > d. The band's own cost d' >= d tells whether it was wide enough;
// if not, the rows are made again in a wider band.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "commands/commandtable.h"
#include "core/chain.h"
#include "core/journal.h"
#include "core/history.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "mavlet/evaluator/evaluator.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

using WORDS = std::vector<uint64_t>;

// One row of the table as the walk reads it: the words LO to HI of the
// row's bits (the band's; outside it the walk never looks).
struct ROWVIEW {
    const uint64_t* WORDS;  // word LO first
    size_t LO, HI;
    // Whether L(i, c) = L(i, c - 1), for c from 1.
    bool NOINCREASE(int32_t C) const {
        const size_t BIT = size_t(C) - 1, WORD = BIT >> 6;
        if (WORD < LO || WORD > HI) return true;
        return (WORDS[WORD - LO] >> (BIT & 63)) & 1;
    }
};

// The rows of the length table for lines A(1..) against B(1..M), given as
// line numbers from 0 to KINDS - 1 (equal lines, equal numbers), made
// within a band of diagonals.
class LCSROWS {
public:
    LCSROWS(const std::vector<int32_t>& A, const std::vector<int32_t>& B, int32_t M, int32_t KINDS)
        : A_(A),
          M_(M),
          W_((size_t(M) + 63) / 64),
          FIRST_(size_t(KINDS) + 1, 0),
          HEAVY_(size_t(KINDS), -1),
          SCRATCH_(W_, 0) {
        // The places of each line number in B, grouped by number and
        // ascending within each group.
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

    // Rows are made within H diagonals of the main one: row I in the words
    // that hold columns I - H to I + H.
    void SETBAND(int32_t H) { H_ = H; }

    // The first pass: rows 1 to N, keeping every K-th; returns L(N, M) as
    // the band gives it.
    int32_t FORWARD(int32_t N) {
        N_ = N;
        K_ = 1;
        while (int64_t(K_) * K_ < N) K_++;
        K_ = std::max(K_, 16);
        const int32_t STRETCHES = (N + K_ - 1) / K_;
        // Row (S * K) at KEPT_[S]: row 0 (no line of A taken, every bit set)
        // first.
        KEPT_.assign(size_t(STRETCHES) * W_, 0);
        WORDS ROW(W_, ~uint64_t(0));
        for (int32_t S = 0; S < STRETCHES; S++) {
            if (S > 0)
                for (int32_t I = (S - 1) * K_ + 1; I <= S * K_; I++) STEP(ROW.data(), I);
            std::copy(ROW.begin(), ROW.end(), KEPT_.begin() + std::ptrdiff_t(size_t(S) * W_));
        }
        for (int32_t I = (STRETCHES - 1) * K_ + 1; I <= N; I++) STEP(ROW.data(), I);
        // L(N, M): the clear bits of the row's first M.
        int32_t SET = 0;
        for (size_t X = 0; X < W_; X++) {
            uint64_t BITS = ROW[X];
            if (X + 1 == W_ && (M_ & 63)) BITS &= (uint64_t(1) << (M_ & 63)) - 1;
            SET += std::popcount(BITS);
        }
        return M_ - SET;
    }

    // Calls VISIT(I, row I) for I = N down to 1 while it answers true, in
    // the band of the last FORWARD.
    template <class F>
    void DESCEND(F&& VISIT) {
        if (N_ <= 0) return;
        const int32_t STRETCHES = (N_ + K_ - 1) / K_;
        // Each row of a stretch keeps its band's words only.
        size_t SLOT = 1;
        for (int32_t I = 1; I <= N_; I++) SLOT = std::max(SLOT, WIDTH(I));
        BLOCK_.resize(size_t(K_) * SLOT);
        WORDS ROW(W_);
        for (int32_t S = STRETCHES - 1; S >= 0; S--) {
            const int32_t LO = S * K_, HI = std::min(N_, LO + K_);
            std::copy(KEPT_.begin() + std::ptrdiff_t(size_t(S) * W_),
                      KEPT_.begin() + std::ptrdiff_t(size_t(S + 1) * W_), ROW.begin());
            for (int32_t I = LO + 1; I <= HI; I++) {
                STEP(ROW.data(), I);
                size_t FIRST = 0, LAST = 0;
                BAND(I, FIRST, LAST);
                if (FIRST <= LAST)
                    std::copy(ROW.begin() + std::ptrdiff_t(FIRST), ROW.begin() + std::ptrdiff_t(LAST + 1),
                              BLOCK_.begin() + std::ptrdiff_t(size_t(I - LO - 1) * SLOT));
            }
            for (int32_t I = HI; I > LO; I--) {
                size_t FIRST = 0, LAST = 0;
                BAND(I, FIRST, LAST);
                if (!VISIT(I, ROWVIEW{&BLOCK_[size_t(I - LO - 1) * SLOT], FIRST, LAST})) return;
            }
        }
    }

private:
    static void SETBIT(uint64_t* M, int32_t P) { M[size_t(P) >> 6] |= uint64_t(1) << (P & 63); }

    // The words of row I within the band (FIRST > LAST: none).
    void BAND(int32_t I, size_t& FIRST, size_t& LAST) const {
        const int64_t LOW = std::max<int64_t>(0, int64_t(I) - H_ - 1);
        const int64_t HIGH = std::min<int64_t>(int64_t(M_) - 1, int64_t(I) + H_ - 1);
        FIRST = size_t(LOW) >> 6;
        LAST = HIGH < LOW ? 0 : size_t(HIGH) >> 6;
        if (HIGH < LOW) FIRST = 1;
    }
    size_t WIDTH(int32_t I) const {
        size_t FIRST = 0, LAST = 0;
        BAND(I, FIRST, LAST);
        return FIRST <= LAST ? LAST - FIRST + 1 : 0;
    }

    // Turns row I - 1 into row I within the band.
    void STEP(uint64_t* V, int32_t I) {
        size_t FIRST = 0, LAST = 0;
        BAND(I, FIRST, LAST);
        if (FIRST > LAST) return;
        const int32_t K = A_[size_t(I)];
        const bool HEAVY = HEAVY_[size_t(K)] >= 0;
        const uint64_t* MATCH = HEAVY ? &MASKS_[size_t(HEAVY_[size_t(K)]) * W_] : SCRATCH_.data();
        // A light number's places within the band, found by halving.
        const int32_t* PLO = nullptr;
        const int32_t* PHI = nullptr;
        if (!HEAVY) {
            const int32_t* B = PLACES_.data() + FIRST_[size_t(K)];
            const int32_t* E = PLACES_.data() + FIRST_[size_t(K) + 1];
            PLO = std::lower_bound(B, E, int32_t(FIRST * 64));
            PHI = std::lower_bound(PLO, E, int32_t(std::min<size_t>(size_t(M_), (LAST + 1) * 64)));
            for (const int32_t* P = PLO; P < PHI; P++) SETBIT(SCRATCH_.data(), *P);
        }
        // V = (V + U) | (V - U) with U = V & MATCH; U lies within V, so the
        // difference is V & ~U and only the sum carries.
        uint64_t CARRY = 0;
        for (size_t X = FIRST; X <= LAST; X++) {
            const uint64_t OLD = V[X], U = OLD & MATCH[X];
            const uint64_t PART = OLD + U;
            const uint64_t SUM = PART + CARRY;
            CARRY = (PART < OLD || SUM < PART) ? 1 : 0;
            V[X] = SUM | (OLD & ~U);
        }
        // Past the band a carry would set the first clear bit it meets;
        // but no band before this one reached further, and words that no
        // band reached still have every bit set, as in row 0.
        if (!HEAVY)
            for (const int32_t* P = PLO; P < PHI; P++) SCRATCH_[size_t(*P) >> 6] = 0;
    }

    const std::vector<int32_t>& A_;
    int32_t M_;
    size_t W_;
    int32_t H_ = 0, N_ = 0, K_ = 16;
    std::vector<int32_t> FIRST_;   // per line number: its first entry in PLACES_
    std::vector<int32_t> PLACES_;  // bit places (j - 1) in B, grouped by number
    std::vector<int32_t> HEAVY_;   // per line number: its mask in MASKS_, or -1
    WORDS MASKS_;
    WORDS SCRATCH_;  // the mask of a light number, made per step
    WORDS KEPT_;     // every K-th row of the first pass
    WORDS BLOCK_;    // the band of each row of one stretch
};

// One step of the listing: its mark and the line's number in its text.
struct DIFFSTEP {
    char MARK;  // ' ' both texts, '-' only A, '+' only B
    int32_t LINE;
};

}  // namespace

int32_t DIFFFIRSTBAND = 128;

namespace {

// The lines of TEXT split at CR as views into it, 1..n, element 0 empty.
int32_t FUNC_LINEVIEWS(const std::string& TEXT, std::vector<std::string_view>& LINES) {
    LINES.assign(1, std::string_view());
    const std::string_view T(TEXT);
    size_t FROM = 0;
    for (size_t AT; (AT = T.find('\r', FROM)) != std::string_view::npos; FROM = AT + 1)
        LINES.push_back(T.substr(FROM, AT - FROM));
    LINES.push_back(T.substr(FROM));
    return int32_t(LINES.size() - 1);
}

}  // namespace

int32_t FUNC_STRINGTOARRAY(const std::string& TEXT, std::vector<std::string>& LINES) {
    std::vector<std::string_view> VIEWS;
    const int32_t N = FUNC_LINEVIEWS(TEXT, VIEWS);
    LINES.assign(VIEWS.begin(), VIEWS.end());
    return N;
}

namespace {

// FUNC_DIFFTABLESIZE and FUNC_COMPAREFILESLCS for lines held as strings or
// as views.
template <class TEXTLINE>
int64_t FUNC_TABLESIZEOF(const std::vector<TEXTLINE>& A, int32_t N, const std::vector<TEXTLINE>& B, int32_t M) {
    int32_t I = N, J = M, P = 0;
    while (I > 0 && J > 0 && A[size_t(I)] == B[size_t(J)]) I--, J--;
    while (P < I && P < J && A[size_t(P) + 1] == B[size_t(P) + 1]) P++;
    return int64_t(I - P) * int64_t(J - P);
}

template <class TEXTLINE>
std::string FUNC_LISTINGOF(const std::vector<TEXTLINE>& A, int32_t N, const std::vector<TEXTLINE>& B, int32_t M) {
    // Lines become numbers: equal lines, equal numbers, in the order the
    // kinds first come (an open-addressing table of the kinds by the lines'
    // hashes, at least half empty).
    size_t SLOTS = 16;
    while (SLOTS < 2 * (size_t(N) + size_t(M)) + 2) SLOTS <<= 1;
    std::vector<int32_t> TABLE(SLOTS, -1);
    std::vector<const TEXTLINE*> KINDLINE;
    std::vector<size_t> KINDHASH;
    const auto NUMBER = [&](const TEXTLINE& TEXT) {
        const size_t H = std::hash<std::string_view>{}(TEXT);
        for (size_t K = H & (SLOTS - 1);; K = (K + 1) & (SLOTS - 1)) {
            const int32_t E = TABLE[K];
            if (E < 0) {
                TABLE[K] = int32_t(KINDLINE.size());
                KINDLINE.push_back(&TEXT);
                KINDHASH.push_back(H);
                return TABLE[K];
            }
            if (KINDHASH[size_t(E)] == H && *KINDLINE[size_t(E)] == TEXT) return E;
        }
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
        // The table's rows and columns: lines P + 1 to I of A, P + 1 to J
        // of B (local numbers from 1), and of them the lines the other
        // part holds too, numbered R and C from 1.
        const int32_t N0 = I - P, M0 = J - P, KINDS = int32_t(KINDLINE.size());
        std::vector<char> INA(size_t(KINDS), 0), INB(size_t(KINDS), 0);
        for (int32_t K = 1; K <= N0; K++) INA[size_t(NA[size_t(P + K)])] = 1;
        for (int32_t K = 1; K <= M0; K++) INB[size_t(NB[size_t(P + K)])] = 1;
        std::vector<int32_t> RA(1, 0), RB(1, 0), ROWOF(size_t(N0) + 1, 0), COLUMNOF(size_t(M0) + 1, 0);
        for (int32_t K = 1; K <= N0; K++) {
            if (INB[size_t(NA[size_t(P + K)])]) RA.push_back(NA[size_t(P + K)]);
            ROWOF[size_t(K)] = int32_t(RA.size()) - 1;
        }
        for (int32_t K = 1; K <= M0; K++) {
            if (INA[size_t(NB[size_t(P + K)])]) RB.push_back(NB[size_t(P + K)]);
            COLUMNOF[size_t(K)] = int32_t(RB.size()) - 1;
        }
        const int32_t N1 = int32_t(RA.size()) - 1, M1 = int32_t(RB.size()) - 1;
        int32_t LI = N0, LJ = M0;  // where the walk stands, locally
        // One row of A: common lines step diagonally, the walk goes left
        // while the test allows and then up; false when column 0 is reached.
        auto WALKROW = [&](const ROWVIEW* ROW) {
            while (LJ > 0) {
                const int32_t LINE = P + LI;
                if (NA[size_t(LINE)] == NB[size_t(P + LJ)]) {
                    STEPS.push_back({' ', LINE});
                    LI--, LJ--;
                    return LJ > 0;
                }
                const int32_t C = COLUMNOF[size_t(LJ)];
                const bool NEW = C > COLUMNOF[size_t(LJ) - 1];
                if (NEW && ROW && !ROW->NOINCREASE(C)) break;
                STEPS.push_back({'+', P + LJ});
                LJ--;
            }
            if (LJ == 0) return false;
            STEPS.push_back({'-', P + LI});
            LI--;
            return true;
        };
        bool GOING = true;
        if (N1 > 0) {
            LCSROWS ROWS(RA, RB, M1, KINDS);
            // The band starts narrow and grows until its cost shows it was
            // wide enough; at max(N1, M1) it holds the whole table.
            const int32_t WHOLE = std::max(N1, M1);
            int32_t H = std::min(WHOLE, std::abs(N1 - M1) + std::max(1, DIFFFIRSTBAND));
            for (;;) {
                ROWS.SETBAND(H);
                const int32_t COST = N1 + M1 - 2 * ROWS.FORWARD(N1);
                if (H >= WHOLE || H > COST) break;
                H = std::min(WHOLE, COST < 4 * H ? COST + 1 : 4 * H);
            }
            ROWS.DESCEND([&](int32_t R, const ROWVIEW& ROW) {
                while (LI > 0 && ROWOF[size_t(LI)] == R)
                    if (!WALKROW(&ROW)) return GOING = false;
                return true;
            });
        }
        // Rows before the first line that B holds too: all left.
        while (GOING && LI > 0 && LJ > 0) GOING = WALKROW(nullptr);
        I = P + LI;
        J = P + LJ;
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

}  // namespace

int64_t FUNC_DIFFTABLESIZE(const std::vector<std::string>& A, int32_t N, const std::vector<std::string>& B, int32_t M) {
    return FUNC_TABLESIZEOF(A, N, B, M);
}

std::string FUNC_COMPAREFILESLCS(const std::vector<std::string>& A, int32_t N, const std::vector<std::string>& B,
                                 int32_t M) {
    return FUNC_LISTINGOF(A, N, B, M);
}

namespace {

// A tab number as a tab switch takes it: below 1 the last tab, above the
// last the first.
int32_t FUNC_WRAPTAB(int32_t N) { return N < 1 ? TABEXTENDEDTOTAL : N > TABEXTENDEDTOTAL ? 1 : N; }

// CR + "diff:" + CR + the listing of TEXTA against TEXTB into SECTION; false,
// with the status saying so, past the size bound.
bool FUNC_DIFFSECTION(const std::string& TEXTA, const std::string& TEXTB, std::string& SECTION) {
    // The lines are views into the two texts, which stay as they are.
    std::vector<std::string_view> LINESA, LINESB;
    const int32_t N = FUNC_LINEVIEWS(TEXTA, LINESA);
    const int32_t M = FUNC_LINEVIEWS(TEXTB, LINESB);
    if (FUNC_TABLESIZEOF(LINESA, N, LINESB, M) > DIFFSIZEBOUND) {
        STATUSMESSAGE = "Diff too large: " + std::to_string(N) + " x " + std::to_string(M) + " lines";
        return false;
    }
    SECTION = CR + "diff:" + CR + FUNC_LISTINGOF(LINESA, N, LINESB, M);
    return true;
}

}  // namespace

void SUB_DIFF(int32_t A, int32_t B, int32_t C) {
    SUB_TABSELECT(A, TABEXTENDEDTOTAL);
    const std::string TEXTA = FUNC_WHOLETEXT();
    SUB_TABSELECT(B, TABEXTENDEDTOTAL);
    const std::string TEXTB = FUNC_WHOLETEXT();
    std::string SECTION;
    if (!FUNC_DIFFSECTION(TEXTA, TEXTB, SECTION)) return;
    // The listing goes to the tab that the final switch shows.
    const int32_t OUT = FUNC_WRAPTAB(C);
    if (OUT != TABACTIVE) {
        TABCONTENT[size_t(OUT)] += SECTION;
        SUB_JOURNALTABTEXT(OUT);
        return;
    }
    // The output tab is the one in the chain, whose text the final switch
    // stores: the chain itself takes the listing.
    SUB_INITTEXTCHAIN(TEXTB + SECTION);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
}

void SUB_DIFFANDSHOW(int32_t A, int32_t B, int32_t C) {
    // As SUB_DIFF and then the switch to tab C, without loading tabs A and B
    // into the chain on the way: their texts become chain text where they
    // are stored, as the switches would leave them, and only tab C is
    // loaded.
    if (TABEXTENDEDTOTAL < 1) return;
    if (TABCONTENT.size() != size_t(TABEXTENDEDTOTAL) + 1) TABCONTENT.resize(size_t(TABEXTENDEDTOTAL) + 1);
    if (TABACTIVE >= 1 && TABACTIVE <= TABEXTENDEDTOTAL) {
        const std::string& LEFT = TABCONTENT[size_t(TABACTIVE)] = FUNC_WHOLETEXT();
        SUB_KEEPTABHISTORY(TABACTIVE, FUNC_EMPTYTAB(LEFT));
    }
    TABACTIVE = 0;  // the chain's text is stored: the switch below must not store it again
    // (Made where it lies unless it grows: an empty text or TABs.)
    const auto SUB_MAKECHAINTEXT = [](std::string& TEXT) {
        if (!FUNC_CHAINTEXTINPLACE(TEXT)) TEXT = FUNC_CHAINTEXT(TEXT);
    };
    std::string& TEXTA = TABCONTENT[size_t(FUNC_WRAPTAB(A))];
    SUB_MAKECHAINTEXT(TEXTA);
    std::string& TEXTB = TABCONTENT[size_t(FUNC_WRAPTAB(B))];
    SUB_MAKECHAINTEXT(TEXTB);
    std::string SECTION;
    if (FUNC_DIFFSECTION(TEXTA, TEXTB, SECTION)) {
        // An empty output tab takes the listing as it is, without a copy.
        std::string& OUT = TABCONTENT[size_t(FUNC_WRAPTAB(C))];
        if (OUT.empty())
            OUT = std::move(SECTION);
        else
            OUT += SECTION;
    }
    SUB_TABSELECT(C, TABEXTENDEDTOTAL);
}

// "/diff <A,B,C>": the argument's value, evaluated once, is a vector of the
// three tab numbers.
void SUB_DIFFCOMMAND(const std::string& ARGUMENT) {
    const std::vector<long double> N = FUNC_WATCHEDNUMBERS(ARGUMENT, 3);
    SUB_DIFFANDSHOW(FUNC_ROUNDTOLONG(N[0]), FUNC_ROUNDTOLONG(N[1]), FUNC_ROUNDTOLONG(N[2]));
}
