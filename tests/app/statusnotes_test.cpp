// What the status bar said, through the real main loop: the notes of one
// start are all shown, stay a while and can be read again with "/messages",
// which lists the last 50 statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "render/render.h"

using corefixture::ChainText;

namespace {

class StatusNotes : public mainloopfixture::STARTEDTEST {};

// A start with a recovery file, a file that is UTF-8 and no dictionary: all
// three notes are shown, joined, for at least 10 s, and "/messages" inserts
// them again later with the time they were shown.
TEST_F(StatusNotes, EveryNoteOfAStartIsShownAndKept) {
    HeadlessTypeText("unsaved");
    SUB_MAINLOOPPASS();
    HeadlessEndAfterFrames(1);
    EXPECT_THROW(SUB_MAINLOOPPASS(), HEADLESSPROGRAMEND);
    HeadlessEndAfterFrames(-1);

    std::filesystem::remove(FOLDER.ROOT / "dict" / "english.txt");
    const std::string UTF8 = FOLDER.Write("café.txt", "café – 😀\n");
    Start({UTF8});
    ASSERT_EQ(STARTNOTES.size(), 3u);
    EXPECT_EQ(STARTNOTES[0].rfind("Recovered text: Vorn_Recover_Tab_1-", 0), 0u) << STARTNOTES[0];
    EXPECT_EQ(STARTNOTES[1], "UTF-8 text: 2 characters outside code page 437, shown as bytes");
    EXPECT_EQ(STARTNOTES[2], "Dictionary not found");
    const std::string JOINED = STARTNOTES[0] + "; " + STARTNOTES[1] + "; " + STARTNOTES[2];
    EXPECT_EQ(STATUSMESSAGE, JOINED);
    // The bar and the row below it show them all, from the window's first
    // column.
    SCREENBUFFERTOGGLE = 1;
    SUB_PRINTECHOEVERYTHING();
    const std::string ROWS = WindowRow(WINDOWHEIGHT) + "|" + WindowRow(WINDOWHEIGHT + 1);
    EXPECT_EQ(ROWS.find("Recovered text: Vorn_Recover_Tab_1-12-14-2026-43200.txt; UTF-8 text: 2 "), 0u) << ROWS;
    EXPECT_NE(ROWS.find("|characters outside code page 437, shown as bytes; Dictionary not found"), std::string::npos)
        << ROWS;

    // Past the 5 s of the idle clock they still stand; after 10 s the clock
    // shows.
    HeadlessAdvanceClock(9.0);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, JOINED);
    HeadlessAdvanceClock(1.5);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "12-14-2026 12:00:10");

    // "/messages" inserts them with their time; the clock is not kept.
    Press(KEYBOARDEND, {KEYBOARDLEFTCTRL});
    HeadlessTypeText("\r/messages");
    Press(KEYBOARDF4);
    Press(KEYBOARDF5);
    SUB_MAINLOOPPASS();
    EXPECT_EQ(STATUSMESSAGE, "Messages");
    const std::string TEXT = ChainText();
    const size_t AT = TEXT.find("/messages\r");
    ASSERT_NE(AT, std::string::npos) << TEXT;
    EXPECT_EQ(TEXT.substr(AT + 10, 10 + JOINED.size() + 1), "12:00:00  " + JOINED + "\r");
    EXPECT_EQ(TEXT.find("12-14-2026 12:00:10"), std::string::npos) << TEXT;
    EXPECT_EQ(TEXT.find("Received"), std::string::npos) << TEXT;
}

// The history keeps the last 50 statuses, oldest first, each once while it
// stands.
TEST_F(StatusNotes, TheHistoryKeepsTheLastFifty) {
    for (int32_t K = 1; K <= 60; K++) {
        STATUSMESSAGE = "Status " + std::to_string(K);
        SUB_MAINLOOPPASS();
        SUB_MAINLOOPPASS();
    }
    ASSERT_EQ(STATUSHISTORY.size(), STATUSHISTORYSIZE);
    EXPECT_EQ(STATUSHISTORY.front().TEXT, "Status 11");
    EXPECT_EQ(STATUSHISTORY.back().TEXT, "Status 60");
    EXPECT_EQ(STATUSHISTORY.back().TIME.size(), 8u);
}

}  // namespace
