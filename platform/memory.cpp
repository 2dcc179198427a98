// Memory: large blocks supplied at once and backed by large pages.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr uintptr_t SMALLPAGE = 4096;
constexpr uintptr_t LARGEPAGE = uintptr_t{1} << 21;

}  // namespace

void AdviseLargeMemory(void* data, size_t bytes) {
#if defined(MADV_HUGEPAGE)
    // Only whole large pages inside the block; a block of a few large pages
    // gains nothing.
    if (bytes < 4 * LARGEPAGE) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + LARGEPAGE - 1) & ~(LARGEPAGE - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(LARGEPAGE - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void PrepareLargeMemory(void* data, size_t bytes) {
    if (bytes < 64 * SMALLPAGE) return;
#if defined(__linux__)
        // Large pages first, then the pages faulted in writable (their contents
        // stay as they are) by a few threads at once, each a run of whole large
        // pages: the system supplies them several times faster so than small
        // pages one fault at a time on one thread. A system without the request
        // faults them at first use instead.
#if defined(MADV_POPULATE_WRITE)
    constexpr int POPULATEWRITE = MADV_POPULATE_WRITE;
#else
    constexpr int POPULATEWRITE = 23;  // since Linux 5.14
#endif
    AdviseLargeMemory(data, bytes);
    const uintptr_t from = reinterpret_cast<uintptr_t>(data) & ~(SMALLPAGE - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes + SMALLPAGE - 1) & ~(SMALLPAGE - 1);
    const auto POPULATE = [](uintptr_t a, uintptr_t b) {
        if (b > a) madvise(reinterpret_cast<void*>(a), b - a, POPULATEWRITE);
    };
    const size_t helpers = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 4) - 1;
    if (helpers == 0 || to - from < 32 * LARGEPAGE) return POPULATE(from, to);
    const uintptr_t share = (((to - from) / (helpers + 1)) + LARGEPAGE - 1) & ~(LARGEPAGE - 1);
    std::vector<std::thread> threads;
    uintptr_t at = from;
    for (size_t k = 0; k < helpers && at + share < to; k++, at += share) {
        try {
            threads.emplace_back(POPULATE, at, at + share);
        } catch (const std::system_error&) {
            break;  // no thread to be had: the rest is faulted here
        }
    }
    POPULATE(at, to);
    for (std::thread& t : threads) t.join();
#else
    (void)data;
#endif
}

const char* ReleaseMemoryPages(const char* data, size_t bytes) {
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + SMALLPAGE - 1) & ~(SMALLPAGE - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(SMALLPAGE - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) != 0) return data;
    return data + (to - reinterpret_cast<uintptr_t>(data));
}

namespace {

// A number of bytes from the first line of a file ("max" and the like: none).
uint64_t BytesInFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    unsigned long long value = 0;
    const bool read = std::fscanf(f, "%llu", &value) == 1;
    std::fclose(f);
    return read ? uint64_t(value) : 0;
}

// The files of a control group's memory controller: its limit and what it
// uses, under the folder of its hierarchy.
struct CONTROLLER {
    std::string folder, limit, usage;
};

// The memory the program's own control group and each group above it
// leave (limit less use), the least of them; UINT64_MAX when none has a
// limit. The groups are those root/proc/self/cgroup names: version 2
// ("0::/path") and the version 1 memory controller ("N:...memory...:/path").
uint64_t LeftInControlGroups(const std::string& root) {
    std::ifstream groups(root + "/proc/self/cgroup");
    uint64_t least = UINT64_MAX;
    for (std::string line; std::getline(groups, line);) {
        const size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        std::string path = line.substr(second + 1);
        const CONTROLLER controller =
            controllers == ",," ? CONTROLLER{"/sys/fs/cgroup", "memory.max", "memory.current"}
            : controllers.find(",memory,") != std::string::npos
                ? CONTROLLER{"/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes"}
                : CONTROLLER{};
        if (controller.folder.empty()) continue;
        // The group, then each one above it up to the root of the hierarchy.
        for (;;) {
            while (!path.empty() && path.back() == '/') path.pop_back();
            const std::string folder = root + controller.folder + path + "/";
            const uint64_t limit = BytesInFile(folder + controller.limit);
            if (limit > 0) {
                const uint64_t used = BytesInFile(folder + controller.usage);
                // A group at its limit leaves nothing, which is not "unknown".
                least = std::min(least, limit > used ? limit - used : 1);
            }
            if (path.empty()) break;
            const size_t slash = path.rfind('/');
            path.resize(slash == std::string::npos ? 0 : slash);
        }
    }
    return least;
}

}  // namespace

uint64_t GetAvailableMemory(const std::string& root) {
    uint64_t available = 0;
    if (std::FILE* f = std::fopen((root + "/proc/meminfo").c_str(), "r")) {
        char line[256];
        unsigned long long kilobytes = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
                available = uint64_t(kilobytes) * 1024;
                break;
            }
        std::fclose(f);
    }
    // A control group may allow the program less than the machine has.
    const uint64_t left = LeftInControlGroups(root);
    if (left != UINT64_MAX && (available == 0 || left < available)) available = left;
    return available;
}
