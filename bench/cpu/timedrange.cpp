/* The spread of a kernel's results over the sizes it measured. */
#include "bench/cpu/cpukernels.h"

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
