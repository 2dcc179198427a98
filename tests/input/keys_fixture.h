// Helpers of the dispatcher and binding tests: key tokens fed through the
// queue one dispatcher call at a time, keys pressed with their modifiers,
// and scripted mouse events at text cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/editing_fixture.h"

namespace keysfixture {

using editfixture::CellAt;
using editfixture::ChainText;
using editfixture::RankOf;

enum MODIFIER { CTRL, ALT, SHIFT };

class KEYSTEST : public editfixture::EDITINGTEST {
protected:
    // One key token through the dispatcher.
    int16_t Token(int32_t CODE) {
        SUB_ADDKEYHITTOKEYBUFFER(CODE);
        return FUNC_STATEUPDATE();
    }

    // The press of the left key of a modifier pair, as a code.
    static int32_t ModifierCode(MODIFIER M) {
        return M == CTRL ? KEYBOARDLEFTCTRL : M == ALT ? KEYBOARDLEFTALT : KEYBOARDLEFTSHIFT;
    }

    // Presses the modifiers, then the key, then releases the modifiers, one
    // token per dispatcher call; the result of the key's call.
    int16_t Press(int32_t CODE, const std::vector<MODIFIER>& HELD = {}) {
        for (MODIFIER M : HELD) Token(ModifierCode(M));
        const int16_t RESULT = Token(CODE);
        for (MODIFIER M : HELD) Token(-ModifierCode(M));
        return RESULT;
    }

    // The tones recorded since the last call of ClearTones.
    std::vector<HEADLESSTONE> Tones() const { return HeadlessTones(); }
    void ClearTones() { HeadlessClearRecords(); }

    // The pixel at the middle of grid cell (COLUMN, ROW).
    static HEADLESSMOUSEEVENT MouseAt(int32_t COLUMN, int32_t ROW) {
        HEADLESSMOUSEEVENT E{};
        E.X = COLUMN * FONTWIDTH + FONTWIDTH / 2;
        E.Y = ROW * FONTHEIGHT + FONTHEIGHT / 2;
        return E;
    }
    static HEADLESSMOUSEEVENT LeftAt(int32_t COLUMN, int32_t ROW) {
        HEADLESSMOUSEEVENT E = MouseAt(COLUMN, ROW);
        E.LEFT = true;
        return E;
    }
    static HEADLESSMOUSEEVENT Wheel(int32_t STEP) {
        HEADLESSMOUSEEVENT E = MouseAt(10, 5);
        E.WHEEL = STEP;
        return E;
    }

    // Lines "L01" .. "Lnn", each ended by CR.
    static std::string NumberedLines(int32_t N) {
        std::string T;
        for (int32_t I = 1; I <= N; ++I) T += std::string("L") + char('0' + I / 10) + char('0' + I % 10) + "\r";
        return T;
    }
};

}  // namespace keysfixture
