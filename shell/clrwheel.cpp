/* The Colour Wheel control (class "ClrWheel"): a hue circle, white at the
 * centre and fully saturated at the rim. It has no messages of its own. */
#include "shell.h"

#include <math.h>

#define WHEEL_RAYS  720
#define WHEEL_STEPS 12

/* hue 0..360, saturation 0..1, full value -> 0xRRGGBB */
static LONG HueColor(double dHue, double dSat)
{
    double h = fmod(dHue, 360.0) / 60.0;
    int sector = (int)h;
    double f = h - sector;
    double p = 1.0 - dSat;
    double q = 1.0 - dSat * f;
    double t = 1.0 - dSat * (1.0 - f);
    double r, g, b;

    switch (sector) {
    case 0:
        r = 1;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = 1;
        b = p;
        break;
    case 2:
        r = p;
        g = 1;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = 1;
        break;
    case 4:
        r = t;
        g = p;
        b = 1;
        break;
    default:
        r = 1;
        g = p;
        b = q;
        break;
    }
    return ((LONG)(r * 255.0 + 0.5) << 16) | ((LONG)(g * 255.0 + 0.5) << 8) |
           (LONG)(b * 255.0 + 0.5);
}

static void PaintWheel(HWND hwnd)
{
    RECTL rcl;
    HPS hps;
    POINTL ptl;
    LONG cxRadius;
    POINTL ptlCenter;
    int i, k;

    hps = WinBeginPaint(hwnd, 0, NULL);
    if (!hps)
        return;
    WinQueryWindowRect(hwnd, &rcl);
    WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, NULL);
    ptlCenter.x = (rcl.xLeft + rcl.xRight) / 2;
    ptlCenter.y = (rcl.yBottom + rcl.yTop) / 2;
    cxRadius = (rcl.xRight - rcl.xLeft < rcl.yTop - rcl.yBottom ? rcl.xRight - rcl.xLeft
                                                                : rcl.yTop - rcl.yBottom) /
                   2 -
               2;
    if (cxRadius > 0) {
        for (i = 0; i < WHEEL_RAYS; i++) {
            double dAngle = i * 2.0 * M_PI / WHEEL_RAYS;
            double dCos = cos(dAngle);
            double dSin = sin(dAngle);
            GpiMove(hps, &ptlCenter);
            for (k = 1; k <= WHEEL_STEPS; k++) {
                double dR = (double)cxRadius * k / WHEEL_STEPS;
                GpiSetColor(hps, HueColor(i * 360.0 / WHEEL_RAYS, (double)k / WHEEL_STEPS));
                ptl.x = ptlCenter.x + (LONG)lround(dR * dCos);
                ptl.y = ptlCenter.y + (LONG)lround(dR * dSin);
                GpiLine(hps, &ptl);
            }
        }
    }
    WinEndPaint(hps);
}

MRESULT EXPENTRY ClrWheelWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: PaintWheel(hwnd); return (MRESULT)0;
    case WM_ERASEBACKGROUND: return (MRESULT)FALSE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
