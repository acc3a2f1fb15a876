/* Dragging the main window by its title bar with any mouse button. The frame
 * is subclassed to know whether it is maximized, the title bar to drag. */
#include "shell.h"

// Lets mouse buttons 1 to 3 drag the frame by its title bar, through two replaced window
// procedures. EnhanceFrame installs them. The frame procedure records whether the frame is
// maximized, and the bar procedure reads that flag on mouse moves. Press, move and release share
// the static variables here, so one frame is served at a time.
static HWND hwndEnhFrame = 0;
static PFNWP OldFrameProc = NULL;
static PFNWP OldBarProc = NULL;
static BOOL FrameMaximized = FALSE;
static BOOL Dragging = FALSE;
static BOOL DragMoved = FALSE;
static POINTL DragOffset = {0, 0};

ULONG EnhanceFrame(HWND hwndFrameEnh)
{
    HWND hwndBar;

    hwndEnhFrame = hwndFrameEnh;
    hwndBar = WinWindowFromID(hwndFrameEnh, FID_TITLEBAR);
    if (!hwndBar)
        return 1;
    OldFrameProc = WinSubclassWindow(hwndFrameEnh, NewFrameProc);
    if (!OldFrameProc)
        return 2;
    OldBarProc = WinSubclassWindow(hwndBar, NewBarProc);
    if (!OldBarProc) {
        // Gives the frame its former procedure back, so a failure leaves neither window
        // subclassed.
        WinSubclassWindow(hwndFrameEnh, OldFrameProc);
        return 3;
    }
    return 0;
}

MRESULT EXPENTRY NewFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_ADJUSTFRAMEPOS) {
        PSWP pswp = (PSWP)PVOIDFROMMP(mp1);
        if (pswp) {
            if (pswp->fl & SWP_MAXIMIZE)
                FrameMaximized = TRUE;
            else if (pswp->fl & (SWP_RESTORE | SWP_MINIMIZE))
                FrameMaximized = FALSE;
        }
    }
    return OldFrameProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY NewBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    POINTL ptl;

    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        DragOffset.x = SHORT1FROMMP(mp1);
        DragOffset.y = SHORT2FROMMP(mp1);
        // Bar to frame coordinates: a press at (40, 5) in a bar placed at (4, 300) gives (44,
        // 305).
        WinMapWindowPoints(hwnd, hwndEnhFrame, &DragOffset, 1);
        Dragging = TRUE;
        DragMoved = FALSE;
        WinSetCapture(HWND_DESKTOP, hwnd);
        return (MRESULT)TRUE;

    case WM_MOUSEMOVE:
        if (Dragging && !FrameMaximized) {
            // Under capture the pointer may be left of or below the bar; without the cast, -3
            // would read as 65533.
            ptl.x = (SHORT)SHORT1FROMMP(mp1);
            ptl.y = (SHORT)SHORT2FROMMP(mp1);
            DragMoved = TRUE;
            WinMapWindowPoints(hwnd, HWND_DESKTOP, &ptl, 1);
            WinSetWindowPos(hwndEnhFrame, 0, ptl.x - DragOffset.x, ptl.y - DragOffset.y, 0, 0,
                            SWP_MOVE);
            DosSleep(0);
        }
        break;

    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP:
        if (Dragging) {
            Dragging = FALSE;
            WinSetCapture(HWND_DESKTOP, 0);
            // Release without a move is a click. The press did not reach the old procedure, so
            // activation happens here.
            if (!DragMoved)
                WinSetWindowPos(hwndEnhFrame, 0, 0, 0, 0, 0, SWP_ACTIVATE);
            return (MRESULT)TRUE;
        }
        break;
    }
    return OldBarProc(hwnd, msg, mp1, mp2);
}
