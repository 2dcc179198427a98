// Typo print with the program's own dictionary over ordinary English prose:
// no correctly spelt word is marked, and misspelt ones are. The editor runs
// in the assembled program folder, as the program does.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/app.h"
#include "core/chain.h"
#include "core/view.h"
#include "platform/headless.h"
#include "render/render.h"

namespace {

namespace fs = std::filesystem;

// Prose written for this test: function words, contractions, possessives,
// a hyphenated word, plurals, verb forms and capitals at sentence starts,
// in American spelling as the word list has it.
const std::string PROSE =
    "When the rain finally stopped, she opened the window and listened to the birds. "
    "It's a small town, but they've always been proud of their old library, which "
    "stands beside the river. We don't know who built it, and nobody's sure why "
    "the doors were painted green. I'd like to think that the builder's daughter "
    "chose the color, although my neighbors say it was simply the cheapest paint "
    "anyone could find. Whatever the truth is, the well-known building has become "
    "a place where children read, older people meet their friends, and visitors "
    "can't help smiling as they walk through its bright entrance. If you're ever "
    "there, you'll see why we love it.\r";

// The same kind of prose with four words misspelt.
const std::string MISSPELT = "Thier freinds were definately going to recieve the letter.\r";

class TypoProse : public ::testing::Test {
protected:
    void SetUp() override {
        PREVIOUS = fs::current_path();
        fs::current_path(fs::path(VORN_PROGRAM_DIR) / "bin");
        HeadlessReset(43200.0, 2026, 12, 14);
        SUB_STARTUP();
    }
    void TearDown() override { fs::current_path(PREVIOUS); }

    // The words that the typo painter marks in TEXT, as the screen shows
    // them: runs of characters painted on the typo colour (console index
    // TEXTTYPOBUFF), read from the tagged screen buffer.
    static std::set<std::string> Marked(const std::string& TEXT) {
        SUB_INITTEXTCHAIN(TEXT);
        STARTINDEX = FUNC_NEXTCELL(BOC);
        ID1 = FUNC_PREVCELL(EOC);  // on the final line end, out of the words' way
        ID2 = ID1;
        PLAINPRINT = -1;
        TYPOPRINT = 1;
        SCREENBUFFERTOGGLE = 1;
        SUB_MAPANDCALIBRATE();
        SUB_PRINTEVERYTHING();
        const std::string TYPO = std::string(1, char(226)) + std::to_string(TEXTTYPOBUFF) + std::string(1, char(227));
        std::set<std::string> WORDS;
        for (int32_t ROW = PADTOP + 1; ROW < PADTOP + TEXTHEIGHT; ROW++) {
            std::string WORD;
            for (int32_t COLUMN = PADLEFT + 1; COLUMN <= PADLEFT + TEXTWIDTH + 1; COLUMN++) {
                const std::string& CELL = SCREENZEROBUFFER[size_t(COLUMN + 1)][size_t(ROW + 1)];
                if (CELL.find(TYPO) != std::string::npos) {
                    WORD += CELL.back();
                } else if (!WORD.empty()) {
                    WORDS.insert(WORD);
                    WORD.clear();
                }
            }
        }
        return WORDS;
    }

    fs::path PREVIOUS;
};

TEST_F(TypoProse, NoCorrectWordOfOrdinaryProseIsMarked) {
    ASSERT_TRUE(fs::exists(fs::path(VORN_PROGRAM_DIR) / "dict/english.txt"));
    EXPECT_EQ(Marked(PROSE), std::set<std::string>{});
    EXPECT_EQ(Marked(MISSPELT), (std::set<std::string>{"Thier", "freinds", "definately", "recieve"}));
}

}  // namespace
