// The record of the chain's slots (see core/chainstore.h): implied links,
// the pages of explicit links, the built text and the characters written
// since.
#include "core/chainstore.h"

#include <algorithm>
#include <bit>
#include <cstring>

CHAINSTORE THESTORE;

CHAINSTORE::CHAINSTORE() { SUB_DIM(65); }

namespace {

// The number of CR bytes in P .. P + N - 1, eight bytes at a time.
int32_t FUNC_COUNTCRS(const char* P, size_t N) {
    constexpr uint64_t ONES = 0x0101010101010101, HIGHS = 0x8080808080808080, CRS = ONES * '\r';
    int64_t COUNT = 0;
    size_t I = 0;
    for (; I + 8 <= N; I += 8) {
        uint64_t W;
        std::memcpy(&W, P + I, 8);
        // A byte equal to CR gives a zero byte, marked exactly by its high bit.
        const uint64_t X = W ^ CRS;
        const uint64_t ZERO = ~(((X & ~HIGHS) + ~HIGHS) | X | ~HIGHS);
        COUNT += std::popcount(ZERO);
    }
    for (; I < N; ++I) COUNT += P[I] == '\r';
    return static_cast<int32_t>(COUNT);
}

}  // namespace

void CHAINSTORE::SUB_SIZEBITS(size_t N) {
    // One word more than the slots need: the bit after the last slot is read
    // by the implied successor of the last slot.
    const size_t WORDS = (N + 1 + 63) / 64 + 1;
    const bool SHRINKS = WORDS < IMPLIED.size();
    IMPLIED.resize(WORDS, 0);
    HOLE.resize(WORDS, 0);
    LINKROW.resize((N + 63) / 64 + 1, -1);
    FULL.resize((WORDS + 63) / 64, 0);
    // The words cut off leave no summary bits behind for a later growth.
    if (SHRINKS && (WORDS & 63)) FULL[WORDS >> 6] &= (uint64_t{1} << (WORDS & 63)) - 1;
}

void CHAINSTORE::SUB_SUMMARIZEALL() {
    std::fill(FULL.begin(), FULL.end(), 0);
    for (size_t W = 0; W < IMPLIED.size(); ++W)
        if ((IMPLIED[W] | HOLE[W]) == ~uint64_t{0}) FULL[W >> 6] |= uint64_t{1} << (W & 63);
}

std::string CHAINSTORE::FUNC_SUMMARYCHECK() const {
    if (FULL.size() != (IMPLIED.size() + 63) / 64) return "summary of " + std::to_string(FULL.size()) + " words";
    for (size_t W = 0; W < FULL.size() * 64; ++W) {
        const bool ISFULL = W < IMPLIED.size() && (IMPLIED[W] | HOLE[W]) == ~uint64_t{0};
        if (ISFULL != bool((FULL[W >> 6] >> (W & 63)) & 1)) return "summary of word " + std::to_string(W);
    }
    return "";
}

void CHAINSTORE::SUB_SETLINKS(int32_t K, int32_t NEXT, int32_t PREV) {
    const size_t U = static_cast<size_t>(K);
    const uint64_t BIT = uint64_t{1} << (U & 63);
    if (U >= 1 && int64_t(NEXT) == int64_t(U + 1 + FUNC_HOLEAT(U + 1)) &&
        int64_t(PREV) == int64_t(U - 1 - FUNC_HOLEAT(U - 1))) {
        IMPLIED[U >> 6] |= BIT;
        SUB_SUMMARIZE(U >> 6);
        return;
    }
    IMPLIED[U >> 6] &= ~BIT;
    SUB_SUMMARIZE(U >> 6);
    int32_t R = LINKROW[U >> 6];
    if (R < 0) {
        if (NEXT == -1 && PREV == -1) return;
        R = static_cast<int32_t>(LINKS.size() / 128);
        LINKS.resize(LINKS.size() + 128, -1);
        LINKROW[U >> 6] = R;
    }
    int32_t* const PAIR = &LINKS[(static_cast<size_t>(R) << 7) + ((U & 63) << 1)];
    PAIR[0] = NEXT;
    PAIR[1] = PREV;
}

void CHAINSTORE::SUB_SETCHAR(int32_t K, char C) {
    const size_t U = static_cast<size_t>(K);
    if (U >= BASEEND) {
        EXTRA[U - BASEEND] = C;
        return;
    }
    int32_t R = OVERLAYROW[U >> OVERLAYSHIFT];
    if (R < 0) {
        if (FUNC_BASECHAR(U) == C) return;
        // The page is copied out of the built text before its first write.
        R = static_cast<int32_t>(OVERLAY.size() >> OVERLAYSHIFT);
        const size_t FROM = (U >> OVERLAYSHIFT) << OVERLAYSHIFT;
        OVERLAY.resize(OVERLAY.size() + (OVERLAYMASK + 1), ' ');
        char* const ROW = &OVERLAY[static_cast<size_t>(R) << OVERLAYSHIFT];
        const size_t TO = std::min(FROM + OVERLAYMASK + 1, BASEEND);
        for (size_t S = FROM; S < TO; ++S) ROW[S - FROM] = FUNC_BASECHAR(S);
        OVERLAYROW[U >> OVERLAYSHIFT] = R;
    }
    OVERLAY[(static_cast<size_t>(R) << OVERLAYSHIFT) + (U & OVERLAYMASK)] = C;
}

void CHAINSTORE::SUB_RESIZE(size_t N) {
    if (N < BASEEND) {
        // The array cut into the built part (an array set up by hand): the
        // characters kept are all taken into the array of their own.
        SLOTARRAY<char> KEPT(N, ' ');
        for (size_t S = 0; S < std::min(N, SLOTS); ++S) KEPT[S] = FUNC_CHAR(static_cast<int32_t>(S));
        EXTRA.swap(KEPT);
        SUB_FORGETBUILD();
    }
    if (N < SLOTS) {
        // The slots cut off keep nothing for a later growth.
        for (size_t S = N; S < SLOTS; ++S) {
            IMPLIED[S >> 6] &= ~(uint64_t{1} << (S & 63));
            HOLE[S >> 6] &= ~(uint64_t{1} << (S & 63));
            SUB_SUMMARIZE(S >> 6);
            const int32_t R = LINKROW[S >> 6];
            if (R < 0) continue;
            int32_t* const PAIR = &LINKS[(static_cast<size_t>(R) << 7) + ((S & 63) << 1)];
            PAIR[0] = PAIR[1] = -1;
        }
    }
    SUB_SIZEBITS(N);
    EXTRA.resize(N > BASEEND ? N - BASEEND : 0, ' ');
    SLOTS = N;
}

void CHAINSTORE::SUB_RESERVE(size_t N) {
    const size_t WORDS = (N + 1 + 63) / 64 + 1;
    IMPLIED.reserve(WORDS);
    HOLE.reserve(WORDS);
    FULL.reserve((WORDS + 63) / 64);
    LINKROW.reserve((N + 63) / 64 + 1);
    if (N > BASEEND) EXTRA.reserve(N - BASEEND);
}

void CHAINSTORE::SUB_RESERVEEDIT(size_t ROWS, size_t CELLS) {
    const size_t LINKSNEED = LINKS.size() + ROWS * 128;
    if (LINKS.capacity() < LINKSNEED) LINKS.reserve(std::max(LINKSNEED, 2 * LINKS.capacity()));
    const size_t PAGES = std::min(CELLS, OVERLAYROW.size());
    const size_t OVERLAYNEED = OVERLAY.size() + (PAGES << OVERLAYSHIFT);
    if (OVERLAY.capacity() < OVERLAYNEED) OVERLAY.reserve(std::max(OVERLAYNEED, 2 * OVERLAY.capacity()));
}

void CHAINSTORE::SUB_FORGETBUILD() {
    BASE.reset();
    BASECHARS = nullptr;
    BASEEND = 0;
    TEXTEND = 0;
    HOLEFROM = ~size_t{0} >> 2;
    std::vector<int32_t>().swap(OVERLAYROW);
    std::vector<char>().swap(OVERLAY);
}

void CHAINSTORE::SUB_DIM(size_t N) {
    SUB_FORGETBUILD();
    SLOTARRAY<int32_t>().swap(LINKS);
    IMPLIED.clear();
    HOLE.clear();
    LINKROW.clear();
    FULL.clear();
    SUB_SIZEBITS(N);
    EXTRA.assign(N, ' ');
    SLOTS = N;
}

void CHAINSTORE::SUB_BUILD(std::shared_ptr<const std::string> TEXT, int64_t OLD, int64_t STEP, int64_t FINAL) {
    // The old record first: none of it is kept.
    SLOTARRAY<int32_t>().swap(LINKS);
    std::vector<char>().swap(OVERLAY);
    SLOTARRAY<char>().swap(EXTRA);
    SLOTARRAY<uint64_t>().swap(IMPLIED);
    SLOTARRAY<uint64_t>().swap(HOLE);
    SLOTARRAY<uint64_t>().swap(FULL);
    SLOTARRAY<int32_t>().swap(LINKROW);
    BASE = std::move(TEXT);
    BASECHARS = BASE->data();
    SLOTS = static_cast<size_t>(FINAL) + 1;
    BASEEND = static_cast<size_t>(FINAL);
    HOLEFROM = FINAL > OLD ? static_cast<size_t>(OLD) : ~size_t{0} >> 2;
    HOLESTEP = static_cast<size_t>(STEP);
    HOLESHIFT = std::has_single_bit(HOLESTEP) ? std::countr_zero(HOLESTEP) : -1;
    TEXTEND = FUNC_BASESLOT(BASE->size() - 1);
    SUB_SIZEBITS(SLOTS);
    OVERLAYROW.assign((BASEEND >> OVERLAYSHIFT) + 1, -1);
    EXTRA.assign(SLOTS - BASEEND, ' ');
    // Every text slot is implied but the last, a word of the map at a time;
    // the former tail slots are passed over.
    for (size_t S = 1; S <= TEXTEND;) {
        const size_t W = S >> 6;
        const size_t TO = std::min(TEXTEND + 1, (W + 1) << 6);
        const size_t SPAN = TO - S;
        IMPLIED[W] |= (SPAN == 64 ? ~uint64_t{0} : ((uint64_t{1} << SPAN) - 1)) << (S & 63);
        S = TO;
    }
    if (FINAL > OLD)
        for (size_t E = static_cast<size_t>(OLD); E < BASEEND; E += HOLESTEP) {
            HOLE[E >> 6] |= uint64_t{1} << (E & 63);
            IMPLIED[E >> 6] &= ~(uint64_t{1} << (E & 63));
        }
    SUB_SUMMARIZEALL();
    SUB_SETLINKS(0, static_cast<int32_t>(FUNC_BASESLOT(0)), -1);
    SUB_SETNEXT(static_cast<int32_t>(TEXTEND), static_cast<int32_t>(FINAL));
    SUB_SETLINKS(static_cast<int32_t>(FINAL), -1, static_cast<int32_t>(TEXTEND));
}

std::vector<int32_t> CHAINSTORE::FUNC_GROUPCRS(int64_t GROUP) const {
    const size_t G = static_cast<size_t>(GROUP);
    std::vector<int32_t> CRS(SLOTS / G + 1, 0);
    if (!BASECHARS) return CRS;
    for (size_t I = 0; I < CRS.size(); ++I) {
        size_t S0 = std::max<size_t>(1, I * G);
        size_t S1 = std::min(TEXTEND, I * G + G - 1);
        if (S0 <= S1 && FUNC_BASEHOLE(S0)) S0++;
        if (S0 <= S1 && FUNC_BASEHOLE(S1)) S1--;
        if (S0 > S1) continue;
        const size_t J0 = FUNC_BASEINDEX(S0);
        CRS[I] = FUNC_COUNTCRS(BASECHARS + J0, FUNC_BASEINDEX(S1) - J0 + 1);
    }
    return CRS;
}

size_t CHAINSTORE::FUNC_RUNEND(size_t K, size_t LIMIT) const {
    const size_t CAP = K + LIMIT;
    size_t W = K >> 6;
    const size_t LASTW = std::min(CAP >> 6, IMPLIED.size() - 1);
    uint64_t M = ~(IMPLIED[W] | HOLE[W]) & (~uint64_t{0} << (K & 63));
    while (!M) {
        if (++W > LASTW) return CAP;
        // The words whose slots are all implied or passed over are skipped
        // by their summary, 64 at a time.
        size_t SW = W >> 6;
        uint64_t OPEN = ~FULL[SW] & (~uint64_t{0} << (W & 63));
        while (!OPEN) {
            if (++SW > (LASTW >> 6)) return CAP;
            OPEN = ~FULL[SW];
        }
        W = (SW << 6) + static_cast<size_t>(std::countr_zero(OPEN));
        if (W > LASTW) return CAP;
        M = ~(IMPLIED[W] | HOLE[W]);
    }
    return std::min(CAP, (W << 6) + static_cast<size_t>(std::countr_zero(M)));
}

size_t CHAINSTORE::FUNC_RUNSTART(size_t K, size_t LIMIT) const {
    const size_t CAP = K > LIMIT ? K - LIMIT : 0;
    size_t W = K >> 6;
    const size_t FIRSTW = CAP >> 6;
    const uint64_t KEEP = (K & 63) == 63 ? ~uint64_t{0} : ((uint64_t{2} << (K & 63)) - 1);
    uint64_t M = ~(IMPLIED[W] | HOLE[W]) & KEEP;
    while (!M) {
        if (W == 0 || --W < FIRSTW) return CAP;
        size_t SW = W >> 6;
        const uint64_t BELOW = (W & 63) == 63 ? ~uint64_t{0} : ((uint64_t{2} << (W & 63)) - 1);
        uint64_t OPEN = ~FULL[SW] & BELOW;
        while (!OPEN) {
            if (SW == 0 || --SW < (FIRSTW >> 6)) return CAP;
            OPEN = ~FULL[SW];
        }
        W = (SW << 6) + 63 - static_cast<size_t>(std::countl_zero(OPEN));
        if (W < FIRSTW) return CAP;
        M = ~(IMPLIED[W] | HOLE[W]);
    }
    return std::max(CAP, (W << 6) + 63 - static_cast<size_t>(std::countl_zero(M)));
}

size_t CHAINSTORE::FUNC_GATHERFORWARD(int32_t& K, int32_t LAST, int32_t TAIL, char* OUT, size_t MAX) const {
    size_t I = 0;
    while (I < MAX && K > 0 && K < TAIL) {
        const size_t U = static_cast<size_t>(K);
        if (FUNC_IMPLIED(U)) {
            // The run of implied slots from K: every slot up to its end is a
            // cell in order but the former tail slots it passes over. Each
            // cell takes at most two slots.
            // The built text is read a page of written characters at a time:
            // the run is looked for no further.
            const bool PLAIN = FUNC_PLAINBASE(U) && !FUNC_BASEHOLE(U);
            size_t LIMIT = 2 * (MAX - I) + 2;
            if (PLAIN) LIMIT = std::min(LIMIT, (((U >> OVERLAYSHIFT) + 1) << OVERLAYSHIFT) - U);
            size_t END = std::min(FUNC_RUNEND(U, LIMIT), static_cast<size_t>(TAIL) - 1);
            bool LASTIN = false;
            if (LAST >= K && static_cast<size_t>(LAST) <= END && !FUNC_HOLEAT(static_cast<size_t>(LAST))) {
                END = static_cast<size_t>(LAST);
                LASTIN = true;
            }
            size_t LASTCELL = U;  // the last cell read
            if (PLAIN) {
                END = std::min({END, TEXTEND, BASEEND - 1, ((U >> OVERLAYSHIFT) << OVERLAYSHIFT) + OVERLAYMASK});
                if (FUNC_BASEHOLE(END)) END--;
                const size_t J0 = FUNC_BASEINDEX(U);
                const size_t COUNT = std::min(FUNC_BASEINDEX(END) - J0 + 1, MAX - I);
                std::memcpy(OUT + I, BASECHARS + J0, COUNT);
                I += COUNT;
                LASTCELL = FUNC_BASESLOT(J0 + COUNT - 1);
            } else {
                for (size_t S = U; S <= END && I < MAX; ++S) {
                    if (S != U && FUNC_HOLEAT(S)) continue;
                    OUT[I++] = FUNC_CHAR(static_cast<int32_t>(S));
                    LASTCELL = S;
                }
            }
            K = LASTIN && LASTCELL == static_cast<size_t>(LAST) ? TAIL : FUNC_NEXT(static_cast<int32_t>(LASTCELL));
            continue;
        }
        OUT[I++] = FUNC_CHAR(K);
        K = K == LAST ? TAIL : FUNC_NEXT(K);
    }
    return I;
}

const char* CHAINSTORE::FUNC_SPANFORWARD(int32_t& K, int32_t TAIL, size_t MAX, size_t& N) const {
    N = 0;
    const char* FROM = nullptr;
    size_t J0 = 0;  // the position of FROM in the built text
    while (N < MAX && K > 0 && K < TAIL) {
        const size_t U = static_cast<size_t>(K);
        if (!FUNC_PLAINBASE(U) || FUNC_BASEHOLE(U)) break;
        const size_t J = FUNC_BASEINDEX(U);
        if (FROM == nullptr) {
            FROM = BASECHARS + J;
            J0 = J;
        } else if (J != J0 + N) {
            break;  // the cells go on elsewhere in the built text
        }
        if (!FUNC_IMPLIED(U)) {
            N++;
            K = FUNC_NEXT(K);
            continue;
        }
        // The run of implied slots from U, as far as the pages after U's
        // read their characters from the built text, without a copy.
        size_t END = std::min({FUNC_RUNEND(U, 2 * (MAX - N) + 2), static_cast<size_t>(TAIL) - 1, TEXTEND, BASEEND - 1});
        for (size_t P = (U >> OVERLAYSHIFT) + 1; P <= (END >> OVERLAYSHIFT); ++P)
            if (OVERLAYROW[P] >= 0) {
                END = (P << OVERLAYSHIFT) - 1;
                break;
            }
        if (FUNC_BASEHOLE(END)) END--;
        const size_t COUNT = std::min(FUNC_BASEINDEX(END) - J + 1, MAX - N);
        N += COUNT;
        K = FUNC_NEXT(static_cast<int32_t>(FUNC_BASESLOT(J + COUNT - 1)));
    }
    return N > 0 ? FROM : nullptr;
}

size_t CHAINSTORE::FUNC_GATHERBACKWARD(int32_t& K, int32_t FIRST, int32_t TAIL, char* OUT, size_t MAX) const {
    size_t I = MAX;
    while (I > 0 && K > 0 && K < TAIL) {
        const size_t U = static_cast<size_t>(K);
        if (FUNC_IMPLIED(U)) {
            const bool PLAIN = FUNC_PLAINBASE(U) && !FUNC_BASEHOLE(U);
            size_t LIMIT = 2 * I + 2;
            if (PLAIN) LIMIT = std::min(LIMIT, (U & OVERLAYMASK) + 1);
            size_t START = std::max<size_t>(FUNC_RUNSTART(U, LIMIT), 1);
            bool FIRSTIN = false;
            if (FIRST <= K && FIRST > 0 && static_cast<size_t>(FIRST) >= START &&
                !FUNC_HOLEAT(static_cast<size_t>(FIRST))) {
                START = static_cast<size_t>(FIRST);
                FIRSTIN = true;
            }
            size_t FIRSTCELL = U;  // the last cell read (the first in text order)
            if (PLAIN) {
                START = std::max(START, (U >> OVERLAYSHIFT) << OVERLAYSHIFT);
                if (START < 1) START = 1;
                if (FUNC_BASEHOLE(START)) START++;
                const size_t J1 = FUNC_BASEINDEX(U);
                const size_t COUNT = std::min(J1 - FUNC_BASEINDEX(START) + 1, I);
                std::memcpy(OUT + I - COUNT, BASECHARS + J1 + 1 - COUNT, COUNT);
                I -= COUNT;
                FIRSTCELL = FUNC_BASESLOT(J1 + 1 - COUNT);
            } else {
                for (size_t S = U; S >= START && I > 0; --S) {
                    if (S != U && FUNC_HOLEAT(S)) continue;
                    OUT[--I] = FUNC_CHAR(static_cast<int32_t>(S));
                    FIRSTCELL = S;
                    if (S == 0) break;
                }
            }
            K = FIRSTIN && FIRSTCELL == static_cast<size_t>(FIRST) ? 0 : FUNC_PREV(static_cast<int32_t>(FIRSTCELL));
            continue;
        }
        OUT[--I] = FUNC_CHAR(K);
        K = K == FIRST ? 0 : FUNC_PREV(K);
    }
    return MAX - I;
}

int64_t CHAINSTORE::FUNC_BYTES() const {
    return static_cast<int64_t>(IMPLIED.capacity() * 8 + HOLE.capacity() * 8 + LINKROW.capacity() * 4 +
                                FULL.capacity() * 8 + LINKS.capacity() * 4 + OVERLAYROW.capacity() * 4 +
                                OVERLAY.capacity() + EXTRA.capacity() + (BASE ? BASE->capacity() : 0));
}
