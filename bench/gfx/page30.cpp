/* Monitor page: its buttons open the full-screen pictures on the main
 * thread, each returning when a key has closed it, and put colour wheels
 * on the page. */
#include "bench/gfx/page30.h"

#include "bench/gfx/monitor.h"
#include "base/pages.h"

/* the wheel's control data: its size, then what the control makes of it */
static ULONG aulWheelData[4] = {16, 3, 3, 100};

static void ShowColorWheel(HWND hwnd)
{
    WinSetDlgItemText(hwnd, ID_STATUS_PAGE30, "This may take a while.....");
    WinCreateWindow(hwnd, "ClrWheel", "", WS_VISIBLE | WHEEL_STYLE, WHEEL_X, WHEEL_Y, WHEEL_CX,
                    WHEEL_CY, hwnd, HWND_TOP, ID_WHEEL_PAGE30, aulWheelData, NULL);
    DosSleep(WHEEL_PAUSE_MS);
    WinSetDlgItemText(hwnd, ID_STATUS_PAGE30, "");
}

KORVEX_DLGPROC(wpPage30)
{
    switch (msg) {
    case WM_INITDLG: return (MRESULT)FALSE;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_CLRWHEEL_PAGE30: ShowColorWheel(hwnd); break;
        case ID_TESTPIC_PAGE30: monitor_TestPicture(); break;
        case ID_MOIRE_PAGE30: monitor_TestMoire(); break;
        case ID_WHITE_PAGE30: monitor_TestWhite(); break;
        case ID_PUMP_PAGE30: monitor_TestPump(); break;
        case ID_LINES_PAGE30: monitor_TestLines(); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
