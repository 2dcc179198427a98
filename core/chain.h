// The text chain of the active tab: the chain store and its editing
// primitives, the change log every change of the text is recorded in, and
// the walking routines that read the chain by position (long reads
// included). The text window, the layout and the cursors are declared in
// core/view.h.
//
// A text position is a cell index; -1 means no cell. The text lives in the
// chain's array of slots as a doubly linked list of one-character cells between the head
// sentinel BOC (always 0) and the tail sentinel EOC (the array's upper bound).
// Chain text: one 8-bit character per cell, CR the only line end; a text
// entering the chain has each TAB turned into four blanks and each CR LF or
// lone LF into CR; the empty text is held as one blank cell.
//
// Besides the links, the chain keeps two side structures of its own: a map of
// the free slots (so that the free-slot search costs no walk over the array)
// and a position index over the list (cell counts and CR counts by blocks of
// cells, so that measuring the whole text costs no walk over it). Both follow
// every change made through the routines below. Code that edits the chain by
// hand must keep them current:
//   - a cell taken out of the list is freed with SUB_FREECELL (or a run of
//     cells with SUB_UNLINKRANGE): the free-slot map is the only record of
//     which slots are free;
//   - the character of a text cell is changed with SUB_WRITECELL;
//   - the links are written with SUB_SETNEXTCELL and SUB_SETPREVCELL (the
//     list order is read from them);
//   - after any other change made by hand, SUB_REINDEXCHAIN rebuilds the
//     position index from the links (a walk over the whole text).
// The record itself is the store's own: everything else reads a slot's
// links and character through FUNC_NEXTCELL, FUNC_PREVCELL and
// FUNC_CELLCONTENT, and the size of the array through FUNC_CHAINSIZE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/chainstore.h"

// ---------------------------------------------------------------- records
// The record of the slots (their links and characters) is the store's own,
// in core/chainstore.h: about a byte and a quarter a slot, the links of a
// freshly built text implied by the order of its slots.
// ---------------------------------------------------------------- constants
extern std::string CR;  // the character 13, the only line end of chain text
extern std::string LF;  // the character 10

// ---------------------------------------------------------------- the chain
extern int32_t BOC;         // head sentinel, always 0
extern int32_t EOC;         // tail sentinel and upper bound; grows by SPACECHUNK
extern int32_t SPACECHUNK;  // growth step of the array: 64

// The links and the character of slot K (0 <= K <= EOC): the following
// cell (towards EOC, -1 for none), the preceding cell (towards BOC, -1 for
// none) and the character. A free slot has no links; its character is the
// last it held.
inline int32_t FUNC_NEXTCELL(int32_t K) { return THESTORE.FUNC_NEXT(K); }
inline int32_t FUNC_PREVCELL(int32_t K) { return THESTORE.FUNC_PREV(K); }
inline char FUNC_CELLCONTENT(int32_t K) { return THESTORE.FUNC_CHAR(K); }
// Hand edits of the links (see the note at the top).
inline void SUB_SETNEXTCELL(int32_t K, int32_t N) { THESTORE.SUB_SETNEXT(K, N); }
inline void SUB_SETPREVCELL(int32_t K, int32_t P) { THESTORE.SUB_SETPREV(K, P); }
// A hand edit of the character of slot K, bypassing the index: only a cell
// next to a cursor, which the next audit takes over (SUB_WRITECELL is the
// sound way).
inline void SUB_SETCELLCONTENT(int32_t K, char C) { THESTORE.SUB_SETCHAR(K, C); }
// The slots of the array: EOC + 1 once the chain is built.
inline int64_t FUNC_CHAINSIZE() { return THESTORE.FUNC_SIZE(); }
// Makes the array slots BOC .. EOC, every one cleared (no links, a blank):
// SUB_INITTEXTCHAIN builds a text into it, or a test links one by hand.
void SUB_DIMCHAIN();

// Rebuilds the chain to hold exactly TEXT (as chain text): every slot is
// cleared and the text is linked between the sentinels from slot 1 on. The
// array keeps its size and grows when the text needs more slots. STARTINDEX,
// ID1 and ID2 are left to the caller.
void SUB_INITTEXTCHAIN(const std::string& TEXT);
// The same for a text no longer needed: TEXT becomes the chain's text where
// it lies (made chain text in place when that does not lengthen it), so that
// a large text is never held twice. TEXT is empty afterwards.
void SUB_INITTEXTCHAINUSINGUP(std::string&& TEXT);
// The chain text the chain was last built from, shared and never written
// (the chain's edits since then are kept apart from it): the history keeps
// it as the first snapshot of a loaded text instead of a copy.
std::shared_ptr<const std::string> FUNC_BUILTTEXT();
// Slots the array may have at most: a text that needs more is refused at
// the build (std::bad_alloc, the chain as it was).
constexpr int64_t CHAINMAXSLOTS = INT32_MAX - 1;
// TEXT as chain text: what the chain holds after SUB_INITTEXTCHAIN(TEXT).
std::string FUNC_CHAINTEXT(const std::string& TEXT);
// Turns TEXT into FUNC_CHAINTEXT(TEXT) where it lies, when that does not
// lengthen it (no TAB, not empty); false, with TEXT unchanged, otherwise.
bool FUNC_CHAINTEXTINPLACE(std::string& TEXT);
// Links the cells of TEXT in immediately before cell A. With A = BOC and
// B = EOC it builds the text into the empty chain between the sentinels;
// otherwise B is A's successor and is not used.
void SUB_ASSIMILATESTRING(const std::string& TEXT, int32_t A, int32_t B);
// Whether a long insertion that fills the array lays out the rest of its
// cells at once (true) or step by step (the same slots either way).
extern bool CHAINGROWSATONCE;
// The first free slot from START up to EOC, else the first from 1 up to
// START, else -1. START is at least 1.
int32_t FUNC_NEXTOPENIDENTITY(int32_t START);
// The identity of slot K: K while the slot is in use (a text cell, a former
// tail slot, EOC), 0 for a free slot, for BOC and for no slot of the array.
int32_t FUNC_CELLIDENTITY(int32_t K);
// Inserts TEXT (as chain text) immediately before the text cell K; a cursor
// on K stays on its character behind the new text. When K is STARTINDEX the
// view start moves back by half the text height in display rows. ID1 and
// ID2 are unchanged; nothing is laid out. A K that is no text cell (a
// sentinel, a free slot, -1) inserts nothing. (FUNC_STOREINSERT, then
// SUB_VIEWAFTERINSERT and SUB_WATCHCURSORS; core/editing.cpp.)
void SUB_INSERTSTRING(const std::string& TEXT, int32_t K);
// Removes the text cells A .. B (B is A or follows it) from the list and
// frees them; the cells around the range become neighbours. The text never
// becomes empty: for a range over the whole text, A stays as one blank cell.
// A range that runs backward or names no text cells changes nothing.
// (FUNC_STOREUNLINK, then SUB_WATCHCURSORS; core/editing.cpp.)
void SUB_UNLINKRANGE(int32_t A, int32_t B);
// The store's part of SUB_INSERTSTRING: the text linked in before K, the
// view and the cursors left alone. False, with nothing done, when K is no
// text cell.
bool FUNC_STOREINSERT(const std::string& TEXT, int32_t K);
// The store's part of SUB_UNLINKRANGE: false, with nothing done, for a range
// that runs backward or names no text cells.
bool FUNC_STOREUNLINK(int32_t A, int32_t B);

// ---------------------------------------------------------------- the change log
// Every change of the text goes through one door of the store, which counts
// it (CHAINSERIAL) and appends one record of it to the change log: the
// REMOVED cells from position AT on (from 0, in the text as it stood just
// before the change) were replaced by INSERTED cells. Insertions, cuts,
// written cells, rebuilds (the whole text replaced) and hand edits of a
// watched cell that the audit takes over are told so; a change the store
// cannot tell as an edit (a reindex after hand edits of the links, a cell
// freed by hand, the array cleared) is told as lost: the text after it is
// no longer known from the text before.
struct CHAINCHANGE {
    uint64_t SERIAL = 0;  // CHAINSERIAL once the change was made
    int64_t AT = -1;      // -1 for a lost change
    int64_t REMOVED = 0;
    int64_t INSERTED = 0;
    // The inserted cells as chain text, shared and never written; null
    // while no reader of the log asks for the characters (see
    // SUB_CHANGESTAKEN) or when memory ran out reading them.
    std::shared_ptr<const std::string> CHARS;
    bool FUNC_LOST() const { return AT < 0; }
};
// The number of the last change recorded; every change counts one, so that a
// layout made at one count still holds at the same count.
extern uint64_t CHAINSERIAL;
// The changes recorded after SERIAL, oldest first. The log keeps only what
// its readers have not all taken (below): when it no longer holds every
// change after SERIAL, the first record returned is a lost one.
std::vector<CHAINCHANGE> FUNC_CHANGESSINCE(uint64_t SERIAL);
// The readers of the log. Each holds the serial up to which it has taken the
// changes; the log keeps the records after the lowest of them and drops the
// rest, and without readers it keeps nothing. A reader that falls too far
// behind (more than CHANGELOGRECORDS records or CHANGELOGBYTES inserted
// bytes) loses the oldest of them: its next read begins with a lost record.
// The log may be read from another thread (FUNC_CHANGESSINCE,
// SUB_CHANGESTAKEN); the changes themselves are made on the program thread.
constexpr size_t CHANGELOGRECORDS = size_t{1} << 16;
constexpr int64_t CHANGELOGBYTES = int64_t{1} << 28;
// A new reader that has taken everything up to now; its number.
int32_t FUNC_CHANGEREADER();
// Reader READER has taken the changes up to SERIAL; CHARS: whether it wants
// the inserted characters of the changes to come.
void SUB_CHANGESTAKEN(int32_t READER, uint64_t SERIAL, bool CHARS);
// The reader reads no more.
void SUB_ENDCHANGEREADER(int32_t READER);
// The cells of the text, as the position index counts them (after the
// audit, SUB_CHAINAUDIT, the length of the text).
int64_t FUNC_TEXTCELLS();
// Records kept and the bytes they hold (the characters counted once).
size_t FUNC_CHANGELOGSIZE();
int64_t FUNC_CHANGELOGMEMORY();
// Brings the side structures up to date before they are read or changed:
// rebuilds them when they do not fit the array, and takes over hand edits of
// the watched cells (SUB_CHAINWATCH) that bypassed SUB_WRITECELL (so that
// whoever reads the change log knows of them first).
void SUB_CHAINAUDIT();

// Hand edits (see the note at the top).
// Frees slot K after its cell was (or before it is) linked out of the list;
// the cell's own links must still name its old neighbours.
void SUB_FREECELL(int32_t K);
// Sets the character of the text cell K (an empty text stores a blank).
void SUB_WRITECELL(int32_t K, const std::string& C);
// Rebuilds the position index from the chain's links; the free-slot map is
// kept, or, for an array set up by hand (its size is not the size the
// chain's routines left), made again with every slot that is not linked into
// the text free.
void SUB_REINDEXCHAIN();
// Checks the chain's invariants and its side structures; the empty text
// when all hold, else a description of the first fault found.
std::string FUNC_CHAINCHECK();

// ---------------------------------------------------------------- walking
// Walks follow the links, never step onto a sentinel and clamp at the first
// or the last text cell. EOC + 1 serves as a count that no walk reaches.
// The cell N - 1 steps after X (the last cell when fewer are possible);
// 0 for N of 0 or less and when X is EOC.
int32_t FUNC_NTHP(int32_t X, int32_t N);
// The cell N - 1 steps before X (the first cell when fewer are possible);
// 0 for N of 0 or less.
int32_t FUNC_NTHL(int32_t X, int32_t N);
// Forward steps from A to B; when B does not follow A, the number of cells
// from A to the last cell; never more than LIMIT when LIMIT is at least 1.
int32_t FUNC_LINEARCOUNTPROTO(int32_t A, int32_t B, int32_t LIMIT);
// FUNC_LINEARCOUNTPROTO(A, B, EOC + 1).
int32_t FUNC_LINEARCOUNT(int32_t A, int32_t B);
// The text of the cells A .. B; when B does not follow A, A to the last cell.
std::string FUNC_PROJECTION(int32_t A, int32_t B);
// The number of CR cells from A to B inclusive (A and B may be BOC); when B
// does not follow A, up to the last cell.
int32_t FUNC_COUNTCR(int32_t A, int32_t B);
// The nearest CR cell from the text cell K on (K included) towards the end
// of the text (FORWARD) or towards its start; 0 when there is none. Runs of
// the text without a line end are passed over through the position index.
int32_t FUNC_NEARESTCR(int32_t K, bool FORWARD);
// Reads up to MAX characters forward from the text cell K into OUT,
// stopping after LAST or at the end of the text; K moves on to the next
// cell to read (EOC after LAST or the last cell). Returns their number.
// Along runs of cells in consecutive slots the next slot is known before
// its link is read, which keeps the walk fast.
size_t FUNC_GATHERFORWARD(int32_t& K, int32_t LAST, char* OUT, size_t MAX);
// Reads up to MAX characters backward from the text cell K, stopping after
// FIRST or at the start of the text, into the end of OUT in text order
// (OUT[MAX - 1] is K's character); returns their number. K moves on to the
// next cell to read (BOC after FIRST or the first cell).
size_t FUNC_GATHERBACKWARD(int32_t& K, int32_t FIRST, char* OUT, size_t MAX);
// The characters of the cells from the text cell K on, read where the chain
// keeps them, without a copy: N of them (at most MAX) from the one
// returned, with K moved on to the next cell to read (EOC at the end of the
// text); nullptr (N 0, K as it was) when the chain does not keep K's
// character in such a stretch. A text as it was loaded is one stretch. The
// stretch stays readable while the chain does not change.
const char* FUNC_SPANFORWARD(int32_t& K, size_t MAX, size_t& N);

// ---------------------------------------------------------------- long reads of the chain
// A read of the chain (FUNC_GATHERFORWARD, FUNC_GATHERBACKWARD) of at least
// twice GATHERPART cells is split over up to RENDERTHREADS threads, each
// reading at least GATHERPART cells; the result is exactly that of one
// thread. The row stream and the searches read in pieces of 2 x GATHERPART
// characters, then 4 x GATHERPART, and square rows are counted through the
// index over stretches of GATHERPART / 16 cells or more without a line end.
// Tests lower it to take these ways on small texts.
extern int64_t GATHERPART;

// While a KEPTTEXT lives, the reads of the chain (FUNC_GATHERFORWARD,
// FUNC_GATHERBACKWARD) take the characters of the stretch it holds from it
// rather than from the chain: a key that has read a long stretch of the text
// (a search) keeps it for the moves that follow, which would read it again.
// Whoever makes one vouches that the chain does not change while it lives.
struct KEPTTEXT {
    // The LENGTH characters at TEXT are those at positions FIRST .. FIRST +
    // LENGTH - 1 of the text (from 0); the memory stays the caller's.
    KEPTTEXT(int64_t FIRST, const char* TEXT, int64_t LENGTH);
    ~KEPTTEXT();
    KEPTTEXT(const KEPTTEXT&) = delete;
    KEPTTEXT& operator=(const KEPTTEXT&) = delete;
    int64_t FIRST;
    const char* TEXT;
    int64_t LENGTH;
    KEPTTEXT* OUTER;  // the one that lived before, back when this one ends
};
extern KEPTTEXT* TEXTKEPT;  // the text kept now; nullptr for none
// The characters at positions FROM .. FROM + COUNT - 1 of the text when the
// kept text holds them all, else nullptr.
const char* FUNC_KEPTSPAN(int64_t FROM, int64_t COUNT);
