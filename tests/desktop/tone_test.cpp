// The desktop backend's tone generator, without a sound device: tone
// lengths in clock ticks, the square waves it renders, their order, rests
// and a full queue.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/desktop_internal.h"

namespace {

TEST(ToneLength, ClockTicksOfOneEighteenPointTwoSeconds) {
    EXPECT_NEAR(DesktopToneSeconds(440, 18.2f), 1.0, 1e-6);
    EXPECT_NEAR(DesktopToneSeconds(660, 0.05f), 0.05 / 18.2, 1e-9);   // the key click: 2.7 ms
    EXPECT_NEAR(DesktopToneSeconds(100, 0.05f), 0.01, 1e-9);          // shorter than a period: one period
    EXPECT_NEAR(DesktopToneSeconds(0, 1), 1 / 18.2, 1e-9);            // a rest keeps its length
    EXPECT_NEAR(DesktopToneSeconds(440, 1e30f), 65535 / 18.2, 1e-6);  // at most about an hour
    for (float ticks : {0.0f, -1.0f, NAN, -INFINITY}) EXPECT_EQ(DesktopToneSeconds(440, ticks), 0) << ticks;
}

// Renders until the queue is empty and a stretch of silence follows.
std::vector<float> Render(double rate, size_t samples) {
    std::vector<float> out(samples, 99.0f);
    DesktopToneRender(out.data(), out.size(), rate);
    return out;
}

TEST(ToneGenerator, SquareWavesInOrderWithRestsThenSilence) {
    // At 48000 samples per second a 750 Hz period is 64 samples and a 375 Hz
    // one 128: each starts high for half its period.
    ASSERT_TRUE(DesktopToneQueue(750, 0.01));     // 480 samples
    ASSERT_TRUE(DesktopToneQueue(0, 0.005));      // 240 samples of rest
    ASSERT_TRUE(DesktopToneQueue(25000, 0.001));  // inaudible: a rest of 48
    ASSERT_TRUE(DesktopToneQueue(375, 0.01));     // 480 samples
    std::vector<float> out = Render(48000, 1400);
    float high = out[0];
    ASSERT_GT(high, 0.0f);
    ASSERT_LE(high, 1.0f);
    auto expected = [&](size_t i) -> float {
        if (i < 480) return i % 64 < 32 ? high : -high;
        if (i < 768) return 0;
        if (i < 1248) return (i - 768) % 128 < 64 ? high : -high;
        return 0;
    };
    size_t wrong = 0;
    for (size_t i = 0; i < out.size(); i++) wrong += out[i] != expected(i);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(Render(48000, 100), std::vector<float>(100, 0.0f));
}

TEST(ToneGenerator, ATonePlaysAcrossCallbacks) {
    ASSERT_TRUE(DesktopToneQueue(750, 0.002));  // 96 samples, split over two buffers
    std::vector<float> first = Render(48000, 40), second = Render(48000, 100);
    EXPECT_GT(first[0], 0.0f);
    EXPECT_LT(first[32], 0.0f);
    EXPECT_GT(second[24], 0.0f);  // sample 64: a new period
    EXPECT_GT(second[55], 0.0f);  // sample 95: the last one
    EXPECT_EQ(second[56], 0.0f);
}

TEST(ToneGenerator, AFullQueueDropsNewTones) {
    size_t queued = 0;
    while (DesktopToneQueue(750, 0.001) && queued < 5000) queued++;
    EXPECT_EQ(queued, 1024u);
    std::vector<float> out = Render(48000, 1024 * 48 + 10);
    EXPECT_NE(out[1024 * 48 - 1], 0.0f);  // all of them play
    EXPECT_EQ(out[1024 * 48], 0.0f);
    EXPECT_TRUE(DesktopToneQueue(750, 0.001));  // room again
    Render(48000, 100);
}

}  // namespace
