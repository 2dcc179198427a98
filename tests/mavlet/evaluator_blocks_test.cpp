// The block runner: statements, print statements, loops, anchors, jumps,
// file blocks and scopes.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "evaluator_fixture.h"

namespace {

using Blocks = EvaluatorTest;

// Runs a text as an inline block in a private scope and returns what the block's print statements
// wrote, joined with nothing between them; a block without prints gives "".
std::string INLINE(const std::string& BLOCK) { return FUNC_SUBEXECUTE(BLOCK, "inline", "_private"); }

TEST_F(Blocks, StatementsLoopsAndJumps) {
    // A count below 1, or no count at all, still gives one pass: 0, -5 and a bare "do" each print
    // a once. Nested loops multiply, so 2 passes around 3 passes give six a's.
    const std::vector<EVALCASE> CASES = {
        {"print_1:print_2", "12"},
        {"1+1:2", ""},
        {"", ""},
        {"a:b:", ""},
        {"3:do:print_`x':loop", "`x'`x'`x'"},
        {"0:do:print_a:loop", "a"},
        {"do:print_a:loop", "a"},
        {"-5:do:print_a:loop", "a"},
        {"2:do:3:do:print_a:loop:loop", "aaaaaa"},
        {"2:do:print_a:3:do:print_b:loop:loop", "abbbabbb"},
        {"65538:do:print_a:loop", "aa"},                     // a count keeps its low 16 bits
        {"2.5:do:print_a:loop", "aa"},                       // rounded to even
        {"loop:print_a", "a"},                               // "loop" alone is a plain statement
        {"2:do:print_a", "a"},                               // "do" without "loop"
        {"goto_x:anchor_x:print_a:anchor_x:print_b", "b"},   // the last anchor
        {"if_1@x:anchor_x:print_a:anchor_x:print_b", "ab"},  // the first anchor
        {"if_1@x:print_a:anchor_x:print_b", "b"},
        {"if_+1.0@x:print_a:anchor_x:print_b", "b"},
        {"if_0@x:print_a:anchor_x:print_b", "ab"},
        {"if_2@x:print_a:anchor_x:print_b", "ab"},
        {"if_0.999@x:print_a:anchor_x:print_b", "ab"},
        {"if_1:print_a:anchor_1:print_b", "ab"},    // no "@": the label only
        {"if_1@y:print_a:anchor_x:print_b", "ab"},  // no such anchor
        {"goto_x:print_a:print_anchor_x:print_b", "ab"},
        {"goto_1+1:print_a:anchor_+2.0:print_b", "b"},  // labels are values
        {"let(i,0):anchor_top:let(i,[i]+1):print_[i]:if_[i]=3@end:goto_top:anchor_end", "+1.0+2.0+3.0"},
        {"print_`a:b':print_<1,2>", "`a:b'<1,2>"},  // a ":" inside a value splits nothing
        {"print_1\\:2", "1\\:2"},
        {"_do 7:print_a:_loop 7", "a"},  // markers whose loop does not exist
    };
    // Each case is its own block; the message names the block that failed.
    for (const EVALCASE& C : CASES) EXPECT_EQ(INLINE(C.TEXT), C.EXPECTED) << "block: " << C.TEXT;
}

TEST_F(Blocks, TheStatementBeforeDoRunsAgainForTheCount) {
    // let(n,[n]+1) runs once as a statement, making n +1.0, and once more to give the count,
    // making n +2.0. The loop then takes two passes, each printing +2.0.
    EXPECT_EQ(INLINE("let(n,0):let(n,[n]+1):do:print_[n]:loop"), "+2.0+2.0");
    // In a public scope the same rerun stays in the table: k ends at +2.0, and the body's
    // let(k,[k]+0) changes nothing.
    EXPECT_EQ(FUNC_SUBEXECUTE("let(k,0):let(k,[k]+1):do:let(k,[k]+0):loop", "inline", "_public"), "");
    EXPECT_EQ(FUNC_INTERNALEVAL("[k]"), "+2.0");
}

TEST_F(Blocks, AnchorLabelsAreEvaluatedOnceBeforeTheRun) {
    FUNC_INTERNALEVAL("let(c,0)");
    // Both labels run before any statement does, so c is already 2 at the first print.
    EXPECT_EQ(INLINE("print_[c]:anchor_let(c,[c]+1):anchor_let(c,[c]+1):print_[c]"), "+2.0+2.0");
}

TEST_F(Blocks, PrivateAndPublicScopes) {
    FUNC_INTERNALEVAL("let(x,1)");
    FUNC_INTERNALEVAL("func(f,{old})");
    // The block changes x, adds y, redefines f and adds g, and it sees its own values while it
    // runs.
    EXPECT_EQ(INLINE("let(x,2):let(y,3):func(f,{new}):func(g,{1}):print_[x][y]"), "23");
    // After the private block the level is back to 1. Every change is gone: x is 1 again, y has no
    // row, f keeps its old body, and g was never kept.
    EXPECT_EQ(SCOPELEVEL, 1);
    EXPECT_EQ(FUNC_INTERNALEVAL("[x]"), "1");
    EXPECT_EQ(FUNC_INTERNALEVAL("alet(y)"), "-1");
    EXPECT_EQ(FUNC_INTERNALEVAL("report(f)"), "{old}");
    EXPECT_EQ(FUNCTIONLISTSIZE, 1);

    // A public block writes straight into the current tables, so its variables stay after it ends.
    EXPECT_EQ(FUNC_SUBEXECUTE("let(x,2):let(y,3)", "inline", "_public"), "");
    EXPECT_EQ(SCOPELEVEL, 1);
    EXPECT_EQ(FUNC_INTERNALEVAL("[x][y]"), "23");
}

TEST_F(Blocks, AResetInsideAPrivateBlockGetsBackOnlyTheRowsItUses) {
    FUNC_INTERNALEVAL("let(a,1)");
    FUNC_INTERNALEVAL("let(b,2)");
    // reset empties both tables inside the block, and the lets then write a and z into the block's
    // rows.
    INLINE("reset():let(a,9):let(z,8)");
    // Rows 1..2 of the block's own sizes came back; the sizes from before.
    EXPECT_EQ(VARIABLELISTSIZE, 2);
    EXPECT_EQ(FUNC_INTERNALEVAL("[a][b]"), "12");
}

TEST_F(Blocks, ScopeLevelPastTheLastTable) {
    FUNC_INTERNALEVAL("let(x,1)");
    // 24 is past the last scope table, so a private block has nowhere to save the current rows.
    SCOPELEVEL = 24;
    EXPECT_EQ(INLINE("print_1"), "{`ERROR: Scope level out of range sent to block.'}");
    EXPECT_EQ(SCOPELEVEL, 24);
    ASSERT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 9);
    // With nothing to save the block runs.
    FUNC_INTERNALEVAL("reset()");
    EXPECT_EQ(INLINE("let(q,1):print_[q]"), "1");
    EXPECT_EQ(SCOPELEVEL, 24);
    // The block's let(q,1) is dropped when the block ends, even at this level.
    EXPECT_EQ(VARIABLELISTSIZE, 0);
    SCOPELEVEL = 1;
    EXPECT_EQ(INLINE("print_1"), "1");
}

// Each test gets a fresh directory from mkdtemp, and TearDown deletes it with rm -rf.
class FileBlocks : public EvaluatorTest {
protected:
    std::string DIR;
    void SetUp() override {
        EvaluatorTest::SetUp();
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array rather than
        // a string literal.
        char PATTERN[] = "/tmp/vorn_blocksXXXXXX";
        ASSERT_NE(mkdtemp(PATTERN), nullptr);
        DIR = PATTERN;
    }
    void TearDown() override {
        EvaluatorTest::TearDown();
        std::string COMMAND = "rm -rf '" + DIR + "'";
        (void)system(COMMAND.c_str());
    }
    // Binary mode writes "\r\n" byte for byte, so the block runner sees the CRs. Returns the full
    // path.
    std::string WRITE(const std::string& NAME, const std::string& CONTENT) {
        const std::string PATH = DIR + "/" + NAME;
        std::ofstream(PATH, std::ios::binary) << CONTENT;
        return PATH;
    }
};

TEST_F(FileBlocks, LinesAreJoinedWithoutSeparators) {
    EXPECT_EQ(FUNC_SUBEXECUTE(WRITE("a.txt", "print_1:\r\nprint_2\r\n"), "file", "_private"), "12");
    // Without a colon at the line end the two lines join into print_1print_2, which prints
    // "1print_2".
    EXPECT_EQ(FUNC_SUBEXECUTE(WRITE("b.txt", "print_1\nprint_2\n"), "file", "_private"), "1print_2");
    // The path may come in quotes. Blanks and tabs outside quotes go, but `a b' keeps its blank.
    EXPECT_EQ(FUNC_SUBEXECUTE("`" + WRITE("c.txt", "  print_`a b' :\n\tprint_ 3 \n") + "'", "file", "_private"),
              "`a b'3");
    EXPECT_EQ(FUNC_SUBEXECUTE(WRITE("d.txt", "let(fx,7)\n"), "file", "_public"), "");
    EXPECT_EQ(FUNC_INTERNALEVAL("[fx]"), "7");
}

TEST_F(FileBlocks, AFileLongerThanTheLengthBudgetIsNotRead) {
    MAVLETBUDGET BUDGET;
    BUDGET.LENGTH = 100;
    SUB_MAVLETSETBUDGET(BUDGET);
    // The file is 206 characters against a budget of 100, so it is refused before running and read
    // is never set. The 96-character file runs.
    EXPECT_EQ(FUNC_SUBEXECUTE(WRITE("long.txt", "let(read,1):print_" + std::string(200, 'a')), "file", "_public"),
              MAVLETLENGTHERROR);
    EXPECT_EQ(FUNC_INTERNALEVAL("alet(read)"), "-1");
    EXPECT_EQ(FUNC_SUBEXECUTE(WRITE("short.txt", "print_" + std::string(90, 'a')), "file", "_public"),
              std::string(90, 'a'));
}

TEST_F(FileBlocks, AMissingFileIsReportedAndRunsAsAnEmptyBlock) {
    // Error 53 is recorded, the block gives "", and the scope level is restored.
    EXPECT_EQ(FUNC_SUBEXECUTE(DIR + "/missing.txt", "file", "_private"), "");
    ASSERT_FALSE(HeadlessErrors().empty());
    EXPECT_EQ(HeadlessErrors().back().NUMBER, 53);
    EXPECT_EQ(SCOPELEVEL, 1);
}

}  // namespace
