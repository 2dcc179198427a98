// Memory: large blocks supplied at once and backed by large pages.
#include <sys/mman.h>

#include <cstdint>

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
    // Faulting the pages in writable (their contents stay as they are); a
    // system without the request faults them at first use instead.
#if defined(MADV_POPULATE_WRITE)
    constexpr int POPULATEWRITE = MADV_POPULATE_WRITE;
#else
    constexpr int POPULATEWRITE = 23;  // since Linux 5.14
#endif
    const uintptr_t from = reinterpret_cast<uintptr_t>(data) & ~(SMALLPAGE - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes + SMALLPAGE - 1) & ~(SMALLPAGE - 1);
    madvise(reinterpret_cast<void*>(from), to - from, POPULATEWRITE);
#else
    (void)data;
#endif
}
