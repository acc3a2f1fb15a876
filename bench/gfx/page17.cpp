/* DIVE benchmark page: the four frame-buffer tests on a worker, which hosts
 * each test's full-screen window on its own queue. */
#include "bench/gfx/page17.h"

#include "bench/gfx/dive.h"
#include "base/pages.h"

// Runs four frame-buffer tests from a dialog page and reports them in MB/s or frames per second.
// Calc passes through DiveCalc, which checks video memory before handing bpDive to the shared
// helper. Page17Function, the worker, reads the selection from the dialog and gives each chosen
// entry of aDiveTests to BenchRunTest. Tests run in table order, which differs from the order of
// the radio buttons, so aidDiveRadio links the two.
std::atomic<int> bThread17Running{0};
TID tidPage17Thread;
HWND hwndPage17;
PBENCHRECORD pusrrec17, pusrrecA_17;
HWND hwndST1_NBS17, hwndRB1_NBS17, hwndRB2_NBS17, hwndRB3_NBS17, hwndRB4_NBS17, hwndAC1_NBS17;

static double RunBandwidth(PSZ, ULONG)
{
    return zel_dive_bw() / 1000000.0;
}
// Rotation and tilt results are passed on unscaled, since their rows are labelled fps; only the
// bandwidth is divided by a million.
static double RunRotation(PSZ, ULONG)
{
    return zel_dive_rot();
}
static double RunTilt(PSZ, ULONG)
{
    return zel_dive_tilt();
}
/* the FPS row shows frames per second: the routine's bytes per second over
 * the bytes of one frame */
static double RunFps(PSZ, ULONG)
{
    // The test runs before DiveCaps is read for the frame size. With 768 lines of 1024 bytes a
    // frame is 786,432 bytes, so 78,643,200 bytes per second give 100 fps. The cast makes the
    // product a double, and a frame size of 0 yields 0.0 instead of a division by zero.
    double dBytesPerSecond = zel_dive_ms12();
    double dFrameBytes = (double)DiveCaps.ulVerticalResolution * DiveCaps.ulScanLineBytes;

    return dFrameBytes > 0.0 ? dBytesPerSecond / dFrameBytes : 0.0;
}

const BENCHTEST aDiveTests[DIVE_TESTS] = {
    {"Dive Bandwidth", "Dive Bandwidth", "MB/s", RunBandwidth},
    {"Dive Rotating fps", "Dive Rotating", "fps", RunRotation},
    {"Dive tilting fps", "Dive Tilting", "fps", RunTilt},
    {"Dive Frames per Sec", "Dive FPS", "fps", RunFps},
};
// Must be kept in step with aDiveTests: entry 1, the rotation, belongs to button 17012, and entry
// 3, the FPS test, to button 17011.
const ULONG aidDiveRadio[DIVE_TESTS] = {ID_RB1_PAGE17, ID_RB1_PAGE17 + 2, ID_RB1_PAGE17 + 3,
                                        ID_RB1_PAGE17 + 1};

const BENCHPAGE bpDive = {
    ID_PAGE17,          ID_RB1_PAGE17,
    ID_ALL_PAGE17,      DIVE_TESTS,
    aDiveTests,         "%5.4f",
    "dive benchmark",   "dive benchmark \t\t\t value \t\t\t comment\n",
    BENCH_LOG_FORMAT,   FALSE,
    BENCH_CALC_REFUSED, &bThread17Running,
    &tidPage17Thread,   &hwndPage17,
    &pusrrec17,         &pusrrecA_17,
    Page17Function,
};

/* the radio buttons in the dialog's order */
static HWND *const aphwndRB17[DIVE_TESTS] = {&hwndRB1_NBS17, &hwndRB2_NBS17, &hwndRB3_NBS17,
                                             &hwndRB4_NBS17};

void Page17Function(void *)
{
    HAB habWorker;
    HMQ hmqWorker;
    HWND hwndPage;
    BOOL fAll;
    ULONG i, idSelected = 0;

    habWorker = WinInitialize(0);
    hmqWorker = WinCreateMsgQueue(habWorker, 0);

    hwndPage = hwndPage17;
    fAll = SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, ID_ALL_PAGE17, BM_QUERYCHECK, NULL, NULL));
    // Stops at the first checked button. An id of 0 means none was found, and since no entry of
    // aidDiveRadio is 0, no test runs in that case.
    for (i = 0; !fAll && !idSelected && i < DIVE_TESTS; i++) {
        if (SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, ID_RB1_PAGE17 + i, BM_QUERYCHECK, NULL, NULL)))
            idSelected = ID_RB1_PAGE17 + i;
    }
    for (i = 0; i < DIVE_TESTS; i++) {
        if (fAll || aidDiveRadio[i] == idSelected)
            BenchRunTest(&bpDive, habWorker, hwndPage, &aDiveTests[i]);
    }

    // Handle first, flag second: after the flag reads 0 this thread does not touch hwndPage17
    // again.
    hwndPage17 = NULLHANDLE;
    bThread17Running.store(0);

    if (hmqWorker)
        WinDestroyMsgQueue(hmqWorker);
    if (habWorker)
        WinTerminate(habWorker);
}

// When the memory check fails, the user gets a message and FALSE is returned without BenchCalc
// being called, so no run is started from here.
BOOL DiveCalc(HWND hwndPage)
{
    if (!bCheckVideoMemory(DIVE_REQUIRED_MB)) {
        ErrorBox("%s", DIVE_MEMORY_REFUSED);
        return FALSE;
    }
    return BenchCalc(&bpDive, hwndPage);
}

KORVEX_DLGPROC(wpPage17)
{
    BOOL fAll;
    ULONG i;

    switch (msg) {
    case WM_INITDLG:
        hwndST1_NBS17 = WinWindowFromID(hwnd, ID_STATUS_PAGE17);
        hwndAC1_NBS17 = WinWindowFromID(hwnd, ID_ALL_PAGE17);
        // Filled by dialog position, not by test order, so hwndRB2_NBS17 is the FPS button.
        for (i = 0; i < DIVE_TESTS; i++)
            *aphwndRB17[i] = WinWindowFromID(hwnd, ID_RB1_PAGE17 + i);
        WinSendMsg(hwndRB1_NBS17, BM_SETCHECK, MPFROMSHORT(1), NULL);
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE17), 17);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        BenchPlaceContainer(&bpDive, hwnd, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_ALL_PAGE17 &&
            (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED)) {
            fAll = SHORT1FROMMR(WinSendMsg(hwndAC1_NBS17, BM_QUERYCHECK, NULL, NULL)) != 0;
            for (i = 0; i < DIVE_TESTS; i++)
                WinEnableWindow(*aphwndRB17[i], !fAll);
        }
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE17: BenchLog(&bpDive, hwnd); break;
        // Calls DiveCalc rather than BenchCalc directly, which would skip the video memory check.
        case ID_CALC_PAGE17: DiveCalc(hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
