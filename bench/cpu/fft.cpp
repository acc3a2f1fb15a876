/* The FFT benchmark: split-radix transforms (decimation in frequency with
 * L-shaped butterflies, length-2 butterflies, bit reversal) of 16 to 262144
 * points whose transform is a known ramp, timed as one run and rated
 * against a reference machine's 140.658 seconds. */
#include "bench/cpu/fpukernels.h"

#include "bench/common/benchclock.h"
#include "bench/cpu/window.h"

#include <math.h>

#define FFT_FIRST 16
#define TWO_PI    6.283185307179586

FFTDATA fftData;
double adFftTime[FFT_SIZES];
double adFftReError[FFT_SIZES];
double adFftImError[FFT_SIZES];
double dFftElapsed;
LONG lFftRuns;

static const double zero = 0.0;

// The input is the inverse transform of the ramp 0, 1, ..., n - 1: element j is 1 / (w^j - 1) with
// w = exp(2 pi i / n), which is -0.5 - 0.5i cot(pi j / n). Element 0 is the ramp's mean, 7.5 for n
// = 16. The ramp is real, so elements j and n - j are conjugates. n must be even.
void fft_fill(double *pre, double *pim, LONG n)
{
    LONG j, h;
    double dPiByN;

    h = n / 2;
    dPiByN = 3.141592653589793 / (double)n;
    pre[0] = (double)(n - 1) * 0.5;
    pim[0] = zero;
    pre[h] = -0.5;
    pim[h] = zero;
    for (j = 1; j < h; j++) {
        pre[j] = -0.5;
        pre[n - j] = -0.5;
        pim[j] = -0.5 * cos((double)j * dPiByN) / sin((double)j * dPiByN);
        pim[n - j] = -pim[j];
    }
}

/* The elements are counted from 1: x(k) is pre[k - 1]. */
#define X(k) pre[(k)-1]
#define Y(k) pim[(k)-1]

void SplitRadixFft(double *pre, double *pim, LONG n)
{
    LONG m, nn, k, j, is, id, i0, i1, i2, i3, n2, n4, i;
    double e, a, a3, cc1, ss1, cc3, ss3, r1, r2, s1, s2, s3, xt;

    /* m = log2 of the next power of two, at least 1 */
    m = 1;
    nn = 2;
    while (nn < n) {
        nn *= 2;
        m++;
    }
    for (i = n + 1; i <= nn; i++) {
        X(i) = zero;
        Y(i) = zero;
    }
    n = nn;

    /* L-shaped butterflies */
    n2 = 2 * n;
    // n2 is the block length of the stage and runs from n down to 4; for n = 16 the stages are 16,
    // 8 and 4.
    for (k = 1; k <= m - 1; k++) {
        n2 = n2 / 2;
        n4 = n2 / 4;
        e = TWO_PI / (double)n2;
        a = 0.0;
        for (j = 1; j <= n4; j++) {
            a3 = 3.0 * a;
            cc1 = cos(a);
            ss1 = sin(a);
            cc3 = cos(a3);
            ss3 = sin(a3);
            // Set for the next j, after the sines and cosines are taken, so j = 1 turns by angle
            // 0. Multiplying afresh keeps rounding errors from adding up.
            a = (double)j * e;
            is = j;
            id = 2 * n2;
            // Visits only the blocks that still need this length, since a split leaves one half
            // and two quarters. For n = 16, n2 = 4 and j = 1, i0 takes 1 and 9, then 13; block 5
            // to 8 is already down to length 2.
            while (is < n) {
                for (i0 = is; i0 <= n - 1; i0 += id) {
                    i1 = i0 + n4;
                    i2 = i1 + n4;
                    i3 = i2 + n4;
                    r1 = X(i0) - X(i2);
                    X(i0) = X(i0) + X(i2);
                    r2 = X(i1) - X(i3);
                    X(i1) = X(i1) + X(i3);
                    s1 = Y(i0) - Y(i2);
                    Y(i0) = Y(i0) + Y(i2);
                    s2 = Y(i1) - Y(i3);
                    Y(i1) = Y(i1) + Y(i3);
                    // The order matters: s3 needs the old r1 and s2, and each of the two is
                    // overwritten only after its last use.
                    s3 = r1 - s2;
                    r1 = r1 + s2;
                    s2 = r2 - s1;
                    r2 = r2 + s1;
                    X(i2) = r1 * cc1 - s2 * ss1;
                    Y(i2) = -s2 * cc1 - r1 * ss1;
                    X(i3) = s3 * cc3 + r2 * ss3;
                    Y(i3) = r2 * cc3 - s3 * ss3;
                }
                is = 2 * id - n2 + j;
                id = 4 * id;
            }
        }
    }

    /* length-2 butterflies */
    is = 1;
    id = 4;
    // The same stepping for the remaining pairs: with n = 16 they start at 1, 5, 9 and 13, then at
    // 7.
    while (is < n) {
        for (i0 = is; i0 <= n; i0 += id) {
            i1 = i0 + 1;
            r1 = X(i0);
            X(i0) = r1 + X(i1);
            X(i1) = r1 - X(i1);
            r1 = Y(i0);
            Y(i0) = r1 + Y(i1);
            Y(i1) = r1 - Y(i1);
        }
        is = 2 * id - 1;
        id = 4 * id;
    }

    /* bit reversal */
    j = 1;
    // j is the bit-reversed partner of i, both counted from 1; i < j swaps each pair once. The
    // loop must end at n - 1: from j = n the inner loop would bring k to 0 and never finish.
    for (i = 1; i <= n - 1; i++) {
        if (i < j) {
            xt = X(j);
            X(j) = X(i);
            X(i) = xt;
            xt = Y(j);
            Y(j) = Y(i);
            Y(i) = xt;
        }
        k = n / 2;
        while (k < j) {
            j = j - k;
            k = k / 2;
        }
        j = j + k;
    }
}

/* lRuns runs of the whole series in one window; the window's seconds */
static double FftSeries(LONG lRuns)
{
    LONG n, k, lRun;
    int iSize;
    double t0, t1, tStart, dRe, dIm;

    t0 = dtime();
    for (lRun = 0; lRun < lRuns; lRun++) {
        for (iSize = 0, n = FFT_FIRST; iSize < FFT_SIZES; iSize++, n *= 2) {
            // The transform works in place, so the input is rebuilt for each size and run. Filling
            // and checking count in the window's time; the times and errors kept are those of the
            // last run.
            fft_fill(fftData.re, fftData.im, n);
            tStart = dtime();
            SplitRadixFft(fftData.re, fftData.im, n);
            adFftTime[iSize] = dtime() - tStart;
            dRe = zero;
            dIm = zero;
            for (k = 0; k < n; k++) {
                if (fabs(fftData.re[k] - (double)k) > dRe)
                    dRe = fabs(fftData.re[k] - (double)k);
                if (fabs(fftData.im[k]) > dIm)
                    dIm = fabs(fftData.im[k]);
            }
            adFftReError[iSize] = dRe;
            adFftImError[iSize] = dIm;
        }
    }
    t1 = dtime();
    return t1 - t0;
}

double zel_fft(void)
{
    double dWindow;

    /* one run lasts some tens of milliseconds: it tells how many runs make
     * a window long enough */
    lFftRuns = 1;
    dWindow = FftSeries(1);
    lFftRuns = WindowRepeats(dWindow);
    if (lFftRuns > 1)
        dWindow = FftSeries(lFftRuns);
    // One run of 0.05 s would give 140.658 / 0.05 = 2813.16.
    dFftElapsed = dWindow / (double)lFftRuns;
    if (dFftElapsed <= 0.0)
        return 0.0;
    return FFT_SECONDS / dFftElapsed;
}
