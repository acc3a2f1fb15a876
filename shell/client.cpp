/* The main window: client procedure, default placement, the settings record
 * and the start-up helpers of main. */
#include "shell.h"

#include <stdio.h>
#include <string.h>

HAB hab = 0;
HMQ hmq = 0;
HWND hwndFrame = 0;
HWND hwndClient = 0;
SETTINGSREC settings;
BOOL success = FALSE;

BOOL IsErrSwitch(const char *pszArg)
{
    static const char szSwitch[] = "/ERR";
    size_t i;

    for (i = 0; szSwitch[i]; i++) {
        char ch = pszArg[i];
        if (ch >= 'a' && ch <= 'z')
            ch = (char)(ch - 'a' + 'A');
        if (ch != szSwitch[i])
            return FALSE;
    }
    return pszArg[i] == '\0';
}

void WriteLogHeader(void)
{
    CHAR szBuffer[260];
    DATETIME dt;

    memset(szBuffer, '=', 90);
    szBuffer[90] = '\0';
    report(szBuffer);
    report("KorvEX Log File");
    DosGetDateTime(&dt);
    snprintf(szBuffer, sizeof(szBuffer), "created : %d.%d.%d  -  %d.%d", dt.day, dt.month,
             dt.year, dt.hours, dt.minutes);
    report(szBuffer);
}

BOOL ReadSettings(void)
{
    ULONG cb = SETTINGS_SIZE;
    BOOL fRead;

    fRead = PrfQueryProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &settings, &cb);
    /* a record of another size is not ours: keep the defaults */
    return fRead && cb == SETTINGS_SIZE;
}

void SaveSettings(HWND hwndFrameSave)
{
    SWP swp;

    WinQueryWindowPos(hwndFrameSave, &swp);
    settings.x = swp.x;
    settings.y = swp.y;
    settings.cx = swp.cx;
    settings.cy = swp.cy;
    settings.priority = iThreadPriority;
    PrfWriteProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &settings, SETTINGS_SIZE);
}

ULONG SetFramePos(HWND hwndFramePos)
{
    POINTL aptl[2] = { { 10, 10 }, { 333, 200 } };
    HAB habFrame = WinQueryAnchorBlock(hwndFramePos);
    ULONG rc;

    if (!WinMapDlgPoints(HWND_DESKTOP, aptl, 2, TRUE)) {
        errRC(habFrame, "WinMapDlgPoints");
        return 0;
    }
    rc = WinSetWindowPos(hwndFramePos, 0, aptl[0].x, aptl[0].y, aptl[1].x, aptl[1].y,
                         SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    if (!rc)
        errRC(habFrame, "SetFramePos WinSetWindowPos");
    return rc;
}

MRESULT EXPENTRY wpClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        /* hwndClient is not set yet: WinCreateStdWindow returns it later */
        if (!CreateNotebook(hwnd))
            return (MRESULT)TRUE;
        break;

    case WM_SIZE:
        WinSetWindowPos(WinWindowFromID(hwnd, ID_NOTEBOOK), 0, 0, 0, SHORT1FROMMP(mp2),
                        SHORT2FROMMP(mp2), SWP_SIZE | SWP_SHOW);
        break;

    case WM_CLOSE:
        SaveSettings(hwndFrame ? hwndFrame : WinQueryWindow(hwnd, QW_PARENT));
        break;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_NOTEBOOK && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
            SetNBPage(hwnd, (PPAGESELECTNOTIFY)PVOIDFROMMP(mp2));
            return (MRESULT)0;
        }
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
