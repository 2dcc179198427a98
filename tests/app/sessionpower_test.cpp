// The session survives the machine's power going off at any moment: the
// journal's files are opened through a recording layer over SQLite's own
// "unix" file system, which keeps what each file holds on the disk (all it
// synced) and the writes made since its last sync. At a cut chosen at random
// the files are put back as a disk would hold them (the unsynced writes
// lost, or a random prefix or subset of them kept: torn writes) and a start
// restores from them: each tab's text is a state the editor had, no older
// than the last durable point before the cut, and what is lost was typed
// at most 0.2 s before the cut (plus what the disk's syncs took).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/mainloop_fixture.h"
#include "app/session_fixture.h"
#include "core/chain.h"
#include "core/core_fixture.h"
#include "core/history.h"
#include "core/journal.h"
#include "core/tabs.h"
#include "core/view.h"
#include "input/input.h"
#include "platform/headless.h"

using corefixture::PROGRAMFOLDER;
using mainloopfixture::Press;

namespace {

namespace fs = std::filesystem;
using CLOCK = std::chrono::steady_clock;

// ---------------------------------------------------------------- the recording layer
// A write or a cut of the file's length (LENGTH >= 0) made since the last sync.
struct PENDING {
    int64_t AT = 0;
    std::string BYTES;
    int64_t LENGTH = -1;
};
struct RECORD {
    std::string DURABLE;  // the bytes the disk holds for sure
    std::vector<PENDING> SINCE;
};
std::mutex RECORDLOCK;
std::map<std::string, RECORD> RECORDS;  // by the file's full name
sqlite3_vfs* UNIX = nullptr;
double SLOWESTSYNC = 0;  // the longest sync of the disk, in seconds

void SUB_APPLY(std::string& IMAGE, const PENDING& P) {
    if (P.LENGTH >= 0) {
        IMAGE.resize(size_t(P.LENGTH));
        return;
    }
    if (IMAGE.size() < size_t(P.AT) + P.BYTES.size()) IMAGE.resize(size_t(P.AT) + P.BYTES.size());
    IMAGE.replace(size_t(P.AT), P.BYTES.size(), P.BYTES);
}

struct SHIMFILE {
    sqlite3_file BASE;
    std::string NAME;  // empty: not recorded (a temporary file)
    sqlite3_file* REAL;
};
sqlite3_file* Real(sqlite3_file* F) { return reinterpret_cast<SHIMFILE*>(F)->REAL; }
const std::string& Name(sqlite3_file* F) { return reinterpret_cast<SHIMFILE*>(F)->NAME; }

int ShimClose(sqlite3_file* F) {
    const int RC = Real(F)->pMethods ? Real(F)->pMethods->xClose(Real(F)) : SQLITE_OK;
    reinterpret_cast<SHIMFILE*>(F)->NAME.~basic_string();
    return RC;
}
int ShimRead(sqlite3_file* F, void* B, int N, sqlite3_int64 AT) { return Real(F)->pMethods->xRead(Real(F), B, N, AT); }
int ShimWrite(sqlite3_file* F, const void* B, int N, sqlite3_int64 AT) {
    const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
    const int RC = Real(F)->pMethods->xWrite(Real(F), B, N, AT);
    if (RC == SQLITE_OK && !Name(F).empty())
        RECORDS[Name(F)].SINCE.push_back(PENDING{AT, std::string(static_cast<const char*>(B), size_t(N)), -1});
    return RC;
}
int ShimTruncate(sqlite3_file* F, sqlite3_int64 SIZE) {
    const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
    const int RC = Real(F)->pMethods->xTruncate(Real(F), SIZE);
    if (RC == SQLITE_OK && !Name(F).empty()) RECORDS[Name(F)].SINCE.push_back(PENDING{0, {}, SIZE});
    return RC;
}
int ShimSync(sqlite3_file* F, int FLAGS) {
    // What was written before the sync began is on the disk once it returns.
    size_t UPTO = 0;
    {
        const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
        if (!Name(F).empty()) UPTO = RECORDS[Name(F)].SINCE.size();
    }
    const auto BEGAN = std::chrono::steady_clock::now();
    const int RC = Real(F)->pMethods->xSync(Real(F), FLAGS);
    const double TOOK = std::chrono::duration<double>(std::chrono::steady_clock::now() - BEGAN).count();
    if (RC == SQLITE_OK && !Name(F).empty()) {
        const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
        SLOWESTSYNC = std::max(SLOWESTSYNC, TOOK);
        RECORD& R = RECORDS[Name(F)];
        for (size_t K = 0; K < UPTO; K++) SUB_APPLY(R.DURABLE, R.SINCE[K]);
        R.SINCE.erase(R.SINCE.begin(), R.SINCE.begin() + ptrdiff_t(UPTO));
    }
    return RC;
}
int ShimFileSize(sqlite3_file* F, sqlite3_int64* S) { return Real(F)->pMethods->xFileSize(Real(F), S); }
int ShimLock(sqlite3_file* F, int L) { return Real(F)->pMethods->xLock(Real(F), L); }
int ShimUnlock(sqlite3_file* F, int L) { return Real(F)->pMethods->xUnlock(Real(F), L); }
int ShimCheckReservedLock(sqlite3_file* F, int* O) { return Real(F)->pMethods->xCheckReservedLock(Real(F), O); }
int ShimFileControl(sqlite3_file* F, int OP, void* A) { return Real(F)->pMethods->xFileControl(Real(F), OP, A); }
int ShimSectorSize(sqlite3_file* F) { return Real(F)->pMethods->xSectorSize(Real(F)); }
int ShimDeviceCharacteristics(sqlite3_file* F) { return Real(F)->pMethods->xDeviceCharacteristics(Real(F)); }
int ShimShmMap(sqlite3_file* F, int P, int S, int E, void volatile** O) {
    return Real(F)->pMethods->xShmMap(Real(F), P, S, E, O);
}
int ShimShmLock(sqlite3_file* F, int O, int N, int FL) { return Real(F)->pMethods->xShmLock(Real(F), O, N, FL); }
void ShimShmBarrier(sqlite3_file* F) { Real(F)->pMethods->xShmBarrier(Real(F)); }
int ShimShmUnmap(sqlite3_file* F, int D) { return Real(F)->pMethods->xShmUnmap(Real(F), D); }
int ShimFetch(sqlite3_file* F, sqlite3_int64 AT, int N, void** P) {
    return Real(F)->pMethods->xFetch(Real(F), AT, N, P);
}
int ShimUnfetch(sqlite3_file* F, sqlite3_int64 AT, void* P) { return Real(F)->pMethods->xUnfetch(Real(F), AT, P); }

const sqlite3_io_methods SHIMMETHODS = {3,
                                        ShimClose,
                                        ShimRead,
                                        ShimWrite,
                                        ShimTruncate,
                                        ShimSync,
                                        ShimFileSize,
                                        ShimLock,
                                        ShimUnlock,
                                        ShimCheckReservedLock,
                                        ShimFileControl,
                                        ShimSectorSize,
                                        ShimDeviceCharacteristics,
                                        ShimShmMap,
                                        ShimShmLock,
                                        ShimShmBarrier,
                                        ShimShmUnmap,
                                        ShimFetch,
                                        ShimUnfetch};

int ShimOpen(sqlite3_vfs*, sqlite3_filename NAME, sqlite3_file* F, int FLAGS, int* OUT) {
    SHIMFILE* S = reinterpret_cast<SHIMFILE*>(F);
    S->BASE.pMethods = nullptr;
    S->REAL = reinterpret_cast<sqlite3_file*>(S + 1);
    const int RC = UNIX->xOpen(UNIX, NAME, S->REAL, FLAGS, OUT);
    if (RC != SQLITE_OK) {
        if (S->REAL->pMethods) S->REAL->pMethods->xClose(S->REAL);
        return RC;
    }
    new (&S->NAME) std::string(NAME ? NAME : "");
    if (NAME) {
        // A file there before keeps its bytes as durable.
        const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
        if (!RECORDS.count(NAME)) {
            std::ifstream IN(NAME, std::ios::binary);
            RECORDS[NAME].DURABLE.assign(std::istreambuf_iterator<char>(IN), {});
        }
    }
    S->BASE.pMethods = &SHIMMETHODS;
    return RC;
}
int ShimDelete(sqlite3_vfs*, const char* NAME, int SYNCDIR) {
    {
        const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
        RECORDS.erase(NAME);
    }
    return UNIX->xDelete(UNIX, NAME, SYNCDIR);
}
int ShimAccess(sqlite3_vfs*, const char* N, int F, int* O) { return UNIX->xAccess(UNIX, N, F, O); }
int ShimFullPathname(sqlite3_vfs*, const char* N, int S, char* O) { return UNIX->xFullPathname(UNIX, N, S, O); }
void* ShimDlOpen(sqlite3_vfs*, const char* N) { return UNIX->xDlOpen(UNIX, N); }
void ShimDlError(sqlite3_vfs*, int N, char* O) { UNIX->xDlError(UNIX, N, O); }
void (*ShimDlSym(sqlite3_vfs*, void* H, const char* S))(void) { return UNIX->xDlSym(UNIX, H, S); }
void ShimDlClose(sqlite3_vfs*, void* H) { UNIX->xDlClose(UNIX, H); }
int ShimRandomness(sqlite3_vfs*, int N, char* O) { return UNIX->xRandomness(UNIX, N, O); }
int ShimSleep(sqlite3_vfs*, int U) { return UNIX->xSleep(UNIX, U); }
int ShimCurrentTime(sqlite3_vfs*, double* T) { return UNIX->xCurrentTime(UNIX, T); }
int ShimGetLastError(sqlite3_vfs*, int N, char* O) { return UNIX->xGetLastError(UNIX, N, O); }
int ShimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* T) { return UNIX->xCurrentTimeInt64(UNIX, T); }

sqlite3_vfs SHIMVFS;

// Made the default file system, so the journal opens through it unchanged.
void SUB_REGISTERSHIM() {
    if (UNIX) return;
    UNIX = sqlite3_vfs_find("unix");
    ASSERT_NE(UNIX, nullptr);
    SHIMVFS = sqlite3_vfs{2,
                          int(sizeof(SHIMFILE)) + UNIX->szOsFile,
                          UNIX->mxPathname,
                          nullptr,
                          "powercut",
                          nullptr,
                          ShimOpen,
                          ShimDelete,
                          ShimAccess,
                          ShimFullPathname,
                          ShimDlOpen,
                          ShimDlError,
                          ShimDlSym,
                          ShimDlClose,
                          ShimRandomness,
                          ShimSleep,
                          ShimCurrentTime,
                          ShimGetLastError,
                          ShimCurrentTimeInt64,
                          nullptr,
                          nullptr,
                          nullptr};
    ASSERT_EQ(sqlite3_vfs_register(&SHIMVFS, 1), SQLITE_OK);
}

// How the unsynced writes fare at the cut.
enum class TORN { NONE, PREFIX, SUBSET };

// The files as the disk holds them at the cut.
std::map<std::string, std::string> FUNC_CUT(TORN HOW, std::mt19937& RANDOM) {
    const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
    std::map<std::string, std::string> DISK;
    for (const auto& [NAME, R] : RECORDS) {
        std::string IMAGE = R.DURABLE;
        const size_t KEEP = HOW == TORN::PREFIX ? size_t(RANDOM() % (R.SINCE.size() + 1)) : 0;
        for (size_t K = 0; K < R.SINCE.size(); K++)
            if ((HOW == TORN::PREFIX && K < KEEP) || (HOW == TORN::SUBSET && RANDOM() % 2))
                SUB_APPLY(IMAGE, R.SINCE[K]);
        DISK[NAME] = IMAGE;
    }
    return DISK;
}

// ---------------------------------------------------------------- the trials
// A state of tab 1's text and when it was made.
struct TYPED {
    std::string TEXT;
    CLOCK::time_point AT;
};

TEST(SessionPower, ACutAtAnyMomentRestoresTheLastDurableCommit) {
    SUB_REGISTERSHIM();
    std::mt19937 RANDOM(20261216);
    double WORST = 0;  // the oldest loss seen, in seconds
    for (int TRIAL = 0; TRIAL < 40; TRIAL++) {
        SCOPED_TRACE("trial " + std::to_string(TRIAL));
        const TORN HOW = TORN(TRIAL % 3);
        PROGRAMFOLDER FOLDER;
        {
            const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
            RECORDS.clear();
            SLOWESTSYNC = 0;
        }
        sessionfixture::StartKept();
        // A second tab made durable before the typing: it must come back whole.
        Press('2', {KEYBOARDLEFTALT});
        HeadlessTypeText("second tab " + std::to_string(TRIAL));
        SUB_MAINLOOPPASS();
        const std::string SECOND = FUNC_WHOLETEXT();
        Press('1', {KEYBOARDLEFTALT});
        SUB_MAINLOOPPASS();
        SUB_JOURNALDURABLE();

        std::vector<TYPED> STATES{{FUNC_WHOLETEXT(), CLOCK::now()}};
        size_t FLOOR = 0;  // the newest state a durable point has made sure of
        const int KEYS = 5 + int(RANDOM() % 40);
        for (int K = 0; K < KEYS; K++) {
            HeadlessTypeText(std::string(1, char('a' + RANDOM() % 26)));
            SUB_MAINLOOPPASS();
            STATES.push_back({FUNC_WHOLETEXT(), CLOCK::now()});
            if (RANDOM() % 12 == 0) {
                SUB_JOURNALDURABLE();
                FLOOR = STATES.size() - 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(RANDOM() % 25));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(RANDOM() % 120));
        const CLOCK::time_point CUT = CLOCK::now();
        std::map<std::string, std::string> DISK = FUNC_CUT(HOW, RANDOM);
        double SYNC = 0;  // the disk's slowest sync up to the cut
        {
            const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
            SYNC = SLOWESTSYNC;
        }

        // The machine is gone: the journal's copy lets its files go, and the
        // disk is put back as it was at the cut (the shared memory index is
        // not on a disk: it goes).
        const std::string JOURNAL = FUNC_JOURNALFILE();
        ASSERT_FALSE(JOURNAL.empty());
        SUB_ENDJOURNAL(false);
        ASSERT_TRUE(DISK.count(fs::absolute(JOURNAL).string()) || DISK.count(JOURNAL));
        for (const char* PART : {"", "-wal", "-shm"}) std::remove((JOURNAL + PART).c_str());
        for (const auto& [NAME, BYTES] : DISK) {
            if (NAME.size() > 4 && NAME.compare(NAME.size() - 4, 4, "-shm") == 0) continue;
            std::ofstream(NAME, std::ios::binary) << BYTES;
        }
        {
            const std::lock_guard<std::mutex> HOLD(RECORDLOCK);
            RECORDS.clear();
        }

        sessionfixture::StartKept();
        const std::string RESTORED = TABACTIVE == 1 ? FUNC_WHOLETEXT() : TABCONTENT[1];
        EXPECT_EQ(TABACTIVE == 2 ? FUNC_WHOLETEXT() : TABCONTENT[2], SECOND);
        size_t AT = STATES.size();
        for (size_t K = STATES.size(); K-- > 0;)
            if (STATES[K].TEXT == RESTORED) {
                AT = K;
                break;
            }
        ASSERT_LT(AT, STATES.size()) << "restored a text the editor never had: " << RESTORED;
        EXPECT_GE(AT, FLOOR) << "lost what a durable point had made sure of";
        if (AT + 1 < STATES.size()) {
            const double LOST = std::chrono::duration<double>(CUT - STATES[AT + 1].AT).count();
            WORST = std::max(WORST, LOST);
            // The journal's own part is 0.2 s at most; a disk that takes long
            // to sync adds its time (a change may wait for the commit being
            // synced and then for its own).
            EXPECT_LE(LOST, 0.2 + 2 * SYNC) << "the first change lost was made that long before the cut";
        }
        SUB_ENDJOURNAL(false);
    }
    std::printf("oldest loss at a cut: %.3f s\n", WORST);
}

}  // namespace
