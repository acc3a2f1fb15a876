/* The spread of a kernel's results over the sizes it measured, and the
 * repeats that make a short measurement long enough. */
#include "bench/cpu/cpukernels.h"
#include "bench/cpu/window.h"

#include <math.h>

BOOL TimedMaxMin(const double adResult[], const BOOL abTimed[], LONG c, double *pdMax,
                 double *pdMin)
{
    LONG j;
    BOOL fAny = FALSE;

    for (j = 0; j < c; j++) {
        if (!abTimed[j])
            continue;
        fAny = TRUE;
        if (adResult[j] > *pdMax)
            *pdMax = adResult[j];
        if (adResult[j] < *pdMin)
            *pdMin = adResult[j];
    }
    return fAny;
}

LONG WindowRepeatsOf(double dSeconds, double dLeast, double dAim)
{
    double dRepeats;

    if (!(dSeconds > 0.0) || dSeconds >= dLeast)
        return 1;
    dRepeats = floor(dAim / dSeconds) + 1.0;
    return dRepeats < WINDOW_MOST_REPEATS ? (LONG)dRepeats : WINDOW_MOST_REPEATS;
}

LONG WindowRepeats(double dSeconds)
{
    return WindowRepeatsOf(dSeconds, WINDOW_LEAST_SECONDS, WINDOW_AIM_SECONDS);
}
