/* FPU benchmark page: five floating-point rows from four radio buttons on a
 * worker, "Whetstones" giving both precisions. */
#include "bench/cpu/page14.h"

#include "bench/cpu/fpukernels.h"
#include "bench/cpu/whet.h"
#include "base/pages.h"

#include <stdio.h>

// The dialog procedure passes Calc and Log to the shared page code with bpFpu, and Page14Function
// is the worker that runs the tests. The worker reads the selection once, walks aFpuTests in order
// and runs the rows whose button matches, or all of them. Each row gets a container record that is
// allocated, filled by the row's routine and then inserted, with the status line showing the test
// meanwhile.
PBENCHRECORD pusrrec14, pusrrecA_14;

static void RunFlops(PSZ pszValue, ULONG cbValue)
{
    snprintf(pszValue, cbValue, "%5.4f", zel_flops() / 1000000.0);
}

static void RunFft(PSZ pszValue, ULONG cbValue)
{
    snprintf(pszValue, cbValue, "%5.4f", zel_fft());
}

// zel_linpack returns KFLOPS, and the division by 1000 gives the MFLOPS named in the row.
static void RunLinpack(PSZ pszValue, ULONG cbValue)
{
    snprintf(pszValue, cbValue, "%5.4f", zel_linpack() / 1000.0);
}

static void RunWhetSingle(PSZ pszValue, ULONG cbValue)
{
    snprintf(pszValue, cbValue, "%lld", zel_whet_single());
}

static void RunWhetDouble(PSZ pszValue, ULONG cbValue)
{
    snprintf(pszValue, cbValue, "%lld", zel_whet_double());
}

// The fourth field is the radio button's index, not the row's. The last two rows share button 3,
// so one selection produces both Whetstone precisions.
const FPUTEST aFpuTests[FPU_TESTS] = {
    {"calculating FLOPS, (this may take 5 min...)", "FLOP's", "MFLOPS", 0, RunFlops},
    {"FFT Test", "FFT's", "VAX FFT's", 1, RunFft},
    {"Linpack Test", "Linpack", "MFLOPS", 2, RunLinpack},
    {"calculating whetstones single, stand by...", "Whetstone single precision", "KWhets/sec", 3,
     RunWhetSingle},
    {"calculating whetstones double, stand by...", "Whetstones double precision", "KWhets/sec", 3,
     RunWhetDouble},
};

const BENCHPAGE bpFpu = {
    ID_PAGE14,
    ID_RB1_PAGE14,
    ID_ALL_PAGE14,
    FPU_BUTTONS,
    NULL, /* the rows and their value formats are aFpuTests, */
    NULL, /* run by Page14Function */
    "fpu benchmark",
    BENCH_LOG_HEADER,
    BENCH_LOG_FORMAT,
    FALSE,
    BENCH_LOG_REFUSED,
    &bThread14Running,
    &tidPage14Thread,
    &hwndPage14,
    &pusrrec14,
    &pusrrecA_14,
    Page14Function,
};

/* The button of the selection: FPU_BUTTONS for "All", -1 for none. */
static LONG QueryFpuSelection(HWND hwndPage)
{
    ULONG i;

    // "All" is asked first and wins, since a radio button may remain checked while disabled.
    if (SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, ID_ALL_PAGE14, BM_QUERYCHECK, NULL, NULL)))
        return FPU_BUTTONS;
    for (i = 0; i < FPU_BUTTONS; i++) {
        if (SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, ID_RB1_PAGE14 + i, BM_QUERYCHECK, NULL, NULL)))
            return (LONG)i;
    }
    // No row has -1 as its button, so the worker then runs nothing and just ends.
    return -1;
}

static void RunFpuTest(HAB habWorker, HWND hwndPage, const FPUTEST *pft)
{
    PBENCHRECORD prec;

    // The message asks for extra bytes behind the standard record, which hold the page's own
    // fields and text buffers.
    prec = (PBENCHRECORD)PVOIDFROMMR(WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE14, CM_ALLOCRECORD,
                                                       MPFROMLONG(CB_PAGEDATA(BENCHRECORD)),
                                                       MPFROMLONG(1)));
    pusrrec14 = prec;
    if (!prec) {
        /* no record, no row: the test is not run */
        errRC(habWorker, "CM_ALLOCRECORD");
        return;
    }
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE14, pft->pszStatus);
    snprintf(prec->szName, sizeof(prec->szName), "%s", pft->pszName);
    // The column pointers refer to buffers inside the same record, so the texts live exactly as
    // long as it does.
    prec->pszName = prec->szName;

    pft->pfnRun(prec->szValue, sizeof(prec->szValue));
    prec->pszValue = prec->szValue;
    snprintf(prec->szComment, sizeof(prec->szComment), "%s", pft->pszComment);
    prec->pszComment = prec->szComment;

    // Inserted only once name, value and comment are all set, so the container does not show a
    // half-filled row.
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE14, CM_INSERTRECORD, MPFROMP(prec), MPFROMP(&recins));
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE14, CM_INVALIDATERECORD, NULL,
                      MPFROM2SHORT(0, CMA_NOREPOSITION));
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE14, "");
    // The record now belongs to the container; the global names a record only while its test is in
    // progress.
    pusrrec14 = NULL;
}

void Page14Function(void *)
{
    HAB habWorker;
    HMQ hmqWorker;
    HWND hwndPage;
    LONG lButton;
    ULONG i;

    habWorker = WinInitialize(0);
    // The worker needs a message queue of its own to send messages to the dialog's windows, which
    // belong to another thread.
    hmqWorker = WinCreateMsgQueue(habWorker, 0);

    // A local copy, because the global is cleared before the worker ends.
    hwndPage = hwndPage14;
    lButton = QueryFpuSelection(hwndPage);
    for (i = 0; i < FPU_TESTS; i++) {
        if (lButton == FPU_BUTTONS || (LONG)aFpuTests[i].iButton == lButton)
            RunFpuTest(habWorker, hwndPage, &aFpuTests[i]);
    }

    // The handle is cleared before the flag reports the worker as finished; in the other order
    // this could wipe the handle of a run started in between.
    hwndPage14 = NULLHANDLE;
    bThread14Running.store(0);

    // The queue goes first, as it was created under the anchor block that WinTerminate releases.
    if (hmqWorker)
        WinDestroyMsgQueue(hmqWorker);
    if (habWorker)
        WinTerminate(habWorker);
}

KORVEX_DLGPROC(wpPage14)
{
    BOOL fAll;
    ULONG i;

    switch (msg) {
    case WM_INITDLG:
        /* no test is checked: a fresh page runs nothing */
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE14), 14);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        BenchPlaceContainer(&bpFpu, hwnd, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_ALL_PAGE14 &&
            (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED)) {
            // Reads the new state after the click and disables the individual buttons while "All"
            // is on.
            fAll = SHORT1FROMMR(
                       WinSendDlgItemMsg(hwnd, ID_ALL_PAGE14, BM_QUERYCHECK, NULL, NULL)) != 0;
            for (i = 0; i < FPU_BUTTONS; i++)
                WinEnableWindow(WinWindowFromID(hwnd, ID_RB1_PAGE14 + i), !fAll);
        }
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE14: BenchLog(&bpFpu, hwnd); break;
        case ID_CALC_PAGE14: BenchCalc(&bpFpu, hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
