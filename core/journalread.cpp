// The session journal read back: the journal of a copy that is gone found
// and taken over (its lock), its tail checked, its tabs rebuilt from their
// text records and changes; a journal that cannot be read is moved aside,
// and a new one is made.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "core/chain.h"
#include "core/filetext.h"
#include "core/history.h"
#include "core/journalformat.h"
#include "platform/platform.h"

int16_t SESSIONTOGGLE = 1;

namespace journalformat {

OPENJOURNAL OPENED;
std::string SESSIONFOLDER;

void SUB_CLOSEOPENED() {
    if (OPENED.DB) sqlite3_close(OPENED.DB);
    if (OPENED.LOCK >= 0) close(OPENED.LOCK);
    OPENED = OPENJOURNAL{};
}

namespace {

// ---------------------------------------------------------------- packing a tab's file
void SUB_PUTINT(std::string& OUT, int64_t V) { OUT.append(reinterpret_cast<const char*>(&V), sizeof V); }
void SUB_PUTTEXT(std::string& OUT, const std::string& T) {
    SUB_PUTINT(OUT, int64_t(T.size()));
    OUT += T;
}
struct UNPACKER {
    const std::string& IN;
    size_t AT = 0;
    bool OK = true;
    int64_t FUNC_INT() {
        int64_t V = 0;
        if (AT + sizeof V > IN.size()) {
            OK = false;
            return 0;
        }
        std::memcpy(&V, IN.data() + AT, sizeof V);
        AT += sizeof V;
        return V;
    }
    std::string FUNC_TEXT() {
        const int64_t N = FUNC_INT();
        if (!OK || N < 0 || AT + size_t(N) > IN.size()) {
            OK = false;
            return {};
        }
        std::string T = IN.substr(AT, size_t(N));
        AT += size_t(N);
        return T;
    }
};

}  // namespace

std::string FUNC_PACKFILE(const TABFILE& F) {
    std::string OUT = "F1";
    SUB_PUTTEXT(OUT, F.PATH);
    SUB_PUTTEXT(OUT, F.NAME);
    const FILEFORM& M = F.FORM;
    for (const int64_t V :
         {int64_t(M.UTF8), int64_t(M.UTF8KEPT), int64_t(M.BOM), int64_t(M.ENDS), int64_t(M.FINALEND), M.SIZE, M.BEYOND,
          M.OUTSIDE, M.TABS, M.NULS, M.CONTROLS, M.CUT, int64_t(M.ENDMARK), M.LASTENDS})
        SUB_PUTINT(OUT, V);
    const FILESTAMP& S = F.STAMP;
    for (const int64_t V : {int64_t(S.EXISTS), int64_t(S.DEVICE), int64_t(S.INODE), S.SIZE, S.MODIFIED, int64_t(S.MODE),
                            int64_t(S.OWNER), int64_t(S.GROUP), int64_t(S.HASHED), int64_t(S.HASH)})
        SUB_PUTINT(OUT, V);
    for (const int64_t V : {int64_t(F.CLOSINGBLANK), F.TEXTLENGTH, int64_t(F.TEXTHASH), int64_t(F.DIFFERS)})
        SUB_PUTINT(OUT, V);
    return OUT;
}

bool FUNC_UNPACKFILE(const std::string& VALUE, TABFILE& F) {
    if (VALUE.rfind("F1", 0) != 0) return false;
    UNPACKER U{VALUE, 2};
    F = TABFILE{};
    F.PATH = U.FUNC_TEXT();
    F.NAME = U.FUNC_TEXT();
    FILEFORM& M = F.FORM;
    M.UTF8 = U.FUNC_INT() != 0;
    M.UTF8KEPT = U.FUNC_INT() != 0;
    M.BOM = U.FUNC_INT() != 0;
    M.ENDS = LINEENDS(std::clamp<int64_t>(U.FUNC_INT(), 0, int64_t(LINEENDS::MIXED)));
    M.FINALEND = U.FUNC_INT() != 0;
    for (int64_t* V : {&M.SIZE, &M.BEYOND, &M.OUTSIDE, &M.TABS, &M.NULS, &M.CONTROLS, &M.CUT}) *V = U.FUNC_INT();
    M.ENDMARK = U.FUNC_INT() != 0;
    M.LASTENDS = U.FUNC_INT();
    FILESTAMP& S = F.STAMP;
    S.EXISTS = U.FUNC_INT() != 0;
    S.DEVICE = uint64_t(U.FUNC_INT());
    S.INODE = uint64_t(U.FUNC_INT());
    S.SIZE = U.FUNC_INT();
    S.MODIFIED = U.FUNC_INT();
    S.MODE = uint32_t(U.FUNC_INT());
    S.OWNER = uint32_t(U.FUNC_INT());
    S.GROUP = uint32_t(U.FUNC_INT());
    S.HASHED = U.FUNC_INT() != 0;
    S.HASH = uint64_t(U.FUNC_INT());
    F.CLOSINGBLANK = U.FUNC_INT() != 0;
    F.TEXTLENGTH = U.FUNC_INT();
    F.TEXTHASH = uint64_t(U.FUNC_INT());
    F.DIFFERS = U.FUNC_INT() != 0;
    return U.OK && !F.PATH.empty();
}

// ---------------------------------------------------------------- a tab's text
namespace {

// The slots of tab TAB's history that the text BASE (as of the change UPTO)
// and its changes EDITS (numbered SEQS) can give: from the current slot
// back while each slot's text is older than the one after it.
void SUB_READSTEPS(sqlite3* DB, int32_t TAB, int64_t UPTO, const std::string& BASE,
                   const std::vector<JOURNALEDIT>& EDITS, const std::vector<int64_t>& SEQS, JOURNALTAB& OUT) {
    STATEMENT CURRENT(DB, "SELECT value FROM meta WHERE key = ?");
    CURRENT.SUB_TEXT(1, "undo:" + std::to_string(TAB));
    if (CURRENT.FUNC_STEP() != SQLITE_ROW || UNDOTOTAL < 1) return;
    const int16_t NOW = int16_t(std::atoi(CURRENT.FUNC_COLUMNBLOB(0).c_str()));
    // At most 32 slots, and no more than 256 MB of their texts.
    const size_t MOST = std::clamp<size_t>((size_t(1) << 28) / (BASE.size() + 1), 2, 32);
    std::vector<std::pair<int16_t, int64_t>> SLOTS;
    int16_t SLOT = NOW;
    int64_t AFTER = INT64_MAX;
    while (SLOTS.size() < MOST) {
        STATEMENT ROW(DB, "SELECT seq FROM steps WHERE tab = ? AND slot = ?");
        ROW.SUB_INT(1, TAB);
        ROW.SUB_INT(2, SLOT);
        if (ROW.FUNC_STEP() != SQLITE_ROW) break;
        const int64_t SEQ = ROW.FUNC_COLUMNINT(0);
        if (SEQ < UPTO || SEQ >= AFTER) break;
        SLOTS.emplace_back(SLOT, SEQ);
        AFTER = SEQ;
        SLOT = SLOT <= 1 ? UNDOTOTAL : int16_t(SLOT - 1);
    }
    for (auto AT = SLOTS.rbegin(); AT != SLOTS.rend(); ++AT) {
        const size_t COUNT = size_t(std::upper_bound(SEQS.begin(), SEQS.end(), AT->second) - SEQS.begin());
        OUT.STEPS.emplace_back(
            AT->first,
            FUNC_APPLYEDITS(BASE, std::vector<JOURNALEDIT>(EDITS.begin(), EDITS.begin() + std::ptrdiff_t(COUNT))));
    }
    if (!SLOTS.empty()) OUT.CURRENTSTEP = NOW;
}

}  // namespace

bool FUNC_FILEREFTEXT(const std::string& PATH, int64_t LENGTH, uint64_t HASH, std::string& TEXT) {
    TEXT.clear();
    std::ifstream IN(PATH, std::ios::binary);
    if (IN) {
        std::ostringstream BYTES;
        BYTES << IN.rdbuf();
        TEXT = BYTES.str();
        FUNC_FILEBYTESTOTEXT(TEXT);
        if (!FUNC_CHAINTEXTINPLACE(TEXT)) TEXT = FUNC_CHAINTEXT(TEXT);
    } else {
        TEXT = " ";
    }
    return int64_t(TEXT.size()) == LENGTH && FUNC_JOURNALTEXTHASH(TEXT) == HASH;
}

bool FUNC_READTABTEXT(sqlite3* DB, int32_t TAB, std::string& TEXT, bool& UNREAD, JOURNALTAB* STEPS) {
    UNREAD = false;
    STATEMENT BASE(DB, "SELECT upto, kind, body, length, hash FROM texts WHERE tab = ? ORDER BY id DESC LIMIT 1");
    BASE.SUB_INT(1, TAB);
    const bool RECORD = BASE.FUNC_STEP() == SQLITE_ROW;
    // A tab without a text record was empty (the empty tab's one blank)
    // before its changes.
    const int64_t UPTO = RECORD ? BASE.FUNC_COLUMNINT(0) : 0;
    if (!RECORD) {
        TEXT = " ";
    } else if (BASE.FUNC_COLUMNINT(1) == FILEKIND) {
        if (!FUNC_FILEREFTEXT(BASE.FUNC_COLUMNBLOB(2), BASE.FUNC_COLUMNINT(3), uint64_t(BASE.FUNC_COLUMNINT(4)),
                              TEXT)) {
            UNREAD = true;
            return false;
        }
    } else {
        TEXT = BASE.FUNC_COLUMNBLOB(2);
    }
    STATEMENT CHANGES(DB, "SELECT at, removed, body, seq FROM changes WHERE tab = ? AND seq > ? ORDER BY seq");
    CHANGES.SUB_INT(1, TAB);
    CHANGES.SUB_INT(2, UPTO);
    std::vector<JOURNALEDIT> EDITS;
    std::vector<int64_t> SEQS;
    while (CHANGES.FUNC_STEP() == SQLITE_ROW) {
        EDITS.push_back({CHANGES.FUNC_COLUMNINT(0), CHANGES.FUNC_COLUMNINT(1), CHANGES.FUNC_COLUMNBLOB(2)});
        SEQS.push_back(CHANGES.FUNC_COLUMNINT(3));
    }
    if (STEPS) SUB_READSTEPS(DB, TAB, UPTO, TEXT, EDITS, SEQS, *STEPS);
    if (!EDITS.empty()) TEXT = FUNC_APPLYEDITS(std::move(TEXT), EDITS);
    return RECORD || !EDITS.empty();
}

namespace {

// ---------------------------------------------------------------- the tail of the log
uint32_t FUNC_WORD(const unsigned char* P, bool BIG) {
    return BIG ? uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | P[3]
               : uint32_t(P[3]) << 24 | uint32_t(P[2]) << 16 | uint32_t(P[1]) << 8 | P[0];
}
uint32_t FUNC_BIGWORD(const unsigned char* P) { return FUNC_WORD(P, true); }

// The write-ahead log's running checksum over N bytes (a multiple of 8).
void SUB_CHECKSUM(const unsigned char* P, size_t N, bool BIG, uint32_t& S0, uint32_t& S1) {
    for (size_t K = 0; K + 8 <= N; K += 8) {
        S0 += FUNC_WORD(P + K, BIG) + S1;
        S1 += FUNC_WORD(P + K + 4, BIG) + S0;
    }
}

// Whether the database's write-ahead log holds bytes after its last whole
// commit that are no older log's leftovers: a commit cut short or damaged.
bool FUNC_LOGTAILDAMAGED(const std::string& PATH) {
    std::ifstream IN(PATH, std::ios::binary);
    if (!IN) return false;
    const std::string LOG((std::istreambuf_iterator<char>(IN)), std::istreambuf_iterator<char>());
    if (LOG.empty()) return false;
    if (LOG.size() < 32) return true;
    const auto* P = reinterpret_cast<const unsigned char*>(LOG.data());
    const uint32_t MAGIC = FUNC_BIGWORD(P);
    if ((MAGIC & ~1u) != 0x377f0682u) return true;
    const bool BIG = (MAGIC & 1u) != 0;
    const uint32_t PAGE = FUNC_BIGWORD(P + 8);
    uint32_t S0 = 0, S1 = 0;
    SUB_CHECKSUM(P, 24, BIG, S0, S1);
    if (S0 != FUNC_BIGWORD(P + 24) || S1 != FUNC_BIGWORD(P + 28) || PAGE < 512 || PAGE > 65536) return true;
    const uint32_t SALT1 = FUNC_BIGWORD(P + 16), SALT2 = FUNC_BIGWORD(P + 20);
    const size_t FRAME = 24 + size_t(PAGE);
    size_t AT = 32, WHOLE = 32;
    while (AT + FRAME <= LOG.size()) {
        const unsigned char* F = P + AT;
        if (FUNC_BIGWORD(F + 8) != SALT1 || FUNC_BIGWORD(F + 12) != SALT2) break;
        SUB_CHECKSUM(F, 8, BIG, S0, S1);
        SUB_CHECKSUM(F + 24, PAGE, BIG, S0, S1);
        if (S0 != FUNC_BIGWORD(F + 16) || S1 != FUNC_BIGWORD(F + 20)) break;
        AT += FRAME;
        if (FUNC_BIGWORD(F + 4) != 0) WHOLE = AT;
    }
    if (WHOLE == LOG.size()) return false;
    // What follows may be an older log's frames, left when the log began
    // again from its start: those carry the salt before this one's.
    if (WHOLE + 24 <= LOG.size() && FUNC_BIGWORD(P + WHOLE + 8) + 1 == SALT1) return false;
    return true;
}

// ---------------------------------------------------------------- finding the journal
constexpr const char* STEM = "session-";

// Takes the lock of journal NAME (without ".db") in FOLDER: its descriptor,
// or -1 when a running copy holds it.
int FUNC_TAKELOCK(const std::string& FOLDER, const std::string& NAME) {
    const int FD = open((FOLDER + NAME + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FD < 0) return -1;
    if (flock(FD, LOCK_EX | LOCK_NB) != 0) {
        close(FD);
        return -1;
    }
    return FD;
}

int64_t FUNC_LASTWRITTEN(const std::string& DB) {
    return std::max(FileModifiedTime(DB), FileModifiedTime(DB + "-wal"));
}

// Sets up an opened database: the log, its syncs, the tables.
bool FUNC_PREPARE(sqlite3* DB) {
    sqlite3_busy_timeout(DB, 2000);
    return sqlite3_exec(DB,
                        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA journal_size_limit=0;"
                        "PRAGMA wal_autocheckpoint=1000;",
                        nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(DB, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string FUNC_META(sqlite3* DB, const char* KEY) {
    STATEMENT S(DB, "SELECT value FROM meta WHERE key = ?");
    S.SUB_TEXT(1, KEY);
    return S.FUNC_STEP() == SQLITE_ROW ? S.FUNC_COLUMNBLOB(0) : std::string();
}

// Reads every tab of the open journal into READ; false when the journal
// cannot be read.
bool FUNC_READTABS(sqlite3* DB, JOURNALREAD& READ) {
    STATEMENT CHECK(DB, "PRAGMA quick_check");
    if (CHECK.FUNC_STEP() != SQLITE_ROW || CHECK.FUNC_COLUMNBLOB(0) != "ok") return false;
    READ.ORDERLY = FUNC_META(DB, "end") == "closed";
    READ.ACTIVE = std::max(1, std::atoi(FUNC_META(DB, "active").c_str()));
    STATEMENT TABS(DB, "SELECT tab FROM texts UNION SELECT tab FROM tabs ORDER BY 1");
    if (!TABS.FUNC_OK()) return false;
    while (TABS.FUNC_STEP() == SQLITE_ROW) {
        JOURNALTAB T;
        T.TAB = int32_t(TABS.FUNC_COLUMNINT(0));
        bool UNREAD = false;
        const bool HASTEXT = FUNC_READTABTEXT(DB, T.TAB, T.TEXT, UNREAD, &T);
        STATEMENT ROW(DB, "SELECT c1, c2, view, mode, file FROM tabs WHERE tab = ?");
        ROW.SUB_INT(1, T.TAB);
        if (ROW.FUNC_STEP() == SQLITE_ROW) {
            T.CURSOR1 = ROW.FUNC_COLUMNINT(0);
            T.CURSOR2 = ROW.FUNC_COLUMNINT(1);
            T.VIEW = ROW.FUNC_COLUMNINT(2);
            T.MODE = ROW.FUNC_COLUMNINT(3) == 1 ? 1 : -1;
            T.HASFILE = FUNC_UNPACKFILE(ROW.FUNC_COLUMNBLOB(4), T.FILE);
        }
        if (UNREAD)
            READ.UNREAD += (READ.UNREAD.empty() ? "" : ", ") + (T.HASFILE ? T.FILE.NAME : std::to_string(T.TAB));
        if (!HASTEXT) T.TEXT.clear();
        if (FUNC_CHAINTEXT(T.TEXT) == " " && !T.HASFILE) continue;
        if (T.TEXT.empty()) T.TEXT = " ";
        READ.TABS.push_back(std::move(T));
    }
    return true;
}

}  // namespace

bool FUNC_MAKEJOURNAL(const std::string& FOLDER) {
    const std::string NAME = STEM + std::to_string(std::time(nullptr)) + "-" + std::to_string(getpid());
    const int LOCK = FUNC_TAKELOCK(FOLDER, NAME);
    if (LOCK < 0) return false;
    const std::string PATH = FOLDER + NAME + ".db";
    // Made readable by the user alone first: the log beside it takes its mode.
    const int FD = open(PATH.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FD >= 0) close(FD);
    sqlite3* DB = nullptr;
    if (FD < 0 || sqlite3_open_v2(PATH.c_str(), &DB, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !FUNC_PREPARE(DB)) {
        sqlite3_close(DB);
        close(LOCK);
        std::remove(PATH.c_str());
        return false;
    }
    OPENED = OPENJOURNAL{DB, LOCK, PATH, FOLDER, true};
    return true;
}

namespace {

// Moves journal PATH (with its log) aside; its new name.
std::string FUNC_MOVEASIDE(const std::string& PATH) {
    const std::string ASIDE = PATH.substr(0, PATH.size() - 3) + ".damaged";
    for (const char* PART : {"", "-wal", "-shm"}) std::rename((PATH + PART).c_str(), (ASIDE + PART).c_str());
    return ASIDE;
}

}  // namespace

}  // namespace journalformat

using namespace journalformat;

uint64_t FUNC_JOURNALTEXTHASH(const std::string& TEXT) { return std::hash<std::string_view>{}(TEXT); }

std::string FUNC_APPLYEDITS(std::string BASE, const std::vector<JOURNALEDIT>& EDITS) {
    // A list of pieces of the base and of the inserted texts, cut where the
    // edits fall: no edit moves the text behind it.
    struct PIECE {
        const char* P;
        int64_t N;
    };
    std::vector<PIECE> PIECES;
    if (!BASE.empty()) PIECES.push_back({BASE.data(), int64_t(BASE.size())});
    int64_t LENGTH = int64_t(BASE.size());
    // The piece that holds position AT is cut so that a piece begins there;
    // its index.
    const auto SPLIT = [&PIECES](int64_t AT) {
        int64_t START = 0;
        for (size_t K = 0; K < PIECES.size(); K++) {
            if (AT == START) return K;
            if (AT < START + PIECES[K].N) {
                const PIECE WHOLE = PIECES[K];
                const int64_t HEAD = AT - START;
                PIECES[K].N = HEAD;
                PIECES.insert(PIECES.begin() + std::ptrdiff_t(K) + 1, PIECE{WHOLE.P + HEAD, WHOLE.N - HEAD});
                return K + 1;
            }
            START += PIECES[K].N;
        }
        return PIECES.size();
    };
    for (const JOURNALEDIT& E : EDITS) {
        const int64_t AT = std::clamp<int64_t>(E.AT, 0, LENGTH);
        const int64_t REMOVED = std::clamp<int64_t>(E.REMOVED, 0, LENGTH - AT);
        const size_t FIRST = SPLIT(AT);
        const size_t LAST = REMOVED > 0 ? SPLIT(AT + REMOVED) : FIRST;
        PIECES.erase(PIECES.begin() + std::ptrdiff_t(FIRST), PIECES.begin() + std::ptrdiff_t(LAST));
        if (!E.CHARS.empty())
            PIECES.insert(PIECES.begin() + std::ptrdiff_t(FIRST), PIECE{E.CHARS.data(), int64_t(E.CHARS.size())});
        LENGTH += int64_t(E.CHARS.size()) - REMOVED;
    }
    std::string OUT;
    OUT.reserve(size_t(LENGTH));
    for (const PIECE& P : PIECES) OUT.append(P.P, size_t(P.N));
    return OUT;
}

JOURNALREAD FUNC_OPENSESSION(const std::string& FOLDER) {
    SUB_ENDJOURNAL(false);
    JOURNALREAD READ;
    SESSIONFOLDER.clear();
    if (FOLDER.empty()) return READ;
    if (!DirectoryExists(FOLDER)) {
        // The folder above (the save folder) is made as the program makes it.
        const size_t UP = FOLDER.find_last_of('/', FOLDER.size() - 2);
        if (UP != std::string::npos && !DirectoryExists(FOLDER.substr(0, UP + 1)))
            MakeDirectory(FOLDER.substr(0, UP + 1));
        if (mkdir(FOLDER.c_str(), 0700) != 0) return READ;
    }
    SESSIONFOLDER = FOLDER;
    if (FileExists(FOLDER + "off")) {
        SESSIONTOGGLE = -1;
        return READ;
    }
    SESSIONTOGGLE = 1;
    // The newest journal whose copy is gone; the others' locks are let go.
    std::string NEWEST;
    int LOCK = -1;
    for (const std::string& NAME : ListFolder(FOLDER)) {
        if (NAME.rfind(STEM, 0) != 0 || NAME.size() < 4 || NAME.compare(NAME.size() - 3, 3, ".db") != 0) continue;
        const std::string PATH = FOLDER + NAME;
        if (!NEWEST.empty() && FUNC_LASTWRITTEN(PATH) <= FUNC_LASTWRITTEN(NEWEST)) continue;
        const int FD = FUNC_TAKELOCK(FOLDER, NAME.substr(0, NAME.size() - 3));
        if (FD < 0) continue;
        if (LOCK >= 0) close(LOCK);
        LOCK = FD;
        NEWEST = PATH;
    }
    if (!NEWEST.empty()) {
        READ.CUT = FUNC_LOGTAILDAMAGED(NEWEST + "-wal");
        sqlite3* DB = nullptr;
        const bool OPEN = sqlite3_open_v2(NEWEST.c_str(), &DB, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        if (OPEN && FUNC_PREPARE(DB) && FUNC_READTABS(DB, READ)) {
            READ.FOUND = true;
            OPENED = OPENJOURNAL{DB, LOCK, NEWEST, FOLDER, false};
            return READ;
        }
        sqlite3_close(DB);
        READ = JOURNALREAD{};
        READ.MOVEDASIDE = FUNC_MOVEASIDE(NEWEST);
        std::remove((NEWEST.substr(0, NEWEST.size() - 3) + ".lock").c_str());
        close(LOCK);
    }
    FUNC_MAKEJOURNAL(FOLDER);
    return READ;
}

std::string FUNC_JOURNALFILE() { return OPENED.PATH; }
