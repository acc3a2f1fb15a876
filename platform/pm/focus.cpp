// Keyboard focus and window activation.
#include "pm/focus.h"

#include "pm/host_services.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

using namespace os2::pm;

namespace {

bool isFrame(const Window* w) { return (w->cls->style & CS_FRAME) || w->cls->name == WC_FRAME; }

// Raises a top-level window and then the visible windows it owns.
void bringToTop(HWND top, int depth = 0) {
    // Bounds the recursion at nine levels, so windows that own each other in a circle cannot loop
    // forever.
    if (depth > 8) return;
    // The owner is raised first, so that the windows it owns, raised afterwards, end up in front
    // of it.
    WinSetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    std::vector<HWND> owned;
    {
        Lock lock(wm().mutex);
        for (Window* w : wm().desktop()->children)
            if (w->owner == top && (w->style & WS_VISIBLE)) owned.push_back(w->hwnd);
    }
    // children are front to back; raise the back ones first to keep their order
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) bringToTop(*it, depth + 1);
}

bool focusInside(HWND top) {
    Lock lock(wm().mutex);
    Window* f = wm().find(wm().focus());
    Window* t = wm().find(top);
    return f && t && wm().isDescendant(f, t);
}

// Makes top the active window; sends WM_ACTIVATE to the old and new one.
void activate(HWND top, bool bringUp) {
    HWND old;
    {
        Lock lock(wm().mutex);
        old = wm().active();
        // A window that is already active gets no messages and is not raised either, whatever
        // bringUp says.
        if (old == top) return;
        // The new state is stored before any message goes out, so a handler that asks for the
        // active window already sees top.
        wm().setActive(top);
    }
    hostServices().windowsChanged();
    if (bringUp) bringToTop(top);
    // The old window may have been destroyed by now, so its handle is checked before use.
    if (old && WinIsWindow(0, old))
        WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old));
    WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(top));
}

}  // namespace

namespace os2::pm {

void activateNext(HWND except) {
    HWND next = 0;
    {
        Lock lock(wm().mutex);
        // The first usable window that is not a frame, taken only if no frame qualifies. With a
        // plain window in front of a frame, the frame behind it still wins.
        Window* fallback = nullptr;
        for (Window* w : wm().desktop()->children) {
            if (w->hwnd == except || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) ||
                w->destroying)
                continue;
            if (isFrame(w)) {
                next = w->hwnd;
                break;
            }
            if (!fallback) fallback = w;
        }
        if (!next && fallback) next = fallback->hwnd;
        if (!next) {
            // Nothing is left to activate. The active window is cleared only if it was except, and
            // the focus only if its window is gone or lies within except.
            if (wm().active() == except) wm().setActive(0);
            Window* f = wm().find(wm().focus());
            Window* e = wm().find(except);
            if (!f || (e && wm().isDescendant(f, e))) wm().setFocus(0);
        }
    }
    // Runs after the lock's scope ends, since activation takes the lock itself and sends messages.
    if (next) WinSetActiveWindow(HWND_DESKTOP, next);
}

void moveFocusOutOf(HWND hwnd) {
    HWND target = 0;
    {
        Lock lock(wm().mutex);
        Window* f = wm().find(wm().focus());
        Window* w = wm().find(hwnd);
        if (!f || !w || !wm().isDescendant(f, w)) return;
        // The search starts at the parent, so hwnd itself is never chosen, and it climbs past
        // ancestors that are not showing. If it reaches the desktop or the object window, target
        // stays 0 and the focus is cleared.
        Window* t = w->parent;
        while (t && t != wm().desktop() && t != wm().objectWindow() && !wm().isShowing(t))
            t = t->parent;
        if (t && t != wm().desktop() && t != wm().objectWindow()) target = t->hwnd;
    }
    // FC_NOSETACTIVE leaves the active window as it is; only the focus moves.
    WinFocusChange(HWND_DESKTOP, target, FC_NOSETACTIVE);
}

}  // namespace os2::pm

extern "C" {

// Stores the new focus, tells the old window it lost it, activates the new top-level window unless
// told not to, and then tells the new window. No lock is held while messages are sent, so handlers
// may change the focus again midway.
BOOL WinFocusChange(HWND, HWND hwndSetFocus, ULONG fl) {
    if (hwndSetFocus == HWND_DESKTOP) hwndSetFocus = 0;
    HWND old, top = 0;
    {
        Lock lock(wm().mutex);
        Window* w = nullptr;
        if (hwndSetFocus) {
            w = wm().find(hwndSetFocus);
            if (!w || w == wm().objectWindow()) {
                lock.unlock();
                setError(PMERR_INVALID_HWND);
                return FALSE;
            }
            if (Window* t = wm().topLevel(w)) top = t->hwnd;
        }
        old = wm().focus();
        // Nothing more happens when the focus is already there, so this path does not activate the
        // top-level window either.
        if (old == hwndSetFocus) return TRUE;
        wm().setFocus(hwndSetFocus);
    }
    // Asked before each message to the new window: a handler for an earlier message may have moved
    // the focus on, and a window that no longer has it must not be told that it gained it.
    auto stillFocus = [](HWND h) {
        Lock lock(wm().mutex);
        return wm().focus() == h;
    };
    if (old && WinIsWindow(0, old)) {
        WinSendMsg(old, WM_FOCUSCHANGE, MPFROMHWND(hwndSetFocus), MPFROM2SHORT(FALSE, fl));
        WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMSHORT(FALSE));
    }
    if (!hwndSetFocus) return TRUE;
    // Activation comes before the gain messages. FC_NOBRINGTOTOP still activates the window but
    // keeps its place in the stacking order.
    if (top && !(fl & FC_NOSETACTIVE)) activate(top, !(fl & FC_NOBRINGTOTOP));
    if (stillFocus(hwndSetFocus))
        WinSendMsg(hwndSetFocus, WM_FOCUSCHANGE, MPFROMHWND(old), MPFROM2SHORT(TRUE, fl));
    if (stillFocus(hwndSetFocus))
        WinSendMsg(hwndSetFocus, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    return TRUE;
}

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
    return WinFocusChange(hwndDesktop, hwndSetFocus, 0);
}

HWND WinQueryFocus(HWND) {
    Lock lock(wm().mutex);
    // A focus handle whose window no longer exists is reported as 0.
    return wm().find(wm().focus()) ? wm().focus() : 0;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    HWND top;
    {
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        Window* t = w ? wm().topLevel(w) : nullptr;
        if (!t) {
            lock.unlock();
            setError(PMERR_INVALID_HWND);
            return FALSE;
        }
        top = t->hwnd;
    }
    // Returns at once if top is already active, yet the focus check below still runs and can bring
    // the focus back to it.
    activate(top, true);
    // The frame usually puts the focus inside itself on WM_ACTIVATE.
    if (!focusInside(top)) WinFocusChange(HWND_DESKTOP, top, FC_NOSETACTIVE);
    return TRUE;
}

HWND WinQueryActiveWindow(HWND) {
    Lock lock(wm().mutex);
    return wm().find(wm().active()) ? wm().active() : 0;
}

}  // extern "C"
