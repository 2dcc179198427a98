// Set-up for the chain's tests: a text window of a chosen size and wrap mode
// and a fresh chain of 65 slots holding a given text, as at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "chain_reference.h"
#include "core/chain.h"
#include "core/view.h"
#include "render/render.h"

namespace chainfixture {

inline void SETUP(const std::string& TEXT, int W = 68, int H = 19, int MODE = 1) {
    PADTOP = PADLEFT = PADBOTTOM = PADRIGHT = 1;
    TEXTWIDTH = static_cast<int16_t>(W);
    TEXTHEIGHT = static_cast<int16_t>(H);
    WINDOWWIDTH = static_cast<int16_t>(W + 2);
    WINDOWHEIGHT = static_cast<int16_t>(H + 2);
    TEXTWRAPPING = static_cast<int16_t>(MODE);
    TEXTWHITESPACETOGGLE = -1;
    HSCROLL = 1;
    LINEASMAPPED.assign(static_cast<size_t>(H > 0 ? H : 0) + 2, std::string());
    VISIBLELINES = 0;
    BOC = 0;
    SPACECHUNK = 64;
    EOC = 64;
    SUB_DIMCHAIN();
    SUB_INITTEXTCHAIN(TEXT);
    STARTINDEX = FUNC_NEXTCELL(BOC);
    ID1 = STARTINDEX;
    ID2 = ID1;
}

// The cell at position POS of the text (from 0), found by walking the links.
inline int32_t CELLAT(int64_t POS) { return reference::NTHP(reference::FIRST(), static_cast<int32_t>(POS + 1)); }

// The rows 1..VISIBLELINES of the last layout, whole.
inline std::vector<std::string> ROWS() {
    std::vector<std::string> OUT;
    for (int32_t R = 1; R <= VISIBLELINES; ++R) OUT.push_back(FUNC_MAPPEDPART(R, 0, FUNC_MAPPEDLENGTH(R)));
    return OUT;
}

}  // namespace chainfixture
