/* KorvEX: start-up, message loop and teardown. */
#include "shell.h"

#ifdef KORVEX_NO_DIVE
#define KORVEX_PROGRAM_NAME "korvex_nod"
#else
#define KORVEX_PROGRAM_NAME "korvex"
#endif

int main(int argc, char *argv[])
{
    ULONG flFrame = FRAME_FLAGS;
    QMSG qmsg;
    BOOL fClrWheel = FALSE;

    /* --help and --version end here, before anything is touched */
    if (argc > 1 && InfoSwitch(KORVEX_PROGRAM_NAME, argv[1]))
        return 0;

    /* 1. the one switch, first argument only */
    if (argc > 1 && IsErrSwitch(argv[1]))
        bErrorOut = TRUE;

    /* 2. a fresh error log on every start; one of someone else stays */
    ClearErrorLog();

    /* 3. report-log header */
    WriteLogHeader();

    /* 4. settings record */
    success = ReadSettings();
    iThreadPriority = success ? settings.priority : 2;

    /* 5. PM */
    hab = WinInitialize(0);
    if (!hab) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        err("WinInitialize failed!");
    }

    /* 6. message queue */
    if (hab) {
        hmq = WinCreateMsgQueue(hab, 0);
        if (!hmq) {
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            errRC(hab, "WinCreateMsgQueue");
        }
    }

    /* 7. window classes */
    if (hmq) {
        WinRegisterClass(hab, "KorvEX", wpClient, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
        fClrWheel = WinRegisterClass(hab, "ClrWheel", ClrWheelWndProc,
                                     CS_CLIPCHILDREN | CS_SYNCPAINT | CS_SIZEREDRAW, 16);
        if (!fClrWheel)
            errRC(hab, "WinRegisterClass");
    }

    /* 8. main window; its client creates the notebook and the pages */
    if (fClrWheel)
        hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, "KorvEX", NULL, 0, 0, ID_ICON,
                                       &hwndClient);

    /* 9. placement, first page, title */
    if (hwndFrame) {
        EnhanceFrame(hwndFrame);
        if (success)
            PlaceFrameFromSettings(hwndFrame);
        else
            SetFramePos(hwndFrame);
        if (TurnToFirstPage(hwndClient))
            WinSetWindowText(hwndFrame, KORVEX_TITLE);
    }

    /* 10. message loop; WM_CLOSE of the client ends it */
    if (hwndFrame) {
        while (WinGetMsg(hab, &qmsg, 0, 0, 0))
            WinDispatchMsg(hab, &qmsg);
    }

    /* 11. teardown; running benchmark workers end with the process */
    if (hwndFrame)
        WinDestroyWindow(hwndFrame);
    if (hmq)
        WinDestroyMsgQueue(hmq);
    if (hab)
        WinTerminate(hab);
    return 0;
}
