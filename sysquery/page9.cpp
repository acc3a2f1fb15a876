/* Hardware page: the resource report RMVIEW.EXE runs three times with its
 * standard output in a pipe. What it prints is listed in the container, a
 * row per line, when the page is loaded and on "Refresh"; "Log" also writes
 * it to the error log. The status text has no function. */
#include "sysquery/page9.h"

#include "base/korvex.h"
#include "base/pages.h"

#include <stddef.h>
#include <string.h>

#define HW_RULE_LENGTH 92
#define HW_STDOUT      1

typedef struct _HwRunDef {
    PCSZ pszArgs;
} HwRunDef;

/* hardware, interrupts, DMA channels */
static const HwRunDef ahrRuns[HW_RUNS] = {
    {" /HW "},
    {" /IRQ "},
    {" /DMA "},
};

static const CHAR szProgram[] = "RMVIEW";
static const CHAR szProgramFile[] = "RMVIEW.EXE";
/* the child's environment: empty */
static const CHAR achEnvironment[2] = {'\0', '\0'};

static const ColumnDef acdHardware[] = {
    {"Resources", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, CFA_CENTER,
     (ULONG)offsetof(HWRECORD, pszLine)},
};
/* the report lines up its columns with blanks */
static const CHAR szListFont[] = "10.System Monospaced";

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
 * the pipe read to its end into szHwText. phfSaved keeps the copy of
 * standard output. */
static void RunResourceViewer(const HwRunDef *phr, PHFILE phfSaved, BOOL fLog)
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
    if (fLog)
        err(szRule);

    /* "RMVIEW", NUL, the arguments, two NULs */
    cbArgs = (ULONG)sizeof(szProgram);
    memcpy(achArgs, szProgram, cbArgs);
    memcpy(achArgs + cbArgs, phr->pszArgs, strlen(phr->pszArgs) + 1);
    cbArgs += (ULONG)strlen(phr->pszArgs) + 1;
    achArgs[cbArgs] = '\0';

    memset(&resc, 0, sizeof(resc));
    rcExec = DosExecPgm(szFailName, sizeof(szFailName), EXEC_ASYNCRESULT, achArgs, achEnvironment,
                        &resc, szProgramFile);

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

    if (fLog)
        err(szHwText);
}

/* One row per line of the text; a line longer than a row's buffer is cut. */
static void ListLines(HWND hwndCnr, PCSZ pszText)
{
    PHWRECORD prec;
    PCSZ pszLine, pszEnd;
    size_t cch;

    for (pszLine = pszText; *pszLine; pszLine = *pszEnd ? pszEnd + 1 : pszEnd) {
        pszEnd = strchr(pszLine, '\n');
        if (!pszEnd)
            pszEnd = pszLine + strlen(pszLine);
        prec = (PHWRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(HWRECORD));
        if (!prec)
            continue;
        cch = (size_t)(pszEnd - pszLine);
        if (cch > sizeof(prec->szLine) - 1)
            cch = sizeof(prec->szLine) - 1;
        memcpy(prec->szLine, pszLine, cch);
        prec->szLine[cch] = '\0';
        prec->pszLine = prec->szLine;
        InsertRecord(hwndCnr, prec);
    }
}

void refreshContainerPage9(HWND hwndDialog, BOOL fLog)
{
    HWND hwndCnr;
    HFILE hfSaved;
    ULONG i;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE9);
    RemoveAllRecords(hwndCnr);
    /* allocated on the first run, reused on the later ones */
    hfSaved = (HFILE)0xFFFFFFFFUL;
    for (i = 0; i < HW_RUNS; i++) {
        RunResourceViewer(&ahrRuns[i], &hfSaved, fLog);
        ListLines(hwndCnr, szHwText);
    }
    if (hfSaved != (HFILE)0xFFFFFFFFUL)
        DosClose(hfSaved);
    InvalidateAllRecords(hwndCnr);
}

KORVEX_DLGPROC(wpPage9)
{
    HWND hwndCnr;
    HPS hps;
    RECTL rcl;

    switch (msg) {
    case WM_INITDLG:
        hwndCnr = WinWindowFromID(hwnd, ID_CNR_PAGE9);
        WinSetPresParam(hwndCnr, PP_FONTNAMESIZE, sizeof(szListFont), (PVOID)szListFont);
        initContainerColumns(hwndCnr, acdHardware, sizeof(acdHardware) / sizeof(acdHardware[0]),
                             "Hardware", -1, 0);
        refreshContainerPage9(hwnd, FALSE);
        return (MRESULT)FALSE;

    case WM_TIMER: return (MRESULT)FALSE;

    case WM_PAINT:
        hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinFillRect(hps, &rcl, SYSCLR_APPWORKSPACE);
        WinEndPaint(hps);
        return (MRESULT)0;

    case WM_ADJUSTWINDOWPOS:
        PlaceContainer(hwnd, ID_CNR_PAGE9, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE9: refreshContainerPage9(hwnd, TRUE); break;
        case ID_REFRESH_PAGE9: refreshContainerPage9(hwnd, FALSE); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
