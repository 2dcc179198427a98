// A journal whose last records were cut at any byte or damaged never stops
// a start: the start brings back the last whole state and says that the
// journal was cut short. VORN_SESSION_CUTSTEP sets the step between the
// cuts tried over the last commit (1: every byte; 61 by default, every byte
// of its last 64).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "app/session_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::PROGRAMFOLDER;
using corefixture::ReadBytes;
using corefixture::WriteBytes;

namespace {

namespace fs = std::filesystem;

bool SaysCut() {
    for (const std::string& NOTE : STARTNOTES)
        if (NOTE.find("Session journal cut short") != std::string::npos) return true;
    return false;
}

class SessionTail : public ::testing::Test {
protected:
    void TearDown() override { SUB_ENDJOURNAL(false); }
    PROGRAMFOLDER FOLDER;
};

TEST_F(SessionTail, ACutOrDamagedTailRestoresTheLastWholeState) {
    // A child types, makes its journal durable, types one character more
    // (the last commit) and is killed; the log's size before that commit is
    // noted beside it.
    const pid_t CHILD = fork();
    ASSERT_GE(CHILD, 0);
    if (CHILD == 0) {
        sessionfixture::StartKept();
        HeadlessTypeText("whole text");
        SUB_MAINLOOPPASS();
        SUB_JOURNALDURABLE();
        SUB_JOURNALDURABLE();
        const std::string DB = FUNC_JOURNALFILE();
        WriteBytes(fs::current_path() / "before", std::to_string(fs::file_size(DB + "-wal")));
        HeadlessTypeText("Z");
        SUB_MAINLOOPPASS();
        SUB_JOURNALDURABLE();
        WriteBytes(fs::current_path() / "journal", DB);
        kill(getpid(), SIGKILL);
    }
    int STATUS = 0;
    waitpid(CHILD, &STATUS, 0);
    ASSERT_TRUE(WIFSIGNALED(STATUS));
    const std::string DB = ReadBytes("journal");
    const std::string DATA = ReadBytes(DB), LOG = ReadBytes(DB + "-wal");
    const size_t BEFORE = size_t(std::stoll(ReadBytes("before")));
    ASSERT_LT(BEFORE, LOG.size());
    const std::string OLD = "whole text ", NEW = "whole textZ ";
    // Puts the journal back as the child left it, with the log as given.
    const auto PUTBACK = [&](const std::string& WITH) {
        SUB_ENDJOURNAL(false);
        fs::remove_all("../save/session");
        fs::create_directories("../save/session");
        WriteBytes(DB, DATA);
        WriteBytes(DB + "-wal", WITH);
    };
    const char* SET = std::getenv("VORN_SESSION_CUTSTEP");
    const size_t STEP = SET && std::atoi(SET) > 0 ? size_t(std::atoi(SET)) : 61;
    for (size_t CUT = BEFORE; CUT <= LOG.size(); CUT += CUT + 64 >= LOG.size() ? 1 : STEP) {
        SCOPED_TRACE("the log cut to " + std::to_string(CUT) + " of " + std::to_string(LOG.size()) + " bytes");
        PUTBACK(LOG.substr(0, CUT));
        sessionfixture::StartKept();
        const bool WHOLE = CUT == LOG.size();
        EXPECT_EQ(FUNC_WHOLETEXT(), WHOLE ? NEW : OLD);
        EXPECT_EQ(SaysCut(), CUT != BEFORE && !WHOLE) << testing::PrintToString(STARTNOTES);
    }
    std::mt19937 RANDOM(11);
    for (int K = 0; K < 40; K++) {
        std::string FLIPPED = LOG;
        const size_t AT = BEFORE + RANDOM() % (LOG.size() - BEFORE);
        FLIPPED[AT] = char(FLIPPED[AT] ^ (1 << (RANDOM() % 8)));
        SCOPED_TRACE("a bit of byte " + std::to_string(AT) + " flipped");
        PUTBACK(FLIPPED);
        sessionfixture::StartKept();
        EXPECT_EQ(FUNC_WHOLETEXT(), OLD);
        EXPECT_TRUE(SaysCut()) << testing::PrintToString(STARTNOTES);
    }
}

}  // namespace
