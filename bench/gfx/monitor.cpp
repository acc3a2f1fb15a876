/* The monitor pictures' window host: a window over the whole desktop on
 * the calling (main) thread, with a second anchor block on it and a nested
 * message loop that ends when a key is pressed in the picture. */
#include "bench/gfx/monitor.h"

#include "bench/gfx/gfx.h"
#include "base/korvex.h"

HWND hwndMonitor;
HWND hwndMonitorFrame;
HAB habMonitor;
TID tidMonitor;

/* posted when the picture has been closed; the drawing thread waits on it */
static HEV hevMonitorClosed;

/* The graphics test window's procedure, and any key closes the picture. */
MRESULT EXPENTRY MonitorWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CHAR) {
        WinPostMsg(hwndMonitor, WM_QUIT, MPVOID, MPVOID);
        return (MRESULT)0;
    }
    return test_window_proc(hwnd, msg, mp1, mp2);
}

BOOL monitor_PauseOrClosed(ULONG ulMs)
{
    return DosWaitEventSem(hevMonitorClosed, ulMs) == NO_ERROR;
}

void monitor_RunWindow(PFNTHREAD pfnPicture)
{
    ULONG flFrame = FCF_BORDER;
    RECTL rcl;
    QMSG qmsg = {};
    BOOL fDrawing = FALSE;

    hwndMonitor = NULLHANDLE;
    hwndMonitorFrame = NULLHANDLE;

    habMonitor = WinInitialize(0);
    if (!habMonitor)
        err("Can't get anchor block handle for background thread");
    if (!WinRegisterClass(habMonitor, MONITOR_CLASS, MonitorWindowProc, 0, 0))
        err("GFX test error: can't register class for child test window");
    hwndMonitorFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, MONITOR_CLASS, MONITOR_CLASS,
                                          0, NULLHANDLE, MONITOR_ID_WINDOW, &hwndMonitor);
    if (!hwndMonitorFrame)
        err("Can't create graphics test window");
    /* activated too, so that the key that closes it reaches it */
    WinQueryWindowRect(HWND_DESKTOP, &rcl);
    WinSetWindowPos(hwndMonitorFrame, HWND_TOP, 0, 0, rcl.xRight, rcl.yTop,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);

    /* without a window no key could end the loop */
    if (!hwndMonitorFrame)
        return;
    if (DosCreateEventSem(NULL, &hevMonitorClosed, 0, FALSE) != NO_ERROR)
        err("Can't create the monitor picture's semaphore");
    else if (DosCreateThread(&tidMonitor, pfnPicture, 0, 0, MONITOR_STACK) != NO_ERROR)
        err("Can't start the monitor drawing thread");
    else
        fDrawing = TRUE;

    while (WinGetMsg(habMonitor, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(habMonitor, &qmsg);

    /* the drawing thread ends before its window goes */
    if (fDrawing) {
        DosPostEventSem(hevMonitorClosed);
        DosWaitThread(&tidMonitor, DCWW_WAIT);
    }
    if (hevMonitorClosed)
        DosCloseEventSem(hevMonitorClosed);
    hevMonitorClosed = NULLHANDLE;

    /* a WM_QUIT that was not the picture's ends the program's own loop */
    if (qmsg.msg == WM_QUIT && qmsg.hwnd != hwndMonitor)
        WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
}

/* Only one picture at a time: a press that reaches the page while one is
 * shown (its nested loop serves the page too) is ignored. */
static BOOL fMonitorShowing;

static void MonitorRun(PFNTHREAD pfnPicture)
{
    if (fMonitorShowing)
        return;
    fMonitorShowing = TRUE;
    monitor_RunWindow(pfnPicture);
    if (hwndMonitorFrame)
        WinDestroyWindow(hwndMonitorFrame);
    hwndMonitorFrame = NULLHANDLE;
    hwndMonitor = NULLHANDLE;
    if (habMonitor)
        WinTerminate(habMonitor);
    habMonitor = NULLHANDLE;
    fMonitorShowing = FALSE;
}

void monitor_TestPicture(void)
{
    MonitorRun(TestPicture);
}
void monitor_TestMoire(void)
{
    MonitorRun(TestPictureMoire);
}
void monitor_TestWhite(void)
{
    MonitorRun(TestPictureWhite);
}
void monitor_TestPump(void)
{
    MonitorRun(TestPicturePump);
}
void monitor_TestLines(void)
{
    MonitorRun(TestPictureLines);
}
