/* One Whetstone pass, written once for both precisions: the including file
 * defines WHET_REAL (float or double), WHET_PASS (the pass's name) and
 * WHET_RESULTS (its module results table) and includes this file once.
 * The procedures PA, P0 and P3 stay real calls: the compiler may not look
 * into them from the loops (noipa), as if they were compiled apart.
 * Modules 4 and 6 pass their integers through WHET_KEEP: their values
 * always return to the same ones, and a compiler that sees this folds
 * module 4's three jumps into a toggle and drops module 6's loop. */
#include "bench/cpu/whet.h"

#include <math.h>

#define WHET_I    10
#define WHET_LOOP (WHET_I * 100)

/* the value in a register is whatever the previous statements left: the
 * compiler may not carry what it knows of it into the next iteration */
#define WHET_KEEP(v) __asm__ volatile("" : "+r"(v))

static WHET_REAL T, T1, T2;
static WHET_REAL E1[4];

__attribute__((noipa, aligned(64))) static void PA(WHET_REAL E[])
{
    J = 0;
    do {
        E[0] = (E[0] + E[1] + E[2] - E[3]) * T;
        E[1] = (E[0] + E[1] - E[2] + E[3]) * T;
        E[2] = (E[0] - E[1] + E[2] + E[3]) * T;
        E[3] = (-E[0] + E[1] + E[2] + E[3]) / T2;
        J += 1;
    } while (J < 6);
}

__attribute__((noipa, aligned(64))) static void P0(void)
{
    E1[J] = E1[K];
    E1[K] = E1[L];
    E1[L] = E1[J];
}

__attribute__((noipa, aligned(64))) static void P3(WHET_REAL X, WHET_REAL Y, WHET_REAL *Z)
{
    WHET_REAL X1, Y1;

    X1 = T * (X + Y);
    Y1 = T * (X1 + Y);
    *Z = (X1 + Y1) / T2;
}

/* what the benchmark prints after a module */
static void POUT(LONG iModule, LONG N, LONG lJ, LONG lK, WHET_REAL X1, WHET_REAL X2, WHET_REAL X3,
                 WHET_REAL X4)
{
    PWHETRESULT pwr = &WHET_RESULTS[iModule];

    pwr->N = N;
    pwr->J = lJ;
    pwr->K = lK;
    pwr->X1 = X1;
    pwr->X2 = X2;
    pwr->X3 = X3;
    pwr->X4 = X4;
}

__attribute__((aligned(64))) void WHET_PASS(void)
{
    LONG N1, N2, N3, N4, N6, N7, N8, N9, N10, N11;
    LONG I, lJ, lK, lL;
    WHET_REAL X1, X2, X3, X4, X, Y, Z;

    T = (WHET_REAL)0.499975;
    T1 = (WHET_REAL)0.50025;
    T2 = (WHET_REAL)2.0;

    N1 = 0;
    N2 = 12 * WHET_LOOP;
    N3 = 14 * WHET_LOOP;
    N4 = 345 * WHET_LOOP;
    N6 = 210 * WHET_LOOP;
    N7 = 32 * WHET_LOOP;
    N8 = 899 * WHET_LOOP;
    N9 = 616 * WHET_LOOP;
    N10 = 0;
    N11 = 93 * WHET_LOOP;

    /* module 1: simple identifiers */
    X1 = 1.0;
    X2 = -1.0;
    X3 = -1.0;
    X4 = -1.0;
    for (I = 1; I <= N1; I++) {
        X1 = (X1 + X2 + X3 - X4) * T;
        X2 = (X1 + X2 - X3 + X4) * T;
        X3 = (X1 - X2 + X3 + X4) * T;
        X4 = (-X1 + X2 + X3 + X4) * T;
    }
    POUT(1, N1, N1, N1, X1, X2, X3, X4);

    /* module 2: array elements */
    E1[0] = 1.0;
    E1[1] = -1.0;
    E1[2] = -1.0;
    E1[3] = -1.0;
    for (I = 1; I <= N2; I++) {
        E1[0] = (E1[0] + E1[1] + E1[2] - E1[3]) * T;
        E1[1] = (E1[0] + E1[1] - E1[2] + E1[3]) * T;
        E1[2] = (E1[0] - E1[1] + E1[2] + E1[3]) * T;
        E1[3] = (-E1[0] + E1[1] + E1[2] + E1[3]) * T;
    }
    POUT(2, N2, N3, N2, E1[0], E1[1], E1[2], E1[3]);

    /* module 3: array as parameter */
    for (I = 1; I <= N3; I++)
        PA(E1);
    POUT(3, N3, N2, N2, E1[0], E1[1], E1[2], E1[3]);

    /* module 4: conditional jumps, on a copy of J in a register */
    lJ = 1;
    for (I = 1; I <= N4; I++) {
        if (lJ == 1)
            lJ = 2;
        else
            lJ = 3;
        WHET_KEEP(lJ);
        if (lJ > 2)
            lJ = 0;
        else
            lJ = 1;
        WHET_KEEP(lJ);
        if (lJ < 1)
            lJ = 1;
        else
            lJ = 0;
        WHET_KEEP(lJ);
    }
    J = lJ;
    POUT(4, N4, J, J, X1, X2, X3, X4);

    /* module 5: omitted; module 6: integer arithmetic, on copies of J, K
     * and L in registers */
    lJ = 1;
    lK = 2;
    lL = 3;
    for (I = 1; I <= N6; I++) {
        lJ = lJ * (lK - lJ) * (lL - lK);
        lK = lL * lK - (lL - lJ) * lK;
        lL = (lL - lK) * (lK + lJ);
        E1[lL - 2] = lJ + lK + lL;
        E1[lK - 2] = lJ * lK * lL;
        WHET_KEEP(lJ);
        WHET_KEEP(lK);
        WHET_KEEP(lL);
    }
    J = lJ;
    K = lK;
    L = lL;
    POUT(6, N6, J, K, E1[0], E1[1], E1[2], E1[3]);

    /* module 7: trigonometric functions, in the double-precision library */
    X = 0.5;
    Y = 0.5;
    for (I = 1; I <= N7; I++) {
        X = T * atan(T2 * sin((double)X) * cos((double)X) /
                     (cos((double)(X + Y)) + cos((double)(X - Y)) - 1.0));
        Y = T * atan(T2 * sin((double)Y) * cos((double)Y) /
                     (cos((double)(X + Y)) + cos((double)(X - Y)) - 1.0));
    }
    POUT(7, N7, J, K, X, X, Y, Y);

    /* module 8: procedure calls */
    X = 1.0;
    Y = 1.0;
    Z = 1.0;
    for (I = 1; I <= N8; I++)
        P3(X, Y, &Z);
    POUT(8, N8, J, K, X, Y, Z, Z);

    /* module 9: array references */
    J = 1;
    K = 2;
    L = 3;
    E1[0] = 1.0;
    E1[1] = 2.0;
    E1[2] = 3.0;
    for (I = 1; I <= N9; I++)
        P0();
    POUT(9, N9, J, K, E1[0], E1[1], E1[2], E1[3]);

    /* module 10: integer arithmetic */
    J = 2;
    K = 3;
    for (I = 1; I <= N10; I++) {
        J = J + K;
        K = J + K;
        J = K - J;
        K = K - J - J;
    }
    POUT(10, N10, J, K, X1, X2, X3, X4);

    /* module 11: standard functions, in the double-precision library */
    X = 0.75;
    for (I = 1; I <= N11; I++)
        X = sqrt(exp(log((double)X) / T1));
    POUT(11, N11, J, K, X, X, X, X);
}
