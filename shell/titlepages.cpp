/* The title page (dialog 900) and the About page (dialog 60000) with the
 * priority choice for benchmark workers. */
#include "shell.h"
#include "base/pages.h"

#define ID_RB_IDLE     60004
#define ID_RB_REGULAR  60005
#define ID_RB_TIMECRIT 60006

/* 1 idle, 2 regular, 3 time-critical; read from the settings at start-up */
ULONG iThreadPriority = 2;

KORVEX_DLGPROC(wpPage0)
{
    switch (msg) {
    case WM_INITDLG: return (MRESULT)TRUE;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

KORVEX_DLGPROC(wpPage1000)
{
    ULONG id;

    switch (msg) {
    case WM_INITDLG:
        for (id = ID_RB_IDLE; id <= ID_RB_TIMECRIT; id++)
            WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
        if (iThreadPriority >= 1 && iThreadPriority <= 3)
            WinSendDlgItemMsg(hwnd, ID_RB_IDLE + iThreadPriority - 1, BM_SETCHECK, MPFROMSHORT(1),
                              MPVOID);
        return (MRESULT)TRUE;

    case WM_CONTROL:
        if (SHORT2FROMMP(mp1) == BN_CLICKED) {
            switch (SHORT1FROMMP(mp1)) {
            case ID_RB_IDLE: iThreadPriority = 1; break;
            case ID_RB_REGULAR: iThreadPriority = 2; break;
            case ID_RB_TIMECRIT: iThreadPriority = 3; break;
            }
        }
        return (MRESULT)0;

    case WM_ADJUSTWINDOWPOS:
        /* the page keeps its dialog-unit layout */
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
