// Find next and find previous of search term 1. Both read the text once,
// in large pieces, and look for the term in each piece (with the term's
// length less one character of the piece before, so that an occurrence
// across two pieces is found), then move cursor 1 onto the first character
// of the occurrence by arrow steps, so that the view follows; the text read
// is kept for those steps, which measure the rows over it again.
// Characters compare exactly as stored: letters in different case differ,
// a line end is the chain's single CR. Neither wraps around the text's ends
// or reports anything.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "input/navigation.h"

namespace {

// The text is read in pieces, the first of 2 x GATHERPART characters and
// every further one of 4 x GATHERPART: an occurrence nearby costs a short
// read, and every piece is long enough to be read by several threads.
size_t FUNC_FIRSTPIECE() { return size_t(2 * std::max<int64_t>(GATHERPART, 1)); }
size_t FUNC_NEXTPIECE() { return size_t(4 * std::max<int64_t>(GATHERPART, 1)); }

// The start of the last occurrence of TERM in the N characters at TEXT, or
// npos.
size_t FUNC_LASTOCCURRENCE(const char* TEXT, size_t N, const std::string& TERM) {
    const size_t M = TERM.size();
    if (M == 0 || N < M) return std::string::npos;
    size_t CANDIDATES = N - M + 1;  // starts 0 .. CANDIDATES - 1 remain
    while (CANDIDATES > 0) {
        const void* HIT = memrchr(TEXT, TERM[0], CANDIDATES);
        if (HIT == nullptr) return std::string::npos;
        const size_t AT = size_t(static_cast<const char*>(HIT) - TEXT);
        if (std::memcmp(TEXT + AT, TERM.data(), M) == 0) return AT;
        CANDIDATES = AT;
    }
    return std::string::npos;
}

const std::string& FUNC_TERM1() {
    static const std::string NONE;
    return SEARCHLIST.size() > 1 ? SEARCHLIST[1] : NONE;
}

}  // namespace

void SUB_FINDNEXT() {
    const std::string& TERM = FUNC_TERM1();
    if (TERM.empty() || !FUNC_TEXTCELL(ID1) || FUNC_NEXTCELL(ID1) == EOC) return;
    // The text behind cursor 1 is read piece by piece into TEXT, which holds
    // it from the cell after ID1 on (at position FIRST of the text); each
    // piece is searched together with the last characters of the one
    // before. The first occurrence's first character lies J cells after
    // ID1. The text read stays kept for the right steps, whose view reads
    // it again.
    const size_t KEPT = TERM.size() - 1;
    int32_t K = FUNC_NEXTCELL(ID1);
    const int64_t FIRST = FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K);
    const size_t REST = size_t(FUNC_LINEARCOUNT(K, EOC));
    {
        // Where the chain keeps the text behind cursor 1 in one stretch (a
        // text as it was loaded), it is searched in place, nothing copied;
        // an occurrence beyond the stretch is looked for as below.
        int32_t AFTER = K;
        size_t N = 0;
        const char* SPAN = FUNC_SPANFORWARD(AFTER, REST, N);
        const void* HIT = SPAN != nullptr ? memmem(SPAN, N, TERM.data(), TERM.size()) : nullptr;
        if (HIT != nullptr) {
            const KEPTTEXT KEEP(FIRST, SPAN, int64_t(N));
            SUB_STEPFORWARD(int32_t(static_cast<const char*>(HIT) - SPAN) + 1);
            return;
        }
        if (SPAN != nullptr && N == REST) return;
    }
    const std::unique_ptr<char[]> TEXT(new char[REST]);
    size_t HAVE = 0;
    for (size_t PIECE = FUNC_FIRSTPIECE(); K != EOC && HAVE < REST; PIECE = FUNC_NEXTPIECE()) {
        const size_t FROM = HAVE > KEPT ? HAVE - KEPT : 0;
        HAVE += FUNC_GATHERFORWARD(K, -1, TEXT.get() + HAVE, std::min(PIECE, REST - HAVE));
        const void* HIT = memmem(TEXT.get() + FROM, HAVE - FROM, TERM.data(), TERM.size());
        if (HIT != nullptr) {
            const KEPTTEXT KEEP(FIRST, TEXT.get(), int64_t(HAVE));
            SUB_STEPFORWARD(int32_t(static_cast<const char*>(HIT) - TEXT.get()) + 1);
            return;
        }
    }
}

void SUB_FINDPREV() {
    const std::string& TERM = FUNC_TERM1();
    if (TERM.empty() || !FUNC_TEXTCELL(ID1) || FUNC_PREVCELL(ID1) == BOC) return;
    // The text before cursor 1 is read piece by piece, backward, into TEXT,
    // where each character stands at its position in the text: the pieces
    // read hold TEXT[LOW] up to TEXT[BEFORE - 1], the cell before ID1. Each
    // piece is searched together with the first characters of the one read
    // before it, for the last occurrence, which ends before ID1; its first
    // character lies BEFORE - its position cells before ID1. The text read
    // stays kept for the left steps, whose view reads it again.
    const size_t KEPT = TERM.size() - 1;
    int32_t K = FUNC_PREVCELL(ID1);
    const size_t BEFORE = size_t(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), ID1));
    const std::unique_ptr<char[]> TEXT(new char[BEFORE]);
    size_t LOW = BEFORE;
    for (size_t PIECE = FUNC_FIRSTPIECE(); K != BOC && LOW > 0; PIECE = FUNC_NEXTPIECE()) {
        const size_t TO = std::min(BEFORE, LOW + KEPT);
        const size_t WANT = std::min(PIECE, LOW);
        LOW -= FUNC_GATHERBACKWARD(K, -1, TEXT.get() + (LOW - WANT), WANT);
        const size_t AT = FUNC_LASTOCCURRENCE(TEXT.get() + LOW, TO - LOW, TERM);
        if (AT != std::string::npos) {
            const KEPTTEXT KEEP(int64_t(LOW), TEXT.get() + LOW, int64_t(BEFORE - LOW));
            SUB_STEPBACK(int32_t(BEFORE - (LOW + AT)));
            return;
        }
    }
}
