// Hanoi, Heapsort and Sieve against the facts documented for them: move
// counts, the step counts of every sort, the prime counts of every sieve
// size, the calibration tables and the Sieve's trace line; and their rates on
// the platform's test clock against figures worked out by hand.
//
// On a clock whose step grows by g at every reading, a Heapsort or Sieve
// measurement (null time from readings k and k+1, its work from readings k+2
// and k+3) measures exactly 2 g of work, wherever it falls in a series.
#include "bench/cpu/cpukernels.h"
#include "bench/cpu/window.h"

#include "bench/common/tests/page_fixture.h"
#include "base/korvex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

TEST(Hanoi, MovesATowerInTwoToTheNMinusOneMoves)
{
    struct Case {
        LONG disks, moves;
    };
    const Case cases[] = {{1, 1}, {2, 3}, {10, 1023}, {16, 65535}, {17, 131071}};
    for (const Case &c : cases) {
        alHanoiPeg[0] = 0;
        alHanoiPeg[1] = c.disks;
        alHanoiPeg[2] = 0;
        alHanoiPeg[3] = 0;
        lHanoiMoves = 0;
        hanoi_move(c.disks, 1, 3);
        EXPECT_EQ(lHanoiMoves, c.moves) << c.disks << " disks";
        EXPECT_EQ(alHanoiPeg[0], 0);
        EXPECT_EQ(alHanoiPeg[1], 0);
        EXPECT_EQ(alHanoiPeg[2], 0);
        EXPECT_EQ(alHanoiPeg[3], c.disks);
    }
}

// The test clock reads exact times; this allows for the rounding of the
// kernels' arithmetic in doubles.
double tolerance(double expected)
{
    return std::fabs(expected) * 1e-9;
}

TEST(Hanoi, RateIsMovesPer25MicrosecondsAveragedUntilATrialOf30Seconds)
{
    // trial j is timed by readings 2j and 2j+1: its time is the step then,
    // 2 + 2j x 2 = 2 + 4j s: 2, 6, 10, ... 30 s for j = 7 (23 disks), the
    // first trial of 30 s or more, so the series ends there (8 trials)
    BenchTestClock clock(2.0, 2.0);
    double r = zel_hanoi();
    EXPECT_EQ(lHanoiTrials, 8);
    EXPECT_EQ(lHanoiTimedTrials, 8);
    EXPECT_EQ(lHanoiMoves, 8388607);  // 2^23 - 1
    // (65535/2 + 131071/6 + 262143/10 + 524287/14 + 1048575/18 + 2097151/22
    //  + 4194303/26 + 8388607/30) x 0.000025 / 8
    // = (32767.5 + 21845.1667 + 26214.3 + 37449.0714 + 58254.1667 + 95325.0455
    //  + 161319.3462 + 279620.2333) x 0.000025 / 8 = 2.2274838428
    EXPECT_NEAR(r, 2.227483842823843, tolerance(2.227483842823843));
}

TEST(Hanoi, EndsAtALongFirstTrialAndLeavesOutTrialsThatReadNoTime)
{
    struct Case {
        double step, growth;
        LONG trials, timed;
        double rate;
    };
    const Case cases[] = {
        // the first trial lasts 40 s: 65535 / 40 x 0.000025
        {40.0, 0.0, 1, 1, 0.040959375},
        // trials of 0, 15 and 30 s: the first reads no time and is left out;
        // (131071 / 15 + 262143 / 30) x 0.000025 / 2 = 0.2184520833
        {0.0, 7.5, 3, 2, 0.21845208333333332},
    };
    for (const Case &c : cases) {
        BenchTestClock clock(c.step, c.growth);
        double r = zel_hanoi();
        EXPECT_EQ(lHanoiTrials, c.trials) << c.step << " s, growing by " << c.growth;
        EXPECT_EQ(lHanoiTimedTrials, c.timed) << c.step << " s, growing by " << c.growth;
        EXPECT_NEAR(r, c.rate, tolerance(c.rate)) << c.step << " s, growing by " << c.growth;
    }
}

TEST(Hanoi, AShortTrialIsTimedAgainOverTowersInOneWindow)
{
    // the interval from reading k to k + 1 is 0.03 + 2k s. Trial 0 (16
    // disks, readings 0 and 1) lasts 0.03 s, under 0.05: 0.1 / 0.03 = 3.3,
    // so 4 towers in one window, readings 2 and 3: 4.03 s, and the single
    // tower does not count. Trial j >= 1 (readings 2j + 2 and 2j + 3) lasts
    // 4.03 + 4j s, not repeated; trial 7 (23 disks, 32.03 s) is the last.
    BenchTestClock clock(0.03, 2.0);
    double r = zel_hanoi();
    EXPECT_EQ(lHanoiTrials, 8);
    EXPECT_EQ(lHanoiTimedTrials, 8);
    EXPECT_EQ(lHanoiMoves, 8388607);  // one tower of the last trial
    const LONG repeats[8] = {4, 1, 1, 1, 1, 1, 1, 1};
    for (int j = 0; j < 8; j++)
        EXPECT_EQ(alHanoiRepeats[j], repeats[j]) << "trial " << j;
    // (4 x 65535/4.03 + 131071/8.03 + 262143/12.03 + 524287/16.03
    //  + 1048575/20.03 + 2097151/24.03 + 4194303/28.03 + 8388607/32.03)
    // x 0.000025 / 8
    // = (65047.1464 + 16322.6650 + 21790.7731 + 32706.6126 + 52350.2247
    //  + 87272.2014 + 149636.2112 + 261898.4390) x 0.000025 / 8 = 2.1469508541
    // (the readings fall on whole timer ticks, 0.84 us, and 0.03 s is not a
    // whole number of them: a few parts in 10^8 here)
    EXPECT_NEAR(r, 2.146950854126795, 2.146950854126795 * 1e-6);
}

TEST(Heapsort, TwoThousandElementsCountAsDocumented)
{
    std::vector<LONG> a(2000);
    const LONG n = 1999;
    heapsort_fill(a.data(), n);
    for (LONG i = 1; i <= n; i++) {
        ASSERT_GE(a[i], 1);
        ASSERT_LE(a[i], 1001);
    }
    std::vector<LONG> sorted(a.begin() + 1, a.end());
    std::sort(sorted.begin(), sorted.end());

    HEAPCOUNT hc;
    heapsort_sort(a.data(), n, &hc);
    EXPECT_EQ(hc.i, 2997);
    EXPECT_EQ(hc.C1, 999);
    EXPECT_EQ(hc.C2, 1998);
    EXPECT_EQ(hc.C3, 18844);
    EXPECT_EQ(hc.C4, 18140);
    EXPECT_EQ(hc.C5, 704);
    EXPECT_EQ(heapsort_weight(n, hc.i, &hc), 420158);
    EXPECT_EQ(std::vector<LONG>(a.begin() + 1, a.end()), sorted);
}

// The weighted counts of one pass at every size of the series, worked out
// from the sort's description apart from the kernel (m = i: every pass of a
// measurement counts the same).
struct HeapWeight {
    LONG size, i, W;
};
const HeapWeight aHeapWeights[HEAPS_SIZES] = {
    {2000, 2997, 420158},       {4000, 5997, 908662},       {8000, 11997, 1953583},
    {16000, 23997, 4179905},    {32000, 47997, 8902550},    {64000, 95997, 18888378},
    {128000, 191997, 39950272}, {256000, 383997, 84243152},
};

TEST(Heapsort, EverySizeCountsAsWorkedOut)
{
    for (const HeapWeight &h : aHeapWeights) {
        std::vector<LONG> a(h.size);
        HEAPCOUNT hc;
        heapsort_fill(a.data(), h.size - 1);
        heapsort_sort(a.data(), h.size - 1, &hc);
        EXPECT_EQ(hc.i, h.i) << h.size;
        EXPECT_EQ(heapsort_weight(h.size - 1, hc.i, &hc), h.W) << h.size;
        EXPECT_TRUE(std::is_sorted(a.begin() + 1, a.end())) << h.size;
    }
}

TEST(Heapsort, MeasurementRatesTheWeightedCountByItsTimePerLoop)
{
    // null time: one step, 0.5 s; the loops: the step two readings on,
    // 0.5 + 2 x 0.5 = 1.5 s; so T = 1.0 s and 1/256 s per loop
    BenchTestClock clock(0.5, 0.5);
    heapsort_measure(2000, 256);
    ASSERT_EQ(lHeapsError, 0);
    EXPECT_EQ(hcHeapsLast.i, 2997);
    EXPECT_EQ(hcHeapsLast.C3, 18844);
    EXPECT_NEAR(dHeapsNullTime, 0.5, 1e-9);
    EXPECT_NEAR(dHeapsLoopTime, 1.0 / 256, 1e-12);
    EXPECT_TRUE(bHeapsTimed);
    // m = (2997 + 2997) div 2 = 2997, W = 420158:
    // 420158 x 0.000001 / (1/256) = 107.560448
    EXPECT_NEAR(dHeapsMips, 107.560448, tolerance(107.560448));
}

TEST(Heapsort, AMeasurementThatReadsNoTimeHasNoRate)
{
    // a clock that stands still
    BenchTestClock clock(0.0);
    heapsort_measure(2000, 4);
    EXPECT_FALSE(bHeapsTimed);
    EXPECT_EQ(dHeapsMips, 0.0);
    EXPECT_EQ(dHeapsLoopTime, 0.0);
    EXPECT_EQ(zel_heaps(), 0.0);
}

TEST(Heapsort, CalibrationTables)
{
    EXPECT_EQ(heapsort_factor(0.0), 8);
    EXPECT_EQ(heapsort_factor(0.125), 8);
    EXPECT_EQ(heapsort_factor(0.126), 1);
    heapsort_set_loops(8);
    EXPECT_EQ(std::vector<LONG>(alHeapsLoops, alHeapsLoops + HEAPS_SIZES),
              (std::vector<LONG>{256, 128, 64, 32, 16, 8, 4, 2}));
    heapsort_set_loops(1);
    EXPECT_EQ(std::vector<LONG>(alHeapsLoops, alHeapsLoops + HEAPS_SIZES),
              (std::vector<LONG>{32, 16, 8, 4, 2, 1, 1, 1}));
}

TEST(Sieve, EverySizeFindsItsExpectedPrimes)
{
    sieve_set_expected();
    EXPECT_EQ(std::vector<LONG>(alSieveExpected + 1, alSieveExpected + SIEVE_SIZES),
              (std::vector<LONG>{2261, 4202, 7836, 14683, 27607, 52073, 98609, 187133}));
    std::vector<CHAR> flags(alSieveSize[SIEVE_SIZES - 1]);
    LONG strikes = 0, largest = 0;
    EXPECT_EQ(sieve_pass(flags.data(), 8190, &strikes, &largest), 1899);
    EXPECT_EQ(largest, 16381);
    for (int j = 1; j < SIEVE_SIZES; j++)
        EXPECT_EQ(sieve_pass(flags.data(), alSieveSize[j] - 1, &strikes, &largest),
                  alSieveExpected[j])
            << alSieveSize[j] << " flags";
    EXPECT_EQ(
        std::vector<LONG>(alSieveSize, alSieveSize + SIEVE_SIZES),
        (std::vector<LONG>{8191, 10000, 20000, 40000, 80000, 160000, 320000, 640000, 1280000}));
}

TEST(Sieve, CalibrationTables)
{
    EXPECT_EQ(sieve_factor(0.125), 8);
    EXPECT_EQ(sieve_factor(0.2), 1);
    sieve_set_loops(8);
    EXPECT_EQ(std::vector<LONG>(alSieveLoops, alSieveLoops + SIEVE_SIZES),
              (std::vector<LONG>{2048, 2048, 1024, 512, 256, 128, 64, 32, 16}));
    sieve_set_loops(1);
    EXPECT_EQ(std::vector<LONG>(alSieveLoops, alSieveLoops + SIEVE_SIZES),
              (std::vector<LONG>{256, 256, 128, 64, 32, 16, 8, 4, 2}));
}

// Reads the trace lines that reach the queue "\QUEUES\PRINTF32", in a
// queue directory of the test's own.
class TraceQueue {
public:
    TraceQueue()
    {
        char templ[] = "/tmp/korvex-trace-XXXXXX";
        if (mkdtemp(templ))
            dir_ = templ;
        setenv("KORVEX_QUEUE_DIR", dir_.c_str(), 1);
        ok_ = !dir_.empty() && DosCreateQueue(&hq_, 0, "\\QUEUES\\PRINTF32") == NO_ERROR;
    }
    ~TraceQueue()
    {
        if (ok_)
            DosCloseQueue(hq_);
        unsetenv("KORVEX_QUEUE_DIR");
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const
    {
        return ok_;
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        ULONG cEntries = 0;
        while (DosQueryQueue(hq_, &cEntries) == NO_ERROR && cEntries > 0) {
            REQUESTDATA req = {};
            ULONG cb = 0;
            PVOID pv = nullptr;
            BYTE prio = 0;
            if (DosReadQueue(hq_, &req, &cb, &pv, 0, DCWW_WAIT, &prio, 0) != NO_ERROR)
                break;
            out.push_back(static_cast<const char *>(pv));
            DosFreeMem(pv);
        }
        return out;
    }

private:
    std::string dir_;
    HQUEUE hq_ = 0;
    bool ok_ = false;
};

TEST(Sieve, MeasurementRateAndTraceLine)
{
    TraceQueue queue;
    ASSERT_TRUE(queue.ok());
    // null time 0.5 s, the loops 1.5 s: t = (1.5 - 0.5) x 10 / 256 = 0.0390625
    BenchTestClock clock(0.5, 0.5);
    sieve_measure(8191, 256, 1);
    ASSERT_EQ(lSieveError, 0);
    EXPECT_EQ(lSievePrimes, 1899);
    EXPECT_EQ(lSieveLargest, 16381);
    EXPECT_NEAR(dSieveNullTime, 0.5, 1e-9);
    EXPECT_NEAR(dSieveTime, 0.0390625, 1e-12);
    EXPECT_DOUBLE_EQ(dSieveTime8191, dSieveTime);
    // 8190 flags, 1899 primes, 14999 strikes:
    // 0.00001 x (9 x 8190 + 9 x 1899 + 5 x 14999) / 0.0390625
    // = 0.00001 x 165796 x 25.6 = 42.443776
    EXPECT_NEAR(dSieveMips, 42.443776, tolerance(42.443776));

    std::vector<std::string> lines = queue.lines();
    ASSERT_EQ(lines.size(), 1u);
    // 8191 / 8191 x 0.0390625, 0.0390625, 42.443776
    EXPECT_EQ(lines[0], "       8191       1899        16381      0.039      0.039    42.4");

    // without the trace flag nothing is sent
    sieve_measure(10000, 1, 0);
    EXPECT_EQ(lSievePrimes, 2261);
    EXPECT_TRUE(queue.lines().empty());
}

TEST(Sieve, AMeasurementThatReadsNoTimeHasNoRate)
{
    BenchTestClock clock(0.0);
    sieve_measure(8191, 2, 0);
    EXPECT_FALSE(bSieveTimed);
    EXPECT_EQ(dSieveMips, 0.0);
}

// Instruction counts 9 n + 9 count + 5 strikes of one pass at every size,
// worked out from the sieve's description apart from the kernel.
// The clock counts in ticks of the high-resolution timer (0.84 us), which
// fall on every half second: a measurement of 0.25 s, the one that is
// repeated, reads its time to a few parts in a million.
double windowTolerance(double expected, LONG repeats)
{
    return repeats > 1 ? std::fabs(expected) * 1e-5 : tolerance(expected);
}

const LONG alSieveWork[SIEVE_SIZES] = {165796,  203180,  411634,   833310,  1685938,
                                       3408724, 6888263, 13912682, 28087113};

TEST(Sieve, WholeSeriesRatesFromTheLargestAndSmallestResult)
{
    struct Case {
        double growth;  // every measurement lasts 2 x growth
        LONG loops0;    // the loop-count table the calibration chose
        double unit;    // result j = unit x work j x loops j
        double rating;
        LONG repeats;  // of every size's loops
    };
    const Case cases[] = {
        // calibration t = 1 x 10 / 256 = 0.039 s: k = 8, loops 2048 ... 16;
        // result j = 0.00001 x work x loops / 10 = 1e-6 x work x loops;
        // min (8191) 165796 x 2048 x 1e-6 = 339.550208,
        // max (1280000) 28087113 x 16 x 1e-6 = 449.393808;
        // (7 x 449.393808 + 3 x 339.550208) / 10 = 416.440728
        {0.5, 2048, 1e-6, 416.440728e6, 1},
        // calibration t = 4 x 10 / 256 = 0.156 s: k = 1, loops 256 ... 2;
        // result j = 0.00001 x work x loops / 40 = 2.5e-7 x work x loops;
        // min 165796 x 256 x 2.5e-7 = 10.610944, max 28087113 x 2 x 2.5e-7
        // = 14.0435565; (7 x 14.0435565 + 3 x 10.610944) / 10 = 13.01377275
        {2.0, 256, 2.5e-7, 13.01377275e6, 1},
        // every measurement 0.25 s, under the half-second window: each size
        // is measured again with 0.8 / 0.25 = 3.2, so 4 times its loops,
        // and still lasts 0.25 s; calibration t = 0.25 x 10 / 256: k = 8;
        // result j = 0.00001 x work x 4 loops / (0.25 x 10) = 1.6e-5 x work
        // x loops; min 165796 x 2048 x 1.6e-5 = 5432.803328, max 28087113
        // x 16 x 1.6e-5 = 7190.300928; (7 x 7190.300928 + 3 x 5432.803328)
        // / 10 = 6663.051648
        {0.125, 2048, 1.6e-5, 6663.051648e6, 4},
    };
    for (const Case &c : cases) {
        ScratchDir scratch;
        BOOL saved = bErrorOut;
        bErrorOut = TRUE;
        TraceQueue queue;
        double r;
        {
            BenchTestClock clock(0.5, c.growth);
            r = zel_sieve();
        }
        bErrorOut = saved;
        EXPECT_NEAR(r, c.rating, windowTolerance(c.rating, c.repeats)) << "growth " << c.growth;
        ASSERT_EQ(alSieveLoops[0], c.loops0);
        for (int j = 0; j < SIEVE_SIZES; j++) {
            double expected = c.unit * alSieveWork[j] * alSieveLoops[j];
            EXPECT_NEAR(adSieveResult[j], expected, windowTolerance(expected, c.repeats)) << alSieveSize[j];
            EXPECT_EQ(alSieveRepeats[j], c.repeats) << alSieveSize[j];
        }
        // no count differed from the table, no array was missing
        EXPECT_EQ(ScratchDir::read("error.log"), "");
        EXPECT_EQ(lSieveError, 0);
        // one trace line per measured size
        EXPECT_EQ(queue.lines().size(), (size_t)SIEVE_SIZES);
        EXPECT_EQ(lSievePrimes, 187133);
    }
}

TEST(Heapsort, WholeSeriesRatesFromTheLargestAndSmallestResult)
{
    struct Case {
        double growth;  // every measurement lasts 2 x growth
        LONG loops0;
        double unit;  // result j = unit x W j x loops j
        double rating;
        LONG repeats;  // of every size's loops
    };
    const Case cases[] = {
        // calibration 1 s / 256 loops: k = 8, loops 256 ... 2;
        // result j = W x 0.000001 / (1 / loops); min (2000) 420158 x 256 x 1e-6
        // = 107.560448, max (256000) 84243152 x 2 x 1e-6 = 168.486304;
        // (168.486304 + 107.560448) / 2 = 138.023376
        {0.5, 256, 1e-6, 138.023376e6, 1},
        // calibration 40 s / 256 loops = 0.156 s a loop: k = 1, loops 32 ... 1;
        // result j = W x loops x 1e-6 / 40; min 420158 x 32 / 40e6 = 0.3361264,
        // max 84243152 x 1 / 40e6 = 2.1060788; (2.1060788 + 0.3361264) / 2
        // = 1.2211026
        {20.0, 32, 2.5e-8, 1.2211026e6, 1},
        // every measurement 0.25 s, under the half-second window: each size
        // is measured again with 0.8 / 0.25 = 3.2, so 4 times its loops,
        // and still lasts 0.25 s; calibration 0.25 s / 256 loops: k = 8;
        // result j = W x 4 loops x 1e-6 / 0.25 = 1.6e-5 x W x loops;
        // min 420158 x 256 x 1.6e-5 = 1720.967168, max 84243152 x 2
        // x 1.6e-5 = 2695.780864; (2695.780864 + 1720.967168) / 2
        // = 2208.374016
        {0.125, 256, 1.6e-5, 2208.374016e6, 4},
    };
    for (const Case &c : cases) {
        double r;
        {
            BenchTestClock clock(0.5, c.growth);
            r = zel_heaps();
        }
        EXPECT_NEAR(r, c.rating, windowTolerance(c.rating, c.repeats)) << "growth " << c.growth;
        EXPECT_EQ(lHeapsError, 0);
        ASSERT_EQ(alHeapsLoops[0], c.loops0);
        for (int j = 0; j < HEAPS_SIZES; j++) {
            double expected = c.unit * aHeapWeights[j].W * alHeapsLoops[j];
            EXPECT_NEAR(adHeapsResult[j], expected, windowTolerance(expected, c.repeats)) << aHeapWeights[j].size;
            EXPECT_EQ(alHeapsRepeats[j], c.repeats) << aHeapWeights[j].size;
        }
    }
}

TEST(Window, ShortMeasurementsAreRepeatedToLastAboutEightTenthsOfASecond)
{
    struct Case {
        double seconds;
        LONG repeats;
    };
    const Case cases[] = {
        {0.0, 1},        // no time read: nothing to scale
        {-0.25, 1},      // a clock set back
        {0.5, 1},        // long enough
        {2.0, 1},        //
        {0.4999, 2},     // 0.8 / 0.4999 = 1.6
        {0.3, 3},        // 2.67
        {0.25, 4},       // 3.2
        {0.013, 62},     // 61.5: an averaged Linpack run
        {0.052, 16},     // 15.4: one FFT series
        {0.0007, 1143},  // 1142.9
        {1e-6, 100000},  // 800001, at most 100000
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowRepeats(c.seconds), c.repeats) << c.seconds;

    // Hanoi's shorter window: at least 0.05 s, about 0.1 s
    const Case hanoi[] = {
        {0.0, 1}, {0.05, 1}, {1.3, 1}, {0.0499, 3}, {0.03, 4}, {0.00008, 1251}, {1e-7, 100000},
    };
    for (const Case &c : hanoi)
        EXPECT_EQ(WindowRepeatsOf(c.seconds, HANOI_LEAST_SECONDS, HANOI_AIM_SECONDS), c.repeats)
            << c.seconds;
}

}  // namespace
