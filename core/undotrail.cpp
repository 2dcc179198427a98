// The history's next step kept edit by edit (see core/undotrail.h).
#include "core/undotrail.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "core/chain.h"
#include "core/history.h"
#include "core/tabs.h"

UNDOTRAIL THEUNDOTRAIL;
bool UNDOTRAILON = true;

void UNDOTRAIL::SUB_START(const UNDOSNAPSHOT& S) {
    // Hand edits are taken over, and what the log holds is taken, before
    // the marks count from here.
    SUB_CHAINAUDIT();
    SUB_FOLLOW();
    SUB_DROPLIST();
    MARKED = S.PIECES;
    LENGTH = FUNC_TEXTCELLS();
    HEAD = LENGTH;
    TAIL = LENGTH;
    // The switched-off history keeps no list (a history never switched
    // either way, as in a bare test, does).
    if (UNDOTRAILON && S.PIECES && UNDOTOGGLE != -1) {
        ORIGIN = S.PIECES;
        LIST = S.PIECES;
        ORIGINHELD = S.HELD;
        ADDED = 0;
    }
    SUB_CHANGESTAKEN(READER, SEEN, LIST != nullptr);
}

void UNDOTRAIL::SUB_STOP() {
    if (!LIST) return;
    SUB_DROPLIST();
    SUB_CHANGESTAKEN(READER, SEEN, false);
}

void UNDOTRAIL::SUB_DROPLIST() {
    ORIGIN.reset();
    LIST.reset();
}

void UNDOTRAIL::SUB_FOLLOW() {
    if (READER < 0) {
        // The first reading: what came before is not known.
        READER = FUNC_CHANGEREADER();
        SEEN = CHAINSERIAL;
        HEAD = TAIL = 0;
        LENGTH = -1;
    }
    if (SEEN == CHAINSERIAL) return;
    try {
        for (const CHAINCHANGE& C : FUNC_CHANGESSINCE(SEEN)) SUB_TAKE(C);
    } catch (const std::bad_alloc&) {
        SUB_TAKE(CHAINCHANGE{});
    }
    SEEN = CHAINSERIAL;
    SUB_CHANGESTAKEN(READER, SEEN, LIST != nullptr);
}

void UNDOTRAIL::SUB_TAKE(const CHAINCHANGE& C) {
    if (C.FUNC_LOST() || LENGTH < 0) {
        HEAD = TAIL = 0;
        LENGTH = -1;
        SUB_DROPLIST();
        return;
    }
    HEAD = std::max<int64_t>(0, std::min(HEAD, C.AT));
    TAIL = std::max<int64_t>(0, std::min(TAIL, LENGTH - C.AT - C.REMOVED));
    LENGTH += C.INSERTED - C.REMOVED;
    if (!LIST) return;
    try {
        SUB_APPLY(C);
    } catch (const std::bad_alloc&) {
        // The chain's edit is done: the next push compares instead.
        SUB_DROPLIST();
    }
}

std::shared_ptr<const UNDOPIECES> UNDOTRAIL::FUNC_PIECES(const UNDOSNAPSHOT& BASE, size_t N, size_t& HELD) const {
    if (!LIST || !BASE.PIECES || ORIGIN.lock() != BASE.PIECES || LIST->FUNC_LENGTH() != N) return nullptr;
    // The pieces outside BASE's chunks are at most all of them.
    HELD = ORIGINHELD + ADDED + LIST->size() * sizeof(UNDOPIECE) + LIST->FUNC_CHUNKCOUNT() * UNDOPIECES::ENTRYBYTES;
    return LIST;
}

void UNDOTRAIL::SUB_APPLY(const CHAINCHANGE& C) {
    const UNDOPIECES& L = *LIST;
    const size_t SIZE = L.FUNC_LENGTH();
    if (C.REMOVED < 0 || static_cast<size_t>(C.AT) + static_cast<size_t>(C.REMOVED) > SIZE ||
        (C.INSERTED > 0 && (!C.CHARS || C.CHARS->size() != static_cast<size_t>(C.INSERTED))) || UNDOTOGGLE == -1) {
        SUB_DROPLIST();
        return;
    }
    const size_t A = static_cast<size_t>(C.AT);
    const size_t E = A + static_cast<size_t>(C.REMOVED);
    // A cell written with the character it held changes nothing kept.
    if (C.REMOVED == 1 && C.INSERTED == 1 && FUNC_PIECESTEXT(L, A, 1) == *C.CHARS) return;
    size_t FROM = A;
    size_t TO = E;
    std::shared_ptr<const std::string> BUFFER;
    if (C.INSERTED > 0) {
        // As a push does: small pieces next to new text join its buffer,
        // so that typing in one place adds a piece only every few dozen
        // keys.
        FROM = FUNC_SMALLPIECESTART(L, A);
        TO = FUNC_SMALLPIECEEND(L, E);
        if (FROM == A && TO == E) {
            BUFFER = C.CHARS;  // a long text is shared, not copied again
        } else {
            std::string OWN;
            OWN.reserve(A - FROM + C.CHARS->size() + TO - E);
            OWN += FUNC_PIECESTEXT(L, FROM, A - FROM);
            OWN += *C.CHARS;
            OWN += FUNC_PIECESTEXT(L, E, TO - E);
            BUFFER = std::make_shared<const std::string>(std::move(OWN));
        }
    }
    UNDOPIECEBUILDER BUILDER;
    BUILDER.SUB_ADDSTRETCH(L, 0, FROM);
    if (BUFFER) {
        ADDED += FUNC_BLOCKBYTES(*BUFFER);
        const size_t BYTES = BUFFER->size();
        BUILDER.SUB_ADD(UNDOPIECE{std::move(BUFFER), 0, BYTES});
    }
    BUILDER.SUB_ADDSTRETCH(L, TO, SIZE - TO);
    LIST = std::make_shared<const UNDOPIECES>(BUILDER.FUNC_DONE());
    // A list a push would store whole anyway is not kept on.
    if (LIST->size() > FUNC_MOSTPIECES(LIST->FUNC_LENGTH())) SUB_DROPLIST();
}
