/* The benchmark clocks. dtime counts the high-resolution timer's ticks from
 * its reading at program start, so that a measurement of a few milliseconds
 * is timed to the microsecond. */
#include "bench/common/benchclock.h"

static ULONGLONG QueryTicks(void)
{
    QWORD qw = {0, 0};

    DosTmrQueryTime(&qw);
    return ((ULONGLONG)qw.ulHi << 32) | qw.ulLo;
}

static double QueryTicksPerSecond(void)
{
    ULONG ulFreq = 0;

    DosTmrQueryFreq(&ulFreq);
    return (double)ulFreq;
}

static const ULONGLONG ullTicksAtStart = QueryTicks();
static const double dTicksPerSecond = QueryTicksPerSecond();

double dtime(void)
{
    /* signed: a clock set back (a test clock) gives a negative time, and
     * differences of readings stay right */
    return (double)(long long)(QueryTicks() - ullTicksAtStart) / dTicksPerSecond;
}

double rtime(void)
{
    return dtime();
}

int sieve_time(double p[3])
{
    double dPrevious, dNow;

    dPrevious = p[2];
    dNow = dtime();
    p[2] = dNow;
    p[1] = dNow - dPrevious;
    return 0;
}

APIRET xGetExactTime(PExactTime pt)
{
    APIRET rc;
    QWORD qw;
    long double ldCount;

    rc = DosTmrQueryFreq(&pt->ulFreq);
    if (rc != NO_ERROR)
        return rc;
    rc = DosTmrQueryTime(&qw);
    if (rc != NO_ERROR)
        return rc;
    pt->ulLo = qw.ulLo;
    pt->ulHi = qw.ulHi;
    ldCount = (long double)pt->ulHi * 4294967296.0L + (long double)pt->ulLo;
    pt->fSeconds = (float)(ldCount / (long double)pt->ulFreq);
    return NO_ERROR;
}
