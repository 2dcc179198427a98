// Timing one key in the benches that drive the editor headless: the key's
// routine and the work the dispatcher does after every key (cursor 2 follows
// cursor 1, the layout is made again and the view follows the cursor).
#pragma once

#include <functional>

#include "bench/bench_timing.h"
#include "core/view.h"

// Milliseconds of ROUTINE and the dispatcher's work after it.
inline double FUNC_TIMEDKEY(const std::function<void()>& ROUTINE) {
    const auto A = CLOCK::now();
    ROUTINE();
    ID2 = ID1;
    SUB_MAPANDCALIBRATE();
    SUB_AUTOSCROLL();
    return MILLISECONDS(A, CLOCK::now());
}
