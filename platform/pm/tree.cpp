// Walking and changing the window tree.
#include "pm/window_lifecycle.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <algorithm>

using namespace os2::pm;

namespace {

// Looks up the neighbour of w in its parent's list, where +1 goes towards the back and -1 towards
// the front. The index is signed so that -1 from the front window gives -1 and fails the range
// test instead of wrapping. With three children and w at index 2, +1 gives 3, which is past the
// end, so the result is null.
Window* sibling(Window* w, int step) {
    if (!w->parent) return nullptr;
    auto& sib = w->parent->children;
    auto it = std::find(sib.begin(), sib.end(), w);
    if (it == sib.end()) return nullptr;
    long i = long(it - sib.begin()) + step;
    if (i < 0 || i >= long(sib.size())) return nullptr;
    return sib[size_t(i)];
}

}  // namespace

extern "C" {

BOOL WinIsWindow(HAB, HWND hwnd) {
    Lock lock(wm().mutex);
    return wm().find(hwnd) != nullptr;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
    Lock lock(wm().mutex);
    Window* w = wm().find(hwnd);
    Window* p = wm().find(hwndParent);
    if (!w || !p) {
        lock.unlock();
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    return wm().isDescendant(w, p);
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    Window* r = nullptr;
    switch (cmd) {
    case QW_NEXT:
    case QW_NEXTTOP: r = sibling(w, +1); break;
    case QW_PREV:
    case QW_PREVTOP: r = sibling(w, -1); break;
    case QW_TOP: r = w->children.empty() ? nullptr : w->children.front(); break;
    case QW_BOTTOM: r = w->children.empty() ? nullptr : w->children.back(); break;
    // The owner is stored as a handle, so it is looked up first; one that names no window any more
    // reads as 0.
    case QW_OWNER: return wm().find(w->owner) ? w->owner : 0;
    case QW_PARENT: r = w->parent; break;
    // If the owner is a control inside frame F, and F and hwnd share a parent, the loop climbs
    // from the control to F. Running past the root leaves null, which is returned as 0.
    case QW_FRAMEOWNER: {
        // The owner, taken up its parents until it is a sibling of hwnd.
        Window* o = wm().find(w->owner);
        while (o && o->parent != w->parent) o = o->parent;
        r = o;
        break;
    }
    default:
        lock.unlock();
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    return r ? r->hwnd : 0;
}

// Position and size stay as they are; since x and y are relative to the parent, the window moves
// on screen with its new parent. The inner block ends the lock, because afterGeometryChange takes
// the same non-recursive mutex.
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
    {
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        Window* p = wm().find(hwndNewParent);
        USHORT error = 0;
        if (!w || !p || w == wm().desktop() || w == wm().objectWindow())
            error = PMERR_INVALID_HWND;
        else if (wm().isDescendant(p, w))
            error = PMERR_INVALID_PARAMETERS;  // would make a cycle
        if (error) {
            lock.unlock();
            setError(error);
            return FALSE;
        }
        // Same parent: succeeds without touching the z-order or repainting.
        if (w->parent == p) return TRUE;
        // Must be computed before detachChild: isShowing follows the parent links up to the
        // desktop, and a detached window has none.
        Region uncovered;
        if (wm().isShowing(w)) uncovered = wm().visibleRegion(w, false);
        detachChild(w);
        insertChild(p, w, HWND_TOP);
        if (!uncovered.isEmpty()) wm().invalidate(wm().desktop(), uncovered, true);
        wm().invalidateAll(w, true);  // no saved bits: always redrawn
        wm().geometryChanged();
    }
    wm().afterGeometryChange();
    return TRUE;
}

// Handles up to HWND_DESKTOP, 0 included, skip the lookup and are stored as 0, which means no
// owner.
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    Lock lock(wm().mutex);
    Window* w = wm().find(hwnd);
    if (!w || (hwndNewOwner > HWND_DESKTOP && !wm().find(hwndNewOwner))) {
        lock.unlock();
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    w->owner = hwndNewOwner > HWND_DESKTOP ? hwndNewOwner : 0;
    return TRUE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    Lock lock(wm().mutex);
    Window* p = findOrFail(lock, hwndParent);
    if (!p) return 0;
    // Direct children only, front to back, so with duplicate ids the top-most wins. find can still
    // return a window that is being destroyed, hence the separate test.
    for (Window* ch : p->children)
        if (ch->id == id && !ch->destroying) return ch->hwnd;
    return 0;  // not an error in PM terms, but callers check the handle
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    if (!pptl) {
        setError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    POINTL o = wm().origin(w);
    // The point is relative to hwnd, while the hit tests use desktop coordinates: (5,5) in a
    // window whose origin is (100,50) becomes (105,55).
    LONG x = pptl->x + o.x, y = pptl->y + o.y;
    if (!rectContains(wm().desktopRect(w), x, y)) return 0;
    for (Window* ch : w->children) {
        if (!(ch->style & WS_VISIBLE) || !rectContains(wm().desktopRect(ch), x, y)) continue;
        Window* hit = fChildren ? wm().windowAt(ch, x, y, true, nullptr) : ch;
        if (hit) return hit->hwnd;
    }
    return w->hwnd;
}

HWND WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }

HWND WinQueryObjectWindow(HWND) { return HWND_OBJECT; }

HENUM WinBeginEnumWindows(HWND hwnd) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    // A snapshot of handles, not pointers, so windows may be destroyed during the enumeration. It
    // stays in the manager's table until WinEndEnumWindows erases it.
    std::vector<HWND> list;
    for (Window* ch : w->children) list.push_back(ch->hwnd);
    return wm().beginEnum(std::move(list));
}

HWND WinGetNextWindow(HENUM henum) {
    Lock lock(wm().mutex);
    HWND next = 0;
    // At the end of the list this succeeds with next still 0; a bad henum also returns 0 but sets
    // the error.
    if (!wm().nextInEnum(henum, next)) {
        lock.unlock();
        setError(PMERR_INVALID_HENUM);
    }
    return next;
}

BOOL WinEndEnumWindows(HENUM henum) {
    Lock lock(wm().mutex);
    if (!wm().endEnum(henum)) {
        lock.unlock();
        setError(PMERR_INVALID_HENUM);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
