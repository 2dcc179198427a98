// The undo ring: whole-text snapshots of the active tab in UNDOTOTAL slots,
// stepped through backward and forward with wrap-around.
//
// A snapshot is stored as pieces of shared, immutable buffers (see
// undosnapshot.h). A push compares the chain with the current snapshot: the
// common head and tail are taken over as pieces of that snapshot, and only
// the changed middle gets a buffer of its own. Small pieces next to a change
// join its buffer, so that typing in one place adds a piece only every few
// dozen keys. A snapshot is stored whole again once its piece list grows
// long, or once it would hold on to buffers much larger than itself, so
// that no slot costs more than about twice its own text, and typing costs a
// small buffer and a short piece list per key.
//
// While the chain tells the history of its edits as they happen (see
// core/undotrail.h), the snapshot's list is kept up to date edit by edit,
// and a push takes it as it stands: the comparison is the way for what the
// edits could not tell.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chain.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/undotrail.h"
#include "core/view.h"
#include "platform/platform.h"

int16_t UNDOSTEPBLOCKED = -1;

// ---------------------------------------------------------------- reading the chain
// From the chain's position index.
size_t FUNC_TEXTLENGTH() { return static_cast<size_t>(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), FUNC_PREVCELL(EOC))) + 1; }

namespace {

// A changed stretch of at least this many characters is taken as pieces of
// the text the chain was built from where the chain still reads it there
// (see FUNC_PIECESINPLACE) rather than copied.
constexpr size_t INPLACEMIN = size_t{1} << 20;
// Bytes a snapshot may hold beyond twice its own text before it is stored
// whole again.
constexpr size_t SLACKBYTES = 4096;
// Characters read from the chain at a time while comparing.
constexpr size_t GATHERBLOCK = 4096;

// The number of the last snapshot made.
uint64_t LASTSERIAL = 0;

// ---------------------------------------------------------------- comparing
// The number of equal bytes at the start of X and Y (N bytes each).
size_t FUNC_MATCHFRONT(const char* X, const char* Y, size_t N) {
    constexpr size_t BLOCK = 256;
    size_t I = 0;
    while (I + BLOCK <= N && std::memcmp(X + I, Y + I, BLOCK) == 0) I += BLOCK;
    while (I < N && X[I] == Y[I]) I++;
    return I;
}

// The number of equal bytes at the end of X and Y (N bytes each).
size_t FUNC_MATCHBACK(const char* X, const char* Y, size_t N) {
    constexpr size_t BLOCK = 256;
    size_t I = 0;
    while (I + BLOCK <= N && std::memcmp(X + N - I - BLOCK, Y + N - I - BLOCK, BLOCK) == 0) I += BLOCK;
    while (I < N && X[N - 1 - I] == Y[N - 1 - I]) I++;
    return I;
}

// A place in a snapshot's text: the piece INDEX, and in it, walking
// forward, the bytes already passed, or walking backward, the bytes not yet
// passed.
struct PIECEPLACE {
    size_t INDEX;
    size_t OFFSET;
};

// Compares X (N bytes) with the snapshot's text from PLACE on, walking
// forward; PLACE moves over the equal bytes, whose number is returned.
size_t FUNC_MATCHPIECESFRONT(const UNDOPIECES& PIECES, PIECEPLACE& PLACE, const char* X, size_t N) {
    size_t I = 0;
    while (I < N && PLACE.INDEX < PIECES.size()) {
        const UNDOPIECE& P = PIECES[PLACE.INDEX];
        const size_t TAKE = std::min(N - I, P.LENGTH - PLACE.OFFSET);
        const size_t M = FUNC_MATCHFRONT(X + I, P.BUFFER->data() + P.OFFSET + PLACE.OFFSET, TAKE);
        I += M;
        PLACE.OFFSET += M;
        if (PLACE.OFFSET == P.LENGTH) {
            PLACE.INDEX++;
            PLACE.OFFSET = 0;
        }
        if (M < TAKE) break;
    }
    return I;
}

// Compares X (N bytes) with the snapshot's text before PLACE, walking
// backward from the ends of both; PLACE moves back over the equal bytes,
// whose number is returned. PLACE.INDEX reaches the number of pieces when
// the start of the text is passed.
size_t FUNC_MATCHPIECESBACK(const UNDOPIECES& PIECES, PIECEPLACE& PLACE, const char* X, size_t N) {
    size_t I = 0;
    while (I < N && PLACE.INDEX < PIECES.size()) {
        const UNDOPIECE& P = PIECES[PLACE.INDEX];
        const size_t TAKE = std::min(N - I, PLACE.OFFSET);
        const size_t M = FUNC_MATCHBACK(X + N - I - TAKE, P.BUFFER->data() + P.OFFSET + PLACE.OFFSET - TAKE, TAKE);
        I += M;
        PLACE.OFFSET -= M;
        if (PLACE.OFFSET == 0) {
            PLACE.INDEX = PLACE.INDEX == 0 ? PIECES.size() : PLACE.INDEX - 1;
            if (PLACE.INDEX < PIECES.size()) PLACE.OFFSET = PIECES[PLACE.INDEX].LENGTH;
        }
        if (M < TAKE) break;
    }
    return I;
}

// The length of the common head of the chain's text and the snapshot S, at
// most LIMIT (which neither text is shorter than).
size_t FUNC_CHAINHEAD(const UNDOSNAPSHOT& S, size_t LIMIT) {
    char BLOCK[GATHERBLOCK];
    int32_t K = FUNC_NEXTCELL(BOC);
    const int32_t LAST = FUNC_PREVCELL(EOC);
    PIECEPLACE PLACE{0, 0};
    size_t SAME = 0;
    while (SAME < LIMIT) {
        const size_t GOT = FUNC_GATHERFORWARD(K, LAST, BLOCK, std::min(GATHERBLOCK, LIMIT - SAME));
        const size_t M = FUNC_MATCHPIECESFRONT(*S.PIECES, PLACE, BLOCK, GOT);
        SAME += M;
        if (GOT == 0 || M < GOT) break;
    }
    return SAME;
}

// The length of the common tail of the chain's text and the snapshot S, at
// most LIMIT (which neither text is shorter than).
size_t FUNC_CHAINTAIL(const UNDOSNAPSHOT& S, size_t LIMIT) {
    char BLOCK[GATHERBLOCK];
    int32_t K = FUNC_PREVCELL(EOC);
    const int32_t FIRST = FUNC_NEXTCELL(BOC);
    PIECEPLACE PLACE{S.PIECES->size() - 1, S.PIECES->back().LENGTH};
    size_t SAME = 0;
    while (SAME < LIMIT) {
        const size_t WANT = std::min(GATHERBLOCK, LIMIT - SAME);
        const size_t GOT = FUNC_GATHERBACKWARD(K, FIRST, BLOCK, WANT);
        const size_t M = FUNC_MATCHPIECESBACK(*S.PIECES, PLACE, BLOCK + WANT - GOT, GOT);
        SAME += M;
        if (GOT == 0 || M < GOT) break;
    }
    return SAME;
}

// The length of the common head of the texts of the snapshots A and B, at
// most LIMIT (which neither is shorter than): stretches that the two share
// by their buffers are not read.
size_t FUNC_SHAREDHEAD(const UNDOSNAPSHOT& A, const UNDOSNAPSHOT& B, size_t LIMIT) {
    const UNDOPIECES& PA = *A.PIECES;
    const UNDOPIECES& PB = *B.PIECES;
    PIECEPLACE X{0, 0}, Y{0, 0};
    size_t SAME = 0;
    while (SAME < LIMIT && X.INDEX < PA.size() && Y.INDEX < PB.size()) {
        const UNDOPIECE& U = PA[X.INDEX];
        const UNDOPIECE& V = PB[Y.INDEX];
        const size_t TAKE = std::min({U.LENGTH - X.OFFSET, V.LENGTH - Y.OFFSET, LIMIT - SAME});
        const char* XS = U.BUFFER->data() + U.OFFSET + X.OFFSET;
        const char* YS = V.BUFFER->data() + V.OFFSET + Y.OFFSET;
        const size_t M = XS == YS ? TAKE : FUNC_MATCHFRONT(XS, YS, TAKE);
        SAME += M;
        X.OFFSET += M;
        Y.OFFSET += M;
        if (X.OFFSET == U.LENGTH) X = PIECEPLACE{X.INDEX + 1, 0};
        if (Y.OFFSET == V.LENGTH) Y = PIECEPLACE{Y.INDEX + 1, 0};
        if (M < TAKE) break;
    }
    return SAME;
}

// The length of the common tail of the snapshots A and B, at most LIMIT.
size_t FUNC_SHAREDTAIL(const UNDOSNAPSHOT& A, const UNDOSNAPSHOT& B, size_t LIMIT) {
    const UNDOPIECES& PA = *A.PIECES;
    const UNDOPIECES& PB = *B.PIECES;
    // Places count the pieces from the last and the bytes not yet passed.
    PIECEPLACE X{0, PA.back().LENGTH}, Y{0, PB.back().LENGTH};
    size_t SAME = 0;
    while (SAME < LIMIT && X.INDEX < PA.size() && Y.INDEX < PB.size()) {
        const UNDOPIECE& U = PA[PA.size() - 1 - X.INDEX];
        const UNDOPIECE& V = PB[PB.size() - 1 - Y.INDEX];
        const size_t TAKE = std::min({X.OFFSET, Y.OFFSET, LIMIT - SAME});
        const char* XS = U.BUFFER->data() + U.OFFSET + X.OFFSET - TAKE;
        const char* YS = V.BUFFER->data() + V.OFFSET + Y.OFFSET - TAKE;
        const size_t M = XS == YS ? TAKE : FUNC_MATCHBACK(XS, YS, TAKE);
        SAME += M;
        X.OFFSET -= M;
        Y.OFFSET -= M;
        if (X.OFFSET == 0 && ++X.INDEX < PA.size()) X.OFFSET = PA[PA.size() - 1 - X.INDEX].LENGTH;
        if (Y.OFFSET == 0 && ++Y.INDEX < PB.size()) Y.OFFSET = PB[PB.size() - 1 - Y.INDEX].LENGTH;
        if (M < TAKE) break;
    }
    return SAME;
}

// ---------------------------------------------------------------- what the chain holds
// The snapshot whose text the chain held when the trail's marks of what
// stayed the same were last set (at a push or a load): while it is the
// ring's current slot, the chain differs from it only between the marks.
void SUB_MARKBASE(const UNDOSNAPSHOT& S) { THEUNDOTRAIL.SUB_START(S); }

bool FUNC_MARKEDIS(const UNDOSNAPSHOT& S) { return THEUNDOTRAIL.FUNC_HOLDS(S); }

// The text the chain was last loaded from, kept (not copied) for the first
// push after the load, which then copies only what changed since.
UNDOSNAPSHOT LOADBASE;

// ---------------------------------------------------------------- snapshots
// Appends the text of the pieces to OUT.
void SUB_SPELLPIECES(const UNDOPIECES& PIECES, std::string& OUT) {
    for (const UNDOPIECE& P : PIECES) OUT.append(*P.BUFFER, P.OFFSET, P.LENGTH);
}

// Appends the stretch FROM .. FROM + LENGTH of the snapshot S to OUT as
// pieces (the chunks of S's list that lie wholly inside it shared).
void SUB_APPENDSTRETCH(UNDOPIECEBUILDER& OUT, const UNDOSNAPSHOT& S, size_t FROM, size_t LENGTH) {
    if (S.PIECES) OUT.SUB_ADDSTRETCH(*S.PIECES, FROM, LENGTH);
}

// The text of the stretch FROM .. FROM + LENGTH of the snapshot S.
std::string FUNC_STRETCHTEXT(const UNDOSNAPSHOT& S, size_t FROM, size_t LENGTH) {
    return S.PIECES ? FUNC_PIECESTEXT(*S.PIECES, FROM, LENGTH) : std::string();
}

// Bytes of the distinct buffers among BUFFERS.
size_t FUNC_DISTINCTBYTES(std::vector<const std::string*>& BUFFERS) {
    std::sort(BUFFERS.begin(), BUFFERS.end());
    BUFFERS.erase(std::unique(BUFFERS.begin(), BUFFERS.end()), BUFFERS.end());
    size_t BYTES = 0;
    for (const std::string* B : BUFFERS) BYTES += FUNC_BLOCKBYTES(*B);
    return BYTES;
}

// Bytes held by a piece list: the list and each distinct buffer once.
size_t FUNC_HELDBYTES(const UNDOPIECES& PIECES) {
    std::vector<const std::string*> BUFFERS;
    BUFFERS.reserve(PIECES.size());
    for (const UNDOPIECE& P : PIECES) BUFFERS.push_back(P.BUFFER.get());
    return PIECES.size() * sizeof(UNDOPIECE) + FUNC_DISTINCTBYTES(BUFFERS);
}

// The snapshot of the whole text of the chain, read anew.
UNDOSNAPSHOT FUNC_WHOLESNAPSHOT() { return UNDOSNAPSHOT(FUNC_WHOLETEXT()); }

// The snapshot of the text of N characters that PIECES hold, HELD bounding
// the bytes they hold; stored whole again, in a buffer of its own, when
// the list is long or holds on to much more than its text.
UNDOSNAPSHOT FUNC_SNAPSHOTOF(std::shared_ptr<const UNDOPIECES> PIECES, size_t N, size_t HELD) {
    // The exact count (which reads every buffer) is needed only when the
    // bound comes near the limit.
    const size_t BOUND = 2 * N + SLACKBYTES;
    if (HELD > BOUND) HELD = FUNC_HELDBYTES(*PIECES);
    if (PIECES->size() > FUNC_MOSTPIECES(N) || HELD > BOUND) {
        std::string TEXT;
        TEXT.reserve(N);
        SUB_SPELLPIECES(*PIECES, TEXT);
        return UNDOSNAPSHOT(std::move(TEXT));
    }
    UNDOSNAPSHOT S;
    S.LENGTH = N;
    S.HELD = HELD;
    S.PIECES = std::move(PIECES);
    S.SERIAL = ++LASTSERIAL;
    return S;
}

// The MIDDLE characters of the chain from the cell FROM on as pieces, in
// OUT: where the chain reads them in place from the text it was built from
// (which the history shares), pieces of that text; the others copied into
// one new buffer of ADDED bytes. False, with OUT as it was, when that takes
// more than MOST pieces or the chain ends before.
bool FUNC_PIECESINPLACE(int32_t FROM, size_t MIDDLE, size_t MOST, std::vector<UNDOPIECE>& OUT, size_t& ADDED) {
    const std::shared_ptr<const std::string> BUILT = FUNC_BUILTTEXT();
    if (!BUILT || BUILT->empty()) return false;
    const char* const LOW = BUILT->data();
    std::vector<UNDOPIECE> PIECES;  // the new buffer's pieces without their buffer until it is made
    std::string OWN;
    int32_t K = FROM;
    for (size_t HAD = 0; HAD < MIDDLE;) {
        size_t N = 0;
        const char* SPAN = FUNC_SPANFORWARD(K, MIDDLE - HAD, N);
        if (SPAN != nullptr) {
            if (SPAN < LOW || SPAN + N > LOW + BUILT->size()) return false;
            PIECES.push_back(UNDOPIECE{BUILT, size_t(SPAN - LOW), N});
            HAD += N;
        } else {
            char C = 0;
            if (K == EOC || FUNC_GATHERFORWARD(K, -1, &C, 1) != 1) return false;
            if (!PIECES.empty() && !PIECES.back().BUFFER)
                PIECES.back().LENGTH++;
            else
                PIECES.push_back(UNDOPIECE{nullptr, OWN.size(), 1});
            OWN += C;
            HAD++;
        }
        if (PIECES.size() > MOST) return false;
    }
    ADDED = 0;
    if (!OWN.empty()) {
        const auto BUFFER = std::make_shared<const std::string>(std::move(OWN));
        ADDED = FUNC_BLOCKBYTES(*BUFFER);
        for (UNDOPIECE& P : PIECES)
            if (!P.BUFFER) P.BUFFER = BUFFER;
    }
    OUT.swap(PIECES);
    return true;
}

// The snapshot of the chain's text, sharing with BASE what the two have in
// common; HEAD and TAIL become the lengths of the head and the tail that
// the two texts were found to have in common (0 when BASE is empty).
UNDOSNAPSHOT FUNC_SNAPSHOTCHAIN(const UNDOSNAPSHOT& BASE, size_t& HEAD, size_t& TAIL) {
    HEAD = 0;
    TAIL = 0;
    if (BASE.empty()) return FUNC_WHOLESNAPSHOT();
    // A hand edit the audit takes over is a change like any other.
    SUB_CHAINAUDIT();
    THEUNDOTRAIL.SUB_FOLLOW();
    const size_t N = FUNC_TEXTLENGTH();
    const size_t LIMIT = std::min(N, BASE.LENGTH);
    if (FUNC_MARKEDIS(BASE)) {
        // The chain's edits since BASE tell where the text changed.
        HEAD = std::min(THEUNDOTRAIL.FUNC_HEAD(), LIMIT);
        TAIL = std::min(THEUNDOTRAIL.FUNC_TAIL(), LIMIT - HEAD);
        // And when they were kept as they happened, they are the text.
        size_t HELD = 0;
        if (auto KEPT = THEUNDOTRAIL.FUNC_PIECES(BASE, N, HELD)) return FUNC_SNAPSHOTOF(std::move(KEPT), N, HELD);
    } else {
        // Within repeated characters the change could be placed anywhere
        // along them; it is placed at cursor 1, where keys change the text,
        // so that typing keeps adding to one piece.
        const size_t HEADMOST = FUNC_CHAINHEAD(BASE, LIMIT);
        const size_t GROWTH = N > BASE.LENGTH ? N - BASE.LENGTH : 0;
        const size_t CURSOR = static_cast<size_t>(FUNC_LINEARCOUNT(FUNC_NEXTCELL(BOC), ID1));
        HEAD = std::min(HEADMOST, CURSOR > GROWTH ? CURSOR - GROWTH : 0);
        TAIL = FUNC_CHAINTAIL(BASE, LIMIT - HEAD);
        if (HEAD + TAIL < LIMIT) HEAD = std::min(HEADMOST, LIMIT - TAIL);
    }
    const size_t MIDDLE = N - HEAD - TAIL;
    const size_t MOST = FUNC_MOSTPIECES(N);
    std::string CHANGED;
    // A long changed stretch (edits spread over a long text since it was
    // loaded) is taken as pieces of the loaded text where the chain still
    // reads it there, and only the rest is copied.
    std::vector<UNDOPIECE> INPLACE;
    size_t ADDED = 0;  // bytes of the new buffer
    bool READINPLACE = false;
    if (MIDDLE > 0) {
        const int32_t FROM = FUNC_NTHP(FUNC_NEXTCELL(BOC), static_cast<int32_t>(HEAD + 1));
        if (MIDDLE >= INPLACEMIN && BASE.PIECES->size() < MOST)
            READINPLACE = FUNC_PIECESINPLACE(FROM, MIDDLE, MOST - BASE.PIECES->size(), INPLACE, ADDED);
        if (!READINPLACE) CHANGED = FUNC_PROJECTION(FROM, FUNC_NTHP(FROM, static_cast<int32_t>(MIDDLE)));
    }
    // Only a damaged chain reads differently by count and by links.
    if (!READINPLACE && CHANGED.size() != MIDDLE) {
        HEAD = 0;
        TAIL = 0;
        return FUNC_WHOLESNAPSHOT();
    }

    // Small pieces next to a copied change join its buffer.
    const size_t KEPT = BASE.LENGTH - TAIL;
    const size_t FROM = READINPLACE ? HEAD : FUNC_SMALLPIECESTART(*BASE.PIECES, HEAD);
    const size_t TO = READINPLACE ? KEPT : FUNC_SMALLPIECEEND(*BASE.PIECES, KEPT);
    if (FROM < HEAD) CHANGED.insert(0, FUNC_STRETCHTEXT(BASE, FROM, HEAD - FROM));
    if (TO > KEPT) CHANGED += FUNC_STRETCHTEXT(BASE, KEPT, TO - KEPT);

    UNDOPIECEBUILDER BUILDER;
    SUB_APPENDSTRETCH(BUILDER, BASE, 0, FROM);
    // A piece that continues the one before in the same buffer joins it.
    for (UNDOPIECE& P : INPLACE) BUILDER.SUB_ADD(std::move(P));
    if (!CHANGED.empty()) {
        const size_t LENGTH = CHANGED.size();
        auto BUFFER = std::make_shared<const std::string>(std::move(CHANGED));
        ADDED = FUNC_BLOCKBYTES(*BUFFER);
        BUILDER.SUB_ADD(UNDOPIECE{std::move(BUFFER), 0, LENGTH});
    }
    SUB_APPENDSTRETCH(BUILDER, BASE, TO, BASE.LENGTH - TO);
    const size_t NEWPIECES = BUILDER.FUNC_NEWPIECES();
    auto PIECES = std::make_shared<const UNDOPIECES>(BUILDER.FUNC_DONE());
    // The chunks shared with BASE are counted in BASE.HELD.
    return FUNC_SNAPSHOTOF(
        std::move(PIECES), N,
        BASE.HELD + ADDED + NEWPIECES * sizeof(UNDOPIECE) + PIECES->FUNC_CHUNKCOUNT() * UNDOPIECES::ENTRYBYTES);
}

// The snapshot of the chain's text made from BASE, with the stretch in
// which the two differ noted.
UNDOSNAPSHOT FUNC_STEPSNAPSHOT(const UNDOSNAPSHOT& BASE) {
    size_t HEAD = 0;
    size_t TAIL = 0;
    UNDOSNAPSHOT S = FUNC_SNAPSHOTCHAIN(BASE, HEAD, TAIL);
    S.BASESERIAL = BASE.SERIAL;
    S.CHANGEFROM = HEAD;
    S.CHANGETO = S.LENGTH - TAIL;
    return S;
}

// The ring's table has its slots 1 .. UNDOTOTAL.
void SUB_FITRING() {
    if (UNDOTOTAL < 1) UNDOTOTAL = 1;
    if (UNDODATA.size() != static_cast<size_t>(UNDOTOTAL) + 1) UNDODATA.resize(static_cast<size_t>(UNDOTOTAL) + 1);
    if (UNDOINDEX < 1 || UNDOINDEX > UNDOTOTAL) UNDOINDEX = UNDOTOTAL;
}

// Turns the chain's text into the text of S by replacing only the stretch
// where the two differ, when the chain's marks tell how it differs from
// CURRENT (the slot it was loaded or pushed from); false, with nothing
// changed, when they do not, or when the stretch would not enter the chain
// as the same characters (a TAB or LF, which chain text converts). CURRENT
// and S have their first SAMEHEAD and their last SAMETAIL characters in
// common.
bool FUNC_LOADDIFFERENCE(const UNDOSNAPSHOT& CURRENT, const UNDOSNAPSHOT& S, size_t SAMEHEAD, size_t SAMETAIL) {
    if (!FUNC_MARKEDIS(CURRENT) || !S.PIECES) return false;
    THEUNDOTRAIL.SUB_FOLLOW();
    const size_t N = FUNC_TEXTLENGTH();
    const size_t NS = S.LENGTH;
    const size_t LIMIT = std::min(N, NS);
    size_t HEAD = std::min({THEUNDOTRAIL.FUNC_HEAD(), LIMIT, SAMEHEAD});
    size_t TAIL = std::min({THEUNDOTRAIL.FUNC_TAIL(), LIMIT - HEAD, SAMETAIL});
    size_t GONE = N - HEAD - TAIL;  // cells of the chain to replace
    size_t COMES = NS - HEAD - TAIL;
    if (GONE == 0 && COMES == 0) return true;
    if (GONE == 0 && TAIL == 0) {
        // Text to add at the end goes in before the last cell, which it
        // then replaces.
        if (HEAD == 0) return false;
        HEAD--;
        GONE++;
        COMES++;
    }
    if (GONE == N && COMES == 0) return false;
    // A stretch of most of the text is built faster whole.
    if (GONE + COMES > std::max(N, NS) / 2 + GATHERBLOCK) return false;
    const std::string MIDDLE = FUNC_STRETCHTEXT(S, HEAD, COMES);
    if (MIDDLE.find_first_of("\t\n") != std::string::npos) return false;
    if (TAIL > 0 && !MIDDLE.empty() && MIDDLE.back() == '\r' && FUNC_STRETCHTEXT(S, HEAD + COMES, 1) == "\n")
        return false;
    // The store's own edits: the view and the cursors are placed anew
    // afterwards.
    const int32_t AT = FUNC_NTHP(FUNC_NEXTCELL(BOC), static_cast<int32_t>(HEAD + 1));
    if (GONE == 0) return FUNC_STOREINSERT(MIDDLE, AT);
    const int32_t LAST = FUNC_NTHP(AT, static_cast<int32_t>(GONE));
    if (COMES > 0) FUNC_STOREINSERT(MIDDLE, AT);
    FUNC_STOREUNLINK(AT, LAST);
    return true;
}

// Steps to SLOT and loads its text; a slot never written is not loaded.
// The change is where the two texts differ: stepping BACK, the place is the
// first cell of the change (where it began); stepping forward, the cell
// behind the changed stretch (where the change left it).
UNDOPLACE FUNC_LOADSLOT(int16_t SLOT, bool BACK) {
    const UNDOSNAPSHOT S = UNDODATA[static_cast<size_t>(SLOT)];
    if (S.empty()) {
        UNDOSTEPBLOCKED = 1;
        return UNDOPLACE{};
    }
    UNDOSTEPBLOCKED = -1;
    const UNDOSNAPSHOT CURRENT = UNDODATA[static_cast<size_t>(UNDOINDEX)];
    // The step between the two slots is the newer one's change when it was
    // made from the older one; otherwise the texts are compared.
    const UNDOSNAPSHOT& NEWER = BACK ? CURRENT : S;
    const UNDOSNAPSHOT& OLDER = BACK ? S : CURRENT;
    size_t SAMEHEAD = 0;
    size_t SAMETAIL = 0;
    if (NEWER.BASESERIAL != 0 && NEWER.BASESERIAL == OLDER.SERIAL) {
        SAMEHEAD = NEWER.CHANGEFROM;
        SAMETAIL = NEWER.LENGTH - NEWER.CHANGETO;
    } else if (CURRENT.PIECES) {
        const size_t LIMIT = std::min(CURRENT.LENGTH, S.LENGTH);
        SAMEHEAD = FUNC_SHAREDHEAD(CURRENT, S, LIMIT);
        SAMETAIL = FUNC_SHAREDTAIL(CURRENT, S, LIMIT - SAMEHEAD);
    }
    UNDOINDEX = SLOT;
    SUB_JOURNALSTEP(TABACTIVE, UNDOINDEX, JOURNALSTEPKIND::CURRENT);
    SUB_HISTORYFILELOADED(SLOT);
    // The chain takes S's text: its edits are no step of their own.
    THEUNDOTRAIL.SUB_STOP();
    if (!FUNC_LOADDIFFERENCE(CURRENT, S, SAMEHEAD, SAMETAIL)) SUB_INITTEXTCHAINUSINGUP(std::string(S));
    SUB_MARKBASE(S);
    return UNDOPLACE{true, static_cast<int64_t>(BACK ? SAMEHEAD : S.LENGTH - SAMETAIL), static_cast<int64_t>(SAMEHEAD)};
}

}  // namespace

// First to last cell, read from the sentinels: the text that the walk from
// cursor 1 to either end gives, without relying on cursor 1.
std::string FUNC_WHOLETEXT() { return FUNC_PROJECTION(FUNC_NEXTCELL(BOC), FUNC_PREVCELL(EOC)); }

// ---------------------------------------------------------------- snapshots
namespace {

// A list of the one piece P.
std::shared_ptr<const UNDOPIECES> FUNC_ONEPIECE(UNDOPIECE P) {
    UNDOPIECEBUILDER BUILDER;
    BUILDER.SUB_ADD(std::move(P));
    return std::make_shared<const UNDOPIECES>(BUILDER.FUNC_DONE());
}

}  // namespace

UNDOSNAPSHOT::UNDOSNAPSHOT(const std::string& TEXT) : UNDOSNAPSHOT(std::string(TEXT)) {}

UNDOSNAPSHOT::UNDOSNAPSHOT(std::string&& TEXT) : PIECES(), LENGTH(TEXT.size()) {
    if (TEXT.empty()) return;
    if (TEXT.capacity() > LENGTH + LENGTH / 4 + 64) TEXT.shrink_to_fit();
    auto BUFFER = std::make_shared<const std::string>(std::move(TEXT));
    HELD = FUNC_BLOCKBYTES(*BUFFER) + sizeof(UNDOPIECE);
    SERIAL = ++LASTSERIAL;
    PIECES = FUNC_ONEPIECE(UNDOPIECE{std::move(BUFFER), 0, LENGTH});
}

UNDOSNAPSHOT::UNDOSNAPSHOT(std::shared_ptr<const std::string> BUFFER) : PIECES(), LENGTH(BUFFER ? BUFFER->size() : 0) {
    if (LENGTH == 0) return;
    HELD = FUNC_BLOCKBYTES(*BUFFER) + sizeof(UNDOPIECE);
    SERIAL = ++LASTSERIAL;
    PIECES = FUNC_ONEPIECE(UNDOPIECE{std::move(BUFFER), 0, LENGTH});
}

UNDOSNAPSHOT::UNDOSNAPSHOT(const char* TEXT) : UNDOSNAPSHOT(std::string(TEXT ? TEXT : "")) {}

UNDOSNAPSHOT::operator std::string() const {
    std::string TEXT;
    if (!PIECES) return TEXT;
    TEXT.reserve(LENGTH);
    SUB_SPELLPIECES(*PIECES, TEXT);
    return TEXT;
}

bool operator==(const UNDOSNAPSHOT& A, const std::string& B) {
    if (A.LENGTH != B.size()) return false;
    if (!A.PIECES) return true;
    size_t AT = 0;
    for (const UNDOPIECE& P : *A.PIECES) {
        if (B.compare(AT, P.LENGTH, *P.BUFFER, P.OFFSET, P.LENGTH) != 0) return false;
        AT += P.LENGTH;
    }
    return true;
}

// ---------------------------------------------------------------- the ring
void SUB_PUSHUNDO() {
    SUB_FITRING();
    UNDOSNAPSHOT BASE = UNDODATA[static_cast<size_t>(UNDOINDEX)];
    if (BASE.empty() && FUNC_MARKEDIS(LOADBASE)) {
        // The text as it was loaded is what the first step goes back to.
        BASE = LOADBASE;
        UNDODATA[static_cast<size_t>(UNDOINDEX)] = LOADBASE;
        SUB_HISTORYFILEWRITTEN(UNDOINDEX, true);
        SUB_JOURNALSTEP(TABACTIVE, UNDOINDEX, JOURNALSTEPKIND::LOADED);
    }
    LOADBASE = UNDOSNAPSHOT();
    UNDOINDEX = static_cast<int16_t>(UNDOINDEX % UNDOTOTAL + 1);
    UNDODATA[static_cast<size_t>(UNDOINDEX)] = FUNC_STEPSNAPSHOT(BASE);
    SUB_MARKBASE(UNDODATA[static_cast<size_t>(UNDOINDEX)]);
    SUB_HISTORYFILEWRITTEN(UNDOINDEX, false);
    SUB_JOURNALSTEP(TABACTIVE, UNDOINDEX, JOURNALSTEPKIND::WRITTEN);
}

void SUB_AMENDUNDO() {
    SUB_FITRING();
    const UNDOSNAPSHOT BASE = UNDODATA[static_cast<size_t>(UNDOINDEX)];
    if (BASE.empty()) return SUB_PUSHUNDO();
    UNDOSNAPSHOT S = FUNC_STEPSNAPSHOT(BASE);
    // The slot still stands for one step from the snapshot BASE was made
    // from: its changed stretch takes in BASE's, moved by this change.
    if (BASE.BASESERIAL != 0) {
        const size_t GROWN = S.LENGTH - BASE.LENGTH;  // modulo: a shrink wraps and adds back
        const size_t OLDTO = BASE.CHANGETO <= S.CHANGEFROM                            ? BASE.CHANGETO
                             : BASE.CHANGETO >= BASE.LENGTH - (S.LENGTH - S.CHANGETO) ? BASE.CHANGETO + GROWN
                                                                                      : S.CHANGETO;
        S.CHANGEFROM = std::min(S.CHANGEFROM, BASE.CHANGEFROM);
        S.CHANGETO = std::max(S.CHANGETO, OLDTO);
        S.BASESERIAL = BASE.BASESERIAL;
    }
    UNDODATA[static_cast<size_t>(UNDOINDEX)] = std::move(S);
    SUB_MARKBASE(UNDODATA[static_cast<size_t>(UNDOINDEX)]);
    SUB_HISTORYFILEWRITTEN(UNDOINDEX, false);
    SUB_JOURNALSTEP(TABACTIVE, UNDOINDEX, JOURNALSTEPKIND::WRITTEN);
}

// ---------------------------------------------------------------- steps
namespace {

// The typed run that the current slot holds, while typed keys may still
// join it, and the clock (seconds of the day) at its last key.
bool RUNOPEN = false;
double RUNCLOCK = 0;

// A pause longer than this between two typed keys begins a new step.
constexpr double RUNPAUSE = 1.0;

// Whether the chain still holds the text of the ring's current slot (or,
// with the ring empty, of the loaded text), by its marks: false when that
// is not known.
bool FUNC_CHAINUNCHANGED() {
    SUB_FITRING();
    const UNDOSNAPSHOT& CURRENT = UNDODATA[static_cast<size_t>(UNDOINDEX)];
    const UNDOSNAPSHOT& HELD = CURRENT.empty() ? LOADBASE : CURRENT;
    if (!FUNC_MARKEDIS(HELD)) return false;
    THEUNDOTRAIL.SUB_FOLLOW();
    const size_t N = FUNC_TEXTLENGTH();
    return N == HELD.LENGTH && THEUNDOTRAIL.FUNC_HEAD() >= N;
}

}  // namespace

int64_t HISTORYTYPEDKEYS = 0;

void SUB_HISTORYBREAK() { RUNOPEN = false; }

void SUB_HISTORYFOLLOW() { THEUNDOTRAIL.SUB_FOLLOW(); }

void SUB_HISTORYPUSH() {
    RUNOPEN = false;
    if (UNDOTOGGLE == 1 && !FUNC_CHAINUNCHANGED()) SUB_PUSHUNDO();
}

void SUB_HISTORYTYPED(bool ENDSRUN) {
    HISTORYTYPEDKEYS++;
    if (UNDOTOGGLE != 1) {
        RUNOPEN = false;
        return;
    }
    if (FUNC_CHAINUNCHANGED()) return;
    // The clock of the day: a run does not go on over midnight.
    const double NOW = GetDaySeconds();
    if (RUNOPEN && NOW >= RUNCLOCK && NOW - RUNCLOCK <= RUNPAUSE) {
        SUB_AMENDUNDO();
    } else {
        SUB_PUSHUNDO();
    }
    RUNOPEN = !ENDSRUN;
    RUNCLOCK = NOW;
}

void SUB_UNDOLOADBASE(std::string&& TEXT) {
    // A text that does not turn into chain text where it lies (the empty
    // text, a text with TABs) is read back from the chain instead.
    if (FUNC_CHAINTEXTINPLACE(TEXT) && TEXT.size() == FUNC_TEXTLENGTH()) {
        LOADBASE = UNDOSNAPSHOT(std::move(TEXT));
    } else {
        std::string().swap(TEXT);
        LOADBASE = FUNC_WHOLESNAPSHOT();
    }
    SUB_MARKBASE(LOADBASE);
}

void SUB_UNDOLOADTEXT(std::string&& TEXT, bool READONCE) {
    LOADBASE = UNDOSNAPSHOT();
    SUB_INITTEXTCHAINUSINGUP(std::move(TEXT));
    if (READONCE && UNDOTOGGLE != 1) return;
    // The chain keeps the text it was built from as it is: the history
    // shares it instead of keeping a copy.
    LOADBASE = UNDOSNAPSHOT(FUNC_BUILTTEXT());
    SUB_MARKBASE(LOADBASE);
}

void SUB_UNDOHISTORYON() {
    SUB_FITRING();
    RUNOPEN = false;
    if (!UNDODATA[static_cast<size_t>(UNDOINDEX)].empty() || FUNC_CHAINUNCHANGED()) return;
    // The text as it stands now, sharing what it has in common with the
    // loaded text when that is still kept.
    LOADBASE = FUNC_STEPSNAPSHOT(LOADBASE);
    SUB_MARKBASE(LOADBASE);
}

UNDOPLACE FUNC_UNDOSTEP(bool BACK) {
    SUB_FITRING();
    RUNOPEN = false;
    const int16_t SLOT = BACK ? (UNDOINDEX - 1 <= 0 ? UNDOTOTAL : static_cast<int16_t>(UNDOINDEX - 1))
                              : static_cast<int16_t>(UNDOINDEX % UNDOTOTAL + 1);
    return FUNC_LOADSLOT(SLOT, BACK);
}

void SUB_SINGLEUNDO() {
    const int64_t VIEW = FUNC_VIEWPOSITION();
    const UNDOPLACE P = FUNC_UNDOSTEP(true);
    if (P.LOADED) SUB_PLACEATCHANGE(P.AT, VIEW, P.SAMEHEAD);
}

void SUB_SINGLEREDO() {
    const int64_t VIEW = FUNC_VIEWPOSITION();
    const UNDOPLACE P = FUNC_UNDOSTEP(false);
    if (P.LOADED) SUB_PLACEATCHANGE(P.AT, VIEW, P.SAMEHEAD);
}

void SUB_EMPTYUNDO() {
    THEUNDOTRAIL.SUB_STOP();
    LOADBASE = UNDOSNAPSHOT();
    RUNOPEN = false;
    if (UNDOTOTAL < 1) UNDOTOTAL = 1;
    UNDODATA.assign(static_cast<size_t>(UNDOTOTAL) + 1, UNDOSNAPSHOT());
    UNDOINDEX = UNDOTOTAL;
    UNDOSTEPBLOCKED = -1;
    SUB_HISTORYFILEEMPTIED();
}

// ---------------------------------------------------------------- the rings of the other tabs
namespace {

// The ring of a tab whose text is not in the chain, while it holds a step:
// its slots and the slot that was current. The snapshots share their
// buffers as in the active ring.
struct KEPTRING {
    std::vector<UNDOSNAPSHOT> DATA;
    int16_t INDEX = 0;
};
std::map<int32_t, KEPTRING> KEPTRINGS;

}  // namespace

void SUB_KEEPTABHISTORY(int32_t TAB, bool EMPTIED) {
    KEPTRINGS.erase(TAB);
    SUB_FITRING();
    const bool STEPS = std::any_of(UNDODATA.begin(), UNDODATA.end(), [](const UNDOSNAPSHOT& S) { return !S.empty(); });
    if (STEPS && !EMPTIED)
        KEPTRINGS[TAB] = KEPTRING{std::move(UNDODATA), UNDOINDEX};
    else
        SUB_JOURNALSTEP(TAB, 0, JOURNALSTEPKIND::LETGO);
    SUB_EMPTYUNDO();
}

void SUB_RESTOREHISTORY(const std::vector<std::pair<int16_t, std::string>>& SLOTS, int16_t CURRENT) {
    SUB_EMPTYUNDO();
    for (const auto& [SLOT, TEXT] : SLOTS) {
        if (SLOT < 1 || SLOT > UNDOTOTAL) continue;
        UNDODATA[static_cast<size_t>(SLOT)] = UNDOSNAPSHOT(TEXT);
        UNDOINDEX = SLOT;
        SUB_HISTORYFILEWRITTEN(SLOT, false);
    }
    if (CURRENT >= 1 && CURRENT <= UNDOTOTAL && !UNDODATA[static_cast<size_t>(CURRENT)].empty()) UNDOINDEX = CURRENT;
}

void SUB_TAKETABHISTORY(int32_t TAB) {
    const auto AT = KEPTRINGS.find(TAB);
    if (AT == KEPTRINGS.end()) return;
    KEPTRING RING = std::move(AT->second);
    KEPTRINGS.erase(AT);
    UNDODATA = std::move(RING.DATA);
    UNDOINDEX = RING.INDEX;
    SUB_FITRING();
    // When the chain was built from the current slot's text (nothing changed
    // since its step), the next step is made from that slot edit by edit;
    // otherwise the next push compares.
    const UNDOSNAPSHOT& CURRENT = UNDODATA[static_cast<size_t>(UNDOINDEX)];
    const std::shared_ptr<const std::string> BUILT = FUNC_BUILTTEXT();
    if (!CURRENT.empty() && BUILT && CURRENT == *BUILT && FUNC_TEXTLENGTH() == BUILT->size()) SUB_MARKBASE(CURRENT);
}

void SUB_FORGETTABHISTORIES() { KEPTRINGS.clear(); }

size_t FUNC_KEPTHISTORIES() { return KEPTRINGS.size(); }

std::string FUNC_UNDOSTATUS(const std::string& VERB) {
    const std::string HISTORY = " (History " + std::to_string(UNDOINDEX) + "/" + std::to_string(UNDOTOTAL) + ")";
    if (UNDOSTEPBLOCKED == 1) return "Nothing to " + VERB + ", text kept" + HISTORY;
    return "Received: " + VERB + HISTORY;
}

int64_t FUNC_UNDOMEMORY() {
    std::vector<const UNDOPIECES*> LISTS;
    std::vector<const UNDOCHUNK*> CHUNKS;
    std::vector<const std::string*> BUFFERS;
    const auto SUB_TAKE = [&](const std::shared_ptr<const UNDOPIECES>& L) {
        if (!L) return;
        LISTS.push_back(L.get());
        for (size_t C = 0; C < L->FUNC_CHUNKCOUNT(); ++C) CHUNKS.push_back(&L->FUNC_CHUNK(C));
        for (const UNDOPIECE& P : *L) BUFFERS.push_back(P.BUFFER.get());
    };
    for (const UNDOSNAPSHOT& S : UNDODATA) SUB_TAKE(S.PIECES);
    // The rings of the other tabs.
    size_t KEPTSLOTS = 0;
    for (const auto& [TAB, RING] : KEPTRINGS) {
        KEPTSLOTS += RING.DATA.capacity();
        for (const UNDOSNAPSHOT& S : RING.DATA) SUB_TAKE(S.PIECES);
    }
    SUB_TAKE(LOADBASE.PIECES);
    // The next step in the making.
    SUB_TAKE(THEUNDOTRAIL.FUNC_LIST());
    std::sort(LISTS.begin(), LISTS.end());
    LISTS.erase(std::unique(LISTS.begin(), LISTS.end()), LISTS.end());
    size_t BYTES = (UNDODATA.capacity() + KEPTSLOTS) * sizeof(UNDOSNAPSHOT) + FUNC_DISTINCTBYTES(BUFFERS);
    for (const UNDOPIECES* L : LISTS)
        BYTES += sizeof(*L) + 16 + L->FUNC_CHUNKROOM() * UNDOPIECES::ENTRYBYTES +
                 L->FUNC_TAIL().capacity() * sizeof(UNDOPIECE);
    std::sort(CHUNKS.begin(), CHUNKS.end());
    CHUNKS.erase(std::unique(CHUNKS.begin(), CHUNKS.end()), CHUNKS.end());
    for (const UNDOCHUNK* C : CHUNKS) BYTES += sizeof(*C) + 16 + C->PIECES.capacity() * sizeof(UNDOPIECE);
    return static_cast<int64_t>(BYTES);
}
