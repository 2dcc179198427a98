// Find next and find previous of search term 1. Both read the text once,
// in large pieces, and look for the term in each piece (with the term's
// length less one character of the piece before kept, so that an
// occurrence across two pieces is found), then move cursor 1 onto the first
// character of the occurrence by arrow steps, so that the view follows.
// Characters compare exactly as stored: letters in different case differ,
// a line end is the chain's single CR. Neither wraps around the text's ends
// or reports anything.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/core.h"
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
    if (TERM.empty() || !FUNC_TEXTCELL(ID1) || THECHAIN[ID1].NEXTCELL == EOC) return;
    // The first occurrence in the text behind cursor 1: its first character
    // lies J cells after ID1. BUF holds the text from the cell FROM cells
    // after ID1 on.
    const size_t KEPT = TERM.size() - 1;
    std::string BUF;
    int64_t FROM = 1;
    int32_t K = THECHAIN[ID1].NEXTCELL;
    for (size_t PIECE = FUNC_FIRSTPIECE(); K != EOC; PIECE = FUNC_NEXTPIECE()) {
        const size_t HAD = BUF.size();
        BUF.resize(HAD + PIECE);
        BUF.resize(HAD + FUNC_GATHERFORWARD(K, -1, BUF.data() + HAD, PIECE));
        const size_t AT = BUF.find(TERM);
        if (AT != std::string::npos) {
            SUB_STEPFORWARD(int32_t(FROM + int64_t(AT)));
            return;
        }
        if (BUF.size() > KEPT) {
            FROM += int64_t(BUF.size() - KEPT);
            BUF.erase(0, BUF.size() - KEPT);
        }
    }
}

void SUB_FINDPREV() {
    const std::string& TERM = FUNC_TERM1();
    if (TERM.empty() || !FUNC_TEXTCELL(ID1) || THECHAIN[ID1].PREVCELL == BOC) return;
    // The last occurrence that ends before cursor 1, the one that starts
    // farthest right: its first character lies M cells before ID1. WINDOW
    // holds a piece and, after it, the start of the piece read before; its
    // last character lies UPTO cells before ID1.
    const size_t KEPT = TERM.size() - 1;
    std::string WINDOW;
    std::string HELD;  // the first characters of the piece before
    int64_t UPTO = 1;
    int32_t K = THECHAIN[ID1].PREVCELL;
    for (size_t PIECE = FUNC_FIRSTPIECE(); K != BOC; PIECE = FUNC_NEXTPIECE()) {
        WINDOW.resize(PIECE + HELD.size());
        const size_t GOT = FUNC_GATHERBACKWARD(K, -1, WINDOW.data(), PIECE);
        std::memcpy(WINDOW.data() + PIECE, HELD.data(), HELD.size());
        const char* const FROM = WINDOW.data() + (PIECE - GOT);
        const size_t LENGTH = GOT + HELD.size();
        const size_t AT = FUNC_LASTOCCURRENCE(FROM, LENGTH, TERM);
        if (AT != std::string::npos) {
            SUB_STEPBACK(int32_t(UPTO + int64_t(LENGTH - 1 - AT)));
            return;
        }
        // The first characters of this piece stay for the next one.
        const size_t KEEP = std::min(KEPT, LENGTH);
        UPTO += int64_t(LENGTH - KEEP);
        HELD.assign(FROM, KEEP);
    }
}
