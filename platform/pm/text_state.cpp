// Window text, enabled and visible state, subclassing.
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <cstring>

using namespace os2::pm;

namespace {

// Gets and changes window state in two ways. Text is not touched directly but asked for and set
// with messages, so a window procedure can keep or invent its own; enabled and visible state and
// the procedure pointer are changed in the Window under the window-manager mutex. Messages go out
// with that mutex released, since a procedure on another thread may need it while the sender
// waits.
bool exists(HWND hwnd) {
    Lock lock(wm().mutex);
    return wm().find(hwnd) != nullptr;
}

}  // namespace

extern "C" {

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!exists(hwnd)) {
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    // A null text counts as empty.
    const char* text = pszText ? pszText : "";
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = ULONG(std::strlen(text));
    wp.pszText = const_cast<PSZ>(text);
    // The send returns after the procedure has finished, so wp can live on this stack and point at
    // the caller's text.
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, &wp, nullptr) ? TRUE : FALSE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    if (!exists(hwnd)) {
        setError(PMERR_INVALID_HWND);
        return 0;
    }
    if (!pchBuffer || cchBufferMax <= 0) {
        setError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    // Makes the buffer a valid empty string even if the procedure reports failure or writes
    // nothing.
    pchBuffer[0] = 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = ULONG(cchBufferMax);
    wp.pszText = pchBuffer;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return 0;
    // A procedure may fill the buffer to the end without a terminator, as strncpy does, and strlen
    // needs one. The last character gives way to it.
    pchBuffer[cchBufferMax - 1] = 0;
    return LONG(std::strlen(pchBuffer));
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    if (!exists(hwnd)) {
        setError(PMERR_INVALID_HWND);
        return 0;
    }
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, &wp, nullptr)) return 0;
    return LONG(wp.cchText);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    bool changed;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return FALSE;
        bool enabled = !(w->style & WS_DISABLED);
        // WM_ENABLE and the repaint happen only on a real change; enabling an enabled window just
        // returns TRUE.
        changed = enabled != bool(fEnable);
        if (changed) {
            w->style = fEnable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
            wm().invalidateAll(w, true);  // controls draw themselves greyed
        }
    }
    if (changed) WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    // Position and size are zero but unused, as no SWP_MOVE or SWP_SIZE is passed.
    return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    return wm().isShowing(w) ? TRUE : FALSE;
}

BOOL WinIsWindowShowing(HWND hwnd) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    // Judged by the region left to see, so a window with an empty one is not showing.
    return wm().visibleRegion(w, false).isEmpty() ? FALSE : TRUE;
}

// FALSE stops drawing without uncovering anything; TRUE redraws the window.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return FALSE;
        if (fEnable) {
            if (!(w->style & WS_VISIBLE)) {
                w->style |= WS_VISIBLE;
                wm().invalidateAll(w, true);
            }
        } else {
            w->style &= ~WS_VISIBLE;
        }
        wm().geometryChanged();
    }
    wm().afterGeometryChange();
    return TRUE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Lock lock(wm().mutex);
    Window* w = wm().find(hwnd);
    if (!w || !pfnwp) {
        lock.unlock();
        // The pointer is only compared with null here, as the lock is already gone.
        setError(w ? PMERR_INVALID_PARAMETERS : PMERR_INVALID_HWND);
        return nullptr;
    }
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

}  // extern "C"
