/* The drawing routines of the graphics tests. Each runs on its own thread,
 * draws into the test window through a cached presentation space, times
 * its iterations with gfx_calibrate and leaves pixels per second in
 * gfx_result before it ends the window's message loop. */
#include "bench/gfx/gfx.h"

#include "base/korvex.h"

#include <string.h>

// Prepares a presentation space for a test, passes a run function to gfx_calibrate and turns the
// final count and time into a rate. A run function receives only the presentation space and a
// count, so end points, text height, colours and the memory space reach it through the statics
// below, which must be set before calibration starts. The statics hold one test's values at a
// time. Run functions for lines and boxes end at the position they started from, so that runs can
// follow one another without another move.
static_assert(sizeof(FATTRS) == 56, "the text test's font request is 56 bytes");
static_assert(sizeof(BITMAPINFOHEADER2) == 64, "the bitmap header is 64 bytes");

/* the two points a line test bounces between */
static POINTL ptlLineA, ptlLineB;
/* the two corners of the box tests */
static const POINTL ptlBoxNear = {1, 1};
// Both corners are drawn, so a box covers columns 1...638 and rows 1...458, the 638 * 458 pixels
// of GFX_BOX_PIXELS, and leaves a one-pixel margin in the window.
static const POINTL ptlBoxFar = {638, 458};
/* the text test's font height (lMaxBaselineExt) */
static LONG lTextHeight;
/* the memory-to-screen test's memory presentation space */
static HPS hpsBlitMemory;
/* the two colours of the block-transfer background */
static LONG lBlitColor1, lBlitColor2;

// Overpaint for both mixes makes foreground and background pixels replace what is there. The
// caller owns the result and must give it back, normally through GfxFinish.
static HPS GfxGetPS(LONG lColor, LONG lBackColor)
{
    HPS hps;

    hps = WinGetPS(hwndTest);
    GpiSetMix(hps, FM_OVERPAINT);
    GpiSetBackMix(hps, BM_OVERPAINT);
    GpiSetColor(hps, lColor);
    GpiSetBackColor(hps, lBackColor);
    return hps;
}

static void GfxClear(HPS hps, LONG lColor)
{
    // WinFillRect leaves out the top and right edges, so this fills columns 0...639 and rows
    // 0...459.
    RECTL rcl = {0, 0, GFX_CX, GFX_CY};

    WinFillRect(hps, &rcl, lColor);
}

/* The rate, then the end of the test window's message loop. */
static void GfxFinish(HPS hps, double dPixels, double dSeconds)
{
    gfx_result = dSeconds > 0.0 ? dPixels / dSeconds : 0.0;
    WinReleasePS(hps);
    // Posted last: it lets the window thread leave its loop and destroy the window, so the result
    // must be stored and the presentation space released by then.
    WinPostMsg(hwndTest, WM_QUIT, MPVOID, MPVOID);
}

/* ---- lines ---- */

static void RunLines(HPS hps, GFXCOUNT llCount)
{
    GFXCOUNT i;
    LONG k = 0, n = 0, lColor;

    for (i = 0; i < llCount; i++) {
        // GpiLine moves the current position to the end of the line, so B and then A brings it
        // back to A for the next iteration and the next run.
        GpiLine(hps, &ptlLineB);
        GpiLine(hps, &ptlLineA);
        lColor = gfx_cycle_color(&k, &n, lGfxColorInterval);
        if (lColor)
            GpiSetColor(hps, lColor);
    }
}

static void PaintLines(LONG xA, LONG yA, LONG xB, LONG yB)
{
    HPS hps;
    GFXCOUNT llCount;
    double d;

    ptlLineA.x = xA;
    ptlLineA.y = yA;
    ptlLineB.x = xB;
    ptlLineB.y = yB;
    hps = GfxGetPS(CLR_WHITE, CLR_BLACK);
    GfxClear(hps, CLR_BLACK);
    DosSleep(GFX_SETTLE_MS);
    GpiMove(hps, &ptlLineA);
    llCount = gfx_calibrate(hps, RunLines, NULL, &d);
    // An iteration is two lines, hence the 2.0.
    GfxFinish(hps, 2.0 * (double)llCount * GFX_LINE_PIXELS, d);
}

void paint_dlines(ULONG)
{
    // A line counts one pixel per step of its longer axis: 548 - 91 + 1 = 458 columns here,
    // against 228 rows. The vertical test has 458 - 1 + 1 = 458 rows, so the three line tests
    // share GFX_LINE_PIXELS.
    PaintLines(91, 116, 548, 343);
}

void paint_hlines(ULONG)
{
    PaintLines(91, 230, 548, 230);
}

void paint_vlines(ULONG)
{
    PaintLines(320, 1, 320, 458);
}

/* ---- boxes ---- */

/* A box leaves the current position where it was: each iteration moves to
 * the corner it drew to, so that the second box covers the area as the
 * first does and both count. */
void gfx_run_boxes(HPS hps, GFXCOUNT llCount)
{
    // Copies, because the Gpi calls take non-const pointers.
    POINTL ptlNear = ptlBoxNear, ptlFar = ptlBoxFar;
    GFXCOUNT i;
    LONG k = 0, n = 0, lColor;

    for (i = 0; i < llCount; i++) {
        GpiBox(hps, DRO_FILL, &ptlFar, 0, 0);
        GpiMove(hps, &ptlFar);
        GpiBox(hps, DRO_FILL, &ptlNear, 0, 0);
        GpiMove(hps, &ptlNear);
        lColor = gfx_cycle_color(&k, &n, lGfxColorInterval);
        if (lColor)
            GpiSetColor(hps, lColor);
    }
}

// Takes over hps, with its pattern and colours already set, and releases it through GfxFinish.
static void PaintBoxes(HPS hps)
{
    POINTL ptl = ptlBoxNear;
    GFXCOUNT llCount;
    double d;

    GfxClear(hps, CLR_BLACK);
    DosSleep(GFX_SETTLE_MS);
    GpiMove(hps, &ptl);
    llCount = gfx_calibrate(hps, gfx_run_boxes, NULL, &d);
    GfxFinish(hps, 2.0 * (double)llCount * GFX_BOX_PIXELS, d);
}

void paint_patrect(ULONG)
{
    HPS hps;

    hps = GfxGetPS(CLR_WHITE, CLR_WHITE);
    // The halftone's unset pixels take the background colour, which stays white while the run
    // cycles the foreground, so later boxes mix a colour with white.
    GpiSetPattern(hps, PATSYM_HALFTONE);
    PaintBoxes(hps);
}

void paint_fillrect(ULONG)
{
    PaintBoxes(GfxGetPS(CLR_WHITE, CLR_BLACK));
}

/* ---- text ---- */

static void RunText(HPS hps, GFXCOUNT llCount)
{
    POINTL ptl;
    GFXCOUNT i;
    LONG m = 0;

    for (i = 0; i < llCount; i++) {
        // m starts at 0 in each run, so the strings of a run fall in the same places whatever ran
        // before.
        gfx_text_position(i, &m, lTextHeight, &ptl);
        GpiCharStringAt(hps, &ptl, GFX_TEXT_LENGTH, GFX_TEXT);
    }
}

void paint_text(ULONG)
{
    FATTRS fat;
    FONTMETRICS fm;
    POINTL ptl = {32, 50};
    HPS hps;
    LONG lWidth;
    GFXCOUNT llCount;
    double d;

    hps = GfxGetPS(CLR_BLACK, CLR_WHITE);
    GfxClear(hps, CLR_WHITE);

    memset(&fat, 0, sizeof(fat));
    fat.usRecordLength = sizeof(FATTRS);
    fat.fsSelection = 0;
    fat.lMatch = 0;
    strcpy(fat.szFacename, "System VIO");
    fat.idRegistry = 0;
    fat.usCodePage = 850;
    fat.lMaxBaselineExt = 16;
    fat.lAveCharWidth = 8;
    fat.fsType = 0;
    fat.fsFontUse = FATTR_FONTUSE_NOMIX;
    // Only an exact match is accepted: another font would change the work per string, and the
    // rates could not be compared.
    if (GpiCreateLogFont(hps, NULL, 1, &fat) != FONT_MATCH) {
        err("Can't get the right font, text render benchmark");
        WinReleasePS(hps);
        gfx_end_program();
    }
    GpiSetCharSet(hps, 1);
    GpiQueryFontMetrics(hps, sizeof(fm), &fm);
    // Taken from the font in use, since it sets both the line spacing in RunText and the pixel
    // count of the rate.
    lTextHeight = fm.lMaxBaselineExt;

    DosSleep(GFX_SETTLE_MS);
    GpiMove(hps, &ptl);
    // GpiCharString leaves the current position at the end of the string, which the query below
    // reads to measure it.
    GpiCharString(hps, GFX_TEXT_LENGTH, GFX_TEXT);
    GpiQueryCurrentPosition(hps, &ptl);
    lWidth = ptl.x - 30;

    llCount = gfx_calibrate(hps, RunText, NULL, &d);
    GfxFinish(hps, (double)llCount * (double)lWidth * (double)lTextHeight, d);
}

/* ---- block transfers ---- */

/* Black, then two fans of 55 diagonal lines each. */
static void BlitBackground(HPS hps, GFXCOUNT)
{
    // The unnamed count is there only to fit PFNGFXRUN, so that this can serve as a pfnBefore.
    POINTL ptl;
    LONG x;

    GfxClear(hps, CLR_BLACK);
    GpiSetColor(hps, lBlitColor1);
    // Parallel lines at 45 degrees, 20 pixels apart, start left of the window so that they also
    // cross its upper left part; what falls outside is clipped. The second fan mirrors this and
    // starts as far right as 1080.
    for (x = -460; x <= 620; x += 20) {
        ptl.x = x;
        ptl.y = 0;
        GpiMove(hps, &ptl);
        ptl.x = x + 459;
        ptl.y = 459;
        GpiLine(hps, &ptl);
    }
    GpiSetColor(hps, lBlitColor2);
    for (x = 0; x <= 1080; x += 20) {
        ptl.x = x;
        ptl.y = 0;
        GpiMove(hps, &ptl);
        ptl.x = x - 459;
        ptl.y = 459;
        GpiLine(hps, &ptl);
    }
}

static void RunBlitScreen(HPS hps, GFXCOUNT llCount)
{
    POINTL aptl[3];
    GFXCOUNT i;

    for (i = 0; i < llCount; i++) {
        gfx_blit_path(i, &aptl[0], &aptl[2]);
        // The upper right corner is exclusive: from x = 337 the target ends at 640 and fills
        // columns 337...639. Equal target and source sizes mean no stretching.
        aptl[1].x = aptl[0].x + GFX_BLIT_SIDE;
        aptl[1].y = aptl[0].y + GFX_BLIT_SIDE;
        GpiBitBlt(hps, hps, 3, aptl, ROP_SRCCOPY, BBO_OR);
    }
}

void paint_bitblitss(ULONG)
{
    HPS hps;
    GFXCOUNT llCount;
    double d;

    hps = GfxGetPS(CLR_WHITE, CLR_BLACK);
    lBlitColor1 = CLR_PINK;
    lBlitColor2 = CLR_YELLOW;
    DosSleep(GFX_SETTLE_MS);
    // The background is redrawn before each run, because the transfers drag the square over the
    // window's own picture, which is also their source.
    llCount = gfx_calibrate(hps, RunBlitScreen, BlitBackground, &d);
    GfxFinish(hps, (double)llCount * GFX_BLIT_PIXELS, d);
}

/* The background, and the window's square at (0, 157) into the bitmap. */
static void BlitMemoryBackground(HPS hps, GFXCOUNT llCount)
{
    // Target corners in the bitmap, then the source corner in the window. (0, 157) is where the
    // circuit starts, so the bitmap holds the square that the screen test would move first.
    POINTL aptl[3] = {{0, 0}, {GFX_BLIT_SIDE, GFX_BLIT_SIDE}, {0, 157}};

    BlitBackground(hps, llCount);
    GpiBitBlt(hpsBlitMemory, hps, 3, aptl, ROP_SRCCOPY, BBO_IGNORE);
}

static void RunBlitMemory(HPS hps, GFXCOUNT llCount)
{
    POINTL aptl[3], ptlSource;
    GFXCOUNT i;

    aptl[2].x = 0;
    aptl[2].y = 0;
    for (i = 0; i < llCount; i++) {
        // Only the target is used. The source stays at (0, 0) of the bitmap, but gfx_blit_path
        // writes through both pointers and needs somewhere to put it.
        gfx_blit_path(i, &aptl[0], &ptlSource);
        aptl[1].x = aptl[0].x + GFX_BLIT_SIDE;
        aptl[1].y = aptl[0].y + GFX_BLIT_SIDE;
        GpiBitBlt(hps, hpsBlitMemory, 3, aptl, ROP_SRCCOPY, BBO_IGNORE);
    }
}

void paint_bitblitms(ULONG)
{
    BITMAPINFOHEADER2 bmih;
    SIZEL sizl = {0, 0};
    HPS hps;
    HDC hdcMemory;
    HBITMAP hbm;
    GFXCOUNT llCount;
    double d;

    hps = GfxGetPS(CLR_WHITE, CLR_BLACK);
    lBlitColor1 = CLR_GREEN;
    lBlitColor2 = CLR_BLUE;
    hdcMemory = DevOpenDC(habTest, OD_MEMORY, "*", 0, NULL, NULLHANDLE);
    hpsBlitMemory = GpiCreatePS(habTest, hdcMemory, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    memset(&bmih, 0, sizeof(bmih));
    bmih.cbFix = sizeof(BITMAPINFOHEADER2);
    bmih.cx = GFX_BLIT_SIDE;
    bmih.cy = GFX_BLIT_SIDE;
    bmih.cPlanes = 1;
    bmih.cBitCount = 8;
    hbm = GpiCreateBitmap(hpsBlitMemory, &bmih, 0, NULL, NULL);
    // A memory device context has no drawing surface until a bitmap is selected, so this must come
    // before the first transfer.
    GpiSetBitmap(hpsBlitMemory, hbm);
    DosSleep(GFX_SETTLE_MS);

    llCount = gfx_calibrate(hps, RunBlitMemory, BlitMemoryBackground, &d);

    // GfxFinish is not used here because it would post WM_QUIT before the memory objects are
    // released.
    gfx_result = d > 0.0 ? (double)llCount * GFX_BLIT_PIXELS / d : 0.0;
    WinReleasePS(hps);
    // The bitmap is deselected first, as one still selected cannot be deleted, and the
    // presentation space goes before the device context it is associated with.
    GpiSetBitmap(hpsBlitMemory, NULLHANDLE);
    GpiDestroyPS(hpsBlitMemory);
    hpsBlitMemory = NULLHANDLE;
    DevCloseDC(hdcMemory);
    GpiDeleteBitmap(hbm);
    WinPostMsg(hwndTest, WM_QUIT, MPVOID, MPVOID);
}
