// The change log: the store's one door for every change of the text, which
// counts it and appends one record of it, and the readers that take the
// records (the history, on the program thread; a reader on another thread
// may take them as well, hence the lock).
#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

#include "core/chainindex.h"

uint64_t CHAINSERIAL = 0;

namespace {

struct READER {
    bool USED = false;
    uint64_t TAKEN = 0;  // the changes up to this serial are taken
    bool CHARS = false;  // it wants the characters of the changes to come
};

std::mutex LOGLOCK;
std::deque<CHAINCHANGE> RECORDS;
std::vector<READER> READERS;
// The records are the changes after some serial, one after another up to
// CHAINSERIAL: everything before the first is taken or dropped.
int64_t HELDBYTES = 0;                // characters the records hold
std::atomic<bool> WANTCHARS = false;  // a reader wants the characters

int64_t FUNC_RECORDBYTES(const CHAINCHANGE& C) { return C.CHARS ? int64_t(C.CHARS->size()) : 0; }

void SUB_DROPFRONT() {
    HELDBYTES -= FUNC_RECORDBYTES(RECORDS.front());
    RECORDS.pop_front();
}

// Drops what every reader has taken (everything without readers), then, for
// a reader that fell behind, the oldest records beyond the bounds. With
// LOGLOCK held.
void SUB_TRIM() {
    uint64_t LOWEST = CHAINSERIAL;
    bool CHARS = false;
    for (const READER& R : READERS)
        if (R.USED) {
            LOWEST = std::min(LOWEST, R.TAKEN);
            CHARS = CHARS || R.CHARS;
        }
    WANTCHARS = CHARS;
    while (!RECORDS.empty() && RECORDS.front().SERIAL <= LOWEST) SUB_DROPFRONT();
    // The last change stays whatever it holds.
    while (RECORDS.size() > 1 && (RECORDS.size() > CHANGELOGRECORDS || HELDBYTES > CHANGELOGBYTES)) SUB_DROPFRONT();
}

}  // namespace

// ---------------------------------------------------------------- the door
void SUB_RECORDCHANGE(int64_t AT, int64_t REMOVED, int64_t INSERTED, std::shared_ptr<const std::string> CHARS) {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    CHAINSERIAL++;
    if (!WANTCHARS) CHARS.reset();
    bool READ = false;
    for (const READER& R : READERS) READ = READ || R.USED;
    if (!READ) return;
    try {
        RECORDS.push_back(CHAINCHANGE{CHAINSERIAL, AT, REMOVED, INSERTED, std::move(CHARS)});
        HELDBYTES += FUNC_RECORDBYTES(RECORDS.back());
    } catch (const std::bad_alloc&) {
        // The change is made: without room for its record, every reader
        // takes the text as lost from here.
        RECORDS.clear();
        HELDBYTES = 0;
        return;
    }
    SUB_TRIM();
}

void SUB_RECORDLOST() { SUB_RECORDCHANGE(-1, 0, 0, nullptr); }

bool FUNC_CHANGECHARSWANTED() { return WANTCHARS; }

// ---------------------------------------------------------------- reading
std::vector<CHAINCHANGE> FUNC_CHANGESSINCE(uint64_t SERIAL) {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    std::vector<CHAINCHANGE> OUT;
    if (SERIAL >= CHAINSERIAL) return OUT;
    // The first record after SERIAL, found by its serial (the records are
    // numbered one after another).
    const uint64_t FIRST = RECORDS.empty() ? CHAINSERIAL + 1 : RECORDS.front().SERIAL;
    const bool MISSED = SERIAL + 1 < FIRST;
    const size_t SKIP = MISSED ? 0 : size_t(SERIAL + 1 - FIRST);
    OUT.reserve(RECORDS.size() - std::min(SKIP, RECORDS.size()) + (MISSED ? 1 : 0));
    if (MISSED) OUT.push_back(CHAINCHANGE{FIRST - 1, -1, 0, 0, nullptr});
    for (size_t I = SKIP; I < RECORDS.size(); ++I) OUT.push_back(RECORDS[I]);
    return OUT;
}

int32_t FUNC_CHANGEREADER() {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    size_t K = 0;
    while (K < READERS.size() && READERS[K].USED) ++K;
    if (K == READERS.size()) READERS.emplace_back();
    READERS[K] = READER{true, CHAINSERIAL, false};
    return int32_t(K);
}

void SUB_CHANGESTAKEN(int32_t READER, uint64_t SERIAL, bool CHARS) {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    if (READER < 0 || size_t(READER) >= READERS.size() || !READERS[size_t(READER)].USED) return;
    READERS[size_t(READER)].TAKEN = std::min(SERIAL, CHAINSERIAL);
    READERS[size_t(READER)].CHARS = CHARS;
    SUB_TRIM();
}

void SUB_ENDCHANGEREADER(int32_t READER) {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    if (READER < 0 || size_t(READER) >= READERS.size()) return;
    READERS[size_t(READER)].USED = false;
    SUB_TRIM();
}

size_t FUNC_CHANGELOGSIZE() {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    return RECORDS.size();
}

int64_t FUNC_CHANGELOGMEMORY() {
    const std::lock_guard<std::mutex> HOLD(LOGLOCK);
    return int64_t(RECORDS.size() * sizeof(CHAINCHANGE)) + HELDBYTES;
}
