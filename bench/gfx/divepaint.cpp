/* The DIVE drawing routines and the frames they draw. Each routine takes the
 * screen's capabilities, opens a screen instance, holds the frame buffer for
 * the desktop, saves what the screen shows and animates that image. */
#include "bench/gfx/dive.h"

#include "bench/common/benchclock.h"
#include "base/korvex.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* texts of one routine's preparation */
typedef struct _DIVETEXTS {
    PCSZ pszRunning;
    PCSZ pszCaps2;   /* the second DiveQueryCaps failed */
    PCSZ pszOpen;    /* DiveOpen failed */
    PCSZ pszAcquire; /* DiveAcquireFrameBuffer failed */
    PCSZ pszMemory;  /* no memory for the saved image */
    BOOL fBandwidth; /* the bandwidth routine's further traces */
} DIVETEXTS;

static const DIVETEXTS dtBandwidth = {"running dive - BW",
                                      "error in 2. call to DiveQueryCaps",
                                      "error in diveopen",
                                      "error in DiveAcquireFrameBuffer",
                                      "can't get memory for copy of frame buffer",
                                      TRUE};
static const DIVETEXTS dtFps = {"running dive MS",
                                "Error in 2. call to DiveQueryCaps",
                                "error in DiveOpen() call",
                                "error in DiveAcquireFrameBuffer",
                                "Can't get memory for copy of frame buffer",
                                FALSE};
static const DIVETEXTS dtTilt = {"running dive - tilt",
                                 "error in 2. call to DiveQueryCaps",
                                 "Error in DiveOpen() call",
                                 "Error in DiveAcquireFrameBuffer()",
                                 "Can't get memory for copy of frame buffer",
                                 FALSE};
static const DIVETEXTS dtRot = {"running dive- rot",
                                "error in 2. call to DiveQueryCaps",
                                "error in DiveOpen call",
                                "error in DiveAcquireFrameBuffer",
                                "can't get memory for copy of frame buffer",
                                FALSE};

/* the test under way: one at a time, on its drawing thread */
static HDIVE hDive;
// These record how far DivePrepare got, so that DiveFinish releases only what was obtained and
// posts WM_QUIT only if it has not been posted yet.
static BOOL fDiveOpen, fDiveAcquired, fDiveQuitPosted;
// Heap copy of the screen taken by DivePrepare and freed by DiveFinish. Scroll, restore and
// rotation frames read from it, so they do not build on one another.
static PBYTE pbSaved;
// Taken from DiveCaps by DivePrepare; the PFNDIVERUN callbacks receive only a count and find the
// geometry here.
static ULONG ulLines, ulScanBytes;
static BOOL fTraceFrames; /* the bandwidth run's trace after every frame */

// pszFormat must take exactly one long long argument. Text beyond 127 characters is cut off by
// snprintf.
static void trace(const char *pszFormat, long long llValue)
{
    CHAR szBuffer[128];

    // Leaves before any formatting, which matters because RunScroll can call this once per frame
    // inside a timed run.
    if (!bErrorOut)
        return;
    snprintf(szBuffer, sizeof(szBuffer), pszFormat, llValue);
    err(szBuffer);
}

/* ---- frames ---- */

ULONG dive_scroll_lines(DIVECOUNT llFrame, ULONG ulV)
{
    // With one line the modulus below would be a division by zero.
    if (ulV < 2)
        return 0;
    // On 480 lines, frame 0 gives 1, frame 478 gives 479 and frame 479 gives 1 again. The result
    // is neither 0 nor ulV, so both copies in dive_scroll_frame have something to move.
    return (ULONG)(llFrame % (DIVECOUNT)(ulV - 1)) + 1;
}

void dive_scroll_frame(PBYTE pbDst, const BYTE *pbSrc, ULONG ulV, ULONG ulS, DIVECOUNT llFrame)
{
    size_t cbTail = (size_t)dive_scroll_lines(llFrame, ulV) * ulS;
    size_t cbAll = (size_t)ulV * ulS;

    /* the last k lines first, the first V - k behind them: V x S bytes */
    memcpy(pbDst, pbSrc + (cbAll - cbTail), cbTail);
    memcpy(pbDst + cbTail, pbSrc, cbAll - cbTail);
}

void dive_rot_frame(PBYTE pbDst, const BYTE *pbSrc, ULONG ulV, ULONG ulS, double a)
{
    LONG lHalf = (LONG)(ulV / 2);
    // Truncated toward zero: with 480 lines and a = 1.0, 240 * 0.5403 gives h = 129, so the image
    // takes 258 lines. The sign tells which way up it is drawn.
    LONG h = (LONG)(lHalf * cos(a));
    BOOL fUpsideDown = h < 0;
    size_t cbBand;
    LONG j, lSource;

    if (fUpsideDown)
        h = -h;
    // Size of one blank band. Rounding down to a multiple of 16 bytes keeps both memsets inside
    // their bands.
    cbBand = ((size_t)(lHalf - h) * ulS) & ~(size_t)15;
    memset(pbDst, 0, cbBand);
    // When the image is edge-on h is 0 and the loop does not run, so the divisions by 2 * h are
    // not reached.
    for (j = 0; j < 2 * h; j++) {
        lSource = fUpsideDown ? (LONG)(((long long)(2 * h - 1 - j) * ulV) / (2 * h))
                              : (LONG)(((long long)j * ulV) / (2 * h));
        memcpy(pbDst + (size_t)(j + lHalf - h) * ulS, pbSrc + (size_t)lSource * ulS, ulS);
    }
    memset(pbDst + (size_t)(lHalf + h) * ulS, 0, cbBand);
}

// Works on its own output: each call distorts what the previous one left, so the effect grows from
// frame to frame. Columns are shifted first, then the resulting rows. Pixels with no source inside
// the image keep their old value.
void dive_tilt_frame(PBYTE pb, ULONG ulColumns, ULONG ulV, ULONG ulPixel, ULONG ulS)
{
    LONG cx, cy, x, y, r, L, q;
    size_t cbRow;
    PBYTE pbRow;

    /* the shifts grow from the middle to DIVE_TILT_SHIFT at the edges */
    if (ulColumns < 2 || ulV < 2 || ulPixel == 0 || (size_t)ulColumns * ulPixel > ulS)
        return;
    // The check above guarantees at least two columns and lines, so cx and cy are at least 1 and
    // can serve as divisors.
    cx = (LONG)ulColumns / 2;
    cy = (LONG)ulV / 2;
    cbRow = (size_t)ulColumns * ulPixel;
#define PEL(x, r) (pb + (size_t)(r)*ulS + (size_t)(x)*ulPixel)
    for (x = 0; x < cx; x++) { /* left half up */
        // x - cx is negative here, hence the negation: with cx = 320, column 0 gives L = 20,
        // column 160 gives 10 and the columns next to the middle give 0.
        L = -((x - cx) * DIVE_TILT_SHIFT / cx);
        // Runs top down because the source lies L lines below; the other direction would read
        // pixels already overwritten.
        for (r = 0; r + L < (LONG)ulV; r++)
            memcpy(PEL(x, r), PEL(x, r + L), ulPixel);
    }
    for (x = cx; x < (LONG)ulColumns; x++) { /* right half down */
        L = (x - cx) * DIVE_TILT_SHIFT / cx;
        // Runs bottom up for the mirrored reason: the source lies above. Stopping at r = L keeps r
        // - L from going negative, and columns with no shift are skipped.
        for (r = (LONG)ulV - 1; r >= L && L > 0; r--)
            memcpy(PEL(x, r), PEL(x, r - L), ulPixel);
    }
#undef PEL
    for (y = 0; y < (LONG)ulV; y++) {
        pbRow = pb + (size_t)y * ulS;
        q = (y < cy ? cy - y : y - cy) * DIVE_TILT_SHIFT / cy;
        // A shift as wide as the row leaves nothing to move, and the unsigned length cbRow - q *
        // ulPixel would wrap if it were wider.
        if ((size_t)q * ulPixel >= cbRow || q == 0)
            continue;
        // Source and destination overlap within the row, so these moves need memmove.
        if (y < cy) /* upper half right */
            memmove(pbRow + (size_t)q * ulPixel, pbRow, cbRow - (size_t)q * ulPixel);
        else /* lower half left */
            memmove(pbRow, pbRow + (size_t)q * ulPixel, cbRow - (size_t)q * ulPixel);
    }
}

/* ---- counts ---- */

/* Timed runs from DIVE_FIRST_COUNT frames on until one lasts dFinal
 * seconds: a run under DIVE_SHORT_SECONDS multiplies the count by
 * llShortFactor, any other is rescaled to last dAim seconds. */
static DIVECOUNT DiveGrowCount(PFNDIVERUN pfnRun, double dFinal, DIVECOUNT llShortFactor,
                               double dAim, double *pdSeconds)
{
    DIVECOUNT llCount = DIVE_FIRST_COUNT;
    double t0, d;

    // For dive_calibrate, 10 frames in 0.05 s become 1000; if those take 5 s, 11 / 5 * 1000 gives
    // 2200, and a run of 11 s ends the loop. The count is changed only after the test, so the
    // count returned is the one that was timed.
    for (;;) {
        t0 = dtime();
        pfnRun(llCount);
        d = dtime() - t0;
        if (d >= dFinal)
            break;
        // Also catches a run the clock measures as 0, which must not reach the division below.
        // Both callers aim 10% beyond their final time, so rescaling still raises the count: 10
        // frames become at least 11.
        if (d < DIVE_SHORT_SECONDS)
            llCount *= llShortFactor;
        else
            llCount = (DIVECOUNT)((dAim / d) * (double)llCount);
        if (llCount < 1)
            llCount = 1;
    }
    *pdSeconds = d;
    return llCount;
}

DIVECOUNT dive_calibrate(PFNDIVERUN pfnRun, double *pdSeconds)
{
    return DiveGrowCount(pfnRun, DIVE_FINAL_SECONDS, 100, DIVE_AIM_SECONDS, pdSeconds);
}

DIVECOUNT dive_warm_up(PFNDIVERUN pfnRun, double *pdSeconds)
{
    return DiveGrowCount(pfnRun, DIVE_WARM_SECONDS, 10, DIVE_WARM_AIM, pdSeconds);
}

DIVECOUNT dive_rot_rate(DIVECOUNT llFrames, double dSeconds)
{
    // 500 frames in 1.25 s give 400. dive_warm_up returns only runs of at least DIVE_WARM_SECONDS,
    // so its seconds are never 0 here.
    DIVECOUNT n = (DIVECOUNT)((double)llFrames / dSeconds);

    /* under one frame a second: one step a frame all the same */
    return n < 1 ? 1 : n;
}

/* ---- the routines ---- */

static void RunScroll(DIVECOUNT llCount)
{
    DIVECOUNT i;

    for (i = 0; i < llCount; i++) {
        // i starts at 0 in each run, so every timed run repeats the same sequence of shifts.
        dive_scroll_frame(pbFrameBuffer, pbSaved, ulLines, ulScanBytes, i);
        if (fTraceFrames)
            trace("running first loop memcpy : %lld", i);
    }
}

// Copies the saved image unchanged, so the warm-up loads the frame buffer while the picture stays
// as it was.
static void RunRestore(DIVECOUNT llCount)
{
    DIVECOUNT i;

    for (i = 0; i < llCount; i++)
        memcpy(pbFrameBuffer, pbSaved, (size_t)ulLines * ulScanBytes);
}

static void QueryCaps(const DIVETEXTS *pdt)
{
    ULONG rc;

    // Clears pFormatData as well, so DiveFinish can free it even if no format buffer was
    // allocated. It also leaves the resolution at 0 should the query fill in nothing.
    memset(&DiveCaps, 0, sizeof(DiveCaps));
    if (pdt->fBandwidth)
        err("success : memset 1");
    DiveCaps.ulStructLen = DIVE_CAPS_LENGTH;
    DiveCaps.ulFormatLength = 0;
    rc = DiveQueryCaps(&DiveCaps, DIVE_BUFFER_SCREEN);
    if (rc == 0)
        err("error in call to DiveQueryCaps");
    else if (pdt->fBandwidth)
        err("success : dive query caps 1");
    // The first call offered no room for format data; the second passes a buffer of the length
    // reported. DiveFinish frees it.
    if (rc == DIVE_ERR_INSUFFICIENT_LENGTH) {
        DiveCaps.pFormatData = calloc(1, DiveCaps.ulFormatLength ? DiveCaps.ulFormatLength : 1);
        if (!DiveCaps.pFormatData || DiveQueryCaps(&DiveCaps, DIVE_BUFFER_SCREEN) != 0)
            err(pdt->pszCaps2);
    }
}

/* The common preparation; FALSE when there is no frame buffer or no saved
 * image to work with, and then nothing is drawn. */
static BOOL DivePrepare(const DIVETEXTS *pdt)
{
    RECTL rcl;
    size_t cbFrame;

    // The state is static and shared by all four tests, so whatever the last one left is reset
    // first.
    hDive = 0;
    fDiveOpen = fDiveAcquired = fDiveQuitPosted = FALSE;
    pbFrameBuffer = NULL;
    pbSaved = NULL;
    err(pdt->pszRunning);
    QueryCaps(pdt);
    ulLines = DiveCaps.ulVerticalResolution;
    ulScanBytes = DiveCaps.ulScanLineBytes;

    if (DiveOpen(&hDive, FALSE, &pbFrameBuffer) != DIVE_SUCCESS) {
        // Ends the message loop in dive_RunWindow, which then waits for this thread. Preparation
        // carries on, and the unset fDiveAcquired makes it return FALSE below.
        WinPostMsg(hwndDive, WM_QUIT, NULL, NULL);
        fDiveQuitPosted = TRUE;
        err(pdt->pszOpen);
        pbFrameBuffer = NULL;
    } else {
        fDiveOpen = TRUE;
        if (pdt->fBandwidth)
            err("success : diveopen");
    }
    if (pdt->fBandwidth)
        err(pbFrameBuffer ? "alloced framebuffer : ok" : "can't alloc framebuffer");

    WinQueryWindowRect(HWND_DESKTOP, &rcl);
    if (pdt->fBandwidth)
        err("win query window rectl");
    if (fDiveOpen && DiveAcquireFrameBuffer(hDive, &rcl) == DIVE_SUCCESS) {
        fDiveAcquired = TRUE;
        if (pdt->fBandwidth)
            err("success : DiveAcquireFrameBuffer");
    } else if (fDiveOpen) {
        err(pdt->pszAcquire);
    }

    cbFrame = (size_t)ulLines * ulScanBytes;
    if (pdt->fBandwidth)
        trace("framesize : %lld", (long long)cbFrame);
    // cbFrame is 0 when the capabilities gave no lines or no scan line length.
    if (!fDiveAcquired || !pbFrameBuffer || cbFrame == 0)
        return FALSE;
    pbSaved = (PBYTE)malloc(cbFrame);
    if (!pbSaved) {
        err(pdt->pszMemory);
        return FALSE;
    }
    if (pdt->fBandwidth)
        err("got memory for copy of frame buffer");
    // Must come after the acquire and before the first frame, so that the copy holds the untouched
    // screen.
    memcpy(pbSaved, pbFrameBuffer, cbFrame);
    if (pdt->fBandwidth)
        err("memcpy frame buffer ok ");
    return TRUE;
}

// Every routine ends here, whether or not DivePrepare succeeded. The order matters: the frame
// buffer is given back before the instance is closed, and WM_QUIT comes last because the host
// destroys the window after its loop ends.
static void DiveFinish(const DIVETEXTS *pdt, double dResult)
{
    dive_result = dResult;
    if (pdt->fBandwidth)
        err("dive deacquire FB ");
    if (fDiveAcquired)
        DiveDeacquireFrameBuffer(hDive);
    if (pdt->fBandwidth)
        err("dive close");
    if (fDiveOpen)
        DiveClose(hDive);
    if (pdt->fBandwidth)
        err("free data");
    free(DiveCaps.pFormatData);
    DiveCaps.pFormatData = NULL;
    free(pbSaved);
    pbSaved = NULL;
    pbFrameBuffer = NULL;
    /* once: after a failed DiveOpen the loop has had its WM_QUIT */
    if (!fDiveQuitPosted)
        WinPostMsg(hwndDive, WM_QUIT, NULL, NULL);
}

/* Bytes per second of calibrated scroll frames; the final run's frames and
 * seconds go to *pllFrames and *pd. */
static double ScrollRate(BOOL fTrace, DIVECOUNT *pllFrames, double *pd)
{
    // RunScroll sees only a count, so the choice is passed through this static and cleared again
    // after the runs.
    fTraceFrames = fTrace;
    *pllFrames = dive_calibrate(RunScroll, pd);
    fTraceFrames = FALSE;
    // 480 lines of 2560 bytes, 1000 frames in 10 s, give 122,880,000. The factors are converted
    // first, so the product is not formed in integers.
    return (double)ulLines * (double)ulScanBytes * (double)*pllFrames / *pd;
}

void paint_videobw(ULONG)
{
    // The starting zeros are what the traces below print when preparation fails.
    double dResult = 0.0, d = 0.0;
    DIVECOUNT llFrames = 0;

    if (DivePrepare(&dtBandwidth))
        dResult = ScrollRate(TRUE, &llFrames, &d);
    trace("result frames : %lld ", llFrames);
    trace("result scanlen : %lld ", ulScanBytes);
    trace("result sh : %lld ", ulLines);
    trace("result time diff : %lld ", (long long)(d * 1000.0)); /* in ms */
    trace("found result : %lld ", (long long)dResult);          /* bytes per second */
    DiveFinish(&dtBandwidth, dResult);
}

void paint_ms12(ULONG)
{
    double dResult = 0.0, d;
    DIVECOUNT llFrames;

    if (DivePrepare(&dtFps))
        dResult = ScrollRate(FALSE, &llFrames, &d);
    DiveFinish(&dtFps, dResult);
}

void paint_rot(ULONG)
{
    double dResult = 0.0, d, dStart, dEnd, a, dStep;
    DIVECOUNT llFrames;

    if (DivePrepare(&dtRot)) {
        llFrames = dive_warm_up(RunRestore, &d);
        // At a rate of 400 the step is 0.35 / 400 = 0.000875 radians, so the full turn below takes
        // 7181 frames.
        dStep = DIVE_ROT_STEP / (double)dive_rot_rate(llFrames, d);
        llFrames = 0;
        dStart = dtime();
        for (a = 0.0; a < 2.0 * M_PI; a += dStep) {
            dive_rot_frame(pbFrameBuffer, pbSaved, ulLines, ulScanBytes, a);
            llFrames++;
        }
        dEnd = dtime();
        // Without measurable time the result stays 0 instead of dividing by zero.
        if (dEnd > dStart)
            dResult = (double)llFrames / (dEnd - dStart);
    }
    DiveFinish(&dtRot, dResult);
}

void paint_tilt(ULONG)
{
    double dResult = 0.0, d, dStart, dEnd;
    ULONG ulPixel, ulColumns, i;

    if (DivePrepare(&dtTilt)) {
        // The measured count and seconds are not used; the run warms up and leaves the saved image
        // on the screen for the first tilt frame.
        dive_warm_up(RunRestore, &d);
        /* the screen's own mode, held inside the scan line */
        ulPixel = DiveCaps.ulDepth >= 8 ? DiveCaps.ulDepth / 8 : 1;
        ulColumns = DiveCaps.ulHorizontalResolution;
        // dive_tilt_frame draws nothing if a row is longer than the scan line, so the columns are
        // cut to what fits.
        if ((size_t)ulColumns * ulPixel > ulScanBytes)
            ulColumns = ulScanBytes / ulPixel;
        dStart = dtime();
        for (i = 0; i < DIVE_TILT_FRAMES; i++)
            dive_tilt_frame(pbFrameBuffer, ulColumns, ulLines, ulPixel, ulScanBytes);
        dEnd = dtime();
        if (dEnd > dStart)
            dResult = DIVE_TILT_FRAMES / (dEnd - dStart);
    }
    DiveFinish(&dtTilt, dResult);
}
