// Update regions, WM_PAINT and presentation spaces for windows.
#include "pm/window_manager.h"

#include <os2/pmgpi.h>
#include <os2/pmwin.h>

using namespace os2::pm;

namespace {

// Removes rcl, in coordinates of w, or everything when rcl is null, from the update region. The
// pending WM_PAINT is withdrawn only once nothing is left to update.
void validate(Window* w, const RECTL* rcl, bool children) {
    if (rcl)
        w->update.subtract(*rcl);
    else
        w->update.clear();
    if (w->update.isEmpty()) wm().setPaintPending(w, false);
    if (!children) return;
    for (Window* ch : w->children) {
        if (rcl) {
            // Moves the rectangle into the child's coordinates: 10,10 to 50,50 for a child at 20,5
            // becomes -10,5 to 30,45.
            RECTL r = rectOffset(*rcl, -ch->x, -ch->y);
            validate(ch, &r, true);
        } else {
            validate(ch, nullptr, true);
        }
    }
}

// A hidden window ends the descent, so nothing below it is collected even if it is marked pending.
void collectPending(Window* w, std::vector<HWND>& out) {
    if (!(w->style & WS_VISIBLE)) return;
    if (w->paintPending && !w->update.isEmpty()) out.push_back(w->hwnd);
    for (Window* ch : w->children) collectPending(ch, out);
}

}  // namespace

extern "C" {

BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return FALSE;
        RECTL r = w->rect();
        if (prcl) r = rectIntersect(r, *prcl);
        // A rectangle wholly outside the window, or an empty one, is a success that changes
        // nothing.
        if (rectEmpty(r)) return TRUE;
        // The window manager takes the region relative to the window's origin: with the origin at
        // 100,50, the rectangle 0,0 to 10,10 is passed as 100,50 to 110,60.
        POINTL o = wm().origin(w);
        wm().invalidate(w, Region(rectOffset(r, o.x, o.y)), fIncludeChildren != FALSE);
    }
    wm().afterGeometryChange();  // paints the desktop when it was hit
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    validate(w, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

// Reports the bounding box of the update region cut to the window, which can cover more than the
// region itself. The region is left as it is, and prcl may be null when only the answer matters.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    RECTL b = rectIntersect(w->update.bounds(), w->rect());
    if (prcl) *prcl = b;
    return rectEmpty(b) ? FALSE : TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    std::vector<HWND> pending;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return FALSE;
        collectPending(w, pending);  // parents before their children
        // The marks are cleared before sending, so the message loop does not deliver the same
        // WM_PAINT again. The update regions remain for WinBeginPaint. The lookup finds each
        // window because the mutex has been held since it was collected.
        for (HWND h : pending) wm().setPaintPending(wm().find(h), false);
    }
    // Handles are kept rather than pointers, as a procedure may destroy windows later in the list.
    for (HWND h : pending) WinSendMsg(h, WM_PAINT, nullptr, nullptr);
    return TRUE;
}

// Paints through the part of the update region that lies inside the window and is visible. With no
// hps a new space is made, which WinEndPaint destroys; a space passed in is borrowed and given
// back there.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    os2::gpi::WindowTarget target;
    Region clip;
    bool wasGet = false;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return 0;
        clip = w->update;
        clip.intersectWith(w->rect());
        Region vis = wm().visibleRegion(w);
        POINTL o = wm().origin(w);
        // The visible region is shifted by the negated origin to bring it into window coordinates,
        // where the update region already is.
        vis.offset(-o.x, -o.y);
        clip.intersectWith(vis);
        if (prclPaint) *prclPaint = clip.bounds();
        // Cleared at the start of painting, so an area invalidated while the procedure paints is
        // kept for another WM_PAINT. clip is a copy and not affected.
        w->update.clear();
        wm().setPaintPending(w, false);
        target = wm().targetFor(w, &clip);
        if (hps) {
            const LivePS* info = wm().findLivePS(hps);
            // Remembered so that WinEndPaint can turn the space back into one from WinGetPS
            // instead of forgetting it.
            wasGet = info && info->kind == LivePS::Kind::Get;
        }
    }
    if (!hps) {
        hps = os2::gpi::createWindowPS(target);
        if (!hps) {
            setError(PMERR_INSUFFICIENT_MEMORY);
            return 0;
        }
        Lock lock(wm().mutex);
        wm().setLivePS(hps, LivePS{hwnd, LivePS::Kind::Paint, clip, false});
        return hps;
    }
    if (!os2::gpi::windowOfPS(hps)) {
        setError(PMERR_INV_HPS);
        return 0;
    }
    os2::gpi::retargetWindowPS(hps, target);
    Lock lock(wm().mutex);
    wm().setLivePS(hps, LivePS{hwnd, LivePS::Kind::PaintBorrowed, clip, wasGet});
    return hps;
}

// Accepts only spaces that WinBeginPaint has marked; those from WinGetPS or WinGetScreenPS that
// are not in use for painting are refused.
BOOL WinEndPaint(HPS hps) {
    os2::gpi::WindowTarget target;
    bool destroy = false;
    {
        Lock lock(wm().mutex);
        LivePS* live = wm().findLivePS(hps);
        if (!live || live->kind == LivePS::Kind::Get || live->kind == LivePS::Kind::Screen) {
            lock.unlock();
            setError(PMERR_NOT_PAINTING);
            return FALSE;
        }
        // A copy, because live must not be used after its entry is erased.
        LivePS info = *live;
        if (info.kind == LivePS::Kind::Paint) {
            wm().eraseLivePS(hps);
            destroy = true;
        } else {
            Window* w = wm().find(info.hwnd);
            if (info.wasGet) {
                live->kind = LivePS::Kind::Get;
                live->paintClip.clear();
            } else {
                wm().eraseLivePS(hps);
            }
            // Without a paint clip the borrowed space can draw in the whole visible window again.
            // If the window is gone, target is left as constructed.
            if (w) target = wm().targetFor(w, nullptr);
        }
    }
    if (destroy)
        os2::gpi::destroyWindowPS(hps);
    else if (target.hwnd)
        os2::gpi::retargetWindowPS(hps, target);
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    os2::gpi::WindowTarget target;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return 0;
        // No paint clip is passed, and the update region is neither used nor cleared: drawing here
        // does not answer a WM_PAINT.
        target = wm().targetFor(w, nullptr);
    }
    HPS hps = os2::gpi::createWindowPS(target);
    if (!hps) {
        setError(PMERR_INSUFFICIENT_MEMORY);
        return 0;
    }
    Lock lock(wm().mutex);
    wm().setLivePS(hps, LivePS{hwnd, LivePS::Kind::Get, {}, false});
    return hps;
}

// The whole screen, over every window.
HPS WinGetScreenPS(HWND) {
    os2::gpi::WindowTarget target;
    {
        Lock lock(wm().mutex);
        target.hwnd = HWND_DESKTOP;
        target.origin = POINTL{0, 0};
        target.clip.push_back(wm().desktop()->rect());
    }
    HPS hps = os2::gpi::createWindowPS(target);
    if (!hps) {
        setError(PMERR_INSUFFICIENT_MEMORY);
        return 0;
    }
    Lock lock(wm().mutex);
    wm().setLivePS(hps, LivePS{HWND_DESKTOP, LivePS::Kind::Screen, {}, false});
    return hps;
}

BOOL WinReleasePS(HPS hps) {
    {
        Lock lock(wm().mutex);
        const LivePS* live = wm().findLivePS(hps);
        // A space lent to WinBeginPaint has another kind until WinEndPaint restores it, so it
        // cannot be released in the middle of painting.
        if (!live || (live->kind != LivePS::Kind::Get && live->kind != LivePS::Kind::Screen)) {
            lock.unlock();
            setError(PMERR_INVALID_HPS_WIN);
            return FALSE;
        }
        wm().eraseLivePS(hps);
    }
    os2::gpi::destroyWindowPS(hps);
    return TRUE;
}

HDC WinOpenWindowDC(HWND hwnd) {
    {
        Lock lock(wm().mutex);
        if (!findOrFail(lock, hwnd)) return 0;
    }
    return os2::gpi::windowDC(hwnd);
}

// Without saved bits the scrolled area is simply redrawn.
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PRECTL prclScroll, PRECTL prclClip, HRGN,
                     PRECTL prclUpdate, ULONG rgfsw) {
    // New positions are worked out under the mutex and applied after it is released, so moving one
    // child cannot disturb the walk over the children.
    std::vector<std::pair<HWND, POINTL>> moves;
    RECTL area;
    {
        Lock lock(wm().mutex);
        Window* w = findOrFail(lock, hwnd);
        if (!w) return 0;
        area = w->rect();
        if (prclScroll) area = rectIntersect(area, *prclScroll);
        if (prclClip) area = rectIntersect(area, *prclClip);
        if (rgfsw & SW_SCROLLCHILDREN)
            for (Window* ch : w->children) {
                RECTL r{ch->x, ch->y, ch->x + ch->cx, ch->y + ch->cy};
                // A child that touches the scroll rectangle at all moves as a whole: at x 10 with
                // dx -4 it goes to x 6. Without a rectangle every child moves.
                if (!prclScroll || !rectEmpty(rectIntersect(r, *prclScroll)))
                    moves.push_back({ch->hwnd, POINTL{ch->x + dx, ch->y + dy}});
            }
    }
    for (auto& [child, p] : moves)
        WinSetWindowPos(child, 0, p.x, p.y, 0, 0, SWP_MOVE | SWP_NOADJUST);
    if (prclUpdate) *prclUpdate = area;
    if (rectEmpty(area)) return RGN_NULL;
    // Children are left out of the invalidation.
    WinInvalidateRect(hwnd, &area, FALSE);
    return RGN_RECT;
}

}  // extern "C"
