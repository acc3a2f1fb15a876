/* Dialog procedures of the pages that are not built yet. */
#include "pages.h"

/* Modules page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage3)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* References page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage4)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Semaphores page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage5)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Shared memory page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage6)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Processes page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage7)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Threads page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage8)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Hardware page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage9)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* PM values page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage10)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* Devcaps page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage10_1)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

/* WPS classes page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage10_2)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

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

/* CONFIG.SYS page: not built yet; its dialog shows the template's controls only. */
KORVEX_DLGPROC(wpPage100)
{
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
