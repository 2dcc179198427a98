// Find next and find previous of search term 1. Both scan the chain once,
// cell by cell, with a matcher that never looks back at the text (the
// Knuth-Morris-Pratt automaton), then move cursor 1 onto the first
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

// A matcher for one pattern, fed one character at a time.
struct MATCHER {
    std::string PATTERN;
    std::vector<size_t> FALLBACK;  // per prefix length: the longest proper border
    size_t MATCHED = 0;

    explicit MATCHER(std::string P) : PATTERN(std::move(P)), FALLBACK(PATTERN.size() + 1, 0) {
        size_t K = 0;
        for (size_t I = 1; I < PATTERN.size(); ++I) {
            while (K > 0 && PATTERN[I] != PATTERN[K]) K = FALLBACK[K];
            if (PATTERN[I] == PATTERN[K]) K++;
            FALLBACK[I + 1] = K;
        }
    }

    // True when C completes an occurrence.
    bool FEED(char C) {
        while (MATCHED > 0 && (MATCHED == PATTERN.size() || PATTERN[MATCHED] != C)) MATCHED = FALLBACK[MATCHED];
        if (PATTERN[MATCHED] == C) MATCHED++;
        return MATCHED == PATTERN.size();
    }
};

const std::string& FUNC_TERM1() {
    static const std::string NONE;
    return SEARCHLIST.size() > 1 ? SEARCHLIST[1] : NONE;
}

}  // namespace

void SUB_FINDNEXT() {
    const std::string& TERM = FUNC_TERM1();
    if (TERM.empty() || !FUNC_TEXTCELL(ID1) || THECHAIN[ID1].NEXTCELL == EOC) return;
    // The first occurrence in the text behind cursor 1: its first character
    // lies J cells after ID1.
    MATCHER M(TERM);
    int64_t POSITION = 0;
    for (int32_t K = THECHAIN[ID1].NEXTCELL; K != EOC; K = THECHAIN[K].NEXTCELL) {
        POSITION++;
        if (M.FEED(THECHAIN[K].CONTENT)) {
            SUB_STEPFORWARD(int32_t(POSITION - int64_t(TERM.size()) + 1));
            return;
        }
    }
}

void SUB_FINDPREV() {
    const std::string& TERM = FUNC_TERM1();
    if (TERM.empty() || !FUNC_TEXTCELL(ID1) || THECHAIN[ID1].PREVCELL == BOC) return;
    // The last occurrence that ends before cursor 1: scanning back with the
    // reversed term, the first one completed starts farthest right. Its
    // first character lies M cells before ID1.
    MATCHER M(std::string(TERM.rbegin(), TERM.rend()));
    int64_t DISTANCE = 0;
    for (int32_t K = THECHAIN[ID1].PREVCELL; K != BOC; K = THECHAIN[K].PREVCELL) {
        DISTANCE++;
        if (M.FEED(THECHAIN[K].CONTENT)) {
            SUB_STEPBACK(int32_t(DISTANCE));
            return;
        }
    }
}
