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

BOOL ReadSettings(void)
{
    ULONG cb = SETTINGS_SIZE;
    BOOL fRead;

    fRead = PrfQueryProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &settings, &cb);
    /* a record of another size is not ours: keep the defaults */
    return fRead && cb == SETTINGS_SIZE;
}

/* The rectangle a minimized or maximized frame is restored to, over the
 * present one in pswp; left as it is when the platform cannot give it. */
static void QueryRestorePos(HWND hwndFrameSave, PSWP pswp)
{
    HAB habFrame = WinQueryAnchorBlock(hwndFrameSave);
    SHORT x, y;
    USHORT cx, cy;
    ERRORID erridRestore;

    WinGetLastError(habFrame); /* forget older errors */
    x = (SHORT)WinQueryWindowUShort(hwndFrameSave, QWS_XRESTORE);
    y = (SHORT)WinQueryWindowUShort(hwndFrameSave, QWS_YRESTORE);
    cx = WinQueryWindowUShort(hwndFrameSave, QWS_CXRESTORE);
    cy = WinQueryWindowUShort(hwndFrameSave, QWS_CYRESTORE);
    erridRestore = WinGetLastError(habFrame);
    if (ERRORIDERROR(erridRestore) != PMERR_OK) {
        errId("SaveSettings WinQueryWindowUShort", erridRestore);
        return;
    }
    pswp->x = x;
    pswp->y = y;
    pswp->cx = cx;
    pswp->cy = cy;
}

/* Told once, on the terminal: the window position and the priority choice
 * of this run are lost. */
static void TellSettingsNotSaved(void)
{
    static BOOL fTold = FALSE;
    CHAR szUser[1024], szSystem[1024];
    PRFPROFILE prf = {sizeof(szUser), szUser, sizeof(szSystem), szSystem};

    if (fTold)
        return;
    fTold = TRUE;
    if (!PrfQueryProfile(hab, &prf))
        strcpy(szUser, "the user profile");
    fprintf(stderr,
            "KorvEX: the settings could not be saved to %s; the window position and the "
            "benchmark priority of this run are lost.\n",
            szUser);
}

void SaveSettings(HWND hwndFrameSave)
{
    SWP swp;

    WinQueryWindowPos(hwndFrameSave, &swp);
    /* minimized or maximized: the next start shows the normal window */
    if (swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE))
        QueryRestorePos(hwndFrameSave, &swp);
    settings.x = swp.x;
    settings.y = swp.y;
    settings.cx = swp.cx;
    settings.cy = swp.cy;
    if (swp.fl & SWP_MAXIMIZE)
        settings.bMaximized = SETTINGS_MAXIMIZED;
    else if (settings.bMaximized == SETTINGS_MAXIMIZED)
        settings.bMaximized = 0;
    settings.priority = iThreadPriority;
    if (!PrfWriteProfileData(HINI_USERPROFILE, SETTINGS_APP, SETTINGS_KEY, &settings,
                             SETTINGS_SIZE))
        TellSettingsNotSaved();
}

void SaveSettingsNow(void)
{
    if (hwndFrame)
        SaveSettings(hwndFrame);
}

/* The stored place; maximized again when the frame was closed maximized,
 * with the stored rectangle as the one it is restored to. */
BOOL PlaceFrameFromSettings(HWND hwndFramePos)
{
    if (settings.bMaximized != SETTINGS_MAXIMIZED)
        return WinSetWindowPos(hwndFramePos, 0, settings.x, settings.y, settings.cx, settings.cy,
                               SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    WinSetWindowPos(hwndFramePos, 0, settings.x, settings.y, settings.cx, settings.cy,
                    SWP_SIZE | SWP_MOVE);
    return WinSetWindowPos(hwndFramePos, 0, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_SHOW | SWP_ACTIVATE);
}

/* The first start: 333 x 200 dialog units in the middle of the screen, where
 * a desktop puts a new window. */
ULONG SetFramePos(HWND hwndFramePos)
{
    POINTL aptl[2] = {{10, 10}, {333, 200}};
    HAB habFrame = WinQueryAnchorBlock(hwndFramePos);
    LONG cxScreen, cyScreen;
    ULONG rc;

    if (!WinMapDlgPoints(HWND_DESKTOP, aptl, 2, TRUE)) {
        errRC(habFrame, "WinMapDlgPoints");
        return 0;
    }
    cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (cxScreen > aptl[1].x && cyScreen > aptl[1].y) {
        aptl[0].x = (cxScreen - aptl[1].x) / 2;
        aptl[0].y = (cyScreen - aptl[1].y) / 2;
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

    case WM_CLOSE: SaveSettings(hwndFrame ? hwndFrame : WinQueryWindow(hwnd, QW_PARENT)); break;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_NOTEBOOK && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
            SetNBPage(hwnd, (PPAGESELECTNOTIFY)PVOIDFROMMP(mp2));
            return (MRESULT)0;
        }
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
