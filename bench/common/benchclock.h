/* The benchmark clocks: process seconds, a three-slot interval timer and a
 * high-resolution timer reading. */
#ifndef KORVEX_BENCHCLOCK_H
#define KORVEX_BENCHCLOCK_H

#include <os2/os2.h>

typedef struct _ExactTime {
    ULONG ulLo;     /* timer count, low word */
    ULONG ulHi;     /* timer count, high word */
    ULONG ulFreq;   /* ticks per second */
    float fSeconds; /* the count in seconds */
} ExactTime, *PExactTime;

/* seconds since program start, from the high-resolution timer */
double dtime(void);
/* the same clock, under the name the graphics drawing routines use */
double rtime(void);

/* p[1] = seconds since the previous call (p[2]), p[2] = now; returns 0 */
int sieve_time(double p[3]);

/* 0, or the return code of the first timer call that failed */
APIRET xGetExactTime(PExactTime pt);

#endif
