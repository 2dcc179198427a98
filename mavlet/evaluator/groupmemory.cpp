// The innermost-group search remembered between steps (see groupmemory.h).
#include "mavlet/evaluator/groupmemory.h"

#include <climits>

#include "mavlet/primitives/scanning.h"
#include "mavlet/primitives/structure_scan.h"

namespace {

// Texts longer than this are searched whole each time: the memory takes
// thirteen bytes a character, and every nested evaluation has its own.
constexpr size_t LARGESTREMEMBERED = size_t(1) << 20;

}  // namespace

void GROUPMEMORY::REBUILD(const std::string& T) {
    HAVE_ = true;
    ESC_ = FUNC_ESCAPECODE();
    L0_ = T.size();
    LEVEL_.assign(L0_ + 1, 0);
    DEPTH_.assign(L0_ + 1, 0);
    BEST_.assign(L0_ + 1, INT32_MIN);
    FIRST_.assign(L0_ + 1, -1);
    LASTOPEN_ = LASTCLOSE_ = -1;
    std::vector<uint8_t> COUNTED(L0_, 0);  // a "(" that the search counts
    GROUPSEARCH S;
    for (size_t I = 0; I < L0_; ++I) {
        LEVEL_[I] = S.QUOTE == 0 && S.OUTER == 0 && (I == 0 || static_cast<unsigned char>(T[I - 1]) != ESC_);
        DEPTH_[I] = static_cast<int32_t>(S.PAREN);
        if (T[I] == '(') LASTOPEN_ = int64_t(I);
        if (T[I] == ')') LASTCLOSE_ = int64_t(I);
        const int64_t BEFORE = S.PAREN, QUOTE = S.QUOTE, OUTER = S.OUTER;
        S.SCAN(T, I, I + 1, ESC_);
        COUNTED[I] = T[I] == '(' && S.PAREN == BEFORE + 1 && QUOTE == 0 && OUTER == 0;
    }
    for (size_t I = L0_; I-- > 0;) {
        BEST_[I] = BEST_[I + 1];
        FIRST_[I] = FIRST_[I + 1];
        if (COUNTED[I] && DEPTH_[I] + 1 >= BEST_[I]) {
            BEST_[I] = DEPTH_[I] + 1;
            FIRST_[I] = static_cast<int32_t>(I);
        }
    }
    FROM0_ = 0;
    SHIFT_ = 0;
    PREFIXEND_ = 0;
    PREFIX_ = GROUPSEARCH();
}

int64_t GROUPMEMORY::FIND(const std::string& T) {
    if (T.size() < FROMSIZE_ || T.size() > LARGESTREMEMBERED) {
        FORGET();
        return FUNC_FINDMOSTEMBEDDED(T);
    }
    // Until two replacing steps in a row have come, the plain search.
    if (!HAVE_ && CHAIN_ < 2) return FUNC_FINDMOSTEMBEDDED(T);
    if (!HAVE_ || ESC_ != FUNC_ESCAPECODE()) REBUILD(T);
    // The stretch between the known start and the unchanged rest.
    const size_t REST = size_t(int64_t(FROM0_) + SHIFT_);
    if (PREFIXEND_ > REST || REST > T.size()) {
        REBUILD(T);
        return FIND(T);
    }
    GROUPSEARCH S = PREFIX_;
    S.SCAN(T, PREFIXEND_, REST, ESC_);
    if (FROM0_ < L0_) {
        // The rest reads as it did when it starts at depth 0 here as there,
        // with no escape reaching into it.
        if (S.QUOTE != 0 || S.OUTER != 0 || !LEVEL_[FROM0_] ||
            (REST > 0 && static_cast<unsigned char>(T[REST - 1]) == ESC_)) {
            REBUILD(T);
            return FIND(T);
        }
        S.OPEN |= LASTOPEN_ >= int64_t(FROM0_);
        S.CLOSE |= LASTCLOSE_ >= int64_t(FROM0_);
        if (BEST_[FROM0_] != INT32_MIN && S.PAREN + (BEST_[FROM0_] - DEPTH_[FROM0_]) > S.DEEPEST)
            S.FOUND = int64_t(FIRST_[FROM0_]) + SHIFT_ + 1;
    }
    return S.RESULT();
}

void GROUPMEMORY::CHANGED(const std::string& TEXT, size_t FROM, size_t OLDEND, size_t NEWLENGTH) {
    if (!HAVE_) {
        CHAIN_++;
        return;
    }
    // The known start moves up to the change (or back to the beginning).
    if (FROM >= PREFIXEND_) {
        PREFIX_.SCAN(TEXT, PREFIXEND_, FROM, ESC_);
        PREFIXEND_ = FROM;
    } else {
        PREFIXEND_ = 0;
        PREFIX_ = GROUPSEARCH();
    }
    // What stays of the unchanged rest starts after the change.
    const int64_t END0 = int64_t(OLDEND) - SHIFT_;
    const size_t REST = size_t(int64_t(FROM0_) + SHIFT_);
    if (OLDEND > REST) FROM0_ = size_t(std::min<int64_t>(std::max<int64_t>(END0, 0), int64_t(L0_)));
    SHIFT_ += int64_t(NEWLENGTH) - int64_t(OLDEND - FROM);
}
