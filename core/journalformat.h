// The session journal's database as its writer and its reader share it: the
// tables, a tab's file packed into one value, and the statements both run.
#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "core/journal.h"

namespace journalformat {

// The tables. A text record holds a tab's whole text (KIND 0, BODY the
// chain text) or names the file it is (KIND 1, BODY the path, LENGTH and
// HASH those of the chain text read from it), as of the change UPTO: the
// tab's text is its newest record with the changes of the tab after UPTO
// applied in order. A tab's row holds its file and, for the tab last
// active, the cursors, the view and the selection mode; STEPS the changes
// after which its history's steps end.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS texts(id INTEGER PRIMARY KEY, tab INTEGER, upto INTEGER, kind INTEGER,"
    " body BLOB, length INTEGER, hash INTEGER);"
    "CREATE TABLE IF NOT EXISTS changes(seq INTEGER PRIMARY KEY, tab INTEGER, at INTEGER, removed INTEGER,"
    " body BLOB);"
    "CREATE INDEX IF NOT EXISTS changesbytab ON changes(tab, seq);"
    "CREATE TABLE IF NOT EXISTS tabs(tab INTEGER PRIMARY KEY, c1 INTEGER, c2 INTEGER, view INTEGER,"
    " mode INTEGER, file BLOB);"
    "CREATE TABLE IF NOT EXISTS steps(tab INTEGER, seq INTEGER, slot INTEGER);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);";

constexpr int32_t TEXTKIND = 0;
constexpr int32_t FILEKIND = 1;

// A tab's file as one value, and back (false for a value that is none).
std::string FUNC_PACKFILE(const TABFILE& FILE);
bool FUNC_UNPACKFILE(const std::string& VALUE, TABFILE& FILE);

// A prepared statement, finalized when it goes.
class STATEMENT {
public:
    STATEMENT(sqlite3* DB, const char* SQL) { sqlite3_prepare_v2(DB, SQL, -1, &S, nullptr); }
    ~STATEMENT() { sqlite3_finalize(S); }
    STATEMENT(const STATEMENT&) = delete;
    STATEMENT& operator=(const STATEMENT&) = delete;
    sqlite3_stmt* S = nullptr;
    bool FUNC_OK() const { return S != nullptr; }
    void SUB_INT(int K, int64_t V) { sqlite3_bind_int64(S, K, V); }
    // A blob is read where it lies until the statement has run: V outlives
    // it (a text is copied).
    void SUB_BLOB(int K, const std::string& V) { sqlite3_bind_blob64(S, K, V.data(), V.size(), SQLITE_STATIC); }
    void SUB_TEXT(int K, const std::string& V) {
        sqlite3_bind_text64(S, K, V.data(), V.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int FUNC_STEP() { return S ? sqlite3_step(S) : SQLITE_ERROR; }
    int64_t FUNC_COLUMNINT(int K) { return sqlite3_column_int64(S, K); }
    std::string FUNC_COLUMNBLOB(int K) {
        const void* P = sqlite3_column_blob(S, K);
        const int N = sqlite3_column_bytes(S, K);
        return P ? std::string(static_cast<const char*>(P), size_t(N)) : std::string();
    }
    void SUB_RESET() {
        sqlite3_reset(S);
        sqlite3_clear_bindings(S);
    }
};

// The journal opened by FUNC_OPENSESSION, which the writer takes over: the
// database, the lock file held (its descriptor) and the names.
struct OPENJOURNAL {
    sqlite3* DB = nullptr;
    int LOCK = -1;
    std::string PATH;    // the database
    std::string FOLDER;  // the session folder, with a separator at the end
    bool FRESH = false;  // made by this start
};
extern OPENJOURNAL OPENED;
// The session folder of this start ("" for none).
extern std::string SESSIONFOLDER;
// Makes a new journal in FOLDER, held by this copy, as OPENED.
bool FUNC_MAKEJOURNAL(const std::string& FOLDER);
// Lets the journal and its lock go.
void SUB_CLOSEOPENED();

// The text of tab TAB as the journal holds it (its newest text record and
// the changes after it); false when the tab has no text record or the file
// it names is no longer what it was (UNREAD set).
// With STEPS, the slots of its history it can give go there too.
bool FUNC_READTABTEXT(sqlite3* DB, int32_t TAB, std::string& TEXT, bool& UNREAD, JOURNALTAB* STEPS = nullptr);
// The chain text of the file PATH when its length and hash are LENGTH and
// HASH (a missing file stands for the empty tab's text); false otherwise.
bool FUNC_FILEREFTEXT(const std::string& PATH, int64_t LENGTH, uint64_t HASH, std::string& TEXT);

}  // namespace journalformat
