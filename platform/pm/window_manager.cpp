/*
 * Holds the window table and the queries and updates that work on the tree. Visibility, hit
 * testing and invalidation all derive from parent links, front-to-back child lists and
 * parent-relative positions, turned into desktop coordinates on demand. Code that changes the
 * geometry bumps a generation counter under the mutex, releases it and calls afterGeometryChange,
 * which gives live presentation spaces new origins and clips and then paints the desktop.
 * Presentation spaces and enumerations refer to windows by handle, so they can outlive them and
 * are checked through find.
 */
#include "pm/window_manager.h"

#include "gpi/desktop_surface.h"
#include "pm/desktop_window.h"
#include "pm/host_services.h"
#include "pm/thread_context.h"

#include <os2/pmerr.h>

#include <algorithm>

namespace os2::pm {

bool Window::clipsChildren() const { return (style & WS_CLIPCHILDREN) != 0; }
bool Window::clipsSiblings() const { return (style & WS_CLIPSIBLINGS) != 0; }

WindowManager& wm() {
    static WindowManager* instance = new WindowManager();
    return *instance;
}

Window* findOrFail(Lock& lock, HWND hwnd) {
    Window* w = wm().find(hwnd);
    if (!w) {
        lock.unlock();
        setError(PMERR_INVALID_HWND);
    }
    return w;
}

WindowManager::WindowManager() {
    auto& surface = gpi::desktop();
    // Failing Gpi calls report through the caller's last error too.
    gpi::setErrorSink([](ULONG code) { setError(USHORT(code)); });
    auto deskClass = std::make_shared<WindowClass>();
    deskClass->name = WC_DESKTOP;
    deskClass->proc = desktopWindowProc;
    deskClass->style = CS_CLIPCHILDREN;
    classes_[deskClass->name] = deskClass;
    auto objClass = std::make_shared<WindowClass>();
    objClass->name = WC_OBJECT;
    objClass->proc = desktopWindowProc;
    classes_[objClass->name] = objClass;

    // Builds the two root windows. They have no parent and no queue, and count as created from the
    // start so that find returns them.
    auto make = [&](HWND h, std::shared_ptr<WindowClass> cls, LONG cx, LONG cy, ULONG style) {
        auto w = std::make_unique<Window>();
        w->hwnd = h;
        w->cls = cls;
        w->proc = cls->proc;
        w->cx = cx;
        w->cy = cy;
        w->style = style;
        w->created = true;
        Window* raw = w.get();
        windows_[h] = std::move(w);
        return raw;
    };
    desktop_ = make(HWND_DESKTOP, deskClass, surface.width(), surface.height(),
                    WS_VISIBLE | WS_CLIPCHILDREN);
    object_ = make(HWND_OBJECT, objClass, 0, 0, 0);
    // The whole desktop starts out dirty, so the first flushDesktopPaint paints it.
    desktop_->update.add(desktop_->rect());
    desktop_->paintPending = true;
}

Window* WindowManager::find(HWND hwnd) const {
    // A window torn down before its creation was accepted is hidden from lookups, whereas one that
    // was fully created can still be found while it is being destroyed.
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || (it->second->destroying && !it->second->created)) return nullptr;
    return it->second.get();
}

Window* WindowManager::newWindow() {
    auto w = std::make_unique<Window>();
    while (windows_.count(nextHwnd_) || nextHwnd_ < 0x10000) ++nextHwnd_;
    w->hwnd = nextHwnd_++;
    Window* raw = w.get();
    windows_[raw->hwnd] = std::move(w);
    return raw;
}

void WindowManager::eraseWindow(Window* w) { windows_.erase(w->hwnd); }

// Every window on the way up must be visible and the path must end at the desktop, so nothing
// under the object window ever shows.
bool WindowManager::isShowing(const Window* w) const {
    for (; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w == desktop_) return true;
    }
    return false;
}

bool WindowManager::isInputEnabled(const Window* w) const {
    for (; w && w != desktop_; w = w->parent)
        if (w->style & WS_DISABLED) return false;
    return true;
}

bool WindowManager::isDescendant(const Window* w, const Window* ancestor) const {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

Window* WindowManager::topLevel(Window* w) const {
    while (w && w->parent && w->parent != desktop_) w = w->parent;
    // Null for the desktop itself and for windows below the object window.
    return (w && w->parent == desktop_) ? w : nullptr;
}

POINTL WindowManager::origin(const Window* w) const {
    POINTL p{0, 0};
    // A child at (10,20) in a frame at (100,50) has its origin at (110,70).
    for (; w; w = w->parent) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

RECTL WindowManager::desktopRect(const Window* w) const {
    POINTL o = origin(w);
    return RECTL{o.x, o.y, o.x + w->cx, o.y + w->cy};
}

// Works in desktop coordinates: intersects w's rectangle with those of its ancestors, then cuts
// out visible siblings in front of w and of each ancestor, and on request w's own visible
// children. If w spans x 0 to 100 and a sibling in front covers it from 60 on, 0 to 60 remains.
Region WindowManager::visibleRegion(const Window* w, bool clipChildren) const {
    Region region;
    if (!isShowing(w)) return region;
    RECTL r = desktopRect(w);
    for (const Window* a = w->parent; a; a = a->parent) r = rectIntersect(r, desktopRect(a));
    if (rectEmpty(r)) return region;
    region.add(r);
    // Siblings above w and above each of its ancestors.
    for (const Window* c = w; c->parent; c = c->parent) {
        // Children of the desktop are clipped against each other whatever their style says; deeper
        // down WS_CLIPSIBLINGS decides.
        bool clipSiblings = c->parent == desktop_ || c->clipsSiblings();
        if (!clipSiblings) continue;
        for (const Window* s : c->parent->children) {
            // The list runs front to back, so windows from c onwards cannot cover it.
            if (s == c) break;
            if (s->style & WS_VISIBLE) region.subtract(desktopRect(s));
        }
        if (region.isEmpty()) return region;
    }
    if (clipChildren)
        for (const Window* ch : w->children)
            if (ch->style & WS_VISIBLE) region.subtract(desktopRect(ch));
    return region;
}

void WindowManager::setPaintPending(Window* w, bool pending) {
    w->paintPending = pending;
    // The roots have no queue; for the desktop, flushDesktopPaint polls the flag instead.
    if (!w->queue) return;
    if (pending) {
        // Wakes the queue only when the handle is newly added, so repeated invalidations before a
        // paint cause one wake.
        if (w->queue->needPaint.insert(w->hwnd).second) w->queue->wake();
    } else {
        w->queue->needPaint.erase(w->hwnd);
    }
}

void WindowManager::invalidate(Window* w, const Region& area, bool includeChildren) {
    if (!(w->style & WS_VISIBLE) || area.isEmpty()) return;
    if (!isShowing(w)) return;
    Region vis = visibleRegion(w);
    vis.intersectWith(area);
    // An empty result does not end the call: a window wholly covered by its own children has
    // nothing to paint itself, yet the children below may.
    if (!vis.isEmpty()) {
        POINTL o = origin(w);
        // Update regions are kept in window coordinates, so they stay valid when the window moves.
        vis.offset(-o.x, -o.y);
        w->update.unite(vis);
        w->update.simplify(32);
        setPaintPending(w, true);
    }
    if (includeChildren || !w->clipsChildren()) {
        RECTL b = area.bounds();
        for (Window* ch : w->children) {
            if (!(ch->style & WS_VISIBLE)) continue;
            // A cheap test against the bounding box that spares whole subtrees the region
            // arithmetic.
            if (rectEmpty(rectIntersect(desktopRect(ch), b))) continue;
            invalidate(ch, area, includeChildren);
        }
    }
}

void WindowManager::invalidateAll(Window* w, bool includeChildren) {
    invalidate(w, Region(desktopRect(w)), includeChildren);
}

// Points outside a window never reach its children, so parts of a child that stick out of its
// parent are not hit. Skipping a window skips its subtree as well, and root is the answer when no
// child matches.
Window* WindowManager::windowAt(Window* root, LONG x, LONG y, bool children,
                                const Window* skip) const {
    if (root == skip || !(root->style & WS_VISIBLE)) return nullptr;
    if (!rectContains(desktopRect(root), x, y)) return nullptr;
    for (Window* ch : root->children) {
        if (ch == skip || !(ch->style & WS_VISIBLE)) continue;
        if (!rectContains(desktopRect(ch), x, y)) continue;
        if (!children) return ch;
        Window* hit = windowAt(ch, x, y, true, skip);
        if (hit) return hit;
    }
    return root;
}

std::shared_ptr<const WindowClass> WindowManager::findClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

// Replaces a class of the same name. Existing windows keep the old one alive through their shared
// pointer.
void WindowManager::setClass(std::shared_ptr<const WindowClass> cls) { classes_[cls->name] = cls; }

HAB WindowManager::addThread(const std::shared_ptr<ThreadContext>& ctx) {
    HAB hab = nextHab_++;
    threads_[hab] = ctx;
    return hab;
}

void WindowManager::removeThread(HAB hab) { threads_.erase(hab); }

std::shared_ptr<MessageQueue> WindowManager::newQueue(ThreadContext* owner) {
    auto q = std::make_shared<MessageQueue>();
    q->hmq = nextHmq_++;
    q->thread = owner;
    q->refs = 1;
    queues_.push_back(q);
    return q;
}

void WindowManager::removeQueue(const std::shared_ptr<MessageQueue>& q) {
    queues_.erase(std::remove(queues_.begin(), queues_.end(), q), queues_.end());
}

std::shared_ptr<MessageQueue> WindowManager::findQueue(HMQ hmq) const {
    // A killed queue is not returned even while it is still listed.
    for (auto& q : queues_)
        if (q->hmq == hmq && q->alive) return q;
    return nullptr;
}

void WindowManager::wakeAllQueues() {
    for (auto& q : queues_)
        if (q->alive) q->wake();
}

void WindowManager::forgetHandle(HWND hwnd, std::vector<HPS>& orphanedPS) {
    if (focus_ == hwnd) focus_ = 0;
    if (capture_ == hwnd) capture_ = 0;
    if (active_ == hwnd) active_ = 0;
    if (input_.lastDownHwnd == hwnd) input_.lastDownHwnd = 0;
    for (auto it = livePS_.begin(); it != livePS_.end();) {
        if (it->second.hwnd == hwnd) {
            // A PaintBorrowed entry leaves the table like the others, but its handle is not handed
            // over for destruction.
            if (it->second.kind != LivePS::Kind::PaintBorrowed) orphanedPS.push_back(it->first);
            it = livePS_.erase(it);
        } else {
            ++it;
        }
    }
}

LivePS* WindowManager::findLivePS(HPS hps) {
    auto it = livePS_.find(hps);
    return it == livePS_.end() ? nullptr : &it->second;
}

std::optional<gpi::WindowTarget> WindowManager::targetOf(const LivePS& info) const {
    if (info.kind == LivePS::Kind::Screen) {
        gpi::WindowTarget t;
        t.hwnd = HWND_DESKTOP;
        t.origin = POINTL{0, 0};
        t.clip.assign(1, desktop_->rect());
        return t;
    }
    Window* w = find(info.hwnd);
    if (!w) return std::nullopt;
    bool paint = info.kind != LivePS::Kind::Get;
    return targetFor(w, paint ? &info.paintClip : nullptr);
}

gpi::WindowTarget WindowManager::targetFor(const Window* w, const Region* clip) const {
    gpi::WindowTarget t;
    t.hwnd = w->hwnd;
    t.origin = origin(w);
    Region vis = visibleRegion(w);
    if (clip) {
        // The clip is in window coordinates and the visible region in desktop ones, so a copy is
        // shifted by the origin before they are intersected.
        Region c = *clip;
        c.offset(t.origin.x, t.origin.y);
        vis.intersectWith(c);
    }
    t.clip = vis.rects();
    if (t.clip.empty()) t.clip.push_back(RECTL{0, 0, 0, 0});  // draws nothing
    return t;
}

HENUM WindowManager::beginEnum(std::vector<HWND> windows) {
    HENUM henum = nextEnum_++;
    enums_[henum] = {std::move(windows), 0};
    return henum;
}

bool WindowManager::nextInEnum(HENUM henum, HWND& out) {
    auto it = enums_.find(henum);
    if (it == enums_.end()) return false;
    // Bound by reference so that the position advances in the stored snapshot. For A, B, C with B
    // destroyed meanwhile, successive calls give A, C and then 0.
    auto& [list, pos] = it->second;
    out = 0;
    while (pos < list.size()) {
        HWND h = list[pos++];
        if (find(h)) {
            out = h;
            break;
        }
    }
    return true;
}

void WindowManager::flushDesktopPaint() {
    std::lock_guard paintLock(desktopPaintMutex_);
    // Painting can leave the desktop dirty again, so the flag is rechecked after each pass; the
    // limit of four keeps this from looping forever. The mutex is held only to read the state,
    // never during the procedure.
    for (int i = 0; i < 4; ++i) {
        PFNWP proc;
        {
            Lock lock(mutex);
            if (!desktop_->paintPending) return;
            proc = desktop_->proc;
        }
        callWindowProc(HWND_DESKTOP, proc, WM_PAINT, nullptr, nullptr);
    }
}

void WindowManager::afterGeometryChange() {
    std::vector<std::pair<HPS, gpi::WindowTarget>> retargets;
    // Held from collecting the targets until they are applied; otherwise a slower thread could
    // overwrite newer targets with older ones. It is taken before the main mutex, so callers must
    // not hold that one.
    std::unique_lock retargetLock(retargetMutex_);
    bool changed = false;
    {
        Lock lock(mutex);
        // One pass covers all changes so far. If two threads raise the generation from 5 to 7, the
        // first to get here handles both, and the second finds 7 already recorded and only flushes
        // the desktop.
        if (retargetedGen_ != geometryGen_) {
            retargetedGen_ = geometryGen_;
            changed = true;
            for (auto& [hps, info] : livePS_) {
                if (info.kind == LivePS::Kind::Screen) continue;
                if (auto target = targetOf(info)) retargets.emplace_back(hps, std::move(*target));
            }
        }
    }
    for (auto& [hps, target] : retargets) gpi::retargetWindowPS(hps, target);
    retargetLock.unlock();
    if (changed) hostServices().windowsChanged();
    flushDesktopPaint();
}

}  // namespace os2::pm
