// The window manager's shared state: the window tree, classes, queues,
// focus/activation/capture and the live presentation spaces. One mutex
// guards all of it; it is never held while a window procedure runs.
#pragma once

#include "gpi/window_ps.h"
#include "pm/input_queue.h"
#include "pm/window.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace os2::pm {

using Lock = std::unique_lock<std::mutex>;

struct LivePS {
    enum class Kind { Get, Paint, PaintBorrowed, Screen };
    HWND hwnd = 0;
    Kind kind = Kind::Get;
    Region paintClip;  // window coordinates, for Paint kinds
    bool wasGet = false;  // a WinGetPS handle lent to WinBeginPaint
};

class WindowManager {
public:
    WindowManager();

    std::mutex mutex;

    // --- windows (all with the mutex held)
    Window* find(HWND hwnd) const;
    Window* desktop() const { return desktop_; }
    Window* objectWindow() const { return object_; }
    Window* newWindow();
    void eraseWindow(Window* w);
    size_t windowCount() const { return windows_.size(); }
    template <class F> void forEachWindow(F f) const {
        for (auto& [h, w] : windows_) f(w.get());
    }

    bool isShowing(const Window* w) const;
    bool isInputEnabled(const Window* w) const;  // it and its ancestors enabled
    bool isDescendant(const Window* w, const Window* ancestor) const;  // or equal
    Window* topLevel(Window* w) const;  // the ancestor that is a child of the desktop
    POINTL origin(const Window* w) const;  // lower-left corner in desktop coordinates
    RECTL desktopRect(const Window* w) const;
    Region visibleRegion(const Window* w, bool clipChildren) const;
    Region visibleRegion(const Window* w) const { return visibleRegion(w, w->clipsChildren()); }

    // Adds the visible part of area (desktop coordinates) to w's update region
    // and, when includeChildren or w does not clip its children, to its
    // descendants'.
    void invalidate(Window* w, const Region& area, bool includeChildren);
    void invalidateAll(Window* w, bool includeChildren);
    void setPaintPending(Window* w, bool pending);
    void geometryChanged() { ++geometryGen_; }
    uint64_t geometryGen() const { return geometryGen_; }

    // Front-to-back hit test below root (root's coordinates of pt are desktop).
    Window* windowAt(Window* root, LONG x, LONG y, bool children, const Window* skip) const;

    // --- classes
    std::shared_ptr<const WindowClass> findClass(const std::string& name) const;
    void setClass(std::shared_ptr<const WindowClass> cls);

    // --- threads and queues
    std::map<HAB, std::weak_ptr<ThreadContext>> threads;
    std::vector<std::shared_ptr<MessageQueue>> queues;
    HAB nextHab = 1;
    HMQ nextHmq = 1;
    std::shared_ptr<MessageQueue> findQueue(HMQ hmq) const;
    void wakeAllQueues();

    // --- focus, activation, capture
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;

    // --- input
    InputState input;

    // --- presentation spaces handed out by WinGetPS / WinBeginPaint
    std::map<HPS, LivePS> livePS;
    gpi::WindowTarget targetFor(const Window* w, const Region* clipWindowCoords) const;

    // --- WinBeginEnumWindows snapshots
    std::map<HENUM, std::pair<std::vector<HWND>, size_t>> enums;
    HENUM nextEnum = 1;

    // --- system values set with WinSetSysValue
    std::map<LONG, LONG> sysValueOverrides;

private:
    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    std::map<std::string, std::shared_ptr<const WindowClass>> classes_;
    Window* desktop_ = nullptr;
    Window* object_ = nullptr;
    HWND nextHwnd_ = 0x10000;
    uint64_t geometryGen_ = 1;
};

// The one window manager of the process (never destroyed, so threads still
// running at exit find it intact).
WindowManager& wm();

// Looks up hwnd with lock (on wm().mutex) held. When it names no window,
// unlocks, sets PMERR_INVALID_HWND and returns nullptr.
Window* findOrFail(Lock& lock, HWND hwnd);

// Runs after an operation that moved, showed, hid or destroyed windows, with
// the mutex released: re-targets live presentation spaces and repaints the
// desktop background where it was uncovered.
void afterGeometryChange();

// Calls a window procedure (no lock held). Counts as dispatching.
MRESULT callWindowProc(HWND hwnd, PFNWP proc, ULONG msg, MPARAM mp1, MPARAM mp2);

// Makes sure the host is started and the system classes are registered.
void ensureHostStarted();
void ensureSystemClasses();

// Milliseconds of the system clock, the time stamp of messages.
ULONG currentTimeMs();

}  // namespace os2::pm
