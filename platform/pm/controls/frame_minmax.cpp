// Maximize, minimize and restore: the rectangle WM_ADJUSTWINDOWPOS gives a
// frame for each, the frame controls hidden while it is an icon, and the
// smallest size for any other change.
#include "pm/controls/frame_state.h"

#include "pm/controls/window_state.h"
#include "pm/pm_host.h"

#include <algorithm>
#include <vector>

namespace os2::controls {
namespace {

// The size of a minimized frame.
constexpr LONG kIconCellWidth = 80;
constexpr LONG kIconCellHeight = 60;

void saveRestore(HWND hwnd, FrameState& s) {
    s.restore = framePos(hwnd);
    s.haveRestore = true;
}

// A free place for a minimized frame along the bottom of its parent.
POINTL iconSlot(HWND hwnd) {
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    std::vector<LONG> taken;
    HENUM e = WinBeginEnumWindows(parent);
    while (HWND h = WinGetNextWindow(e)) {
        if (h == hwnd || !(windowStyle(h) & WS_MINIMIZED) || !isFrame(h)) continue;
        taken.push_back(framePos(h).x);
    }
    WinEndEnumWindows(e);
    for (LONG x = 4;; x += kIconCellWidth + 4)
        if (std::find(taken.begin(), taken.end(), x) == taken.end()) return POINTL{x, 4};
}

void hideForMinimize(HWND hwnd, FrameState& s) {
    s.hiddenWhileMinimized.clear();
    HENUM e = WinBeginEnumWindows(hwnd);
    std::vector<HWND> kids;
    while (HWND h = WinGetNextWindow(e)) kids.push_back(h);
    WinEndEnumWindows(e);
    for (HWND h : kids) {
        if (!(windowStyle(h) & WS_VISIBLE)) continue;
        s.hiddenWhileMinimized.push_back(h);
        WinShowWindow(h, FALSE);
    }
}

void showAfterMinimize(FrameState& s) {
    for (HWND h : s.hiddenWhileMinimized)
        if (WinIsWindow(0, h)) WinShowWindow(h, TRUE);
    s.hiddenWhileMinimized.clear();
}

void maximize(HWND hwnd, FrameState& s, SWP& p, ULONG style) {
    const bool wasMin = style & WS_MINIMIZED, wasMax = style & WS_MAXIMIZED;
    if (!wasMin && !wasMax) saveRestore(hwnd, s);
    RECTL pr;
    const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    WinQueryWindowRect(parent, &pr);
    // The border lies outside the parent, as in PM; a frame of the
    // desktop shown by a host with panels fills the part they leave free.
    LONG b = frameBorderFor(style);
    if (parent == WinQueryDesktopWindow(0, 0) && pm::workArea(pr)) b = 0;
    p.x = pr.xLeft - b;
    p.y = pr.yBottom - b;
    p.cx = pr.xRight - pr.xLeft + 2 * b;
    p.cy = pr.yTop - pr.yBottom + 2 * b;
    p.fl |= SWP_MOVE | SWP_SIZE;
    if (wasMin) showAfterMinimize(s);
}

void minimize(HWND hwnd, FrameState& s, SWP& p, ULONG style) {
    const bool wasMin = style & WS_MINIMIZED, wasMax = style & WS_MAXIMIZED;
    if (!wasMin && !wasMax) saveRestore(hwnd, s);
    POINTL slot = iconSlot(hwnd);
    p.x = slot.x;
    p.y = slot.y;
    p.cx = kIconCellWidth;
    p.cy = kIconCellHeight;
    p.fl |= SWP_MOVE | SWP_SIZE;
    if (!wasMin) hideForMinimize(hwnd, s);
}

void restore(FrameState& s, SWP& p, ULONG style) {
    const bool wasMin = style & WS_MINIMIZED, wasMax = style & WS_MAXIMIZED;
    if ((wasMin || wasMax) && s.haveRestore) {
        p.x = s.restore.x;
        p.y = s.restore.y;
        p.cx = s.restore.cx;
        p.cy = s.restore.cy;
        p.fl |= SWP_MOVE | SWP_SIZE;
    }
    if (wasMin) showAfterMinimize(s);
}

}  // namespace

// The rectangle of SWP_MAXIMIZE (borders outside the parent), SWP_MINIMIZE
// (an icon along the bottom) and SWP_RESTORE. The window manager sets
// WS_MAXIMIZED/WS_MINIMIZED after.
void adjustFramePos(HWND hwnd, FrameState& s, SWP& p) {
    const ULONG style = windowStyle(hwnd);
    if (p.fl & SWP_MAXIMIZE) {
        maximize(hwnd, s, p, style);
    } else if (p.fl & SWP_MINIMIZE) {
        minimize(hwnd, s, p, style);
    } else if (p.fl & SWP_RESTORE) {
        restore(s, p, style);
    } else if ((p.fl & SWP_SIZE) && !(style & (WS_MINIMIZED | WS_MAXIMIZED))) {
        POINTL minSize = frameMinimumTrackSize(hwnd);
        // Zero sizes stay allowed: frames start out empty.
        if (p.cx > 0 && p.cy > 0) {
            p.cx = std::max(p.cx, minSize.x);
            p.cy = std::max(p.cy, minSize.y);
        }
    }
}

}  // namespace os2::controls
