// Coordinate conversions: window to window, dialog units, frame rectangles.
#include "pm/window_manager.h"

#include <os2/pmwin.h>

using namespace os2::pm;

extern "C" {

// Converts points and rectangles in place between coordinate systems, checking the arguments first
// and reporting failure through setError and FALSE. The window manager's lock is held only to look
// up windows and read their origins, not while the caller's array is written or a message is sent.
// Point mapping adds the difference of two window origins, dialog units scale by the system font's
// character box, and frame rectangles are left to the frame's own procedure.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    if ((!prgptl && cwpt > 0) || cwpt < 0) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    LONG dx, dy;
    {
        Lock lock(wm().mutex);
        // A zero handle stands for the desktop on either side.
        Window* from = hwndFrom ? wm().find(hwndFrom) : wm().desktop();
        Window* to = hwndTo ? wm().find(hwndTo) : wm().desktop();
        if (!from || !to) {
            lock.unlock();
            setError(PMERR_INVALID_HWND);
            return FALSE;
        }
        POINTL a = wm().origin(from), b = wm().origin(to);
        // A source origin of (100, 50) and a target origin of (30, 20) give (70, 30), so the point
        // (5, 5) becomes (75, 35).
        dx = a.x - b.x;
        dy = a.y - b.y;
    }
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += dx;
        prgptl[i].y += dy;
    }
    return TRUE;
}

// One dialog unit is a quarter of the system font's average character
// width and an eighth of its height.
BOOL WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
    if (!prgwptl && cwpt) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    {
        Lock lock(wm().mutex);
        if (!wm().find(hwndDlg)) {
            lock.unlock();
            setError(PMERR_INVALID_HWND);
            return FALSE;
        }
    }
    SIZEL box = os2::gpi::systemCharBox();
    // Both sizes serve as divisors below, so an empty box has to be turned away here.
    if (box.cx <= 0 || box.cy <= 0) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    for (ULONG i = 0; i < cwpt; ++i) {
        POINTL& p = prgwptl[i];
        if (fCalcWindowCoords) {
            // The product is formed in 64 bits so a large coordinate cannot overflow before the
            // division. Division drops the fraction, so a round trip may lose a unit: with a box 7
            // wide, 3 units become 5 pixels, and 5 pixels become 2 units.
            p.x = LONG((int64_t(p.x) * box.cx) / 4);
            p.y = LONG((int64_t(p.y) * box.cy) / 8);
        } else {
            p.x = LONG((int64_t(p.x) * 4) / box.cx);
            p.y = LONG((int64_t(p.y) * 8) / box.cy);
        }
    }
    return TRUE;
}

// The frame control answers WM_CALCFRAMERECT.
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    if (!prcl) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    {
        Lock lock(wm().mutex);
        if (!wm().find(hwndFrame)) {
            lock.unlock();
            setError(PMERR_INVALID_HWND);
            return FALSE;
        }
    }
    // The frame rewrites the caller's rectangle through the pointer in the first parameter; a zero
    // answer is reported as invalid parameters.
    if (!WinSendMsg(hwndFrame, WM_CALCFRAMERECT, prcl, MPFROMSHORT(fClient ? TRUE : FALSE))) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
