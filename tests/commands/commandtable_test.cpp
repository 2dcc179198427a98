// The command table: every word can be reached (no word tried before it
// begins it), the numbered words stand for their slots, and each display
// switch with a word has both of its phrases.
#include "commands/commandtable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/render.h"

namespace {

TEST(CommandTable, NoWordIsHiddenByAWordTriedBeforeIt) {
    const std::vector<COMMAND>& TABLE = FUNC_COMMANDTABLE();
    ASSERT_FALSE(TABLE.empty());
    for (size_t LATER = 0; LATER < TABLE.size(); LATER++) {
        EXPECT_FALSE(TABLE[LATER].WORD.empty());
        for (size_t EARLIER = 0; EARLIER < LATER; EARLIER++) {
            // A marker rewrites the text and lets the later rows try it.
            if (TABLE[EARLIER].REWRITE != nullptr) continue;
            EXPECT_FALSE(TABLE[LATER].WORD.starts_with(TABLE[EARLIER].WORD))
                << TABLE[EARLIER].WORD << " hides " << TABLE[LATER].WORD;
        }
    }
}

TEST(CommandTable, EachRowHasOneRoutineAndEveryWordIsSpelledOnce) {
    std::set<std::string> WORDS;
    for (const COMMAND& ROW : FUNC_COMMANDTABLE()) {
        EXPECT_EQ((ROW.RUN != nullptr) + (ROW.RUNNUMBER != nullptr) + (ROW.REWRITE != nullptr), 1) << ROW.WORD;
        EXPECT_TRUE(WORDS.insert(ROW.WORD).second) << ROW.WORD;
    }
}

TEST(CommandTable, NumberedWordsAndSwitchPhrasesNameTheirSlots) {
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_SEARCHTERMCOMMAND, 10), "/s10");
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_SEARCHTERMCOMMAND, 1), "/s1");
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_SEARCHTERMCOMMAND, 11), "");
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_BASECOLORCOMMAND, 6), "/c6");
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_BASECOLORCOMMAND, 7), "");
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_SWITCHONCOMMAND, SWITCHGLOW), "/glow on");
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_SWITCHOFFCOMMAND, SWITCHTYPO), "/tp off");
    // A switch without a word has no phrase.
    EXPECT_EQ(FUNC_COMMANDWORD(SUB_SWITCHONCOMMAND, SWITCHSOUND), "");
    // "/s10" is tried before "/s1", which begins it.
    const std::vector<COMMAND>& TABLE = FUNC_COMMANDTABLE();
    size_t AT10 = 0, AT1 = 0;
    for (size_t I = 0; I < TABLE.size(); I++) {
        if (TABLE[I].WORD == "/s10") AT10 = I;
        if (TABLE[I].WORD == "/s1") AT1 = I;
    }
    EXPECT_LT(AT10, AT1);
}

}  // namespace
