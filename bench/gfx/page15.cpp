/* Graphic benchmark page: the eight drawing tests on a worker, which opens
 * each test's window on its own thread and runs its message loop there. */
#include "bench/gfx/page15.h"

#include "bench/gfx/gfx.h"
#include "base/pages.h"

// Wraps eight drawing routines as rows of a test table and ties that table to a dialog page. The
// dialog procedure passes the Calc and Log commands to shared helpers along with bpGfx, and
// Page15Function hands the same descriptor to BenchmarkThread. The descriptor carries the
// addresses of the page's running flag, window handle and record pointers, so the shared code can
// work on this page's own globals. The button handles are filled in at WM_INITDLG, before the All
// box can use them.
PBENCHRECORD pusrrec15, pusrrecA_15;
HWND hwndST1_NBS15, hwndAC1_NBS15;
HWND hwndRB1_NBS15, hwndRB2_NBS15, hwndRB3_NBS15, hwndRB4_NBS15, hwndRB5_NBS15, hwndRB6_NBS15,
    hwndRB7_NBS15, hwndRB8_NBS15;

/* the radio buttons in test order */
static HWND *const aphwndRB15[GFX_TESTS] = {&hwndRB1_NBS15, &hwndRB2_NBS15, &hwndRB3_NBS15,
                                            &hwndRB4_NBS15, &hwndRB5_NBS15, &hwndRB6_NBS15,
                                            &hwndRB7_NBS15, &hwndRB8_NBS15};

// These wrappers give each routine the signature the table needs and ignore both arguments.
// Dividing by a million turns 25,000,000 pixels per second into 25.0, which the page's "%5.4f"
// shows as 25.0000.
static double RunDLines(PSZ, ULONG)
{
    return zel_gfx_dlines() / 1000000.0;
}
static double RunHLines(PSZ, ULONG)
{
    return zel_gfx_hlines() / 1000000.0;
}
static double RunVLines(PSZ, ULONG)
{
    return zel_gfx_vlines() / 1000000.0;
}
static double RunText(PSZ, ULONG)
{
    return zel_gfx_textrender() / 1000000.0;
}
static double RunPatRect(PSZ, ULONG)
{
    return zel_gfx_patrect() / 1000000.0;
}
static double RunFillRect(PSZ, ULONG)
{
    return zel_gfx_fillrect() / 1000000.0;
}
static double RunBlitSS(PSZ, ULONG)
{
    return zel_gfx_bitblitss() / 1000000.0;
}
static double RunBlitMS(PSZ, ULONG)
{
    return zel_gfx_bitblitms() / 1000000.0;
}

// Entry i belongs to the radio button ID_RB1_PAGE15 + i, so the order here has to follow the
// dialog: 15010 is the diagonal lines, 15017 the M->S blit.
const BENCHTEST aGfxTests[GFX_TESTS] = {
    {"Graphic Diagonal Lines", "Diagonal Lines", "MPixel/s", RunDLines},
    {"Horiz Lines", "Horiz Lines", "MPixel/s", RunHLines},
    {"Vert Lines", "Vert Lines", "MPixel/s", RunVLines},
    {"Graphic Textrender", "Textrender", "MPixel/s", RunText},
    {"Graphic Rectangle", "Rectangle", "MPixel/s", RunPatRect},
    {"Graphic Fillrect", "Fillrect", "MPixel/s", RunFillRect},
    {"Graphic BitBlt S->S", "BitBlt S->S", "MPixel/s", RunBlitSS},
    {"Graphic BitBlt M->S", "BitBlt M->S", "MPixel/s", RunBlitMS},
};

// The values are matched to BENCHPAGE's fields by position, so a change to that struct's order
// must be repeated here.
const BENCHPAGE bpGfx = {
    ID_PAGE15,        ID_RB1_PAGE15, ID_ALL_PAGE15,       GFX_TESTS,
    aGfxTests,        "%5.4f",       "graphic benchmark", BENCH_LOG_HEADER,
    BENCH_LOG_FORMAT, TRUE,          BENCH_CALC_REFUSED,  &bThread15Running,
    &tidPage15Thread, &hwndPage15,   &pusrrec15,          &pusrrecA_15,
    Page15Function,
};

void Page15Function(void *)
{
    BenchmarkThread(&bpGfx);
}

KORVEX_DLGPROC(wpPage15)
{
    BOOL fAll;
    ULONG i;

    switch (msg) {
    case WM_INITDLG:
        hwndST1_NBS15 = WinWindowFromID(hwnd, ID_STATUS_PAGE15);
        hwndAC1_NBS15 = WinWindowFromID(hwnd, ID_ALL_PAGE15);
        // Relies on the eight buttons having consecutive ids, 15010 to 15017.
        for (i = 0; i < GFX_TESTS; i++)
            *aphwndRB15[i] = WinWindowFromID(hwnd, ID_RB1_PAGE15 + i);
        WinSendMsg(hwndRB1_NBS15, BM_SETCHECK, MPFROMSHORT(1), NULL);
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE15), 15);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        BenchPlaceContainer(&bpGfx, hwnd, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_ALL_PAGE15 &&
            (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED)) {
            // The box is asked for its state instead of the clicks being counted, so the buttons
            // follow it after a double click too.
            fAll = SHORT1FROMMR(WinSendMsg(hwndAC1_NBS15, BM_QUERYCHECK, NULL, NULL)) != 0;
            for (i = 0; i < GFX_TESTS; i++)
                WinEnableWindow(*aphwndRB15[i], !fAll);
        }
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE15: BenchLog(&bpGfx, hwnd); break;
        case ID_CALC_PAGE15: BenchCalc(&bpGfx, hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
