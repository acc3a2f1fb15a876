// The benchmark clocks: the seconds clock in steps of the millisecond
// counter, the interval timer, the high-resolution reading.
#include "bench/common/benchclock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BenchClock, SecondsSinceStartInMillisecondSteps)
{
    double a = dtime();
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 3600.0);
    double ms = a * 1000.0;
    EXPECT_NEAR(ms, std::round(ms), 1e-6);
    DosSleep(30);
    double b = dtime();
    EXPECT_GE(b - a, 0.025);
    EXPECT_LT(b - a, 5.0);
    double r = rtime();
    EXPECT_GE(r, b);
    EXPECT_LT(r - b, 1.0);
}

TEST(BenchClock, IntervalTimerSlots)
{
    double p[3] = { 7.0, 0.0, 0.0 };
    EXPECT_EQ(sieve_time(p), 0);
    // a fresh array: slot 1 is the time since program start
    EXPECT_DOUBLE_EQ(p[1], p[2]);
    EXPECT_EQ(p[0], 7.0);
    double first = p[2];
    DosSleep(40);
    EXPECT_EQ(sieve_time(p), 0);
    EXPECT_GE(p[1], 0.035);
    EXPECT_LT(p[1], 5.0);
    EXPECT_DOUBLE_EQ(p[2] - first, p[1]);
    // twice in a row: the timer's own overhead
    sieve_time(p);
    EXPECT_GE(p[1], 0.0);
    EXPECT_LT(p[1], 0.1);
    EXPECT_EQ(p[0], 7.0);
}

TEST(BenchClock, ExactTimeOfTheHighResolutionTimer)
{
    ExactTime t1 = {}, t2 = {};
    ASSERT_EQ(xGetExactTime(&t1), NO_ERROR);
    ULONG ulFreq = 0;
    ASSERT_EQ(DosTmrQueryFreq(&ulFreq), NO_ERROR);
    EXPECT_EQ(t1.ulFreq, ulFreq);
    double whole = ((double)t1.ulHi * 4294967296.0 + (double)t1.ulLo) / (double)t1.ulFreq;
    EXPECT_FLOAT_EQ(t1.fSeconds, (float)whole);
    DosSleep(20);
    ASSERT_EQ(xGetExactTime(&t2), NO_ERROR);
    unsigned long long c1 = ((unsigned long long)t1.ulHi << 32) | t1.ulLo;
    unsigned long long c2 = ((unsigned long long)t2.ulHi << 32) | t2.ulLo;
    EXPECT_GT(c2, c1);
    EXPECT_GE((double)(c2 - c1) / ulFreq, 0.015);
    EXPECT_GE(t2.fSeconds, t1.fSeconds);
}

}  // namespace
