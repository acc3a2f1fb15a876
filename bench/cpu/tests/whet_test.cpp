// Whetstone: the module results of one pass in both precisions against a
// reference worked out module by module, DoBench's sixtieths and figure, and
// the runs of whole passes that last four seconds, on the test clock.
#include "bench/cpu/whet.h"

#include "bench/cpu/tests/clock_now.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace tc = os2::dos::test_clock;
using korvex::fputest::TestClock;

// What each module leaves, worked out from the benchmark's statements: the
// integer modules and procedure calls by hand, the iterations of modules 2,
// 3, 7 and 11 step by step in the same precision.
template <typename REAL>
std::vector<WHETRESULT> referencePass()
{
    const REAL T = (REAL)0.499975, T1 = (REAL)0.50025, T2 = (REAL)2.0;
    std::vector<WHETRESULT> out(WHET_MODULES + 1, WHETRESULT{});
    auto put = [&](int m, LONG n, LONG j, LONG k, REAL a, REAL b, REAL c, REAL d) {
        out[m] = WHETRESULT{n, j, k, (double)a, (double)b, (double)c, (double)d};
    };
    // module 1 does not run: X1 ... X4 keep their start values
    put(1, 0, 0, 0, 1, -1, -1, -1);

    REAL E[4] = {1, -1, -1, -1};
    for (int i = 0; i < 12000; i++) {
        E[0] = (E[0] + E[1] + E[2] - E[3]) * T;
        E[1] = (E[0] + E[1] - E[2] + E[3]) * T;
        E[2] = (E[0] - E[1] + E[2] + E[3]) * T;
        E[3] = (-E[0] + E[1] + E[2] + E[3]) * T;
    }
    put(2, 12000, 14000, 12000, E[0], E[1], E[2], E[3]);

    for (int i = 0; i < 14000 * 6; i++) {
        E[0] = (E[0] + E[1] + E[2] - E[3]) * T;
        E[1] = (E[0] + E[1] - E[2] + E[3]) * T;
        E[2] = (E[0] - E[1] + E[2] + E[3]) * T;
        E[3] = (-E[0] + E[1] + E[2] + E[3]) / T2;
    }
    put(3, 14000, 12000, 12000, E[0], E[1], E[2], E[3]);
    const REAL e2 = E[2], e3 = E[3];

    // J goes 1 -> 0 -> 1 ...: after an even count of 345000 it is 1
    put(4, 345000, 1, 1, 1, -1, -1, -1);
    // J, K, L stay 1, 2, 3; the stores go to E1[1] = 1 + 2 + 3 and E1[0] = 1 * 2 * 3
    put(6, 210000, 1, 2, 6, 6, e2, e3);

    REAL X = (REAL)0.5, Y = (REAL)0.5;
    for (int i = 0; i < 32000; i++) {
        X = T * atan(T2 * sin((double)X) * cos((double)X) /
                     (cos((double)(X + Y)) + cos((double)(X - Y)) - 1.0));
        Y = T * atan(T2 * sin((double)Y) * cos((double)Y) /
                     (cos((double)(X + Y)) + cos((double)(X - Y)) - 1.0));
    }
    put(7, 32000, 1, 2, X, X, Y, Y);

    // every call gives the same Z from X = Y = 1
    const REAL X1 = T * ((REAL)1 + (REAL)1);
    const REAL Z = (X1 + T * (X1 + (REAL)1)) / T2;
    put(8, 899000, 1, 2, 1, 1, Z, Z);

    // P0 turns (E1[1], E1[2], E1[3]) = (2, 3, e3) into (3, e3, 3) and back
    // into (e3, 3, e3): an even count of calls ends there
    put(9, 616000, 1, 2, 1, e3, 3, e3);
    put(10, 0, 2, 3, 1, -1, -1, -1);

    REAL X11 = (REAL)0.75;
    for (int i = 0; i < 93000; i++)
        X11 = sqrt(exp(log((double)X11) / T1));
    put(11, 93000, 2, 3, X11, X11, X11, X11);
    return out;
}

void expectModules(const WHETRESULT *awr, const std::vector<WHETRESULT> &ref)
{
    for (int m = 1; m <= WHET_MODULES; m++) {
        SCOPED_TRACE(testing::Message() << "module " << m);
        EXPECT_EQ(awr[m].N, ref[m].N);
        EXPECT_EQ(awr[m].J, ref[m].J);
        EXPECT_EQ(awr[m].K, ref[m].K);
        EXPECT_EQ(awr[m].X1, ref[m].X1);
        EXPECT_EQ(awr[m].X2, ref[m].X2);
        EXPECT_EQ(awr[m].X3, ref[m].X3);
        EXPECT_EQ(awr[m].X4, ref[m].X4);
    }
}

TEST(Whetstone, DoublePassLeavesTheReferenceResults)
{
    whetd();
    expectModules(awrWhetd, referencePass<double>());
    EXPECT_EQ(L, 3);
    // the same pass again does the same work
    whetd();
    expectModules(awrWhetd, referencePass<double>());
}

TEST(Whetstone, SinglePassComputesInFloats)
{
    whets();
    expectModules(awrWhets, referencePass<float>());
    whetd();
    // the same modules in doubles end elsewhere: the single pass did not
    // compute in double
    EXPECT_NE((float)awrWhetd[2].X1, (float)awrWhets[2].X1);
    EXPECT_NEAR(awrWhets[2].X1, awrWhetd[2].X1, 1e-4);
    EXPECT_NEAR(awrWhets[7].X1, awrWhetd[7].X1, 1e-4);
    // Z = (0.99995 + 0.499975 * 1.99995) / 2
    EXPECT_NEAR(awrWhetd[8].X3, 0.999937500625, 1e-12);
}

TEST(Whetstone, SixtiethsAndFigures)
{
    struct Sixtieths {
        double ms;
        int r;
    };
    const Sixtieths sixtieths[] = {
        {0.0, 0},      {-3.0, 0},     {16.6, 0},
        {16.7, 1},     {1000.0, 60},  {(1.001 - 0.001) * 1000.0, 60},
        {1999.9, 119}, {2000.0, 120}, {1.0e15, 2147483647},
        {NAN, 0},
    };
    for (const Sixtieths &c : sixtieths)
        EXPECT_EQ(WhetSixtieths(c.ms), c.r) << c.ms << " ms";

    struct Figure {
        int r;
        LONG passes;
        long long figure;
    };
    const Figure figures[] = {
        {0, 1, 0},        {0, 500, 0},     {60, 1, 166666},      {120, 1, 83333},
        {120, 2, 166666}, {61, 3, 491803}, {132, 734, 55606060},
    };
    for (const Figure &c : figures)
        EXPECT_EQ(WhetFigure(c.r, c.passes), c.figure) << c.r << "/60 s, " << c.passes << " passes";
}

// A pass that takes a set time on the manual test clock.
std::uint64_t passNanos = 0;
LONG passCalls = 0;
void timedPass()
{
    passCalls++;
    tc::advance(passNanos);
}

TEST(Whetstone, DoBenchCountsSixtiethsOfTheKernel)
{
    TestClock clock;
    struct Case {
        std::uint64_t ms;
        int r;
    };
    const Case cases[] = {{0, 0}, {10, 0}, {17, 1}, {1010, 60}, {2005, 120}};
    for (const Case &c : cases) {
        passNanos = c.ms * 1000000;
        passCalls = 0;
        EXPECT_EQ(DoBench(timedPass), c.r) << c.ms << " ms";
        EXPECT_EQ(passCalls, 1);
    }
}

TEST(Whetstone, WholePassesLastAtLeastFourSeconds)
{
    TestClock clock;
    struct Case {
        std::uint64_t passUs;
        LONG passes;
        int r;
        long long figure;
        LONG calls;
    };
    // (durations kept clear of whole sixtieths, so a clock in ticks of the
    // high-resolution timer reads the same)
    const Case cases[] = {
        // 3.1 ms: 1 pass reads 0, 10 read 1, 100 read 18; 100 * 264 / 18 + 1
        // = 1467 passes last 4547.7 ms, 272 sixtieths; 10^7 * 1467 / 272
        {3100, 1467, 272, 53933823, 1 + 10 + 100 + 1467},
        // 51 ms: 1 pass reads 3, 10 read 30; 10 * 264 / 30 + 1 = 89 passes
        // last 4539 ms, 272 sixtieths; 10^7 * 89 / 272
        {51000, 89, 272, 3272058, 1 + 10 + 89},
        // 2.51 s: 1 pass reads 150, under four seconds; 264 / 150 + 1 = 2
        // passes last 5020 ms, 301 sixtieths; 10^7 * 2 / 301
        {2510000, 2, 301, 66445, 1 + 2},
        // 4.51 s: one pass is enough, 270 sixtieths
        {4510000, 1, 270, 37037, 1},
        // a clock that does not move: the passes end at the most
        {0, WHET_MOST_PASSES, 0, 0, 1 + 10 + 100 + 1000 + 10000 + 100000},
    };
    for (const Case &c : cases) {
        passNanos = c.passUs * 1000;
        passCalls = 0;
        EXPECT_EQ(WhetRated(timedPass), c.figure) << c.passUs << " us";
        EXPECT_EQ(lWhetPasses, c.passes);
        EXPECT_EQ(iWhetSixtieths, c.r);
        EXPECT_EQ(passCalls, c.calls);
    }
}

TEST(Whetstone, RatingsRunTheirPasses)
{
    // a clock that moves 4.1 s at every reading: one pass of each is enough
    TestClock clock(4100000000);
    struct Case {
        long long (*rating)(void);
        const WHETRESULT *results;
        std::vector<WHETRESULT> reference;
    };
    const Case cases[] = {{zel_whet_single, awrWhets, referencePass<float>()},
                          {zel_whet_double, awrWhetd, referencePass<double>()}};
    for (const Case &c : cases) {
        long long figure = c.rating();
        EXPECT_EQ(lWhetPasses, 1);
        EXPECT_GE(iWhetSixtieths, WHET_LEAST_SIXTIETHS);
        EXPECT_EQ(figure, WhetFigure(iWhetSixtieths, 1));
        expectModules(c.results, c.reference);
    }
}

}  // namespace
