/* The Colour Wheel control (class "ClrWheel"): a hue and saturation disc,
 * white at the centre and fully saturated at the rim, with a value bar
 * beside it. Its four words of control data (kept in its window words) are
 * their size, the margins in x and y and the value in percent. */
#include "shell.h"

#include <math.h>

/* window words: the control data as given */
#define QWL_WHEEL_CB      0
#define QWL_WHEEL_XMARGIN 4
#define QWL_WHEEL_YMARGIN 8
#define QWL_WHEEL_VALUE   12

#define WHEEL_BAR_CX  16 /* the value bar */
#define WHEEL_BAR_GAP 6
#define WHEEL_RIM     0x404040
#define WHEEL_MARK    0xFF0000

/* hue 0..360, saturation and value 0..1 -> 0xRRGGBB */
static LONG HsvColor(double dHue, double dSat, double dVal)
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
    return ((LONG)(r * dVal * 255.0 + 0.5) << 16) | ((LONG)(g * dVal * 255.0 + 0.5) << 8) |
           (LONG)(b * dVal * 255.0 + 0.5);
}

static void WheelBox(HPS hps, LONG lControl, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL ptl;

    ptl.x = x0;
    ptl.y = y0;
    GpiMove(hps, &ptl);
    ptl.x = x1;
    ptl.y = y1;
    GpiBox(hps, lControl, &ptl, 0, 0);
}

/* The disc: each pel by its angle (red at the right, counter-clockwise)
 * and its distance from the centre, in a rim of its own. */
static void PaintDisc(HPS hps, POINTL ptlCenter, LONG lRadius, double dVal)
{
    ARCPARAMS arcp;
    POINTL ptl;
    LONG dx, dy;
    double d, dHue;

    for (dy = -lRadius; dy <= lRadius; dy++) {
        for (dx = -lRadius; dx <= lRadius; dx++) {
            d = sqrt((double)(dx * dx + dy * dy));
            if (d > lRadius)
                continue;
            dHue = atan2((double)dy, (double)dx) * 180.0 / M_PI;
            if (dHue < 0.0)
                dHue += 360.0;
            GpiSetColor(hps, HsvColor(dHue, d / lRadius, dVal));
            ptl.x = ptlCenter.x + dx;
            ptl.y = ptlCenter.y + dy;
            GpiSetPel(hps, &ptl);
        }
    }
    arcp.lP = lRadius + 1;
    arcp.lQ = lRadius + 1;
    arcp.lR = 0;
    arcp.lS = 0;
    GpiSetArcParams(hps, &arcp);
    GpiMove(hps, &ptlCenter);
    GpiSetColor(hps, WHEEL_RIM);
    GpiFullArc(hps, DRO_OUTLINE, MAKEFIXED(1, 0));
}

/* The value bar: black at the bottom to white at the top, the wheel's
 * value marked beside it. */
static void PaintValueBar(HPS hps, LONG x, LONG y0, LONG y1, double dVal)
{
    LONG y, yMark;

    for (y = y0; y <= y1; y++) {
        GpiSetColor(hps, HsvColor(0.0, 0.0, (double)(y - y0) / (y1 - y0)));
        WheelBox(hps, DRO_FILL, x, y, x + WHEEL_BAR_CX - 1, y);
    }
    GpiSetColor(hps, WHEEL_RIM);
    WheelBox(hps, DRO_OUTLINE, x - 1, y0 - 1, x + WHEEL_BAR_CX, y1 + 1);
    yMark = y0 + (LONG)lround(dVal * (y1 - y0));
    GpiSetColor(hps, WHEEL_MARK);
    WheelBox(hps, DRO_FILL, x - 4, yMark - 1, x - 2, yMark + 1);
}

static void PaintWheel(HWND hwnd)
{
    RECTL rcl;
    HPS hps;
    LONG cxMargin, cyMargin, cx, cy, lRadius;
    POINTL ptlCenter;
    double dVal;

    hps = WinBeginPaint(hwnd, 0, NULL);
    if (!hps)
        return;
    WinQueryWindowRect(hwnd, &rcl);
    WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, NULL);
    GpiSetMix(hps, FM_OVERPAINT);

    cxMargin = (LONG)WinQueryWindowULong(hwnd, QWL_WHEEL_XMARGIN);
    cyMargin = (LONG)WinQueryWindowULong(hwnd, QWL_WHEEL_YMARGIN);
    dVal = WinQueryWindowULong(hwnd, QWL_WHEEL_VALUE) / 100.0;
    cx = rcl.xRight - rcl.xLeft - 2 * cxMargin - WHEEL_BAR_CX - WHEEL_BAR_GAP;
    cy = rcl.yTop - rcl.yBottom - 2 * cyMargin;
    lRadius = ((cx < cy ? cx : cy) - 3) / 2;
    if (lRadius > 0) {
        ptlCenter.x = rcl.xLeft + cxMargin + 1 + lRadius;
        ptlCenter.y = (rcl.yBottom + rcl.yTop) / 2;
        PaintDisc(hps, ptlCenter, lRadius, dVal);
        PaintValueBar(hps, rcl.xRight - cxMargin - 1 - WHEEL_BAR_CX, ptlCenter.y - lRadius,
                      ptlCenter.y + lRadius, dVal);
    }
    WinEndPaint(hps);
}

/* the control data, or what a wheel without it shows */
static void KeepControlData(HWND hwnd, const ULONG *pulData)
{
    static const ULONG aulDefault[4] = {16, 3, 3, 100};
    const ULONG *p = pulData && pulData[0] >= 16 ? pulData : aulDefault;

    WinSetWindowULong(hwnd, QWL_WHEEL_CB, p[0]);
    WinSetWindowULong(hwnd, QWL_WHEEL_XMARGIN, p[1]);
    WinSetWindowULong(hwnd, QWL_WHEEL_YMARGIN, p[2]);
    WinSetWindowULong(hwnd, QWL_WHEEL_VALUE, p[3] > 100 ? 100 : p[3]);
}

MRESULT EXPENTRY ClrWheelWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: KeepControlData(hwnd, (const ULONG *)PVOIDFROMMP(mp1)); return (MRESULT)FALSE;
    case WM_PAINT: PaintWheel(hwnd); return (MRESULT)0;
    case WM_ERASEBACKGROUND: return (MRESULT)FALSE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
