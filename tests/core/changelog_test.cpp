// The store's change log: the records read after a random script of edits
// (insertions with TABs and line ends, cuts up to the whole text, written
// cells, hand edits taken over by the audit, undos and redos, rebuilds),
// replayed onto the text as it was, give the text as it is; the log keeps
// only what its readers have not taken, and a change it cannot tell, or a
// reader that fell too far behind, reads as lost.
#include <random>
#include <string>
#include <vector>

#include "core/history.h"
#include "tests/core/text_fixture.h"

using textfixture::CellAt;
using textfixture::ChainText;

namespace {

class ChangeLogTest : public textfixture::TEXTTEST {
protected:
    void TearDown() override {
        if (READER >= 0) SUB_ENDCHANGEREADER(READER);
    }
    int32_t READER = -1;
};

// The records applied to TEXT in order; false at a lost record or one that
// does not fit the text.
bool REPLAY(std::string& TEXT, const std::vector<CHAINCHANGE>& CHANGES, uint64_t FROM) {
    uint64_t SERIAL = FROM;
    for (const CHAINCHANGE& C : CHANGES) {
        // One record for every change, numbered one after another.
        if (C.SERIAL != ++SERIAL || C.FUNC_LOST()) return false;
        const int64_t INSERTED = C.CHARS ? int64_t(C.CHARS->size()) : 0;
        if (C.AT + C.REMOVED > int64_t(TEXT.size()) || INSERTED != C.INSERTED) return false;
        TEXT.replace(size_t(C.AT), size_t(C.REMOVED), C.CHARS ? *C.CHARS : std::string());
    }
    return SERIAL == CHAINSERIAL;
}

TEST_F(ChangeLogTest, ChangesReplayedOntoTheOldTextGiveTheNewOne) {
    UNDOTOGGLE = 1;
    UNDOTOTAL = 16;
    const std::vector<std::string> TYPED = {"x", "ab", "\t", "line\nnext", "a\r\nb", std::string(300, 'q'), "\r"};
    for (const unsigned SEED : {1u, 2u, 3u}) {
        std::mt19937 G(SEED);
        std::string START;
        for (size_t N = 1 + G() % 4000; N > 0; N--) START += "abc \r"[G() % 5];
        Open(START);
        READER = FUNC_CHANGEREADER();
        SUB_CHANGESTAKEN(READER, CHAINSERIAL, true);
        std::string OLD = ChainText();
        uint64_t FROM = CHAINSERIAL;
        for (int OP = 0; OP < 600; ++OP) {
            const size_t N = ChainText().size();
            const int KIND = int(G() % 100);
            if (KIND < 35) {
                SUB_INSERTSTRING(TYPED[G() % TYPED.size()], CellAt(int64_t(G() % N)));
            } else if (KIND < 50) {
                const size_t A = G() % 40 == 0 ? 0 : G() % N;
                const size_t B = G() % 40 == 0 ? N - 1 : std::min(N - 1, A + G() % 30);
                SUB_UNLINKRANGE(CellAt(int64_t(A)), CellAt(int64_t(B)));
            } else if (KIND < 60) {
                SUB_WRITECELL(CellAt(int64_t(G() % N)), std::string(1, "Wz \r"[G() % 4]));
            } else if (KIND < 65) {
                // A hand edit next to cursor 1, taken over by the next audit.
                ID1 = ID2 = CellAt(int64_t(G() % N));
                SUB_WATCHCURSORS();
                SUB_SETCELLCONTENT(ID1, 'H');
                SUB_CHAINAUDIT();
            } else if (KIND < 80) {
                SUB_HISTORYPUSH();
            } else if (KIND < 88) {
                SUB_SINGLEUNDO();
            } else if (KIND < 94) {
                SUB_SINGLEREDO();
            } else if (KIND < 97) {
                SUB_INITTEXTCHAIN(ChainText() + "\tend");
            } else {
                SUB_CHAINDEFRAG();
            }
            // Now and then the reader takes what the log holds: the records
            // since then replay onto the text it had.
            if (G() % 8 == 0) {
                std::string TEXT = OLD;
                ASSERT_TRUE(REPLAY(TEXT, FUNC_CHANGESSINCE(FROM), FROM)) << "seed " << SEED << " at " << OP;
                ASSERT_EQ(TEXT, ChainText()) << "seed " << SEED << " at " << OP;
                OLD = TEXT;
                FROM = CHAINSERIAL;
                SUB_CHANGESTAKEN(READER, FROM, true);
                // Once the history has taken its part too, nothing is left.
                SUB_HISTORYFOLLOW();
                EXPECT_EQ(FUNC_CHANGELOGSIZE(), 0u);
            }
        }
        std::string TEXT = OLD;
        ASSERT_TRUE(REPLAY(TEXT, FUNC_CHANGESSINCE(FROM), FROM)) << "seed " << SEED;
        EXPECT_EQ(TEXT, ChainText()) << "seed " << SEED;
        SUB_ENDCHANGEREADER(READER);
        READER = -1;
    }
}

TEST_F(ChangeLogTest, WhatCannotBeToldOrWasDroppedReadsAsLost) {
    // (The history switched off keeps no text of its own, and asks for no
    // characters.)
    UNDOTOGGLE = -1;
    Open("abcdef");
    READER = FUNC_CHANGEREADER();
    uint64_t FROM = CHAINSERIAL;
    // A reader that does not ask for the characters gets the places only.
    SUB_INSERTSTRING("xy", CellAt(2));
    std::vector<CHAINCHANGE> GOT = FUNC_CHANGESSINCE(FROM);
    ASSERT_EQ(GOT.size(), 1u);
    EXPECT_EQ(GOT[0].AT, 2);
    EXPECT_EQ(GOT[0].REMOVED, 0);
    EXPECT_EQ(GOT[0].INSERTED, 2);
    EXPECT_FALSE(GOT[0].CHARS);
    // A reindex after hand edits of the links cannot be told as an edit.
    SUB_CHANGESTAKEN(READER, CHAINSERIAL, true);
    FROM = CHAINSERIAL;
    SUB_REINDEXCHAIN();
    GOT = FUNC_CHANGESSINCE(FROM);
    ASSERT_EQ(GOT.size(), 1u);
    EXPECT_TRUE(GOT[0].FUNC_LOST());
    // A reader that falls behind loses the oldest records, the last one
    // kept: it reads a lost record first, then what is left.
    FROM = CHAINSERIAL;
    SUB_CHANGESTAKEN(READER, FROM, true);
    for (size_t K = 0; K < CHANGELOGRECORDS + 10; ++K) SUB_WRITECELL(CellAt(1), "q");
    EXPECT_EQ(FUNC_CHANGELOGSIZE(), CHANGELOGRECORDS);
    GOT = FUNC_CHANGESSINCE(FROM);
    ASSERT_EQ(GOT.size(), CHANGELOGRECORDS + 1);
    EXPECT_TRUE(GOT[0].FUNC_LOST());
    EXPECT_FALSE(GOT[1].FUNC_LOST());
    EXPECT_EQ(GOT.back().SERIAL, CHAINSERIAL);
    // Once every reader has taken them, the records are let go; without a
    // reader nothing is kept.
    SUB_CHANGESTAKEN(READER, CHAINSERIAL, true);
    SUB_HISTORYFOLLOW();
    EXPECT_EQ(FUNC_CHANGELOGSIZE(), 0u);
    EXPECT_EQ(FUNC_CHANGELOGMEMORY(), 0);
    SUB_ENDCHANGEREADER(READER);
    READER = -1;
    FROM = CHAINSERIAL;
    SUB_WRITECELL(CellAt(1), "r");
    SUB_HISTORYFOLLOW();
    EXPECT_EQ(FUNC_CHANGELOGSIZE(), 0u);
    GOT = FUNC_CHANGESSINCE(FROM);
    ASSERT_EQ(GOT.size(), 1u);
    EXPECT_TRUE(GOT[0].FUNC_LOST());
}

}  // namespace
