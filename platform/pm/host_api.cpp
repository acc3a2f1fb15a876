// What the host and the automation driver ask of the window manager.
#include "pm/pm_host.h"
#include "pm/controls/dialog.h"
#include "pm/controls/frame.h"
#include "pm/window_manager.h"

#include "dos/thread_table.h"

#include <os2/pmwin.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

namespace os2::pm {

namespace {

// A class counts as a frame by its CS_FRAME style as well as by name, so one the program registers
// itself can qualify.
bool isFrame(const Window* w) { return (w->cls->style & CS_FRAME) || w->cls->name == WC_FRAME; }

// Adds each parent before its children, so a reader can rebuild the tree from depth alone. A child
// being destroyed is skipped with its whole subtree. The caller holds the window manager's mutex
// throughout.
void collect(const Window* w, int depth, std::vector<WindowInfo>& out) {
    for (const Window* ch : w->children) {
        if (ch->destroying) continue;
        WindowInfo info;
        info.hwnd = ch->hwnd;
        info.parent = w->hwnd;
        info.owner = ch->owner;
        info.id = ch->id;
        info.className = ch->cls->name;
        info.text = ch->text;
        info.rect = wm().desktopRect(ch);
        info.visible = wm().isShowing(ch);
        // Only the window's own style bit is looked at: a child without WS_DISABLED reports
        // enabled even inside a disabled parent.
        info.enabled = !(ch->style & WS_DISABLED);
        info.focus = ch->hwnd == wm().focus();
        info.depth = depth;
        out.push_back(std::move(info));
        collect(ch, depth + 1, out);
    }
}

}  // namespace

// Collects handles under the lock and posts after releasing it, so the list of children is not
// walked while messages go out. With no visible frame the result is 0.
int requestCloseAll() {
    std::vector<HWND> frames;
    {
        Lock lock(wm().mutex);
        for (const Window* w : wm().desktop()->children)
            if ((w->style & WS_VISIBLE) && !w->destroying && isFrame(w)) frames.push_back(w->hwnd);
    }
    int posted = 0;
    for (HWND h : frames)
        if (WinPostMsg(h, WM_CLOSE, nullptr, nullptr)) ++posted;
    return posted;
}

// The empty check matters because all_of is true for an empty list: without it, a program showing
// nothing would pass as showing message boxes.
bool onlyMessageBoxesShown() {
    if (wm().mainFrame()) return false;
    std::vector<HWND> shown;
    {
        Lock lock(wm().mutex);
        for (const Window* w : wm().desktop()->children)
            if ((w->style & WS_VISIBLE) && !w->destroying) shown.push_back(w->hwnd);
    }
    // the procedure is asked outside the lock: the query takes it itself
    return !shown.empty() && std::all_of(shown.begin(), shown.end(), controls::isMessageBox);
}

bool isIdle() {
    Lock lock(wm().mutex);
    WindowManager& m = wm();
    if (!m.input().events.empty()) return false;
    if (m.desktop()->paintPending) return false;
    for (const auto& q : m.queues()) {
        if (!q->alive) continue;
        if (!q->posted.empty() || !q->sent.empty()) return false;
        // An entry in needPaint alone does not mean work: the window may be gone, have nothing
        // left to update or not be showing.
        for (HWND h : q->needPaint) {
            const Window* w = m.find(h);
            if (w && !w->update.isEmpty() && m.isShowing(w)) return false;
        }
        const ThreadContext* t = q->thread;
        // A thread inside a handler is busy unless it waits there again, as in a nested message
        // loop: dispatching 1 with waiting 0 is busy, dispatching 1 with waiting 1 is idle.
        if (t->dispatching > 0 && t->waiting == 0) return false;
    }
    return true;
}

// Works in two steps: thread ids of live queues are gathered under the mutex, then the thread
// table is checked with it released. With no queues and no started threads the answer is true.
bool threadsWaiting() {
    std::set<pid_t> waiting;
    {
        Lock lock(wm().mutex);
        for (const auto& q : wm().queues()) {
            if (!q->alive) continue;
            if (q->thread->waiting == 0) return false;
            waiting.insert(q->thread->kernelTid);
        }
    }
    // A thread the program started is at work until it ends, unless it
    // waits for messages (its queue is counted above); one that has not
    // made its queue yet is at work too.
    for (const auto& t : dos::ThreadTable::instance().liveThreads())
        if (t->startedHere && !waiting.count(t->kernelTid)) return false;
    return true;
}

std::vector<TopLevelWindow> topLevelWindows() {
    const HWND main = wm().mainFrame();
    std::vector<TopLevelWindow> out;
    Lock lock(wm().mutex);
    // The desktop's child that holds h, or 0.
    auto topLevelOf = [](HWND h) -> HWND {
        // Climbs until the parent is the desktop: for a button inside a frame it yields the frame.
        // The desktop itself, or a handle that no longer resolves, gives 0.
        const Window* o = wm().find(h);
        while (o && o->parent && o->parent != wm().desktop()) o = o->parent;
        return o && o->parent == wm().desktop() ? o->hwnd : 0;
    };
    for (const Window* w : wm().desktop()->children) {
        if (w->destroying || !(w->style & WS_VISIBLE)) continue;
        TopLevelWindow t;
        t.hwnd = w->hwnd;
        t.rect = wm().desktopRect(w);
        t.frame = isFrame(w);
        if (t.frame) t.text = w->text;
        t.minimized = (w->style & WS_MINIMIZED) != 0;
        t.maximized = (w->style & WS_MAXIMIZED) != 0;
        t.active = w->hwnd == wm().active();
        t.main = w->hwnd == main;
        if (t.frame) {
            for (const Window* ch : w->children)
                if (ch->id == FID_TITLEBAR && !ch->destroying && (ch->style & WS_VISIBLE))
                    t.titleBar = wm().desktopRect(ch);
        }
        if (w->owner) {
            const HWND owner = topLevelOf(w->owner);
            // An owner inside the window's own subtree resolves to the window itself, which must
            // not be listed as its own owner.
            if (owner != w->hwnd) t.owner = owner;
        }
        // A dialog of the desktop (a message box of HWND_DESKTOP) is the program's:
        // on the host it belongs to the main frame.
        if (t.frame && !t.owner && !t.main && (w->style & FS_DLGBORDER) && main &&
            main != w->hwnd)
            t.owner = main;
        out.push_back(std::move(t));
    }
    // The frame queries below run without the mutex and use only the copied handles, as the Window
    // pointers may be stale from here on.
    lock.unlock();
    for (TopLevelWindow& t : out) {
        if (!t.frame) continue;
        t.movable = controls::frameMovable(t.hwnd);
        t.maximizable = (controls::frameCreateFlags(t.hwnd) & FCF_MAXBUTTON) != 0;
    }
    return out;
}

namespace {
std::mutex gWorkAreaMutex;
// Empty until the host first reports an area, which keeps "not set" distinct from an empty
// rectangle.
std::optional<RECTL> gHostWorkArea;
}  // namespace

void setWorkArea(const RECTL& area) {
    std::lock_guard lock(gWorkAreaMutex);
    gHostWorkArea = area;
}

// On false, area is left untouched, so the caller must supply its own fallback.
bool workArea(RECTL& area) {
    std::lock_guard lock(gWorkAreaMutex);
    if (!gHostWorkArea) return false;
    area = *gHostWorkArea;
    return true;
}

std::vector<WindowInfo> windowTree() {
    std::vector<WindowInfo> out;
    // Held for the whole walk, so the entries describe one moment. The desktop is not listed
    // itself; its children have depth 0.
    Lock lock(wm().mutex);
    collect(wm().desktop(), 0, out);
    return out;
}

}  // namespace os2::pm
