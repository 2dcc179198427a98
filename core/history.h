// The text's own history and tabs: the undo ring of whole-text snapshots,
// the steps the editing keys make in it, switching the tab whose text is in
// the chain, and the chain rebuilt from its own text. The tab table and the
// history's switches are declared in core/tabs.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/tabs.h"
#include "core/undosnapshot.h"

// ---------------------------------------------------------------- undo ring
extern std::vector<UNDOSNAPSHOT> UNDODATA;  // 1..UNDOTOTAL (element 0 unused)
// The whole text of the chain, first cell to last.
std::string FUNC_WHOLETEXT();
// 1 when the last undo or redo met a slot never written since the ring was
// emptied: the text was kept and UNDOINDEX stayed; -1 otherwise.
extern int16_t UNDOSTEPBLOCKED;
// Records the whole text in the next slot of the ring (unconditionally; the
// caller checks UNDOTOGGLE). With the ring empty, the loaded text kept for
// the first push (see SUB_UNDOLOADBASE) goes into the current slot first:
// the first step then goes back to the text as it was loaded.
void SUB_PUSHUNDO();
// Records the whole text in the current slot instead, which then holds one
// step more (the next slot when the ring is empty).
void SUB_AMENDUNDO();
// Where a step through the ring changed the text: LOADED when a slot was
// loaded; the position AT (from 0) of the cell cursor 1 goes to, and the
// first SAMEHEAD characters, which the step left as they were.
struct UNDOPLACE {
    bool LOADED = false;
    int64_t AT = 0;
    int64_t SAMEHEAD = 0;
};
// Loads the previous slot (BACK), or the next one, and ends the typed run;
// the cursors and the view are left to the caller. The place is where the
// text changed: after an undo the first cell of the change, after a redo
// the cell behind the changed stretch. A slot never written is not loaded
// (see UNDOSTEPBLOCKED).
UNDOPLACE FUNC_UNDOSTEP(bool BACK);
// The undo and redo keys: the step, then cursor 1 (and cursor 2 on it) and
// the view placed where the text changed (SUB_PLACEATCHANGE): the view keeps
// its start when that start lies before the change and not far above
// cursor 1, else it starts at cursor 1's line; the dispatcher's scrolling
// then brings cursor 1 into view.
void SUB_SINGLEUNDO();
void SUB_SINGLEREDO();
// Empties the ring: every slot empty, UNDOINDEX = UNDOTOTAL.
void SUB_EMPTYUNDO();
// The number of cells of the text in the chain.
size_t FUNC_TEXTLENGTH();
// Called after the chain was loaded from TEXT and the ring emptied: TEXT
// (taken over, not copied) is what the first push compares the chain
// with, so that it copies only what changed since the load, and the text
// the first step goes back to. A TEXT that is not already chain text as it
// lies (the empty text, a text with TABs) is read back from the chain.
void SUB_UNDOLOADBASE(std::string&& TEXT);
// Loads the chain from TEXT (taken over) after the ring was emptied, and
// keeps the text for a first push whenever the history is on: the chain's
// own text as it was built, shared, not a copy. A text READONCE (the file
// named at start-up) is kept only while the history is on; switching the
// history on later copies the text then.
void SUB_UNDOLOADTEXT(std::string&& TEXT, bool READONCE = false);
// Called when the history is switched on: with the ring empty and no loaded
// text kept, the text as it stands is copied now as the first push's base,
// so that the first key after costs no copy of the whole text.
void SUB_UNDOHISTORYON();
// Rebuilds the chain in place from its own text (slots 1..n in list order),
// puts both cursors and the view start on the first cell and lays the text
// out. The undo ring is kept: its snapshots are texts, not cells.
void SUB_CHAINDEFRAG();
// The status of an undo or redo key just handled, VERB "undo" or "redo":
// "Received: undo (History 3/256)", or, when the step was blocked,
// "Nothing to undo, text kept (History 1/256)".
std::string FUNC_UNDOSTATUS(const std::string& VERB);
// Bytes held by the history: the distinct buffers and piece lists of the
// ring, of the loaded text kept for the first push and of the next step
// kept edit by edit.
int64_t FUNC_UNDOMEMORY();

// Each tab keeps its own ring. Sets the active ring aside as tab TAB's
// (let go instead when the tab was EMPTIED, its text the empty tab's, or
// when the ring holds no step) and empties the ring.
void SUB_KEEPTABHISTORY(int32_t TAB, bool EMPTIED);
// After the chain was loaded with tab TAB's text: the ring set aside for TAB
// becomes the active ring again (none: the ring stays empty). When the text
// is the current slot's, the next step is made from it.
void SUB_TAKETABHISTORY(int32_t TAB);
// The active ring made again from a kept session: each slot SLOT holds its
// TEXT, and CURRENT is the current slot (the last given when CURRENT holds
// none). The chain is left as it is.
void SUB_RESTOREHISTORY(const std::vector<std::pair<int16_t, std::string>>& SLOTS, int16_t CURRENT);
// The rings set aside for tabs not in the chain.
size_t FUNC_KEPTHISTORIES();
// Lets the rings of every tab but the active one go (a new start).
void SUB_FORGETTABHISTORIES();

// ---------------------------------------------------------------- steps
// One undo step is one change as the user means it. After a change that is
// a step of its own (an evaluation with its answer, a paste, a cut, a
// deleted selection, a dropped file): with the history on, a snapshot in
// the next slot, unless the text did not change. It ends any typed run.
void SUB_HISTORYPUSH();
// After a typed key (a character, Enter, Tab, Backspace, the Delete of one
// character): with the history on, the key joins the typed run that the
// current slot holds (the slot is recorded again), or, after a pause of
// more than a second or when no run is open, begins a new step. ENDSRUN (a
// line end) closes the run after the key.
void SUB_HISTORYTYPED(bool ENDSRUN = false);
// The typed keys SUB_HISTORYTYPED was told of (with the history on or off):
// the dispatcher sees by it whether a key typed anything.
extern int64_t HISTORYTYPEDKEYS;
// The history takes the chain's changes from its change log (where the
// text stayed the same, and the next step's text kept edit by edit): the
// editing primitives call it after each edit, so that the log keeps next to
// nothing and a push finds the step made.
void SUB_HISTORYFOLLOW();
// Ends the typed run: the next typed key begins a new step. The dispatcher
// calls it for every key that is not typed (movements, commands, the mouse)
// other than the modifier keys.
void SUB_HISTORYBREAK();

// ---------------------------------------------------------------- the tab's file in the history
// Each snapshot of the ring keeps which file went with its text (the MARK of the
// active tab's TABFILE then, 0 for none), so that a step back over a file
// dropped or opened into an empty tab takes the tab's file back with it,
// and a step forward again brings it back (with what it learned meanwhile,
// such as a later write). The ring tells these of its slots:
// a slot written with the text as it stands now (BASE: with the text as it
// was loaded, which goes with the file the history held then),
void SUB_HISTORYFILEWRITTEN(int16_t SLOT, bool BASE);
// a slot loaded (the tab's file becomes the slot's),
void SUB_HISTORYFILELOADED(int16_t SLOT);
// the ring emptied.
void SUB_HISTORYFILEEMPTIED();
// The active tab's file as it stands now goes with the text the history
// holds now: a file taken without a step of the history (the history off,
// start-up).
void SUB_HISTORYFILEHELD();
// Every state of the history that went with file FROM (0: none) goes with
// file TO now: a tab without a file named one ("/write FILE").
void SUB_HISTORYFILEREPLACED(uint64_t FROM, uint64_t TO);

// ---------------------------------------------------------------- tabs
// Stores the chain's text as tab TABACTIVE's with its undo ring (a tab left
// empty lets its ring go), makes N the active tab (below 1 it becomes TOTAL,
// above TOTAL it becomes 1), loads its text and its ring with both cursors
// and the view on the first cell, and lays it out.
void SUB_TABSELECT(int32_t N, int32_t TOTAL);
// Whether TEXT is what an empty tab holds (nothing, or its one blank).
bool FUNC_EMPTYTAB(const std::string& TEXT);
