// WinDefWindowProc: what a window does with the messages it leaves alone.
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace os2::pm;

namespace {

MRESULT setParams(HWND hwnd, const WNDPARAMS* wp) {
    if (!wp) return MRFROMSHORT(FALSE);
    // Only the text can be set here. Other flags are ignored, and the call still answers TRUE.
    if (wp->fsStatus & WPM_TEXT) {
        std::string text;
        // The length is capped at cchText, so the caller's text needs no terminator. A null
        // pszText leaves the string empty and so clears the window's text.
        if (wp->pszText) text.assign(wp->pszText, strnlen(wp->pszText, wp->cchText));
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        if (!w) return MRFROMSHORT(FALSE);
        w->text = std::move(text);
    }
    return MRFROMSHORT(TRUE);
}

MRESULT queryParams(HWND hwnd, WNDPARAMS* wp) {
    if (!wp) return MRFROMSHORT(FALSE);
    // The text is copied under the lock, and the caller's buffer is filled only after the lock is
    // released.
    std::string text;
    {
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        if (!w) return MRFROMSHORT(FALSE);
        text = w->text;
    }
    if (wp->fsStatus & WPM_TEXT) {
        if (wp->pszText && wp->cchText > 0) {
            // On entry cchText is the buffer size including the terminator; on return it is the
            // number of characters copied. With the text "Hello" and cchText 4, n is 3, the buffer
            // holds "Hel" plus a zero, and cchText becomes 3.
            size_t n = std::min(text.size(), size_t(wp->cchText - 1));
            std::memcpy(wp->pszText, text.data(), n);
            wp->pszText[n] = 0;
            wp->cchText = ULONG(n);
        }
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        // Reports the length without the terminator, so a buffer for the whole text needs one more
        // byte. This is answered only when WPM_TEXT is not asked for as well.
        wp->cchText = ULONG(text.size());
    }
    if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
    if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
    return MRFROMSHORT(TRUE);
}

// WM_SIZE and WM_MOVE follow from a position change.
MRESULT posChanged(HWND hwnd, const SWP* swp) {
    if (!swp) return nullptr;
    // mp1 must point to two SWP entries, the new position followed by the old one.
    const SWP& now = swp[0];
    const SWP& old = swp[1];
    if ((now.fl & SWP_SIZE) && (now.cx != old.cx || now.cy != old.cy))
        WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(old.cx, old.cy), MPFROM2SHORT(now.cx, now.cy));
    if ((now.fl & SWP_MOVE) && (now.x != old.x || now.y != old.y)) {
        bool notify;
        {
            // The class style is read under the lock, but WM_MOVE is sent after it is released,
            // because sending runs window code.
            Lock lock(wm().mutex);
            Window* w = wm().find(hwnd);
            notify = w && (w->cls->style & CS_MOVENOTIFY);
        }
        if (notify) WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
    }
    return nullptr;
}

MRESULT toOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Counts nested forwards on this thread. If A owns B and B owns A, and both leave the message
    // to this default, each send comes back here; the count ends that after 33 sends.
    thread_local int depth = 0;
    if (depth > 32) return MRFROMSHORT(FALSE);  // an owner loop
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (!owner) return MRFROMSHORT(FALSE);
    ++depth;
    MRESULT r = WinSendMsg(owner, msg, mp1, mp2);
    --depth;
    return r;
}

}  // namespace

extern "C" {

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CLOSE: {
        // The quit goes to the queue of the window being closed, which need not belong to the
        // calling thread.
        HMQ hmq = WinQueryWindowULong(hwnd, QWL_HMQ);
        if (hmq)
            WinPostQueueMsg(hmq, WM_QUIT, nullptr, nullptr);
        else
            WinPostMsg(0, WM_QUIT, nullptr, nullptr);
        return nullptr;
    }
    case WM_SETWINDOWPARAMS: return setParams(hwnd, static_cast<const WNDPARAMS*>(mp1));
    case WM_QUERYWINDOWPARAMS: return queryParams(hwnd, static_cast<WNDPARAMS*>(mp1));
    case WM_PAINT: {
        // Nothing is drawn, but the begin and end pair validates the update region; without it the
        // window would be asked to paint again and again.
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        if (hps) WinEndPaint(hps);
        return nullptr;
    }
    case WM_WINDOWPOSCHANGED: return posChanged(hwnd, static_cast<const SWP*>(mp1));
    // HT_ERROR makes the input code drop the mouse event, with a warning sound if it was a button
    // press.
    case WM_HITTEST: return MRFROMLONG(WinIsWindowEnabled(hwnd) ? HT_NORMAL : HT_ERROR);
    case WM_CHAR:
    case WM_VIOCHAR: return toOwner(hwnd, msg, mp1, mp2);
    // Hands back the pointer the control proposed, so it stays in use.
    case WM_CONTROLPOINTER: return mp2;
    default: return nullptr;
    }
}

}  // extern "C"
