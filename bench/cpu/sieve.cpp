/* The Sieve of Eratosthenes over odd numbers with a step count turned into
 * MIPS, for 8191 flags and then 10000 to 1280000 flags. */
#include "bench/cpu/cpukernels.h"

#include "bench/common/benchclock.h"
#include "bench/cpu/window.h"
#include "base/korvex.h"

#include <stdlib.h>
#include <string.h>

// zel_sieve calibrates on 8191 flags, sets the loop counts and then measures the sizes in table
// order, checking the prime counts from the second size on. A measurement repeats sieve_pass and
// leaves time, rate, prime count and error in globals, which the caller copies before the next
// one. The 8191 size must come first, because the trace lines project the other times from it.
// Times are kept per ten passes, which explains the factors of ten in the formulas.
#define SIEVE_CALIBRATION_LOOPS 256

const LONG alSieveSize[SIEVE_SIZES] = {8191,   10000,  20000,  40000,  80000,
                                       160000, 320000, 640000, 1280000};
LONG alSieveExpected[SIEVE_SIZES];
LONG alSieveLoops[SIEVE_SIZES];
double dSieveTime;
double dSieveTime8191;
double dSieveNullTime;
double dSieveMips;
BOOL bSieveTimed;
LONG lSievePrimes;
LONG lSieveLargest;
double adSieveResult[SIEVE_SIZES];
LONG alSieveRepeats[SIEVE_SIZES];
double adSieveTimer[3];
LONG lSieveError;

/* On a 64-byte boundary: placed 48 bytes after one, the strike loop ran a
 * sixth slower, so the figure changed with unrelated code before it. */
__attribute__((aligned(64))) LONG sieve_pass(PCHAR pFlags, LONG n, PLONG plStrikes,
                                             PLONG plLargest)
{
    LONG i, k, lPrime, lCount, lStrikes;

    // Flag i stands for the odd number 2 * i + 3, so n + 1 flags cover 3 to 2 * n + 3 and the
    // prime 2 is not counted.
    memset(pFlags, 1, (size_t)n + 1);
    lCount = 0;
    lStrikes = 0;
    for (i = 0; i <= n; i++) {
        if (pFlags[i]) {
            lPrime = i + i + 3;
            lCount++;
            *plLargest = lPrime;
            // A step of lPrime flags is 2 * lPrime in numbers, which skips the even multiples. For
            // i = 1 the prime is 5 and the strikes hit flags 6, 11, 16, which are 15, 25, 35.
            for (k = i + lPrime; k <= n; k += lPrime) {
                pFlags[k] = 0;
                // Counts flags already cleared too: 15 is struck by both 3 and 5, and each store
                // is work for the rate.
                lStrikes++;
            }
        }
    }
    *plStrikes = lStrikes;
    return lCount;
}

void sieve_set_expected(void)
{
    // Odd primes per size: 10000 flags reach 20001, below which there are 2261. The first entry is
    // 0 because zel_sieve does not compare that size.
    static const LONG alExpected[SIEVE_SIZES] = {0,     2261,  4202,  7836,  14683,
                                                 27607, 52073, 98609, 187133};

    memcpy(alSieveExpected, alExpected, sizeof(alSieveExpected));
}

LONG sieve_factor(double t)
{
    return t <= 0.125 ? 8 : 1;
}

void sieve_set_loops(LONG k)
{
    alSieveLoops[0] = 256 * k;
    alSieveLoops[1] = 256 * k;
    alSieveLoops[2] = 128 * k;
    alSieveLoops[3] = 64 * k;
    alSieveLoops[4] = 32 * k;
    alSieveLoops[5] = 16 * k;
    alSieveLoops[6] = 8 * k;
    alSieveLoops[7] = 4 * k;
    alSieveLoops[8] = 2 * k;
}

void sieve_measure(LONG lSize, LONG lLoops, LONG lTrace)
{
    PCHAR pFlags;
    LONG n, lLoop, lCount, lStrikes;
    long long llSum;
    double t;

    n = lSize - 1;
    pFlags = (PCHAR)malloc((size_t)lSize);
    lSieveError = 0;
    lSievePrimes = 0;
    lSieveLargest = 0;
    if (!pFlags) {
        // Time, rate and timed flag keep the previous measurement's values here, so callers test
        // the error before using them.
        lSieveError = 2;
        return;
    }

    sieve_time(adSieveTimer);
    // The second call right after the first measures the cost of the timing itself, which is later
    // subtracted.
    sieve_time(adSieveTimer);
    dSieveNullTime = adSieveTimer[1];
    if (dSieveNullTime < 0.0)
        dSieveNullTime = 0.0;
    sieve_time(adSieveTimer);

    llSum = 0;
    lCount = 0;
    lStrikes = 0;
    for (lLoop = 1; lLoop <= lLoops; lLoop++) {
        lCount = sieve_pass(pFlags, n, &lStrikes, &lSieveLargest);
        llSum += lCount;
    }

    sieve_time(adSieveTimer);
    free(pFlags);

    // The time of ten passes: 0.5 s over 256 loops gives about 0.0195.
    t = (adSieveTimer[1] - dSieveNullTime) * 10.0 / (double)lLoops;
    dSieveTime = t;
    if (lSize == 8191)
        dSieveTime8191 = t;
    lSievePrimes = (LONG)(llSum / lLoops);

    /* a measurement that reads no time has no rate */
    bSieveTimed = t > 0.0;
    if (bSieveTimed)
        dSieveMips = 0.00001 * (9.0 * n + 9.0 * lCount + 5.0 * lStrikes) / t;
    else
        dSieveMips = 0.0;

    if (lTrace)
        sieve_trace(lSize);
}

void sieve_trace(LONG lSize)
{
    _printfieee("  %9ld   %8ld     %8ld  ", (long)lSize, (long)lSievePrimes, (long)lSieveLargest);
    _printfieee("%9.3f  %9.3f  %6.1f\n", (double)lSize / 8191.0 * dSieveTime8191, dSieveTime,
                dSieveMips);
}

/* Size j with its loops from the table, measured again with them repeated
 * when the passes lasted less than the window (window.h); the trace lines
 * tell the measurement that counts. */
static void SieveMeasureWindow(LONG j, LONG lTrace)
{
    LONG lRepeats;

    sieve_measure(alSieveSize[j], alSieveLoops[j], 0);
    // Dividing by 10 turns the ten-pass time back into the length of the whole measurement. After
    // an error that time is stale, so no repeat is derived from it.
    lRepeats = lSieveError ? 1 : WindowRepeats(dSieveTime * (double)alSieveLoops[j] / 10.0);
    alSieveRepeats[j] = lRepeats;
    if (lRepeats > 1)
        sieve_measure(alSieveSize[j], alSieveLoops[j] * lRepeats, 0);
    if (lTrace && !lSieveError)
        sieve_trace(alSieveSize[j]);
}

double zel_sieve(void)
{
    BOOL abTimed[SIEVE_SIZES];
    LONG j, k, cResults;
    double dMax, dMin;

    sieve_set_expected();
    sieve_measure(alSieveSize[0], SIEVE_CALIBRATION_LOOPS, 0);
    k = sieve_factor(dSieveTime);
    sieve_set_loops(k);

    // k doubles as the trace flag; being 8 or 1 it is never zero, so the trace is on.
    SieveMeasureWindow(0, k);
    adSieveResult[0] = dSieveMips;
    abTimed[0] = bSieveTimed;
    lSieveError = 0;
    cResults = 1;
    for (j = 1; j < SIEVE_SIZES; j++) {
        SieveMeasureWindow(j, k);
        adSieveResult[j] = dSieveMips;
        abTimed[j] = bSieveTimed;
        if (!lSieveError && lSievePrimes != alSieveExpected[j])
            err("Internal error 1 in sieve test");
        // Leaves before cResults grows, so a size without memory stays out of the rating while the
        // earlier ones still count.
        if (lSieveError)
            break;
        cResults = j + 1;
    }
    if (lSieveError == 2)
        err("Unable to allocate array for sieve test");

    dMax = 0.0;
    dMin = 1000000.0;
    if (!TimedMaxMin(adSieveResult, abTimed, cResults, &dMax, &dMin))
        return 0.0;
    // Weighted 7 to 3 towards the best rate: 1000 and 500 MIPS give 850, returned as 850000000.
    return (7.0 * dMax + 3.0 * dMin) / 10.0 * 1000000.0;
}
