// Moving and sizing a frame: with the mouse on its border (or its icon
// when minimized), and with the keyboard after SC_MOVE and SC_SIZE.
#include "pm/controls/frame_state.h"

#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {

ULONG frameEdgesAt(HWND frame, LONG x, LONG y) {
    if (!(windowStyle(frame) & FS_SIZEBORDER) ||
        (windowStyle(frame) & (WS_MAXIMIZED | WS_MINIMIZED)))
        return 0;
    RECTL rc;
    WinQueryWindowRect(frame, &rc);
    return borderEdgesAt(rc, frameMetrics(frame), x, y);
}

void beginTrack(HWND hwnd, FrameState& s, Track track, ULONG edges, POINTL pointer, bool keyboard) {
    s.track = track;
    s.edges = edges;
    s.startPointer = pointer;
    s.startPos = framePos(hwnd);
    s.keyboardTrack = keyboard;
    if (keyboard) {
        s.focusBeforeTrack = WinQueryFocus(HWND_DESKTOP);
        WinSetFocus(HWND_DESKTOP, hwnd);
    }
    WinSetCapture(HWND_DESKTOP, hwnd);
}

void followPointer(HWND hwnd, FrameState& s, POINTL pt) {
    LONG dx = pt.x - s.startPointer.x, dy = pt.y - s.startPointer.y;
    SWP o = s.startPos;
    if (s.track == Track::Move) {
        WinSetWindowPos(hwnd, 0, o.x + dx, o.y + dy, 0, 0, SWP_MOVE);
        return;
    }
    LONG x0 = o.x, y0 = o.y, x1 = o.x + o.cx, y1 = o.y + o.cy;
    POINTL minSize = frameMinimumTrackSize(hwnd);
    if (s.edges & TF_LEFT) x0 = std::min(x0 + dx, x1 - minSize.x);
    if (s.edges & TF_RIGHT) x1 = std::max(x1 + dx, x0 + minSize.x);
    if (s.edges & TF_BOTTOM) y0 = std::min(y0 + dy, y1 - minSize.y);
    if (s.edges & TF_TOP) y1 = std::max(y1 + dy, y0 + minSize.y);
    WinSetWindowPos(hwnd, 0, x0, y0, x1 - x0, y1 - y0, SWP_MOVE | SWP_SIZE);
}

void endTrack(HWND hwnd, FrameState& s, bool cancel) {
    if (s.track == Track::None) return;
    if (cancel) {
        SWP o = s.startPos;
        WinSetWindowPos(hwnd, 0, o.x, o.y, o.cx, o.cy, SWP_MOVE | SWP_SIZE);
    }
    bool keyboard = s.keyboardTrack;
    HWND focus = s.focusBeforeTrack;
    s.track = Track::None;
    s.keyboardTrack = false;
    s.focusBeforeTrack = 0;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    if (keyboard && focus && WinIsWindow(0, focus)) WinSetFocus(HWND_DESKTOP, focus);
}

bool keyboardTrackKey(HWND hwnd, FrameState& s, USHORT fs, USHORT vk) {
    if (!s.keyboardTrack || (fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return false;
    POINTL pt{};
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    SWP now = framePos(hwnd);
    LONG step = (fs & KC_CTRL) ? 1 : 8;
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        LONG dx = vk == VK_LEFT ? -step : vk == VK_RIGHT ? step : 0;
        LONG dy = vk == VK_DOWN ? -step : vk == VK_UP ? step : 0;
        if (s.track == Track::Move)
            WinSetWindowPos(hwnd, 0, now.x + dx, now.y + dy, 0, 0, SWP_MOVE);
        else {
            POINTL minSize = frameMinimumTrackSize(hwnd);
            LONG cx = std::max(now.cx + dx, minSize.x), cy = std::max(now.cy - dy, minSize.y);
            WinSetWindowPos(hwnd, 0, now.x, now.y + now.cy - cy, cx, cy, SWP_MOVE | SWP_SIZE);
        }
        return true;
    }
    case VK_ENTER:
    case VK_NEWLINE: endTrack(hwnd, s, false); return true;
    case VK_ESC: endTrack(hwnd, s, true); return true;
    default: return true;  // other keys are swallowed while tracking
    }
}

POINTL messagePointerPos(HWND hwnd, MPARAM mp1) {
    POINTL pt{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

}  // namespace os2::controls
