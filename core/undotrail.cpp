// The history's next step kept edit by edit (see core/undotrail.h).
#include "core/undotrail.h"

#include <new>
#include <string>
#include <utility>

#include "core/core.h"

UNDOTRAIL THEUNDOTRAIL;
bool UNDOTRAILON = true;

void UNDOTRAIL::SUB_START(const UNDOSNAPSHOT& S) {
    SUB_STOP();
    // The switched-off history keeps nothing (a history never switched
    // either way, as in a bare test, does).
    if (!UNDOTRAILON || !S.PIECES || UNDOTOGGLE == -1) return;
    ORIGIN = S.PIECES;
    LIST = S.PIECES;
    ORIGINHELD = S.HELD;
    ADDED = 0;
    CHAINEDITS = this;
}

void UNDOTRAIL::SUB_STOP() {
    if (CHAINEDITS == this) CHAINEDITS = nullptr;
    ORIGIN.reset();
    LIST.reset();
}

std::shared_ptr<const UNDOPIECES> UNDOTRAIL::FUNC_PIECES(const UNDOSNAPSHOT& BASE, size_t N, size_t& HELD) const {
    if (!LIST || !BASE.PIECES || ORIGIN.lock() != BASE.PIECES || LIST->FUNC_LENGTH() != N) return nullptr;
    // The pieces outside BASE's chunks are at most all of them.
    HELD = ORIGINHELD + ADDED + LIST->size() * sizeof(UNDOPIECE) + LIST->FUNC_CHUNKCOUNT() * UNDOPIECES::ENTRYBYTES;
    return LIST;
}

void UNDOTRAIL::SUB_REPLACED(int64_t AT, int64_t REMOVED, std::string&& CHARS) {
    if (!LIST) return;
    try {
        SUB_APPLY(AT, REMOVED, std::move(CHARS));
    } catch (const std::bad_alloc&) {
        // The chain's edit is done: the next push compares instead.
        SUB_STOP();
    }
}

void UNDOTRAIL::SUB_APPLY(int64_t AT, int64_t REMOVED, std::string&& CHARS) {
    const UNDOPIECES& L = *LIST;
    const size_t LENGTH = L.FUNC_LENGTH();
    if (AT < 0 || REMOVED < 0 || static_cast<size_t>(AT) + static_cast<size_t>(REMOVED) > LENGTH || UNDOTOGGLE == -1) {
        SUB_STOP();
        return;
    }
    const size_t A = static_cast<size_t>(AT);
    const size_t E = A + static_cast<size_t>(REMOVED);
    size_t FROM = A;
    size_t TO = E;
    std::string OWN;
    if (!CHARS.empty()) {
        // As a push does: small pieces next to new text join its buffer,
        // so that typing in one place adds a piece only every few dozen
        // keys.
        FROM = FUNC_SMALLPIECESTART(L, A);
        TO = FUNC_SMALLPIECEEND(L, E);
        if (FROM == A && TO == E) {
            OWN = std::move(CHARS);  // a long text is not copied again
        } else {
            OWN.reserve(A - FROM + CHARS.size() + TO - E);
            OWN += FUNC_PIECESTEXT(L, FROM, A - FROM);
            OWN += CHARS;
            OWN += FUNC_PIECESTEXT(L, E, TO - E);
        }
    }
    UNDOPIECEBUILDER BUILDER;
    BUILDER.SUB_ADDSTRETCH(L, 0, FROM);
    if (!OWN.empty()) {
        const size_t SIZE = OWN.size();
        auto BUFFER = std::make_shared<const std::string>(std::move(OWN));
        ADDED += FUNC_BLOCKBYTES(*BUFFER);
        BUILDER.SUB_ADD(UNDOPIECE{std::move(BUFFER), 0, SIZE});
    }
    BUILDER.SUB_ADDSTRETCH(L, TO, LENGTH - TO);
    LIST = std::make_shared<const UNDOPIECES>(BUILDER.FUNC_DONE());
    // A list a push would store whole anyway is not kept on.
    if (LIST->size() > FUNC_MOSTPIECES(LIST->FUNC_LENGTH())) SUB_STOP();
}
