// WinCreateWindow and WinDestroyWindow.
#include "pm/focus.h"
#include "pm/window_lifecycle.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <cstring>

namespace os2::pm {

namespace {

// Builds and tears down windows in steps that alternate between work on the window tree under the
// manager's lock and calls to window procedures without it. Because a procedure can change or
// destroy windows, each locked step looks the window up again by handle instead of keeping a
// pointer. Creation inserts the window hidden, sends WM_CREATE, and either takes it out again on
// refusal or goes on to size and show it. Destruction sends WM_DESTROY, destroys the children
// recursively, removes the window, frees its presentation spaces and finally hands activation on.
constexpr ULONG kClassStylesCopied =
    CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

// PRESPARAMS: cb bytes of { ULONG id; ULONG cb; BYTE ab[cb]; } records.
void parsePresParams(Window* w, const void* pp) {
    if (!pp) return;
    const uint8_t* base = static_cast<const uint8_t*>(pp);
    ULONG total;
    std::memcpy(&total, base, 4);
    // A block claiming more than 65536 bytes is ignored as a whole.
    if (total > 0x10000) return;
    const uint8_t* p = base + 4;
    const uint8_t* end = p + total;
    while (p + 8 <= end) {
        ULONG id, cb;
        // Copied with memcpy because data of odd length can leave the next record unaligned.
        std::memcpy(&id, p, 4);
        std::memcpy(&cb, p + 4, 4);
        p += 8;
        // A record longer than the bytes left ends the parse but keeps the earlier ones. With
        // total 12, an 8-byte header leaves 4 bytes, so a cb of 4 is taken and a cb of 5 is not. A
        // repeated id keeps its last value.
        if (cb > ULONG(end - p)) break;
        w->presParams[id].assign(p, p + cb);
        p += cb;
    }
}

}  // namespace

}  // namespace os2::pm

using namespace os2::pm;

extern "C" {

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
    ensureSystemClasses();
    auto self = currentThreadShared();
    if (!pszClass) {
        setError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    HWND hwnd;
    PFNWP proc;
    std::string text = pszName ? pszName : "";
    std::string className = pszClass;
    {
        Lock lock(wm().mutex);
        USHORT error = 0;
        Window* parent = wm().find(hwndParent);
        std::shared_ptr<const WindowClass> cls;
        // The first failing check decides the error code, and nothing has been created at that
        // point. The calling thread needs a live message queue, which the new window takes over as
        // its own.
        if (!self->queue || !self->queue->alive)
            error = PMERR_NO_MSG_QUEUE;
        else if (!parent)
            error = PMERR_INVALID_HWND;
        else if (!(cls = wm().findClass(className)))
            error = PMERR_CLASS_NOT_FOUND;
        else if (hwndOwner > HWND_DESKTOP && !wm().find(hwndOwner))
            error = PMERR_INVALID_HWND;
        if (error) {
            lock.unlock();
            setError(error);
            return 0;
        }
        Window* w = wm().newWindow();
        w->cls = cls;
        w->proc = cls->proc;
        // Zero and HWND_DESKTOP both count as having no owner.
        w->owner = hwndOwner > HWND_DESKTOP ? hwndOwner : 0;
        w->id = id;
        // WS_VISIBLE is held back until WM_CREATE has succeeded; the end of this function sets it.
        w->style = (flStyle & ~WS_VISIBLE) | (cls->style & kClassStylesCopied);
        w->x = x;
        w->y = y;
        // Negative sizes are stored as 0, while the CREATESTRUCT below passes on the caller's own
        // values.
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
        w->text = text;
        w->words.assign(cls->cbWindowData, 0);
        // One pointer slot per four bytes of window words, rounded up: 16 bytes give 4 slots, 17
        // give 5.
        w->wordPtrs.assign((cls->cbWindowData + 3) / 4, 0);
        w->queue = self->queue;
        parsePresParams(w, pPresParams);
        insertChild(parent, w, hwndInsertBehind);
        hwnd = w->hwnd;
        proc = w->proc;
    }
    CREATESTRUCT cs{};
    cs.pPresParams = pPresParams;
    cs.pCtlData = pCtlData;
    cs.id = id;
    cs.hwndInsertBehind = hwndInsertBehind;
    cs.hwndOwner = hwndOwner;
    cs.cy = cy;
    cs.cx = cx;
    cs.y = y;
    cs.x = x;
    cs.flStyle = flStyle;
    // These point into local strings, so a procedure must copy them if it needs them after
    // WM_CREATE.
    cs.pszText = text.data();
    cs.pszClass = className.data();
    cs.hwndParent = hwndParent;
    MRESULT refused;
    USHORT failure = PMERR_WINDOW_NOT_CREATED;
    // A nonzero answer to WM_CREATE refuses the window. A call that could not be made takes the
    // same path but reports its own error code.
    if (!tryCallWindowProc(hwnd, proc, WM_CREATE, pCtlData, &cs, refused)) {
        refused = MRFROMLONG(TRUE);  // no stack left for its procedure
        failure = PMERR_RECURSION_TOO_DEEP;
    }

    bool alive;
    {
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        // The procedure may have destroyed its own window during WM_CREATE; then there is nothing
        // left to undo and only the error is reported.
        alive = w && !w->destroying;
        if (alive && refused) w->destroying = true;
        if (alive && !refused) w->created = true;
    }
    if (!alive) {
        setError(PMERR_WINDOW_NOT_CREATED);
        return 0;
    }
    if (refused) {
        // The window never existed for its procedure: no WM_DESTROY for it,
        // but what it created goes the normal way.
        std::vector<HWND> kids;
        {
            Lock lock(wm().mutex);
            if (Window* w = wm().find(hwnd))
                for (Window* ch : w->children) kids.push_back(ch->hwnd);
        }
        for (HWND k : kids) WinDestroyWindow(k);
        std::vector<HPS> orphaned;
        {
            Lock lock(wm().mutex);
            Window* w = wm().find(hwnd);
            if (!w) {  // find hides it now; look it up the raw way
                wm().forEachWindow([&](Window* o) {
                    if (o->hwnd == hwnd) w = o;
                });
            }
            if (w) removeWindowTree(w, orphaned);
        }
        for (HPS hps : orphaned) os2::gpi::destroyWindowPS(hps);
        wm().afterGeometryChange();
        setError(failure);
        return 0;
    }
    // A window created with no extent gets no WM_SIZE here.
    if (cx > 0 || cy > 0) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    if (flStyle & WS_VISIBLE) {
        {
            Lock lock(wm().mutex);
            Window* w = wm().find(hwnd);
            // Handling WM_SIZE may have destroyed the window, so the caller gets 0 instead of a
            // dead handle.
            if (!w) return 0;
            w->style |= WS_VISIBLE;
            wm().invalidateAll(w, true);
            wm().geometryChanged();
        }
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(TRUE), nullptr);
        wm().afterGeometryChange();
    }
    return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
    bool wasActive;
    {
        Lock lock(wm().mutex);
        Window* w = wm().find(hwnd);
        if (!w || w == wm().desktop() || w == wm().objectWindow()) {
            lock.unlock();
            setError(PMERR_INVALID_HWND);
            return FALSE;
        }
        if (w->destroying) return TRUE;  // already on its way
        // Set before the lock is released, so a WinCreateWindow still waiting on WM_CREATE for
        // this window sees that it is going away.
        w->destroying = true;
        // Read before the focus moves and messages run, since both can change the active window;
        // it is checked again just before removal.
        wasActive = wm().active() == hwnd;
        if (wm().capture() == hwnd) wm().setCapture(0);
    }
    moveFocusOutOf(hwnd);
    // The window hears of its destruction before its children do, so they still exist while it
    // handles WM_DESTROY.
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    std::vector<HWND> kids;
    {
        Lock lock(wm().mutex);
        if (Window* w = wm().find(hwnd))
            for (Window* ch : w->children) kids.push_back(ch->hwnd);
    }
    // Works on copied handles, as each call takes a child out of the list being walked.
    for (HWND k : kids) WinDestroyWindow(k);
    std::vector<HPS> orphaned;
    {
        Lock lock(wm().mutex);
        if (Window* w = wm().find(hwnd)) {
            wasActive = wasActive || wm().active() == hwnd;
            removeWindowTree(w, orphaned);
        }
    }
    // removeWindowTree only collects these handles; the presentation spaces are destroyed once the
    // lock is released.
    for (HPS hps : orphaned) os2::gpi::destroyWindowPS(hps);
    os2::gpi::releaseWindowDC(hwnd);
    wm().afterGeometryChange();
    // Comes last, when the window has left the tree and the geometry is up to date.
    if (wasActive) activateNext(hwnd);
    return TRUE;
}

}  // extern "C"
