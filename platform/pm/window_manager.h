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
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace os2::pm {

using Lock = std::unique_lock<std::mutex>;

struct LivePS {
    enum class Kind { Get, Paint, PaintBorrowed, Screen };
    HWND hwnd = 0;
    Kind kind = Kind::Get;
    Region paintClip;     // window coordinates, for Paint kinds
    bool wasGet = false;  // a WinGetPS handle lent to WinBeginPaint
};

class WindowManager {
public:
    WindowManager();

    std::mutex mutex;

    // All members below but afterGeometryChange are used with the mutex held.

    // --- windows
    Window* find(HWND hwnd) const;
    Window* desktop() const { return desktop_; }
    Window* objectWindow() const { return object_; }
    Window* newWindow();
    void eraseWindow(Window* w);
    size_t windowCount() const { return windows_.size(); }
    template <class F>
    void forEachWindow(F f) const {
        for (auto& [h, w] : windows_) f(w.get());
    }

    bool isShowing(const Window* w) const;
    bool isInputEnabled(const Window* w) const;  // it and its ancestors enabled
    bool isDescendant(const Window* w, const Window* ancestor) const;  // or equal
    Window* topLevel(Window* w) const;     // the ancestor that is a child of the desktop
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
    HAB addThread(const std::shared_ptr<ThreadContext>& ctx);  // returns its new anchor block
    void removeThread(HAB hab);
    bool hasThread(HAB hab) const { return threads_.count(hab) != 0; }
    std::shared_ptr<MessageQueue> newQueue(ThreadContext* owner);
    void removeQueue(const std::shared_ptr<MessageQueue>& q);
    const std::vector<std::shared_ptr<MessageQueue>>& queues() const { return queues_; }
    std::shared_ptr<MessageQueue> findQueue(HMQ hmq) const;
    void wakeAllQueues();

    // --- focus, activation, capture: window handles, 0 for none
    HWND focus() const { return focus_; }
    HWND active() const { return active_; }
    HWND capture() const { return capture_; }
    void setFocus(HWND hwnd) { focus_ = hwnd; }
    void setActive(HWND hwnd) { active_ = hwnd; }
    void setCapture(HWND hwnd) { capture_ = hwnd; }

    // Drops every mention of a window that goes away: focus, activation,
    // capture, the last click, its presentation spaces. Handles of those
    // that must still be destroyed (outside the mutex) go to orphanedPS.
    void forgetHandle(HWND hwnd, std::vector<HPS>& orphanedPS);

    // --- input
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }

    // --- presentation spaces handed out by WinGetPS / WinBeginPaint
    void setLivePS(HPS hps, LivePS info) { livePS_[hps] = std::move(info); }
    LivePS* findLivePS(HPS hps);  // nullptr when hps is none of them
    void eraseLivePS(HPS hps) { livePS_.erase(hps); }
    // Where a live presentation space draws; nullopt when its window is gone.
    std::optional<gpi::WindowTarget> targetOf(const LivePS& info) const;
    gpi::WindowTarget targetFor(const Window* w, const Region* clipWindowCoords) const;

    // --- WinBeginEnumWindows snapshots
    HENUM beginEnum(std::vector<HWND> windows);
    // The next window of the snapshot that still exists, 0 after the last;
    // false when henum names no snapshot.
    bool nextInEnum(HENUM henum, HWND& out);
    bool endEnum(HENUM henum) { return enums_.erase(henum) != 0; }

    // --- the program's main frame: the first top-level frame with a title
    // bar, 0 when none. Kept apart from the mutex, with or without it held.
    HWND mainFrame() const { return mainFrame_.load(); }
    // Makes frame the main frame when there is none yet; false when there is.
    bool claimMainFrame(HWND frame) {
        HWND none = 0;
        return mainFrame_.compare_exchange_strong(none, frame);
    }
    // No main frame any more, when it was frame.
    void releaseMainFrame(HWND frame) {
        HWND expected = frame;
        mainFrame_.compare_exchange_strong(expected, 0);
    }

    // --- without the mutex held
    // Runs after an operation that moved, showed, hid or destroyed windows:
    // re-targets live presentation spaces and repaints the desktop
    // background where it was uncovered.
    void afterGeometryChange();

private:
    void flushDesktopPaint();

    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    std::map<std::string, std::shared_ptr<const WindowClass>> classes_;
    Window* desktop_ = nullptr;
    Window* object_ = nullptr;
    HWND nextHwnd_ = 0x10000;
    uint64_t geometryGen_ = 1;

    std::map<HAB, std::weak_ptr<ThreadContext>> threads_;
    std::vector<std::shared_ptr<MessageQueue>> queues_;
    HAB nextHab_ = 1;
    HMQ nextHmq_ = 1;

    HWND focus_ = 0;
    HWND active_ = 0;
    HWND capture_ = 0;
    InputState input_;

    std::map<HPS, LivePS> livePS_;
    uint64_t retargetedGen_ = 0;    // the geometry they were last re-targeted for
    std::mutex retargetMutex_;      // so that the newest targets are applied last
    std::mutex desktopPaintMutex_;  // one desktop repaint at a time

    std::map<HENUM, std::pair<std::vector<HWND>, size_t>> enums_;
    HENUM nextEnum_ = 1;

    std::atomic<HWND> mainFrame_{0};
};

// The one window manager of the process (never destroyed, so threads still
// running at exit find it intact).
WindowManager& wm();

// Looks up hwnd with lock (on wm().mutex) held. When it names no window,
// unlocks, sets PMERR_INVALID_HWND and returns nullptr.
Window* findOrFail(Lock& lock, HWND hwnd);

// Calls a window procedure (no lock held). Counts as dispatching. A thread
// whose stack is nearly used up does not enter one more procedure (runaway
// recursion): then it returns false and result is 0.
bool tryCallWindowProc(HWND hwnd, PFNWP proc, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result);
// The same, setting PMERR_RECURSION_TOO_DEEP and returning 0 when the
// procedure was not entered.
MRESULT callWindowProc(HWND hwnd, PFNWP proc, ULONG msg, MPARAM mp1, MPARAM mp2);

// Makes sure the host is started and the system classes are registered.
void ensureHostStarted();
void ensureSystemClasses();

// Milliseconds of the system clock, the time stamp of messages.
ULONG currentTimeMs();

}  // namespace os2::pm
