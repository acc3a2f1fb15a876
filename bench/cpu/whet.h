/* Whetstone, modules 1 to 11 with PA, P3 and P0, built twice from one pass
 * (whetpass.h): whets in single precision, whetd in double precision; and
 * its rating in KWhets/sec from the duration in sixtieths of a second. */
#ifndef KORVEX_WHET_H
#define KORVEX_WHET_H

#include <os2/os2.h>

#define WHET_MODULES 11

/* What a module leaves behind, as the benchmark prints it after the module:
 * its loop count, J and K, and four values. */
typedef struct _WHETRESULT {
    LONG N, J, K;
    double X1, X2, X3, X4;
} WHETRESULT, *PWHETRESULT;

/* the integers of modules 4, 6, 9 and 10, shared by both precisions */
extern LONG J, K, L;

/* module results of the last pass, by module number 1 to 11 (5 is omitted
 * and stays zero) */
extern WHETRESULT awrWhets[WHET_MODULES + 1];
extern WHETRESULT awrWhetd[WHET_MODULES + 1];

/* one pass of all modules, LOOP = 1000 */
void whets(void);
void whetd(void);

/* runs the kernel once; its duration in sixtieths of a second */
int DoBench(void (*pfnKernel)(void));

/* sixtieths of a second in a duration of dMs milliseconds (taken to the
 * nearest microsecond), truncated */
int WhetSixtieths(double dMs);
/* KWhets/sec of lPasses passes that lasted r sixtieths: 10000 / (r / 1000)
 * per pass; 0 when r is 0 */
long long WhetFigure(int r, LONG lPasses);

/* The rating of a pass: DoBench on 1 pass, then on ten times as many while a
 * run lasts less than 0.2 s, then on as many as the last run says will last
 * 4.4 s, until a run lasts at least four seconds (or WHET_MOST_PASSES were
 * run); the figure of that run. The duration counts in whole sixtieths, so
 * a run of r sixtieths is rated to within 1 / r: 0.4 % at four seconds. */
#define WHET_LEAST_SIXTIETHS    240
#define WHET_ESTIMATE_SIXTIETHS 12
#define WHET_AIM_SIXTIETHS      264
#define WHET_MOST_PASSES        100000
long long WhetRated(void (*pfnPass)(void));
extern LONG lWhetPasses;   /* passes of the last run */
extern int iWhetSixtieths; /* its duration */

/* KWhets/sec of whets and whetd */
long long zel_whet_single(void);
long long zel_whet_double(void);

#endif
