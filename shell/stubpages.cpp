/* Dialog procedures of the pages that are not built yet. */
#include "pages.h"

/* Drive Info 1 page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage11)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Drive Info 2 page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage11_1)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Diskbench page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage12)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Diskbench 1 page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage12_1)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Diskbench 2 page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage12_2)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Diskbench 3 page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage12_3)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Dive bench page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage17)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Monitor page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage30)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
