// Every click counts once, through the real main loop with scripted input:
// a click whose press and release come together moves cursor 1, and each of
// many quick clicks lands where it came.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;

namespace {

class Gestures : public mainloopfixture::STARTEDTEST {
protected:
    // The left button at the middle of grid cell (COLUMN, ROW), down or up.
    static HEADLESSMOUSEEVENT Left(int32_t COLUMN, int32_t ROW, bool DOWN) {
        return HEADLESSMOUSEEVENT{
            COLUMN * FONTWIDTH + FONTWIDTH / 2, ROW * FONTHEIGHT + FONTHEIGHT / 2, DOWN, false, false, 0};
    }
    int64_t Rank(int32_t K) { return FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), K); }
};

// Lines of 60 letters: a click on a text cell in columns 1 to 60 of the box
// lands on the character shown there.
std::string Lines(int32_t COUNT) {
    std::string TEXT;
    for (int32_t I = 0; I < COUNT; I++) TEXT += std::string(60, char('a' + I % 26)) + "\r";
    return TEXT;
}

TEST_F(Gestures, AnInstantClickMovesCursor1) {
    HeadlessTypeText(Lines(5));
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    ASSERT_EQ(Rank(ID1), 0);
    struct CASE {
        const char* NAME;
        int32_t COLUMN, ROW;
        bool PASSBETWEEN;  // a pass takes the press before the release comes
        bool WITHKEY;      // a key comes in the same pass
    } const CASES[] = {
        {"press and release in one pass", 10, 3, false, false},
        {"a pass between them", 20, 2, true, false},
        {"with a key in the same pass", 5, 4, false, true},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.NAME);
        HeadlessPushMouse(Left(PADLEFT + C.COLUMN, PADTOP + C.ROW, true));
        if (C.PASSBETWEEN) SUB_MAINLOOPPASS();
        HeadlessPushMouse(Left(PADLEFT + C.COLUMN, PADTOP + C.ROW, false));
        if (C.WITHKEY) Press(KEYBOARDF11);
        SUB_MAINLOOPPASS();
        EXPECT_EQ(Rank(ID1), int64_t(C.ROW - 1) * 61 + C.COLUMN - 1);
        EXPECT_EQ(CURSOR1.X, PADLEFT + C.COLUMN);
        EXPECT_EQ(CURSOR1.Y, PADTOP + C.ROW);
    }
    EXPECT_EQ(ChainText(), Lines(5) + " ");
}

TEST_F(Gestures, EachOfAHundredQuickClicksLands) {
    HeadlessTypeText(Lines(40));
    SUB_MAINLOOPPASS();
    Press(KEYBOARDHOME, {KEYBOARDLEFTCTRL});
    SUB_MAINLOOPPASS();
    SUB_MAINLOOPPASS();
    ASSERT_EQ(Rank(STARTINDEX), 0);
    std::mt19937 RANDOM(45);
    for (int32_t K = 0; K < 100; K++) {
        const int32_t COLUMN = 1 + int32_t(RANDOM() % 60);
        const int32_t ROW = 1 + int32_t(RANDOM() % uint32_t(TEXTHEIGHT - 1));
        SCOPED_TRACE("click " + std::to_string(K) + " at " + std::to_string(COLUMN) + "," + std::to_string(ROW));
        // What the view shows at that cell before the click.
        const int64_t AT = Rank(STARTINDEX) + int64_t(ROW - 1) * 61 + COLUMN - 1;
        HeadlessPushMouse(Left(PADLEFT + COLUMN, PADTOP + ROW, true));
        HeadlessPushMouse(Left(PADLEFT + COLUMN, PADTOP + ROW, false));
        SUB_MAINLOOPPASS();
        ASSERT_EQ(Rank(ID1), AT);
        // Now and then the wheel moves the view: one row a step.
        if (K % 10 == 9) {
            const int64_t START = Rank(STARTINDEX);
            HeadlessPushMouse(HEADLESSMOUSEEVENT{40, 40, false, false, false, 1});
            HeadlessPushMouse(HEADLESSMOUSEEVENT{40, 40, false, false, false, 1});
            SUB_MAINLOOPPASS();
            EXPECT_GE(Rank(STARTINDEX), START);
        }
    }
}

}  // namespace
