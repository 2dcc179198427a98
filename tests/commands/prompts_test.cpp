// The prompts, driven through the pipeline: their replies and markers, the
// shell prompts' directory change, temporary file and "Null return", the
// detached shell prompt and the character prompt.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "render/render.h"
#include "tests/commands/commands_fixture.h"

namespace {

namespace fs = std::filesystem;
using commandsfixture::ChainText;
using commandsfixture::COMMANDSTEST;
using commandsfixture::RankOf;

class Prompts : public COMMANDSTEST {};

TEST_F(Prompts, AnsweringPromptsInsertReplyAndMarkerBeforeCursor2) {
    struct CASE {
        std::string COMMAND, OUTPUT;
    };
    const std::vector<CASE> CASES = {
        // Mavlet's display text; an empty one gives an empty line.
        {"#=1+2", "\r+3.0\r#="},
        {"#=  2*3 ", "\r+6.0\r#="},
        {"#=`'", "\r\r#="},
        // The hash of the trimmed argument (31-fold hash modulo 65521).
        {"##abc", "\r30833\r##"},
        {"##   abc  ", "\r30833\r##"},
        {"##", "\r1\r##"},
        {"## ", "\r1\r##"},
        // "?" comes before every other prompt.
        {"?   ", "\r" + REPLIES[106] + "\r? "},
        {"?#=1+2", "\r" + REPLIES[107] + "\r? "},
        {"?i feel that i am sad", "\rDO YOU OFTEN FEEL THAT ME ARE SAD   \r? "},
        // Shell output: LF becomes a line end in the text; standard error wins.
        {"[]echo hi", "\rhi\r\r[]"},
        {"[]  echo out; echo err >&2  ", "\rerr\r\r[]"},
        {"[]printf 'a\\r\\nb'", "\ra\rb\r[]"},
        {"[]true", "\r\r[]"},
        // The file shell prompt: standard output only, each line ended by CR;
        // the redirection is the last command's.
        {"<>echo one; echo two", "\rtwo\r\r<>"},
        {"<>(echo one; echo two)", "\rone\rtwo\r\r<>"},
        {"<>ls /no-such-folder-here", "\r\r<>"},
        {"<>true", "\r\r<>"},
        // The shell ends before the redirection makes a file.
        {"<>exit 3;", "\rNull return\r<>"},
    };
    for (const CASE& C : CASES) {
        STATUSMESSAGE = "kept";
        Eval(C.COMMAND);
        EXPECT_EQ(Output(), C.OUTPUT) << C.COMMAND;
        EXPECT_EQ(RankOf(ID1), int64_t(ChainText().size() - 1)) << C.COMMAND;
        EXPECT_EQ(ID1, ID2) << C.COMMAND;
        EXPECT_EQ(STATUSMESSAGE, "kept") << C.COMMAND;
    }
    // The last line of a batch that still begins with "###" after its
    // marker is removed reaches the hash prompt ("#abc" hashes to 25182).
    Eval("###\r###abc\r###abc");
    EXPECT_EQ(Output(), "\rabc\r\r25182\r##");
}

// Output in UTF-8 with characters beyond ASCII comes in as the clipboard's
// paste brings it: code page 437 bytes, ASCII look-alikes, "?"; other
// output (Latin-1 here) as its bytes.
TEST_F(Prompts, ShellOutputInUtf8IsDecodedAsThePasteDecodesIt) {
    const std::pair<std::string, std::string> CASES[] = {
        {"[]printf 'caf\\303\\251'", "\rcaf\x82\r[]"},
        {"[]printf '\\342\\200\\234q\\342\\200\\235 \\360\\237\\230\\200\\n'", "\r\"q\" ?\r\r[]"},
        {"[]printf 'caf\\351'", "\rcaf\xE9\r[]"},
        {"<>printf 'na\\303\\257ve\\n'", "\rna\x8Bve\r\r<>"},
    };
    for (const auto& [COMMAND, OUTPUT] : CASES) {
        Eval(COMMAND);
        EXPECT_EQ(Output(), OUTPUT) << COMMAND;
    }
}

TEST_F(Prompts, TheFileShellPromptWritesOnlyIntoAPrivateFolder) {
    const std::string& FOLDER = FUNC_PRIVATEFOLDER();
    ASSERT_FALSE(FOLDER.empty());
    EXPECT_EQ(&FUNC_PRIVATEFOLDER(), &FOLDER);
    EXPECT_EQ(FUNC_PRIVATEFOLDER(), FOLDER);
    struct stat INFO;
    ASSERT_EQ(stat(FOLDER.c_str(), &INFO), 0);
    EXPECT_TRUE(S_ISDIR(INFO.st_mode));
    EXPECT_EQ(INFO.st_mode & 0777, 0700u);
    const fs::path TMP = fs::path(FOLDER) / "Vorntmp.tmp";
    Eval("<>echo hi");
    EXPECT_EQ(Output(), "\rhi\r\r<>");
    EXPECT_FALSE(fs::exists(TMP));
    EXPECT_FALSE(fs::exists(fs::current_path() / "Vorntmp.tmp"));
    // A file left behind never stands in for a missing result.
    corefixture::WriteBytes(TMP, "stale\n");
    Eval("<>exit 0;");
    EXPECT_EQ(Output(), "\rNull return\r<>");
    // A file named "Vorntmp.tmp" in the current folder is not touched.
    const fs::path HERE = fs::current_path() / "Vorntmp.tmp";
    corefixture::WriteBytes(HERE, "mine\n");
    Eval("<>echo new");
    EXPECT_EQ(Output(), "\rnew\r\r<>");
    EXPECT_EQ(corefixture::ReadBytes(HERE), "mine\n");
}

// "cd " and a folder move the folder that shell commands run in, and
// nothing else: the program stays in its own folder.
TEST_F(Prompts, ShellPromptsChangeTheFolderOnlyForCdAndABlank) {
    const fs::path START = fs::current_path();
    const std::string TARGET = FOLDER.ROOT.string();
    Eval("[]cd " + TARGET);
    EXPECT_EQ(Output(), "\r" + TARGET + "\r[]");
    EXPECT_EQ(fs::current_path(), START);
    // Later commands run there, those of every shell prompt.
    Eval("[]pwd");
    EXPECT_EQ(Output(), "\r" + TARGET + "\r\r[]");
    Eval("<>pwd");
    EXPECT_EQ(Output(), "\r" + TARGET + "\r\r<>");
    const fs::path MADE = FOLDER.ROOT / "bin" / "made";
    // A relative folder is taken from the shell's folder.
    Eval("<>cd bin");
    EXPECT_EQ(Output(), "\rbin\r<>");
    Load("abc", 0, 2);
    SUB_EVALGENERAL("><touch made");
    for (int I = 0; I < 1200 && !fs::exists(MADE); I++) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(MADE));
    EXPECT_EQ(fs::current_path(), START);
    // Without the blank it is a shell command, which changes nothing here.
    Eval("[]cd" + TARGET);
    EXPECT_NE(Output().find("cd" + TARGET), std::string::npos) << Output();
    Eval("[]pwd");
    EXPECT_EQ(Output(), "\r" + (FOLDER.ROOT / "bin").string() + "\r\r[]");
    // A missing folder, or a file: the platform reports it, nothing is
    // inserted and the folder stays.
    for (const std::string& WRONG : {TARGET + "/missing", MADE.string()}) {
        SCOPED_TRACE(WRONG);
        HeadlessClearRecords();
        Load("x", 0);
        SUB_EVALGENERAL("[]cd " + WRONG);
        EXPECT_EQ(ChainText(), "x");
        EXPECT_EQ(STATUSMESSAGE, "Folder not changed");
        ASSERT_EQ(HeadlessErrors().size(), 1u);
        EXPECT_EQ(HeadlessErrors()[0].WHAT, "Path not found: " + WRONG);
        Eval("[]pwd");
        EXPECT_EQ(Output(), "\r" + (FOLDER.ROOT / "bin").string() + "\r\r[]");
    }
    EXPECT_EQ(fs::current_path(), START);
}

TEST_F(Prompts, TheDetachedShellPromptStartsTheCommandAndInsertsNothing) {
    // The command waits (two minutes at most) until the test lets it go:
    // had the call waited for it, the file would be there.
    const fs::path MADE = FOLDER.ROOT / "made", GO = FOLDER.ROOT / "go";
    Load("abc", 0, 2);
    SUB_EVALGENERAL("><  i=0; while [ ! -e " + GO.string() + " ] && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done; " +
                    "echo done > " + MADE.string() + "  ");
    EXPECT_EQ(STATUSMESSAGE, "Command sent");
    EXPECT_EQ(ChainText(), "abc");
    EXPECT_EQ(ID1, ID2);
    EXPECT_FALSE(fs::exists(MADE));
    corefixture::WriteBytes(GO, "");
    for (int I = 0; I < 1200 && corefixture::ReadBytes(MADE) != "done\n"; I++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(corefixture::ReadBytes(MADE), "done\n");
}

TEST_F(Prompts, TheCharacterPromptReplacesTheSelectionByOneCharacter) {
    struct CASE {
        std::string LINE;
        std::string AFTER;
    };
    const std::vector<CASE> CASES = {
        {"$$65", "AX"},     {"$$ 65.5 ", "BX"},  // ties to even
        {"$$66.5", "BX"},   {"$$abc", std::string(1, '\0') + "X"},
        {"$$255", "\xFFX"}, {"$$0", std::string(1, '\0') + "X"},
    };
    for (const CASE& C : CASES) {
        // The whole line is selected, its CR included.
        EvalSelection(C.LINE + "\rX", 0, int64_t(C.LINE.size()));
        EXPECT_EQ(ChainText(), C.AFTER) << C.LINE;
        EXPECT_EQ(RankOf(ID1), 1) << C.LINE;
    }
    // Nothing selected: the character under cursor 1 goes.
    Load("abc", 1);
    SUB_EVALGENERAL("$$67");
    EXPECT_EQ(ChainText(), "aCc");
    // Codes outside 0 to 255 change nothing and say so.
    for (const std::string LINE : {"$$256", "$$-1", "$$1e9"}) {
        EvalSelection(LINE + "\rX", 0, int64_t(LINE.size()));
        EXPECT_EQ(ChainText(), LINE + "\rX") << LINE;
        EXPECT_EQ(STATUSMESSAGE, "Character code out of range") << LINE;
    }
}

}  // namespace

namespace {

TEST_F(Prompts, TenMegabytesOfShellOutputAreInsertedWhole) {
    Eval("[]head -c 10485760 /dev/zero | tr '\\000' a; echo");
    const std::string OUT = Output();
    ASSERT_EQ(OUT.size(), 10485760u + 5);
    EXPECT_EQ(OUT.substr(0, 3), "\raa");
    EXPECT_EQ(OUT.substr(OUT.size() - 5), "a\r\r[]");
    EXPECT_EQ(OUT.find_first_not_of('a', 1), OUT.size() - 4);
}

// Output beyond the bound of "/open" (or a "/batch" file beyond it) stops
// the command and inserts nothing: the text stays, the status says why.
TEST_F(Prompts, OutputBeyondTheBoundInsertsNothing) {
    const std::string PATH = (FOLDER.ROOT / "big.txt").string();
    corefixture::WriteBytes(PATH, std::string((32u << 20) + 1, 'b'));
    const std::string COMMANDS[] = {
        "[]head -c 40000000 /dev/zero | tr '\\000' a",
        "[]head -c 40000000 /dev/zero | tr '\\000' a >&2",
        "[]yes",  // without end
        "<>head -c 40000000 /dev/zero | tr '\\000' a",
        "<>yes",
        "/batch " + PATH,
    };
    for (const std::string& COMMAND : COMMANDS) {
        EvalSelection("kept text\r" + COMMAND + " ", 10, int64_t(10 + COMMAND.size()));
        EXPECT_EQ(ChainText(), "kept text\r" + COMMAND + " ") << COMMAND;
        EXPECT_EQ(STATUSMESSAGE, "Output too large (over 32 MB)") << COMMAND;
    }
    // The temporary file went with the command.
    EXPECT_FALSE(fs::exists(fs::path(FUNC_PRIVATEFOLDER()) / "Vorntmp.tmp"));
}

// The private folder is made again when something removed it, and goes
// when asked (as on every way out of the program).
TEST_F(Prompts, ThePrivateFolderIsMadeAgainAndRemoved) {
    const std::string FIRST = FUNC_PRIVATEFOLDER();
    ASSERT_FALSE(FIRST.empty());
    fs::remove_all(FIRST);
    Eval("<>echo again");
    EXPECT_EQ(Output(), "\ragain\r\r<>");
    const std::string SECOND = FUNC_PRIVATEFOLDER();
    EXPECT_TRUE(fs::is_directory(SECOND));
    SUB_REMOVEPRIVATEFOLDER();
    EXPECT_FALSE(fs::exists(SECOND));
    EXPECT_FALSE(FUNC_PRIVATEFOLDER().empty());
}

}  // namespace
