// Work split over threads.
#include "core/parallel.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

int32_t RENDERTHREADS = std::clamp<int32_t>(int32_t(std::thread::hardware_concurrency()), 1, 4);

void SUB_RUNBANDS(int32_t K, const std::function<void(int32_t)>& WORK) {
    std::vector<std::thread> HELPERS;
    for (int32_t B = 1; B < K; B++) {
        try {
            HELPERS.emplace_back(WORK, B);
        } catch (const std::system_error&) {
            WORK(B);  // no thread to be had: done here
        }
    }
    WORK(0);
    for (std::thread& T : HELPERS) T.join();
}
