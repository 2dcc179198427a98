// Helpers of the navigation tests (movement keys, jumps, search, mouse): a
// started editor with a text box of a chosen size, texts loaded with cursor
// 1 and the view start given as positions in the text, the dispatcher's work
// after a key, and literal step-by-step runs of the arrow keys to compare
// the quick multi-cell moves with.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "input/navigation.h"
#include "tests/core/editing_fixture.h"

inline bool operator==(const VECTOR2I& A, const VECTOR2I& B) { return A.X == B.X && A.Y == B.Y; }
inline std::ostream& operator<<(std::ostream& OUT, const VECTOR2I& V) {
    return OUT << "(" << V.X << ", " << V.Y << ")";
}

namespace navfixture {

using editfixture::CellAt;
using editfixture::RankOf;

// Everything a navigation key may change.
struct VIEWSTATE {
    int64_t AT1, AT2, START;
    int32_t SCROLL;
    VECTOR2I C1, C2;
    int16_t MODE;
    bool operator==(const VIEWSTATE&) const = default;
};
inline std::ostream& operator<<(std::ostream& OUT, const VIEWSTATE& S) {
    return OUT << "{ID1 @" << S.AT1 << ", ID2 @" << S.AT2 << ", start @" << S.START << ", HSCROLL " << S.SCROLL
               << ", CURSOR1 " << S.C1 << ", CURSOR2 " << S.C2 << ", mode " << S.MODE << "}";
}
inline VIEWSTATE State() {
    return VIEWSTATE{RankOf(ID1), RankOf(ID2), RankOf(STARTINDEX), HSCROLL, CURSOR1, CURSOR2, CURSORMODE};
}

class NAVTEST : public editfixture::EDITINGTEST {
protected:
    // A text box of W x H cells with the start-up margins (1 all round).
    void Box(int16_t W, int16_t H) {
        PADLEFT = PADTOP = PADRIGHT = PADBOTTOM = 1;
        TEXTWIDTH = W;
        TEXTHEIGHT = H;
        WINDOWWIDTH = int16_t(PADLEFT + W + 1);
        WINDOWHEIGHT = int16_t(PADTOP + H + 1);
        LINEASMAPPED.assign(size_t(H) + 2, std::string());
    }

    // TEXT in wrap mode MODE, cursor 1 at position AT, the view from START,
    // laid out and calibrated as after a key; cursor mode.
    void Put(const std::string& TEXT, int MODE, int64_t AT, int64_t START = 0, int32_t SCROLL = 1) {
        TEXTWRAPPING = int16_t(MODE);
        HSCROLL = SCROLL;
        CURSORMODE = -1;
        Load(TEXT, AT, -1, START);
    }

    // What the dispatcher does after a handled key: cursor 2 follows cursor 1
    // in cursor mode, then the layout, the calibration and the scrolling.
    static void Settle() {
        if (CURSORMODE == -1) ID2 = ID1;
        SUB_MAPANDCALIBRATE();
        SUB_AUTOSCROLL();
    }

    // A key's routine followed by the dispatcher's work.
    template <class F>
    static void Key(F ROUTINE) {
        ROUTINE();
        Settle();
    }

    // A text box of W x H cells, then Put, then the dispatcher's work: the
    // start of a comparison of a quick move with its steps.
    void PutSettled(int16_t W, int16_t H, const std::string& TEXT, int MODE, int64_t AT, int64_t START,
                    int32_t SCROLL = 1) {
        Box(W, H);
        Put(TEXT, MODE, AT, START, SCROLL);
        Settle();
    }

    // True when right steps with nothing laid out between them keep the view
    // sound from cursor 1's place: without wrapping (mode 2) while it stands
    // before the last text column with no sideways scroll, in the other modes
    // unless it stands at or past the end of the last of several laid-out
    // rows.
    static bool UnrefreshedStepsKeepTheView(int MODE) {
        const int32_t C = CURSOR1.X - PADLEFT, R = CURSOR1.Y - PADTOP;
        const int32_t LAST = FUNC_MAPPEDROWLENGTH(R) - HSCROLL + 1;
        return MODE == 2 ? C < TEXTWIDTH && HSCROLL == 1 : !(C >= LAST && R == VISIBLELINES && VISIBLELINES > 1);
    }

    // A backward quick move against its steps: STEPS from the current state
    // (made by SETUP), then ROUTINE from the state SETUP makes again must
    // reach the same state, both before and after the dispatcher's work.
    template <class S, class F, class G>
    static void ExpectBackwardLikeSteps(S SETUP, F STEPS, G ROUTINE, const VIEWSTATE& BEFORE) {
        STEPS();
        const auto RAW = State();
        Settle();
        const auto EXPECTED = State();
        SETUP();
        ROUTINE();
        EXPECT_EQ(State(), RAW) << "from " << BEFORE;
        Settle();
        EXPECT_EQ(State(), EXPECTED) << "from " << BEFORE;
    }

    // STEPS from the state SETUP makes, followed by the dispatcher's work,
    // reach the state GOT that the quick move reached.
    template <class S, class F>
    static void ExpectStepsReach(S SETUP, F STEPS, const VIEWSTATE& GOT, const VIEWSTATE& BEFORE) {
        SETUP();
        STEPS();
        Settle();
        EXPECT_EQ(GOT, State()) << "from " << BEFORE;
    }
};

// N right-arrow steps back to back (nothing laid out between them), as the
// jumps and find next are defined.
inline void LiteralRight(int64_t N) {
    for (int64_t I = 0; I < N; ++I) SUB_KEYRIGHTARROW();
}
// N left-arrow steps, each followed by a layout and calibration, as find
// previous is defined.
inline void LiteralLeftRefreshed(int64_t N) {
    for (int64_t I = 0; I < N; ++I) {
        SUB_KEYLEFTARROW();
        SUB_MAPANDCALIBRATE();
    }
}
// N down-arrow steps.
inline void LiteralDown(int64_t N) {
    for (int64_t I = 0; I < N; ++I) SUB_KEYDWNARROW();
}
// The jump to the bottom by its definition: two page moves at a time until they
// leave the view start where it was; then, with a single row laid out (where
// no down step moves), cursor 1 on the text's last cell.
inline void LiteralBottom() {
    for (;;) {
        const int32_t BEFORE = STARTINDEX;
        LiteralDown(2 * (TEXTHEIGHT / 2 + 1));
        if (STARTINDEX == BEFORE) break;
    }
    if (VISIBLELINES <= 1) ID1 = FUNC_PREVCELL(EOC);
}

// A random text of words, brackets and line ends, with lines of very
// different lengths (some longer than the text box is wide, some empty).
inline std::string RandomText(std::mt19937& G, size_t LENGTH) {
    static const char* const FRAGMENTS[] = {"a", "bc", "def", "ghij", "klmnopqrstu", " ",  " ",    "-",  "(", ")",
                                            "[", "]",  "{",   "}",    "\r",          "\r", "\r\r", "xy", ".", "_"};
    std::uniform_int_distribution<size_t> PICK(0, sizeof(FRAGMENTS) / sizeof(FRAGMENTS[0]) - 1);
    std::string TEXT;
    while (TEXT.size() < LENGTH) TEXT += FRAGMENTS[PICK(G)];
    return TEXT;
}

}  // namespace navfixture
