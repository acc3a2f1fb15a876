// LINPACK: the generated system, factor and solve against the known
// solution of ones, the residual check, the BLAS pieces, the KFLOPS figure
// and its worked example, and a whole run on the test clock.
#include "bench/cpu/fpukernels.h"

#include "bench/cpu/tests/clock_now.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using korvex::fputest::TestClock;

TEST(Linpack, GeneratedSystemHasOnesForItsSolution)
{
    const LONG n = LINPACK_N, lda = LINPACK_LDA;
    std::vector<double> a(lda * n), b(n);
    double norma = 0.0;
    matgen(a.data(), lda, n, b.data(), &norma);
    // the first elements of the generator: 1325 * 3125 % 65536 = 11857
    EXPECT_EQ(a[0], (11857 - 32768.0) / 16384.0);
    double largest = -1.0;
    for (LONG j = 0; j < n; j++)
        for (LONG i = 0; i < n; i++) {
            double v = a[lda * j + i];
            EXPECT_GE(v, -2.0);
            EXPECT_LT(v, 2.0);
            largest = std::max(largest, v);
        }
    EXPECT_EQ(norma, largest);
    for (LONG i = 0; i < n; i++) {
        double sum = 0.0;
        for (LONG j = 0; j < n; j++)
            sum += a[lda * j + i];
        EXPECT_EQ(b[i], sum) << i;
    }

    std::vector<LONG> ipvt(n);
    LONG info = -1;
    dgefa(a.data(), lda, n, ipvt.data(), &info);
    EXPECT_EQ(info, 0);
    dgesl(a.data(), lda, n, ipvt.data(), b.data(), 0);
    for (LONG i = 0; i < n; i++)
        EXPECT_NEAR(b[i], 1.0, 1e-12) << i;
}

TEST(Linpack, SmallSystemsBothWays)
{
    // A = [[2, 1, 1], [4, -6, 0], [-2, 7, 2]] (rows), by columns with lda 4
    const LONG n = 3, lda = 4;
    const double rows[3][3] = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};
    auto load = [&](std::vector<double> &a) {
        a.assign(lda * n, 99.0);
        for (LONG i = 0; i < n; i++)
            for (LONG j = 0; j < n; j++)
                a[lda * j + i] = rows[i][j];
    };
    std::vector<double> a;
    std::vector<LONG> ipvt(n);
    LONG info = -1;

    // A x = (5, -2, 9) for x = (1, 1, 2)
    load(a);
    dgefa(a.data(), lda, n, ipvt.data(), &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(ipvt[0], 1);  // the 4 of row 1 is the first pivot
    std::vector<double> b = {5, -2, 9};
    dgesl(a.data(), lda, n, ipvt.data(), b.data(), 0);
    EXPECT_NEAR(b[0], 1.0, 1e-14);
    EXPECT_NEAR(b[1], 1.0, 1e-14);
    EXPECT_NEAR(b[2], 2.0, 1e-14);
    // trans(A) x: the columns of A dotted with x = (1, -1, 1)
    std::vector<double> bt = {2 - 4 - 2, 1 + 6 + 7, 1 - 0 + 2};
    dgesl(a.data(), lda, n, ipvt.data(), bt.data(), 1);
    EXPECT_NEAR(bt[0], 1.0, 1e-14);
    EXPECT_NEAR(bt[1], -1.0, 1e-14);
    EXPECT_NEAR(bt[2], 1.0, 1e-14);
    // the padding between the columns is untouched
    EXPECT_EQ(a[3], 99.0);

    // a singular matrix is reported through info
    std::vector<double> s = {1, 2, 0, 0, 2, 4, 0, 0};
    std::vector<LONG> ip2(2);
    dgefa(s.data(), 4, 2, ip2.data(), &info);
    EXPECT_EQ(info, 1);
}

TEST(Linpack, BlasPieces)
{
    std::vector<double> x = {1, -7, 3, 7, 2}, y = {1, 1, 1, 1, 1};
    EXPECT_EQ(idamax(5, x.data(), 1), 1);  // the first of the largest magnitudes
    EXPECT_EQ(idamax(3, x.data(), 2), 1);  // 1, 3, 2: element 2
    EXPECT_EQ(idamax(1, x.data(), 1), 0);
    EXPECT_EQ(idamax(0, x.data(), 1), -1);
    EXPECT_EQ(ddot(5, x.data(), 1, y.data(), 1), 6.0);
    EXPECT_EQ(ddot(2, x.data(), 2, x.data(), 2), 1.0 + 9.0);
    EXPECT_EQ(ddot(0, x.data(), 1, y.data(), 1), 0.0);
    daxpy(5, 2.0, x.data(), 1, y.data(), 1);
    EXPECT_EQ(y, (std::vector<double>{3, -13, 7, 15, 5}));
    daxpy(2, 1.0, x.data(), 2, y.data(), 3);  // y[0] += x[0], y[3] += x[2]
    EXPECT_EQ(y, (std::vector<double>{4, -13, 7, 18, 5}));
    dscal(3, -1.0, y.data(), 2);
    EXPECT_EQ(y, (std::vector<double>{-4, -13, -7, 18, -5}));
    // y = y + M x with M = [[1, 2], [3, 4]] by columns
    std::vector<double> m = {1, 3, 2, 4}, v = {1, 10}, w = {0.5, 0.5};
    dmxpy(2, w.data(), 2, 2, v.data(), m.data());
    EXPECT_EQ(w, (std::vector<double>{21.5, 43.5}));
    EXPECT_EQ(epslon(1.0), DBL_EPSILON);
    EXPECT_EQ(epslon(-4.0), 4.0 * DBL_EPSILON);
}

TEST(Linpack, KflopsAndTheWorkedExample)
{
    // ops = 2 n^3 / 3 + 2 n^2 for n = 100
    EXPECT_NEAR(linpack_kflops(1.0e-3), 686666.6666666666, 1e-6);
    // an averaged factor and solve of 0.01 s: 68666.67 KFLOPS, shown as 68.6670
    EXPECT_NEAR(linpack_kflops(0.01), 68666.66666666667, 1e-8);
    double r = linpack_result(linpack_kflops(0.01), TRUE, linpack_kflops(0.005), TRUE);
    EXPECT_EQ(r, 68667.0);
    char sz[32];
    snprintf(sz, sizeof(sz), "%5.4f", r / 1000.0);
    EXPECT_STREQ(sz, "68.6670");
    EXPECT_EQ(linpack_kflops(0.0), 0.0);
    EXPECT_EQ(linpack_kflops(-1.0), 0.0);

    struct Case {
        double kf3;
        BOOL timed3;
        double kf7;
        BOOL timed7;
        double result;
    };
    const Case cases[] = {
        {1000.4, TRUE, 2000.0, TRUE, 1000.0},  // the slower run, rounded
        {3000.0, TRUE, 2000.5, TRUE, 2001.0}, {-5.0, TRUE, 2000.0, TRUE, 0.0},  // at least 0
        {0.0, FALSE, 2000.2, TRUE, 2000.0},  // a run without time does not count
        {1500.0, TRUE, 0.0, FALSE, 1500.0},   {0.0, FALSE, 0.0, FALSE, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linpack_result(c.kf3, c.timed3, c.kf7, c.timed7), c.result)
            << c.kf3 << " / " << c.kf7;
}

TEST(Linpack, RunOnTheTestClock)
{
    // Every reading moves the clock 1 ms. An averaged run of p passes reads
    // the start, two readings around each of the p generations, the end of
    // the factorisations (2p + 1 ms after the start, p ms of them
    // generating), then the start and end of the solves: (p + 1) / p ms to
    // factor and 1 / p ms to solve. The first one, of 100 passes, lasts
    // 201 + 1 = 202 ms, under the half-second window: 0.8 / 0.202 = 3.96,
    // so it is made again with 4 x 100 passes: 1.0025 ms and 0.0025 ms a
    // pass, 686666.67 / 1.005 = 683250.4 KFLOPS. (The tolerances allow for
    // a clock that counts in ticks of the high-resolution timer, 0.84 us.)
    TestClock clock(1000000);
    double r = zel_linpack();
    for (int run : {3, 7}) {
        SCOPED_TRACE(run);
        EXPECT_EQ(alLinpackTimes[run], 400);
        EXPECT_NEAR(adLinpackSt[0][run], 1.0025e-3, 1e-7);
        EXPECT_NEAR(adLinpackSt[1][run], 0.0025e-3, 2e-8);
        EXPECT_NEAR(adLinpackSt[3][run], 686666.6666666666 / 1.005, 20.0);
        EXPECT_TRUE(abLinpackTimed[run]);
    }
    // the single runs: 1 ms to factor and 1 ms to solve
    for (int run : {0, 1, 2, 4, 5, 6}) {
        SCOPED_TRACE(run);
        EXPECT_NEAR(adLinpackSt[2][run], 2.0e-3, 2e-6);
        EXPECT_NEAR(adLinpackSt[4][run], 2.0e3 / (686666.6666666666 / 2.0), 6e-6);
        EXPECT_NEAR(adLinpackSt[5][run], 2.0e-3 / 0.056, 4e-5);
    }
    EXPECT_NEAR(r, 683250.0, 20.0);
    EXPECT_EQ(r, std::floor(std::min(adLinpackSt[3][3], adLinpackSt[3][7]) + 0.5));
    EXPECT_EQ(lLinpackInfo, 0);

    // the residual check of the first run: x is all ones up to a few units
    // of the last place, relative to the matrix, the solution and eps
    EXPECT_EQ(dLinpackEps, DBL_EPSILON);
    EXPECT_NEAR(dLinpackNormx, 1.0, 1e-12);
    EXPECT_GT(dLinpackNorma, 1.9);
    EXPECT_LE(dLinpackNorma, 2.0);
    EXPECT_GT(dLinpackResid, 0.0);
    EXPECT_LT(dLinpackResidn, 10.0);
    EXPECT_NEAR(dLinpackResidn,
                dLinpackResid / (100.0 * dLinpackNorma * dLinpackNormx * DBL_EPSILON), 1e-12);
}

TEST(Linpack, ClockThatStandsStillGivesNoFigure)
{
    TestClock clock;
    EXPECT_EQ(zel_linpack(), 0.0);
    for (int run = 0; run < LINPACK_RUNS; run++) {
        EXPECT_FALSE(abLinpackTimed[run]);
        EXPECT_EQ(adLinpackSt[3][run], 0.0);
        EXPECT_EQ(adLinpackSt[4][run], 0.0);
    }
}

}  // namespace
