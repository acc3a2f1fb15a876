/* The integer kernels of the CPU page besides Dhrystone: Towers of Hanoi,
 * the Heapsort and the Sieve instruction-count benchmarks. */
#ifndef KORVEX_CPUKERNELS_H
#define KORVEX_CPUKERNELS_H

#include <os2/os2.h>

/* ---- Hanoi ---- */

extern LONG alHanoiPeg[4];     /* disks on pegs 1 to 3; entry 0 stays 0 */
extern LONG lHanoiMoves;       /* moves of the current trial */
extern double adHanoiTime[3];  /* interval timer */
extern double dHanoiRate;      /* accumulator of moves per 25 us */
extern LONG lHanoiTrials;      /* trials made by the last zel_hanoi */
extern LONG lHanoiTimedTrials; /* of them, those whose time was not zero */
/* A trial shorter than HANOI_LEAST_SECONDS (its tower moved once) is timed
 * again over that many towers in one window, lasting about
 * HANOI_AIM_SECONDS (window.h's rule): its rate is the window's moves over
 * its time. The figure is the mean of 15 trials, so a few milliseconds
 * taken from one such window move it by well under 1 %. */
#define HANOI_LEAST_SECONDS 0.05
#define HANOI_AIM_SECONDS   0.1
#define HANOI_MOST_TRIALS   15
extern LONG alHanoiRepeats[HANOI_MOST_TRIALS]; /* towers of each trial's window, 1 when not repeated */

/* moves n disks from peg iFrom to peg iTo */
void hanoi_move(LONG n, LONG iFrom, LONG iTo);
/* moves per 25 microseconds, averaged over the trials */
double zel_hanoi(void);

/* ---- Heapsort ---- */

#define HEAPS_SIZES 8

typedef struct _HEAPCOUNT {
    LONG i, C1, C2, C3, C4, C5;
} HEAPCOUNT, *PHEAPCOUNT;

extern LONG lHeapsElementSize;
extern LONG alHeapsLoops[HEAPS_SIZES];
extern double dHeapsMips;     /* MIPS of the last measurement */
extern double dHeapsLoopTime; /* seconds per loop of the last measurement */
extern double dHeapsNullTime;
extern BOOL bHeapsTimed; /* the last measurement had a time above zero */
extern double adHeapsResult[HEAPS_SIZES];
/* each size's loops are alHeapsLoops[j] x alHeapsRepeats[j]: 1, or the
 * WindowRepeats of a first measurement with the table's loops (window.h) */
extern LONG alHeapsRepeats[HEAPS_SIZES];
extern LONG lHeapsError;      /* 2: an array could not be allocated */
extern HEAPCOUNT hcHeapsLast; /* counts of the last pass */

/* elements 1..n of pa from the benchmark's generator (values 1..1001) */
void heapsort_fill(LONG *pa, LONG n);
/* sorts elements 1..n ascending and counts the steps */
void heapsort_sort(LONG *pa, LONG n, PHEAPCOUNT phc);
/* weighted instruction count of a pass over n elements */
LONG heapsort_weight(LONG n, LONG m, const HEAPCOUNT *phc);
/* k = 8 when a calibration loop took at most 0.125 s, else 1 */
LONG heapsort_factor(double dLoopTime);
/* the loop-count table for k */
void heapsort_set_loops(LONG k);
/* one measurement; its MIPS goes to dHeapsMips */
void heapsort_measure(LONG lSize, LONG lLoops);
/* 1000000.0 x the Heapsort MIPS rating */
double zel_heaps(void);

/* ---- Sieve ---- */

#define SIEVE_SIZES 9

extern const LONG alSieveSize[SIEVE_SIZES]; /* 8191, then 10000 ... 1280000 */
extern LONG alSieveExpected[SIEVE_SIZES];   /* primes per pass by size; 0 for 8191 */
extern LONG alSieveLoops[SIEVE_SIZES];
extern double dSieveTime;     /* t of the last measurement */
extern double dSieveTime8191; /* t of the last 8191-flag measurement */
extern double dSieveNullTime;
extern double dSieveMips;
extern BOOL bSieveTimed;   /* the last measurement had a time above zero */
extern LONG lSievePrimes;  /* primes per pass of the last measurement */
extern LONG lSieveLargest; /* largest prime of the last measurement */
extern double adSieveResult[SIEVE_SIZES];
/* each size's loops are alSieveLoops[j] x alSieveRepeats[j], as for Heapsort */
extern LONG alSieveRepeats[SIEVE_SIZES];
extern double adSieveTimer[3];
extern LONG lSieveError; /* 2: an array could not be allocated */

/* one pass over flags 0..n; returns the count of primes */
LONG sieve_pass(PCHAR pFlags, LONG n, PLONG plStrikes, PLONG plLargest);
void sieve_set_expected(void);
LONG sieve_factor(double t);
void sieve_set_loops(LONG k);
/* one measurement; results go to the module state; a non-zero trace flag
 * sends its two trace lines */
void sieve_measure(LONG lSize, LONG lLoops, LONG lTrace);
/* the two trace lines of the last measurement of lSize flags */
void sieve_trace(LONG lSize);
/* 1000000.0 x the Sieve MIPS rating */
double zel_sieve(void);

/* Raises *pdMax and lowers *pdMin (the caller's starting values) by the
 * first c results whose measurement was timed; FALSE when none was. */
BOOL TimedMaxMin(const double adResult[], const BOOL abTimed[], LONG c, double *pdMax,
                 double *pdMin);

#endif
