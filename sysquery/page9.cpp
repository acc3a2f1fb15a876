/* Hardware page: "Log" runs the resource report RMVIEW.EXE three times with
 * its standard output in a pipe, and writes what it printed to the error
 * log. The container, "Refresh" and the status text have no function. */
#include "sysquery/page9.h"

#include "shell/korvex.h"
#include "shell/pages.h"

#include <string.h>

#define HW_RULE_LENGTH 92
#define HW_STDOUT 1

typedef struct _HwRunDef {
    PCSZ pszArgs;
} HwRunDef;

/* hardware, interrupts, DMA channels */
static const HwRunDef ahrRuns[] = {
    { " /HW " },
    { " /IRQ " },
    { " /DMA " },
};

static const CHAR szProgram[] = "RMVIEW";
static const CHAR szProgramFile[] = "RMVIEW.EXE";
/* the child's environment: empty */
static const CHAR achEnvironment[2] = { '\0', '\0' };

static CHAR szHwText[HW_TEXT_SIZE];
static CHAR achRead[HW_READ_SIZE];
static CHAR szFailName[260];

ULONG AppendHwText(PSZ pszText, ULONG cchText, const CHAR *pchRead, ULONG cbRead)
{
    ULONG cbTake;

    cbTake = cbRead;
    if (cchText + cbTake > HW_TEXT_SIZE - 1)
        cbTake = HW_TEXT_SIZE - 1 - cchText;
    memcpy(pszText + cchText, pchRead, cbTake);
    cchText += cbTake;
    pszText[cchText] = '\0';
    return cchText;
}

/* One run: standard output into a pipe while the program starts, then back;
 * the pipe read to its end. phfSaved keeps the copy of standard output. */
static void RunResourceViewer(const HwRunDef *phr, PHFILE phfSaved)
{
    HFILE hfRead, hfWrite, hfStdOut;
    CHAR achArgs[64];
    CHAR szRule[HW_RULE_LENGTH + 1];
    RESULTCODES resc;
    ULONG cbArgs, cbRead, cchText;
    APIRET rcExec;
    PID pidEnded;

    szHwText[0] = '\0';
    cchText = 0;

    DosDupHandle(HW_STDOUT, phfSaved);
    hfRead = hfWrite = 0;
    DosCreatePipe(&hfRead, &hfWrite, HW_READ_SIZE);
    hfStdOut = HW_STDOUT;
    DosDupHandle(hfWrite, &hfStdOut);

    memset(szRule, '-', HW_RULE_LENGTH);
    szRule[HW_RULE_LENGTH] = '\0';
    err(szRule);

    /* "RMVIEW", NUL, the arguments, two NULs */
    cbArgs = (ULONG)sizeof(szProgram);
    memcpy(achArgs, szProgram, cbArgs);
    memcpy(achArgs + cbArgs, phr->pszArgs, strlen(phr->pszArgs) + 1);
    cbArgs += (ULONG)strlen(phr->pszArgs) + 1;
    achArgs[cbArgs] = '\0';

    memset(&resc, 0, sizeof(resc));
    rcExec = DosExecPgm(szFailName, sizeof(szFailName), EXEC_ASYNCRESULT, achArgs, achEnvironment, &resc,
                        szProgramFile);

    /* the child holds the only write handle left */
    DosClose(hfWrite);
    DosDupHandle(*phfSaved, &hfStdOut);

    for (;;) {
        cbRead = 0;
        if (DosRead(hfRead, achRead, sizeof(achRead), &cbRead) != NO_ERROR || cbRead == 0)
            break;
        cchText = AppendHwText(szHwText, cchText, achRead, cbRead);
    }
    DosClose(hfRead);
    /* the child has closed its output; its result is taken so that it does
     * not stay behind as a finished process */
    if (rcExec == NO_ERROR)
        DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &resc, &pidEnded, resc.codeTerminate);

    err(szHwText);
}

void LogPage9(void)
{
    HFILE hfSaved;
    ULONG i;

    /* allocated on the first run, reused on the later ones */
    hfSaved = (HFILE)0xFFFFFFFFUL;
    for (i = 0; i < sizeof(ahrRuns) / sizeof(ahrRuns[0]); i++)
        RunResourceViewer(&ahrRuns[i], &hfSaved);
    if (hfSaved != (HFILE)0xFFFFFFFFUL)
        DosClose(hfSaved);
}

KORVEX_DLGPROC(wpPage9)
{
    HPS hps;
    RECTL rcl;

    switch (msg) {
    case WM_INITDLG:
    case WM_TIMER:
        return (MRESULT)FALSE;

    case WM_PAINT:
        hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinFillRect(hps, &rcl, SYSCLR_APPWORKSPACE);
        WinEndPaint(hps);
        return (MRESULT)0;

    case WM_ADJUSTWINDOWPOS:
        return (MRESULT)0;

    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == ID_LOG_PAGE9)
            LogPage9();
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
