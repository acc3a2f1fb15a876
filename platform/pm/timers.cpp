// WinStartTimer / WinStopTimer and WM_TIMER generation.
#include "pm/message_filter.h"

#include <os2/pmwin.h>

#include <algorithm>

namespace os2::pm {

namespace {
// Keeps timers as entries in the message queues, with no thread or system timer behind them.
// WinStartTimer and WinStopTimer edit a queue's list under the window-manager mutex, and takeTimer
// turns a due entry into a WM_TIMER when the queue is looked at. An entry is identified by window
// and id together.
constexpr size_t kMaxTimers = 256;
constexpr ULONG kFirstFreeTimerId = 0x8000;
}  // namespace

// Picks the matching timer that has been due longest. Those not yet due only pull wakeAt earlier,
// so the caller knows how long it may sleep. With remove false the entry stays due and is found
// again.
bool takeTimer(MessageQueue& q, const MsgFilter& f, bool remove, QMSG& out,
               Clock::time_point& wakeAt) {
    if (q.timers.empty() || !f.msgMatches(WM_TIMER)) return false;
    auto now = Clock::now();
    Timer* best = nullptr;
    for (Timer& t : q.timers) {
        if (!f.windowMatches(t.hwnd)) continue;
        if (t.due > now) {
            wakeAt = std::min(wakeAt, t.due);
            continue;
        }
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    out = makeQmsg(best->hwnd, WM_TIMER, MPFROMSHORT(best->id), nullptr);
    // Counts from now, not from the missed time: a 50 ms timer due at 100 but taken at 130 is next
    // due at 180.
    if (remove) best->due = now + best->interval;  // missed ticks are not queued up
    return true;
}

// Counts across all queues, so kMaxTimers is a limit shared by all threads. WinStartTimer calls it
// with the mutex held.
size_t runningTimers() {
    size_t n = 0;
    for (auto& q : wm().queues()) n += q->timers.size();
    return n;
}

}  // namespace os2::pm

using namespace os2::pm;

extern "C" {

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    auto self = currentThreadShared();
    USHORT error = 0;
    {
        Lock lock(wm().mutex);
        std::shared_ptr<MessageQueue> q;
        if (hwnd) {
            Window* w = wm().find(hwnd);
            if (!w) {
                error = PMERR_INVALID_HWND;
            } else if (!w->queue || w->queue->thread != self.get()) {
                error = PMERR_CALL_FROM_WRONG_THREAD;
            } else {
                q = w->queue;
            }
        } else {
            q = self->queue;
            if (!q) error = PMERR_NO_MSG_QUEUE;
        }
        if (q) {
            if (!hwnd) {
                // Timers without a window get a fresh id.
                ULONG id = kFirstFreeTimerId;
                // Takes the lowest free id: with 0x8000 and 0x8001 running it gives 0x8002.
                // Stopped ids are used again.
                while (std::any_of(q->timers.begin(), q->timers.end(),
                                   [&](const Timer& t) { return t.hwnd == 0 && t.id == id; }))
                    ++id;
                idTimer = id;
            }
            // A zero timeout becomes 1 ms, otherwise the timer would be due again at once.
            auto interval = std::chrono::milliseconds(std::max<ULONG>(dtTimeout, 1));
            // Starting a running timer resets its interval and due time in place, so it works even
            // when the limit is reached.
            for (Timer& t : q->timers)
                if (t.hwnd == hwnd && t.id == idTimer) {
                    t.interval = interval;
                    t.due = Clock::now() + interval;
                    q->wake();
                    return idTimer;
                }
            if (runningTimers() >= kMaxTimers) {
                error = PMERR_TOO_MANY_TIMERS;
            } else {
                q->timers.push_back(Timer{hwnd, idTimer, interval, Clock::now() + interval});
                q->wake();
                return idTimer;
            }
        }
    }
    setError(error);
    return 0;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    auto self = currentThreadShared();
    USHORT error = PMERR_INVALID_TIMER;
    {
        Lock lock(wm().mutex);
        std::shared_ptr<MessageQueue> q;
        if (hwnd) {
            Window* w = wm().find(hwnd);
            if (!w)
                error = PMERR_INVALID_HWND;
            else
                q = w->queue;
        } else {
            // Timers without a window belong to the calling thread's queue, so another thread's
            // cannot be found.
            q = self->queue;
        }
        if (q) {
            auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) {
                return t.hwnd == hwnd && t.id == idTimer;
            });
            if (it != q->timers.end()) {
                q->timers.erase(it);
                return TRUE;
            }
        }
    }
    setError(error);
    return FALSE;
}

}  // extern "C"
