/* The measuring window of the short kernels (Linpack's averaged runs, the
 * FFT series, every Heapsort and Sieve size): a measurement that lasted
 * less than half a second, where a few milliseconds taken by another
 * program would move the figure by a percent or more, is made again with
 * its work repeated so that it lasts about 0.8 s, and its time is divided
 * by the repeats, so the figure keeps its unit. */
#ifndef KORVEX_WINDOW_H
#define KORVEX_WINDOW_H

#include <os2/os2.h>

#define WINDOW_LEAST_SECONDS 0.5
#define WINDOW_AIM_SECONDS   0.8
#define WINDOW_MOST_REPEATS  100000

/* How many times to repeat the work of a measurement that lasted dSeconds:
 * 1 when it lasted at least WINDOW_LEAST_SECONDS or read no time at all,
 * else WINDOW_AIM_SECONDS / dSeconds, truncated, plus 1, at most
 * WINDOW_MOST_REPEATS. */
LONG WindowRepeats(double dSeconds);

/* The same rule with another least and aimed duration. */
LONG WindowRepeatsOf(double dSeconds, double dLeast, double dAim);

#endif
