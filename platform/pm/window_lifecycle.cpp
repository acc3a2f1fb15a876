/*
 * Links windows into and out of their parent's child list, and tears down whole subtrees and
 * message queues. Removing a tree first records what it covers and whether it holds the focus,
 * then detaches it, frees it from the leaves up and finally invalidates the area it left. Killing
 * a queue fails its waiting senders and then removes each tree it owns. The caller holds the
 * manager's mutex throughout and destroys the collected PS handles after releasing it.
 */
#include "pm/window_lifecycle.h"

#include <algorithm>

namespace os2::pm {

void detachChild(Window* w) {
    if (!w->parent) return;
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    w->parent = nullptr;
}

void insertChild(Window* parent, Window* w, HWND behind) {
    auto& sib = parent->children;
    w->parent = parent;
    if (behind == HWND_BOTTOM) {
        sib.push_back(w);
        return;
    }
    // A handle that is not among the children falls through to the top insertion below, as
    // HWND_TOP and 0 do.
    if (behind != HWND_TOP && behind != 0) {
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if ((*it)->hwnd == behind) {
                sib.insert(it + 1, w);
                return;
            }
    }
    sib.insert(sib.begin(), w);
}

namespace {

void forgetWindow(Window* w, std::vector<HPS>& orphanedPS) {
    WindowManager& m = wm();
    for (Window* ch : std::vector<Window*>(w->children)) forgetWindow(ch, orphanedPS);
    HWND h = w->hwnd;
    m.forgetHandle(h, orphanedPS);
    if (auto& q = w->queue) {
        q->needPaint.erase(h);
        q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(),
                                       [h](const QMSG& qm) { return qm.hwnd == h; }),
                        q->posted.end());
        q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                       [h](const Timer& t) { return t.hwnd == h; }),
                        q->timers.end());
    }
    // Owners are plain handles, so windows elsewhere in the tree may still name h and have to be
    // cleared by a full scan.
    m.forEachWindow([h](Window* o) {
        if (o->owner == h) o->owner = 0;
    });
    w->children.clear();
    w->parent = nullptr;
    // Frees w, so it has to be the last step.
    m.eraseWindow(w);
}

}  // namespace

void removeWindowTree(Window* w, std::vector<HPS>& orphanedPS) {
    WindowManager& m = wm();
    Region uncovered;
    if (m.isShowing(w)) uncovered = m.visibleRegion(w, false);
    HWND focus = m.focus();
    Window* parent = w->parent;
    bool hadFocus = false;
    // Asked before the removal, because forgetHandle resets the focus to 0 and w is freed. The
    // parent pointer is saved above for the same reason.
    if (Window* f = m.find(focus)) hadFocus = m.isDescendant(f, w);
    detachChild(w);
    forgetWindow(w, orphanedPS);
    if (hadFocus && parent && parent != m.desktop() && parent != m.objectWindow())
        m.setFocus(parent->hwnd);
    if (!uncovered.isEmpty()) m.invalidate(m.desktop(), uncovered, true);
    m.geometryChanged();
}

void killQueue(const std::shared_ptr<MessageQueue>& q, std::vector<HPS>& orphanedPS) {
    WindowManager& m = wm();
    q->alive = false;
    for (auto& s : q->sent) {
        // Set before the notify, so that a woken sender finds its message finished with an error.
        s->done = true;
        s->error = PMERR_INVALID_HWND;
        s->sender->cv.notify_all();
    }
    q->sent.clear();
    q->posted.clear();
    q->timers.clear();
    q->needPaint.clear();
    // Handles are collected first because removal erases from the table being walked. If the queue
    // owns A and its child B, removing A frees B too, and the later find(B) returns null and is
    // skipped.
    std::vector<HWND> owned;
    m.forEachWindow([&](Window* w) {
        if (w->queue == q) owned.push_back(w->hwnd);
    });
    // Remove the top-most windows of the queue; their subtrees go with them.
    for (HWND h : owned) {
        Window* top = m.find(h);
        if (!top) continue;
        while (top->parent && top->parent->queue == q) top = top->parent;
        removeWindowTree(top, orphanedPS);
    }
    m.removeQueue(q);
}

}  // namespace os2::pm
