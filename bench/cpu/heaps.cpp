/* The Heapsort instruction-count benchmark: sorts arrays of 2000 to 256000
 * elements, counts the steps of the sort and turns the weighted count and
 * the time into MIPS. */
#include "bench/cpu/cpukernels.h"

#include "bench/common/benchclock.h"
#include "bench/cpu/window.h"
#include "base/korvex.h"

#include <stdlib.h>

// A rating starts in zel_heaps, which calibrates on the smallest array, picks the loop counts from
// that time and then measures one size after another. A measurement refills and sorts the same
// data in each loop and leaves its outcome in globals: loop time, rate, timed flag and error. The
// caller copies these before the next measurement overwrites them.
#define HEAPS_FIRST_SIZE        2000
#define HEAPS_CALIBRATION_LOOPS 256

LONG lHeapsElementSize = 4;
LONG alHeapsLoops[HEAPS_SIZES];
double dHeapsMips;
double dHeapsLoopTime;
double dHeapsNullTime;
BOOL bHeapsTimed;
double adHeapsResult[HEAPS_SIZES];
LONG alHeapsRepeats[HEAPS_SIZES];
LONG lHeapsError;
HEAPCOUNT hcHeapsLast;

// Restarts from the same seed, so each loop sorts identical data. The first step gives (47 * 106 +
// 1283) % 6075 = 190, hence pa[1] = 1 + 190190 / 6075 = 32; values stay within 1 to 1001.
void heapsort_fill(LONG *pa, LONG n)
{
    LONG lSeed, i;

    lSeed = 47;
    for (i = 1; i <= n; i++) {
        lSeed = (lSeed * 106 + 1283) % 6075;
        pa[i] = 1 + (lSeed * 1001) / 6075;
    }
}

// Sorts pa[1] to pa[n] in place and leaves pa[0] alone. n must be at least 2, because only IR
// falling to exactly 1 ends the outer loop.
void heapsort_sort(LONG *pa, LONG n, PHEAPCOUNT phc)
{
    LONG L, IR, I, J, RRA;

    phc->i = phc->C1 = phc->C2 = phc->C3 = phc->C4 = phc->C5 = 0;
    L = n / 2 + 1;
    IR = n;
    for (;;) {
        phc->i++;
        // While L is above 1 a pass builds the heap; later passes move the root, the largest
        // element, to the end. For n = 1999 that is 999 and 1998 passes, so i ends at 2997.
        if (L > 1) {
            L--;
            phc->C1++;
            RRA = pa[L];
        } else {
            phc->C2++;
            RRA = pa[IR];
            pa[IR] = pa[1];
            IR--;
            if (IR == 1) {
                pa[1] = RRA;
                return;
            }
        }
        I = L;
        J = L + L;
        while (J <= IR) {
            phc->C3++;
            if (J < IR && pa[J] < pa[J + 1])
                J++;
            if (RRA < pa[J]) {
                pa[I] = pa[J];
                I = J;
                J += J;
                phc->C4++;
            } else {
                phc->C5++;
                // Ends the sift by putting J past IR: no child is larger than RRA, so it belongs
                // at I.
                J = IR + 1;
            }
        }
        pa[I] = RRA;
    }
}

LONG heapsort_weight(LONG n, LONG m, const HEAPCOUNT *phc)
{
    return 24 * n + 10 * m + 6 * phc->C1 + 9 * phc->C2 + 10 * phc->C3 + 7 * phc->C4 + 4 * phc->C5;
}

LONG heapsort_factor(double dLoopTime)
{
    return dLoopTime <= 0.125 ? 8 : 1;
}

// The loops halve as the size doubles: k = 8 gives 256 down to 2. With k = 1 the last two are held
// at 1, since heapsort_measure divides by the loop count.
void heapsort_set_loops(LONG k)
{
    alHeapsLoops[0] = 32 * k;
    alHeapsLoops[1] = 16 * k;
    alHeapsLoops[2] = 8 * k;
    alHeapsLoops[3] = 4 * k;
    alHeapsLoops[4] = 2 * k;
    alHeapsLoops[5] = k;
    alHeapsLoops[6] = k == 1 ? 1 : k / 2;
    alHeapsLoops[7] = k == 1 ? 1 : k / 4;
}

void heapsort_measure(LONG lSize, LONG lLoops)
{
    LONG *pa;
    LONG n, lLoop, m;
    long long llSum;
    double dStart, dFirst, t, T;

    n = lSize - 1;
    pa = (LONG *)malloc((size_t)lSize * (size_t)lHeapsElementSize);
    lHeapsError = 0;
    if (!pa) {
        // The rate, loop time and timed flag still hold the previous measurement here, so callers
        // must test the error first.
        lHeapsError = 2;
        return;
    }

    dFirst = dtime();
    dHeapsNullTime = dtime() - dFirst;
    if (dHeapsNullTime < 0.0)
        dHeapsNullTime = 0.0;

    dStart = dtime();
    llSum = 0;
    for (lLoop = 1; lLoop <= lLoops; lLoop++) {
        heapsort_fill(pa, n);
        heapsort_sort(pa, n, &hcHeapsLast);
        llSum += hcHeapsLast.i;
    }
    t = dtime() - dStart;
    if (t < 0.0)
        t = 0.0;
    T = t - dHeapsNullTime;
    dHeapsLoopTime = T / (double)lLoops;

    // Both terms are the pass count of one sort, equal because the data repeats.
    m = (LONG)((llSum / lLoops + hcHeapsLast.i) / 2);
    /* a measurement that reads no time has no rate */
    bHeapsTimed = dHeapsLoopTime > 0.0;
    if (bHeapsTimed)
        dHeapsMips = (double)heapsort_weight(n, m, &hcHeapsLast) * 0.000001 / dHeapsLoopTime;
    else
        dHeapsMips = 0.0;
    free(pa);
}

/* Size j with its loops from the table, measured again with them repeated
 * when the sorts lasted less than the window (window.h). */
static void HeapsMeasureWindow(LONG lSize, LONG j)
{
    LONG lRepeats;

    heapsort_measure(lSize, alHeapsLoops[j]);
    lRepeats = lHeapsError ? 1 : WindowRepeats(dHeapsLoopTime * (double)alHeapsLoops[j]);
    alHeapsRepeats[j] = lRepeats;
    if (lRepeats > 1)
        heapsort_measure(lSize, alHeapsLoops[j] * lRepeats);
}

double zel_heaps(void)
{
    BOOL abTimed[HEAPS_SIZES];
    LONG j, cResults;
    double dMax, dMin;

    lHeapsElementSize = 4;
    heapsort_measure(HEAPS_FIRST_SIZE, HEAPS_CALIBRATION_LOOPS);
    heapsort_set_loops(heapsort_factor(dHeapsLoopTime));

    HeapsMeasureWindow(HEAPS_FIRST_SIZE, 0);
    adHeapsResult[0] = dHeapsMips;
    abTimed[0] = bHeapsTimed;
    lHeapsError = 0;
    cResults = 1;
    for (j = 1; j < HEAPS_SIZES; j++) {
        HeapsMeasureWindow(HEAPS_FIRST_SIZE << j, j);
        adHeapsResult[j] = dHeapsMips;
        abTimed[j] = bHeapsTimed;
        if (lHeapsError)
            break;
        cResults = j + 1;
    }
    if (lHeapsError == 2)
        err("Heapsort: Could Not Allocate Memory for Array\n");

    dMax = 0.0;
    dMin = 1000000.0;
    if (!TimedMaxMin(adHeapsResult, abTimed, cResults, &dMax, &dMin))
        return 0.0;
    // The mean of the best and worst rate, in instructions per second: 900 and 500 MIPS give
    // 700000000.
    return (dMax + dMin) / 2.0 * 1000000.0;
}
