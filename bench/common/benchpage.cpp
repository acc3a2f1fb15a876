/* The benchmark page pattern: Calc starts one worker per page, the worker
 * reaches its page only by sending to the page's controls and appends one
 * row per finished test; Log writes the rows to the report log. */
#include "bench/common/benchpage.h"

#include <stdio.h>
#include <string.h>

/* no benchmark page has a worker when the program starts (the DIVE page's
 * state lives with that page, in the full build only) */
std::atomic<int> bThread12Running{0}, bThread12_1Running{0}, bThread12_2Running{0},
    bThread12_3Running{0}, bThread13Running{0}, bThread14Running{0}, bThread15Running{0},
    bThread16Running{0};
TID tidPage12Thread, tidPage12_1Thread, tidPage12_2Thread, tidPage12_3Thread, tidPage13Thread,
    tidPage14Thread, tidPage15Thread, tidPage16Thread;
HWND hwndPage12, hwndPage12_1, hwndPage12_2, hwndPage12_3, hwndPage13, hwndPage14, hwndPage15,
    hwndPage16;

/* the Log line: name, value and comment at full width with separators */
static CHAR fileBuffer[512];

BOOL BenchCalc(const BENCHPAGE *pbp, HWND hwndPage)
{
    if (pbp->pbRunning->load()) {
        ErrorBox("%s", BENCH_CALC_REFUSED);
        return FALSE;
    }
    return BenchStartWorker(pbp->pbRunning, pbp->ptidThread, pbp->phwndPage, pbp->pfnWorker,
                            hwndPage);
}

BOOL BenchStartWorker(std::atomic<int> *pbRunning, TID *ptidThread, HWND *phwndPage,
                      void (*pfnWorker)(void *), HWND hwndPage)
{
    int tid;

    *phwndPage = hwndPage;
    pbRunning->store(1);

    tid = _beginthread(pfnWorker, NULL, BENCH_STACK_SIZE, NULL);
    if (tid == -1) {
        /* no worker: the page stays idle and no row is written */
        err("_beginthread failed");
        *phwndPage = NULLHANDLE;
        pbRunning->store(0);
        return FALSE;
    }
    *ptidThread = (TID)tid;

    /* regular (2) keeps the class the worker inherited */
    if (iThreadPriority == 1)
        DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, (ULONG)tid);
    else if (iThreadPriority == 3)
        DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, (ULONG)tid);
    return TRUE;
}

void BenchLog(const BENCHPAGE *pbp, HWND hwndPage)
{
    HWND hwndCnr;
    PBENCHRECORD prec;

    if (pbp->pbRunning->load()) {
        ErrorBox("%s", pbp->pszLogRefused);
        return;
    }
    hwndCnr = WinWindowFromID(hwndPage, BENCH_ID_CONTAINER(pbp->idDialog));
    LogBlockHead(pbp->pszLogTitle, pbp->pszLogHeader);
    for (prec = (PBENCHRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PBENCHRECORD)QueryNextRecord(hwndCnr, prec)) {
        *pbp->ppusrrecA = prec;
        snprintf(fileBuffer, sizeof(fileBuffer), pbp->pszLogFormat, prec->szName, prec->szValue,
                 prec->szComment);
        report(fileBuffer);
    }
    *pbp->ppusrrecA = NULL;
    if (pbp->fLogClosingLine)
        LogClosingLine();
}

/* Index of the first selected test, or cTests for all; -1 for none. */
static LONG QuerySelection(const BENCHPAGE *pbp, HWND hwndPage)
{
    ULONG i;

    if (SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, pbp->idAll, BM_QUERYCHECK, NULL, NULL)))
        return (LONG)pbp->cTests;
    for (i = 0; i < pbp->cTests; i++) {
        if (SHORT1FROMMR(
                WinSendDlgItemMsg(hwndPage, pbp->idFirstTest + i, BM_QUERYCHECK, NULL, NULL)))
            return (LONG)i;
    }
    return -1;
}

void BenchRunTest(const BENCHPAGE *pbp, HAB habWorker, HWND hwndPage, const BENCHTEST *pbt)
{
    PBENCHRECORD prec;
    CHAR szComment[sizeof(prec->szComment)];
    double dValue;
    ULONG idCnr, idStatus;

    idCnr = BENCH_ID_CONTAINER(pbp->idDialog);
    idStatus = BENCH_ID_STATUS(pbp->idDialog);

    prec = (PBENCHRECORD)PVOIDFROMMR(WinSendDlgItemMsg(
        hwndPage, idCnr, CM_ALLOCRECORD, MPFROMLONG(CB_PAGEDATA(BENCHRECORD)), MPFROMLONG(1)));
    *pbp->ppusrrec = prec;
    if (!prec) {
        /* no record, no row: the test is not run */
        errRC(habWorker, "CM_ALLOCRECORD");
        return;
    }
    WinSetDlgItemText(hwndPage, idStatus, pbt->pszStatus);
    snprintf(prec->szName, sizeof(prec->szName), "%s", pbt->pszName);
    prec->pszName = prec->szName;

    snprintf(szComment, sizeof(szComment), "%s", pbt->pszComment);
    dValue = pbt->pfnRun(szComment, sizeof(szComment));

    snprintf(prec->szValue, sizeof(prec->szValue), pbp->pszValueFormat, dValue);
    prec->pszValue = prec->szValue;
    snprintf(prec->szComment, sizeof(prec->szComment), "%s", szComment);
    prec->pszComment = prec->szComment;

    WinSendDlgItemMsg(hwndPage, idCnr, CM_INSERTRECORD, MPFROMP(prec), MPFROMP(&recins));
    WinSendDlgItemMsg(hwndPage, idCnr, CM_INVALIDATERECORD, NULL,
                      MPFROM2SHORT(0, CMA_NOREPOSITION));
    WinSetDlgItemText(hwndPage, idStatus, "");
    *pbp->ppusrrec = NULL;
}

void BenchmarkThread(const BENCHPAGE *pbp)
{
    HAB habWorker;
    HMQ hmqWorker;
    HWND hwndPage;
    LONG lSelection;
    ULONG i;

    habWorker = WinInitialize(0);
    hmqWorker = WinCreateMsgQueue(habWorker, 0);

    hwndPage = *pbp->phwndPage;
    lSelection = QuerySelection(pbp, hwndPage);
    if (lSelection == (LONG)pbp->cTests) {
        for (i = 0; i < pbp->cTests; i++)
            BenchRunTest(pbp, habWorker, hwndPage, &pbp->aTests[i]);
    } else if (lSelection >= 0) {
        BenchRunTest(pbp, habWorker, hwndPage, &pbp->aTests[lSelection]);
    }

    *pbp->phwndPage = NULLHANDLE;
    pbp->pbRunning->store(0);

    if (hmqWorker)
        WinDestroyMsgQueue(hmqWorker);
    if (habWorker)
        WinTerminate(habWorker);
}

void BenchPlaceContainer(const BENCHPAGE *pbp, HWND hwndPage, PSWP pswp)
{
    PlaceContainer(hwndPage, BENCH_ID_CONTAINER(pbp->idDialog), pswp, 10, 100, 50, 115);
}
