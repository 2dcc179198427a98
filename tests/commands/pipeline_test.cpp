// The command pipeline's driver and its first stage: command output, command
// batches, the interpolation marker's pass-through cases and "/batch" files.
#include <string>
#include <vector>

#include "mavlet/evaluator/evaluator.h"
#include "render/render.h"
#include "tests/commands/commands_fixture.h"

namespace {

using commandsfixture::CellAt;
using commandsfixture::ChainText;
using commandsfixture::COMMANDSTEST;
using commandsfixture::RankOf;

class Pipeline : public COMMANDSTEST {};

TEST_F(Pipeline, TextThatNoStageTakesIsInsertedBeforeCursor2) {
    struct CASE {
        const char* WHY;
        std::string TEXT;
        int64_t AT1, AT2;
        std::string AFTER;
        int64_t ID1AT;
    };
    const std::vector<CASE> CASES = {
        {"a selected line with its CR", "hello\rX", 0, 5, "hello\rhello\r\rX", 12},
        {"two CRs lose only the last", "ab\r\rX", 0, 3, "ab\r\rab\r\r\rX", 8},
        {"one character, nothing selected", "w", 0, 0, "\rw\rw", 3},
        {"capitals are not the batch command", "/BATCH x\r", 0, 8, "/BATCH x\r/BATCH x\r\r", 18},
        {"nor is it after a blank", " /batch x\r", 0, 9, " /batch x\r /batch x\r\r", 20},
        {"a single CR", "a\rb", 1, 1, "a\rb", 1},
    };
    for (const CASE& C : CASES) {
        EvalSelection(C.TEXT, C.AT1, C.AT2);
        EXPECT_EQ(ChainText(), C.AFTER) << C.WHY;
        EXPECT_EQ(RankOf(ID1), C.ID1AT) << C.WHY;
        EXPECT_EQ(ID1, ID2) << C.WHY;
        EXPECT_EQ(FUNC_CHAINCHECK(), "") << C.WHY;
    }
    // The empty command changes nothing, not even cursor 1.
    Load("abc", 0, 2);
    SUB_EVALGENERAL("");
    EXPECT_EQ(ChainText(), "abc");
    EXPECT_EQ(RankOf(ID1), 0);
}

TEST_F(Pipeline, ABatchRunsItsLinesInOrderEachWithItsOwnOutput) {
    struct CASE {
        std::string COMMAND, OUTPUT;
    };
    const std::vector<CASE> CASES = {
        // Empty lines do nothing, a line of blanks is echoed, the last line
        // (no CR) runs too.
        {"###\rfoo\r\rbar\r   ", "\rfoo\r\rbar\r\r   \r"},
        {"###", ""},
        {"###\r", ""},
        // The first command is what follows the marker on its own line.
        {"###one\rtwo", "\rone\r\rtwo\r"},
        // Empty lines in the middle, the last line after them.
        {"###\ra\r\r\r\rb", "\ra\r\rb\r"},
        // A batch line that begins with the marker is a batch of its own.
        {"###\r###inner\rlast", "\rinner\r\rlast\r"},
        // A trailing CR ends the batch; further trailing CRs end nothing new.
        {"###\ra\r\r\r", "\ra\r"},
    };
    for (const CASE& C : CASES) {
        Eval(C.COMMAND);
        EXPECT_EQ(Output(), C.OUTPUT) << C.COMMAND;
        EXPECT_EQ(RankOf(ID1), int64_t(C.OUTPUT.size())) << C.COMMAND;
    }
}

TEST_F(Pipeline, AHundredThousandLineBatchRunsWithoutDeepNesting) {
    std::string COMMAND = "###\r", EXPECTED;
    for (int I = 0; I < 100000; I++) {
        const std::string LINE = "L" + std::to_string(I);
        COMMAND += LINE + "\r";
        EXPECTED += "\r" + LINE + "\r";
    }
    COMMAND += "END";
    EXPECTED += "\rEND\r";
    Eval(COMMAND);
    EXPECT_EQ(Output(), EXPECTED);
}

TEST_F(Pipeline, InterpolationTextWithoutAnOrderedPairPassesOnWithTheMarkerRemoved) {
    // Blanks after the marker stay.
    for (const std::string ARG : {" a )# b #( c", " #(x", "x)#", " plain"}) {
        Eval("##/" + ARG);
        EXPECT_EQ(Output(), "\r" + ARG + "\r") << ARG;
    }
}

TEST_F(Pipeline, MarkerValuesGoOnThroughTheLaterStages) {
    const std::string PLAIN = FOLDER.Write("plain.txt", "from file\r");
    struct CASE {
        std::string COMMAND, OUTPUT;
    };
    const std::vector<CASE> CASES = {
        {"#/1+2", "\r+3.0\r"},
        {"#/   2*3  ", "\r+6.0\r"},
        {"#/1/0", "\r{ERROR: Division by zero sent to /.}\r"},
        // An empty value inserts nothing.
        {"#/`'", ""},
        // A value that is a command runs as that command: the hash prompt of
        // a later stage, a "/batch" of this stage.
        {"#/`##abc'", "\r30833\r##"},
        {"#/`/batch " + PLAIN + "'", "\rfrom file\r"},
        // Stretches are evaluated left to right; blanks after the marker stay.
        {"##/ a #(1+2)# b #(2*3)#", "\r a +3.0 b +6.0\r"},
        {"##/#()#x", "\rx\r"},
        // A value that makes a new stretch is expanded in a later pass.
        {"##/#(`#'+`(1+1)'+`#')#", "\r+2.0\r"},
        // The interpolated text may itself be a command.
        {"##/###(`abc')#", "\r30833\r##"},
        // A batch line with a marker: the value is that line's output.
        {"###\r#/1+2\rlast", "\r+3.0\r\rlast\r"},
    };
    for (const CASE& C : CASES) {
        Eval(C.COMMAND);
        EXPECT_EQ(Output(), C.OUTPUT) << C.COMMAND;
    }
}

TEST_F(Pipeline, ABatchOfSettingsAndAValueRunsEachLineThroughItsStage) {
    GLOWTOGGLE = -1;
    TEXTWRAPPING = 1;
    Eval("###\r/glow on\r#/2*21\r/wrap 2");
    EXPECT_EQ(GLOWTOGGLE, 1);
    EXPECT_EQ(TEXTWRAPPING, 2);
    EXPECT_EQ(Output(), "\r+42.0\r");
    // A value that is a settings command runs as one.
    Eval("#/`/glow off'");
    EXPECT_EQ(GLOWTOGGLE, -1);
    EXPECT_EQ(Output(), "");
}

TEST_F(Pipeline, BatchFilesRunAsOneCommandOrLineByLine) {
    const std::string LINES = FOLDER.Write("lines.txt", "###\nfirst\n\nsecond\n");
    const std::string PLAIN = FOLDER.Write("plain.txt", "one\r\ntwo\r\n");
    const std::string EMPTY = FOLDER.Write("empty.txt", "");
    const std::string NESTED = FOLDER.Write("nested.txt", "###\r/batch " + LINES + "\rafter\r");
    struct CASE {
        std::string COMMAND, OUTPUT;
    };
    const std::vector<CASE> CASES = {
        {"/batch " + LINES, "\rfirst\r\rsecond\r"},
        {"/batch   " + LINES + "  ", "\rfirst\r\rsecond\r"},
        {"/batch" + LINES, "\rfirst\r\rsecond\r"},
        // Without the marker the file is one command of several lines.
        {"/batch " + PLAIN, "\rone\rtwo\r"},
        {"/batch " + EMPTY, ""},
        {"/batch " + NESTED, "\rfirst\r\rsecond\r\rafter\r"},
        // A batch line may name a file.
        {"###\r/batch " + PLAIN + "\rx", "\rone\rtwo\r\rx\r"},
    };
    for (const CASE& C : CASES) {
        STATUSMESSAGE = "before";
        Eval(C.COMMAND);
        EXPECT_EQ(Output(), C.OUTPUT) << C.COMMAND;
        EXPECT_EQ(STATUSMESSAGE, "before") << C.COMMAND;
        EXPECT_EQ(ID1, ID2) << C.COMMAND;
    }
    for (const std::string& COMMAND :
         {"/batch " + FOLDER.ROOT.string() + "/missing.txt", std::string("/batch"), "/batch " + FOLDER.ROOT.string()}) {
        Load("ab", 0, 1);
        SUB_EVALGENERAL(COMMAND);
        EXPECT_EQ(STATUSMESSAGE, "File not found") << COMMAND;
        EXPECT_EQ(ChainText(), "ab") << COMMAND;
        EXPECT_EQ(ID1, ID2) << COMMAND;
    }
}

TEST_F(Pipeline, SelfNamingBatchesStopAtTheNestingBound) {
    // Directly, through a second file, and a file that names itself twice
    // (which would run 2^n times without the stop).
    const std::string SELF = FOLDER.ROOT.string() + "/self.txt";
    FOLDER.Write("self.txt", "###\rline\r/batch " + SELF + "\r");
    const std::string A = FOLDER.ROOT.string() + "/a.txt", B = FOLDER.ROOT.string() + "/b.txt";
    FOLDER.Write("a.txt", "/batch " + B + "\r");
    FOLDER.Write("b.txt", "###\r/batch " + A + "\r");
    const std::string TWICE = FOLDER.ROOT.string() + "/twice.txt";
    FOLDER.Write("twice.txt", "###\r/batch " + TWICE + "\r/batch " + TWICE + "\rtail\r");
    for (const std::string& FILE : {SELF, A, TWICE}) {
        STATUSMESSAGE = "";
        Eval("/batch " + FILE);
        EXPECT_EQ(STATUSMESSAGE, "Batch nesting too deep") << FILE;
        const std::string OUT = Output();
        EXPECT_EQ(OUT.find("tail"), std::string::npos) << FILE;
        EXPECT_LE(OUT.size(), size_t(6 * EVALNESTINGBOUND)) << FILE;
        EXPECT_EQ(FUNC_CHAINCHECK(), "") << FILE;
        // The next command runs normally.
        Eval("next");
        EXPECT_EQ(Output(), "\rnext\r") << FILE;
    }
    Eval("/batch " + SELF);
    EXPECT_EQ(Output().substr(0, 12), "\rline\r\rline\r");
}

// The time budget covers the whole command: once a batch, a "/batch" file
// or an interpolation has spent it, the evaluations after it stop before
// their first step (the variable is never set), and the next command has
// the whole budget again.
TEST_F(Pipeline, OneTimeBudgetCoversTheWholeCommand) {
    MAVLETBUDGET SHORT;
    SHORT.SECONDS = 0.3;
    SUB_MAVLETSETBUDGET(SHORT);
    const std::string ENDLESS = "for(<i,1,1D+12,1>,{1})";
    const std::string FILE = FOLDER.ROOT.string() + "/loops.txt";
    FOLDER.Write("loops.txt", "###\r#=" + ENDLESS + "\r#=" + ENDLESS + "\r#=let(seen,2)\r");
    const std::string COMMANDS[] = {
        "###\r#=" + ENDLESS + "\r#=let(seen,1)\r",
        "/batch " + FILE,
        "##/#(" + ENDLESS + ")# #(let(seen,3))#",
    };
    for (const std::string& COMMAND : COMMANDS) {
        FUNC_INTERNALEVAL("let(seen,0)");
        Eval(COMMAND);
        EXPECT_NE(Output().find("Time limit reached"), std::string::npos) << COMMAND;
        EXPECT_EQ(FUNC_INTERNALEVAL("[seen]"), "0") << COMMAND;
        Eval("#=let(seen,5)");
        EXPECT_EQ(FUNC_INTERNALEVAL("[seen]"), "5") << COMMAND;
    }
    SUB_MAVLETDEFAULTBUDGET();
}

}  // namespace
