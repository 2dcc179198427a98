// The chain's check names the invariant that a damaged chain breaks, as
// they are numbered at the head of core/chainstore.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chain_fixture.h"
#include "core/chain.h"
#include "core/chainindex.h"
#include "core/chainstore.h"

using chainfixture::CELLAT;
using chainfixture::SETUP;

namespace {

// One way to damage a freshly built chain: WHAT labels the case in failure messages, DO breaks one
// invariant through the store's setters or the index totals, and NAMED is the prefix the check's
// answer must start with.
struct DAMAGE {
    const char* WHAT;
    std::function<void()> DO;
    const char* NAMED;  // the start of the check's answer
};

TEST(ChainCheck, NamesTheInvariantThatFails) {
    // Each case starts from a chain that checks clean, so the invariant reported is the one its
    // damage breaks.
    const DAMAGE CASES[] = {
        {"the head sentinel given a predecessor", [] { THESTORE.SUB_SETPREV(BOC, CELLAT(1)); }, "invariant 3: "},
        {"a link back to the first cell", [] { THESTORE.SUB_SETNEXT(CELLAT(3), CELLAT(0)); },
         "invariant 4: cycle through cell "},
        {"a wrong predecessor", [] { THESTORE.SUB_SETPREV(CELLAT(2), CELLAT(0)); },
         "invariant 4: backward link wrong at cell "},
        {"a successor past the tail", [] { THESTORE.SUB_SETNEXT(CELLAT(1), EOC + 5); },
         "invariant 4: broken forward link after cell "},
        {"a text cell marked free", [] { SUB_MARKFREE(CELLAT(2)); }, "invariant 5: "},
        {"a block's count off by one", [] { CHAINBLOCKS[size_t(CELLBLOCK[CELLAT(0)])].COUNT++; }, "invariant 6: "},
        {"a CR too many in the totals", [] { TEXTCRS++; }, "invariant 7: "},
    };
    for (const DAMAGE& C : CASES) {
        SETUP("abc\rde");
        // A sound chain before the damage means a wrong answer comes from DO alone.
        ASSERT_EQ(FUNC_CHAINCHECK(), "") << C.WHAT;
        C.DO();
        EXPECT_TRUE(FUNC_CHAINCHECK().starts_with(C.NAMED)) << C.WHAT << ": " << FUNC_CHAINCHECK();
    }
    // Rebuilds a sound chain so the last case's damage does not outlive this test.
    SETUP("abc\rde");
}

}  // namespace
