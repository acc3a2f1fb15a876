/* CPU benchmark page: four integer tests on a worker, one row each. */
#include "bench/cpu/page13.h"

#include "bench/cpu/cpukernels.h"
#include "bench/cpu/dhry.h"
#include "base/pages.h"

#include <math.h>
#include <stdio.h>

// The page procedure handles the dialog, while the tests run in Page13Function through the shared
// BenchmarkThread. Both sides work from bpCpu, which ties together the control ids, the test
// table, the running flag and the page handle. Each test routine scales its kernel's result to the
// unit shown in its row; Dhrystone also repeats its kernel with more runs until a rating comes
// out.
PBENCHRECORD pusrrec13, pusrrecA_13;
HWND hwndST1_NBS13, hwndRB1_NBS13, hwndRB2_NBS13, hwndRB3_NBS13, hwndRB4_NBS13, hwndAC1_NBS13;

void FormatLoops(LONG lRuns, PSZ pszBuffer, size_t cbBuffer)
{
    CHAR szDigits[16];
    CHAR szGrouped[24];
    int cDigits, i, j;

    cDigits = snprintf(szDigits, sizeof(szDigits), "%ld", (long)lRuns);
    j = 0;
    for (i = 0; i < cDigits; i++) {
        // A dot goes in where the digits left are a multiple of three: for 500000 at i = 3, giving
        // 500.000. The test for the minus sign keeps a dot from following it directly, as in
        // -500.000.
        if (i > 0 && szDigits[i - 1] != '-' && (cDigits - i) % 3 == 0)
            szGrouped[j++] = '.';
        szGrouped[j++] = szDigits[i];
    }
    szGrouped[j] = '\0';
    snprintf(pszBuffer, cbBuffer, "%s loops", szGrouped);
}

LONG DhrystoneNextRuns(LONG lRuns, double dSeconds)
{
    double dRuns;

    // 500000 runs in 0.004 s give 375000000 for the next call. A time of zero offers nothing to
    // scale by, so the limit is taken at once.
    if (dSeconds > 0.0)
        dRuns = (double)lRuns * DHRY_AIM_SECONDS / dSeconds;
    else
        dRuns = DHRY_MOST_RUNS;
    dRuns = floor(dRuns / DHRY_FIRST_RUNS + 0.5) * DHRY_FIRST_RUNS;
    // Doubling at least guarantees progress: 500000 runs in 2.9 s would round back to 500000 and
    // the caller would repeat the same call forever.
    if (dRuns < 2.0 * lRuns)
        dRuns = 2.0 * lRuns;
    // Compared as a double before the cast, because a larger value would not fit a LONG.
    if (dRuns > DHRY_MOST_RUNS)
        return DHRY_MOST_RUNS;
    return (LONG)dRuns;
}

// pdSeconds must point to the variable the kernel itself updates, as it is read anew after each
// call. The result can still be negative when the run limit was reached.
double DhrystoneRated(double (*pfnKernel)(int), const double *pdSeconds, PLONG plRuns)
{
    LONG lRuns;
    double dResult;

    /* 500000 runs last a few milliseconds on a current processor, below the
     * 2 s a rating needs: the next call is sized from the time they took */
    lRuns = DHRY_FIRST_RUNS;
    for (;;) {
        dResult = pfnKernel(lRuns);
        if (dResult >= 0.0 || lRuns >= DHRY_MOST_RUNS)
            break;
        lRuns = DhrystoneNextRuns(lRuns, *pdSeconds);
    }
    *plRuns = lRuns;
    return dResult;
}

static double RunDhrystone(PSZ pszComment, ULONG cbComment)
{
    LONG lRuns;
    double dResult;

    // The run count is known only after the rating, so the comment text is written afterwards with
    // the runs of the last call.
    dResult = DhrystoneRated(zel_dhry, &User_Time, &lRuns);
    FormatLoops(lRuns, pszComment, cbComment);
    return dResult / 1000.0;
}

static double RunHanoi(PSZ, ULONG)
{
    return zel_hanoi();
}

static double RunHeapsort(PSZ, ULONG)
{
    return zel_heaps() / 1000000.0;
}

static double RunSieve(PSZ, ULONG)
{
    return zel_sieve() / 1000000.0;
}

const BENCHTEST aCpuTests[CPU_TESTS] = {
    {"calculating Dhrystones, stand by...", "Dhrystones", "500.000 loops", RunDhrystone},
    {"calculating HANOI, stand by...", "Hanoi", "moves/25 usec", RunHanoi},
    {"calculating Heapsort, stand by...", "Heapsort", "MIPS", RunHeapsort},
    {"calculating SIEVE, stand by...", "Sieve", "MIPS", RunSieve},
};

const BENCHPAGE bpCpu = {
    ID_PAGE13,         ID_RB1_PAGE13,     ID_ALL_PAGE13,    CPU_TESTS,        aCpuTests,
    "%8.4f",           "CPU benchmark",   BENCH_LOG_HEADER, BENCH_LOG_FORMAT, FALSE,
    BENCH_LOG_REFUSED, &bThread13Running, &tidPage13Thread, &hwndPage13,      &pusrrec13,
    &pusrrecA_13,      Page13Function,
};

void Page13Function(void *)
{
    BenchmarkThread(&bpCpu);
}

KORVEX_DLGPROC(wpPage13)
{
    BOOL fAll;

    switch (msg) {
    case WM_INITDLG:
        hwndST1_NBS13 = WinWindowFromID(hwnd, ID_STATUS_PAGE13);
        hwndRB1_NBS13 = WinWindowFromID(hwnd, ID_RB1_PAGE13);
        hwndRB2_NBS13 = WinWindowFromID(hwnd, ID_RB1_PAGE13 + 1);
        hwndRB3_NBS13 = WinWindowFromID(hwnd, ID_RB1_PAGE13 + 2);
        hwndRB4_NBS13 = WinWindowFromID(hwnd, ID_RB1_PAGE13 + 3);
        hwndAC1_NBS13 = WinWindowFromID(hwnd, ID_ALL_PAGE13);
        // The first radio button starts checked, so a fresh page has a test selected.
        WinSendMsg(hwndRB1_NBS13, BM_SETCHECK, MPFROMSHORT(1), NULL);
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE13), 13);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        BenchPlaceContainer(&bpCpu, hwnd, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_ALL_PAGE13 &&
            (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED)) {
            // The check state is read after the click, so the radio buttons are disabled while
            // "All" is on and enabled again when it goes off.
            fAll = SHORT1FROMMR(WinSendMsg(hwndAC1_NBS13, BM_QUERYCHECK, NULL, NULL)) != 0;
            WinEnableWindow(hwndRB1_NBS13, !fAll);
            WinEnableWindow(hwndRB2_NBS13, !fAll);
            WinEnableWindow(hwndRB3_NBS13, !fAll);
            WinEnableWindow(hwndRB4_NBS13, !fAll);
        }
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE13: BenchLog(&bpCpu, hwnd); break;
        case ID_CALC_PAGE13: BenchCalc(&bpCpu, hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
