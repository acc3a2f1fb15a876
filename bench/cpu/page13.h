/* CPU benchmark page (dialog 13000): Dhrystone, Hanoi, Heapsort, Sieve. */
#ifndef KORVEX_PAGE13_H
#define KORVEX_PAGE13_H

#include "bench/common/benchpage.h"

#include <stddef.h>

#define ID_PAGE13        13000
#define ID_CNR_PAGE13    13001
#define ID_LOG_PAGE13    13002
#define ID_CALC_PAGE13   13003
#define ID_STATUS_PAGE13 13004
#define ID_RB1_PAGE13    13010
#define ID_ALL_PAGE13    13030
#define CPU_TESTS        4

/* Dhrystone's first call, the most runs it is given (the signed 32-bit
 * limit) and the time a further call is sized for */
#define DHRY_FIRST_RUNS  500000
#define DHRY_MOST_RUNS   2147483647
#define DHRY_AIM_SECONDS 3.0

extern const BENCHTEST aCpuTests[CPU_TESTS];
extern const BENCHPAGE bpCpu;

extern PBENCHRECORD pusrrec13, pusrrecA_13;
extern HWND hwndST1_NBS13, hwndRB1_NBS13, hwndRB2_NBS13, hwndRB3_NBS13, hwndRB4_NBS13,
    hwndAC1_NBS13;

/* "500.000 loops": the runs with a dot between groups of three digits */
void FormatLoops(LONG lRuns, PSZ pszBuffer, size_t cbBuffer);

/* The runs of the next Dhrystone call after lRuns took dSeconds: about
 * DHRY_AIM_SECONDS' worth, in whole 500000s, at least twice lRuns and at
 * most DHRY_MOST_RUNS. */
LONG DhrystoneNextRuns(LONG lRuns, double dSeconds);

/* Calls the kernel with 500000 runs and then with DhrystoneNextRuns of the
 * time it measured (*pdSeconds after each call) until it gives a rating (not
 * negative) or DHRY_MOST_RUNS were tried; the runs of the last call go to
 * *plRuns. Returns the last result. */
double DhrystoneRated(double (*pfnKernel)(int), const double *pdSeconds, PLONG plRuns);

void Page13Function(void *pArg);

#endif
