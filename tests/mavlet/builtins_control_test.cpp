// Control built-ins: the choice, the counted loop, inline blocks and file
// blocks read from the current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builtin_cases.h"
#include "evaluator_fixture.h"

namespace {

using ControlBuiltins = EvaluatorTest;

TEST_F(ControlBuiltins, IffChoosesABranchByExactlyOne) {
    EXPECTBUILTINRESULTS({
        {"iff", "(1,{`yes'},{`no'})", "`yes'"},
        {"iff", "(0,{`yes'},{`no'})", "`no'"},
        {"iff", "(0,{`yes'})", ""},
        {"iff", "(+1.0,{a})", "a"},
        {"iff", "(1.0,{a},{b})", "a"},
        {"iff", "(2,{a},{b})", "b"},
        {"iff", "(0.999,{a},{b})", "b"},
        {"iff", "(`1',{a},{b})", "b"},      // a quote reads as 0
        {"iff", "(1,a,b)", "a"},            // branches without braces
        {"iff", "(1,{{a}},b)", "{a}"},      // one pair of braces only
        {"iff", "(0)", "0"},                // one argument: the group stays
        {"iff", "(0,a,b,c)", "(0,a,b,c)"},  // four arguments: the group stays
        {"iff", "(1,a,b,c)", "a"},
    });
    // The branch not chosen never runs; the chosen one runs afterwards.
    EXPECTVALUES({
        {"iff(0,{let(x,1)},{0})", "0"},
        {"alet(x)", "-1"},
        {"iff(1,{let(x,7)},{let(y,1)})", "7"},
        {"alet(y)", "-1"},
        {"iff([x]=7,{`seven'},{`other'})", "`seven'"},
    });
}

TEST_F(ControlBuiltins, ForRunsOverTheRange) {
    EXPECTBUILTINRESULTS({
        {"for", "(<i,1,3,1>,{`x'})", "`x'`x'`x'"},
        {"for", "(<i,1,3,1>,{[i]})", "+1.0+2.0+3.0"},
        {"for", "(<i,3,1,1>,{[i]})", "+3.0+2.0+1.0"},
        {"for", "(<i,3,1,-1>,{[i]})", "+3.0+2.0+1.0"},  // a descending step's sign is ignored
        {"for", "(<i,-1,1,1>,{[i]})", "-1.0+0.0+1.0"},
        {"for", "(<i,0,1,0.5>,{[i]})", "+0.0+0.5+1.0"},
        {"for", "(<i,1,0,0.5>,{[i]})", "+1.0+0.5+0.0"},
        {"for", "(<i,1,2,0.7>,{[i]})", "+1.0+1.7"},
        {"for", "(<i,5,5>,{[i]})", "5"},  // once, with the start's own text
        {"for", "(<i,+5.0,5,9>,{[i]})", "+5.0"},
        {"for", "(<i,3,1>,{[i]})", ""},
        {"for", "(<i,3,1,0>,{[i]})", ""},
        {"for", "(<i,1,3,-1>,{[i]})", ""},
        {"for", "(<i,1,3>,{[i]})", ""},  // an ascending step of 0 runs no pass
        {"for", "(<i,1,3,0>,{[i]})", ""},
        {"for", "(<i,1,2,1D-300>,{`x'})", "`x'"},  // a step too small to move: one pass
        {"for", "(<i,1,3,1>,{quote([i])})", "`+1.0'`+2.0'`+3.0'"},
        {"for", "(<i,1,2,1>,{sub({print_[i]:print_`;'})})", "+1.0`;'+2.0`;'"},
    });
    EXPECTVALUES({
        {"for(<i,1,3,1>,{`x'})", "`x'`x'`x'"},
        {"[i]", "+3.0"},                    // the last pass's value stays
        {"for(<i,1,4,1>,{[i]})", "+10.0"},  // the passes' values are added afterwards
        {"let(s,0)", "0"},
        {"for(<j,1,3,1>,{let(s,[s]+[j])})", "+10.0"},  // +1.0+3.0+6.0, added up
        {"[s]", "+6.0"},
    });
}

// A loop that would run for ever, or grow without end, stops with the
// evaluation's error value, and the evaluation after it runs normally.
TEST_F(ControlBuiltins, EndlessLoopsAreStopped) {
    MAVLETBUDGET SHORT;
    SHORT.SECONDS = 0.5;
    SUB_MAVLETSETBUDGET(SHORT);
    const std::string TEXT = FUNC_INTERNALEVAL("for(<i,1,1D+12,1>,{1})");
    EXPECT_NE(TEXT.find("{`ERROR: "), std::string::npos) << TEXT;
    EXPECT_NE(FUNC_INTERNALEVAL("for(<i,1,1D+9,1>,{`abcdefgh'})").find("{`ERROR: "), std::string::npos);
    SUB_MAVLETDEFAULTBUDGET();
    EXPECT_EQ(FUNC_INTERNALEVAL("for(<i,1,2,1>,{`x'})"), "`x'`x'");
}

TEST_F(ControlBuiltins, InlineBlocksArePrivateOrPublic) {
    EXPECTVALUES({
        {"sub({print_1:print_2})", "12"},
        {"sub({print_`a':print_`b'})", "`a'`b'"},
        {"let(x,1)", "1"},
        {"sub({let(x,2):let(y,3):print_[x]})", "2"},
        {"[x]", "1"},  // the private block's changes are undone
        {"alet(y)", "-1"},
        {"block({let(x,2):let(y,3)})", "block({let(x,2):let(y,3)})"},  // no print: the call stays
        {"[x]*[y]", "+6.0"},                                           // the public block's definitions stay
        {"sub({3:do:print_`x':loop})", "`x'`x'`x'"},
    });
    EXPECT_EQ(SCOPELEVEL, 1);
}

// File blocks: a scratch folder becomes the current folder for each test.
class FileBlocks : public EvaluatorTest {
protected:
    std::filesystem::path HOME, FOLDER;
    void SetUp() override {
        EvaluatorTest::SetUp();
        HOME = std::filesystem::current_path();
        FOLDER =
            std::filesystem::temp_directory_path() / ("vorn_fileblocks_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FOLDER);
        std::filesystem::create_directories(FOLDER / "lib");
        std::filesystem::current_path(FOLDER);
    }
    void TearDown() override {
        std::filesystem::current_path(HOME);
        std::filesystem::remove_all(FOLDER);
        EvaluatorTest::TearDown();
    }
    static void SUB_WRITE(const std::string& NAME, const std::string& TEXT) {
        std::ofstream OUT(NAME, std::ios::binary);
        OUT << TEXT;
    }
};

TEST_F(FileBlocks, RunIsPrivateIncludeIsPublic) {
    SUB_WRITE("square.txt", "func(square,{[x]*[x]}):\r\n  print_square(3):  \r\nlet(k,1)");
    SUB_WRITE("lib/two.txt", "print_1:\nprint_2");
    SUB_WRITE("lib/joined.txt", "print_1\nprint_2");  // lines join: one statement
    SUB_WRITE("outer.txt", "print_`<':print_run(`lib/two.txt'):print_`>'");
    EXPECTVALUES({
        {"run(`square.txt')", "+9.0"},
        {"alet(k)", "-1"},
        {"report(square)", "report(square)"},
        {"include(`square.txt')", "+9.0"},
        {"square(4)", "+16.0"},
        {"[k]", "1"},
        {"run(`lib/two.txt')", "12"},
        {"run(`lib/joined.txt')", "1print_2"},
        {"run(`outer.txt')", "`<'12`>'"},
    });
    EXPECT_EQ(SCOPELEVEL, 1);
}

// Files that cannot be read as blocks end with an empty block or an error
// value, never a crash or a hang.
TEST_F(FileBlocks, BadFilesEndTheBlock) {
    std::string BINARY;
    for (int K = 0; K < 4096; ++K) BINARY += static_cast<char>((K * 7919 + K / 13) & 0xFF);
    SUB_WRITE("binary.bin", BINARY);
    SUB_WRITE("empty.txt", "");
    SUB_WRITE("self.txt", "print_`a':include(`self.txt')");
    SUB_WRITE("ping.txt", "print_1:run(`pong.txt')");
    SUB_WRITE("pong.txt", "print_2:run(`ping.txt')");
    for (const std::string& TEXT : {std::string("run(`missing.txt')"), std::string("include(`lib')"),
                                    std::string("run(`empty.txt')"), std::string("run(`')")})
        EXPECT_EQ(FUNC_INTERNALEVAL(TEXT), TEXT);  // an empty block: the call stays
    FUNC_MAVLETEVAL("run(`binary.bin')");          // any value, but it ends
    EXPECT_EQ(FUNC_MAVLETEVAL("include(`self.txt')"), FUNC_FORMATFORTERMINAL(MAVLETINCLUSIONERROR));
    EXPECT_EQ(FUNC_MAVLETEVAL("run(`ping.txt')"), FUNC_FORMATFORTERMINAL(MAVLETINCLUSIONERROR));
    EXPECT_EQ(SCOPELEVEL, 1);
    EXPECT_EQ(FUNC_MAVLETEVAL("sub({print_1})"), "1");  // the next evaluation is whole again
}

}  // namespace
