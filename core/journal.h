// The session journal: every tab's text, its file and the active tab's
// cursors and view, kept in an SQLite database in the save folder's
// "session/" so that the next start brings the session back however this one
// ends. A writer thread takes the change log's records (core/chain.h) and
// commits them; a commit is on the disk at most 0.2 s after a change, and
// the program thread waits for one only where it asks (SUB_JOURNALDURABLE),
// before what may end the process.
//
// The journal of a session is "session-<id>.db" (WAL mode) with a lock file
// "session-<id>.lock" beside it, held (flock) by the running copy that owns
// it: a start takes over the last journal whose copy is gone and goes on
// writing it, and never one that a running copy holds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/tabs.h"

// ---------------------------------------------------------------- the switch
// 1 the session is kept, -1 not ("/session off": the next start is fresh).
extern int16_t SESSIONTOGGLE;

// ---------------------------------------------------------------- reading back
// One tab as the journal holds it.
struct JOURNALTAB {
    int32_t TAB = 0;
    std::string TEXT;  // chain text
    bool HASFILE = false;
    TABFILE FILE;                                // MARK 0: the caller gives it a new one
    int64_t CURSOR1 = 0, CURSOR2 = 0, VIEW = 0;  // positions from 0
    int16_t MODE = -1;                           // CURSORMODE
    // The slots of its history that the journal can give, oldest first,
    // each with the text it held, and the current slot (0: none).
    std::vector<std::pair<int16_t, std::string>> STEPS;
    int16_t CURRENTSTEP = 0;
};
// What a start found in the session folder.
struct JOURNALREAD {
    bool FOUND = false;      // a journal of a copy that is gone was taken over
    bool ORDERLY = false;    // that copy ended through its way out
    bool CUT = false;        // its tail was cut or damaged: restored to its last whole record
    std::string MOVEDASIDE;  // a damaged journal moved aside to this name (empty: none)
    std::string UNREAD;      // tabs whose file changed since: named here
    int32_t ACTIVE = 1;
    std::vector<JOURNALTAB> TABS;  // the tabs that hold text or a file
};
// Opens the session in FOLDER (made 0700 when missing; "" for none): takes
// over the newest journal there whose copy is gone and reads it back, or
// starts a new journal when there is none (or the switch is off: then
// nothing is read and nothing is kept). The writer does not run yet.
JOURNALREAD FUNC_OPENSESSION(const std::string& FOLDER);
// The text a list of changes makes of BASE (each the REMOVED characters at
// AT replaced by CHARS, in order); a change past the text's end is cut to it.
struct JOURNALEDIT {
    int64_t AT = 0;
    int64_t REMOVED = 0;
    std::string CHARS;
};
std::string FUNC_APPLYEDITS(std::string BASE, const std::vector<JOURNALEDIT>& EDITS);

// ---------------------------------------------------------------- keeping
// Starts the writer once the tabs are in place: the tabs KNOWN (read back
// from the journal and left as they were) are not written again; every
// other tab of the standard tabs and of the journal is written now (a tab
// whose text is its file's, untouched, as the file's name and hash only).
void SUB_STARTJOURNAL(const std::vector<int32_t>& KNOWN);
// Once a pass of the main loop, on the program thread: tells the writer of
// new changes and of the active tab's cursors, view and file. Cheap when
// nothing changed.
void SUB_JOURNALPASS();
// Waits until everything done so far is on the disk (or the journal failed,
// or 2 s passed): before an evaluation, a write-back, a peer's keys. FILES
// (before a write-back): the texts kept as their files' names are written
// whole first, while the files are still as they were read.
void SUB_JOURNALDURABLE(bool FILES = false);
// Tab TAB becomes the active tab after tab LEFT (0: none), whose text is
// stored: TAB's stored text is loaded into the chain next.
void SUB_JOURNALTABSWITCH(int32_t LEFT, int32_t TAB);
// The history's slot SLOT of tab TAB: written with the text as it stands
// (or as it was loaded), made the current slot, or the whole ring let go.
enum class JOURNALSTEPKIND : uint8_t { WRITTEN, LOADED, CURRENT, LETGO };
void SUB_JOURNALSTEP(int32_t TAB, int16_t SLOT, JOURNALSTEPKIND KIND);
// Tab TAB's stored text (TABCONTENT) was replaced while it was not active.
void SUB_JOURNALTABTEXT(int32_t TAB);
// Ends the journal: the writer commits what is left, notes an orderly end
// when ORDERLY, and lets the journal and its lock go.
void SUB_ENDJOURNAL(bool ORDERLY);
// Turns the switch off (the journal is ended and removed) or on (a new
// journal is started with every tab). The status to show.
std::string FUNC_SETSESSION(bool ON);
// Cursor 1 and 2, the view start and the selection mode of the active tab
// as the journal held them (positions past the text's end on its last cell).
void SUB_PLACECURSORS(const JOURNALTAB& TAB);
// Said once: "Session not kept: disk full" after a commit failed; else empty.
std::string FUNC_JOURNALNOTE();
// The journal's file (empty when none is kept).
std::string FUNC_JOURNALFILE();
// Bytes the writer holds in memory (its queue and state).
int64_t FUNC_JOURNALMEMORY();
// The tab's text's hash as the tab's file notes it (TABFILE::TEXTHASH).
uint64_t FUNC_JOURNALTEXTHASH(const std::string& TEXT);
