/* The floating-point kernels of the FPU page besides Whetstone: the FLOPS
 * instruction mixes, the split-radix FFT series and LINPACK 100. */
#ifndef KORVEX_FPUKERNELS_H
#define KORVEX_FPUKERNELS_H

#include <os2/os2.h>

/* ---- FLOPS ---- */

#define FLOPS_FIRST_LOOPS 15625L
#define FLOPS_TLIMIT      15.0
#define FLOPS_NLIMIT      512000000L
#define FLOPS_MODULES     8

extern double adFlopsTime[3]; /* TimeArray, the interval timer */
extern double adFlopsT[36];   /* T[1] ... T[34]: times per million loops, figures */
extern double dFlopsScale;    /* 10^6 / n */
extern double dFlopsNullTime;
extern double adFlopsError[FLOPS_MODULES + 1]; /* a module's result less its known answer */
extern long lFlopsLoops;                       /* n, the calibrated count */
extern long lFlopsIterations;                  /* m after the last module */

/* the interval timer, as sieve_time */
int flops_time(double p[3]);

/* Module 1 over n loops (n - 1 steps of 1/n): its time in seconds; the sum
 * stays for flops_result1. */
double flops_module1(long n);
/* Doubles n from FLOPS_FIRST_LOOPS and times pfnModule1 with it until that
 * lasts TLimit seconds or n reaches NLimit; the last time goes to *psa.
 * Returns n. */
long flops_calibrate(double (*pfnModule1)(long n), double *psa);
/* T[1] and the scale for n loops */
void flops_set_loops(long n);
/* the null time of an empty loop of n - 1 steps */
void flops_null(long n);
/* Module 1's result after flops_module1(n): the count for the next modules */
long flops_result1(long n);
/* Modules 2 to 8 over m loops; 2 and 7 return the count for the next ones */
long flops_module2(long m);
void flops_module3(long m);
void flops_module4(long m);
void flops_module5(long m);
void flops_module6(long m);
long flops_module7(long m);
void flops_module8(long m);
/* MFLOPS(1) ... MFLOPS(4) into T[28], T[30], T[32], T[34] from the module
 * times; their mean in FLOPS (a figure without time is left out; 0 when
 * none has one) */
double flops_figures(void);
/* 10^6 x the mean of MFLOPS(1) ... MFLOPS(4) */
double zel_flops(void);

/* ---- FFT ---- */

#define FFT_SIZES   15
#define FFT_LARGEST 262144
#define FFT_SECONDS 140.658 /* the run's time on the reference machine */

/* The real and imaginary parts. They are kept 32 bytes off a power of two
 * apart: exactly 2 MiB apart, re[k] and im[k] would fall into the same
 * cache set and alias in the store buffer (4 KiB apart in the low address
 * bits), and the large transforms would run a third slower. */
typedef struct _FFTDATA {
    double re[FFT_LARGEST];
    double adGap[4];
    double im[FFT_LARGEST];
} FFTDATA;
extern FFTDATA fftData;
extern double adFftTime[FFT_SIZES];    /* each transform's own time, not used */
extern double adFftReError[FFT_SIZES]; /* largest |re[k] - k| of each size */
extern double adFftImError[FFT_SIZES]; /* largest |im[k]| of each size */
extern double dFftElapsed;             /* one run's seconds: the window / lFftRuns */
extern LONG lFftRuns;                  /* runs of the series in the last window */

/* the input whose transform is the ramp re[k] = k, im[k] = 0 */
void fft_fill(double *pre, double *pim, LONG n);
/* Transforms elements 1 ... n (pre[0] ... pre[n - 1]) in place, forward.
 * When n is no power of two the arrays are filled with zeros up to the
 * next one, which they must hold. */
void SplitRadixFft(double *pre, double *pim, LONG n);
/* 140.658 / the run's seconds; 0 when the run read no time. A first run
 * tells how many runs make a window of WINDOW_LEAST_SECONDS (window.h);
 * the figure is that many runs' window divided by them. */
double zel_fft(void);

/* ---- LINPACK ---- */

#define LINPACK_N      100
#define LINPACK_LDA    201
#define LINPACK_LDAA   200
#define LINPACK_NTIMES 100
#define LINPACK_RUNS   8

extern double adLinpackSt[6][LINPACK_RUNS]; /* factor, solve, total, KFLOPS, 2000/KFLOPS,
                                               total/0.056 of each run */
extern BOOL abLinpackTimed[LINPACK_RUNS];   /* the run's total was above 0 */
extern LONG alLinpackTimes[LINPACK_RUNS];   /* passes of the averaged runs 3 and 7: NTIMES,
                                               or NTIMES x WindowRepeats of a first
                                               averaged run (window.h) */
extern double dLinpackResid, dLinpackResidn, dLinpackNormx, dLinpackNorma, dLinpackEps;
extern LONG lLinpackInfo;

void matgen(double a[], LONG lda, LONG n, double b[], double *norma);
void dgefa(double a[], LONG lda, LONG n, LONG ipvt[], LONG *info);
void dgesl(double a[], LONG lda, LONG n, LONG ipvt[], double b[], LONG job);
void dmxpy(LONG n1, double y[], LONG n2, LONG ldm, double x[], double m[]);
double ddot(LONG n, double dx[], LONG incx, double dy[], LONG incy);
void daxpy(LONG n, double da, double dx[], LONG incx, double dy[], LONG incy);
void dscal(LONG n, double da, double dx[], LONG incx);
LONG idamax(LONG n, double dx[], LONG incx);
double epslon(double x);

/* KFLOPS of a factor-and-solve that lasted dTotal seconds; 0 without time */
double linpack_kflops(double dTotal);
/* the smaller of the averaged runs' KFLOPS, at least 0, rounded to a whole
 * number; a run without time is left out */
double linpack_result(double dKflops3, BOOL bTimed3, double dKflops7, BOOL bTimed7);
/* KFLOPS of the slower averaged run, a whole number */
double zel_linpack(void);

#endif
