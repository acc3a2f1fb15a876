// Making frames: WinCreateStdWindow, the frame controls of the creation
// flags (WinCreateFrameControls), and WinFlashWindow.
#include "pm/controls/frame_state.h"

#include "pm/thread_context.h"
#include "pm/window_manager.h"

using namespace os2::controls;

extern "C" {

BOOL WinCreateFrameControls(HWND hwndFrame, PFRAMECDATA pfcdata, PCSZ pszTitle) {
    FrameState* s = frameState(hwndFrame);
    if (!s || !pfcdata) {
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    ULONG fcf = pfcdata->flCreateFlags;
    s->fcf |= fcf;
    s->resId = pfcdata->idResources;
    WinSetWindowBits(hwndFrame, QWL_STYLE, frameStyleFor(fcf), frameStyleFor(fcf));
    if ((fcf & FCF_SYSMENU) && !frameChild(hwndFrame, FID_SYSMENU))
        WinCreateWindow(hwndFrame, kSysMenuClass, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                        FID_SYSMENU, nullptr, nullptr);
    if ((fcf & FCF_TITLEBAR) && !frameChild(hwndFrame, FID_TITLEBAR))
        WinCreateWindow(hwndFrame, WC_TITLEBAR, pszTitle ? pszTitle : "", WS_VISIBLE, 0, 0, 0, 0,
                        hwndFrame, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    if ((fcf & FCF_MINMAX) && !frameChild(hwndFrame, FID_MINMAX)) {
        ULONG buttons = fcf & FCF_MINMAX;
        WinCreateWindow(hwndFrame, kMinMaxClass, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                        FID_MINMAX, &buttons, nullptr);
    }
    if ((fcf & FCF_ICON) && !s->icon) {
        s->icon = loadPointerImage(pfcdata->idResources);
        tellHostIcon(hwndFrame, *s);
    }
    formatFrame(hwndFrame);
    return TRUE;
}

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient) {
    if (phwndClient) *phwndClient = 0;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    FRAMECDATA fc{sizeof(FRAMECDATA), fcf, hmod, idResources};
    ULONG style = (flStyle | frameStyleFor(fcf)) & ~ULONG(WS_VISIBLE);
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle ? pszTitle : "", style, 0, 0, 0, 0,
                                 0, HWND_TOP, idResources, &fc, nullptr);
    if (!frame) return 0;

    bool topLevel = hwndParent == HWND_DESKTOP;
    if (topLevel && (fcf & FCF_TITLEBAR) && os2::pm::wm().claimMainFrame(frame)) {
        if (FrameState* s = frameState(frame)) tellHostIcon(frame, *s);
        if (pszTitle && *pszTitle) tellHostTitle(frame);
    }

    HWND client = 0;
    if (pszClientClass && *pszClientClass) {
        client = WinCreateWindow(frame, pszClientClass, nullptr, flStyleClient | WS_VISIBLE, 0, 0,
                                 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // The client's refusal is the error the caller sees.
            ERRORID err = os2::pm::currentThread().lastError;
            WinDestroyWindow(frame);
            os2::pm::currentThread().lastError = err;
            return 0;
        }
    }
    formatFrame(frame);
    if (fcf & FCF_SHELLPOSITION) {
        RECTL d;
        WinQueryWindowRect(hwndParent, &d);
        LONG w = (d.xRight - d.xLeft) * 5 / 8, h = (d.yTop - d.yBottom) * 5 / 8;
        WinSetWindowPos(frame, 0, d.xLeft + (d.xRight - d.xLeft) / 8,
                        d.yTop - (d.yTop - d.yBottom) / 8 - h, w, h, SWP_MOVE | SWP_SIZE);
    }
    if (flStyle & WS_VISIBLE)
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    if (phwndClient) *phwndClient = client;
    return frame;
}

BOOL WinFlashWindow(HWND hwndFrame, BOOL fFlash) {
    if (!isFrame(hwndFrame)) {
        os2::pm::setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    return LONGFROMMR(WinSendMsg(hwndFrame, WM_FLASHWINDOW, MPFROMLONG(fFlash), MPVOID)) != 0;
}

}  // extern "C"
