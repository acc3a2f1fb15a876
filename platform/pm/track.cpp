// WinTrackRect: moves or sizes a rectangle with the mouse until the button
// is released (Enter accepts, Esc cancels). No outline is drawn; callers
// that want live feedback move their window on the way.
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <algorithm>

using namespace os2::pm;

namespace {

// Runs a message loop of its own that follows the mouse and rewrites the caller's rectangle until
// a button is released or a key ends it. For each mouse message WinTrackRect starts again from a
// copy of the original TRACKINFO, shifts the tracked edges and lets clampTrack apply the size
// limits, then the boundary. The mouse is captured for the whole loop and the former capture is
// put back at the end.
void clampTrack(TRACKINFO& ti) {
    RECTL& r = ti.rclTrack;
    LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    LONG minCx = ti.ptlMinTrackSize.x, minCy = ti.ptlMinTrackSize.y;
    // A maximum of zero or less means no limit.
    LONG maxCx = ti.ptlMaxTrackSize.x > 0 ? ti.ptlMaxTrackSize.x : 0x7fffffff;
    LONG maxCy = ti.ptlMaxTrackSize.y > 0 ? ti.ptlMaxTrackSize.y : 0x7fffffff;
    // The edge being dragged gives way and the opposite one stays. With 0 to 30 and a minimum of
    // 50, dragging the left edge gives -20 to 30, otherwise 0 to 50.
    if (cx < minCx) (ti.fs & TF_LEFT) ? r.xLeft = r.xRight - minCx : r.xRight = r.xLeft + minCx;
    if (cy < minCy) (ti.fs & TF_BOTTOM) ? r.yBottom = r.yTop - minCy : r.yTop = r.yBottom + minCy;
    if (cx > maxCx) (ti.fs & TF_LEFT) ? r.xLeft = r.xRight - maxCx : r.xRight = r.xLeft + maxCx;
    if (cy > maxCy) (ti.fs & TF_BOTTOM) ? r.yBottom = r.yTop - maxCy : r.yTop = r.yBottom + maxCy;
    if (ti.fs & TF_ALLINBOUNDARY) {
        const RECTL& b = ti.rclBoundary;
        LONG dx = 0, dy = 0;
        // For a boundary of 0 to 100, a rectangle at -10 to 40 gets dx 10. If it is wider than the
        // boundary, the right edge wins.
        if (r.xLeft < b.xLeft) dx = b.xLeft - r.xLeft;
        if (r.xRight + dx > b.xRight) dx = b.xRight - r.xRight;
        if (r.yBottom < b.yBottom) dy = b.yBottom - r.yBottom;
        if (r.yTop + dy > b.yTop) dy = b.yTop - r.yTop;
        // TF_MOVE is made of the four edge flags, so all must be set. A move shifts the rectangle
        // and keeps its size; sizing cuts off what sticks out.
        if ((ti.fs & TF_MOVE) == TF_MOVE) {
            r = RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
        } else {
            r.xLeft = std::max(r.xLeft, b.xLeft);
            r.yBottom = std::max(r.yBottom, b.yBottom);
            r.xRight = std::min(r.xRight, b.xRight);
            r.yTop = std::min(r.yTop, b.yTop);
        }
    }
}

}  // namespace

extern "C" {

BOOL WinTrackRect(HWND hwnd, HPS, PTRACKINFO pti) {
    if (!pti) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    if (!WinIsWindow(0, hwnd) && hwnd != HWND_DESKTOP) {
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    HAB hab = WinQueryAnchorBlock(hwnd);
    HWND oldCapture = WinQueryCapture(HWND_DESKTOP);
    HWND grab = hwnd;
    WinSetCapture(HWND_DESKTOP, grab);
    POINTL start;
    WinQueryPointerPos(HWND_DESKTOP, &start);
    WinMapWindowPoints(HWND_DESKTOP, hwnd, &start, 1);
    TRACKINFO base = *pti;
    BOOL result = FALSE;
    QMSG qmsg;
    for (;;) {
        if (!WinGetMsg(hab, &qmsg, 0, 0, 0)) {
            WinPostMsg(0, WM_QUIT, nullptr, nullptr);  // leave it for the outer loop
            break;
        }
        bool mouse = qmsg.msg >= WM_MOUSEFIRST && qmsg.msg <= WM_MOUSELAST;
        if (mouse) {
            // The coordinates are signed: under capture the pointer can be left of or below the
            // window, and 0xFFFB must read as -5.
            POINTL p{SHORT(SHORT1FROMMP(qmsg.mp1)), SHORT(SHORT2FROMMP(qmsg.mp1))};
            WinMapWindowPoints(qmsg.hwnd, hwnd, &p, 1);
            LONG dx = p.x - start.x, dy = p.y - start.y;
            *pti = base;
            RECTL& r = pti->rclTrack;
            if (base.fs & TF_LEFT) r.xLeft += dx;
            if (base.fs & TF_RIGHT) r.xRight += dx;
            if (base.fs & TF_BOTTOM) r.yBottom += dy;
            if (base.fs & TF_TOP) r.yTop += dy;
            clampTrack(*pti);
            // Tested after the rectangle is updated, so the release position counts.
            if (qmsg.msg == WM_BUTTON1UP || qmsg.msg == WM_BUTTON2UP || qmsg.msg == WM_BUTTON3UP) {
                result = TRUE;
                break;
            }
            continue;
        }
        // Key presses end here and do not reach the windows; releases are dispatched below.
        if (qmsg.msg == WM_CHAR && !(SHORT1FROMMP(qmsg.mp1) & KC_KEYUP)) {
            USHORT vk = SHORT2FROMMP(qmsg.mp2);
            if (vk == VK_ESC) {
                *pti = base;
                break;
            }
            if (vk == VK_ENTER || vk == VK_NEWLINE) {
                result = TRUE;
                break;
            }
            continue;
        }
        // Other messages, such as painting and timers, keep working during the drag.
        WinDispatchMsg(hab, &qmsg);
    }
    WinSetCapture(HWND_DESKTOP, oldCapture);
    return result;
}

}  // extern "C"
