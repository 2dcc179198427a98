// The history's next step kept edit by edit, against the plain push that
// compares the chain with the last snapshot: the same random edits (typed
// text with TABs and line ends, ranges cut, the whole text cut, cells
// written, hand edits taken over by the audit, rebuilds, tab switches,
// defragmentation), pushes, amends, undos and redos on texts of several
// sizes give the same ring, texts, changed stretches and cursors both ways;
// the kept list reads as the chain's text after every edit, and a push
// takes it as it stands.
#include "core/undotrail.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/history.h"
#include "tests/core/text_fixture.h"

using textfixture::CellAt;
using textfixture::ChainText;
using textfixture::RankOf;

namespace {

std::string SPELL(const UNDOPIECES& L) { return FUNC_PIECESTEXT(L, 0, L.FUNC_LENGTH()); }

class UndoTrailTest : public textfixture::TEXTTEST {
protected:
    void TearDown() override {
        UNDOTRAILON = true;
        SUB_EMPTYUNDO();
    }

    // A random text of about LENGTH characters, lines of words.
    static std::string MAKETEXT(std::mt19937& G, size_t LENGTH) {
        std::string T;
        while (T.size() < LENGTH) {
            T.append(1 + G() % 9, char('a' + G() % 26));
            T += G() % 7 == 0 ? '\r' : ' ';
        }
        T.resize(LENGTH);
        return T;
    }

    // Runs the same random script (seed SEED, over a text of LENGTH) and
    // returns what it saw after every operation; the chain is checked
    // against a plain model of its text all along.
    std::vector<std::string> RUN(bool TRAIL, unsigned SEED, size_t LENGTH, int OPS) {
        UNDOTRAILON = TRAIL;
        UNDOTOGGLE = 1;
        UNDOTOTAL = 12;
        std::mt19937 G(SEED);
        std::string MODEL = MAKETEXT(G, LENGTH);
        SUB_EMPTYUNDO();
        SUB_UNDOLOADTEXT(std::string(MODEL));
        ID1 = ID2 = STARTINDEX = CellAt(0);
        SUB_MAPANDCALIBRATE();
        std::vector<std::string> SEEN;
        const std::vector<std::string> TYPED = {"x", "ab", "\t", "line\nnext", "a\r\nb", std::string(300, 'q'), "\r"};
        int PUSHESKEPT = 0;  // pushes that took the kept list as it stood
        for (int OP = 0; OP < OPS; ++OP) {
            const size_t N = MODEL.size();
            const int KIND = int(G() % 100);
            std::string WHAT;
            // A few edits at once between two pushes, often many.
            if (KIND < 40) {
                const size_t AT = G() % N;
                const std::string& T = TYPED[G() % TYPED.size()];
                SUB_INSERTSTRING(T, CellAt(int64_t(AT)));
                MODEL.insert(AT, FUNC_CHAINTEXT(T));
                WHAT = "insert";
            } else if (KIND < 55) {
                const size_t A = G() % N;
                const size_t B = G() % 50 == 0 ? N - 1 : std::min(N - 1, A + G() % 20);
                const size_t A2 = G() % 50 == 0 ? 0 : A;
                SUB_UNLINKRANGE(CellAt(int64_t(A2)), CellAt(int64_t(B)));
                MODEL.erase(A2, B - A2 + 1);
                if (MODEL.empty()) MODEL = " ";
                WHAT = "cut";
            } else if (KIND < 62) {
                const size_t AT = G() % N;
                const char C = "Wz \r"[G() % 4];
                SUB_WRITECELL(CellAt(int64_t(AT)), std::string(1, C));
                MODEL[AT] = C;
                WHAT = "write";
            } else if (KIND < 65) {
                // A hand edit next to cursor 1, taken over by the next audit.
                const size_t AT = G() % N;
                ID1 = ID2 = CellAt(int64_t(AT));
                SUB_WATCHCURSORS();
                SUB_SETCELLCONTENT(ID1, 'H');
                MODEL[AT] = 'H';
                WHAT = "hand edit";
            } else if (KIND < 80) {
                SUB_PUSHUNDO();
                WHAT = "push";
            } else if (KIND < 84) {
                SUB_AMENDUNDO();
                WHAT = "amend";
            } else if (KIND < 91) {
                SUB_SINGLEUNDO();
                MODEL = ChainText();
                WHAT = "undo";
            } else if (KIND < 96) {
                SUB_SINGLEREDO();
                MODEL = ChainText();
                WHAT = "redo";
            } else if (KIND < 97) {
                SUB_REINDEXCHAIN();
                WHAT = "reindex";
            } else if (KIND < 98) {
                SUB_TABSELECT(2, 2);
                SUB_TABSELECT(1, 2);
                WHAT = "tab switch";
            } else if (KIND < 99) {
                SUB_CHAINDEFRAG();
                WHAT = "defragmentation";
            } else {
                MODEL = MAKETEXT(G, 1 + G() % LENGTH);
                SUB_EMPTYUNDO();
                SUB_UNDOLOADTEXT(std::string(MODEL));
                WHAT = "open";
            }
            if (WHAT == "push" || WHAT == "amend") {
                // What the trail held just before is what the slot holds.
                const UNDOSNAPSHOT& S = UNDODATA[size_t(UNDOINDEX)];
                EXPECT_TRUE(S == MODEL) << WHAT << " at " << OP;
            }
            const auto INTEXT = [](int32_t K) { return K > 0 && K != EOC && FUNC_CELLIDENTITY(K) == K; };
            if (!INTEXT(ID1) || !INTEXT(ID2)) ID1 = ID2 = CellAt(0);
            if (!INTEXT(STARTINDEX)) STARTINDEX = CellAt(0);
            EXPECT_EQ(ChainText(), MODEL) << WHAT << " at " << OP;
            // Now and then a push right after (both ways): with the trail it
            // takes the list as it stands.
            if (G() % 4 == 0) {
                SUB_HISTORYFOLLOW();
                const auto KEPT = THEUNDOTRAIL.FUNC_LIST();
                SUB_PUSHUNDO();
                PUSHESKEPT += KEPT && UNDODATA[size_t(UNDOINDEX)].PIECES == KEPT;
                EXPECT_TRUE(UNDODATA[size_t(UNDOINDEX)] == MODEL) << "push after " << WHAT << " at " << OP;
            }
            // A hand edit is known once the audit took it over, as a push
            // takes it over first, and the history has taken the log.
            SUB_CHAINAUDIT();
            SUB_HISTORYFOLLOW();
            if (TRAIL && THEUNDOTRAIL.FUNC_LIST()) {
                EXPECT_EQ(SPELL(*THEUNDOTRAIL.FUNC_LIST()), MODEL) << "kept list after " << WHAT << " at " << OP;
            }
            std::string STATE = WHAT + " " + std::to_string(UNDOINDEX) + " " + std::to_string(RankOf(ID1)) + " " +
                                std::to_string(RankOf(ID2)) + " " + std::to_string(RankOf(STARTINDEX));
            for (size_t K = 1; K < UNDODATA.size(); ++K) {
                const UNDOSNAPSHOT& S = UNDODATA[K];
                STATE += " | " + std::to_string(S.LENGTH) + " " + std::to_string(S.CHANGEFROM) + "-" +
                         std::to_string(S.CHANGETO) + " " + std::to_string(std::hash<std::string>()(std::string(S)));
            }
            SEEN.push_back(STATE);
            if (testing::Test::HasFailure()) break;
        }
        EXPECT_EQ(FUNC_CHAINCHECK(), "");
        if (TRAIL) {
            EXPECT_GT(PUSHESKEPT, 0) << "no push took the kept list";
        }
        return SEEN;
    }
};

TEST_F(UndoTrailTest, KeptEditsGiveTheRingThePlainPushGives) {
    // Sizes: a few characters, a few pages, and a text long enough for
    // many pieces in several shared chunks.
    for (const size_t LENGTH : {size_t(12), size_t(5000), size_t(1200000)}) {
        const int OPS = LENGTH > 100000 ? 260 : 700;
        for (const unsigned SEED : {1u, 2u}) {
            const std::vector<std::string> PLAIN = RUN(false, SEED, LENGTH, OPS);
            const std::vector<std::string> KEPT = RUN(true, SEED, LENGTH, OPS);
            ASSERT_EQ(PLAIN.size(), KEPT.size()) << LENGTH << " seed " << SEED;
            for (size_t I = 0; I < PLAIN.size(); ++I)
                ASSERT_EQ(PLAIN[I], KEPT[I]) << "operation " << I << ", length " << LENGTH << ", seed " << SEED;
        }
    }
}

TEST_F(UndoTrailTest, EditsAllOverALongTextAreOneStepSharingItsChunks) {
    UNDOTOGGLE = 1;
    UNDOTOTAL = 8;
    std::mt19937 G(3);
    std::string MODEL = MAKETEXT(G, 2 << 20);
    SUB_EMPTYUNDO();
    SUB_UNDOLOADTEXT(std::string(MODEL));
    // (More than 512 pieces would be stored whole: nothing would be kept.)
    for (int EDIT = 0; EDIT < 200; ++EDIT) {
        const size_t AT = G() % MODEL.size();
        SUB_INSERTSTRING("e", CellAt(int64_t(AT)));
        MODEL.insert(AT, "e");
    }
    const auto KEPT = THEUNDOTRAIL.FUNC_LIST();
    ASSERT_TRUE(KEPT);
    EXPECT_GT(KEPT->size(), 2 * UNDOPIECES::CHUNKPIECES);
    // Edit after edit the chunks stay full enough: a list of many small
    // chunks would cost every edit a copy of its long table of chunks.
    EXPECT_LE(KEPT->FUNC_CHUNKCOUNT(), KEPT->size() / (UNDOPIECES::CHUNKPIECES / 4) + 2);
    SUB_PUSHUNDO();
    const UNDOSNAPSHOT& STEP = UNDODATA[size_t(UNDOINDEX)];
    EXPECT_EQ(STEP.PIECES, KEPT);
    EXPECT_TRUE(STEP == MODEL);
    // One key more: the new list shares all chunks but the one it changed.
    SUB_INSERTSTRING("k", CellAt(1000));
    MODEL.insert(1000, "k");
    const auto NEXT = THEUNDOTRAIL.FUNC_LIST();
    ASSERT_TRUE(NEXT);
    size_t SHARED = 0;
    for (size_t C = 0; C < NEXT->FUNC_CHUNKCOUNT(); ++C)
        for (size_t D = 0; D < KEPT->FUNC_CHUNKCOUNT(); ++D) SHARED += &NEXT->FUNC_CHUNK(C) == &KEPT->FUNC_CHUNK(D);
    EXPECT_GE(SHARED + 2, KEPT->FUNC_CHUNKCOUNT());
    EXPECT_EQ(SPELL(*NEXT), MODEL);
    // With the history switched off nothing is kept.
    UNDOTOGGLE = -1;
    SUB_INSERTSTRING("o", CellAt(5));
    EXPECT_FALSE(THEUNDOTRAIL.FUNC_LIST());
}

}  // namespace
