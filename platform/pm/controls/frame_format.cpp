// The frame controls and the client put where the frame's layout says
// (WM_FORMATFRAME), and the sizes a frame answers for them.
#include "pm/controls/frame_state.h"

#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {
namespace {

void place(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    if (!hwnd) return;
    SWP now = framePos(hwnd);
    if (now.x == x && now.y == y && now.cx == cx && now.cy == cy) return;
    WinSetWindowPos(hwnd, 0, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0),
                    SWP_MOVE | SWP_SIZE);
}

void place(HWND hwnd, const RECTL& r) {
    place(hwnd, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom);
}

struct FrameControls {
    HWND sysMenu, minMax, titleBar, menu, vertScroll, horzScroll, client;
};

FrameControls controlsOf(HWND frame) {
    return {frameChild(frame, FID_SYSMENU),    frameChild(frame, FID_MINMAX),
            frameChild(frame, FID_TITLEBAR),   frameChild(frame, FID_MENU),
            frameChild(frame, FID_VERTSCROLL), frameChild(frame, FID_HORZSCROLL),
            frameChild(frame, FID_CLIENT)};
}

FrameParts partsOf(HWND frame, const FrameControls& c) {
    FrameParts p;
    p.sysMenu = c.sysMenu;
    p.titleBar = c.titleBar;
    p.minMax = c.minMax;
    if (c.minMax) {
        ULONG fcf = frameCreateFlags(frame);
        p.buttons = ((fcf & FCF_MINBUTTON) ? 1 : 0) + ((fcf & FCF_MAXBUTTON) ? 1 : 0);
    }
    p.menu = c.menu;
    if (c.menu) p.menuHeight = frameSysValue(SV_CYMENU, 20);
    p.vertScroll = c.vertScroll;
    if (c.vertScroll) p.vertScrollWidth = frameSysValue(SV_CXVSCROLL, 16);
    p.horzScroll = c.horzScroll;
    if (c.horzScroll) p.horzScrollHeight = frameSysValue(SV_CYHSCROLL, 16);
    p.client = c.client;
    return p;
}

}  // namespace

ULONG formatFrame(HWND frame) {
    if (windowStyle(frame) & WS_MINIMIZED) return 0;
    RECTL rc;
    WinQueryWindowRect(frame, &rc);
    const FrameControls c = controlsOf(frame);
    const FrameParts parts = partsOf(frame, c);
    const FrameLayout l = layoutFrame(rc, frameMetrics(frame), parts);
    ULONG count = 0;
    if (c.sysMenu) {
        place(c.sysMenu, l.sysMenu);
        ++count;
    }
    if (c.minMax) {
        place(c.minMax, l.minMax);
        WinInvalidateRect(c.minMax, nullptr, FALSE);  // maximize shows as restore
        ++count;
    }
    if (c.titleBar) {
        place(c.titleBar, l.titleBar);
        ++count;
    }
    if (c.menu) {
        place(c.menu, l.menu);
        ++count;
    }
    if (c.vertScroll) {
        place(c.vertScroll, l.vertScroll);
        ++count;
    }
    if (c.horzScroll) {
        place(c.horzScroll, l.horzScroll);
        ++count;
    }
    if (c.client) {
        place(c.client, l.client);
        ++count;
    }
    return count;
}

void calcFrameRect(HWND frame, RECTL& r, bool frameToClient) {
    FrameMetrics m = frameMetrics(frame);
    LONG top = frameHasTitleRow(frame) ? m.titleBar : 0;
    if (frameChild(frame, FID_MENU)) top += frameSysValue(SV_CYMENU, 20);
    LONG sign = frameToClient ? 1 : -1;  // frame -> client shrinks
    r.xLeft += sign * m.border;
    r.xRight -= sign * m.border;
    r.yBottom += sign * m.border;
    r.yTop -= sign * (m.border + top);
}

ULONG frameControlCount(HWND frame) {
    ULONG n = 0;
    for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL,
                     FID_HORZSCROLL, FID_CLIENT})
        if (frameChild(frame, id)) ++n;
    return n;
}

POINTL frameMinimumTrackSize(HWND frame) {
    return minimumTrackSize(frameMetrics(frame), frameHasTitleRow(frame));
}

}  // namespace os2::controls
