// Walking the chain: steps forward and backward, distances, copies of
// stretches and CR counts, and block-wise reading of the text. Short walks
// follow the links cell by cell; a walk that goes on past WALKDIRECT cells
// finishes through the position index, with the same result.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/chain.h"
#include "core/chainindex.h"
#include "core/parallel.h"
#include "platform/platform.h"

namespace {

// The last and the first cell of the text, read from the sentinels.
int32_t FUNC_LASTCELL() { return FUNC_PREVCELL(EOC); }
int32_t FUNC_FIRSTCELL() { return FUNC_NEXTCELL(BOC); }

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
        if (FUNC_INTEXT(END) && (FORWARD ? FUNC_NEXTCELL(END) : FUNC_PREVCELL(END)) == AHEAD) return END;
    }
    int32_t R = 0;
    int32_t K = X;
    int64_t C = 0;
    while (C < N) {
        C++;
        R = K;
        K = FORWARD ? FUNC_NEXTCELL(R) : FUNC_PREVCELL(R);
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

int64_t GATHERPART = int64_t{1} << 20;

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
        K = FUNC_NEXTCELL(K);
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
    if (A == B) return std::string(1, FUNC_CELLCONTENT(A));
    std::string S;
    int32_t K = A;
    int64_t STEPS = 0;
    for (;;) {
        S.push_back(FUNC_CELLCONTENT(K));
        if (K == B) break;
        const int32_t N = FUNC_NEXTCELL(K);
        if (N == EOC || !FUNC_INARRAY(N)) break;
        K = N;
        if (++STEPS == WALKDIRECT) {
            // A long copy: room for the rest at once, read in runs of
            // consecutive slots. It ends on EOC exactly when it took every
            // cell up to B or the last cell; else (only in a damaged chain)
            // the walk goes on cell by cell.
            int64_t REST = 0;
            if (int64_t(EOC) < FUNC_CHAINSIZE() && FUNC_INDEXDISTANCE(K, B, REST)) {
                const size_t HAD = S.size();
                // A copy of a text of many megabytes is otherwise mostly page
                // faults.
                ReserveLargeRoom(S, HAD + static_cast<size_t>(REST) + 1);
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
        if (FUNC_CELLCONTENT(K) == '\r') N++;
        if (K == B) break;
        const int32_t NEXT = FUNC_NEXTCELL(K);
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
                    N += CRSB + (FUNC_CELLCONTENT(B) == '\r') - CRSK;
                else
                    N += TEXTCRS - CRSK;
                return static_cast<int32_t>(N);
            }
        }
    }
    return static_cast<int32_t>(N);
}

namespace {

// One thread reading forward (FUNC_GATHERFORWARD): runs of slots in order
// are read at once by the store.
size_t FUNC_RUNFORWARD(int32_t& K, int32_t LAST, char* OUT, size_t MAX) {
    return THESTORE.FUNC_GATHERFORWARD(K, LAST, EOC, OUT, MAX);
}

// One thread reading backward (FUNC_GATHERBACKWARD).
size_t FUNC_RUNBACKWARD(int32_t& K, int32_t FIRST, char* OUT, size_t MAX) {
    return THESTORE.FUNC_GATHERBACKWARD(K, FIRST, EOC, OUT, MAX);
}

// A long read split over several threads. The index finds the cell at the
// start of each part; each thread reads its part with the one-thread read,
// and the parts must meet link to link (each ends on the cell where the
// next begins) and read all they were given; so the characters and the cell
// to read next are those of one thread reading the whole. False, with K as
// it was, when the read is too short to split or the parts do not meet.
// FORWARD reads along the next links from K up to LAST, else along the
// previous links down to LAST into the end of OUT.
template <bool FORWARD>
bool FUNC_SPLITREAD(int32_t& K, int32_t LAST, char* OUT, size_t MAX, size_t& GOT) {
    const int32_t MOST = std::max<int32_t>(RENDERTHREADS, 1);
    if (MOST < 2 || GATHERPART < 1 || int64_t(MAX) < 2 * GATHERPART) return false;
    int64_t RANK = 0, RANKLAST = 0, CRS = 0;
    if (!FUNC_LOCATECELL(K, RANK, CRS)) return false;
    // The cells there are to read: up to the end of the text or LAST.
    int64_t N = std::min<int64_t>(int64_t(MAX), FORWARD ? TEXTCELLS - RANK : RANK + 1);
    if (FUNC_LOCATECELL(LAST, RANKLAST, CRS) && (FORWARD ? RANKLAST >= RANK : RANKLAST <= RANK))
        N = std::min<int64_t>(N, (FORWARD ? RANKLAST - RANK : RANK - RANKLAST) + 1);
    const int32_t PARTS = int32_t(std::clamp<int64_t>(N / GATHERPART, 1, MOST));
    if (PARTS < 2) return false;
    // Part B reads the cells B * N / PARTS .. (B + 1) * N / PARTS - 1 steps
    // from K.
    const auto EDGE = [N, PARTS](int32_t B) { return N * B / PARTS; };
    const size_t P = static_cast<size_t>(PARTS);
    std::vector<int32_t> FROM(P + 1, 0), ENDS(P, 0);
    std::vector<size_t> READ(P, 0);
    FROM[0] = K;
    for (int32_t B = 1; B < PARTS; ++B) FROM[size_t(B)] = FUNC_CELLATRANK(FORWARD ? RANK + EDGE(B) : RANK - EDGE(B));
    SUB_RUNBANDS(PARTS, [&](int32_t B) {
        int32_t C = FROM[size_t(B)];
        const size_t LENGTH = size_t(EDGE(B + 1) - EDGE(B));
        READ[size_t(B)] = FORWARD ? FUNC_RUNFORWARD(C, LAST, OUT + EDGE(B), LENGTH)
                                  : FUNC_RUNBACKWARD(C, LAST, OUT + (int64_t(MAX) - EDGE(B + 1)), LENGTH);
        ENDS[size_t(B)] = C;
    });
    for (int32_t B = 0; B < PARTS; ++B) {
        if (READ[size_t(B)] != size_t(EDGE(B + 1) - EDGE(B))) return false;
        if (B + 1 < PARTS && ENDS[size_t(B)] != FROM[size_t(B) + 1]) return false;
    }
    // A read that stops short of MAX must have met the end of the text or LAST.
    const int32_t NEXT = ENDS[size_t(PARTS) - 1];
    if (N < int64_t(MAX) && NEXT != (FORWARD ? EOC : BOC)) return false;
    K = NEXT;
    GOT = size_t(N);
    return true;
}

// A read from the chain itself: split over threads when it is long.
template <bool FORWARD>
size_t FUNC_CHAINREAD(int32_t& K, int32_t LAST, char* OUT, size_t MAX) {
    size_t GOT = 0;
    if (FUNC_SPLITREAD<FORWARD>(K, LAST, OUT, MAX, GOT)) return GOT;
    return FORWARD ? FUNC_RUNFORWARD(K, LAST, OUT, MAX) : FUNC_RUNBACKWARD(K, LAST, OUT, MAX);
}

// A read while a text is kept: the characters it holds come from it (the
// cell to read next found through the index), the others from the chain.
template <bool FORWARD>
size_t FUNC_KEPTREAD(int32_t& K, int32_t LAST, char* OUT, size_t MAX) {
    const KEPTTEXT& KEPT = *TEXTKEPT;
    const int64_t KEPTEND = KEPT.FIRST + KEPT.LENGTH;  // after the last kept position
    size_t I = 0;                                      // characters read (backward: at the end of OUT)
    while (I < MAX && K > BOC && K < EOC) {
        int64_t R = 0, RLAST = 0, CRS = 0;
        if (!FUNC_LOCATECELL(K, R, CRS) || (FORWARD ? R >= KEPTEND : R < KEPT.FIRST)) {
            // Nothing kept from K on: the rest from the chain.
            return I + (FORWARD ? FUNC_CHAINREAD<true>(K, LAST, OUT + I, MAX - I)
                                : FUNC_CHAINREAD<false>(K, LAST, OUT, MAX - I));
        }
        if (FORWARD ? R < KEPT.FIRST : R >= KEPTEND) {
            // From the chain up to the kept stretch.
            const size_t M = std::min<size_t>(MAX - I, size_t(FORWARD ? KEPT.FIRST - R : R - KEPTEND + 1));
            I += FORWARD ? FUNC_CHAINREAD<true>(K, LAST, OUT + I, M)
                         : FUNC_CHAINREAD<false>(K, LAST, OUT + (MAX - I - M), M);
            continue;
        }
        // N characters from the kept text, up to LAST when it lies among them.
        int64_t N = std::min<int64_t>(int64_t(MAX - I), FORWARD ? KEPTEND - R : R - KEPT.FIRST + 1);
        bool ATLAST = false;
        if (FUNC_LOCATECELL(LAST, RLAST, CRS) &&
            (FORWARD ? RLAST >= R && RLAST < R + N : RLAST <= R && RLAST > R - N)) {
            N = (FORWARD ? RLAST - R : R - RLAST) + 1;
            ATLAST = true;
        }
        const int64_t LOW = FORWARD ? R : R - N + 1;  // the first position copied
        std::memcpy(FORWARD ? OUT + I : OUT + (MAX - I - size_t(N)), KEPT.TEXT + (LOW - KEPT.FIRST), size_t(N));
        I += size_t(N);
        const int64_t NEXT = FORWARD ? R + N : R - N;
        if (ATLAST || NEXT < 0 || NEXT >= TEXTCELLS)
            K = FORWARD ? EOC : BOC;
        else
            K = FUNC_CELLATRANK(NEXT);
    }
    return I;
}

}  // namespace

KEPTTEXT* TEXTKEPT = nullptr;

KEPTTEXT::KEPTTEXT(int64_t FROM, const char* KEPT, int64_t COUNT)
    : FIRST(FROM), TEXT(KEPT), LENGTH(COUNT), OUTER(TEXTKEPT) {
    TEXTKEPT = this;
}

KEPTTEXT::~KEPTTEXT() { TEXTKEPT = OUTER; }

const char* FUNC_KEPTSPAN(int64_t FROM, int64_t COUNT) {
    if (TEXTKEPT == nullptr || FROM < TEXTKEPT->FIRST || FROM + COUNT > TEXTKEPT->FIRST + TEXTKEPT->LENGTH)
        return nullptr;
    return TEXTKEPT->TEXT + (FROM - TEXTKEPT->FIRST);
}

size_t FUNC_GATHERFORWARD(int32_t& K, int32_t LAST, char* OUT, size_t MAX) {
    if (TEXTKEPT != nullptr) return FUNC_KEPTREAD<true>(K, LAST, OUT, MAX);
    return FUNC_CHAINREAD<true>(K, LAST, OUT, MAX);
}

const char* FUNC_SPANFORWARD(int32_t& K, size_t MAX, size_t& N) {
    N = 0;
    if (!FUNC_INARRAY(K)) return nullptr;
    return THESTORE.FUNC_SPANFORWARD(K, EOC, MAX, N);
}

size_t FUNC_GATHERBACKWARD(int32_t& K, int32_t FIRST, char* OUT, size_t MAX) {
    if (TEXTKEPT != nullptr) return FUNC_KEPTREAD<false>(K, FIRST, OUT, MAX);
    return FUNC_CHAINREAD<false>(K, FIRST, OUT, MAX);
}
