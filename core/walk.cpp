// Walking the chain: steps forward and backward, distances, copies of
// stretches and CR counts, and block-wise reading of the text. Short walks
// follow the links cell by cell; a walk that goes on past WALKDIRECT cells
// finishes through the position index, with the same result.
#include <algorithm>

#include "core/chain.h"
#include "core/chainindex.h"

namespace {

// The last and the first cell of the text, read from the sentinels.
int32_t FUNC_LASTCELL() { return THECHAIN[EOC].PREVCELL; }
int32_t FUNC_FIRSTCELL() { return THECHAIN[BOC].NEXTCELL; }

// Distance from the text cell K to B along the list, through the index:
// the steps to B when B follows K, else the cells from K to the last cell.
// False when the index cannot place K.
bool FUNC_INDEXDISTANCE(int32_t K, int32_t B, int64_t& STEPS) {
    int64_t RANKK = 0;
    int64_t CRS = 0;
    if (!FUNC_LOCATECELL(K, RANKK, CRS)) return false;
    int64_t RANKB = 0;
    if (FUNC_LOCATECELL(B, RANKB, CRS) && RANKB >= RANKK)
        STEPS = RANKB - RANKK;
    else
        STEPS = TEXTCELLS - RANKK;
    return true;
}

// The walk of FUNC_NTHP (FORWARD, along the next links) and of FUNC_NTHL
// (along the previous links) from X, a slot of the array, for N > 0: the
// N-th cell counting X as the first, or the cell where the walk meets the
// end of the text first.
template <bool FORWARD>
int32_t FUNC_NTHWALK(int32_t X, int32_t N) {
    // The sentinel ahead of the walk, and the one behind it.
    const int32_t AHEAD = FORWARD ? EOC : BOC;
    const int32_t BEHIND = FORWARD ? BOC : EOC;
    // A count of EOC or more always reaches the end.
    if (N >= EOC && (X == BEHIND || FUNC_INTEXT(X))) {
        const int32_t END = FORWARD ? FUNC_LASTCELL() : FUNC_FIRSTCELL();
        if (FUNC_INTEXT(END) && (FORWARD ? THECHAIN[END].NEXTCELL : THECHAIN[END].PREVCELL) == AHEAD) return END;
    }
    int32_t R = 0;
    int32_t K = X;
    int64_t C = 0;
    while (C < N) {
        C++;
        R = K;
        K = FORWARD ? THECHAIN[R].NEXTCELL : THECHAIN[R].PREVCELL;
        if (K == AHEAD || !FUNC_INARRAY(K)) break;
        if (C == WALKDIRECT && C < N) {
            // R is C - 1 steps on; the answer lies N - C steps beyond R.
            int64_t RANK = 0;
            int64_t CRS = 0;
            if (FUNC_LOCATECELL(R, RANK, CRS)) {
                if constexpr (FORWARD) {
                    const int64_t TARGET = RANK + (N - C);
                    return TARGET >= TEXTCELLS - 1 ? FUNC_LASTCELL() : FUNC_CELLATRANK(TARGET);
                } else {
                    const int64_t TARGET = RANK - (N - C);
                    return TARGET <= 0 ? FUNC_FIRSTCELL() : FUNC_CELLATRANK(TARGET);
                }
            }
        }
    }
    return R;
}

}  // namespace

int32_t FUNC_NTHP(int32_t X, int32_t N) {
    if (X == EOC || N <= 0 || !FUNC_INARRAY(X)) return 0;
    return FUNC_NTHWALK<true>(X, N);
}

int32_t FUNC_NTHL(int32_t X, int32_t N) {
    if (N <= 0 || !FUNC_INARRAY(X)) return 0;
    return FUNC_NTHWALK<false>(X, N);
}

int32_t FUNC_LINEARCOUNTPROTO(int32_t A, int32_t B, int32_t LIMIT) {
    if (A == B) return 0;
    if (!FUNC_INARRAY(A)) return 0;
    int32_t K = A;
    int64_t C = 0;
    while (K != B) {
        C++;
        K = THECHAIN[K].NEXTCELL;
        if (K == EOC || !FUNC_INARRAY(K)) break;
        if (C == LIMIT) break;
        if (C == WALKDIRECT && K != B) {
            int64_t REST = 0;
            if (FUNC_INDEXDISTANCE(K, B, REST)) {
                const int64_t TOTAL = C + REST;
                return static_cast<int32_t>(LIMIT >= 1 ? std::min<int64_t>(TOTAL, LIMIT) : TOTAL);
            }
        }
    }
    return static_cast<int32_t>(C);
}

int32_t FUNC_LINEARCOUNT(int32_t A, int32_t B) { return FUNC_LINEARCOUNTPROTO(A, B, EOC + 1); }

std::string FUNC_PROJECTION(int32_t A, int32_t B) {
    if (!FUNC_INARRAY(A)) return "";
    if (A == B) return std::string(1, THECHAIN[A].CONTENT);
    std::string S;
    int32_t K = A;
    int64_t STEPS = 0;
    for (;;) {
        S.push_back(THECHAIN[K].CONTENT);
        if (K == B) break;
        const int32_t N = THECHAIN[K].NEXTCELL;
        if (N == EOC || !FUNC_INARRAY(N)) break;
        K = N;
        if (++STEPS == WALKDIRECT) {
            // A long copy: room for the rest at once, read in runs of
            // consecutive slots. It ends on EOC exactly when it took every
            // cell up to B or the last cell; else (only in a damaged chain)
            // the walk goes on cell by cell.
            int64_t REST = 0;
            if (static_cast<size_t>(EOC) < THECHAIN.size() && FUNC_INDEXDISTANCE(K, B, REST)) {
                const size_t HAD = S.size();
                S.resize(HAD + static_cast<size_t>(REST) + 1);
                int32_t NEXT = K;
                const size_t GOT = FUNC_GATHERFORWARD(NEXT, B, S.data() + HAD, S.size() - HAD);
                S.resize(HAD + GOT);
                if (NEXT == EOC) return S;
                S.resize(HAD);
            }
        }
    }
    return S;
}

int32_t FUNC_COUNTCR(int32_t A, int32_t B) {
    if (!FUNC_INARRAY(A)) return 0;
    int64_t N = 0;
    int32_t K = A;
    int64_t STEPS = 0;
    for (;;) {
        if (THECHAIN[K].CONTENT == '\r') N++;
        if (K == B) break;
        const int32_t NEXT = THECHAIN[K].NEXTCELL;
        if (NEXT == EOC || !FUNC_INARRAY(NEXT)) break;
        K = NEXT;
        if (++STEPS == WALKDIRECT && K != B) {
            // The CRs from K on: up to B when B follows K, else to the end.
            int64_t RANKK = 0;
            int64_t CRSK = 0;
            if (FUNC_LOCATECELL(K, RANKK, CRSK)) {
                int64_t RANKB = 0;
                int64_t CRSB = 0;
                if (FUNC_LOCATECELL(B, RANKB, CRSB) && RANKB >= RANKK)
                    N += CRSB + (THECHAIN[B].CONTENT == '\r') - CRSK;
                else
                    N += TEXTCRS - CRSK;
                return static_cast<int32_t>(N);
            }
        }
    }
    return static_cast<int32_t>(N);
}

size_t FUNC_GATHERFORWARD(int32_t& K, int32_t LAST, char* OUT, size_t MAX) {
    const CELL* C = THECHAIN.data();
    size_t I = 0;
    while (I < MAX && K > BOC && K < EOC) {
        // Along a run of consecutive slots, as far as room, LAST and the end
        // of the array allow: one bound, then only the links are compared.
        int64_t STOP = std::min<int64_t>(int64_t(K) + int64_t(MAX - I - 1), int64_t(EOC) - 1);
        if (LAST >= K) STOP = std::min<int64_t>(STOP, LAST);
        while (K + 8 <= STOP) {
            // Eight links at a time, compared without a branch each.
            bool RUN = true;
            for (int32_t J = 0; J < 8; ++J) RUN &= C[K + J].NEXTCELL == K + J + 1;
            if (!RUN) break;
            for (int32_t J = 0; J < 8; ++J) OUT[I + size_t(J)] = C[K + J].CONTENT;
            I += 8;
            K += 8;
        }
        while (K < STOP && C[K].NEXTCELL == K + 1) OUT[I++] = C[K++].CONTENT;
        OUT[I++] = C[K].CONTENT;
        K = K == LAST ? EOC : C[K].NEXTCELL;
    }
    return I;
}

size_t FUNC_GATHERBACKWARD(int32_t& K, int32_t FIRST, char* OUT, size_t MAX) {
    const CELL* C = THECHAIN.data();
    size_t I = MAX;
    while (I > 0 && K > BOC && K < EOC) {
        int64_t STOP = std::max<int64_t>(int64_t(K) - int64_t(I - 1), int64_t(BOC) + 1);
        if (FIRST <= K && FIRST > BOC) STOP = std::max<int64_t>(STOP, FIRST);
        while (K - 8 >= STOP) {
            bool RUN = true;
            for (int32_t J = 0; J < 8; ++J) RUN &= C[K - J].PREVCELL == K - J - 1;
            if (!RUN) break;
            for (int32_t J = 0; J < 8; ++J) OUT[I - 1 - size_t(J)] = C[K - J].CONTENT;
            I -= 8;
            K -= 8;
        }
        while (K > STOP && C[K].PREVCELL == K - 1) OUT[--I] = C[K--].CONTENT;
        OUT[--I] = C[K].CONTENT;
        K = K == FIRST ? BOC : C[K].PREVCELL;
    }
    return MAX - I;
}
