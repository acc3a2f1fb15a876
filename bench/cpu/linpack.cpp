/* LINPACK 100 in double precision with the rolled BLAS: a 100 x 100 system
 * factored (dgefa) and solved (dgesl), timed with leading dimensions 201
 * and 200, four runs each; the slower of the two averaged runs rates it in
 * KFLOPS. Matrices are stored by columns: element (i, j) at a[lda * j + i]. */
#include "bench/cpu/fpukernels.h"

#include "bench/common/benchclock.h"
#include "bench/cpu/window.h"

#include <math.h>

// Times the factoring and solving of a generated system whose solution is known, and derives
// KFLOPS from a fixed operation count. Each run fills a matrix with matgen, lets dgefa overwrite
// it with its factors and lets dgesl turn b into the solution. The BLAS routines below do the
// inner loops, walking down columns with stride 1. The runs share b, ipvt and the result globals,
// so their order matters: the residual check needs run 0's solution while it is still in b.
#define ZERO 0.0
#define ONE  1.0
#define CRAY 0.056

double adLinpackSt[6][LINPACK_RUNS];
BOOL abLinpackTimed[LINPACK_RUNS];
LONG alLinpackTimes[LINPACK_RUNS];
double dLinpackResid, dLinpackResidn, dLinpackNormx, dLinpackNorma, dLinpackEps;
LONG lLinpackInfo;

// Only 100 rows of 100 columns are used; the leading dimension is just the distance between
// columns, which is what the two sets of runs vary.
static double a[LINPACK_LDA * LINPACK_LDAA], aa[LINPACK_LDAA * LINPACK_LDAA];
static double b[LINPACK_LDAA], x[LINPACK_LDAA];
static LONG ipvt[LINPACK_LDAA];

static const double ops = (2.0e0 * ((double)LINPACK_N * LINPACK_N * LINPACK_N)) / 3.0 +
                          2.0 * ((double)LINPACK_N * LINPACK_N);

// Setting each b[i] to the sum of row i makes the exact solution a vector of ones. The fixed start
// value reproduces the same matrix on each call, which LinpackResidual relies on to get the
// original back.
void matgen(double a[], LONG lda, LONG n, double b[], double *norma)
{
    LONG init, i, j;

    init = 1325;
    *norma = 0.0;
    for (j = 0; j < n; j++) {
        for (i = 0; i < n; i++) {
            // init stays within 0 to 65535, so the product fits 32 bits and elements lie from -2
            // to just under 2. The first is 1325 * 3125 % 65536 = 11857, giving about -1.276.
            init = 3125 * init % 65536;
            a[lda * j + i] = (init - 32768.0) / 16384.0;
            *norma = (a[lda * j + i] > *norma) ? a[lda * j + i] : *norma;
        }
    }
    for (i = 0; i < n; i++)
        b[i] = 0.0;
    for (j = 0; j < n; j++)
        for (i = 0; i < n; i++)
            b[i] = b[i] + a[lda * j + i];
}

// Factors in place: the upper triangle receives u, the part below the diagonal the negated
// multipliers. ipvt[k] records the row exchanged with row k, and dgesl needs both results
// unchanged.
void dgefa(double a[], LONG lda, LONG n, LONG ipvt[], LONG *info)
{
    double t;
    LONG j, k, kp1, l, nm1;

    /* Gaussian elimination with partial pivoting */
    *info = 0;
    nm1 = n - 1;
    if (nm1 >= 0) {
        for (k = 0; k < nm1; k++) {
            kp1 = k + 1;
            /* l = the pivot's index */
            l = idamax(n - k, &a[lda * k + k], 1) + k;
            ipvt[k] = l;
            /* a zero pivot: this column is triangular already */
            if (a[lda * k + l] != ZERO) {
                if (l != k) {
                    t = a[lda * k + l];
                    a[lda * k + l] = a[lda * k + k];
                    a[lda * k + k] = t;
                }
                /* the multipliers */
                t = -ONE / a[lda * k + k];
                // Negated multipliers let the elimination below, and later dgesl, add with daxpy
                // instead of subtracting.
                dscal(n - (k + 1), t, &a[lda * k + k + 1], 1);
                /* row elimination, column by column */
                for (j = kp1; j < n; j++) {
                    // The exchange is applied only to the columns right of k; multipliers stored
                    // in earlier columns stay where they are. dgesl therefore has to exchange and
                    // eliminate step by step, not permute b up front.
                    t = a[lda * j + l];
                    if (l != k) {
                        a[lda * j + l] = a[lda * j + k];
                        a[lda * j + k] = t;
                    }
                    daxpy(n - (k + 1), t, &a[lda * k + k + 1], 1, &a[lda * j + k + 1], 1);
                }
            } else {
                *info = k;
            }
        }
    }
    ipvt[n - 1] = n - 1;
    if (a[lda * (n - 1) + (n - 1)] == ZERO)
        *info = n - 1;
}

// Replaces b by the solution and leaves a and ipvt alone, so one factorisation can serve many
// solves. The diagonal is divided by without a test, so it must hold no zeros.
void dgesl(double a[], LONG lda, LONG n, LONG ipvt[], double b[], LONG job)
{
    double t;
    LONG k, kb, l, nm1;

    nm1 = n - 1;
    if (job == 0) {
        /* a * x = b: first l * y = b */
        if (nm1 >= 1) {
            for (k = 0; k < nm1; k++) {
                l = ipvt[k];
                t = b[l];
                if (l != k) {
                    b[l] = b[k];
                    b[k] = t;
                }
                daxpy(n - (k + 1), t, &a[lda * k + k + 1], 1, &b[k + 1], 1);
            }
        }
        /* then u * x = y */
        for (kb = 0; kb < n; kb++) {
            // Runs from the last row up. Once b[k] is final, its share is taken out of the rows
            // above; for k = 0 daxpy gets a length of 0 and returns.
            k = n - (kb + 1);
            b[k] = b[k] / a[lda * k + k];
            t = -b[k];
            daxpy(k, t, &a[lda * k + 0], 1, &b[0], 1);
        }
    } else {
        /* trans(a) * x = b: first trans(u) * y = b */
        for (k = 0; k < n; k++) {
            t = ddot(k, &a[lda * k + 0], 1, &b[0], 1);
            b[k] = (b[k] - t) / a[lda * k + k];
        }
        /* then trans(l) * x = y, rows n - 2 down to 0 */
        for (kb = 0; kb < nm1; kb++) {
            k = n - (kb + 2);
            b[k] = b[k] + ddot(n - (k + 1), &a[lda * k + k + 1], 1, &b[k + 1], 1);
            // The exchange follows the update here and the steps run backwards, the reverse of the
            // job 0 case, because the transposed factors apply in the opposite order.
            l = ipvt[k];
            if (l != k) {
                t = b[l];
                b[l] = b[k];
                b[k] = t;
            }
        }
    }
}

// Adds the product to what y already holds, so the caller decides the starting value.
void dmxpy(LONG n1, double y[], LONG n2, LONG ldm, double x[], double m[])
{
    LONG i, j;

    for (j = 0; j < n2; j++)
        for (i = 0; i < n1; i++)
            y[i] = y[i] + x[j] * m[ldm * j + i];
}

double ddot(LONG n, double dx[], LONG incx, double dy[], LONG incy)
{
    double dtemp;
    LONG i, ix, iy;

    dtemp = ZERO;
    if (n <= 0)
        return ZERO;
    if (incx != 1 || incy != 1) {
        ix = 0;
        iy = 0;
        // A negative increment starts at the far end: n = 5 with incx = -1 begins at (-5 + 1) * -1
        // = 4 and walks down to 0.
        if (incx < 0)
            ix = (-n + 1) * incx;
        if (incy < 0)
            iy = (-n + 1) * incy;
        for (i = 0; i < n; i++) {
            dtemp = dtemp + dx[ix] * dy[iy];
            ix = ix + incx;
            iy = iy + incy;
        }
        return dtemp;
    }
    for (i = 0; i < n; i++)
        dtemp = dtemp + dx[i] * dy[i];
    return dtemp;
}

void daxpy(LONG n, double da, double dx[], LONG incx, double dy[], LONG incy)
{
    LONG i, ix, iy;

    if (n <= 0)
        return;
    // A zero factor would add nothing, so the whole column update is skipped.
    if (da == ZERO)
        return;
    if (incx != 1 || incy != 1) {
        ix = 0;
        iy = 0;
        if (incx < 0)
            ix = (-n + 1) * incx;
        if (incy < 0)
            iy = (-n + 1) * incy;
        for (i = 0; i < n; i++) {
            dy[iy] = dy[iy] + da * dx[ix];
            ix = ix + incx;
            iy = iy + incy;
        }
        return;
    }
    for (i = 0; i < n; i++)
        dy[i] = dy[i] + da * dx[i];
}

void dscal(LONG n, double da, double dx[], LONG incx)
{
    LONG i, nincx;

    if (n <= 0)
        return;
    if (incx != 1) {
        // The bound is in array positions, not elements: n = 3 and incx = 2 touches 0, 2 and 4.
        // The increment has to be positive for anything to be scaled.
        nincx = n * incx;
        for (i = 0; i < nincx; i = i + incx)
            dx[i] = da * dx[i];
        return;
    }
    for (i = 0; i < n; i++)
        dx[i] = da * dx[i];
}

// The result counts elements from dx[0], which is why dgefa adds k. The strict comparison keeps
// the first of equal magnitudes, and an empty vector yields -1.
LONG idamax(LONG n, double dx[], LONG incx)
{
    double dmax;
    LONG i, ix, itemp;

    if (n < 1)
        return -1;
    if (n == 1)
        return 0;
    itemp = 0;
    if (incx != 1) {
        dmax = fabs(dx[0]);
        ix = incx;
        for (i = 1; i < n; i++) {
            if (fabs(dx[ix]) > dmax) {
                itemp = i;
                dmax = fabs(dx[ix]);
            }
            ix = ix + incx;
        }
        return itemp;
    }
    dmax = fabs(dx[0]);
    for (i = 1; i < n; i++) {
        if (fabs(dx[i]) > dmax) {
            itemp = i;
            dmax = fabs(dx[i]);
        }
    }
    return itemp;
}

double epslon(double x)
{
    double a, b, c, eps;

    /* the smallest eps with 1 + eps != 1, from 4/3 not being exact */
    a = 4.0e0 / 3.0e0;
    eps = ZERO;
    // With IEEE doubles 4/3 is rounded down, so c comes out as 1 - 2^-52 and eps as 2^-52, about
    // 2.2e-16. Scaling by x gives the spacing relative to that value.
    while (eps == ZERO) {
        b = a - ONE;
        c = b + b + b;
        eps = fabs(c - ONE);
    }
    return eps * fabs(x);
}

double linpack_kflops(double dTotal)
{
    // A total of 1 s gives 686666.67 / 1000, about 686.67 KFLOPS.
    return dTotal > 0.0 ? ops / (1.0e3 * dTotal) : 0.0;
}

double linpack_result(double dKflops3, BOOL bTimed3, double dKflops7, BOOL bTimed7)
{
    double kf;

    if (bTimed3 && bTimed7)
        kf = dKflops3 < dKflops7 ? dKflops3 : dKflops7;
    else if (bTimed3)
        kf = dKflops3;
    else if (bTimed7)
        kf = dKflops7;
    else
        return 0.0;
    // Adding 0.5 before floor rounds to the nearest whole number: 1234.6 becomes 1235.
    kf = kf > ZERO ? kf + 0.5 : ZERO;
    return floor(kf);
}

/* a run's total and the figures from it; only runs 3 and 7 are used */
static void LinpackFigures(int iRun)
{
    double dTotal;

    dTotal = adLinpackSt[0][iRun] + adLinpackSt[1][iRun];
    abLinpackTimed[iRun] = dTotal > 0.0;
    adLinpackSt[2][iRun] = dTotal;
    adLinpackSt[3][iRun] = linpack_kflops(dTotal);
    adLinpackSt[4][iRun] = adLinpackSt[3][iRun] > 0.0 ? 2.0e3 / adLinpackSt[3][iRun] : 0.0;
    adLinpackSt[5][iRun] = dTotal / CRAY;
}

/* one factor-and-solve of a fresh matrix, each step timed on its own */
static void LinpackRun(double m[], LONG ldm, int iRun)
{
    double t1;

    // Generated outside the timed parts, and anew for each run, since dgefa destroys the matrix
    // and dgesl the right-hand side.
    matgen(m, ldm, LINPACK_N, b, &dLinpackNorma);
    t1 = dtime();
    dgefa(m, ldm, LINPACK_N, ipvt, &lLinpackInfo);
    adLinpackSt[0][iRun] = dtime() - t1;
    t1 = dtime();
    dgesl(m, ldm, LINPACK_N, ipvt, b, 0);
    adLinpackSt[1][iRun] = dtime() - t1;
    LinpackFigures(iRun);
}

/* lTimes factorisations without the matrix generation between them, then
 * lTimes solves: the average of each; returns the window of both loops */
static double LinpackAveraged(double m[], LONG ldm, int iRun, LONG lTimes)
{
    double t1, tm, tm2, dFactor, dSolve;
    LONG i;

    tm2 = 0.0;
    t1 = dtime();
    for (i = 0; i < lTimes; i++) {
        tm = dtime();
        matgen(m, ldm, LINPACK_N, b, &dLinpackNorma);
        tm2 = tm2 + dtime() - tm;
        dgefa(m, ldm, LINPACK_N, ipvt, &lLinpackInfo);
    }
    dFactor = dtime() - t1;
    adLinpackSt[0][iRun] = (dFactor - tm2) / (double)lTimes;
    t1 = dtime();
    for (i = 0; i < lTimes; i++)
        dgesl(m, ldm, LINPACK_N, ipvt, b, 0);
    dSolve = dtime() - t1;
    adLinpackSt[1][iRun] = dSolve / (double)lTimes;
    alLinpackTimes[iRun] = lTimes;
    LinpackFigures(iRun);
    return dFactor + dSolve;
}

/* An averaged run of NTIMES passes lasts some milliseconds: it tells how
 * many times NTIMES passes make a window long enough, and the run is made
 * again with them. */
static void LinpackAveragedWindow(double m[], LONG ldm, int iRun)
{
    LONG lRepeats;

    lRepeats = WindowRepeats(LinpackAveraged(m, ldm, iRun, LINPACK_NTIMES));
    if (lRepeats > 1)
        LinpackAveraged(m, ldm, iRun, LINPACK_NTIMES * lRepeats);
}

/* The check of run 0: the solution x against the system it came from,
 * relative to the matrix, the solution and the precision. */
static void LinpackResidual(void)
{
    LONG i;

    // Saves the solution first, because matgen refills b. With b negated, dmxpy then leaves a * x
    // - b in it, which would be zero for an exact solution.
    for (i = 0; i < LINPACK_N; i++)
        x[i] = b[i];
    matgen(a, LINPACK_LDA, LINPACK_N, b, &dLinpackNorma);
    for (i = 0; i < LINPACK_N; i++)
        b[i] = -b[i];
    dmxpy(LINPACK_N, b, LINPACK_N, LINPACK_LDA, x, a);
    dLinpackResid = 0.0;
    dLinpackNormx = 0.0;
    for (i = 0; i < LINPACK_N; i++) {
        dLinpackResid = (dLinpackResid > fabs(b[i])) ? dLinpackResid : fabs(b[i]);
        dLinpackNormx = (dLinpackNormx > fabs(x[i])) ? dLinpackNormx : fabs(x[i]);
    }
    dLinpackEps = epslon(ONE);
    dLinpackResidn = dLinpackResid / (LINPACK_N * dLinpackNorma * dLinpackNormx * dLinpackEps);
}

double zel_linpack(void)
{
    LinpackRun(a, LINPACK_LDA, 0);
    LinpackResidual();
    LinpackRun(a, LINPACK_LDA, 1);
    LinpackRun(a, LINPACK_LDA, 2);
    LinpackAveragedWindow(a, LINPACK_LDA, 3);

    LinpackRun(aa, LINPACK_LDAA, 4);
    LinpackRun(aa, LINPACK_LDAA, 5);
    LinpackRun(aa, LINPACK_LDAA, 6);
    LinpackAveragedWindow(aa, LINPACK_LDAA, 7);

    return linpack_result(adLinpackSt[3][3], abLinpackTimed[3], adLinpackSt[3][7],
                          abLinpackTimed[7]);
}
