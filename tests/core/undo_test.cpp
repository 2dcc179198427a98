// The undo ring: its arithmetic around the wrap, the mended empty slot
// (the text is kept, never replaced by one blank), the loaded text as the
// place the first step goes back to, cursor 1 on the change after each step,
// that every snapshot gives back exactly the text it recorded, and that the
// ring's memory stays bounded by the texts it holds.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/editing_fixture.h"

using editfixture::CellAt;
using editfixture::ChainText;
using editfixture::RankOf;

namespace {

class UndoTest : public editfixture::EDITINGTEST {
protected:
    // An edit as the dispatcher makes it with history on: the change, then
    // the push.
    void Type(const std::string& TEXT) {
        SUB_INSERTSTRING(TEXT, ID1);
        SUB_PUSHUNDO();
    }
    // Replaces the whole text and pushes it.
    void PushText(const std::string& TEXT) {
        Load(TEXT);
        SUB_PUSHUNDO();
    }
    // Cursor 1 on the cell at position AT, cursor 2 on it, and the view
    // start at or before it.
    void ExpectCursorAt(int64_t AT) {
        EXPECT_EQ(ID1, CellAt(AT));
        EXPECT_EQ(ID2, ID1);
        EXPECT_LE(RankOf(STARTINDEX), RankOf(ID1));
    }
};

TEST_F(UndoTest, StartsEmptyAndStepsThroughTheFirstEdits) {
    // A text set up by hand: the ring keeps no text for its first step to
    // go back to.
    Load("file text", 9 - 1);
    ASSERT_EQ(UNDOINDEX, 256);
    Type("1");
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(std::string(UNDODATA[1]), "file tex1t");
    Type("2");
    EXPECT_EQ(UNDOINDEX, 2);

    SUB_SINGLEUNDO();
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(ChainText(), "file tex1t");
    EXPECT_EQ(FUNC_UNDOSTATUS("undo"), "Received: undo (History 1/256)");
    // Where the "2" was taken back: on the "t".
    ExpectCursorAt(9);
    EXPECT_EQ(STARTINDEX, CellAt(0));
    EXPECT_EQ(FUNC_CHAINCHECK(), "");

    // Slot 256 was never written: the text stays, and the status says so.
    ID1 = CellAt(3);
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "file tex1t");
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(ID1, CellAt(3));
    EXPECT_EQ(FUNC_UNDOSTATUS("undo"), "Nothing to undo, text kept (History 1/256)");

    SUB_SINGLEREDO();
    EXPECT_EQ(UNDOINDEX, 2);
    EXPECT_EQ(ChainText(), "file tex12t");
    EXPECT_EQ(FUNC_UNDOSTATUS("redo"), "Received: redo (History 2/256)");
    // Behind the "2" put back, as typing it left cursor 1.
    ExpectCursorAt(10);

    // Slot 3 was never written either.
    SUB_SINGLEREDO();
    EXPECT_EQ(ChainText(), "file tex12t");
    EXPECT_EQ(UNDOINDEX, 2);
    EXPECT_EQ(FUNC_UNDOSTATUS("redo"), "Nothing to redo, text kept (History 2/256)");
}

TEST_F(UndoTest, EmptyRingKeepsTheTextOnUndoAndRedo) {
    Load("untouched");
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "untouched");
    EXPECT_EQ(UNDOINDEX, 256);
    SUB_SINGLEREDO();
    EXPECT_EQ(ChainText(), "untouched");
    EXPECT_EQ(UNDOINDEX, 256);
    EXPECT_EQ(UNDOSTEPBLOCKED, 1);
}

TEST_F(UndoTest, WrapsAfter256Pushes) {
    for (int K = 1; K <= 257; ++K) PushText("text " + std::to_string(K));
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(std::string(UNDODATA[1]), "text 257");
    EXPECT_EQ(std::string(UNDODATA[2]), "text 2");
    EXPECT_EQ(std::string(UNDODATA[256]), "text 256");

    SUB_SINGLEUNDO();  // 1 -> 256
    EXPECT_EQ(UNDOINDEX, 256);
    EXPECT_EQ(ChainText(), "text 256");
    SUB_SINGLEREDO();  // 256 -> 1
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_EQ(ChainText(), "text 257");
    // Past the newest snapshot lies the oldest one still held.
    SUB_SINGLEREDO();
    EXPECT_EQ(UNDOINDEX, 2);
    EXPECT_EQ(ChainText(), "text 2");
}

TEST_F(UndoTest, PushAfterUndoReplacesOnlyTheNextSlot) {
    PushText("A");
    PushText("B");
    PushText("C");
    SUB_SINGLEUNDO();
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "A");
    Type("D");
    EXPECT_EQ(UNDOINDEX, 2);
    EXPECT_EQ(std::string(UNDODATA[2]), "DA");
    SUB_SINGLEREDO();
    EXPECT_EQ(ChainText(), "C");
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "DA");
}

TEST_F(UndoTest, EmptyingClearsEverySlot) {
    PushText("one");
    PushText("two");
    SUB_EMPTYUNDO();
    EXPECT_EQ(UNDOINDEX, 256);
    ASSERT_EQ(UNDODATA.size(), 257u);
    for (size_t K = 1; K <= 256; ++K) EXPECT_TRUE(UNDODATA[K].empty()) << K;
    SUB_SINGLEUNDO();
    EXPECT_EQ(ChainText(), "two");
}

// Keys as the dispatcher takes them.
void PressKeys(const std::vector<int32_t>& CODES) {
    for (int32_t CODE : CODES) {
        SUB_ADDKEYHITTOKEYBUFFER(CODE);
        FUNC_STATEUPDATE();
    }
}

TEST_F(UndoTest, UndoKeysReportThroughTheDispatcher) {
    Open("base", 4 - 1);
    UNDOTOGGLE = -1;
    PressKeys({'x', KEYBOARDLEFTCTRL, 'z', -KEYBOARDLEFTCTRL});
    EXPECT_EQ(STATUSMESSAGE, "Disabled");
    EXPECT_EQ(ChainText(), "basxe");
    EXPECT_EQ(UNDOINDEX, 256);

    // Switched on, the history goes back to the text as it stands then.
    PressKeys({KEYBOARDLEFTCTRL, 'u', -KEYBOARDLEFTCTRL, '1', '2', KEYBOARDLEFTCTRL, 'z'});
    EXPECT_EQ(STATUSMESSAGE, "Received: undo (History 256/256)");
    EXPECT_EQ(ChainText(), "basxe");
    PressKeys({'z'});
    EXPECT_EQ(STATUSMESSAGE, "Nothing to undo, text kept (History 256/256)");
    EXPECT_EQ(ChainText(), "basxe");
    PressKeys({'y'});
    EXPECT_EQ(STATUSMESSAGE, "Received: redo (History 1/256)");
    EXPECT_EQ(ChainText(), "basx12e");
    PressKeys({'y'});
    EXPECT_EQ(STATUSMESSAGE, "Nothing to redo, text kept (History 1/256)");
    PressKeys({-KEYBOARDLEFTCTRL});
}

// A text opened as a tab's is what the first step goes back to: its slot is
// the one before the first push's (slot 256 of an empty ring), shared, not
// copied; one step further back the ring is empty and the text is kept.
TEST_F(UndoTest, TheFirstStepGoesBackToTheOpenedText) {
    const std::string TEXT = "opened\r" + std::string(100000, 't') + "\r";
    Open(TEXT, 7);
    SUB_INSERTSTRING("new ", ID1);
    SUB_PUSHUNDO();
    EXPECT_EQ(UNDOINDEX, 1);
    EXPECT_TRUE(UNDODATA[256] == TEXT);
    // The two slots share the text: together well under two copies.
    EXPECT_LT(FUNC_UNDOMEMORY(), int64_t(TEXT.size()) * 3 / 2);
    SUB_SINGLEUNDO();
    EXPECT_TRUE(ChainText() == TEXT);
    EXPECT_EQ(FUNC_UNDOSTATUS("undo"), "Received: undo (History 256/256)");
    ExpectCursorAt(7);
    SUB_SINGLEUNDO();
    EXPECT_TRUE(ChainText() == TEXT);
    EXPECT_EQ(FUNC_UNDOSTATUS("undo"), "Nothing to undo, text kept (History 256/256)");
    SUB_SINGLEREDO();
    EXPECT_TRUE(ChainText() == "opened\rnew " + TEXT.substr(7));
    ExpectCursorAt(11);
}

// A small deterministic generator for the edit sequence.
struct STEPPER {
    uint32_t STATE = 12345;
    uint32_t Next(uint32_t N) {
        STATE = STATE * 1103515245u + 12345u;
        return (STATE >> 8) % N;
    }
};

TEST_F(UndoTest, EverySnapshotGivesBackItsTextThroughWrapAndMixedEdits) {
    std::string START;
    for (int K = 0; K < 400; ++K) START += "line " + std::to_string(K) + (K % 7 ? "\r" : " end\r");
    Load(START, 100);
    STEPPER R;
    std::vector<std::string> RECORDED;
    for (int STEP = 0; STEP < 600; ++STEP) {
        const int64_t LENGTH = int64_t(ChainText().size());
        const uint32_t KIND = R.Next(10);
        ID1 = CellAt(int64_t(R.Next(uint32_t(LENGTH))));
        STARTINDEX = ID1;
        ID2 = ID1;
        if (KIND < 4) {
            SUB_INSERTSTRING(std::string(1, char('a' + R.Next(26))), ID1);
        } else if (KIND < 6) {
            SUB_KEYDEL();
        } else if (KIND == 6) {
            SUB_KEYBKSP();
        } else if (KIND == 7) {
            // A selection of up to 300 cells, at times reaching an end.
            ID2 = FUNC_NTHP(ID1, int32_t(1 + R.Next(300)));
            SUB_KEYDEL();
        } else if (KIND == 8) {
            // Edits at the two ends of the text.
            SUB_INSERTSTRING("<", FUNC_NEXTCELL(BOC));
            SUB_INSERTSTRING(">", FUNC_PREVCELL(EOC));
        } else {
            SUB_PASTECLIPBOARD(ID1, R.Next(2) ? START.substr(0, R.Next(3000)) : std::string("\t\r\n"));
        }
        if (STEP == 300) {
            // Everything selected and deleted, then typed anew.
            ID1 = FUNC_NEXTCELL(BOC);
            STARTINDEX = ID1;
            ID2 = FUNC_PREVCELL(EOC);
            SUB_KEYDEL();
            SUB_INSERTSTRING("fresh", ID1);
        }
        ASSERT_EQ(FUNC_CHAINCHECK(), "") << STEP;
        SUB_PUSHUNDO();
        RECORDED.push_back(ChainText());
        ASSERT_TRUE(UNDODATA[size_t(UNDOINDEX)] == RECORDED.back()) << STEP;
    }
    // The ring holds the last 256 texts: back through 255 of them, then
    // forward again.
    for (int K = 1; K <= 255; ++K) {
        SUB_SINGLEUNDO();
        ASSERT_EQ(ChainText(), RECORDED[RECORDED.size() - 1 - size_t(K)]) << "undo " << K;
    }
    for (int K = 254; K >= 0; --K) {
        SUB_SINGLEREDO();
        ASSERT_EQ(ChainText(), RECORDED[RECORDED.size() - 1 - size_t(K)]) << "redo " << K;
    }
    // An edit after undos shares with the loaded snapshot and is exact too.
    SUB_SINGLEUNDO();
    SUB_SINGLEUNDO();
    ID1 = CellAt(5);
    Type("edit");
    SUB_SINGLEUNDO();
    SUB_SINGLEREDO();
    EXPECT_EQ(std::string(UNDODATA[size_t(UNDOINDEX)]), ChainText());
    EXPECT_NE(ChainText().find("edit"), std::string::npos);
}

TEST_F(UndoTest, MemoryStaysNearOneTextWhileTyping) {
    const std::string TEXT(100000, 'x');
    Load(TEXT, 50000);
    for (int K = 0; K < 300; ++K) Type(std::string(1, char('a' + K % 26)));
    // 256 whole copies would be 25.6 MB; the ring holds the text once,
    // shared, and under 1 KB per slot besides.
    const int64_t BOUND = int64_t(TEXT.size()) + 256 * 1024;
    EXPECT_LT(FUNC_UNDOMEMORY(), BOUND);
    // Typing at the two ends alternately.
    Load(TEXT, 0);
    SUB_EMPTYUNDO();
    for (int K = 0; K < 300; ++K) {
        SUB_INSERTSTRING("y", K % 2 ? FUNC_PREVCELL(EOC) : FUNC_NEXTCELL(BOC));
        SUB_PUSHUNDO();
    }
    EXPECT_LT(FUNC_UNDOMEMORY(), BOUND);
}

// Steps spread over a long text keep sharing it: each adds a piece or two
// to the next slot's list, and none is stored whole again while the list
// stays short beside the text (one piece for 32 KB of it), so 200 steps
// over 16 MB hold little more than the text once. Undone, every step goes
// back where it was made.
TEST_F(UndoTest, StepsSpreadOverALongTextKeepSharingIt) {
    std::string TEXT;
    const std::string LINE = "a line of a long text, read and edited\r";
    while (TEXT.size() < (size_t(16) << 20)) TEXT += LINE;
    const int64_t N = int64_t(TEXT.size());
    Open(TEXT);
    const int STEPS = 200;
    std::vector<int64_t> PLACES;
    for (int K = 0; K < STEPS; ++K) {
        const int64_t AT = (int64_t(K) * 67 % STEPS) * (N / STEPS) + K;
        PLACES.push_back(AT);
        ID1 = CellAt(AT);
        SUB_INSERTSTRING("#", ID1);
        SUB_PUSHUNDO();
    }
    EXPECT_LT(FUNC_UNDOMEMORY(), N + N / 8);
    for (int K = STEPS - 1; K >= 0; --K) {
        SUB_SINGLEUNDO();
        ASSERT_EQ(RankOf(ID1), PLACES[size_t(K)]) << K;
    }
    EXPECT_TRUE(ChainText() == TEXT);
}

TEST_F(UndoTest, MemoryFollowsTheTextsStillHeld) {
    // A large text, then a small one for more than a ring's worth of edits:
    // once no slot holds the large text, its memory is given back.
    Load(std::string(200000, 'L'));
    SUB_PUSHUNDO();
    ID1 = FUNC_NEXTCELL(BOC);
    STARTINDEX = ID1;
    ID2 = FUNC_PREVCELL(EOC);
    SUB_KEYDEL();
    SUB_INSERTSTRING("small", ID1);
    SUB_PUSHUNDO();
    EXPECT_GT(FUNC_UNDOMEMORY(), 200000);
    for (int K = 0; K < 256; ++K) Type("s");
    EXPECT_LT(FUNC_UNDOMEMORY(), 100000);
}

// A text loaded once (the file at start-up) is kept for the first push only
// while the history is on; while it is off its memory goes back as the
// chain is built, and switching the history on copies the text as it stands
// once, so that the first push after (and every later one) still shares it
// rather than copying it whole. A tab's text is kept either way.
TEST_F(UndoTest, TheLoadedTextIsKeptOnlyWhileTheHistoryIsOn) {
    std::string TEXT(200000, 't');
    for (size_t I = 70; I < TEXT.size(); I += 71) TEXT[I] = '\r';
    const int64_t N = int64_t(TEXT.size());
    // 1: history on; -1: off; -2: off, a text loaded as a tab's.
    for (const int16_t HISTORY : {1, -1, -2}) {
        SCOPED_TRACE(HISTORY);
        UNDOTOGGLE = HISTORY == 1 ? 1 : -1;
        SUB_EMPTYUNDO();
        std::string GIVEN = TEXT;
        SUB_UNDOLOADTEXT(std::move(GIVEN), HISTORY != -2);
        ASSERT_EQ(ChainText(), TEXT);
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
        if (HISTORY != -1) {
            EXPECT_GT(FUNC_UNDOMEMORY(), N);
            UNDOTOGGLE = 1;
        } else {
            EXPECT_LT(GIVEN.capacity(), 64u);  // its memory is gone, not kept
            EXPECT_LT(FUNC_UNDOMEMORY(), N / 10);
            // Typed while the history is off, then switched on.
            SUB_INSERTSTRING("early", FUNC_NTHP(FUNC_NEXTCELL(BOC), 1000));
            SUB_UNDOHISTORYON();
            EXPECT_GT(FUNC_UNDOMEMORY(), N);
            UNDOTOGGLE = 1;
        }
        const std::string BEFORE = ChainText();
        ID1 = CellAt(N / 2);
        Type("k");
        EXPECT_LT(FUNC_UNDOMEMORY(), N + N / 4);
        Type("l");
        EXPECT_LT(FUNC_UNDOMEMORY(), N + N / 4);
        SUB_SINGLEUNDO();
        EXPECT_EQ(ChainText(), BEFORE.substr(0, size_t(N / 2)) + "k" + BEFORE.substr(size_t(N / 2)));
    }
}

}  // namespace

// Pushes and loads know where the text changed from the chain's own edits
// and replace only that stretch. Against a plain model of the ring (whole
// texts in slots), a random mix of edits of every kind, pushes, undos and
// redos in any order (also with edits left unpushed before an undo, edits
// at the ends, a rewritten character, a text replaced whole and the ring
// emptied) must keep every slot and the loaded text exact. The text loaded
// or taken when the history is switched on goes into the current slot at
// the first push after the ring was emptied.
TEST_F(UndoTest, ChangesFollowedThroughEditsAndLoadsMatchAPlainRing) {
    STEPPER R;
    UNDOTOTAL = 7;
    SUB_EMPTYUNDO();
    Load("one\rtwo three\rfour", 3);
    std::vector<std::string> MODEL(8);
    int INDEX = 7;
    std::string BASE;  // the text the first push keeps in the current slot
    for (int STEP = 0; STEP < 1500; ++STEP) {
        const std::string TEXT = ChainText();
        const int64_t LENGTH = int64_t(TEXT.size());
        ID1 = CellAt(int64_t(R.Next(uint32_t(LENGTH))));
        STARTINDEX = ID1;
        ID2 = ID1;
        const uint32_t KIND = R.Next(14);
        if (KIND < 3) {
            SUB_INSERTSTRING(std::string(1 + R.Next(3), "ab \r"[R.Next(4)]), ID1);
        } else if (KIND < 5 && LENGTH > 1) {
            SUB_UNLINKRANGE(ID1, FUNC_NTHP(ID1, int32_t(1 + R.Next(4))));
        } else if (KIND == 5) {
            SUB_WRITECELL(ID1, "Z");
        } else if (KIND == 6) {
            SUB_INSERTSTRING("<", FUNC_NEXTCELL(BOC));
            SUB_INSERTSTRING(">", FUNC_PREVCELL(EOC));
        } else if (KIND == 7 && R.Next(8) == 0) {
            Load(R.Next(2) ? "replaced" : TEXT + "x", 0);
        } else if (KIND == 8 && R.Next(20) == 0) {
            SUB_EMPTYUNDO();
            MODEL.assign(8, std::string());
            INDEX = 7;
            BASE.clear();
            // Half the time as a load does it: a new text whose line ends
            // the chain converts, kept for the first push to compare with.
            // Else, half the time, as switching the history on does it: the
            // text as it stands is the first push's base.
            if (R.Next(2)) {
                const std::string LOADED = R.Next(2) ? TEXT + "\nx\ny" : "a\nb\r\n\r\nc" + TEXT;
                Load(LOADED, 0);
                SUB_UNDOLOADBASE(std::string(LOADED));
                BASE = ChainText();
            } else if (R.Next(2)) {
                SUB_UNDOHISTORYON();
                BASE = ChainText();
            }
        } else if (KIND < 11) {
            SUB_PUSHUNDO();
            if (MODEL[size_t(INDEX)].empty()) MODEL[size_t(INDEX)] = BASE;
            BASE.clear();
            INDEX = INDEX % 7 + 1;
            MODEL[size_t(INDEX)] = ChainText();
        } else {
            const bool UNDO = KIND < 13;
            const int SLOT = UNDO ? (INDEX - 1 <= 0 ? 7 : INDEX - 1) : INDEX % 7 + 1;
            const std::string BEFORE = ChainText();
            UNDO ? SUB_SINGLEUNDO() : SUB_SINGLEREDO();
            if (MODEL[size_t(SLOT)].empty()) {
                EXPECT_EQ(ChainText(), BEFORE) << STEP;
            } else {
                // Cursor 1 where the two slots' texts differ: after an undo
                // not behind the first changed character, after a redo not
                // before the last one. (Several edits between two pushes
                // make one stretch from the first to the last; within
                // repeated characters the change may lie at any of them.)
                const std::string& FROM = MODEL[size_t(INDEX)];
                const std::string& TO = MODEL[size_t(SLOT)];
                const size_t LIMIT = std::min(FROM.size(), TO.size());
                size_t HEAD = 0, TAIL = 0;
                while (HEAD < LIMIT && FROM[HEAD] == TO[HEAD]) HEAD++;
                while (TAIL < LIMIT && FROM[FROM.size() - 1 - TAIL] == TO[TO.size() - 1 - TAIL]) TAIL++;
                INDEX = SLOT;
                ASSERT_EQ(ChainText(), TO) << STEP;
                const int64_t AT = RankOf(ID1);
                if (UNDO) {
                    EXPECT_LE(AT, int64_t(HEAD)) << STEP;
                } else {
                    EXPECT_GE(AT, int64_t(std::min(TO.size() - TAIL, TO.size() - 1))) << STEP;
                }
                EXPECT_EQ(ID2, ID1);
                EXPECT_LE(RankOf(STARTINDEX), AT);
            }
        }
        ASSERT_EQ(UNDOINDEX, INDEX) << STEP;
        ASSERT_EQ(FUNC_CHAINCHECK(), "") << STEP;
        for (int S = 1; S <= 7; ++S) ASSERT_TRUE(UNDODATA[size_t(S)] == MODEL[size_t(S)]) << STEP << " slot " << S;
    }
}
