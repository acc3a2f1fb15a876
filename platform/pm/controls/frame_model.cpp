// The frame's state and what it reads of itself: creation flags, style,
// metrics, its frame controls; what the host shows of the main frame.
#include "pm/controls/frame_state.h"

#include "pm/controls/window_state.h"
#include "pm/host_services.h"
#include "pm/window_manager.h"

#include <string>
#include <string_view>

namespace os2::controls {

FrameState* frameState(HWND hwnd) { return isFrame(hwnd) ? stateOf<FrameState>(hwnd) : nullptr; }

LONG frameSysValue(LONG sv, LONG fallback) {
    LONG v = WinQuerySysValue(HWND_DESKTOP, sv);
    return v > 0 ? v : fallback;
}

ULONG frameStyleFor(ULONG fcf) {
    ULONG fs = 0;
    if (fcf & FCF_SIZEBORDER)
        fs |= FS_SIZEBORDER;
    else if (fcf & FCF_DLGBORDER)
        fs |= FS_DLGBORDER;
    else if (fcf & FCF_BORDER)
        fs |= FS_BORDER;
    if (fcf & FCF_ICON) fs |= FS_ICON;
    if (fcf & FCF_ACCELTABLE) fs |= FS_ACCELTABLE;
    if (fcf & FCF_SHELLPOSITION) fs |= FS_SHELLPOSITION;
    if (fcf & FCF_TASKLIST) fs |= FS_TASKLIST;
    if (fcf & FCF_NOBYTEALIGN) fs |= FS_NOBYTEALIGN;
    if (fcf & FCF_NOMOVEWITHOWNER) fs |= FS_NOMOVEWITHOWNER;
    if (fcf & FCF_SYSMODAL) fs |= FS_SYSMODAL;
    if (fcf & FCF_SCREENALIGN) fs |= FS_SCREENALIGN;
    if (fcf & FCF_MOUSEALIGN) fs |= FS_MOUSEALIGN;
    return fs;
}

LONG frameBorderFor(ULONG style) {
    if (style & FS_SIZEBORDER) return frameSysValue(SV_CXSIZEBORDER, 4);
    if (style & FS_DLGBORDER) return frameSysValue(SV_CXDLGFRAME, 3);
    if (style & FS_BORDER) return frameSysValue(SV_CXBORDER, 1);
    return 0;
}

HWND frameChild(HWND frame, ULONG id) { return WinWindowFromID(frame, id); }

bool frameHasTitleRow(HWND frame) {
    return frameChild(frame, FID_TITLEBAR) || frameChild(frame, FID_SYSMENU) ||
           frameChild(frame, FID_MINMAX);
}

SWP framePos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

void tellHostTitle(HWND frame) {
    if (frame == pm::wm().mainFrame()) os2::pm::hostServices().setTitle(windowText(frame).c_str());
}

void tellHostIcon(HWND frame, const FrameState& s) {
    if (frame != pm::wm().mainFrame() || !s.icon) return;
    os2::pm::hostServices().setIcon(s.icon->argb.data(), s.icon->width, s.icon->height);
}

bool isFrame(HWND hwnd) {
    char cls[8] = {};
    if (!hwnd || WinQueryClassName(hwnd, sizeof cls, cls) <= 0) return false;
    return std::string_view(cls) == WC_FRAME;
}

FrameMetrics frameMetrics(HWND frame) {
    FrameMetrics m;
    ULONG style = windowStyle(frame);
    if (!(style & WS_MINIMIZED)) m.border = frameBorderFor(style);
    m.titleBar = frameSysValue(SV_CYTITLEBAR, 20);
    m.button = frameSysValue(SV_CXMINMAXBUTTON, m.titleBar);
    return m;
}

ULONG frameCreateFlags(HWND frame) {
    FrameState* s = frameState(frame);
    return s ? s->fcf : 0;
}

const Image* frameIcon(HWND frame) {
    FrameState* s = frameState(frame);
    return s && s->icon ? &*s->icon : nullptr;
}

bool frameMovable(HWND frame) {
    FrameState* s = frameState(frame);
    return !s || s->movable;
}

void setFrameMovable(HWND frame, bool movable) {
    if (FrameState* s = frameState(frame)) s->movable = movable;
}

}  // namespace os2::controls
