/* FLOPS 2.0 (Al Aburto): eight modules of numerical integration and a
 * series with known operation mixes, calibrated so that module 1 lasts
 * 15 seconds, combined into MFLOPS(1) to MFLOPS(4). The loops keep their
 * values in registers; each result is checked against its known answer and
 * feeds the next loop count, so no loop can be left out. */
#include "bench/cpu/fpukernels.h"

#include "bench/common/benchclock.h"

// Times eight loops and turns each time into microseconds per operation and then MFLOPS.
// Calibration fixes the loop count n, which gives the scale in adFlopsT[1]; the empty loop is
// timed next, and then the modules run in order, because later loop counts come from earlier
// computed results. flops_figures combines the module times last, from the shared table adFlopsT.
// Module 1 is timed only during calibration, so its sum waits in dFlopsSum1 for flops_result1. The
// integrals use the trapezoidal rule.
double adFlopsTime[3];
double adFlopsT[36];
double dFlopsScale;
double dFlopsNullTime;
double adFlopsError[FLOPS_MODULES + 1];
long lFlopsLoops;
long lFlopsIterations;

/* the sum of module 1's last loop, for its result */
static double dFlopsSum1;

static const double piref = 3.141592653589793;
static const double one = 1.0, two = 2.0, three = 3.0, four = 4.0, five = 5.0;

/* sin(u) = u * S(u^2) and cos(u) = C(u^2); A3 and A5 carry their signs */
static const double A0 = 1.0;
static const double A1 = -0.1666666666671334;
static const double A2 = 0.833333333809067E-2;
static const double A3 = -0.198412715551283E-3;
static const double A4 = 0.27557589750762E-5;
static const double A5 = -0.2507059876207E-7;
static const double A6 = 0.164105986683E-9;

static const double B1 = -0.4999999999982;
static const double B2 = 0.4166666664651E-1;
static const double B3 = -0.1388888805755E-2;
static const double B4 = 0.24801428034E-4;
static const double B5 = -0.2754213324E-6;
static const double B6 = 0.20189405E-8;

static const double D1 = 0.3999999946405E-1;
static const double D2 = 0.96E-3;
static const double D3 = 0.1233153E-5;

static const double E2 = 0.48E-3;
static const double E3 = 0.411051E-6;

int flops_time(double p[3])
{
    return sieve_time(p);
}

/* 1 / a time per operation; 0 for a time that was not measured */
static double FlopsInverse(double dTime)
{
    // A module time can turn negative when the empty loop is subtracted; it then counts as not
    // measured.
    return dTime > 0.0 ? one / dTime : 0.0;
}

/* a module's time per million loops, less the loop's own */
static double FlopsModuleTime(void)
{
    return adFlopsT[1] * adFlopsTime[1] - dFlopsNullTime;
}

// The numerator is the derivative of the denominator (D2 = 2 * E2, D3 = 3 * E3), so the integral
// from 0 to 1 is ln(1 + D1 + E2 + E3), about 1 / 25.2. The loop sums the inner points;
// flops_result1 adds the end points.
double flops_module1(long n)
{
    double s, u, v, w, x;
    long i;

    x = one / (double)n;
    s = 0.0;
    v = 0.0;
    w = one;
    flops_time(adFlopsTime);
    for (i = 1; i <= n - 1; i++) {
        v = v + w;
        u = v * x;
        s = s + (D1 + u * (D2 + u * D3)) / (w + u * (D1 + u * (E2 + u * E3)));
    }
    flops_time(adFlopsTime);
    dFlopsSum1 = s;
    return adFlopsTime[1];
}

// Returns the count and time of the last run; the first already has 2 * FLOPS_FIRST_LOOPS.
// FLOPS_NLIMIT is tested for equality, so it stops the doubling only if it is FLOPS_FIRST_LOOPS
// times a power of two.
long flops_calibrate(double (*pfnModule1)(long n), double *psa)
{
    long n;
    double sa;

    n = FLOPS_FIRST_LOOPS;
    sa = 0.0;
    while (sa < FLOPS_TLIMIT) {
        n = 2 * n;
        sa = pfnModule1(n);
        if (n == FLOPS_NLIMIT)
            break;
    }
    *psa = sa;
    return n;
}

void flops_set_loops(long n)
{
    // Seconds times this scale are microseconds per pass, so the inverse of a time per operation
    // is MFLOPS. It is built from n and fits the later modules because their m is steered back to
    // about n.
    dFlopsScale = 1.0E+06 / (double)n;
    adFlopsT[1] = dFlopsScale;
}

void flops_null(long n)
{
    long i;

    flops_time(adFlopsTime);
    for (i = 1; i <= n - 1; i++) {
    }
    flops_time(adFlopsTime);
    // Needs adFlopsT[1], so flops_set_loops has to come first.
    dFlopsNullTime = adFlopsT[1] * adFlopsTime[1];
    if (dFlopsNullTime < 0.0)
        dFlopsNullTime = 0.0;
}

long flops_result1(long n)
{
    double sa, sb, x;

    x = one / (double)n;
    sa = (D1 + D2 + D3) / (one + D1 + E2 + E3);
    sb = D1;
    adFlopsT[3] = adFlopsT[2] / 14.0;
    sa = x * (sa + sb + two * dFlopsSum1) / two;
    sb = one / sa;
    // sb is about 25.2 and is cut to 25; 40000 * 25 = 1000000, divided by the scale 1000000 / n,
    // gives about n again. Cutting first keeps small errors of the sum out of the loop count.
    n = (long)((double)(40000 * (long)sb) / dFlopsScale);
    adFlopsError[1] = sb - 25.2;
    adFlopsT[4] = FlopsInverse(adFlopsT[3]);
    return n;
}

/* pi from the series of atan(1) */
long flops_module2(long m)
{
    double s, u, v, w, x, sa, sb, sc;
    long i;

    s = -five;
    sa = -one;
    flops_time(adFlopsTime);
    // Times the alternating sum alone, which the second loop repeats; subtracting it leaves 7
    // operations per pass. For even m it ends with sa = -1 and s = -5, so u then runs through 1,
    // 3, 5 and so on.
    for (i = 1; i <= m; i++) {
        s = -s;
        sa = sa + s;
    }
    flops_time(adFlopsTime);
    adFlopsT[5] = adFlopsT[1] * adFlopsTime[1];
    if (adFlopsT[5] < 0.0)
        adFlopsT[5] = 0.0;

    sc = (double)m;
    u = sa;
    v = 0.0;
    w = 0.0;
    x = 0.0;
    flops_time(adFlopsTime);
    for (i = 1; i <= m; i++) {
        s = -s;
        sa = sa + s;
        u = u + two;
        x = x + (s - u);
        v = v - s * u;
        w = w + s / u;
    }
    flops_time(adFlopsTime);
    adFlopsT[6] = adFlopsT[1] * adFlopsTime[1];

    adFlopsT[7] = (adFlopsT[6] - adFlopsT[5]) / 7.0;
    // For even m, sa is -1 and x is -m * m, so the result is m again.
    m = (long)(sa * x / sc);
    sa = four * w / five;
    // For even m, v has grown to 5 * m, so 5 / v is 1 / m and sc / v^3 is 0.25 / m^3: the leading
    // corrections for stopping the series after m terms.
    sb = sa + five / v;
    sc = 31.25;
    adFlopsError[2] = sb - sc / (v * v * v) - piref;
    adFlopsT[8] = FlopsInverse(adFlopsT[7]);
    return m;
}

/* the integral of sin(x) from 0 to pi/3: 0.5 */
void flops_module3(long m)
{
    double s, u, v, w, x, sa;
    long i;

    x = piref / (three * (double)m);
    s = 0.0;
    v = 0.0;
    flops_time(adFlopsTime);
    for (i = 1; i <= m - 1; i++) {
        v = v + one;
        u = v * x;
        w = u * u;
        // The polynomial takes 6 multiplications and 6 additions; with v, u, w, the factor u and
        // the sum, a pass has the 17 operations divided out below.
        s = s + u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
    }
    flops_time(adFlopsTime);
    adFlopsT[9] = FlopsModuleTime();

    u = piref / three;
    w = u * u;
    sa = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
    adFlopsT[10] = adFlopsT[9] / 17.0;
    // sin(0) is 0, so only the upper end point is added.
    sa = x * (sa + two * s) / two;
    adFlopsError[3] = sa - 0.5;
    adFlopsT[11] = FlopsInverse(adFlopsT[10]);
}

/* the integral of cos(x) from 0 to pi/3: sin(pi/3) */
void flops_module4(long m)
{
    double s, u, w, x, sa, sb;
    long i;

    x = piref / (three * (double)m);
    s = 0.0;
    flops_time(adFlopsTime);
    for (i = 1; i <= m - 1; i++) {
        u = (double)i * x;
        w = u * u;
        s = s + w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one;
    }
    flops_time(adFlopsTime);
    adFlopsT[12] = FlopsModuleTime();

    u = piref / three;
    w = u * u;
    sa = w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one;
    adFlopsT[13] = adFlopsT[12] / 15.0;
    // The added one is cos(0), the lower end point.
    sa = x * (sa + one + two * s) / two;
    sb = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + A0);
    adFlopsError[4] = sa - sb;
    adFlopsT[14] = FlopsInverse(adFlopsT[13]);
}

/* the integral of tan(x) from 0 to pi/3: ln 2 */
void flops_module5(long m)
{
    double s, u, v, w, x, sa, sb;
    long i;

    x = piref / (three * (double)m);
    s = 0.0;
    flops_time(adFlopsTime);
    for (i = 1; i <= m - 1; i++) {
        u = (double)i * x;
        w = u * u;
        v = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
        s = s + v / (w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one);
    }
    flops_time(adFlopsTime);
    adFlopsT[15] = FlopsModuleTime();

    u = piref / three;
    w = u * u;
    sa = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
    sb = w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one;
    sa = sa / sb;
    // Two operations for u and w, 13 for the sine, 12 for the cosine, one division and one sum
    // make 29.
    adFlopsT[16] = adFlopsT[15] / 29.0;
    sa = x * (sa + two * s) / two;
    adFlopsError[5] = sa - 0.6931471805599453;
    adFlopsT[17] = FlopsInverse(adFlopsT[16]);
}

/* the integral of sin(x) cos(x) from 0 to pi/4: 0.25 */
void flops_module6(long m)
{
    double s, u, v, w, x, sa, sb;
    long i;

    x = piref / (four * (double)m);
    s = 0.0;
    flops_time(adFlopsTime);
    for (i = 1; i <= m - 1; i++) {
        u = (double)i * x;
        w = u * u;
        v = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
        s = s + v * (w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one);
    }
    flops_time(adFlopsTime);
    adFlopsT[18] = FlopsModuleTime();

    u = piref / four;
    w = u * u;
    sa = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
    sb = w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one;
    sa = sa * sb;
    adFlopsT[19] = adFlopsT[18] / 29.0;
    sa = x * (sa + two * s) / two;
    adFlopsError[6] = sa - 0.25;
    adFlopsT[20] = FlopsInverse(adFlopsT[19]);
}

/* 18 times the integrals of 1/(x+1), x/(x^2+1) and x^2/(x^3+1) from 0 to
 * 102.3321513995275, negated: -500.2 */
long flops_module7(long m)
{
    double s, u, v, w, x, sa;
    long i;

    s = 0.0;
    w = one;
    sa = 102.3321513995275;
    v = sa / (double)m;
    flops_time(adFlopsTime);
    for (i = 1; i <= m - 1; i++) {
        x = (double)i * v;
        u = x * x;
        s = s - w / (x + w) - x / (u + w) - u / (x * u + w);
    }
    flops_time(adFlopsTime);
    adFlopsT[21] = FlopsModuleTime();

    adFlopsT[22] = adFlopsT[21] / 12.0;
    x = sa;
    u = x * x;
    sa = -w - w / (x + w) - x / (u + w) - u / (x * u + w);
    // The trapezoidal factor would be v / 2, so 18.0 * v scales the three integrals, together
    // about 13.89, by 36.
    sa = 18.0 * v * (sa + two * s);
    // (long)sa is -500 for the expected result, so m is 1000000 before scaling and module 8 again
    // gets about n passes.
    m = -2000 * (long)sa;
    m = (long)((double)m / dFlopsScale);
    adFlopsError[7] = sa + 500.2;
    adFlopsT[23] = FlopsInverse(adFlopsT[22]);
    return m;
}

/* the integral of sin(x) cos(x)^2 from 0 to pi/3: 7/24 */
void flops_module8(long m)
{
    double s, u, v, w, x, sa, sb;
    long i;

    x = piref / (three * (double)m);
    s = 0.0;
    flops_time(adFlopsTime);
    for (i = 1; i <= m - 1; i++) {
        u = (double)i * x;
        w = u * u;
        v = w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one;
        s = s + v * v * u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
    }
    flops_time(adFlopsTime);
    adFlopsT[24] = FlopsModuleTime();

    u = piref / three;
    w = u * u;
    sa = u * ((((((A6 * w + A5) * w + A4) * w + A3) * w + A2) * w + A1) * w + one);
    sb = w * (w * (w * (w * (w * (B6 * w + B5) + B4) + B3) + B2) + B1) + one;
    // The upper end point; the integrand is 0 at the lower one.
    sa = sa * sb * sb;
    adFlopsT[25] = adFlopsT[24] / 30.0;
    sa = x * (sa + two * s) / two;
    adFlopsError[8] = sa - 0.29166666666666667;
    adFlopsT[26] = FlopsInverse(adFlopsT[25]);
}

double flops_figures(void)
{
    // From slot 27 on, odd slots hold times per operation and even slots their MFLOPS. Each
    // divisor is the operation count of its weighted sum: 5 * 7 + 17 = 52 for the first, 14 + 17 +
    // 15 + 29 + 29 + 4 * 12 = 152 for the second.
    double *T = adFlopsT;
    double dSum;
    int i, cFigures;

    /* MFLOPS(1): modules 2 and 3, as all earlier versions */
    T[27] = (five * (T[6] - T[5]) + T[9]) / 52.0;
    T[28] = FlopsInverse(T[27]);
    /* MFLOPS(2): without module 2, 9.2 % divisions */
    T[29] = T[2] + T[9] + T[12] + T[15] + T[18];
    T[29] = (T[29] + four * T[21]) / 152.0;
    T[30] = FlopsInverse(T[29]);
    /* MFLOPS(3): without module 2, 3.4 % divisions */
    T[31] = T[2] + T[9] + T[12] + T[15] + T[18];
    T[31] = (T[31] + T[21] + T[24]) / 146.0;
    T[32] = FlopsInverse(T[31]);
    /* MFLOPS(4): no divisions */
    T[33] = (T[9] + T[12] + T[18] + T[24]) / 91.0;
    T[34] = FlopsInverse(T[33]);

    dSum = 0.0;
    cFigures = 0;
    // Figures that were not measured are left out of the mean instead of lowering it.
    for (i = 28; i <= 34; i += 2) {
        if (T[i] > 0.0) {
            dSum += T[i];
            cFigures++;
        }
    }
    if (cFigures == 0)
        return 0.0;
    return dSum / cFigures * 1000000.0;
}

double zel_flops(void)
{
    long n, m;
    double sa;

    flops_time(adFlopsTime);
    flops_time(adFlopsTime);

    n = flops_calibrate(flops_module1, &sa);
    lFlopsLoops = n;
    flops_set_loops(n);
    flops_null(n);
    // Module 1's time can be converted only now, as calibration ran before the scale and the empty
    // loop's time existed. flops_result1 needs it next.
    adFlopsT[2] = adFlopsT[1] * sa - dFlopsNullTime;

    m = flops_result1(n);
    m = flops_module2(m);
    flops_module3(m);
    flops_module4(m);
    flops_module5(m);
    flops_module6(m);
    m = flops_module7(m);
    flops_module8(m);
    lFlopsIterations = m;
    return flops_figures();
}
