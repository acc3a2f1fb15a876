/* Memory benchmark page: one kind or all three over the nine block sizes
 * on a worker, one row per size. */
#include "bench/gfx/page16.h"

#include "bench/gfx/memspeed.h"
#include "base/pages.h"

#include <stdio.h>

// Measures copy, read and write rates over a list of block sizes and adds one container row for
// each kind and size. Page16Function runs on the worker thread: it reads the selection from the
// dialog, then calls RunMemTest for each chosen kind and size. The table bpMem serves the shared
// Calc, Log and layout helpers, while the test loop itself lives here because one selection yields
// several rows. hwndPage16 must hold the dialog's handle when the worker starts, and the worker
// clears it at the end.
PBENCHRECORD pusrrec16, pusrrecA_16;
HWND hwndST1_NBS16, hwndRB1_NBS16, hwndRB2_NBS16, hwndRB3_NBS16, hwndAC1_NBS16;

const MEMTEST aMemTests[MEM_KINDS] = {
    {"Mem %d kB Copy", zel_memspeed},
    {"Mem %d kB Read", zel_memspeedr},
    {"Mem %d kB Write", zel_memspeedw},
};

const BENCHPAGE bpMem = {
    ID_PAGE16,
    ID_RB1_PAGE16,
    ID_ALL_PAGE16,
    MEM_KINDS,
    NULL,    /* the rows are those of aMemTests and the */
    "%6.4f", /* sizes, run by Page16Function */
    "memory benchmark",
    "memory benchmark \t\t value",
    "%-20s %10s %4s",
    TRUE,
    BENCH_CALC_REFUSED,
    &bThread16Running,
    &tidPage16Thread,
    &hwndPage16,
    &pusrrec16,
    &pusrrecA_16,
    Page16Function,
};

/* The kind of the selection: MEM_KINDS for "All", -1 for none. */
static LONG QueryMemSelection(HWND hwndPage)
{
    // All is asked first and wins over a radio button that is still checked while disabled.
    // Otherwise the index of the first checked button is also the index into aMemTests.
    ULONG i;

    if (SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, ID_ALL_PAGE16, BM_QUERYCHECK, NULL, NULL)))
        return MEM_KINDS;
    for (i = 0; i < MEM_KINDS; i++) {
        if (SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, ID_RB1_PAGE16 + i, BM_QUERYCHECK, NULL, NULL)))
            return (LONG)i;
    }
    return -1;
}

static void RunMemTest(HAB habWorker, HWND hwndPage, const MEMTEST *pmt, LONG lSizeKB)
{
    PBENCHRECORD prec;
    double dRate;

    // The extra bytes requested hold the part of BENCHRECORD that lies beyond the container's own
    // record header.
    prec = (PBENCHRECORD)PVOIDFROMMR(WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE16, CM_ALLOCRECORD,
                                                       MPFROMLONG(CB_PAGEDATA(BENCHRECORD)),
                                                       MPFROMLONG(1)));
    // The global points at the record only while its row is being made; it is cleared once the row
    // is inserted.
    pusrrec16 = prec;
    if (!prec) {
        /* no record, no row: the test is not run */
        errRC(habWorker, "CM_ALLOCRECORD");
        return;
    }
    snprintf(prec->szName, sizeof(prec->szName), pmt->pszNameFormat, (int)lSizeKB);
    // The column pointers refer to buffers inside the same record, so the texts last as long as
    // the row does.
    prec->pszName = prec->szName;
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE16, prec->szName);

    // The sizes are in kB and the routine wants bytes: 1280 becomes 1,310,720. A result of 0, for
    // a block that could not be had, still gives a row, showing 0.0000.
    dRate = pmt->pfnRun(lSizeKB * 1024);
    snprintf(prec->szValue, sizeof(prec->szValue), bpMem.pszValueFormat, dRate / 1000000.0);
    prec->pszValue = prec->szValue;
    snprintf(prec->szComment, sizeof(prec->szComment), "%s", "MB/s");
    prec->pszComment = prec->szComment;

    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE16, CM_INSERTRECORD, MPFROMP(prec), MPFROMP(&recins));
    // A NULL record list with a count of 0 makes the container refresh all its records.
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE16, CM_INVALIDATERECORD, NULL,
                      MPFROM2SHORT(0, CMA_NOREPOSITION));
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE16, "");
    pusrrec16 = NULL;
}

void Page16Function(void *)
{
    HAB habWorker;
    HMQ hmqWorker;
    HWND hwndPage;
    LONG lKind;
    ULONG i, j;

    habWorker = WinInitialize(0);
    // The thread needs a message queue of its own before it can send messages to the dialog's
    // windows.
    hmqWorker = WinCreateMsgQueue(habWorker, 0);

    hwndPage = hwndPage16;
    lKind = QueryMemSelection(hwndPage);
    // With All, lKind is 3 and the three kinds give 27 rows; with kind 1 only the nine read rows
    // are made; with -1 no index matches and nothing runs.
    for (i = 0; i < MEM_KINDS; i++) {
        if (lKind != MEM_KINDS && lKind != (LONG)i)
            continue;
        for (j = 0; j < MEM_SIZES; j++)
            RunMemTest(habWorker, hwndPage, &aMemTests[i], alMemSizesKB[j]);
    }

    // The handle is cleared before the flag drops, so this thread no longer writes it once the
    // flag reads 0.
    hwndPage16 = NULLHANDLE;
    bThread16Running.store(0);

    if (hmqWorker)
        WinDestroyMsgQueue(hmqWorker);
    if (habWorker)
        WinTerminate(habWorker);
}

KORVEX_DLGPROC(wpPage16)
{
    BOOL fAll;

    switch (msg) {
    case WM_INITDLG:
        hwndST1_NBS16 = WinWindowFromID(hwnd, ID_STATUS_PAGE16);
        hwndRB1_NBS16 = WinWindowFromID(hwnd, ID_RB1_PAGE16);
        hwndRB2_NBS16 = WinWindowFromID(hwnd, ID_RB1_PAGE16 + 1);
        hwndRB3_NBS16 = WinWindowFromID(hwnd, ID_RB1_PAGE16 + 2);
        hwndAC1_NBS16 = WinWindowFromID(hwnd, ID_ALL_PAGE16);
        WinSendMsg(hwndRB1_NBS16, BM_SETCHECK, MPFROMSHORT(1), NULL);
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE16), 16);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        BenchPlaceContainer(&bpMem, hwnd, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_ALL_PAGE16 &&
            (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED)) {
            fAll = SHORT1FROMMR(WinSendMsg(hwndAC1_NBS16, BM_QUERYCHECK, NULL, NULL)) != 0;
            WinEnableWindow(hwndRB1_NBS16, !fAll);
            WinEnableWindow(hwndRB2_NBS16, !fAll);
            WinEnableWindow(hwndRB3_NBS16, !fAll);
        }
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE16: BenchLog(&bpMem, hwnd); break;
        case ID_CALC_PAGE16: BenchCalc(&bpMem, hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
