// Without wrapping, a row that takes the rest of a long line is laid out only
// in part. Random texts with lines longer than the text box holds, random
// print modes and search terms, and random keys run twice, once with such
// rows held whole: after every key the text, the cursors, the view start,
// the sideways scroll, the status, the row lengths and the presented frame
// must be the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/input/keys_fixture.h"

namespace {

using namespace keysfixture;

class LONGROWSTEST : public KEYSTEST {};

struct KEYPRESS {
    int32_t CODE;
    std::vector<MODIFIER> HELD;
};

// What one key leaves behind.
struct SNAPSHOT {
    std::string TEXT;
    int64_t AT1, AT2, START;
    int32_t SCROLL;
    int32_t X1, Y1, X2, Y2;
    std::string STATUS;
    std::vector<int64_t> LENGTHS;
    std::vector<uint32_t> FRAME;

    bool operator==(const SNAPSHOT&) const = default;
};

// Brackets, colons and quotes for the hues, blanks for words; few CRs.
std::string LONGTEXT(std::mt19937& G) {
    const std::string LETTERS = "abcab (x) [y] {z}: \"q\" -._";
    auto PIECE = [&](int LENGTH) {
        std::string T;
        for (int I = 0; I < LENGTH; ++I) T += LETTERS[G() % LETTERS.size()];
        return T;
    };
    std::string T;
    for (int I = int(G() % 3); I > 0; --I) T += PIECE(int(G() % 30)) + "\r";
    T += PIECE(1300 + int(G() % 2500));
    if (G() % 2) T += "\r" + PIECE(int(G() % 40)) + "\r" + PIECE(int(G() % 200));
    return T;
}

// Keeps the plain form from leaking into the next test when one fails.
struct CUTTINGBACK {
    ~CUTTINGBACK() { ROWCUTTING = true; }
};

TEST_F(LONGROWSTEST, PartLayoutGivesTheStateOfTheWholeRows) {
    CUTTINGBACK RESTORE;
    const std::vector<KEYPRESS> KEYS = {
        {'x', {}},
        {'(', {}},
        {KEYBOARDRIGHTARROW, {}},
        {KEYBOARDLEFTARROW, {}},
        {KEYBOARDUPARROW, {}},
        {KEYBOARDDOWNARROW, {}},
        {KEYBOARDHOME, {}},
        {KEYBOARDEND, {}},
        {KEYBOARDPGUP, {}},
        {KEYBOARDPGDN, {}},
        {KEYBOARDEND, {CTRL}},
        {KEYBOARDHOME, {CTRL}},
        {KEYBOARDF7, {}},
        {KEYBOARDF8, {}},
        {KEYBOARDENTER, {}},
        {KEYBOARDBKSP, {}},
        {KEYBOARDDEL, {}},
        {KEYBOARDF3, {}},
        {KEYBOARDF3, {SHIFT}},
        {KEYBOARDRIGHTARROW, {ALT}},
        {KEYBOARDLEFTARROW, {ALT}},
        {KEYBOARDRIGHTARROW, {SHIFT}},
        {KEYBOARDRIGHTARROW, {CTRL}},
    };
    std::mt19937 G(5);
    int CUTFRAMES = 0;
    for (int CASE = 0; CASE < 24; ++CASE) {
        const std::string TEXT = LONGTEXT(G);
        std::uniform_int_distribution<int64_t> POS(0, int64_t(TEXT.size()) - 1);
        const int64_t AT1 = POS(G), AT2 = G() % 3 ? -1 : POS(G);
        const int32_t SCROLL = G() % 2 ? 1 : 1 + int32_t(G() % 3000);
        // Terms up to 60 characters long, cut out of the text.
        std::vector<std::string> TERMS;
        for (int S = 0; S < 3; ++S) {
            const size_t LENGTH = S == 2 ? 20 + G() % 40 : 1 + G() % 4;
            TERMS.push_back(TEXT.substr(size_t(POS(G)) % (TEXT.size() - LENGTH), LENGTH));
        }
        const int PRINT = int(G() % 3);
        const int16_t WHITESPACE = G() % 4 == 0 ? 1 : -1;
        const int16_t STRUCTURE = G() % 2 ? 1 : -1;
        std::vector<KEYPRESS> SEQUENCE;
        for (int I = 0; I < 30; ++I) SEQUENCE.push_back(KEYS[G() % KEYS.size()]);

        std::vector<SNAPSHOT> RUNS[2];
        for (int RUN = 0; RUN < 2; ++RUN) {
            ROWCUTTING = RUN == 1;
            HeadlessReset(43200.0, 2026, 12, 14);
            SUB_STARTUP();
            TEXTWRAPPING = 2;
            PLAINPRINT = PRINT == 0 ? 1 : -1;
            TYPOPRINT = PRINT == 1 ? 1 : -1;
            TEXTWHITESPACETOGGLE = WHITESPACE;
            STRUCTUREEFFECTSTOGGLE = STRUCTURE;
            for (size_t S = 0; S < TERMS.size(); ++S) SEARCHLIST[S + 1] = TERMS[S];
            Load(TEXT, AT1, AT2, AT1);
            HSCROLL = SCROLL;
            SUB_MAPANDCALIBRATE();
            SUB_AUTOSCROLL();
            for (const KEYPRESS& K : SEQUENCE) {
                Press(K.CODE, K.HELD);
                SNAPSHOT S{ChainText(), RankOf(ID1), RankOf(ID2), RankOf(STARTINDEX), HSCROLL, CURSOR1.X,
                           CURSOR1.Y,   CURSOR2.X,   CURSOR2.Y,   STATUSMESSAGE,      {},      {}};
                for (int32_t R = 1; R <= VISIBLELINES; ++R) S.LENGTHS.push_back(FUNC_MAPPEDLENGTH(R));
                SUB_PRINTEVERYTHING();
                PresentFrame();
                S.FRAME = HeadlessLastFrame();
                if (RUN == 1 && VISIBLELINES >= 1 && FUNC_ROWISCUT(VISIBLELINES) && HSCROLL > 1) CUTFRAMES++;
                RUNS[RUN].push_back(std::move(S));
            }
        }
        for (size_t I = 0; I < SEQUENCE.size(); ++I) {
            const SNAPSHOT &A = RUNS[0][I], &B = RUNS[1][I];
            ASSERT_EQ(A.TEXT, B.TEXT) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.AT1, B.AT1) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.AT2, B.AT2) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.START, B.START) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.SCROLL, B.SCROLL) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.X1, B.X1) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.Y1, B.Y1) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.X2, B.X2) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.Y2, B.Y2) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.STATUS, B.STATUS) << "case " << CASE << " key " << I;
            ASSERT_EQ(A.LENGTHS, B.LENGTHS) << "case " << CASE << " key " << I;
            ASSERT_TRUE(A.FRAME == B.FRAME) << "case " << CASE << " key " << I;
        }
    }
    // The comparison met rows laid out in part, scrolled sideways.
    EXPECT_GT(CUTFRAMES, 50);
}

}  // namespace
