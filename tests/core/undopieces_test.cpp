// The undo ring's piece lists in shared chunks against a plain list of
// pieces: lists made from stretches of other lists and new pieces read the
// same text piece by piece, forward, backward and from any position; and a
// ring of steps over a long text whose lists share chunks gives back every
// text it recorded, undo after undo and redo after redo.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/undosnapshot.h"
#include "tests/core/text_fixture.h"

using textfixture::CellAt;
using textfixture::ChainText;

namespace {

// The text of the list read through its iterator.
std::string SPELL(const UNDOPIECES& L) {
    std::string OUT;
    for (const UNDOPIECE& P : L) OUT.append(*P.BUFFER, P.OFFSET, P.LENGTH);
    return OUT;
}

// Everything the list shows against the plain text TEXT; an empty text
// when all agree.
std::string COMPARE(const UNDOPIECES& L, const std::string& TEXT, std::mt19937& G) {
    if (SPELL(L) != TEXT) return "text read in order";
    std::vector<const UNDOPIECE*> ORDER;
    for (const UNDOPIECE& P : L) ORDER.push_back(&P);
    if (ORDER.size() != L.size()) return "number of pieces";
    if (L.empty()) return TEXT.empty() ? "" : "empty list";
    if (&L.front() != ORDER.front() || &L.back() != ORDER.back()) return "ends";
    // By index, forward, backward and at random.
    for (size_t I = 0; I < L.size(); ++I)
        if (&L[I] != ORDER[I]) return "piece " + std::to_string(I) + " forward";
    for (size_t I = L.size(); I-- > 0;)
        if (&L[I] != ORDER[I]) return "piece " + std::to_string(I) + " backward";
    for (int N = 0; N < 50; ++N) {
        const size_t I = G() % L.size();
        if (&L[I] != ORDER[I]) return "piece " + std::to_string(I) + " at random";
        const size_t AT = G() % TEXT.size();
        size_t POS = 0;
        const size_t J = L.FUNC_PIECEAT(AT, POS);
        size_t START = 0;
        for (size_t K = 0; K < J; ++K) START += ORDER[K]->LENGTH;
        if (J >= L.size() || POS != START || AT < POS || AT >= POS + ORDER[J]->LENGTH)
            return "piece at position " + std::to_string(AT);
    }
    return "";
}

// A new buffer of random letters as one piece, or a part of it.
UNDOPIECE RANDOMPIECE(std::mt19937& G) {
    std::string B;
    const size_t N = 1 + G() % 40;
    for (size_t I = 0; I < N; ++I) B += char('a' + G() % 26);
    const size_t FROM = G() % N;
    return UNDOPIECE{std::make_shared<const std::string>(B), FROM, 1 + G() % (N - FROM)};
}

}  // namespace

TEST(UndoPieces, ListsMadeFromListsReadLikeTheirTexts) {
    std::mt19937 G(36);
    for (int ROUND = 0; ROUND < 6; ++ROUND) {
        SCOPED_TRACE(ROUND);
        // A first list of up to a few chunks' worth of pieces.
        UNDOPIECEBUILDER FIRST;
        std::string TEXT;
        const int PIECES = ROUND == 0 ? 1 : int(G() % 1200);
        for (int I = 0; I <= PIECES; ++I) {
            const UNDOPIECE P = RANDOMPIECE(G);
            FIRST.SUB_ADD(P);
            TEXT.append(*P.BUFFER, P.OFFSET, P.LENGTH);
        }
        auto LIST = std::make_shared<const UNDOPIECES>(FIRST.FUNC_DONE());
        ASSERT_EQ(COMPARE(*LIST, TEXT, G), "");
        // Steps: a head and a tail of the list before, with new pieces (or
        // none) between them, or stretches of it in another order.
        for (int STEP = 0; STEP < 150; ++STEP) {
            UNDOPIECEBUILDER NEXT;
            std::string WANT;
            size_t A = G() % (TEXT.size() + 1), B = G() % (TEXT.size() + 1);
            if (A > B) std::swap(A, B);
            if (STEP % 10 == 9) {
                NEXT.SUB_ADDSTRETCH(*LIST, A, B - A);
                NEXT.SUB_ADDSTRETCH(*LIST, 0, A);
                WANT = TEXT.substr(A, B - A) + TEXT.substr(0, A);
            } else {
                NEXT.SUB_ADDSTRETCH(*LIST, 0, A);
                WANT = TEXT.substr(0, A);
                for (size_t K = G() % 3; K > 0; --K) {
                    const UNDOPIECE P = RANDOMPIECE(G);
                    NEXT.SUB_ADD(P);
                    WANT.append(*P.BUFFER, P.OFFSET, P.LENGTH);
                }
                NEXT.SUB_ADDSTRETCH(*LIST, B, TEXT.size() - B);
                WANT += TEXT.substr(B);
            }
            if (WANT.empty()) continue;
            EXPECT_EQ(NEXT.size() >= NEXT.FUNC_NEWPIECES(), true);
            auto MADE = std::make_shared<const UNDOPIECES>(NEXT.FUNC_DONE());
            ASSERT_EQ(COMPARE(*MADE, WANT, G), "") << "step " << STEP;
            // The list before is unchanged by what was made from it.
            ASSERT_EQ(SPELL(*LIST), TEXT) << "step " << STEP;
            LIST = MADE;
            TEXT = WANT;
        }
    }
}

namespace {

class UndoPiecesRing : public textfixture::TEXTTEST {};

}  // namespace

// Typed steps spread over a long text, more than the ring holds: the lists
// grow long enough to be kept in many chunks, which the steps share; each
// slot gives back its text, and undo and redo walk through all of them.
TEST_F(UndoPiecesRing, StepsOverALongTextShareChunksAndGiveBackEveryText) {
    std::mt19937 G(7);
    std::string TEXT;
    while (TEXT.size() < (size_t(3) << 20)) TEXT += "line " + std::to_string(G() % 100000) + "\r";
    UNDOTOGGLE = 1;
    UNDOTOTAL = 40;
    SUB_EMPTYUNDO();
    SUB_UNDOLOADTEXT(std::string(TEXT));
    ID1 = ID2 = STARTINDEX = CellAt(0);
    std::vector<std::string> TEXTS;  // the text after each step, the newest last
    for (int STEP = 0; STEP < 300; ++STEP) {
        const size_t AT = G() % TEXT.size();
        const std::string WHAT(1 + G() % 3, char('A' + STEP % 26));
        ID1 = ID2 = CellAt(int64_t(AT));
        SUB_INSERTSTRING(WHAT, ID1);
        TEXT.insert(AT, WHAT);
        SUB_PUSHUNDO();
        TEXTS.push_back(TEXT);
        if (TEXTS.size() > size_t(UNDOTOTAL)) TEXTS.erase(TEXTS.begin());
    }
    ASSERT_EQ(ChainText(), TEXT);
    // The newest lists hold many pieces in shared chunks.
    const UNDOSNAPSHOT& NEWEST = UNDODATA[size_t(UNDOINDEX)];
    ASSERT_TRUE(NEWEST.PIECES);
    EXPECT_GT(NEWEST.PIECES->size(), 2 * UNDOPIECES::CHUNKPIECES);
    const UNDOSNAPSHOT& BEFORE = UNDODATA[size_t(UNDOINDEX == 1 ? UNDOTOTAL : UNDOINDEX - 1)];
    size_t SHARED = 0;
    for (size_t C = 0; C < NEWEST.PIECES->FUNC_CHUNKCOUNT(); ++C)
        for (size_t D = 0; D < BEFORE.PIECES->FUNC_CHUNKCOUNT(); ++D)
            SHARED += &NEWEST.PIECES->FUNC_CHUNK(C) == &BEFORE.PIECES->FUNC_CHUNK(D);
    EXPECT_GT(SHARED, 1u);
    // Every slot against its text, then undo to the oldest and redo back.
    for (size_t K = 0; K < TEXTS.size(); ++K) {
        const size_t SLOT = size_t((UNDOINDEX - int(TEXTS.size() - 1 - K) + 2 * UNDOTOTAL - 1) % UNDOTOTAL + 1);
        ASSERT_TRUE(UNDODATA[SLOT] == TEXTS[K]) << "slot " << SLOT;
    }
    for (size_t K = TEXTS.size() - 1; K-- > 0;) {
        SUB_SINGLEUNDO();
        ASSERT_EQ(ChainText(), TEXTS[K]) << "undo to step " << K;
        ASSERT_EQ(FUNC_CHAINCHECK(), "");
    }
    for (size_t K = 1; K < TEXTS.size(); ++K) {
        SUB_SINGLEREDO();
        ASSERT_EQ(ChainText(), TEXTS[K]) << "redo to step " << K;
    }
    SUB_EMPTYUNDO();
}
