// One long line of words, with no line end or only a few: Ctrl+End, find
// next and find previous go there through the position index, reads split
// over threads and rows counted without laying them out. In every wrap mode
// they must leave exactly the state of their arrow steps run one by one,
// with the view scrolled row by row after the key.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "navigation_fixture.h"
#include "render/pixels.h"
#include "tests/core/chain_reference.h"

using navfixture::RankOf;
using navfixture::State;

namespace {

class LongLineTest : public navfixture::NAVTEST {
protected:
    void SetUp() override {
        NAVTEST::SetUp();
        KEPTPART = GATHERPART;
        KEPTTHREADS = RENDERTHREADS;
        RENDERTHREADS = 4;
    }
    void TearDown() override {
        GATHERPART = KEPTPART;
        RENDERTHREADS = KEPTTHREADS;
        NAVTEST::TearDown();
    }

    // The dispatcher's work after a key with the view scrolled down one row
    // at a time, as the scrolling rule states it (in wrap modes 0 and 1; the
    // sideways scrolling of wrap mode 2 is left to SUB_AUTOSCROLL).
    static void SettleRowByRow() {
        if (CURSORMODE == -1) ID2 = ID1;
        SUB_MAPANDCALIBRATE();
        if (TEXTWRAPPING != 2) {
            while (CURSOR1.Y > PADTOP + TEXTHEIGHT - 1) {
                const int32_t NEXT = reference::NTHP(STARTINDEX, int32_t(FUNC_MAPPEDLENGTH(1)) + 1);
                if (NEXT == STARTINDEX) break;
                STARTINDEX = NEXT;
                SUB_MAPANDCALIBRATE();
            }
        }
        SUB_AUTOSCROLL();
    }

    int64_t KEPTPART = 0;
    int32_t KEPTTHREADS = 0;
};

// Words of 1 to 9 letters, LENGTH characters, with COUNT line ends at random
// places and the term "NEEDLE" near both ends.
std::string LongLine(std::mt19937& G, size_t LENGTH, int COUNT) {
    std::string T;
    while (T.size() < LENGTH) {
        T.append(1 + G() % 9, char('a' + G() % 5));
        T += G() % 7 ? " " : "-";
    }
    for (int I = 0; I < COUNT; ++I) T[G() % T.size()] = '\r';
    T.replace(8, 6, "NEEDLE");
    T.replace(T.size() - 30 - G() % 200, 6, "NEEDLE");
    return T;
}

}  // namespace

TEST_F(LongLineTest, KeysMatchTheirSteps) {
    std::mt19937 G(61);
    for (int ROUND = 0; ROUND < 12; ++ROUND) {
        const int MODE = ROUND % 3;
        GATHERPART = 200 + int64_t(G() % 1500);
        const int16_t W = int16_t(16 + G() % 30), H = int16_t(4 + G() % 8);
        const std::string TEXT = LongLine(G, 8000 + G() % 10000, ROUND / 3 % 2 ? 2 + int(G() % 6) : 0);
        const int64_t LATE = int64_t(TEXT.rfind("NEEDLE"));
        SEARCHLIST[1] = "NEEDLE";
        SCOPED_TRACE("round " + std::to_string(ROUND) + ", wrap mode " + std::to_string(MODE));
        {
            SCOPED_TRACE("Ctrl+End from the top");
            const auto SETUP = [&] { PutSettled(W, H, TEXT, MODE, 0, 0); };
            SETUP();
            navfixture::LiteralBottom();
            SettleRowByRow();
            const auto EXPECTED = State();
            SETUP();
            Key(SUB_JUMPTOBOTTOM);
            EXPECT_EQ(State(), EXPECTED);
        }
        {
            SCOPED_TRACE("find next to the far end");
            const int64_t AT = 9 + int64_t(G() % 5);
            const auto SETUP = [&] { PutSettled(W, H, TEXT, MODE, AT, 0); };
            SETUP();
            const int64_t STEPS = LATE - AT;
            ASSERT_TRUE(UnrefreshedStepsKeepTheView(MODE));
            navfixture::LiteralRight(STEPS);
            SettleRowByRow();
            const auto EXPECTED = State();
            EXPECT_EQ(EXPECTED.AT1, AT + STEPS);
            SETUP();
            Key(SUB_FINDNEXT);
            EXPECT_EQ(State(), EXPECTED);
        }
        {
            SCOPED_TRACE("find previous to the start");
            const int64_t AT = LATE - 1 - int64_t(G() % 20);
            const auto SETUP = [&] { PutSettled(W, H, TEXT, MODE, AT, std::max<int64_t>(0, AT - 5)); };
            SETUP();
            const auto BEFORE = State();
            ExpectBackwardLikeSteps(
                SETUP, [&] { navfixture::LiteralLeftRefreshed(AT - 8); }, SUB_FINDPREV, BEFORE);
            EXPECT_EQ(RankOf(ID1), 8);
        }
    }
}
