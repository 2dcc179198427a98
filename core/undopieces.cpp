// The piece lists of the undo ring's snapshots, in chunks that snapshots
// made one from another share (see core/undosnapshot.h).
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/undosnapshot.h"

size_t UNDOPIECES::FUNC_CHUNKOF(size_t I) const {
    // A walk piece by piece moves to the chunk beside the one read last.
    if (HINT + 1 < CHUNKS.size() && I >= CHUNKS[HINT + 1].FIRSTPIECE && I < FUNC_PARTPIECE(HINT + 2)) return HINT + 1;
    if (HINT > 0 && HINT <= CHUNKS.size() && I < FUNC_PARTPIECE(HINT) && I >= CHUNKS[HINT - 1].FIRSTPIECE)
        return HINT - 1;
    const auto AFTER =
        std::upper_bound(CHUNKS.begin(), CHUNKS.end(), I, [](size_t X, const ENTRY& E) { return X < E.FIRSTPIECE; });
    return static_cast<size_t>(AFTER - CHUNKS.begin()) - 1;
}

size_t UNDOPIECES::FUNC_PARTAT(size_t AT) const {
    if (!TAIL.empty() && AT >= TAILCHAR) return CHUNKS.size();
    const auto AFTER =
        std::upper_bound(CHUNKS.begin(), CHUNKS.end(), AT, [](size_t X, const ENTRY& E) { return X < E.FIRSTCHAR; });
    return static_cast<size_t>(AFTER - CHUNKS.begin()) - 1;
}

size_t UNDOPIECES::FUNC_PIECEAT(size_t AT, size_t& POS) const {
    const size_t C = FUNC_PARTAT(AT);
    POS = FUNC_PARTCHAR(C);
    size_t I = FUNC_PARTPIECE(C);
    for (const UNDOPIECE& P : FUNC_PART(C)) {
        if (POS + P.LENGTH > AT) break;
        POS += P.LENGTH;
        I++;
    }
    return I;
}

void UNDOPIECEBUILDER::SUB_ADDCHUNK(std::shared_ptr<const UNDOCHUNK> C) {
    const size_t LENGTH = C->LENGTH;
    const size_t COUNT = C->PIECES.size();
    OUT.CHUNKS.push_back(UNDOPIECES::ENTRY{std::move(C), OUT.TAILPIECE, OUT.TAILCHAR});
    OUT.TAILPIECE += COUNT;
    OUT.TAILCHAR += LENGTH;
    OUT.LENGTH = OUT.TAILCHAR;
}

void UNDOPIECEBUILDER::SUB_FLUSH() {
    if (PENDING.empty()) return;
    auto C = std::make_shared<UNDOCHUNK>();
    for (const UNDOPIECE& P : PENDING) C->LENGTH += P.LENGTH;
    NEWPIECES += PENDING.size();
    C->PIECES.swap(PENDING);
    SUB_ADDCHUNK(std::move(C));
}

void UNDOPIECEBUILDER::SUB_FLUSHPIECES(size_t COUNT) {
    auto C = std::make_shared<UNDOCHUNK>();
    C->PIECES.assign(std::make_move_iterator(PENDING.begin()), std::make_move_iterator(PENDING.begin() + COUNT));
    PENDING.erase(PENDING.begin(), PENDING.begin() + COUNT);
    for (const UNDOPIECE& P : C->PIECES) C->LENGTH += P.LENGTH;
    NEWPIECES += COUNT;
    SUB_ADDCHUNK(std::move(C));
}

bool UNDOPIECEBUILDER::FUNC_JOINS(const UNDOPIECE& P) {
    if (PENDING.empty() || PENDING.back().BUFFER != P.BUFFER ||
        PENDING.back().OFFSET + PENDING.back().LENGTH != P.OFFSET)
        return false;
    PENDING.back().LENGTH += P.LENGTH;
    return true;
}

void UNDOPIECEBUILDER::SUB_ADD(UNDOPIECE P) {
    if (P.LENGTH == 0 || FUNC_JOINS(P)) return;
    if (PENDING.size() == UNDOPIECES::CHUNKPIECES) SUB_FLUSH();
    PENDING.push_back(std::move(P));
}

void UNDOPIECEBUILDER::SUB_ADDSTRETCH(const UNDOPIECES& LIST, size_t FROM, size_t LENGTH) {
    const size_t TO = std::min(FROM + LENGTH, LIST.LENGTH);
    if (FROM >= TO) return;
    for (size_t C = LIST.FUNC_PARTAT(FROM); C < LIST.FUNC_PARTS() && LIST.FUNC_PARTCHAR(C) < TO; ++C) {
        const size_t START = LIST.FUNC_PARTCHAR(C);
        if (C < LIST.CHUNKS.size() && START >= FROM && LIST.FUNC_PARTCHAR(C + 1) <= TO) {
            if (PENDING.empty() || PENDING.size() >= MINPIECES) {
                // A whole chunk is shared; the pieces before it form a chunk
                // of their own.
                SUB_FLUSH();
                SUB_ADDCHUNK(LIST.CHUNKS[C].CHUNK);
                continue;
            }
            // A few pieces before it would make a small chunk, and edit
            // after edit the list would split into ever more of them: the
            // chunk's pieces join them instead (halved when too many), so
            // that every chunk but the ends keeps MINPIECES at least.
            bool FIRST = true;
            for (const UNDOPIECE& P : LIST.CHUNKS[C].CHUNK->PIECES) {
                if (FIRST) {
                    FIRST = false;
                    if (FUNC_JOINS(P)) continue;
                }
                PENDING.push_back(P);
            }
            if (PENDING.size() > UNDOPIECES::CHUNKPIECES) SUB_FLUSHPIECES(PENDING.size() / 2);
            continue;
        }
        size_t AT = START;
        for (const UNDOPIECE& P : LIST.FUNC_PART(C)) {
            const size_t PEND = AT + P.LENGTH;
            if (PEND > FROM && AT < TO) {
                const size_t SKIP = FROM > AT ? FROM - AT : 0;
                const size_t TAKE = std::min(PEND, TO) - AT - SKIP;
                SUB_ADD(UNDOPIECE{P.BUFFER, P.OFFSET + SKIP, TAKE});
            }
            AT = PEND;
            if (AT >= TO) break;
        }
    }
}

UNDOPIECES UNDOPIECEBUILDER::FUNC_DONE() {
    // The pieces after the last chunk stay the list's own tail.
    NEWPIECES += PENDING.size();
    for (const UNDOPIECE& P : PENDING) OUT.LENGTH += P.LENGTH;
    OUT.TAIL.swap(PENDING);
    OUT.TAIL.shrink_to_fit();
    UNDOPIECES DONE = std::move(OUT);
    OUT = UNDOPIECES();
    PENDING.clear();
    NEWPIECES = 0;
    return DONE;
}

size_t FUNC_BLOCKBYTES(const std::string& B) {
    constexpr size_t SHORTROOM = 15;  // texts this short live inside the string itself
    constexpr size_t COUNTERS = 16;   // the shared block's use counts
    return sizeof(std::string) + COUNTERS + (B.capacity() > SHORTROOM ? B.capacity() + 1 : 0);
}

std::string FUNC_PIECESTEXT(const UNDOPIECES& L, size_t FROM, size_t LENGTH) {
    std::string TEXT;
    if (LENGTH == 0 || FROM >= L.FUNC_LENGTH()) return TEXT;
    TEXT.reserve(std::min(LENGTH, L.FUNC_LENGTH() - FROM));
    size_t POS = 0;
    for (size_t I = L.FUNC_PIECEAT(FROM, POS); I < L.size() && TEXT.size() < LENGTH; ++I) {
        const UNDOPIECE& P = L[I];
        const size_t SKIP = FROM > POS ? FROM - POS : 0;
        TEXT.append(*P.BUFFER, P.OFFSET + SKIP, std::min(P.LENGTH - SKIP, LENGTH - TEXT.size()));
        POS += P.LENGTH;
    }
    return TEXT;
}

size_t FUNC_SMALLPIECESTART(const UNDOPIECES& L, size_t AT) {
    if (AT == 0 || AT > L.FUNC_LENGTH()) return AT;
    size_t POS = 0;
    const size_t I = L.FUNC_PIECEAT(AT - 1, POS);
    return L[I].LENGTH <= SMALLPIECE ? POS : AT;
}

size_t FUNC_SMALLPIECEEND(const UNDOPIECES& L, size_t AT) {
    if (AT >= L.FUNC_LENGTH()) return AT;
    size_t POS = 0;
    const size_t I = L.FUNC_PIECEAT(AT, POS);
    return L[I].LENGTH <= SMALLPIECE ? POS + L[I].LENGTH : AT;
}
