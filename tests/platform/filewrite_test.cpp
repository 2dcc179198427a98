// Files written whole and written back: a folder swapped for a link by
// another user while the write goes on, the ACL and extended attributes
// kept, the temporary file of a write ended by kill -9 removed at the next
// start, and the memory bound from the program's own control groups.
#include "platform/filewrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/writeback.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

std::string ReadAll(const fs::path& PATH) {
    std::ifstream IN(PATH, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(IN), {});
}

void WriteText(const fs::path& PATH, const std::string& BYTES) { std::ofstream(PATH, std::ios::binary) << BYTES; }

// Names in a folder that hold a temporary file of a write.
std::vector<std::string> Temporaries(const fs::path& FOLDER) {
    std::vector<std::string> FOUND;
    for (const fs::directory_entry& E : fs::directory_iterator(FOLDER))
        if (E.path().filename().string().find(".vorn-") != std::string::npos)
            FOUND.push_back(E.path().filename().string());
    return FOUND;
}

class FileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        char PATTERN[] = "/tmp/vorn-filewrite-XXXXXX";
        ASSERT_NE(mkdtemp(PATTERN), nullptr);
        ROOT = PATTERN;
        fs::permissions(ROOT, fs::perms(0755));
    }
    void TearDown() override {
        std::error_code IGNORED;
        fs::remove_all(ROOT, IGNORED);
    }
    fs::path ROOT;
};

// Another user owns the file's folder, in a sticky shared folder, and swaps
// it again and again for a link to a folder only root may write, while root
// writes the file back with "!" (nothing asked of the file there): each
// write lands in the folder it looked at or is refused; the root-only folder
// is never written.
TEST_F(FileWrite, AFolderSwappedForALinkNeverLeadsTheWriteElsewhere) {
    if (geteuid() != 0) GTEST_SKIP() << "another user swapping the folder needs root to be that user";
    const fs::path SHARED = ROOT / "shared", SECRET = ROOT / "secret", DIR = SHARED / "dir";
    fs::create_directories(SHARED);
    fs::permissions(SHARED, fs::perms(01777));
    fs::create_directories(SECRET);
    fs::permissions(SECRET, fs::perms(0700));
    WriteText(SECRET / "notes.txt", "root's own\n");
    fs::create_directories(DIR);
    ASSERT_EQ(chown(DIR.c_str(), NOBODY, NOBODY), 0);
    WriteText(DIR / "notes.txt", "old\n");
    const pid_t SWAPPER = fork();
    ASSERT_GE(SWAPPER, 0);
    if (SWAPPER == 0) {
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(1);
        const std::string D = DIR.string(), ASIDE = (SHARED / "aside").string();
        for (;;) {
            rename(D.c_str(), ASIDE.c_str());
            symlink(SECRET.c_str(), D.c_str());
            unlink(D.c_str());
            rename(ASIDE.c_str(), D.c_str());
        }
    }
    int WRITTEN = 0, REFUSED = 0;
    for (int K = 0; K < 2000; K++) {
        const std::string BYTES = "attack " + std::to_string(K) + "\n";
        const WRITEBACK DONE = ReplaceFileWhole((DIR / "notes.txt").string(), BYTES, FILESTAMP{}, WRITECHECK::NONE);
        if (DONE.OUTCOME == WRITTEN::YES)
            WRITTEN++;
        else
            REFUSED++;
        ASSERT_TRUE(DONE.OUTCOME == WRITTEN::YES || DONE.OUTCOME == WRITTEN::FAILED) << K;
    }
    kill(SWAPPER, SIGKILL);
    waitpid(SWAPPER, nullptr, 0);
    EXPECT_EQ(ReadAll(SECRET / "notes.txt"), "root's own\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(SECRET), fs::directory_iterator()), 1);
    // The folder as it ends up (under its name or set aside) holds the last
    // write that landed.
    const fs::path LANDED = fs::is_directory(fs::symlink_status(DIR)) ? DIR : SHARED / "aside";
    EXPECT_EQ(ReadAll(LANDED / "notes.txt").rfind("attack ", 0), 0u);
    EXPECT_TRUE(Temporaries(LANDED).empty());
    EXPECT_GT(WRITTEN, 0);
    std::printf("%d written into the folder looked at, %d refused\n", WRITTEN, REFUSED);
}

// A user.* attribute and an ACL that gives user nobody read-write (its raw
// form: version 2, then tag, permissions and id for the owner, the named
// user, the group, the mask and the others) go over to the written file.
TEST_F(FileWrite, TheWriteBackKeepsTheACLAndExtendedAttributes) {
    const fs::path FILE = ROOT / "notes.txt";
    WriteText(FILE, "old\n");
    fs::permissions(FILE, fs::perms(0640));
    const auto ENTRY = [](uint16_t TAG, uint16_t PERM, uint32_t ID) {
        std::string E(8, '\0');
        std::memcpy(E.data(), &TAG, 2);
        std::memcpy(E.data() + 2, &PERM, 2);
        std::memcpy(E.data() + 4, &ID, 4);
        return E;
    };
    const uint32_t VERSION = 2, NONE = uint32_t(-1);
    std::string ACL(reinterpret_cast<const char*>(&VERSION), 4);
    ACL += ENTRY(0x01, 6, NONE) + ENTRY(0x02, 6, NOBODY) + ENTRY(0x04, 4, NONE) + ENTRY(0x10, 6, NONE) +
           ENTRY(0x20, 0, NONE);
    if (setxattr(FILE.c_str(), "user.origin", "kept", 4, 0) != 0 ||
        setxattr(FILE.c_str(), "system.posix_acl_access", ACL.data(), ACL.size(), 0) != 0)
        GTEST_SKIP() << "the file system takes no extended attributes or ACL here: " << std::strerror(errno);
    const mode_t MODE = fs::status(FILE).permissions() == fs::perms(0660) ? 0660 : 0;
    ASSERT_EQ(MODE, 0660u) << "the ACL's mask gives the group class read-write";
    const WRITEBACK DONE = ReplaceFileWhole(FILE.string(), "new\n", FILESTAMP{}, WRITECHECK::NONE);
    ASSERT_EQ(DONE.OUTCOME, WRITTEN::YES) << DONE.WHY;
    EXPECT_EQ(DONE.NOTKEPT, "");
    EXPECT_EQ(ReadAll(FILE), "new\n");
    char VALUE[256];
    const ssize_t ORIGIN = getxattr(FILE.c_str(), "user.origin", VALUE, sizeof VALUE);
    EXPECT_EQ(std::string(VALUE, size_t(ORIGIN > 0 ? ORIGIN : 0)), "kept");
    const ssize_t KEPT = getxattr(FILE.c_str(), "system.posix_acl_access", VALUE, sizeof VALUE);
    EXPECT_EQ(std::string(VALUE, size_t(KEPT > 0 ? KEPT : 0)), ACL);
    EXPECT_EQ(fs::status(FILE).permissions(), fs::perms(0660));
    // A file without an ACL gets none from its folder's default ACL.
    const fs::path PLAIN = ROOT / "plain.txt";
    WriteText(PLAIN, "plain\n");
    std::string DEFAULT = ACL;
    ASSERT_EQ(setxattr(ROOT.c_str(), "system.posix_acl_default", DEFAULT.data(), DEFAULT.size(), 0), 0);
    ASSERT_EQ(ReplaceFileWhole(PLAIN.string(), "plainer\n", FILESTAMP{}, WRITECHECK::NONE).OUTCOME, WRITTEN::YES);
    EXPECT_LT(getxattr(PLAIN.c_str(), "system.posix_acl_access", VALUE, sizeof VALUE), 0);
}

// A write ended by kill -9 while its temporary file is there leaves it
// noted; the next start removes it, and leaves the temporary files of
// writes still going on.
TEST_F(FileWrite, AStartRemovesTheTemporaryFileOfAWriteEndedByKill) {
    const fs::path STATE = ROOT / "state", FOLDER = ROOT / "docs";
    fs::create_directories(STATE);
    fs::create_directories(FOLDER);
    HeadlessSetStateFolder(STATE.string());
    WriteText(FOLDER / "big.txt", "old\n");
    const std::string BYTES(30 << 20, 'x');
    const pid_t WRITER = fork();
    ASSERT_GE(WRITER, 0);
    if (WRITER == 0) {
        // The bytes are in the temporary file; the write stops there.
        const int HELD = open(FOLDER.c_str(), O_RDONLY | O_DIRECTORY);
        WHOLEFILE W;
        W.FOLDER = HELD;
        W.WHERE = FOLDER.string();
        W.NAME = "big.txt";
        W.PIECES = {BYTES};
        W.REPLACE = true;
        W.PREPARE = [](int) {
            for (;;) pause();
            return 0;
        };
        WriteFileWhole(W);
        _exit(0);
    }
    // Waits for the whole temporary file, then ends the writer.
    const std::string TAIL = ".vorn-" + std::to_string(WRITER) + "-";
    for (bool FULL = false; !FULL; usleep(10000))
        for (const std::string& NAME : Temporaries(FOLDER))
            FULL = FULL || (NAME.find(TAIL) != std::string::npos && fs::file_size(FOLDER / NAME) == BYTES.size());
    kill(WRITER, SIGKILL);
    waitpid(WRITER, nullptr, 0);
    // A write of this running program, noted as the writer's was.
    const std::string MINE = std::to_string(getpid()) + "-abcdef";
    WriteText(FOLDER / (".big.txt.vorn-" + MINE), "going on");
    WriteText(STATE / "vorn" / "writing" / MINE, (FOLDER / (".big.txt.vorn-" + MINE)).string());
    ASSERT_EQ(Temporaries(FOLDER).size(), 2u);
    RemoveLeftoverWrites();
    EXPECT_EQ(Temporaries(FOLDER), std::vector<std::string>{".big.txt.vorn-" + MINE});
    EXPECT_EQ(ReadAll(FOLDER / "big.txt"), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(STATE / "vorn" / "writing"), fs::directory_iterator()), 1);
}

// The memory bound from a made-up /proc and /sys: the least of what
// MemAvailable and each control group from the program's own up to the root
// leave ("max" is no limit), version 1 and 2.
TEST_F(FileWrite, TheMemoryBoundReadsTheProgramsOwnControlGroups) {
    constexpr uint64_t G = uint64_t(1) << 30;
    struct CASE {
        std::string WHAT, GROUPS;
        std::vector<std::pair<std::string, std::string>> FILES;  // under sys/fs/cgroup
        uint64_t BOUND;
    };
    const CASE CASES[] = {
        {"no group has a limit", "0::/user.slice/app\n", {{"user.slice/app/memory.max", "max"}}, 16 * G},
        {"version 2, the own group",
         "0::/user.slice/app\n",
         {{"user.slice/app/memory.max", std::to_string(3 * G)}, {"user.slice/app/memory.current", std::to_string(G)}},
         2 * G},
        {"version 2, a parent smaller than the group",
         "0::/a/b/c\n",
         {{"a/b/c/memory.max", std::to_string(8 * G)},
          {"a/b/c/memory.current", std::to_string(G)},
          {"a/memory.max", std::to_string(4 * G)},
          {"a/memory.current", std::to_string(3 * G)},
          {"a/b/memory.max", "max"}},
         G},
        {"version 1 memory controller",
         "4:memory:/process/x\n3:cpu:/\n0::/\n",
         {{"memory/process/x/memory.limit_in_bytes", std::to_string(2 * G)},
          {"memory/process/x/memory.usage_in_bytes", std::to_string(G / 2)},
          {"memory/memory.limit_in_bytes", "9223372036854771712"}},
         G + G / 2},
        {"a group using more than its limit leaves nothing (1 byte: 0 would be none known)",
         "0::/full\n",
         {{"full/memory.max", std::to_string(G)}, {"full/memory.current", std::to_string(2 * G)}},
         1},
    };
    for (const CASE& C : CASES) {
        SCOPED_TRACE(C.WHAT);
        const fs::path FAKE = ROOT / "fake";
        fs::remove_all(FAKE);
        fs::create_directories(FAKE / "proc/self");
        WriteText(FAKE / "proc/meminfo", "MemTotal: 33554432 kB\nMemAvailable: 16777216 kB\n");
        WriteText(FAKE / "proc/self/cgroup", C.GROUPS);
        for (const auto& [NAME, VALUE] : C.FILES) {
            fs::create_directories((FAKE / "sys/fs/cgroup" / NAME).parent_path());
            WriteText(FAKE / "sys/fs/cgroup" / NAME, VALUE + "\n");
        }
        EXPECT_EQ(GetAvailableMemory(FAKE.string()), C.BOUND);
    }
}

}  // namespace
