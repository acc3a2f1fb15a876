// The split-radix FFT against a directly computed DFT: the ramp input of
// the benchmark, other inputs, lengths that are no power of two; and the
// rating of a run on the test clock.
#include "bench/cpu/fpukernels.h"

#include "bench/cpu/tests/clock_now.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using korvex::fputest::TestClock;

struct Signal {
    std::vector<double> re, im;
};

// X[k] = sum over j of x[j] e^(-2 pi i j k / n), in long double
Signal dft(const Signal &x)
{
    const size_t n = x.re.size();
    Signal out{std::vector<double>(n), std::vector<double>(n)};
    for (size_t k = 0; k < n; k++) {
        long double sr = 0, si = 0;
        for (size_t j = 0; j < n; j++) {
            long double a =
                -2.0L * 3.14159265358979323846264338327950288L * (long double)((j * k) % n) / n;
            sr += x.re[j] * cosl(a) - x.im[j] * sinl(a);
            si += x.re[j] * sinl(a) + x.im[j] * cosl(a);
        }
        out.re[k] = (double)sr;
        out.im[k] = (double)si;
    }
    return out;
}

void expectClose(const Signal &got, const Signal &want, double tol)
{
    ASSERT_EQ(got.re.size(), want.re.size());
    for (size_t k = 0; k < got.re.size(); k++) {
        EXPECT_NEAR(got.re[k], want.re[k], tol) << "re[" << k << "]";
        EXPECT_NEAR(got.im[k], want.im[k], tol) << "im[" << k << "]";
    }
}

Signal transformed(Signal x, size_t capacity)
{
    const LONG n = (LONG)x.re.size();
    x.re.resize(capacity);
    x.im.resize(capacity);
    SplitRadixFft(x.re.data(), x.im.data(), n);
    return x;
}

TEST(Fft, RampInputOfSixteenPointsGivesTheRamp)
{
    Signal x{std::vector<double>(16), std::vector<double>(16)};
    fft_fill(x.re.data(), x.im.data(), 16);
    // the input as documented: re = (n - 1) / 2, then -0.5; im = -0.5 cot(j pi / n)
    EXPECT_EQ(x.re[0], 7.5);
    EXPECT_EQ(x.re[8], -0.5);
    EXPECT_EQ(x.im[8], 0.0);
    EXPECT_NEAR(x.im[4], -0.5, 1e-15);
    EXPECT_EQ(x.im[12], -x.im[4]);

    Signal want = dft(x);
    Signal got = transformed(x, 16);
    expectClose(got, want, 1e-12);
    for (int k = 0; k < 16; k++) {
        EXPECT_NEAR(got.re[k], k, 1e-12);
        EXPECT_NEAR(got.im[k], 0.0, 1e-12);
    }
}

TEST(Fft, EveryPowerOfTwoAgainstTheDft)
{
    for (LONG n : {2, 4, 8, 32, 64, 256}) {
        SCOPED_TRACE(n);
        Signal x{std::vector<double>(n), std::vector<double>(n)};
        for (LONG j = 0; j < n; j++) {
            x.re[j] = std::sin(0.7 * j) + 0.25 * j;
            x.im[j] = std::cos(1.3 * j) - 0.1 * j * j / n;
        }
        expectClose(transformed(x, n), dft(x), 1e-9 * n);
    }
}

TEST(Fft, OtherLengthsAreFilledWithZerosToAPowerOfTwo)
{
    for (LONG n : {1, 3, 12}) {
        SCOPED_TRACE(n);
        LONG size = n < 3 ? 2 : 1;
        while (size < n)
            size *= 2;
        Signal x{std::vector<double>(n), std::vector<double>(n)};
        for (LONG j = 0; j < n; j++) {
            x.re[j] = 1.0 + j;
            x.im[j] = 0.5 * j;
        }
        Signal padded = x;
        padded.re.resize(size, 0.0);
        padded.im.resize(size, 0.0);
        Signal got = transformed(x, size);
        // garbage behind the n elements must not count
        expectClose(got, dft(padded), 1e-12);
    }
}

TEST(Fft, RunOnTheTestClockIsRatedAgainstTheReferenceMachine)
{
    // every reading moves the clock 1 s: the start, two readings around
    // each of the 15 transforms, the end: 31 s
    {
        TestClock clock(1000000000);
        double r = zel_fft();
        EXPECT_NEAR(dFftElapsed, 31.0, 1e-3);
        EXPECT_NEAR(r, 140.658 / 31.0, 1e-5);
    }
    for (int i = 0; i < FFT_SIZES; i++) {
        SCOPED_TRACE(i);
        EXPECT_LT(adFftReError[i], 1e-6);
        EXPECT_LT(adFftImError[i], 1e-6);
    }
    // the last size was the largest
    EXPECT_NEAR(fftData.re[FFT_LARGEST - 1], FFT_LARGEST - 1, 1e-6);

    EXPECT_EQ(lFftRuns, 1);

    // a clock that stands still: no time, no rating
    TestClock still;
    EXPECT_EQ(zel_fft(), 0.0);
    EXPECT_EQ(dFftElapsed, 0.0);
    EXPECT_EQ(lFftRuns, 1);
}

TEST(Fft, AShortRunIsRepeatedUntilTheWindowIsLongEnough)
{
    // every reading moves the clock 10 ms: r runs of the series read the
    // start, two readings around each transform and the end, 30 r + 1
    // steps. The first run lasts 0.31 s, under the half-second window:
    // 0.8 / 0.31 = 2.58, so 3 runs, 0.91 s, 0.91 / 3 s a run, and the
    // figure is 140.658 x 3 / 0.91 = 463.70769
    TestClock clock(10000000);
    double r = zel_fft();
    EXPECT_EQ(lFftRuns, 3);
    EXPECT_NEAR(dFftElapsed, 0.91 / 3.0, 1e-6);
    EXPECT_NEAR(r, 463.70769, 2e-3);
}

}  // namespace
