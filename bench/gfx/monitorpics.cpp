/* The five monitor pictures. Each draws once into hwndMonitor in RGB
 * colours, its sizes taken from the desktop: W x H, columns c = W / 15,
 * rows r = H / 11 and half rows h = r / 2. */
#include "bench/gfx/monitor.h"

/* the corner marks' patterns: a row of three, then a column of two */
static const LONG alMarkRowPattern[3] = {PATSYM_DENSE5, PATSYM_VERT, PATSYM_DIAG1};
static const LONG alMarkColumnPattern[2] = {PATSYM_HORIZ, PATSYM_DIAG2};

static void Box(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL ptl;

    ptl.x = x0;
    ptl.y = y0;
    GpiMove(hps, &ptl);
    ptl.x = x1;
    ptl.y = y1;
    GpiBox(hps, DRO_FILL, &ptl, 0, 0);
}

static void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1)
{
    POINTL ptl;

    ptl.x = x0;
    ptl.y = y0;
    GpiMove(hps, &ptl);
    ptl.x = x1;
    ptl.y = y1;
    GpiLine(hps, &ptl);
}

static void Circle(HPS hps, LONG x, LONG y, LONG lRadius)
{
    ARCPARAMS arcp;
    POINTL ptl;

    arcp.lP = lRadius;
    arcp.lQ = lRadius;
    arcp.lR = 0;
    arcp.lS = 0;
    GpiSetArcParams(hps, &arcp);
    ptl.x = x;
    ptl.y = y;
    GpiMove(hps, &ptl);
    GpiFullArc(hps, DRO_OUTLINE, MAKEFIXED(1, 0));
}

/* The start of every picture: RGB colours, white on black, overpaint, the
 * desktop's size, all black. */
static HPS BeginPicture(PLONG pW, PLONG pH)
{
    HPS hps;
    RECTL rcl;

    hps = WinGetPS(hwndMonitor);
    GpiCreateLogColorTable(hps, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, NULL);
    GpiSetBackMix(hps, BM_OVERPAINT);
    GpiSetMix(hps, FM_OVERPAINT);
    GpiSetColor(hps, 0xFFFFFF);
    GpiSetBackColor(hps, 0x000000);
    WinQueryWindowRect(HWND_DESKTOP, &rcl);
    *pW = rcl.xRight;
    *pH = rcl.yTop;
    rcl.xLeft = 0;
    rcl.yBottom = 0;
    WinFillRect(hps, &rcl, 0x000000);
    return hps;
}

void TestPictureWhite(ULONG)
{
    LONG W, H;
    HPS hps = BeginPicture(&W, &H);

    Box(hps, 0, 0, W, H);
    WinReleasePS(hps);
}

void TestPicturePump(ULONG)
{
    LONG W, H, i;
    HPS hps = BeginPicture(&W, &H);

    for (i = 0; i < PUMP_CYCLES; i++) {
        if (monitor_PauseOrClosed(PUMP_PAUSE_MS))
            break;
        GpiSetColor(hps, 0xFFFFFF);
        Box(hps, 0, 0, W, H);
        if (monitor_PauseOrClosed(PUMP_PAUSE_MS))
            break;
        GpiSetColor(hps, 0x000000);
        Box(hps, 0, 0, W, H);
    }
    WinReleasePS(hps);
}

void TestPictureMoire(ULONG)
{
    LONG W, H;
    HPS hps = BeginPicture(&W, &H);

    GpiSetColor(hps, 0xFFFFFF);
    GpiSetPattern(hps, PATSYM_DENSE5);
    Box(hps, 0, 0, W / 2, H);
    GpiSetPattern(hps, PATSYM_DENSE7);
    Box(hps, W / 2, 0, W / 2 + W, H);
    WinReleasePS(hps);
}

static void DrawGrid(HPS hps, LONG W, LONG H)
{
    LONG c = W / 15, r = H / 11, i;

    for (i = 0; i <= 14; i++)
        Line(hps, i * c, 0, i * c, H);
    Line(hps, W - 1, 0, W - 1, H);
    for (i = 0; i <= 10; i++)
        Line(hps, 0, i * r, W, i * r);
    Line(hps, 0, H - 1, W, H - 1);
}

void TestPictureLines(ULONG)
{
    LONG W, H;
    HPS hps = BeginPicture(&W, &H);

    DrawGrid(hps, W, H);
    WinReleasePS(hps);
}

/* the red, green and blue ramps: s wide boxes one pixel apart */
static void DrawColorRamps(HPS hps, LONG c, LONG r, LONG h)
{
    LONG s = (4 * c) / 256, i;

    for (i = 0; i < 256; i++) {
        GpiSetColor(hps, i * 0x010000);
        Box(hps, 6 * c + s + i, 2 * r, 6 * c + 2 * s + i, 2 * r + h);
    }
    for (i = 0; i < 256; i++) {
        GpiSetColor(hps, i * 0x000100);
        Box(hps, 6 * c + s + i, 2 * r + h, 6 * c + 2 * s + i, 3 * r);
    }
    for (i = 0; i < 256; i++) {
        GpiSetColor(hps, i);
        Box(hps, 6 * c + s + i, 3 * r, 6 * c + 2 * s + i, 2 * r + 3 * h);
    }
}

/* the 18 patterns in two rows of h x h boxes, half a row height apart */
static void DrawPatternChart(HPS hps, LONG r, LONG h)
{
    LONG i, x;

    for (i = 0; i <= 17; i++) {
        GpiSetPattern(hps, i);
        if (i <= 8) {
            x = 5 * r + (i * r) / 2;
            Box(hps, x, 8 * r, x + h, 8 * r + h);
        } else {
            x = 5 * r + ((i - 9) * r) / 2;
            Box(hps, x, 8 * r - h, x + h, 8 * r);
        }
    }
}

/* In each corner (top-left, bottom-left, top-right, bottom-right) a row of
 * three pattern boxes along the horizontal edge and a column of two along
 * the vertical one. */
static void DrawPatternMarks(HPS hps, LONG W, LONG H, LONG r, LONG h)
{
    LONG i;

    for (i = 0; i < 3; i++) {
        GpiSetPattern(hps, alMarkRowPattern[i]);
        Box(hps, (i * r) / 2, H - h, (i * r) / 2 + h, H);
    }
    for (i = 0; i < 2; i++) {
        GpiSetPattern(hps, alMarkColumnPattern[i]);
        Box(hps, 0, H - ((i + 2) * r) / 2, h, H - ((i + 1) * r) / 2);
    }
    for (i = 0; i < 3; i++) {
        GpiSetPattern(hps, alMarkRowPattern[i]);
        Box(hps, (i * r) / 2, 0, (i * r) / 2 + h, h);
    }
    for (i = 0; i < 2; i++) {
        GpiSetPattern(hps, alMarkColumnPattern[i]);
        Box(hps, 0, ((i + 1) * r) / 2, h, ((i + 2) * r) / 2);
    }
    for (i = 0; i < 3; i++) {
        GpiSetPattern(hps, alMarkRowPattern[i]);
        Box(hps, W - ((i + 1) * r) / 2, H - h, W - ((i + 1) * r) / 2 + h, H);
    }
    for (i = 0; i < 2; i++) {
        GpiSetPattern(hps, alMarkColumnPattern[i]);
        Box(hps, W - h, H - ((i + 2) * r) / 2, W, H - ((i + 1) * r) / 2);
    }
    for (i = 0; i < 3; i++) {
        GpiSetPattern(hps, alMarkRowPattern[i]);
        Box(hps, W - ((i + 1) * r) / 2, 0, W - ((i + 1) * r) / 2 + h, h);
    }
    for (i = 0; i < 2; i++) {
        GpiSetPattern(hps, alMarkColumnPattern[i]);
        Box(hps, W - h, ((i + 1) * r) / 2, W, ((i + 2) * r) / 2);
    }
    GpiSetPattern(hps, PATSYM_DEFAULT);
}

/* the vertical grey ramp, black at the bottom */
static void DrawGreyRamp(HPS hps, LONG c, LONG r)
{
    LONG s = (4 * r) / 256, i;

    for (i = 0; i < 256; i++) {
        GpiSetColor(hps, i * 0x010101);
        Box(hps, 12 * c, 4 * r + s + i, 13 * c, 4 * r + 2 * s + i);
    }
}

/* green, red and blue boxes in each corner, in the same order as the
 * pattern marks */
static void DrawColorMarks(HPS hps, LONG W, LONG H, LONG r, LONG h)
{
    static const LONG alColor[2] = {0x00FF00, 0xFF0000};
    LONG i;

    for (i = 0; i < 2; i++) {
        GpiSetColor(hps, alColor[i]);
        Box(hps, ((i + 1) * r) / 2, H - r, ((i + 1) * r) / 2 + h, H - h);
    }
    GpiSetColor(hps, 0x0000FF);
    Box(hps, h, H - (3 * r) / 2, 2 * h, H - r);
    for (i = 0; i < 2; i++) {
        GpiSetColor(hps, alColor[i]);
        Box(hps, ((i + 1) * r) / 2, h, ((i + 1) * r) / 2 + h, r);
    }
    GpiSetColor(hps, 0x0000FF);
    Box(hps, h, r, 2 * h, (3 * r) / 2);
    for (i = 0; i < 2; i++) {
        GpiSetColor(hps, alColor[i]);
        Box(hps, W - ((i + 2) * r) / 2, H - r, W - ((i + 2) * r) / 2 + h, H - h);
    }
    GpiSetColor(hps, 0x0000FF);
    Box(hps, W - r, H - (3 * r) / 2, W - r + h, H - r);
    for (i = 0; i < 2; i++) {
        GpiSetColor(hps, alColor[i]);
        Box(hps, W - ((i + 2) * r) / 2, h, W - ((i + 2) * r) / 2 + h, r);
    }
    GpiSetColor(hps, 0x0000FF);
    Box(hps, W - r, r, W - r + h, (3 * r) / 2);
}

void TestPicture(ULONG)
{
    LONG W, H, c, r, h, i, x, y;
    HPS hps = BeginPicture(&W, &H);

    c = W / 15;
    r = H / 11;
    h = r / 2;
    DrawGrid(hps, W, H);

    Circle(hps, W / 2, H / 2, 4 * r);
    Circle(hps, 2 * r, 9 * r, r);
    Circle(hps, W - 2 * r, 9 * r, r);
    Circle(hps, W - 2 * r, 2 * r, r);
    Circle(hps, 2 * r, 2 * r, r);

    DrawColorRamps(hps, c, r, h);
    GpiSetColor(hps, 0xFFFFFF);
    DrawPatternChart(hps, r, h);
    DrawPatternMarks(hps, W, H, r, h);
    DrawGreyRamp(hps, c, r);
    DrawColorMarks(hps, W, H, r, h);

    /* the fine grating stops where x reaches 9r */
    GpiSetColor(hps, 0xFFFFFF);
    for (i = 0; i < 200; i++) {
        x = 5 * c + 2 * i;
        if (x >= 9 * r)
            break;
        Line(hps, x, 10 * r, x + 1, 10 * r + h);
    }

    /* the fans, right then left */
    for (i = 0; i < 150; i++) {
        y = 3 * r + 3 * i;
        if (y < 8 * r)
            Line(hps, W / 2, H / 2, W / 2 + 3 * c, y);
    }
    for (i = 0; i < 150; i++) {
        y = 3 * r + 3 * i;
        if (y < 8 * r)
            Line(hps, W / 2, H / 2, W / 2 - 3 * c, y);
    }
    WinReleasePS(hps);
}
