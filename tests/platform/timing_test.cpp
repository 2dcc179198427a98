// The clock texts and ticks, random numbers and timers, on the scripted
// clock of the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

TEST(Clock, TicksOfOneEighteenPointTwoSeconds) {
    HeadlessReset(3600.5);
    // 3600.5 s is 65529.1 ticks: the clock shows tick 65529.
    EXPECT_DOUBLE_EQ(GetDaySeconds(), 65529 / 18.2);
    HeadlessSetClock(100.0);  // tick 1820.0
    double first = GetDaySeconds();
    HeadlessAdvanceClock(0.049);  // tick 1820.89: the same tick
    EXPECT_EQ(GetDaySeconds(), first);
    HeadlessAdvanceClock(0.002);  // tick 1820.93
    EXPECT_EQ(GetDaySeconds(), first);
    HeadlessAdvanceClock(0.01);  // tick 1821.11
    EXPECT_DOUBLE_EQ(GetDaySeconds(), 1821 / 18.2);
    HeadlessSetClock(0);
    EXPECT_EQ(GetDaySeconds(), 0);
}

TEST(Clock, DateAndTimeTexts) {
    struct {
        double seconds;
        int year, month, day;
        const char* date;
        const char* time;
    } cases[] = {
        {0, 2024, 12, 31, "12-31-2024", "00:00:00"},
        {3600.5, 2024, 1, 2, "01-02-2024", "01:00:00"},
        {86399.99, 999, 7, 4, "07-04-0999", "23:59:59"},
        {13 * 3600 + 5 * 60 + 9, 2026, 12, 14, "12-14-2026", "13:05:09"},
    };
    for (auto& c : cases) {
        HeadlessReset(c.seconds, c.year, c.month, c.day);
        EXPECT_EQ(GetDateText(), c.date);
        EXPECT_EQ(GetTimeText(), c.time);
    }
}

TEST(Clock, MidnightMovesTheDate) {
    HeadlessReset(86399.5, 2024, 12, 31);
    HeadlessAdvanceClock(1);
    EXPECT_EQ(GetDateText(), "01-01-2025");
    EXPECT_EQ(GetTimeText(), "00:00:00");
    EXPECT_NEAR(GetDaySeconds(), 0.5, 1 / 18.2);
    HeadlessReset(86000, 2024, 2, 28);
    HeadlessAdvanceClock(86400);
    EXPECT_EQ(GetDateText(), "02-29-2024");
    HeadlessAdvanceClock(86400);
    EXPECT_EQ(GetDateText(), "03-01-2024");
    HeadlessAdvanceClock(-86400.25);  // back over midnight
    EXPECT_EQ(GetDateText(), "02-29-2024");
    EXPECT_NEAR(GetDaySeconds(), 86000 - 0.25, 1 / 18.2);
}

TEST(Clock, DateStaysWithinFourDigitYears) {
    // Scripted time far outside the calendar (as a huge WaitSeconds makes
    // it) stops at the first or last day that the date text can show.
    HeadlessReset(100, 2026, 12, 14);
    HeadlessAdvanceClock(1e300);
    EXPECT_EQ(GetDateText(), "12-31-9999");
    HeadlessSetClock(-1e300);
    EXPECT_EQ(GetDateText(), "01-01-0001");
    HeadlessReset(100, 2026, 12, 14);
    WaitSeconds(1e17);
    EXPECT_EQ(GetDateText(), "12-31-9999");
    double seconds = GetDaySeconds();
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 86400);
}

TEST(Random, UniformWithSingleResolutionAndReproducible) {
    HeadlessReset();
    std::vector<double> start;
    double sum = 0;
    for (int i = 0; i < 100000; i++) {
        double r = NextRandom();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ASSERT_EQ(r * 16777216.0, std::floor(r * 16777216.0));  // 24-bit steps
        ASSERT_LT(float(r), 1.0f);
        if (i < 8) start.push_back(r);
        sum += r;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);

    HeadlessReset();  // the start-up sequence again
    for (double r : start) EXPECT_EQ(NextRandom(), r);

    auto sequence = [](double seed) {
        SeedRandom(seed);
        std::vector<double> v;
        for (int i = 0; i < 8; i++) v.push_back(NextRandom());
        return v;
    };
    EXPECT_EQ(sequence(1234.5), sequence(1234.5));
    EXPECT_NE(sequence(1234.5), sequence(1234.6));
    EXPECT_EQ(sequence(0.0), sequence(-0.0));
    EXPECT_NE(sequence(0.0), start);

    // Numbers drawn several at once are the ones drawn one by one, and the
    // sequence goes on after them where it would have.
    SeedRandom(77);
    std::vector<double> single;
    for (int i = 0; i < 13; i++) single.push_back(NextRandom());
    SeedRandom(77);
    std::vector<double> batch(12);
    NextRandoms(batch.data(), 5);
    NextRandoms(batch.data() + 5, 0);
    NextRandoms(batch.data() + 5, 7);
    batch.push_back(NextRandom());
    EXPECT_EQ(batch, single);
}

int RUNS = 0, DEPTH = 0, DEEPEST = 0;
int32_t SELFSTOPPING = 0;
void Count() { RUNS++; }
void StopsItself() {
    RUNS++;
    StopTimer(SELFSTOPPING);
}
void WaitsInside() {
    RUNS++;
    DEEPEST = std::max(DEEPEST, ++DEPTH);
    WaitSeconds(0.2);  // reaches a safe point inside the handler
    PollKey();
    DEPTH--;
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        RUNS = DEPTH = DEEPEST = 0;
    }
};

TEST_F(Timers, RunOnlyAtSafePointsAfterTheirPeriod) {
    int32_t t = CreateTimer(0.05, Count);
    ASSERT_GT(t, 0);
    HeadlessAdvanceClock(1);
    RunDueTimers();
    EXPECT_EQ(RUNS, 0);  // created stopped

    StartTimer(t);
    HeadlessAdvanceClock(0.04);
    RunDueTimers();
    EXPECT_EQ(RUNS, 0);
    HeadlessAdvanceClock(0.02);
    EXPECT_EQ(RUNS, 0);  // due, but no safe point yet
    PollKey();
    EXPECT_EQ(RUNS, 1);
    PollKey();
    EXPECT_EQ(RUNS, 1);

    HeadlessAdvanceClock(1);  // many periods missed: one run
    RunDueTimers();
    EXPECT_EQ(RUNS, 2);

    LimitFrameRate(20);  // advances 0.05 s: due again
    EXPECT_EQ(RUNS, 3);

    StopTimer(t);
    HeadlessAdvanceClock(1);
    RunDueTimers();
    EXPECT_EQ(RUNS, 3);
}

TEST_F(Timers, HandlerStoppingItselfRunsOnce) {
    SELFSTOPPING = CreateTimer(0.05, StopsItself);
    StartTimer(SELFSTOPPING);
    for (int i = 0; i < 30; i++) LimitFrameRate(120);
    EXPECT_EQ(RUNS, 1);
    StartTimer(SELFSTOPPING);  // a key click starts it again
    for (int i = 0; i < 30; i++) LimitFrameRate(120);
    EXPECT_EQ(RUNS, 2);
}

TEST_F(Timers, WaitSecondsLetsTimePassAndRunsDueTimers) {
    int32_t t = CreateTimer(0.03, Count);
    StartTimer(t);
    double before = GetDaySeconds();
    WaitSeconds(0.1);
    EXPECT_EQ(RUNS, 3);  // due at 0.03, 0.06 and 0.09
    EXPECT_NEAR(GetDaySeconds() - before, 0.1, 1 / 18.2 + 1e-9);
    WaitSeconds(-5);  // nothing to wait for
    WaitSeconds(std::nan(""));
    EXPECT_EQ(RUNS, 3);
}

TEST_F(Timers, HandlersAreNeverReentered) {
    int32_t t = CreateTimer(0.01, WaitsInside);
    StartTimer(t);
    HeadlessAdvanceClock(0.02);
    RunDueTimers();
    EXPECT_EQ(RUNS, 1);
    EXPECT_EQ(DEEPEST, 1);
}

TEST_F(Timers, BadArgumentsAreRunTimeErrors) {
    EXPECT_EQ(CreateTimer(0, Count), 0);
    EXPECT_EQ(CreateTimer(std::nan(""), Count), 0);
    EXPECT_EQ(CreateTimer(1, nullptr), 0);
    StartTimer(99);
    StopTimer(-1);
    ASSERT_EQ(HeadlessErrors().size(), 5u);
    for (auto& e : HeadlessErrors()) EXPECT_EQ(e.NUMBER, 5);
}

}  // namespace
