// The session journal's writer: the program thread queues what the change
// log does not tell (which tab is active, its cursors and file, texts set
// aside); a thread of its own takes the change log's records with them, in
// the order of the changes, and commits them to the database.
#include "core/journal.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/chain.h"
#include "core/chainindex.h"
#include "core/history.h"
#include "core/journalformat.h"
#include "core/view.h"
#include "platform/platform.h"

using namespace journalformat;

namespace {

using CLOCK = std::chrono::steady_clock;

// A commit follows a change by at most this much (and the time a commit
// takes); commits come no closer together than that.
constexpr auto COMMITPACE = std::chrono::milliseconds(100);
// A failed commit is tried again after this.
constexpr auto RETRYPACE = std::chrono::seconds(1);

// What the program thread tells the writer, as of the change SERIAL.
enum class WHAT : uint8_t { META, SWITCH, TEXT, FILEREF, CLEAR, CLOSE, STEP };
struct ITEM {
    WHAT KIND = WHAT::META;
    uint64_t SERIAL = 0;
    int32_t TAB = 0;
    std::shared_ptr<const std::string> TEXT;  // TEXT: the tab's text; FILEREF: the file's path
    int64_t LENGTH = 0;                       // FILEREF
    uint64_t HASH = 0;                        // FILEREF
    int64_t CURSOR1 = 0, CURSOR2 = 0, VIEW = 0;
    int16_t MODE = -1;
    std::shared_ptr<const std::string> FILE;  // META: the packed file, null for none
};
// An item of KIND for tab TAB as of the change made last.
ITEM FUNC_ITEM(WHAT KIND, int32_t TAB) {
    ITEM I;
    I.KIND = KIND;
    I.SERIAL = CHAINSERIAL;
    I.TAB = TAB;
    return I;
}

// The writer's record of a tab.
struct TABSTATE {
    bool KNOWN = false;    // the journal holds the tab's text as it stands
    int64_t BASE = 0;      // bytes of its text record
    int64_t CHANGES = 0;   // bytes of its changes since
    bool FILEREF = false;  // its text record names its file
};
struct STATE {
    std::map<int32_t, TABSTATE> TABS;
    int32_t ACTIVE = 1;
    uint64_t SKIP = 0;      // the serial of the rebuild a tab switch makes
    int64_t NEXTSEQ = 1;    // the next change's number
    bool WANTTEXT = false;  // the active tab's text is needed
    int64_t LOADSEQ = 0;    // the active tab's text as it was loaded: as of this change
};

std::mutex LOCK;
std::condition_variable WAKE, DONE;
std::deque<ITEM> QUEUE;
bool STOP = false;
bool NUDGED = false;
uint64_t REQUESTED = 0, SETTLED = 0;  // durable points asked and met (or failed)
bool FILESASKED = false;              // a durable point asks the texts kept as files to be written
std::thread* WRITER = nullptr;
int32_t READER = -1;
std::atomic<bool> WANTTEXT = false;
std::atomic<bool> FAILED = false;
std::atomic<bool> NOTESAID = false;
std::string FAILURE;  // with LOCK
std::atomic<int64_t> QUEUEBYTES = 0;

// The program thread's last word to the writer.
struct LASTPASS {
    uint64_t SERIAL = ~uint64_t{0};
    int32_t TAB = -1, ID1 = -1, ID2 = -1, START = -1;
    int16_t MODE = 0;
    uint64_t FILEMARK = 0;
    bool DIFFERS = false;
    int64_t WRITTEN = 0;
    std::shared_ptr<const std::string> FILE;
} LAST;

bool FUNC_RUNNING() { return WRITER != nullptr; }

// The hash of each tab's text as the journal holds it when it was last left
// (or written as a whole): a tab that comes back with that text is not
// written again.
std::map<int32_t, uint64_t> LEFTHASH;

void SUB_QUEUE(ITEM&& I) {
    QUEUEBYTES += int64_t(sizeof(ITEM)) + (I.KIND == WHAT::TEXT && I.TEXT ? int64_t(I.TEXT->size()) : 0);
    const std::lock_guard<std::mutex> HOLD(LOCK);
    QUEUE.push_back(std::move(I));
    NUDGED = true;
}

int64_t FUNC_RANKOF(int32_t CELL) {
    int64_t RANK = 0, CRS = 0;
    return FUNC_LOCATECELL(CELL, RANK, CRS) ? RANK : 0;
}

// ---------------------------------------------------------------- the writer's round
// Runs one statement with its values; false on a failure.
template <class BIND>
bool FUNC_RUN(const char* SQL, BIND&& VALUES) {
    STATEMENT S(OPENED.DB, SQL);
    VALUES(S);
    return S.FUNC_STEP() == SQLITE_DONE;
}

bool FUNC_DROPTAB(int32_t TAB, bool ROW) {
    const auto BYTAB = [TAB](STATEMENT& S) { S.SUB_INT(1, TAB); };
    return FUNC_RUN("DELETE FROM texts WHERE tab = ?", BYTAB) && FUNC_RUN("DELETE FROM changes WHERE tab = ?", BYTAB) &&
           (!ROW || FUNC_RUN("DELETE FROM tabs WHERE tab = ?", BYTAB));
}

// A new text record of TAB (whole text, or the file it is), the records
// before it dropped in the same commit.
bool FUNC_WRITETEXT(STATE& S, int32_t TAB, int32_t KIND, const std::string& BODY, int64_t LENGTH, uint64_t HASH) {
    if (!FUNC_DROPTAB(TAB, false)) return false;
    if (!FUNC_RUN("INSERT INTO texts(tab, upto, kind, body, length, hash) VALUES(?, ?, ?, ?, ?, ?)", [&](STATEMENT& Q) {
            Q.SUB_INT(1, TAB);
            Q.SUB_INT(2, S.NEXTSEQ - 1);
            Q.SUB_INT(3, KIND);
            Q.SUB_BLOB(4, BODY);
            Q.SUB_INT(5, LENGTH);
            Q.SUB_INT(6, int64_t(HASH));
        }))
        return false;
    S.TABS[TAB] = TABSTATE{true, KIND == TEXTKIND ? int64_t(BODY.size()) : LENGTH, 0, KIND == FILEKIND};
    return true;
}

bool FUNC_TAKECHANGE(STATE& S, const CHAINCHANGE& C) {
    TABSTATE& T = S.TABS[S.ACTIVE];
    const bool REBUILD = C.SERIAL == S.SKIP;
    if (REBUILD) {
        S.SKIP = 0;
        // The text of a tab the journal holds comes back as it was left.
        if (T.KNOWN) return true;
        if (!C.FUNC_LOST() && C.CHARS && C.AT == 0) return FUNC_WRITETEXT(S, S.ACTIVE, TEXTKIND, *C.CHARS, 0, 0);
    }
    if (C.FUNC_LOST() || (C.INSERTED > 0 && !C.CHARS)) T.KNOWN = false;
    if (!T.KNOWN) {
        S.WANTTEXT = true;
        return true;
    }
    static const std::string NONE;
    const std::string& CHARS = C.CHARS ? *C.CHARS : NONE;
    T.CHANGES += int64_t(CHARS.size()) + 32;
    const int64_t SEQ = S.NEXTSEQ++;
    return FUNC_RUN("INSERT INTO changes(seq, tab, at, removed, body) VALUES(?, ?, ?, ?, ?)", [&](STATEMENT& Q) {
        Q.SUB_INT(1, SEQ);
        Q.SUB_INT(2, S.ACTIVE);
        Q.SUB_INT(3, C.AT);
        Q.SUB_INT(4, C.REMOVED);
        Q.SUB_BLOB(5, CHARS);
    });
}

// A slot of a tab's history: the change its text is as of, and the current
// slot.
bool FUNC_TAKESTEP(const STATE& S, const ITEM& I) {
    const auto KIND = JOURNALSTEPKIND(I.HASH);
    const std::string KEY = "undo:" + std::to_string(I.TAB);
    if (KIND == JOURNALSTEPKIND::LETGO)
        return FUNC_RUN("DELETE FROM steps WHERE tab = ?", [&](STATEMENT& Q) { Q.SUB_INT(1, I.TAB); }) &&
               FUNC_RUN("DELETE FROM meta WHERE key = ?", [&](STATEMENT& Q) { Q.SUB_TEXT(1, KEY); });
    if (KIND != JOURNALSTEPKIND::CURRENT) {
        const int64_t SEQ = KIND == JOURNALSTEPKIND::LOADED ? S.LOADSEQ : S.NEXTSEQ - 1;
        if (!FUNC_RUN("DELETE FROM steps WHERE tab = ? AND slot = ?",
                      [&](STATEMENT& Q) {
                          Q.SUB_INT(1, I.TAB);
                          Q.SUB_INT(2, I.LENGTH);
                      }) ||
            !FUNC_RUN("INSERT INTO steps VALUES(?, ?, ?)", [&](STATEMENT& Q) {
                Q.SUB_INT(1, I.TAB);
                Q.SUB_INT(2, SEQ);
                Q.SUB_INT(3, I.LENGTH);
            }))
            return false;
    }
    return FUNC_RUN("INSERT OR REPLACE INTO meta VALUES(?, ?)", [&](STATEMENT& Q) {
        Q.SUB_TEXT(1, KEY);
        Q.SUB_INT(2, I.LENGTH);
    });
}

bool FUNC_TAKEITEM(STATE& S, const ITEM& I) {
    switch (I.KIND) {
        case WHAT::SWITCH:
            S.ACTIVE = I.TAB;
            S.LOADSEQ = S.NEXTSEQ - 1;
            // A tab whose text changed while it was not active is written anew.
            if (I.LENGTH == 0) S.TABS[I.TAB].KNOWN = false;
            S.SKIP = I.SERIAL + 1;
            return true;
        case WHAT::TEXT:
            if (I.TAB == S.ACTIVE) S.WANTTEXT = false;
            return FUNC_WRITETEXT(S, I.TAB, TEXTKIND, *I.TEXT, 0, 0);
        case WHAT::FILEREF:
            return FUNC_WRITETEXT(S, I.TAB, FILEKIND, *I.TEXT, I.LENGTH, I.HASH);
        case WHAT::CLEAR:
            S.TABS[I.TAB] = TABSTATE{true, 0, 0};
            return FUNC_DROPTAB(I.TAB, true);
        case WHAT::STEP:
            return FUNC_TAKESTEP(S, I);
        case WHAT::CLOSE:
            return FUNC_RUN("INSERT OR REPLACE INTO meta VALUES('end', 'closed')", [](STATEMENT&) {});
        case WHAT::META:
            break;
    }
    // The tab's row: its file, and the cursors and view of the active tab.
    static const std::string NOFILE;
    return FUNC_RUN("INSERT OR REPLACE INTO tabs VALUES(?, ?, ?, ?, ?, ?)",
                    [&](STATEMENT& Q) {
                        Q.SUB_INT(1, I.TAB);
                        Q.SUB_INT(2, I.CURSOR1);
                        Q.SUB_INT(3, I.CURSOR2);
                        Q.SUB_INT(4, I.VIEW);
                        Q.SUB_INT(5, I.MODE);
                        Q.SUB_BLOB(6, I.FILE ? *I.FILE : NOFILE);
                    }) &&
           FUNC_RUN("INSERT OR REPLACE INTO meta VALUES('active', ?)", [&](STATEMENT& Q) { Q.SUB_INT(1, I.TAB); });
}

// Tabs whose changes outgrew their text get a new text record in their
// place (the old one goes in the same commit: it stays until the new one
// is on the disk).
bool FUNC_FOLD(STATE& S, bool FILES) {
    for (auto& [TAB, T] : S.TABS) {
        const bool OUTGROWN = T.CHANGES > std::max<int64_t>(T.BASE, 1 << 16);
        if (!T.KNOWN || !(OUTGROWN || (FILES && T.FILEREF))) continue;
        std::string TEXT;
        bool UNREAD = false;
        if (!FUNC_READTABTEXT(OPENED.DB, TAB, TEXT, UNREAD)) continue;
        if (!FUNC_WRITETEXT(S, TAB, TEXTKIND, TEXT, 0, 0)) return false;
    }
    return true;
}

// One commit: the changes up to the newest read, with the items queued up
// to them. False when it failed (nothing of it is kept).
bool FUNC_ROUND(STATE& S, uint64_t& TAKEN, std::deque<ITEM>& HELD, bool FILES) {
    const std::vector<CHAINCHANGE> CHANGES = FUNC_CHANGESSINCE(TAKEN);
    const uint64_t UPTO = CHANGES.empty() ? TAKEN : CHANGES.back().SERIAL;
    {
        const std::lock_guard<std::mutex> HOLD(LOCK);
        while (!QUEUE.empty() && QUEUE.front().SERIAL <= UPTO) {
            HELD.push_back(std::move(QUEUE.front()));
            QUEUE.pop_front();
        }
    }
    if (CHANGES.empty() && HELD.empty() && !FILES) return true;
    STATE NEXT = S;
    bool OK = sqlite3_exec(OPENED.DB, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (OK && OPENED.FRESH && S.NEXTSEQ == 1)
        OK = FUNC_RUN("INSERT OR REPLACE INTO meta VALUES('end', 'open')", [](STATEMENT&) {});
    // The items as of a serial come after the changes up to it.
    size_t K = 0;
    for (const CHAINCHANGE& C : CHANGES) {
        for (; OK && K < HELD.size() && HELD[K].SERIAL < C.SERIAL; K++) OK = FUNC_TAKEITEM(NEXT, HELD[K]);
        if (OK) OK = FUNC_TAKECHANGE(NEXT, C);
    }
    for (; OK && K < HELD.size(); K++) OK = FUNC_TAKEITEM(NEXT, HELD[K]);
    if (OK) OK = FUNC_FOLD(NEXT, FILES);
    if (OK) OK = sqlite3_exec(OPENED.DB, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!OK) {
        const int CODE = sqlite3_extended_errcode(OPENED.DB) & 0xff;
        const std::string WHY = CODE == SQLITE_FULL ? "disk full" : sqlite3_errstr(CODE);
        sqlite3_exec(OPENED.DB, "ROLLBACK", nullptr, nullptr, nullptr);
        const std::lock_guard<std::mutex> HOLD(LOCK);
        FAILURE = WHY;
        return false;
    }
    int64_t FREED = 0;
    for (const ITEM& I : HELD)
        FREED += int64_t(sizeof(ITEM)) + (I.KIND == WHAT::TEXT && I.TEXT ? int64_t(I.TEXT->size()) : 0);
    QUEUEBYTES -= FREED;
    HELD.clear();
    NEXT.SKIP = NEXT.SKIP > UPTO ? NEXT.SKIP : 0;
    S = NEXT;
    TAKEN = UPTO;
    SUB_CHANGESTAKEN(READER, TAKEN, true);
    if (S.WANTTEXT) WANTTEXT = true;
    return true;
}

void SUB_WRITERLOOP(STATE S, uint64_t TAKEN) {
    std::deque<ITEM> HELD;  // taken from the queue, not yet committed
    CLOCK::time_point LASTCOMMIT = CLOCK::now() - COMMITPACE;
    bool RETRY = false;
    for (;;) {
        uint64_t TICKET = 0;
        bool ENDING = false, FILES = false;
        {
            std::unique_lock<std::mutex> HOLD(LOCK);
            WAKE.wait(HOLD, [] { return STOP || NUDGED || REQUESTED > SETTLED; });
            // Commits keep their pace unless a durable point waits.
            const auto PACE = LASTCOMMIT + (RETRY ? RETRYPACE : COMMITPACE);
            WAKE.wait_until(HOLD, PACE, [] { return STOP || REQUESTED > SETTLED; });
            NUDGED = false;
            TICKET = REQUESTED;
            ENDING = STOP;
            FILES = FILESASKED;
            FILESASKED = false;
        }
        // The pace counts from the commit's start: a change made while a
        // slow sync runs waits for that sync and its own, not a pace more.
        LASTCOMMIT = CLOCK::now();
        RETRY = !FUNC_ROUND(S, TAKEN, HELD, FILES);
        if (RETRY) FAILED = true;
        {
            const std::lock_guard<std::mutex> HOLD(LOCK);
            SETTLED = std::max(SETTLED, TICKET);
        }
        DONE.notify_all();
        if (ENDING) return;
    }
}

void SUB_STOPWRITER() {
    if (!WRITER) return;
    {
        const std::lock_guard<std::mutex> HOLD(LOCK);
        STOP = true;
    }
    WAKE.notify_all();
    WRITER->join();
    delete WRITER;
    WRITER = nullptr;
    SUB_ENDCHANGEREADER(READER);
    READER = -1;
}

// The packed file of tab TAB (null for none).
std::shared_ptr<const std::string> FUNC_FILEOF(int32_t TAB) {
    const auto AT = TABFILES.find(TAB);
    return AT == TABFILES.end() ? nullptr : std::make_shared<const std::string>(FUNC_PACKFILE(AT->second));
}

void SUB_ATEXIT() { SUB_ENDJOURNAL(false); }

// A child made by fork has no writer: it lets the parent's journal be
// (the lock stays the parent's) and starts with none.
void SUB_FORGETINCHILD() {
    if (!WRITER && !OPENED.DB) return;
    new (&LOCK) std::mutex();
    new (&WAKE) std::condition_variable();
    new (&DONE) std::condition_variable();
    WRITER = nullptr;
    READER = -1;
    if (OPENED.LOCK >= 0) close(OPENED.LOCK);
    OPENED = OPENJOURNAL{};
}

// Queues tab TAB's text as it stands (the active tab's from the chain).
void SUB_QUEUETEXT(int32_t TAB) {
    ITEM I = FUNC_ITEM(WHAT::TEXT, TAB);
    I.TEXT = std::make_shared<const std::string>(TAB == TABACTIVE ? FUNC_WHOLETEXT() : TABCONTENT[size_t(TAB)]);
    if (TAB != TABACTIVE) LEFTHASH[TAB] = FUNC_JOURNALTEXTHASH(*I.TEXT);
    SUB_QUEUE(std::move(I));
}

// Starts the writer with every tab but KNOWN queued; FRESHFILES: a tab with
// a file holds the file's text as read.
void SUB_BEGIN(const std::vector<int32_t>& KNOWN, bool FRESHFILES) {
    if (!OPENED.DB || SESSIONTOGGLE != 1) return;
    static bool HOOKED = false;
    if (!HOOKED) {
        std::atexit(SUB_ATEXIT);
        pthread_atfork(nullptr, nullptr, SUB_FORGETINCHILD);
    }
    HOOKED = true;
    STOP = false;
    NUDGED = false;
    FAILED = false;
    NOTESAID = false;
    WANTTEXT = false;
    QUEUE.clear();
    QUEUEBYTES = 0;
    LAST = LASTPASS{};
    STATE S;
    S.ACTIVE = TABACTIVE;
    {
        STATEMENT SEQ(OPENED.DB,
                      "SELECT max(ifnull((SELECT max(seq) FROM changes), 0),"
                      " ifnull((SELECT max(upto) FROM texts), 0))");
        if (SEQ.FUNC_STEP() == SQLITE_ROW) S.NEXTSEQ = SEQ.FUNC_COLUMNINT(0) + 1;
    }
    S.LOADSEQ = S.NEXTSEQ - 1;
    // Every tab the journal holds that is not kept as it is goes.
    std::vector<int32_t> HELD;
    {
        STATEMENT TABS(OPENED.DB, "SELECT tab FROM texts UNION SELECT tab FROM tabs");
        while (TABS.FUNC_STEP() == SQLITE_ROW) HELD.push_back(int32_t(TABS.FUNC_COLUMNINT(0)));
    }
    LEFTHASH.clear();
    for (const int32_t TAB : KNOWN) {
        // What the journal holds of the tab: its text record and changes.
        TABSTATE T{true, 0, 0, false};
        STATEMENT BASE(OPENED.DB,
                       "SELECT kind, length, length(body), upto FROM texts WHERE tab = ? ORDER BY id DESC LIMIT 1");
        BASE.SUB_INT(1, TAB);
        int64_t UPTO = 0;
        if (BASE.FUNC_STEP() == SQLITE_ROW) {
            T.FILEREF = BASE.FUNC_COLUMNINT(0) == FILEKIND;
            T.BASE = BASE.FUNC_COLUMNINT(T.FILEREF ? 1 : 2);
            UPTO = BASE.FUNC_COLUMNINT(3);
        }
        STATEMENT SINCE(OPENED.DB, "SELECT total(length(body)) + 32 * count(*) FROM changes WHERE tab = ? AND seq > ?");
        SINCE.SUB_INT(1, TAB);
        SINCE.SUB_INT(2, UPTO);
        if (SINCE.FUNC_STEP() == SQLITE_ROW) T.CHANGES = SINCE.FUNC_COLUMNINT(0);
        S.TABS[TAB] = T;
        if (TAB != TABACTIVE && size_t(TAB) < TABCONTENT.size())
            LEFTHASH[TAB] = FUNC_JOURNALTEXTHASH(TABCONTENT[size_t(TAB)]);
    }
    for (const int32_t TAB : HELD)
        if (!S.TABS.count(TAB)) SUB_QUEUE(FUNC_ITEM(WHAT::CLEAR, TAB));
    const int32_t LASTTAB = std::max<int32_t>(TABSTANDARDTOTAL, TABACTIVE);
    for (int32_t TAB = 1; TAB <= LASTTAB && size_t(TAB) < TABCONTENT.size(); TAB++) {
        if (S.TABS.count(TAB)) continue;
        const auto FILE = TABFILES.find(TAB);
        const bool ACTIVE = TAB == TABACTIVE;
        if (FRESHFILES && FILE != TABFILES.end() && FILE->second.TEXTLENGTH >= 0) {
            ITEM I = FUNC_ITEM(WHAT::FILEREF, TAB);
            I.TEXT = std::make_shared<const std::string>(FILE->second.PATH);
            I.LENGTH = FILE->second.TEXTLENGTH;
            I.HASH = FILE->second.TEXTHASH;
            if (!ACTIVE) LEFTHASH[TAB] = I.HASH;
            SUB_QUEUE(std::move(I));
        } else if (ACTIVE || !TABCONTENT[size_t(TAB)].empty() || FILE != TABFILES.end()) {
            SUB_QUEUETEXT(TAB);
        } else {
            S.TABS[TAB] = TABSTATE{true, 0, 0};
            LEFTHASH[TAB] = FUNC_JOURNALTEXTHASH(TABCONTENT[size_t(TAB)]);
            continue;
        }
        if (!ACTIVE) {
            ITEM I = FUNC_ITEM(WHAT::META, TAB);
            I.FILE = FUNC_FILEOF(TAB);
            SUB_QUEUE(std::move(I));
        }
    }
    READER = FUNC_CHANGEREADER();
    SUB_CHANGESTAKEN(READER, CHAINSERIAL, true);
    REQUESTED = SETTLED = 0;
    WRITER = new std::thread(SUB_WRITERLOOP, std::move(S), CHAINSERIAL);
    SUB_JOURNALPASS();
}

}  // namespace

void SUB_STARTJOURNAL(const std::vector<int32_t>& KNOWN) { SUB_BEGIN(KNOWN, true); }

namespace {

// The cursors and the view are told at most every META apart while only
// they and the text move (their positions cost a walk of a block of the
// index each), at once when the tab or its file changes or a durable point
// asks (FORCE).
constexpr auto METAPACE = std::chrono::milliseconds(40);
CLOCK::time_point LASTMETA;

void SUB_PASS(bool FORCE) {
    if (!FUNC_RUNNING()) return;
    bool NUDGE = CHAINSERIAL != LAST.SERIAL;
    if (WANTTEXT.exchange(false)) {
        SUB_QUEUETEXT(TABACTIVE);
        NUDGE = true;
    }
    const auto FILE = TABFILES.find(TABACTIVE);
    const bool HASFILE = FILE != TABFILES.end();
    const uint64_t MARK = HASFILE ? FILE->second.MARK : 0;
    const bool DIFFERS = HASFILE && FILE->second.DIFFERS;
    const int64_t WRITTEN = HASFILE ? FILE->second.STAMP.MODIFIED ^ FILE->second.TEXTLENGTH : 0;
    if (NUDGE || TABACTIVE != LAST.TAB || ID1 != LAST.ID1 || ID2 != LAST.ID2 || STARTINDEX != LAST.START ||
        CURSORMODE != LAST.MODE || MARK != LAST.FILEMARK || DIFFERS != LAST.DIFFERS || WRITTEN != LAST.WRITTEN) {
        const bool FILECHANGED =
            MARK != LAST.FILEMARK || DIFFERS != LAST.DIFFERS || WRITTEN != LAST.WRITTEN || TABACTIVE != LAST.TAB;
        const CLOCK::time_point NOW = CLOCK::now();
        if (!FORCE && !FILECHANGED && NOW - LASTMETA < METAPACE) {
            if (NUDGE) WAKE.notify_one();
            return;
        }
        LASTMETA = NOW;
        if (FILECHANGED) LAST.FILE = FUNC_FILEOF(TABACTIVE);
        ITEM I = FUNC_ITEM(WHAT::META, TABACTIVE);
        I.CURSOR1 = FUNC_RANKOF(ID1);
        I.CURSOR2 = FUNC_RANKOF(ID2);
        I.VIEW = FUNC_RANKOF(STARTINDEX);
        I.MODE = CURSORMODE;
        I.FILE = LAST.FILE;
        SUB_QUEUE(std::move(I));
        const std::shared_ptr<const std::string> KEEP = LAST.FILE;
        LAST = LASTPASS{CHAINSERIAL, TABACTIVE, ID1, ID2, STARTINDEX, CURSORMODE, MARK, DIFFERS, WRITTEN, KEEP};
        NUDGE = true;
    }
    if (NUDGE) WAKE.notify_one();
}

}  // namespace

void SUB_JOURNALPASS() { SUB_PASS(false); }

void SUB_JOURNALDURABLE(bool FILES) {
    if (!FUNC_RUNNING()) return;
    SUB_PASS(true);
    std::unique_lock<std::mutex> HOLD(LOCK);
    const uint64_t TICKET = ++REQUESTED;
    FILESASKED = FILESASKED || FILES;
    WAKE.notify_one();
    DONE.wait_for(HOLD, std::chrono::seconds(2), [TICKET] { return SETTLED >= TICKET; });
}

void SUB_JOURNALTABSWITCH(int32_t LEFT, int32_t TAB) {
    if (!FUNC_RUNNING()) return;
    if (LEFT >= 1 && size_t(LEFT) < TABCONTENT.size()) LEFTHASH[LEFT] = FUNC_JOURNALTEXTHASH(TABCONTENT[size_t(LEFT)]);
    ITEM I = FUNC_ITEM(WHAT::SWITCH, TAB);
    const auto WAS = LEFTHASH.find(TAB);
    I.LENGTH = WAS != LEFTHASH.end() && size_t(TAB) < TABCONTENT.size() &&
               WAS->second == FUNC_JOURNALTEXTHASH(TABCONTENT[size_t(TAB)]);
    SUB_QUEUE(std::move(I));
}

void SUB_JOURNALSTEP(int32_t TAB, int16_t SLOT, JOURNALSTEPKIND KIND) {
    if (!FUNC_RUNNING()) return;
    ITEM I = FUNC_ITEM(WHAT::STEP, TAB);
    I.LENGTH = SLOT;
    I.HASH = uint64_t(KIND);
    SUB_QUEUE(std::move(I));
}

void SUB_JOURNALTABTEXT(int32_t TAB) {
    if (FUNC_RUNNING() && TAB != TABACTIVE && TAB >= 1 && size_t(TAB) < TABCONTENT.size()) SUB_QUEUETEXT(TAB);
}

void SUB_ENDJOURNAL(bool ORDERLY) {
    if (FUNC_RUNNING()) {
        if (ORDERLY) SUB_QUEUE(FUNC_ITEM(WHAT::CLOSE, 0));
        SUB_JOURNALDURABLE();
        SUB_STOPWRITER();
    }
    SUB_CLOSEOPENED();
}

std::string FUNC_SETSESSION(bool ON) {
    const std::string FOLDER = SESSIONFOLDER;
    if (FOLDER.empty()) return "Session not kept: no folder for it";
    if (ON) {
        if (FUNC_RUNNING()) return "Session kept";
        RemoveFile(FOLDER + "off");
        SESSIONTOGGLE = 1;
        if (!FUNC_MAKEJOURNAL(FOLDER)) return "Session not kept: " + GetFileErrorText();
        SUB_BEGIN({}, false);
        return "Session kept";
    }
    {
        const std::string PATH = OPENED.PATH;
        SUB_ENDJOURNAL(false);
        SESSIONTOGGLE = -1;
        if (!PATH.empty()) {
            for (const char* PART : {"", "-wal", "-shm"}) std::remove((PATH + PART).c_str());
            std::remove((PATH.substr(0, PATH.size() - 3) + ".lock").c_str());
        }
        if (!FOLDER.empty()) WritePrivateFile(FOLDER + "off", {});
        return "Session off: the next start is fresh";
    }
}

void SUB_PLACECURSORS(const JOURNALTAB& TAB) {
    ID1 = FUNC_CELLATRANK(TAB.CURSOR1);
    ID2 = FUNC_CELLATRANK(TAB.CURSOR2);
    STARTINDEX = FUNC_CELLATRANK(TAB.VIEW);
    CURSORMODE = TAB.MODE;
}

std::string FUNC_JOURNALNOTE() {
    if (!FAILED || NOTESAID.exchange(true)) return "";
    const std::lock_guard<std::mutex> HOLD(LOCK);
    return "Session not kept: " + FAILURE;
}

int64_t FUNC_JOURNALMEMORY() { return QUEUEBYTES + FUNC_CHANGELOGMEMORY(); }
