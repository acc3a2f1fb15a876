/* The graphics engine's test window host and entry points: each test gets
 * a fresh anchor block, queue, class and centred window on the calling
 * thread, and a drawing thread that ends the window's message loop. */
#include "bench/gfx/gfx.h"

#include "bench/common/benchclock.h"
#include "base/korvex.h"

// Runs one graphics test from start to end: an entry point hands its drawing routine to
// GfxRunTest, which builds the window, pumps messages until the routine posts WM_QUIT, tears the
// window down and returns gfx_result. The window thread and the drawing thread share the handles
// and the result through these globals, so two tests must not overlap. The later functions serve
// the drawing thread: gfx_calibrate repeats a run with a rescaled count until it is long enough,
// and the small helpers compute colours and positions without drawing.
HWND hwndTest;
HWND hwndTestFrame;
HAB habTest;
HMQ hmqTest;
TID tidPaint;
double gfx_result;

LONG lGfxColorInterval = GFX_FIRST_COUNT / 10;

/* the colours of the line and box tests, in turn */
static const LONG alGfxColors[6] = {CLR_BLUE, CLR_RED, CLR_PINK, CLR_GREEN, CLR_CYAN, CLR_YELLOW};

void gfx_end_program(void)
{
    // Must come first: DosExit with EXIT_PROCESS ends all threads of the process and does not
    // return.
    SaveSettingsNow();
    DosExit(EXIT_PROCESS, 1);
}

MRESULT EXPENTRY test_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HPS hps;

    switch (msg) {
    case WM_CREATE:
    case WM_COMMAND:
    // Answering 0 lets creation go on for WM_CREATE, and for WM_ERASEBACKGROUND keeps the client
    // area from being erased under the drawing thread.
    case WM_ERASEBACKGROUND: return (MRESULT)0;

    case WM_PAINT:
        // Nothing is drawn here. The begin/end pair validates the update region, so that WM_PAINT
        // does not keep coming back.
        hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
        GpiSetColor(hps, CLR_BLACK);
        GpiSetBackColor(hps, CLR_BLACK);
        GpiSetMix(hps, FM_OVERPAINT);
        GpiSetBackMix(hps, BM_OVERPAINT);
        WinEndPaint(hps);
        return (MRESULT)0;

    case WM_CLOSE: gfx_end_program(); return (MRESULT)0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

ULONG run_test_window(PFNTHREAD pfnPaint)
{
    ULONG flFrame = FCF_BORDER;
    RECTL rclDesktop, rcl;
    LONG cx, cy, x, y;
    QMSG qmsg;

    // Cleared before anything can fail, so that an abandoned test reports 0 and not the previous
    // test's rate.
    hwndTest = NULLHANDLE;
    hwndTestFrame = NULLHANDLE;
    gfx_result = 0.0;

    habTest = WinInitialize(0);
    if (!habTest)
        err("Can't get anchor block handle for background thread");
    hmqTest = WinCreateMsgQueue(habTest, 0);
    if (!hmqTest)
        err("Can't create message queue for graphics test window");
    if (!WinRegisterClass(habTest, GFX_CLASS, test_window_proc, 0, 0))
        err("GFX test error: can't register class for child test window");
    hwndTestFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, GFX_CLASS, GFX_CLASS, 0,
                                       NULLHANDLE, GFX_ID_TESTWINDOW, &hwndTest);
    if (!hwndTestFrame)
        err("Can't create graphics test window");

    WinQueryWindowRect(HWND_DESKTOP, &rclDesktop);
    rcl.xLeft = 0;
    rcl.yBottom = 0;
    rcl.xRight = GFX_CX - 1;
    rcl.yTop = GFX_CY - 1;
    // FALSE turns a client rectangle into the frame rectangle around it. The -1 above and the +1
    // below cancel out: with a border of 1 pixel, 0...639 becomes -1...640 and cx is 642, which
    // leaves a client area 640 wide.
    if (!WinCalcFrameRect(hwndTestFrame, &rcl, FALSE))
        err("Gfx test: WinCalcFrameRect() error");
    cx = rcl.xRight - rcl.xLeft + 1;
    cy = rcl.yTop - rcl.yBottom + 1;
    x = ((rclDesktop.xRight - rclDesktop.xLeft + 1) - cx) / 2;
    y = ((rclDesktop.yTop - rclDesktop.yBottom + 1) - cy) / 2;
    WinSetWindowPos(hwndTestFrame, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);

    /* without a window nothing could end the loop: the test is abandoned
     * and its rate stays 0 */
    if (!hwndTestFrame || !hmqTest)
        return 0;
    // Started only once the window has its final size and is shown, because the routine draws
    // straight into hwndTest.
    if (DosCreateThread(&tidPaint, pfnPaint, 0, 0, GFX_PAINT_STACK) != NO_ERROR) {
        err("Can't start the graphics drawing thread");
        return 0;
    }
    // WinGetMsg returns FALSE on WM_QUIT, which the drawing routine posts as its last step. Until
    // then this thread keeps serving the window while the other one draws.
    while (WinGetMsg(habTest, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(habTest, &qmsg);
    return 0;
}

void close_test_window(void)
{
    // Released in the reverse order of creation: the window needs its queue, and the queue its
    // anchor block. Destroying the frame takes the client hwndTest with it. The handles are
    // cleared, so a second call does nothing.
    if (hwndTestFrame)
        WinDestroyWindow(hwndTestFrame);
    hwndTestFrame = NULLHANDLE;
    hwndTest = NULLHANDLE;
    if (hmqTest)
        WinDestroyMsgQueue(hmqTest);
    hmqTest = NULLHANDLE;
    if (habTest)
        WinTerminate(habTest);
    habTest = NULLHANDLE;
}

/* ---- the entry points ---- */

static double GfxRunTest(PFNTHREAD pfnPaint)
{
    run_test_window(pfnPaint);
    close_test_window();
    return gfx_result;
}

double zel_gfx_dlines(void)
{
    return GfxRunTest(paint_dlines);
}
double zel_gfx_hlines(void)
{
    return GfxRunTest(paint_hlines);
}
double zel_gfx_vlines(void)
{
    return GfxRunTest(paint_vlines);
}
double zel_gfx_textrender(void)
{
    return GfxRunTest(paint_text);
}
double zel_gfx_patrect(void)
{
    return GfxRunTest(paint_patrect);
}
double zel_gfx_fillrect(void)
{
    return GfxRunTest(paint_fillrect);
}
double zel_gfx_bitblitss(void)
{
    return GfxRunTest(paint_bitblitss);
}
double zel_gfx_bitblitms(void)
{
    return GfxRunTest(paint_bitblitms);
}

/* ---- calibration, colours, paths ---- */

GFXCOUNT gfx_next_count(GFXCOUNT llCount, double dSeconds)
{
    // Also keeps a zero or tiny time out of the division below. 100 iterations in 0.05 s give
    // 10000; 100 in 0.5 s give 11 / 0.5 * 100 = 2200.
    if (dSeconds < GFX_SHORT_SECONDS)
        return llCount * 100;
    return (GFXCOUNT)((GFX_AIM_SECONDS / dSeconds) * (double)llCount);
}

GFXCOUNT gfx_calibrate(HPS hps, PFNGFXRUN pfnRun, PFNGFXRUN pfnBefore, double *pdSeconds)
{
    GFXCOUNT llCount;
    double t0, t1, d;

    llCount = GFX_FIRST_COUNT;
    // Set again here because the global still holds the interval of the previous test's last run.
    lGfxColorInterval = (LONG)(llCount / 10);
    for (;;) {
        if (pfnBefore)
            pfnBefore(hps, llCount);
        t0 = rtime();
        pfnRun(hps, llCount);
        t1 = rtime();
        d = t1 - t0;
        if (d >= GFX_FINAL_SECONDS)
            break;
        llCount = gfx_next_count(llCount, d);
        if (llCount < 1)
            llCount = 1;
        lGfxColorInterval = (LONG)(llCount / 10);
    }
    *pdSeconds = d;
    return llCount;
}

LONG gfx_cycle_color(LONG *pk, LONG *pn, LONG lInterval)
{
    LONG lColor;

    // Tests for equality, so *pk must start at or below lInterval, and lInterval must not change
    // during a run. With interval 10, ten calls return 0 and the eleventh returns a colour, so a
    // run of 100 changes colour 9 times.
    if (*pk != lInterval) {
        (*pk)++;
        return 0;
    }
    lColor = alGfxColors[*pn % 6];
    (*pn)++;
    *pk = 0;
    return lColor;
}

void gfx_blit_path(GFXCOUNT llIndex, PPOINTL pptlTarget, PPOINTL pptlSource)
{
    // The four legs add up to 337 + 157 + 337 + 157 = 988 steps. The source is the previous
    // target, one pixel behind: step 337 goes to (337, 156) from (337, 157), where step 336 ended.
    // Step 987 ends at (0, 157), the source of step 0, so the circuit closes. A square of 303
    // stays inside the window, as 337 + 303 = 640 and 157 + 303 = 460.
    LONG i = (LONG)(llIndex % GFX_CIRCUIT);

    if (i < 337) { /* right: x = 1 ... 337 */
        pptlTarget->x = 1 + i;
        pptlTarget->y = 157;
        pptlSource->x = pptlTarget->x - 1;
        pptlSource->y = 157;
    } else if (i < 337 + 157) { /* down: y = 156 ... 0 */
        pptlTarget->x = 337;
        pptlTarget->y = 156 - (i - 337);
        pptlSource->x = 337;
        pptlSource->y = pptlTarget->y + 1;
    } else if (i < 337 + 157 + 337) { /* left: x = 336 ... 0 */
        pptlTarget->x = 336 - (i - 494);
        pptlTarget->y = 0;
        pptlSource->x = pptlTarget->x + 1;
        pptlSource->y = 0;
    } else { /* up: y = 1 ... 157 */
        pptlTarget->x = 0;
        pptlTarget->y = 1 + (i - 831);
        pptlSource->x = 0;
        pptlSource->y = pptlTarget->y - 1;
    }
}

void gfx_text_position(GFXCOUNT llIndex, LONG *plOffset, LONG lH, PPOINTL pptl)
{
    /* kept below the wrap, so that a long run cannot overflow it */
    *plOffset = (*plOffset + lH + 3) % (GFX_CY - 3 * lH);
    pptl->x = (LONG)(llIndex % 29) + 3;
    pptl->y = GFX_CY - 2 * lH - *plOffset;
}
