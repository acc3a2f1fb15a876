// WinSetWindowPos and friends: size, position, z-order, visibility,
// minimize/maximize/restore, with WM_ADJUSTWINDOWPOS before and
// WM_WINDOWPOSCHANGED / WM_SHOW after.
#include "pm/focus.h"
#include "pm/window_lifecycle.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <algorithm>

using namespace os2::pm;

namespace {

constexpr ULONG kMinMax = WS_MINIMIZED | WS_MAXIMIZED;
constexpr ULONG kStateFlags = SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;
constexpr ULONG kChangeFlags = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | kStateFlags;

SWP currentSwp(const Window* w) {
    SWP s{};
    s.fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
    if (w->style & WS_MINIMIZED) s.fl |= SWP_MINIMIZE;
    if (w->style & WS_MAXIMIZED) s.fl |= SWP_MAXIMIZE;
    s.x = w->x;
    s.y = w->y;
    s.cx = w->cx;
    s.cy = w->cy;
    s.hwnd = w->hwnd;
    // HWND_TOP stands for the front-most window; any other reports the sibling directly in front
    // of it.
    s.hwndInsertBehind = HWND_TOP;
    if (w->parent) {
        auto& sib = w->parent->children;
        auto it = std::find(sib.begin(), sib.end(), w);
        if (it != sib.begin() && it != sib.end()) s.hwndInsertBehind = (*(it - 1))->hwnd;
    }
    return s;
}

// Going from minimized straight to maximized keeps the first saved rectangle, so a later restore
// returns to the normal size.
void saveRestore(Window* w) {
    if (w->style & kMinMax) return;  // already holds the normal rectangle
    w->hasRestore = true;
    w->rx = w->x;
    w->ry = w->y;
    w->rcx = w->cx;
    w->rcy = w->cy;
}

// Fills in the target rectangle of a min/max/restore request.
void planState(Window* w, SWP& swp) {
    // Minimize wins over maximize, and maximize over restore, when several flags are set; apply
    // tests them in the same order.
    if (swp.fl & SWP_MINIMIZE) {
        saveRestore(w);
        int slot = 0;
        if (w->parent)
            for (Window* s : w->parent->children)
                if (s != w && (s->style & WS_MINIMIZED)) ++slot;
        // Minimized siblings are counted to find a place in the row: with two of them, x is 8 plus
        // twice MINIMIZED_CX + 8.
        swp.x = 8 + slot * (MINIMIZED_CX + 8);
        swp.y = 8;
        swp.cx = MINIMIZED_CX;
        swp.cy = MINIMIZED_CY;
        swp.fl |= SWP_SIZE | SWP_MOVE;
    } else if (swp.fl & SWP_MAXIMIZE) {
        saveRestore(w);
        swp.x = 0;
        swp.y = 0;
        swp.cx = w->parent ? w->parent->cx : w->cx;
        swp.cy = w->parent ? w->parent->cy : w->cy;
        swp.fl |= SWP_SIZE | SWP_MOVE;
    } else if (swp.fl & SWP_RESTORE) {
        // Without a saved rectangle, or when the window is in its normal state, a restore request
        // changes no position or size.
        if (w->hasRestore && (w->style & kMinMax)) {
            swp.x = w->rx;
            swp.y = w->ry;
            swp.cx = w->rcx;
            swp.cy = w->rcy;
            swp.fl |= SWP_SIZE | SWP_MOVE;
        }
    }
    // Fields that were not requested get the current values, so the WM_ADJUSTWINDOWPOS handler
    // sees a complete rectangle.
    if (!(swp.fl & SWP_SIZE)) {
        swp.cx = w->cx;
        swp.cy = w->cy;
    }
    if (!(swp.fl & SWP_MOVE)) {
        swp.x = w->x;
        swp.y = w->y;
    }
}

// Carries what apply found out past the end of its lock, so that the messages can be sent without
// the mutex.
struct Outcome {
    bool ok = false;
    bool changed = false;
    bool shownChanged = false;
    bool nowVisible = false;
    bool hidden = false;  // stopped showing
    SWP before{}, after{};
};

// Looks the window up again, because the adjust message ran without the mutex and may have
// destroyed it; ok then stays false. The old position and visible region are taken before the
// first change.
Outcome apply(HWND hwnd, SWP& swp) {
    Outcome out;
    Lock lock(wm().mutex);
    Window* w = wm().find(hwnd);
    if (!w) return out;
    out.ok = true;
    ULONG fl = swp.fl;
    out.before = currentSwp(w);
    bool wasShowing = wm().isShowing(w);
    Region uncovered;
    if (wasShowing) uncovered = wm().visibleRegion(w, false);
    bool geometry = false;
    if ((fl & SWP_SIZE) && (w->cx != swp.cx || w->cy != swp.cy)) {
        // Negative sizes are stored as 0, so a request for -5 gives 0.
        w->cx = std::max<LONG>(swp.cx, 0);
        w->cy = std::max<LONG>(swp.cy, 0);
        geometry = true;
    }
    if ((fl & SWP_MOVE) && (w->x != swp.x || w->y != swp.y)) {
        w->x = swp.x;
        w->y = swp.y;
        geometry = true;
    }
    // A window asked to go behind itself stays where it is; once detached it could not be found in
    // the list and would land on top.
    if ((fl & SWP_ZORDER) && w->parent && swp.hwndInsertBehind != hwnd) {
        Window* p = w->parent;
        // A copy of the old order, so that a request which leaves the order the same does not
        // count as a change.
        auto before = p->children;
        detachChild(w);
        insertChild(p, w, swp.hwndInsertBehind ? swp.hwndInsertBehind : HWND_TOP);
        geometry = geometry || before != p->children;
    }
    bool visible = (w->style & WS_VISIBLE) != 0;
    if ((fl & SWP_SHOW) && !visible) {
        w->style |= WS_VISIBLE;
        out.shownChanged = true;
    } else if ((fl & SWP_HIDE) && visible) {
        w->style &= ~WS_VISIBLE;
        out.shownChanged = true;
    }
    ULONG oldState = w->style & kMinMax;
    if (fl & SWP_MINIMIZE)
        w->style = (w->style & ~kMinMax) | WS_MINIMIZED;
    else if (fl & SWP_MAXIMIZE)
        w->style = (w->style & ~kMinMax) | WS_MAXIMIZED;
    else if (fl & SWP_RESTORE) {
        w->style &= ~kMinMax;
        w->hasRestore = false;
    }
    bool stateChanged = oldState != (w->style & kMinMax);
    out.changed = geometry || out.shownChanged || stateChanged;
    bool nowShowing = wm().isShowing(w);
    out.nowVisible = (w->style & WS_VISIBLE) != 0;
    out.hidden = wasShowing && !nowShowing;
    if (out.changed) {
        // The uncovered area is repainted even with SWP_NOREDRAW, which only holds back the
        // window's own redraw.
        if (!uncovered.isEmpty()) wm().invalidate(wm().desktop(), uncovered, true);
        if (nowShowing && !(fl & SWP_NOREDRAW)) wm().invalidateAll(w, true);
        wm().geometryChanged();
    }
    out.after = currentSwp(w);
    // Replaces the state flags from currentSwp with those of the request, from which
    // WinSetWindowPos picks the AWP value.
    out.after.fl = fl;
    return out;
}

}  // namespace

extern "C" {

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    // SWP lists its members as fl, cy, cx, y, x, the reverse of the parameter order.
    SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
    {
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        if (!w || w == wm().desktop() || w == wm().objectWindow()) {
            lock.unlock();
            setError(PMERR_INVALID_HWND);
            return FALSE;
        }
        if ((fl & SWP_ZORDER) && hwndInsertBehind != HWND_TOP && hwndInsertBehind != HWND_BOTTOM) {
            Window* b = wm().find(hwndInsertBehind);
            if (!b || b->parent != w->parent) {
                lock.unlock();
                setError(PMERR_INVALID_HWND);
                return FALSE;
            }
        }
        // Saves the restore rectangle now, while the window still has its old position and style.
        planState(w, swp);
    }
    if (!(fl & SWP_NOADJUST) && (fl & kChangeFlags)) {
        // The procedure gets the live structure and may change the position or the flags; what it
        // leaves there is what apply uses. The handle is reset afterwards so that it still names
        // this window.
        WinSendMsg(hwnd, WM_ADJUSTWINDOWPOS, &swp, nullptr);
        swp.hwnd = hwnd;
    }
    Outcome r = apply(hwnd, swp);
    if (!r.ok) {
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    wm().afterGeometryChange();
    if (r.hidden) {
        moveFocusOutOf(hwnd);
        Lock lock(wm().mutex);
        bool wasActive = wm().active() == hwnd;
        // Released before activateNext, like the inner block's lock before the message above, so
        // that window procedures can run and take the mutex themselves.
        lock.unlock();
        if (wasActive) activateNext(hwnd);
    }
    if (r.changed) {
        // The new position comes first and the old one second.
        SWP pair[2] = {r.after, r.before};
        ULONG awp = (r.after.fl & SWP_MINIMIZE)   ? AWP_MINIMIZED
                    : (r.after.fl & SWP_MAXIMIZE) ? AWP_MAXIMIZED
                                                  : AWP_RESTORED;
        WinSendMsg(hwnd, WM_WINDOWPOSCHANGED, pair, MPFROMLONG(awp));
    }
    if (r.shownChanged)
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(r.nowVisible ? TRUE : FALSE), nullptr);
    // Reads the flags as the adjust handler left them, and activates only if the window ended up
    // visible.
    if ((swp.fl & SWP_ACTIVATE) && r.nowVisible) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    if (swp.fl & SWP_DEACTIVATE) {
        Lock lock(wm().mutex);
        bool isActive = wm().active() == hwnd;
        lock.unlock();
        if (isActive) activateNext(hwnd);
    }
    return TRUE;
}

BOOL WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
    if (!pswp && cswp) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    BOOL ok = TRUE;
    // Entries are applied one by one in array order. A failure makes the result FALSE, but later
    // entries still run and earlier ones are not undone.
    for (ULONG i = 0; i < cswp; ++i) {
        const SWP& s = pswp[i];
        if (!WinSetWindowPos(s.hwnd, s.hwndInsertBehind, s.x, s.y, s.cx, s.cy, s.fl)) ok = FALSE;
    }
    return ok;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    if (!pswp) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    *pswp = currentSwp(w);
    return TRUE;
}

// The rectangle is in the window's own coordinates and so starts at (0,0); WinQueryWindowPos gives
// the place within the parent.
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    if (!prclDest) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    *prclDest = w->rect();
    return TRUE;
}

}  // extern "C"
