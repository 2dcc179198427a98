// Find next and find previous of search term 1. Both read the text once,
// in large pieces, and look for the term in each piece (with the term's
// length less one character of the piece before kept, so that an
// occurrence across two pieces is found), then move cursor 1 onto the first
// character of the occurrence by arrow steps, so that the view follows.
// Characters compare exactly as stored: letters in different case differ,
// a line end is the chain's single CR. Neither wraps around the text's ends
// or reports anything.
#include <cstdint>
#include <string>
#include <vector>

#include "core/chain.h"
#include "input/input.h"
#include "input/navigation.h"

namespace {

// The text is read in pieces of this many characters.
constexpr size_t PIECE = size_t{1} << 20;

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
    while (K != EOC) {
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
    // farthest right: its first character lies M cells before ID1. BUF
    // holds the text up to the cell UPTO cells before ID1.
    const size_t KEPT = TERM.size() - 1;
    std::string BUF;
    int64_t UPTO = 1;
    int32_t K = THECHAIN[ID1].PREVCELL;
    while (K != BOC) {
        std::string PIECETEXT(PIECE, ' ');
        const size_t GOT = FUNC_GATHERBACKWARD(K, -1, PIECETEXT.data(), PIECE);
        BUF.insert(0, PIECETEXT, PIECE - GOT, GOT);
        const size_t AT = BUF.rfind(TERM);
        if (AT != std::string::npos) {
            SUB_STEPBACK(int32_t(UPTO + int64_t(BUF.size() - 1 - AT)));
            return;
        }
        if (BUF.size() > KEPT) {
            UPTO += int64_t(BUF.size() - KEPT);
            BUF.resize(KEPT);
        }
    }
}
