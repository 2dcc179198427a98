// Work split over threads: long reads of the chain, the row stream and the
// frame's bands run in parts at once, each part computed exactly as one
// thread computes it.
#pragma once

#include <cstdint>
#include <functional>

// The most threads one piece of work is split over (1: all on the calling
// thread).
extern int32_t RENDERTHREADS;
// Row FIRST of band B of K bands over N rows (band B runs up to the first
// row of band B + 1).
inline int32_t FUNC_BANDSTART(int32_t N, int32_t K, int32_t B) { return int32_t(int64_t(N) * B / K); }
// Runs WORK(0) .. WORK(K - 1) at once, one on the calling thread, and
// returns when all are done; each must write only its own part.
void SUB_RUNBANDS(int32_t K, const std::function<void(int32_t)>& WORK);
