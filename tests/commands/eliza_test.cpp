// ELIZA: the tables and the replies, conjugation and rotation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/commands.h"

namespace {

// REPLIES(N) without its final "*".
std::string Stem(int N) {
    std::string F = REPLIES[size_t(N)];
    if (!F.empty() && F.back() == '*') F.pop_back();
    return F;
}

class Eliza : public ::testing::Test {
protected:
    void SetUp() override { SUB_INITELIZA(); }
};

TEST_F(Eliza, TablesHoldTheKeywordsPairsAndReplyRanges) {
    struct KEY {
        const char* WORD;
        int FIRST, COUNT;
    };
    const std::vector<KEY> KEYS = {
        {"CAN YOU ", 1, 3},  {"CAN I ", 4, 2},    {"YOU ARE ", 6, 4},        {"YOU'RE ", 6, 4},
        {"I DON'T ", 10, 4}, {"I FEEL ", 14, 3},  {"WHY DON'T YOU ", 17, 3}, {"WHY CAN'T I ", 20, 2},
        {"ARE YOU ", 22, 3}, {"I CAN'T ", 25, 3}, {"I AM ", 28, 4},          {"I'M ", 28, 4},
        {"YOU ", 32, 3},     {"I WANT ", 35, 5},  {"WHAT ", 40, 9},          {"HOW ", 40, 9},
        {"WHO ", 40, 9},     {"WHERE ", 40, 9},   {"WHEN ", 40, 9},          {"WHY ", 40, 9},
        {"NAME ", 49, 2},    {"CAUSE ", 51, 4},   {"SORRY ", 55, 4},         {"DREAM ", 59, 4},
        {"HELLO ", 63, 1},   {"HI ", 63, 1},      {"MAYBE ", 64, 5},         {"NO", 69, 5},
        {"YOUR ", 74, 2},    {"ALWAYS ", 76, 4},  {"THINK ", 80, 3},         {"ALIKE ", 83, 7},
        {"YES ", 90, 3},     {"FRIEND ", 93, 6},  {"COMPUTER", 99, 7},       {"NOKEYFOUND", 106, 6}};
    ASSERT_EQ(N1, 36);
    ASSERT_EQ(N2, 14);
    ASSERT_EQ(N3, 112);
    ASSERT_EQ(KEYS.size(), 36u);
    for (size_t K = 1; K <= 36; K++) {
        EXPECT_EQ(KEYWORD[K], KEYS[K - 1].WORD) << K;
        EXPECT_EQ(S[K], KEYS[K - 1].FIRST) << K;
        EXPECT_EQ(N[K], KEYS[K - 1].FIRST + KEYS[K - 1].COUNT - 1) << K;
        EXPECT_EQ(R[K], S[K]) << K;
    }
    const std::vector<std::pair<std::string, std::string>> PAIRS = {
        {" ARE ", " AM "},      {" WERE ", " WAS "},   {" YOU ", " I "}, {" YOUR", " MY "},
        {" I'VE ", " YOU'VE "}, {" I'M ", " YOU'RE "}, {" ME ", " YOU "}};
    for (size_t X = 1; X <= 7; X++) {
        EXPECT_EQ(WORDIN[X], PAIRS[X - 1].first) << X;
        EXPECT_EQ(WORDOUT[X], PAIRS[X - 1].second) << X;
    }
    // Starred exactly 1 to 39 but 26, 32 and 34, and 74, 75, 81, 82; capitals,
    // 4 to 56 characters.
    std::set<int> STARRED = {74, 75, 81, 82};
    for (int I = 1; I <= 39; I++)
        if (I != 26 && I != 32 && I != 34) STARRED.insert(I);
    for (int I = 1; I <= 112; I++) {
        const std::string& F = REPLIES[size_t(I)];
        EXPECT_EQ(F.back() == '*', STARRED.count(I) == 1) << I << " " << F;
        EXPECT_GE(F.size(), 4u) << I;
        EXPECT_LE(F.size(), 56u) << I;
        EXPECT_EQ(F.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << I << " " << F;
    }
    // The three templates the conversation is known by, in their ranges.
    auto InRange = [](const std::string& T, int FROM, int TO) {
        for (int I = FROM; I <= TO; I++)
            if (REPLIES[size_t(I)] == T) return true;
        return false;
    };
    EXPECT_TRUE(InRange("DO YOU OFTEN FEEL*", 14, 16));
    EXPECT_TRUE(InRange("WHY DO YOU ASK?", 40, 48));
    EXPECT_TRUE(InRange("IS THAT THE REAL REASON?", 51, 54));
}

TEST_F(Eliza, RepliesFollowTheFirstKeywordInTableOrderWithTheRestConjugated) {
    struct STEP {
        const char* INPUT;
        std::string REPLY;
    };
    const std::vector<STEP> STEPS = {
        // AM -> ARE (pass 1), I -> YOU (pass 3), that YOU -> ME (pass 7).
        {"i feel that i am sad", Stem(14) + " THAT ME ARE SAD   "},
        // The same input in other letter case.
        {"I FEEL THAT I AM SAD", "PLEASE DON'T REPEAT YOURSELF!"},
        {"", REPLIES[106]},
        {"", "PLEASE DON'T REPEAT YOURSELF!"},
        // "SHUT" anywhere, also inside a word; the next input goes on.
        {"stop pushuting", "O.K. IF YOU FEEL THAT WAY I'LL SHUT UP...."},
        {"", "PLEASE DON'T REPEAT YOURSELF!"},
        // Ends with a keyword: two trailing blanks, no elaborate answer.
        {"I feel", Stem(15) + "  "},
        // The keyword and one blank more (the prompt trims it away); the
        // reply cursor still moves on.
        {"I feel ", "YOU WILL HAVE TO ELABORATE MORE FOR ME TO HELP YOU"},
        // "NO" inside a word.
        {"I know it", REPLIES[69]},
        // "YOU " (13) comes before "I WANT " (14) in the table.
        {"I want you to go", REPLIES[32]},
        // " MY " becomes " YOUR" glued to the next word; " YOUR" becomes " MY "
        // with two blanks after it.
        {"You are my friend", Stem(6) + " YOURFRIEND   "},
        {"I am your dog", Stem(28) + " MY  DOG   "},
        // Of two swappable words that share a blank only the first changes;
        // keyword 6 is back at its first reply.
        {"I feel me me", Stem(14) + " YOU ME   "},
        // Punctuation stays, "!" goes; "I'M " has a cursor of its own.
        {"I'm tired!!, really.", Stem(28) + " TIRED, REALLY.   "},
    };
    for (const STEP& T : STEPS) EXPECT_EQ(FUNC_ELIZA(T.INPUT), T.REPLY) << T.INPUT;
}

TEST_F(Eliza, EachKeywordRotatesThroughItsOwnRange) {
    // Four replies of "CAUSE ", then the first again.
    const char* INPUTS[] = {"because a", "because b", "because c", "because d", "because e"};
    const int EXPECTED[] = {51, 52, 53, 54, 51};
    for (int I = 0; I < 5; I++) EXPECT_EQ(FUNC_ELIZA(INPUTS[I]), REPLIES[size_t(EXPECTED[I])]) << I;
    // Keywords sharing a range keep a cursor each.
    EXPECT_EQ(FUNC_ELIZA("you are kind"), Stem(6) + " KIND   ");
    EXPECT_EQ(FUNC_ELIZA("you're kind"), Stem(6) + " KIND   ");
    EXPECT_EQ(FUNC_ELIZA("you are nice"), Stem(7) + " NICE   ");
    // Reply 112 belongs to no range: a long conversation never gives it.
    std::set<std::string> SEEN;
    for (int I = 0; I < 400; I++) SEEN.insert(FUNC_ELIZA("word " + std::to_string(I) + " no maybe yes"));
    EXPECT_EQ(SEEN.count(REPLIES[112]), 0u);
}

}  // namespace
