/*
 * Fills the invalid part of the desktop with the background colour on WM_PAINT and leaves every
 * other message, or another window's paint, to WinDefWindowProc.
 */
#include "pm/desktop_window.h"

#include <os2/pmgpi.h>

namespace os2::pm {

MRESULT desktopWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT && hwnd == HWND_DESKTOP) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, 0, &rcl);
        if (hps) {
            WinFillRect(hps, &rcl, SYSCLR_BACKGROUND);
            WinEndPaint(hps);
        }
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace os2::pm
