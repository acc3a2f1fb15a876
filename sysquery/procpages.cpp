/* What the snapshot pages share: their Log lines and the list-page dialog
 * procedure. */
#include "sysquery/procpages.h"

#include "base/pages.h"

#include <stdarg.h>
#include <stdio.h>

void ReportRow(const char *pszFormat, ...)
{
    CHAR szLine[LOG_LINE_SIZE];
    va_list args;

    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    report(szLine);
}

MRESULT SnapshotPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG idCnr, ULONG ulType,
                         PFNPAGEACTION pfnRefresh, PFNPAGEACTION pfnLog)
{
    switch (msg) {
    case WM_INITDLG:
        initContainer(WinWindowFromID(hwnd, idCnr), ulType);
        pfnRefresh(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        PlaceContainer(hwnd, idCnr, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        /* Log is N002, Refresh N004 of the container's N001 */
        if (SHORT1FROMMP(mp1) == idCnr + 1)
            pfnLog(hwnd);
        else if (SHORT1FROMMP(mp1) == idCnr + 3)
            pfnRefresh(hwnd);
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
