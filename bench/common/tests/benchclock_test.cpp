// The benchmark clocks: the seconds clock from the high-resolution timer, the
// interval timer and the timer reading, on the host's clock and on the
// platform's test clock.
#include "bench/common/benchclock.h"

#include "bench/common/tests/page_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using korvex::pagetest::BenchTestClock;
namespace tc = os2::dos::test_clock;

// Seconds since this process started, from /proc (in clock ticks of the
// kernel, 10 ms or finer).
double processAge()
{
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string line;
    std::getline(stat, line);
    // the fields after the command's closing parenthesis; starttime is field 22
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22; i++)
        rest >> field;
    unsigned long long start = 0;
    rest >> start;
    double up = 0.0;
    uptime >> up;
    return up - double(start) / double(sysconf(_SC_CLK_TCK));
}

TEST(BenchClock, SecondsSinceProgramStart)
{
    double age = processAge();
    double t = dtime();
    // read at start-up, within a second of the process's start
    EXPECT_LE(t, age + 0.05);
    EXPECT_GE(t, age - 1.0);
    EXPECT_GE(rtime(), t);
}

TEST(BenchClock, ShortTimesAreReadToTheMicrosecond)
{
    BenchTestClock clock(0.0);
    double a = dtime();
    EXPECT_EQ(rtime(), a);
    // 10 us is 11.9 ticks of the 1193182 Hz timer: 11 or 12 ticks are read
    tc::advance(10000);
    double b = dtime();
    EXPECT_NEAR(b - a, 10e-6, 1.0 / 1193182);
    // 1.25 ms
    tc::advance(1250000);
    EXPECT_NEAR(dtime() - b, 1.25e-3, 1.0 / 1193182);
}

TEST(BenchClock, IntervalTimerSlots)
{
    // readings 0.5 s apart, then 1.0 s, then 1.5 s
    BenchTestClock clock(0.5, 0.5);
    double p[3] = {7.0, 0.0, 0.0};
    EXPECT_EQ(sieve_time(p), 0);
    // a fresh array: slot 1 is the time since program start
    EXPECT_DOUBLE_EQ(p[1], p[2]);
    double first = p[2];
    EXPECT_EQ(sieve_time(p), 0);
    EXPECT_EQ(p[1], 0.5);
    EXPECT_EQ(p[2] - first, 0.5);
    EXPECT_EQ(sieve_time(p), 0);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_EQ(p[2] - first, 1.5);
    EXPECT_EQ(p[0], 7.0);
}

TEST(BenchClock, ExactTimeIsTheWholeCountInSeconds)
{
    struct Case {
        unsigned long long startNanos, advanceNanos;
        ULONG hi1, lo1, hi2, lo2;
        float seconds1, seconds2;
    };
    const Case cases[] = {
        // one day: 86400 x 1193182 = 103090924800 ticks = 24 x 2^32 + 11709696;
        // a float near 86400 has steps of 1/128 s: 1 ms more reads the same
        {86400000000000ull, 1000000ull, 24, 11709696, 24, 11709696 + 1193, 86400.0f, 86400.0f},
        // ... and 9 ms more the next step, 86400.0078125
        {86400000000000ull, 9000000ull, 24, 11709696, 24, 11709696 + 10738, 86400.0f,
         86400.0078125f},
        // 3599.5 s = 4294858609 ticks, just below 2^32; half a second later
        // 4294858609 + 596591 = 2^32 + 487904: the count goes on rising
        {3599500000000ull, 500000000ull, 0, 4294858609u, 1, 487904, 3599.5f, 3600.0f},
    };
    for (const Case &c : cases) {
        tc::Scope clock(c.startNanos);
        ExactTime t1 = {}, t2 = {};
        ASSERT_EQ(xGetExactTime(&t1), NO_ERROR);
        tc::advance(c.advanceNanos);
        ASSERT_EQ(xGetExactTime(&t2), NO_ERROR);
        EXPECT_EQ(t1.ulFreq, 1193182u);
        EXPECT_EQ(t1.ulHi, c.hi1);
        EXPECT_EQ(t1.ulLo, c.lo1);
        EXPECT_EQ(t2.ulHi, c.hi2);
        EXPECT_EQ(t2.ulLo, c.lo2);
        EXPECT_EQ(t1.fSeconds, c.seconds1);
        EXPECT_EQ(t2.fSeconds, c.seconds2);
    }
}

}  // namespace
