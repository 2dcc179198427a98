// The modifier keys that come with a key event of the platform: which the
// backend reports, how the key token carries them, and how they free a
// latch whose release was lost while Esc's freeing holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/input/keys_fixture.h"

namespace {

using keysfixture::ChainText;
using keysfixture::KEYSTEST;

TEST_F(KEYSTEST, TheBackendReportsTheModifierKeysDownOnceEachEventHappened) {
    struct STEP {
        int32_t CODE;
        int32_t MODIFIERS;
    };
    // Own press counted, own release not; either key of a pair released
    // counts its bit up.
    const std::vector<STEP> STEPS = {
        {100306, KEYCTRL},
        {'a', KEYCTRL},
        {100303, KEYCTRL | KEYSHIFT},
        {'S', KEYCTRL | KEYSHIFT},
        {100308, KEYCTRL | KEYSHIFT | KEYALT},
        {-100305, KEYSHIFT | KEYALT},
        {-100304, KEYALT},
        {-100307, 0},
        {'b', 0},
    };
    for (const STEP& S : STEPS) HeadlessPushKey(S.CODE);
    for (const STEP& S : STEPS) {
        const KEYEVENT EVENT = PollKeyEvent();
        EXPECT_EQ(EVENT.CODE, S.CODE);
        EXPECT_EQ(EVENT.MODIFIERS, S.MODIFIERS) << S.CODE;
    }
    EXPECT_EQ(PollKeyEvent().CODE, 0);
}

TEST_F(KEYSTEST, ATokenCarriesTheModifierBitsAfterATilde) {
    KEYBUFFER.clear();
    SUB_ADDKEYHITTOKEYBUFFER(97, KEYCTRL | KEYSHIFT);
    SUB_ADDKEYHITTOKEYBUFFER(98);
    SUB_ADDKEYHITTOKEYBUFFER(-100306, 0);
    EXPECT_EQ(KEYBUFFER, "$97~5$98$-100306~0");
    int32_t MODIFIERS = 0;
    EXPECT_EQ(FUNC_TAKEKEYTOKEN(&MODIFIERS), 97);
    EXPECT_EQ(MODIFIERS, 5);
    EXPECT_EQ(FUNC_TAKEKEYTOKEN(&MODIFIERS), 98);
    EXPECT_EQ(MODIFIERS, -1);
    EXPECT_EQ(FUNC_TAKEKEYTOKEN(&MODIFIERS), -100306);
    EXPECT_EQ(MODIFIERS, 0);
    // Bits that no modifier key holds, or not written as the queue writes
    // them, count as none; the code stays.
    for (const char* TOKEN : {"$65~8", "$65~", "$65~12", "$65~x", "$65~-1", "$65~05", "$65~1x", "$65~99999999999"}) {
        KEYBUFFER = TOKEN;
        EXPECT_EQ(FUNC_TAKEKEYTOKEN(&MODIFIERS), 65) << TOKEN;
        EXPECT_EQ(MODIFIERS, -1) << TOKEN;
    }
}

TEST_F(KEYSTEST, AKeyWhoseModifierIsUpFreesALatchLeftSet) {
    Load("abc", 0);
    // Ctrl's press reached the queue, its release did not.
    Token(KEYBOARDLEFTCTRL);
    ASSERT_EQ(HOLDINGCTRL, 1);
    // The platform's next key says Ctrl is up: x is typed, not cut.
    SUB_ADDKEYHITTOKEYBUFFER('x', 0);
    FUNC_STATEUPDATE();
    EXPECT_EQ(HOLDINGCTRL, -1);
    EXPECT_EQ(ChainText(), "xabc");
}

// Tokens without bits (a remote copy's keys, F2's name) among the
// platform's: they move the latches only by their own press or release.
TEST_F(KEYSTEST, ATokenWithoutBitsKeepsTheLatchesAsTheyStand) {
    Load("abc", 0);
    SUB_ADDKEYHITTOKEYBUFFER(KEYBOARDLEFTSHIFT, KEYSHIFT);
    FUNC_STATEUPDATE();
    Token(KEYBOARDLEFTCTRL);
    ASSERT_EQ(HOLDINGCTRL, 1);
    EXPECT_EQ(HOLDINGSHIFT, 1);
    Token(-KEYBOARDLEFTSHIFT);
    EXPECT_EQ(HOLDINGSHIFT, -1);
    // Ctrl alone: Ctrl+A selects all, nothing is typed.
    Token('a');
    EXPECT_EQ(STATUSMESSAGE, "Select all");
    EXPECT_EQ(ChainText(), "abc");
    Token(-KEYBOARDRIGHTCTRL);
    EXPECT_EQ(HOLDINGCTRL, -1);
}

TEST_F(KEYSTEST, AfterEscAModifierStillDownStaysFreedUntilPressedAgain) {
    Load("abc", 0);
    SUB_ADDKEYHITTOKEYBUFFER(KEYBOARDLEFTCTRL, KEYCTRL);
    FUNC_STATEUPDATE();
    SUB_ADDKEYHITTOKEYBUFFER(KEYBOARDESC, KEYCTRL);
    FUNC_STATEUPDATE();
    EXPECT_EQ(HOLDINGCTRL, -1);
    // Ctrl is down all along, but Esc freed the keyboard: y is typed.
    SUB_ADDKEYHITTOKEYBUFFER('y', KEYCTRL);
    FUNC_STATEUPDATE();
    EXPECT_EQ(ChainText(), "yabc");
    // Pressed again, Ctrl counts: Ctrl+A selects all (nothing typed).
    SUB_ADDKEYHITTOKEYBUFFER(KEYBOARDRIGHTCTRL, KEYCTRL);
    FUNC_STATEUPDATE();
    SUB_ADDKEYHITTOKEYBUFFER('a', KEYCTRL);
    FUNC_STATEUPDATE();
    EXPECT_EQ(ChainText(), "yabc");
    EXPECT_EQ(STATUSMESSAGE, "Select all");
}

}  // namespace
