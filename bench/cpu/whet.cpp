/* Whetstone's rating: DoBench times a kernel in sixtieths of a second, and
 * as many whole passes are run as make at least four seconds, because one
 * pass of LOOP = 1000 lasts only a few milliseconds. */
#include "bench/cpu/whet.h"

#include "bench/common/benchclock.h"

#include <limits.h>
#include <math.h>

LONG J, K, L;
LONG lWhetPasses;
int iWhetSixtieths;

static void (*pfnWhetPass)(void);

int WhetSixtieths(double dMs)
{
    long long llUs, llR;

    /* r = ms / (1000 / 60) from whole microseconds: the readings are seconds
     * in double, whose differences carry rounding far below a microsecond */
    if (!(dMs > 0.0))
        return 0;
    if (dMs > 1.0e12)
        dMs = 1.0e12;
    llUs = llround(dMs * 1000.0);
    llR = llUs * 60 / 1000000;
    return llR > INT_MAX ? INT_MAX : (int)llR;
}

int DoBench(void (*pfnKernel)(void))
{
    double t0, t1;

    t0 = dtime() * 1000.0;
    pfnKernel();
    t1 = dtime() * 1000.0;
    return WhetSixtieths(t1 - t0);
}

long long WhetFigure(int r, LONG lPasses)
{
    /* 10000 / (r / lPasses / 1000), in whole numbers */
    if (r <= 0)
        return 0;
    return 10000000LL * lPasses / r;
}

static void WhetPasses(void)
{
    LONG i;

    for (i = 0; i < lWhetPasses; i++)
        pfnWhetPass();
}

long long WhetRated(void (*pfnPass)(void))
{
    int r;
    long long llNext;

    pfnWhetPass = pfnPass;
    lWhetPasses = 1;
    for (;;) {
        r = DoBench(WhetPasses);
        if (r >= WHET_LEAST_SIXTIETHS || lWhetPasses >= WHET_MOST_PASSES)
            break;
        if (r < WHET_ESTIMATE_SIXTIETHS)
            llNext = 10LL * lWhetPasses;
        else
            llNext = (long long)lWhetPasses * WHET_AIM_SIXTIETHS / r + 1;
        lWhetPasses = llNext < WHET_MOST_PASSES ? (LONG)llNext : WHET_MOST_PASSES;
    }
    iWhetSixtieths = r;
    return WhetFigure(r, lWhetPasses);
}

long long zel_whet_single(void)
{
    return WhetRated(whets);
}

long long zel_whet_double(void)
{
    return WhetRated(whetd);
}
