// FLOPS: each module's integral or series reaches its known answer with a
// small loop count, the calibration doubles its count to 15 s or the limit,
// and the four MFLOPS figures and their mean from module times by hand.
#include "bench/cpu/fpukernels.h"

#include "bench/common/tests/page_fixture.h"
#include "bench/cpu/tests/clock_now.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using korvex::fputest::TestClock;
using korvex::pagetest::BenchTestClock;

class FlopsModules : public ::testing::Test {
protected:
    static constexpr long m = 1000;
    void SetUp() override
    {
        flops_set_loops(m);
        dFlopsNullTime = 0.0;
        for (double &e : adFlopsError)
            e = 1.0;
    }
};

// The trapezoid rule with step h misses an integral by h^2 / 12 (f'(b) - f'(a))
// and terms of h^4; the polynomials for sin and cos are good to 1e-11 here.
double trapezoidError(double (*fd)(double), double a, double b, long steps)
{
    double h = (b - a) / (double)steps;
    return h * h / 12.0 * (fd(b) - fd(a));
}

// the derivatives of the integrands
double dModule1(double u)
{
    const double D1 = 0.3999999946405E-1, D2 = 0.96E-3, D3 = 0.1233153E-5, E2 = 0.48E-3,
                 E3 = 0.411051E-6;
    double n = D1 + u * (D2 + u * D3), d = 1 + u * (D1 + u * (E2 + u * E3));
    double dn = D2 + 2 * u * D3, dd = D1 + 2 * u * E2 + 3 * u * u * E3;
    return (dn * d - n * dd) / (d * d);
}
double dSin(double x)
{
    return std::cos(x);
}
double dCos(double x)
{
    return -std::sin(x);
}
double dTan(double x)
{
    return 1.0 / (std::cos(x) * std::cos(x));
}
double dSinCos(double x)
{
    return std::cos(2 * x);
}
double dModule7(double x)
{
    return -1 / ((x + 1) * (x + 1)) + (1 - x * x) / ((x * x + 1) * (x * x + 1)) +
           (2 * x - x * x * x * x) / ((x * x * x + 1) * (x * x * x + 1));
}
double dSinCos2(double x)
{
    double c = std::cos(x), s = std::sin(x);
    return c * c * c - 2 * s * s * c;
}

TEST_F(FlopsModules, IntegralsAndSeriesReachTheirKnownAnswers)
{
    const double pi = 3.141592653589793;
    auto expectTrapezoid = [](int module, double expected) {
        EXPECT_NEAR(adFlopsError[module], expected, 0.01 * std::fabs(expected) + 1e-10)
            << "module " << module;
        EXPECT_NE(adFlopsError[module], 0.0) << "module " << module;
    };

    // 1 / (the integral of module 1 from 0 to 1) = 25.2
    flops_module1(m);
    EXPECT_EQ(flops_result1(m), m);  // 40000 * 25 loops per 10^6 / scale
    expectTrapezoid(1, -trapezoidError(dModule1, 0, 1, m) * 25.2 * 25.2);
    // the series of atan(1) with its end correction gives pi; m comes back
    EXPECT_EQ(flops_module2(m), m);
    EXPECT_NEAR(adFlopsError[2], 0.0, 1e-12);
    flops_module3(m);  // sin from 0 to pi/3: 0.5
    expectTrapezoid(3, trapezoidError(dSin, 0, pi / 3, m));
    flops_module4(m);  // cos from 0 to pi/3: sin(pi/3)
    expectTrapezoid(4, trapezoidError(dCos, 0, pi / 3, m));
    flops_module5(m);  // tan from 0 to pi/3: ln 2
    expectTrapezoid(5, trapezoidError(dTan, 0, pi / 3, m));
    flops_module6(m);  // sin cos from 0 to pi/4: 0.25
    expectTrapezoid(6, trapezoidError(dSinCos, 0, pi / 4, m));
    // -36 times the integrals of module 7 up to b = 102.33...: -500.2; m comes
    // back. Its step of 0.1 needs the h^4 / 720 (f'''(b) - f'''(0)) term too:
    // f = 1 + 2x^2 - 2x^3 + ... near 0 gives f'''(0) = -12, f'''(b) is below 1e-6
    const double b7 = 102.3321513995275, h7 = b7 / m;
    EXPECT_EQ(flops_module7(m), m);
    expectTrapezoid(7, -36.0 * (trapezoidError(dModule7, 0, b7, m) -
                                h7 * h7 * h7 * h7 / 720.0 * (0.0 - -12.0)));
    flops_module8(m);  // sin cos^2 from 0 to pi/3: 7/24
    expectTrapezoid(8, trapezoidError(dSinCos2, 0, pi / 3, m));
}

// A module 1 that lasts dBelow seconds below lFrom loops and dFrom from there.
long lFrom = 0;
double dBelow = 0.0, dFrom = 0.0;
std::vector<long> calibrationCalls;
double fakeModule1(long n)
{
    calibrationCalls.push_back(n);
    return n >= lFrom ? dFrom : dBelow;
}

TEST(Flops, CalibrationDoublesTheLoopsToFifteenSecondsOrTheLimit)
{
    struct Case {
        long from;
        double below, at;
        long n;
        size_t calls;
    };
    const Case cases[] = {
        // 8 000 000 loops last 8 s, 16 000 000 last 16 s
        {16000000, 8.0, 16.0, 16000000, 10},
        // 15 s exactly is enough; 14.99 s is not
        {2000000, 14.99, 15.0, 2000000, 7},
        // a module 1 that reads no time stops at the limit, 15625 x 2^15
        {FLOPS_NLIMIT + 1, 0.0, 0.0, FLOPS_NLIMIT, 15},
        // the first timed count is 31250
        {0, 0.0, 20.0, 31250, 1},
    };
    for (const Case &c : cases) {
        lFrom = c.from;
        dBelow = c.below;
        dFrom = c.at;
        calibrationCalls.clear();
        double sa = -1.0;
        EXPECT_EQ(flops_calibrate(fakeModule1, &sa), c.n);
        EXPECT_EQ(calibrationCalls.size(), c.calls);
        EXPECT_EQ(calibrationCalls.front(), 31250);
        EXPECT_EQ(calibrationCalls.back(), c.n);
        EXPECT_EQ(sa, c.n >= c.from ? c.at : c.below);
    }
}

TEST(Flops, FiguresFromModuleTimes)
{
    struct Case {
        // T[2], T[5], T[6], T[9], T[12], T[15], T[18], T[21], T[24]
        double t[9];
        double mflops[4];
        double result;
    };
    const Case cases[] = {
        // one microsecond per operation in every module: 1 MFLOPS each
        {{14, 3, 10, 17, 15, 29, 29, 12, 30}, {1, 1, 1, 1}, 1000000.0},
        // everything twice as fast
        {{7, 1, 4.5, 8.5, 7.5, 14.5, 14.5, 6, 15}, {2, 2, 2, 2}, 2000000.0},
        // MFLOPS(1) = 52 / (5 * 4 + 6) = 2; MFLOPS(2) = 152 / (1 + 6 + 5 + 1 + 1 + 4 * 2) = 152 / 22;
        // MFLOPS(3) = 146 / (1 + 6 + 5 + 1 + 1 + 2 + 3) = 146 / 19; MFLOPS(4) = 91 / (6 + 5 + 1 + 3)
        {{1, 1, 5, 6, 5, 1, 1, 2, 3},
         {2, 152.0 / 22, 146.0 / 19, 91.0 / 15},
         (2 + 152.0 / 22 + 146.0 / 19 + 91.0 / 15) / 4 * 1e6},
        // no module read any time: no figure, and no division by zero
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, 0.0},
        // only module 2 read a time: MFLOPS(1) alone = 52 / 5 / 2
        {{0, 0, 2, 0, 0, 0, 0, 0, 0}, {5.2, 0, 0, 0}, 5.2e6},
    };
    const int at[9] = {2, 5, 6, 9, 12, 15, 18, 21, 24};
    for (const Case &c : cases) {
        for (int i = 0; i < 9; i++)
            adFlopsT[at[i]] = c.t[i];
        double r = flops_figures();
        EXPECT_NEAR(adFlopsT[28], c.mflops[0], 1e-12);
        EXPECT_NEAR(adFlopsT[30], c.mflops[1], 1e-12);
        EXPECT_NEAR(adFlopsT[32], c.mflops[2], 1e-12);
        EXPECT_NEAR(adFlopsT[34], c.mflops[3], 1e-12);
        EXPECT_NEAR(r, c.result, 1e-6);
        EXPECT_TRUE(std::isfinite(r));
    }
}

TEST(Flops, WholeRunOnAClockThatStepsSixteenSeconds)
{
    // Every reading moves the clock 16 s: module 1 with 31250 loops already
    // lasts TLimit, so every module runs 31250 loops. Each timed section
    // reads 16 s, and so does the null time (32 x 16): every module time
    // cancels to 0 up to rounding, and no figure may become inf or NaN.
    TestClock clock(16000000000ULL);
    double r = zel_flops();
    EXPECT_EQ(lFlopsLoops, 31250);
    EXPECT_EQ(lFlopsIterations, 31250);
    EXPECT_EQ(adFlopsT[1], 32.0);
    EXPECT_NEAR(dFlopsNullTime, 512.0, 1e-6);
    EXPECT_NEAR(adFlopsT[2], 0.0, 1e-6);
    EXPECT_NEAR(adFlopsT[5], 512.0, 1e-6);
    EXPECT_NEAR(adFlopsT[6], 512.0, 1e-6);
    EXPECT_NEAR(adFlopsT[9], 0.0, 1e-6);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GE(r, 0.0);
    for (int i = 3; i <= 34; i++)
        EXPECT_TRUE(std::isfinite(adFlopsT[i])) << "T[" << i << "]";
    // the modules still computed their answers
    EXPECT_NEAR(adFlopsError[2], 0.0, 1e-9);
    EXPECT_NEAR(adFlopsError[8], 0.0, 1e-8);
}

TEST(Flops, WholeRunOnAClockWhoseStepsGrow)
{
    // Reading k is followed by a step of 16 + 0.001 k s. Readings 0 and 1
    // start the timer; module 1 with 31250 loops (readings 2, 3) lasts
    // 16.002 s, over the limit: 32 per million loops; the null loop (4, 5)
    // 16.004 s, 512.128; module 2's overhead loop (6, 7) and full loop
    // (8, 9), then modules 3 to 8 one pair of readings each, every section
    // 2 ms longer than the one before. Per million loops, less the null time:
    //   module  1       2       3      4      5      6      7      8
    //   time   -0.064  0.064   0.192  0.256  0.320  0.384  0.448  0.512
    //   ops     14      7       17     15     29     29     12     30
    // each module's time per operation is its time / ops, and its MFLOPS
    // ops / time, 0 for the module whose time is not above 0.
    BenchTestClock clock(16.0, 0.001);
    const double r = zel_flops();
    EXPECT_EQ(lFlopsLoops, 31250);
    EXPECT_EQ(adFlopsT[1], 32.0);
    struct Case {
        int at;
        double value;
    };
    const Case cases[] = {
        {2, -0.064},
        {3, -0.064 / 14},
        {4, 0.0},
        {5, 512.192},
        {6, 512.256},
        {7, 0.064 / 7},
        {8, 7 / 0.064},
        {9, 0.192},
        {10, 0.192 / 17},
        {11, 17 / 0.192},
        {12, 0.256},
        {13, 0.256 / 15},
        {14, 15 / 0.256},
        {15, 0.320},
        {16, 0.320 / 29},
        {17, 29 / 0.320},
        {18, 0.384},
        {19, 0.384 / 29},
        {20, 29 / 0.384},
        {21, 0.448},
        {22, 0.448 / 12},
        {23, 12 / 0.448},
        {24, 0.512},
        {25, 0.512 / 30},
        {26, 30 / 0.512},
        // MFLOPS(1) = 52 / (5 x 0.064 + 0.192)
        {28, 101.5625},
        // MFLOPS(2) = 152 / (-0.064 + 0.192 + 0.256 + 0.320 + 0.384 + 4 x 0.448)
        {30, 152 / 2.880},
        // MFLOPS(3) = 146 / (-0.064 + 0.192 + 0.256 + 0.320 + 0.384 + 0.448 + 0.512)
        {32, 146 / 2.048},
        // MFLOPS(4) = 91 / (0.192 + 0.256 + 0.384 + 0.512)
        {34, 91 / 1.344},
    };
    // the clock counts in ticks of 0.84 us: the 2 ms steps are read a few
    // parts in 10000 off
    for (const Case &c : cases)
        EXPECT_NEAR(adFlopsT[c.at], c.value, 1e-3 * std::fabs(c.value)) << "T[" << c.at << "]";
    EXPECT_NEAR(dFlopsNullTime, 32 * 16.004, 1e-4);
    // the mean of the four, in FLOPS: 73334418
    const double mean = (101.5625 + 152 / 2.880 + 146 / 2.048 + 91 / 1.344) / 4 * 1e6;
    EXPECT_NEAR(r, mean, 1e-3 * mean);
}

}  // namespace
