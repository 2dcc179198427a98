// The compact record of the slots against the plain rules of a record of two
// links and a character per slot (reference::MODEL), step by step over
// random edits, rebuilds, defragmentation, tab switches and undo, on texts
// of several sizes and shapes and with two growth steps: after every step
// the same slots in use and free, the same links and characters of the text
// cells, the same free-slot search, a sound index that places cells as a
// walk does, the same text read cell by cell and in large pieces, and the
// cursors where the step puts them.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chain_fixture.h"
#include "chain_reference.h"
#include "core/chain.h"
#include "core/chainindex.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"

using chainfixture::SETUP;

namespace {

// The model's text and cells, walked from its head.
std::vector<int32_t> MODELCELLS(const reference::MODEL& M) {
    std::vector<int32_t> OUT;
    for (int32_t K = M.C[0].NEXTCELL; K != M.EOC; K = M.C[size_t(K)].NEXTCELL) OUT.push_back(K);
    return OUT;
}

std::string MODELTEXT(const reference::MODEL& M) {
    std::string OUT;
    for (int32_t K : MODELCELLS(M)) OUT += M.C[size_t(K)].CONTENT;
    return OUT;
}

// The model made again from the chain (after a step whose way through the
// chain the model does not follow: undo may rebuild or edit in place).
void RESYNC(reference::MODEL& M) {
    M.EOC = EOC;
    M.C.assign(size_t(EOC) + 1, reference::MODELCELL{0, -1, -1, ' '});
    for (int32_t K = 0; K <= EOC; ++K)
        M.C[size_t(K)] =
            reference::MODELCELL{FUNC_CELLIDENTITY(K), FUNC_NEXTCELL(K), FUNC_PREVCELL(K), FUNC_CELLCONTENT(K)};
}

// Everything the chain shows compared with the model; an empty text when
// all agree, else the first difference.
std::string COMPARE(reference::MODEL& M, std::mt19937& G) {
    if (EOC != M.EOC) return "EOC " + std::to_string(EOC) + " against " + std::to_string(M.EOC);
    for (int32_t K = 0; K <= EOC; ++K)
        if (FUNC_CELLIDENTITY(K) != M.C[size_t(K)].IDENTITY) return "identity of slot " + std::to_string(K);
    if (FUNC_NEXTCELL(BOC) != M.C[0].NEXTCELL || FUNC_PREVCELL(EOC) != M.C[size_t(EOC)].PREVCELL) return "sentinels";
    const std::vector<int32_t> CELLS = MODELCELLS(M);
    for (int32_t K : CELLS) {
        const reference::MODELCELL& C = M.C[size_t(K)];
        if (FUNC_NEXTCELL(K) != C.NEXTCELL || FUNC_PREVCELL(K) != C.PREVCELL)
            return "links of cell " + std::to_string(K);
        if (FUNC_CELLCONTENT(K) != C.CONTENT) return "character of cell " + std::to_string(K);
    }
    for (int32_t S : {1, 2, EOC / 3, EOC / 2, EOC - 1, EOC})
        if (FUNC_NEXTOPENIDENTITY(S) != M.NEXTOPEN(S)) return "free-slot search from " + std::to_string(S);
    if (const std::string F = FUNC_CHAINCHECK(); !F.empty()) return "check: " + F;
    // The summary of the implied and passed-over bits, and the runs the
    // walks find by it, against the bits slot by slot.
    if (const std::string F = THESTORE.FUNC_SUMMARYCHECK(); !F.empty()) return F;
    for (int N = 0; N < 16; ++N) {
        const size_t SLOTS = size_t(EOC) + 1;
        const size_t K = 1 + G() % (SLOTS - 1);
        const size_t LIMIT = N % 4 == 0 ? SLOTS : 1 + G() % 5000;
        const auto RUNS = [&](size_t S) { return THESTORE.FUNC_IMPLIED(S) || THESTORE.FUNC_PASSEDOVER(S); };
        size_t END = K;
        while (END < K + LIMIT && END < SLOTS && RUNS(END)) END++;
        if (THESTORE.FUNC_RUNEND(K, LIMIT) != std::min(END, K + LIMIT)) return "run end from slot " + std::to_string(K);
        const size_t CAP = K > LIMIT ? K - LIMIT : 0;
        size_t START = K;
        while (START > CAP && RUNS(START)) START--;
        if (THESTORE.FUNC_RUNSTART(K, LIMIT) != START) return "run start from slot " + std::to_string(K);
    }
    const std::string TEXT = MODELTEXT(M);
    if (reference::TEXT() != TEXT) return "text read cell by cell";
    if (FUNC_PROJECTION(FUNC_NEXTCELL(BOC), FUNC_PREVCELL(EOC)) != TEXT) return "text read in pieces";
    // Cells placed by the index as a walk places them; pieces read forward
    // and backward from them.
    std::uniform_int_distribution<size_t> PICK(0, CELLS.size() - 1);
    std::vector<int64_t> CRSBEFORE(CELLS.size() + 1, 0);
    for (size_t I = 0; I < CELLS.size(); ++I) CRSBEFORE[I + 1] = CRSBEFORE[I] + (TEXT[I] == '\r');
    for (int N = 0; N < 12; ++N) {
        const size_t I = N == 0 ? 0 : N == 1 ? CELLS.size() - 1 : PICK(G);
        const size_t J = std::max(I, N < 2 ? I : PICK(G));
        const int32_t K = CELLS[I];
        int64_t RANK = -1, CRS = -1;
        if (!FUNC_LOCATECELL(K, RANK, CRS) || RANK != int64_t(I) || CRS != CRSBEFORE[I])
            return "index place of cell " + std::to_string(K);
        if (FUNC_CELLATRANK(int64_t(I)) != K) return "index cell at " + std::to_string(I);
        if (FUNC_COUNTCR(K, CELLS[J]) != CRSBEFORE[J + 1] - CRSBEFORE[I]) return "CRs from cell " + std::to_string(K);
        if (FUNC_PROJECTION(K, CELLS[J]) != TEXT.substr(I, J - I + 1)) return "piece from cell " + std::to_string(K);
        char BACK[700];
        int32_t AT = CELLS[J];
        const size_t GOT = FUNC_GATHERBACKWARD(AT, K, BACK, sizeof BACK);
        const size_t WANT = std::min(sizeof BACK, J - I + 1);
        if (GOT != WANT || std::string(BACK + sizeof BACK - GOT, GOT) != TEXT.substr(J + 1 - WANT, WANT))
            return "backward piece to cell " + std::to_string(K);
        if (AT != (WANT == J - I + 1 ? BOC : CELLS[J - WANT])) return "backward piece's next cell";
        // The characters read in place from K on: the text's own, and the
        // cell after them next.
        int32_t NEXT = K;
        size_t HELD = 0;
        const char* SPAN = FUNC_SPANFORWARD(NEXT, J - I + 1, HELD);
        if (SPAN == nullptr ? HELD != 0 || NEXT != K
                            : HELD == 0 || HELD > J - I + 1 || std::string(SPAN, HELD) != TEXT.substr(I, HELD))
            return "stretch read in place from cell " + std::to_string(K);
        if (SPAN != nullptr && NEXT != (I + HELD < CELLS.size() ? CELLS[I + HELD] : EOC))
            return "stretch read in place: the next cell after " + std::to_string(K);
    }
    return "";
}

struct SHAPE {
    const char* NAME;
    std::string TEXT;
    int STEPS;
    int LONGEST;  // the longest insertion
};

std::string LINES(std::mt19937& G, size_t LENGTH) {
    std::string OUT;
    while (OUT.size() < LENGTH) OUT += reference::RANDOMTEXT(G, int(G() % 70), "abcde fgh") + (G() % 5 ? "\r\n" : "\n");
    return OUT;
}

}  // namespace

TEST(ChainStore, TheCompactRecordFollowsThePlainRulesStepByStep) {
    std::mt19937 G(36);
    const std::string ALPHABET = "abc \t\r\n-.";
    const SHAPE SHAPES[] = {
        {"short", reference::RANDOMTEXT(G, 40, ALPHABET), 1500, 300},
        {"empty", "", 600, 200},
        {"lines", LINES(G, 6000), 500, 400},
        {"one long line", std::string(70000, 'x') + "\r" + std::string(9000, 'y'), 150, 200},
    };
    TABEXTENDEDTOTAL = 3;
    TABCONTENT.resize(4);
    for (const int32_t GROWTH : {64, 5}) {
        for (const SHAPE& S : SHAPES) {
            SCOPED_TRACE(std::string(S.NAME) + ", growth step " + std::to_string(GROWTH));
            SETUP("");
            SPACECHUNK = GROWTH;
            SUB_INITTEXTCHAIN(S.TEXT);
            reference::MODEL M;
            M.STEP = GROWTH;
            M.INIT(S.TEXT);
            UNDOTOGGLE = 1;
            UNDOTOTAL = 8;
            SUB_EMPTYUNDO();
            TABACTIVE = 1;
            std::string OTHERTAB = "the other tab\r\n\ttabbed";
            TABCONTENT[2] = OTHERTAB;
            STARTINDEX = -1;  // no view start: insertion moves no view here
            ASSERT_EQ(COMPARE(M, G), "");
            for (int STEP = 0; STEP < S.STEPS; ++STEP) {
                const std::vector<int32_t> CELLS = MODELCELLS(M);
                const int64_t N = int64_t(CELLS.size());
                std::uniform_int_distribution<int64_t> POS(0, N - 1);
                const int OP = std::uniform_int_distribution<int>(0, 99)(G);
                std::string WHAT;
                if (OP < 40) {
                    const int LENGTH = std::uniform_int_distribution<int>(0, OP < 4 ? S.LONGEST : 12)(G);
                    const std::string TEXT = reference::RANDOMTEXT(G, LENGTH, ALPHABET);
                    const int32_t K = CELLS[size_t(POS(G))];
                    WHAT = "insertion of " + std::to_string(LENGTH) + " at " + std::to_string(K);
                    SUB_INSERTSTRING(TEXT, K);
                    M.INSERT(TEXT, K);
                } else if (OP < 65 && N > 1) {
                    int64_t I = POS(G), J = POS(G);
                    if (I > J) std::swap(I, J);
                    if (I == 0 && J == N - 1) J--;
                    if (J - I > 300) J = I + 300;
                    WHAT = "removal";
                    SUB_UNLINKRANGE(CELLS[size_t(I)], CELLS[size_t(J)]);
                    M.UNLINK(CELLS[size_t(I)], CELLS[size_t(J)]);
                } else if (OP < 75 && N > 1) {
                    // The Delete key by hand: neighbours relinked, the cell freed.
                    const int32_t K = CELLS[size_t(POS(G))];
                    WHAT = "removal by hand";
                    const int32_t P = FUNC_PREVCELL(K), NX = FUNC_NEXTCELL(K);
                    SUB_SETPREVCELL(NX, P);
                    SUB_SETNEXTCELL(P, NX);
                    M.C[size_t(NX)].PREVCELL = M.C[size_t(K)].PREVCELL;
                    M.C[size_t(M.C[size_t(K)].PREVCELL)].NEXTCELL = M.C[size_t(K)].NEXTCELL;
                    SUB_FREECELL(K);
                    M.C[size_t(K)].IDENTITY = 0;
                } else if (OP < 85) {
                    const int32_t K = CELLS[size_t(POS(G))];
                    const std::string C = reference::RANDOMTEXT(G, 1, "x\r ");
                    WHAT = "written character";
                    SUB_WRITECELL(K, C);
                    M.C[size_t(K)].CONTENT = C[0];
                } else if (OP < 88) {
                    const std::string TEXT = reference::RANDOMTEXT(G, int(G() % 300), ALPHABET);
                    WHAT = OP == 85 ? "rebuild, text used up" : "rebuild";
                    if (OP == 85)
                        SUB_INITTEXTCHAINUSINGUP(std::string(TEXT));
                    else
                        SUB_INITTEXTCHAIN(TEXT);
                    M.INIT(TEXT);
                } else if (OP < 91) {
                    WHAT = "defragmentation";
                    ID1 = ID2 = CELLS[size_t(POS(G))];
                    const std::string TEXT = MODELTEXT(M);
                    SUB_CHAINDEFRAG();
                    M.INIT(TEXT);
                    ASSERT_EQ(ID1, M.C[0].NEXTCELL) << WHAT;
                    ASSERT_EQ(STARTINDEX, ID1) << WHAT;
                    STARTINDEX = -1;
                } else if (OP < 94) {
                    // Over to tab 2 and back: each tab's text goes out and
                    // comes back as it was.
                    WHAT = "tab switch";
                    const std::string MINE = MODELTEXT(M);
                    SUB_TABSELECT(2, 2);
                    M.INIT(OTHERTAB);
                    ASSERT_EQ(COMPARE(M, G), "") << WHAT << " to tab 2, step " << STEP;
                    ASSERT_EQ(ID1, M.C[0].NEXTCELL);
                    SUB_INSERTSTRING("+", FUNC_NEXTCELL(BOC));
                    M.INSERT("+", M.C[0].NEXTCELL);
                    OTHERTAB = MODELTEXT(M);
                    SUB_TABSELECT(1, 2);
                    M.INIT(MINE);
                    ASSERT_EQ(ID1, M.C[0].NEXTCELL) << WHAT;
                    STARTINDEX = -1;
                } else if (N > 2) {
                    // A step of the history: an edit is pushed, undone and
                    // done again; the model takes the chain's slots after
                    // each (the history may rebuild or edit in place).
                    WHAT = "undo";
                    SUB_PUSHUNDO();
                    const std::string BEFORE = MODELTEXT(M);
                    const int32_t K = CELLS[size_t(POS(G))];
                    SUB_INSERTSTRING("undo me", K);
                    M.INSERT("undo me", K);
                    const std::string AFTER = MODELTEXT(M);
                    SUB_PUSHUNDO();
                    SUB_SINGLEUNDO();
                    RESYNC(M);
                    ASSERT_EQ(MODELTEXT(M), BEFORE) << WHAT;
                    ASSERT_EQ(COMPARE(M, G), "") << WHAT << ", step " << STEP;
                    ASSERT_TRUE(FUNC_INTEXT(ID1)) << WHAT;
                    SUB_SINGLEREDO();
                    RESYNC(M);
                    ASSERT_EQ(MODELTEXT(M), AFTER) << WHAT;
                    ASSERT_TRUE(FUNC_INTEXT(ID1)) << WHAT;
                    STARTINDEX = -1;
                }
                ASSERT_EQ(COMPARE(M, G), "") << WHAT << ", step " << STEP;
            }
        }
    }
    SPACECHUNK = 64;
    SUB_EMPTYUNDO();
}

// A text in the record takes about a byte and a third a slot, and edits
// spread over it add pages of links for the places they touched only.
// A text as it was built is read in place in one stretch, over the former
// tail slots of the growth steps (step 64 and 5); an edit ends the stretch
// where it broke the order of the slots, and the rest reads the same in
// stretches and single cells.
TEST(ChainStore, ABuiltTextIsReadInPlaceInOneStretch) {
    std::mt19937 G(71);
    for (const int STEP : {64, 5}) {
        for (const size_t LENGTH : {size_t(1), size_t(63), size_t(64), size_t(5000), size_t(70000)}) {
            SETUP("x", 68, 19, 1);
            SPACECHUNK = STEP;
            const std::string TEXT = reference::RANDOMTEXT(G, int(LENGTH), "abc \r");
            SUB_INITTEXTCHAIN(TEXT);
            int32_t K = FUNC_NEXTCELL(BOC);
            size_t N = 0;
            const char* SPAN = FUNC_SPANFORWARD(K, LENGTH + 10, N);
            ASSERT_NE(SPAN, nullptr);
            EXPECT_EQ(std::string(SPAN, N), TEXT) << STEP << " " << LENGTH;
            EXPECT_EQ(K, EOC);
            if (LENGTH < 100) continue;
            // One character typed in the middle.
            const int32_t AT = FUNC_NTHP(FUNC_NEXTCELL(BOC), int32_t(LENGTH / 2) + 1);
            SUB_INSERTSTRING("Q", AT);
            K = FUNC_NEXTCELL(BOC);
            SPAN = FUNC_SPANFORWARD(K, LENGTH + 10, N);
            ASSERT_NE(SPAN, nullptr);
            EXPECT_EQ(std::string(SPAN, N), TEXT.substr(0, LENGTH / 2));
            EXPECT_EQ(FUNC_CELLCONTENT(K), 'Q');
            EXPECT_EQ(FUNC_SPANFORWARD(K, 10, N), nullptr);  // the typed cell lies past the built text
            EXPECT_EQ(N, 0u);
            // From the cell typed before on: stretches in place where the
            // slots are read from the built text (not the page the typed
            // character was written into), the other cells one at a time.
            std::string REST;
            for (K = AT; K != EOC;) {
                SPAN = FUNC_SPANFORWARD(K, LENGTH + 10, N);
                if (SPAN != nullptr) {
                    REST.append(SPAN, N);
                    continue;
                }
                char C = 0;
                ASSERT_EQ(FUNC_GATHERFORWARD(K, -1, &C, 1), 1u);
                REST += C;
            }
            EXPECT_EQ(REST, TEXT.substr(LENGTH / 2));
        }
    }
    SPACECHUNK = 64;
}

TEST(ChainStore, TheRecordCostsAboutItsTextAndGrowsWithTheEdits) {
    SETUP("");
    std::string TEXT;
    std::mt19937 G(7);
    TEXT = LINES(G, 2000000);
    SUB_INITTEXTCHAIN(TEXT);
    const int64_t SLOTS = FUNC_CHAINSIZE();
    EXPECT_LE(THESTORE.FUNC_BYTES(), SLOTS + SLOTS / 3 + 4096);
    EXPECT_LE(THESTORE.FUNC_LINKPAGES(), 3u);  // the head, the last cell and the tail
    const int64_t CELLS = TEXTCELLS;
    for (int I = 0; I < 1000; ++I) {
        const int32_t K = FUNC_CELLATRANK(int64_t(G() % uint32_t(CELLS)));
        SUB_INSERTSTRING("y", K);
    }
    // Each insertion touches the page of the cell before it, of the cell
    // itself and of the new cell: at most three pages.
    EXPECT_LE(THESTORE.FUNC_LINKPAGES(), 3u + 3000u);
    // The free slots after the text in the built part hold the first new
    // characters: one page of them is written.
    EXPECT_LE(THESTORE.FUNC_OVERLAYPAGES(), 1u);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
}

// The history keeps a loaded text as the chain keeps it: the first step and
// the steps made from it read the chain's own text, not a copy of it.
TEST(ChainStore, TheHistorySharesTheLoadedText) {
    SETUP("");
    UNDOTOGGLE = 1;
    UNDOTOTAL = 8;
    SUB_EMPTYUNDO();
    std::string TEXT(100000, 'a');
    TEXT[777] = '\r';
    SUB_UNDOLOADTEXT(std::string(TEXT), true);
    const std::shared_ptr<const std::string> BUILT = FUNC_BUILTTEXT();
    ASSERT_TRUE(BUILT);
    EXPECT_EQ(*BUILT, TEXT);
    SUB_INSERTSTRING("x", FUNC_CELLATRANK(500));
    SUB_PUSHUNDO();
    const UNDOSNAPSHOT& LOADED = UNDODATA[size_t(UNDOTOTAL)];
    const UNDOSNAPSHOT& NOW = UNDODATA[1];
    ASSERT_TRUE(LOADED.PIECES && NOW.PIECES);
    EXPECT_EQ(LOADED.PIECES->front().BUFFER.get(), BUILT.get());
    EXPECT_EQ(NOW.PIECES->front().BUFFER.get(), BUILT.get());
    EXPECT_EQ(NOW.PIECES->back().BUFFER.get(), BUILT.get());
    SUB_SINGLEUNDO();
    EXPECT_EQ(reference::TEXT(), TEXT);
    SUB_SINGLEREDO();
    EXPECT_EQ(reference::TEXT(), TEXT.substr(0, 500) + "x" + TEXT.substr(500));
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
    SUB_EMPTYUNDO();
}

// Edits spread over a long loaded text, made with no step between them: the
// step that follows keeps the loaded text's stretches between the edits as
// pieces of that text (no copy of the whole) and reads back as the chain's
// text; undo gives the loaded text and redo the edited one, and a typed key
// after it makes a step from that one as usual.
TEST(ChainStore, ScatteredEditsSinceTheLoadAreAStepOfPiecesOfTheLoadedText) {
    SETUP("");
    UNDOTOGGLE = 1;
    UNDOTOTAL = 8;
    SUB_EMPTYUNDO();
    std::mt19937 G(17);
    const std::string TEXT = reference::RANDOMTEXT(G, 3 << 20, "abcdefgh \r");
    SUB_UNDOLOADTEXT(std::string(TEXT), true);
    const std::shared_ptr<const std::string> BUILT = FUNC_BUILTTEXT();
    ASSERT_TRUE(BUILT);
    for (int EDIT = 0; EDIT < 300; ++EDIT) {
        const int32_t AT = FUNC_CELLATRANK(int64_t(G() % (TEXT.size() - 10)));
        if (EDIT % 3 == 2)
            SUB_UNLINKRANGE(AT, FUNC_NEXTCELL(AT));
        else
            SUB_INSERTSTRING(EDIT % 3 ? "XY" : "\tZ", AT);
    }
    const std::string EDITED = reference::TEXT();
    SUB_PUSHUNDO();
    const UNDOSNAPSHOT& NOW = UNDODATA[1];
    ASSERT_TRUE(NOW.PIECES);
    EXPECT_EQ(NOW, EDITED);
    size_t SHARED = 0;
    for (const UNDOPIECE& P : *NOW.PIECES) SHARED += P.BUFFER == BUILT ? P.LENGTH : 0;
    // (Pages of the loaded text whose freed slots took typed characters
    // again are copied.)
    EXPECT_GT(SHARED, TEXT.size() * 3 / 4);
    EXPECT_LT(FUNC_UNDOMEMORY(), int64_t(TEXT.size() + TEXT.size() / 4));
    SUB_SINGLEUNDO();
    EXPECT_EQ(reference::TEXT(), TEXT);
    SUB_SINGLEREDO();
    EXPECT_EQ(reference::TEXT(), EDITED);
    // A key typed after it: a step of its own from that one.
    SUB_INSERTSTRING("k", FUNC_CELLATRANK(1000));
    SUB_PUSHUNDO();
    EXPECT_EQ(UNDODATA[2], EDITED.substr(0, 1000) + "k" + EDITED.substr(1000));
    SUB_SINGLEUNDO();
    EXPECT_EQ(reference::TEXT(), EDITED);
    EXPECT_EQ(FUNC_CHAINCHECK(), "");
    SUB_EMPTYUNDO();
}
