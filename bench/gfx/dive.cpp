/* The DIVE window host, the entry points and the video memory check. The
 * host runs on the page's worker: its own anchor block for the test, the
 * worker's queue for the window and its message loop. */
#include "bench/gfx/dive.h"

#include "bench/gfx/gfx.h"
#include "base/korvex.h"

#include <os2/bsedev.h>
#include <string.h>

HWND hwndDive, hwndDiveFrame;
HAB bkHab;
TID tidDive;
DIVE_CAPS DiveCaps;
PBYTE pbFrameBuffer;
double dive_result;

MRESULT EXPENTRY dive_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return test_window_proc(hwnd, msg, mp1, mp2);
}

ULONG dive_RunWindow(PFNTHREAD pfnPaint)
{
    ULONG flFrame = FCF_TASKLIST;
    RECTL rcl;
    QMSG qmsg;

    err("dive initialize");
    hwndDive = NULLHANDLE;
    hwndDiveFrame = NULLHANDLE;
    dive_result = 0.0;

    bkHab = WinInitialize(0);
    if (!bkHab)
        err("can't get anchor block handle for background thread");
    if (!WinRegisterClass(bkHab, DIVE_CLASS, dive_window_proc, 0, 0))
        err("dIVE test error: can't register class for child test window");
    hwndDiveFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, DIVE_CLASS, DIVE_TITLE, 0,
                                       NULLHANDLE, DIVE_ID_WINDOW, &hwndDive);
    if (!hwndDiveFrame)
        err("Can't create dive test window");
    if (!WinQueryWindowRect(HWND_DESKTOP, &rcl))
        err("Can't query dive window rects");
    if (!WinSetWindowPos(hwndDiveFrame, HWND_TOP, rcl.xLeft, rcl.yBottom,
                         rcl.xRight - rcl.xLeft + 1, rcl.yTop - rcl.yBottom + 1,
                         SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE))
        err("Can't set dive window");

    /* without a window nothing could end the loop: the test is abandoned
     * and its result stays 0 */
    if (!hwndDiveFrame)
        return 0;
    if (DosCreateThread(&tidDive, pfnPaint, 0, 0, DIVE_PAINT_STACK) != NO_ERROR) {
        err("Can't create dive thread");
        return 0;
    }
    while (WinGetMsg(bkHab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(bkHab, &qmsg);
    /* a routine whose DiveOpen failed ends the loop early and goes on to
     * its end: its result is read only after that */
    DosWaitThread(&tidDive, DCWW_WAIT);
    return 0;
}

void dive_CloseWindow(void)
{
    if (hwndDiveFrame)
        WinDestroyWindow(hwndDiveFrame);
    hwndDiveFrame = NULLHANDLE;
    hwndDive = NULLHANDLE;
    /* the worker's own anchor block and queue stay */
    if (bkHab)
        WinTerminate(bkHab);
    bkHab = NULLHANDLE;
}

static double DiveRunTest(PFNTHREAD pfnPaint)
{
    dive_RunWindow(pfnPaint);
    dive_CloseWindow();
    return dive_result;
}

double zel_dive_bw(void)
{
    return DiveRunTest(paint_videobw);
}
double zel_dive_ms12(void)
{
    return DiveRunTest(paint_ms12);
}
double zel_dive_rot(void)
{
    return DiveRunTest(paint_rot);
}
double zel_dive_tilt(void)
{
    return DiveRunTest(paint_tilt);
}

BOOL bCheckVideoMemory(LONG lRequiredMB)
{
    HFILE hf;
    ULONG ulAction, cbParm, cbData, ulBytes;
    BYTE bParm = 0;
    BYTE abData[8] = {0};
    APIRET rc;

    rc = DosOpen("OEMHLP$", &hf, &ulAction, 0, 0,
                 OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                 OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL);
    if (rc != NO_ERROR) {
        ErrorBox("Error %d opening oemhlp$", (int)rc);
        return FALSE;
    }
    cbParm = sizeof(bParm);
    cbData = sizeof(abData);
    rc = DosDevIOCtl(hf, IOCTL_OEMHLP, OEMHLP_QUERYVIDEOMEMORY, &bParm, sizeof(bParm), &cbParm,
                     abData, sizeof(abData), &cbData);
    if (rc != NO_ERROR) {
        ErrorBox("Error %d using ioctl on $", (int)rc);
        DosClose(hf);
        return FALSE;
    }
    memcpy(&ulBytes, abData + 4, sizeof(ulBytes));
    DosClose(hf);
    return lRequiredMB <= (LONG)(ulBytes / 1024 / 1024);
}
