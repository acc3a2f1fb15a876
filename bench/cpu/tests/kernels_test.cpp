// Hanoi, Heapsort and Sieve against the facts documented for them: move
// counts, the step counts of a 2000-element sort, the prime counts of every
// sieve size, the calibration tables and the Sieve's trace line.
#include "bench/cpu/cpukernels.h"

#include "bench/common/tests/page_fixture.h"
#include "shell/korvex.h"

#include <gtest/gtest.h>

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
    const Case cases[] = { { 1, 1 }, { 2, 3 }, { 10, 1023 }, { 16, 65535 }, { 17, 131071 } };
    for (const Case& c : cases) {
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

TEST(Heapsort, EveryPassOfAMeasurementCountsTheSame)
{
    heapsort_measure(2000, 5);
    ASSERT_EQ(lHeapsError, 0);
    EXPECT_EQ(hcHeapsLast.i, 2997);
    EXPECT_EQ(hcHeapsLast.C3, 18844);
    EXPECT_GE(dHeapsNullTime, 0.0);
    // a measurement too short for the millisecond clock has no rate
    if (bHeapsTimed) {
        EXPECT_GT(dHeapsMips, 0.0);
        EXPECT_TRUE(std::isfinite(dHeapsMips));
        EXPECT_NEAR(dHeapsMips, 420158 * 0.000001 / dHeapsLoopTime, 1e-9);
    } else {
        EXPECT_EQ(dHeapsMips, 0.0);
        EXPECT_LE(dHeapsLoopTime, 0.0);
    }
}

TEST(Heapsort, CalibrationTables)
{
    EXPECT_EQ(heapsort_factor(0.0), 8);
    EXPECT_EQ(heapsort_factor(0.125), 8);
    EXPECT_EQ(heapsort_factor(0.126), 1);
    heapsort_set_loops(8);
    EXPECT_EQ(std::vector<LONG>(alHeapsLoops, alHeapsLoops + HEAPS_SIZES),
              (std::vector<LONG>{ 256, 128, 64, 32, 16, 8, 4, 2 }));
    heapsort_set_loops(1);
    EXPECT_EQ(std::vector<LONG>(alHeapsLoops, alHeapsLoops + HEAPS_SIZES),
              (std::vector<LONG>{ 32, 16, 8, 4, 2, 1, 1, 1 }));
}

TEST(Sieve, EverySizeFindsItsExpectedPrimes)
{
    sieve_set_expected();
    EXPECT_EQ(std::vector<LONG>(alSieveExpected + 1, alSieveExpected + SIEVE_SIZES),
              (std::vector<LONG>{ 2261, 4202, 7836, 14683, 27607, 52073, 98609, 187133 }));
    std::vector<CHAR> flags(alSieveSize[SIEVE_SIZES - 1]);
    LONG strikes = 0, largest = 0;
    EXPECT_EQ(sieve_pass(flags.data(), 8190, &strikes, &largest), 1899);
    EXPECT_EQ(largest, 16381);
    for (int j = 1; j < SIEVE_SIZES; j++)
        EXPECT_EQ(sieve_pass(flags.data(), alSieveSize[j] - 1, &strikes, &largest),
                  alSieveExpected[j])
            << alSieveSize[j] << " flags";
    EXPECT_EQ(std::vector<LONG>(alSieveSize, alSieveSize + SIEVE_SIZES),
              (std::vector<LONG>{ 8191, 10000, 20000, 40000, 80000, 160000, 320000, 640000,
                                  1280000 }));
}

TEST(Sieve, CalibrationTables)
{
    EXPECT_EQ(sieve_factor(0.125), 8);
    EXPECT_EQ(sieve_factor(0.2), 1);
    sieve_set_loops(8);
    EXPECT_EQ(std::vector<LONG>(alSieveLoops, alSieveLoops + SIEVE_SIZES),
              (std::vector<LONG>{ 2048, 2048, 1024, 512, 256, 128, 64, 32, 16 }));
    sieve_set_loops(1);
    EXPECT_EQ(std::vector<LONG>(alSieveLoops, alSieveLoops + SIEVE_SIZES),
              (std::vector<LONG>{ 256, 256, 128, 64, 32, 16, 8, 4, 2 }));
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
    bool ok() const { return ok_; }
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
            out.push_back(static_cast<const char*>(pv));
            DosFreeMem(pv);
        }
        return out;
    }

private:
    std::string dir_;
    HQUEUE hq_ = 0;
    bool ok_ = false;
};

TEST(Sieve, MeasurementResultsAndTraceLine)
{
    TraceQueue queue;
    ASSERT_TRUE(queue.ok());
    sieve_measure(8191, 3, 1);
    ASSERT_EQ(lSieveError, 0);
    EXPECT_EQ(lSievePrimes, 1899);
    EXPECT_EQ(lSieveLargest, 16381);
    EXPECT_DOUBLE_EQ(dSieveTime8191, dSieveTime);
    if (!bSieveTimed) {
        EXPECT_EQ(dSieveMips, 0.0);
    }

    std::vector<std::string> lines = queue.lines();
    ASSERT_EQ(lines.size(), 1u);
    char expected[200];
    snprintf(expected, sizeof(expected), "  %9ld   %8ld     %8ld  %9.3f  %9.3f  %6.1f", 8191L,
             1899L, 16381L, dSieveTime8191, dSieveTime, dSieveMips);
    EXPECT_EQ(lines[0], expected);

    // without the trace flag nothing is sent
    sieve_measure(10000, 1, 0);
    EXPECT_EQ(lSievePrimes, 2261);
    EXPECT_TRUE(queue.lines().empty());
}

TEST(Sieve, WholeSeriesRatesAndChecksEveryCount)
{
    ScratchDir scratch;
    BOOL saved = bErrorOut;
    bErrorOut = TRUE;
    TraceQueue queue;
    double r = zel_sieve();
    bErrorOut = saved;
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GT(r, 0.0);
    // no count differed from the table, no array was missing
    EXPECT_EQ(ScratchDir::read("error.log"), "");
    EXPECT_EQ(lSieveError, 0);
    // one trace line per measured size
    EXPECT_EQ(queue.lines().size(), (size_t)SIEVE_SIZES);
    EXPECT_EQ(lSievePrimes, 187133);
}

TEST(Heapsort, WholeSeriesRates)
{
    double r = zel_heaps();
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GT(r, 0.0);
    EXPECT_EQ(lHeapsError, 0);
    EXPECT_TRUE(alHeapsLoops[0] == 256 || alHeapsLoops[0] == 32);
}

}  // namespace
