/* The benchmark clocks. dtime counts from the system millisecond counter's
 * reading at program start. */
#include "bench/common/benchclock.h"

static ULONG QueryMsCount(void)
{
    ULONG ulMs = 0;

    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ulMs, sizeof(ulMs));
    return ulMs;
}

static const ULONG ulMsAtStart = QueryMsCount();

double dtime(void)
{
    /* unsigned difference: the counter may wrap after 49 days */
    return (double)(ULONG)(QueryMsCount() - ulMsAtStart) / 1000.0;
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
