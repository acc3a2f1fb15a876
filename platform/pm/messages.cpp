// Sending, posting, retrieving and dispatching messages.
#include "pm/message_filter.h"

#include <os2/pmwin.h>

namespace os2::pm {

namespace {

// 65536 messages: a queue already holding that many refuses the next post with PMERR_QUEUE_FULL,
// while a post that finds 65535 still goes in.
constexpr size_t kMaxPosted = 1 << 16;

// Call with the mutex held. A queue that is gone and one that is no longer alive give the same
// error; error is written only on failure.
bool postToQueue(const std::shared_ptr<MessageQueue>& q, HWND hwnd, ULONG msg, MPARAM mp1,
                 MPARAM mp2, USHORT& error) {
    if (!q || !q->alive) {
        error = PMERR_NO_MSG_QUEUE;
        return false;
    }
    if (q->posted.size() >= kMaxPosted) {
        error = PMERR_QUEUE_FULL;
        return false;
    }
    // The time and pointer position are stamped here, at posting, not when the message is
    // retrieved.
    q->posted.push_back(makeQmsg(hwnd, msg, mp1, mp2));
    q->wake();
    return true;
}

// Picks, among the windows that wait for WM_PAINT and pass the filter, the one nearest the root,
// so a parent paints before its children. Entries that are gone, hidden or have nothing to update
// are dropped on the way, even when no window is returned.
bool takePaint(MessageQueue& q, const MsgFilter& f, bool remove, QMSG& out) {
    if (q.needPaint.empty() || !f.msgMatches(WM_PAINT)) return false;
    WindowManager& m = wm();
    Window* best = nullptr;
    int bestDepth = 0;
    // Stale handles are gathered first, since erasing from the set inside the loop would
    // invalidate its iterator.
    std::vector<HWND> stale;
    for (HWND h : q.needPaint) {
        Window* w = m.find(h);
        if (!w || !m.isShowing(w) || w->update.isEmpty()) {
            stale.push_back(h);
            continue;
        }
        if (!f.windowMatches(h)) continue;
        int depth = 0;
        for (Window* p = w->parent; p; p = p->parent) ++depth;
        // The strict comparison keeps the first of equals: with depths 2, 1, 1 the second window
        // wins, and the set visits handles in ascending order.
        if (!best || depth < bestDepth) {
            best = w;
            bestDepth = depth;
        }
    }
    for (HWND h : stale) {
        q.needPaint.erase(h);
        if (Window* w = m.find(h)) {
            w->paintPending = false;
            if (!m.isShowing(w)) w->update.clear();
        }
    }
    if (!best) return false;
    out = makeQmsg(best->hwnd, WM_PAINT, nullptr, nullptr);
    // Only the pending mark goes; the update region stays for WinBeginPaint to read and clear.
    if (remove) m.setPaintPending(best, false);
    return true;
}

// The heart of WinGetMsg / WinPeekMsg / WinWaitMsg.
BOOL retrieve(PQMSG out, const MsgFilter& f, bool remove, bool wait) {
    auto self = currentThreadShared();
    if (!out) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // Called before the mutex is taken, just as the wait below releases the mutex around the same
    // call.
    wm().afterGeometryChange();
    Lock lock(wm().mutex);
    // This reference keeps the queue object in existence while window procedures run with the
    // mutex released. It can still stop being alive in that time, hence the second check inside
    // the loop.
    auto q = self->queue;
    if (!q || !q->alive) {
        lock.unlock();
        setError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    // Asking for a message means the previous input event has been dealt with. The claim must go
    // before any wait, or events meant for other threads would stay held up behind this one.
    releaseInput(self);
    for (;;) {
        if (!q->alive) {
            lock.unlock();
            setError(PMERR_NO_MSG_QUEUE);
            return FALSE;
        }
        // Sent messages run before anything else and whatever the filter says, because their
        // senders are blocked. Each is popped before it runs, so a nested retrieval inside the
        // procedure cannot run it twice, and the search then starts over because the procedure may
        // have changed any of the queues.
        if (!q->sent.empty()) {
            auto sm = q->sent.front();
            q->sent.pop_front();
            runSentMessage(lock, *self, sm);
            continue;
        }
        bool got = false;
        // Takes the oldest message that matches; those skipped keep their place and order.
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            if (!f.matches(*it)) continue;
            *out = *it;
            if (remove) q->posted.erase(it);
            got = true;
            break;
        }
        // max() stands for no deadline. The input and timer steps lower it when there is something
        // to look at again later.
        Clock::time_point wakeAt = Clock::time_point::max();
        if (!got) {
            InputTake t = takeInput(lock, self, f, remove, *out, wakeAt);
            if (t == InputTake::Retry) continue;
            got = t == InputTake::Got;
        }
        // Paint comes after posted messages and input, and timers come last, so WM_PAINT is
        // produced only when the earlier sources have nothing that matches.
        if (!got) got = takePaint(*q, f, remove, *out);
        if (!got) got = takeTimer(*q, f, remove, *out, wakeAt);
        if (got) {
            // A peek without removal leaves the values behind WinQueryMsgTime and WinQueryMsgPos
            // as they were.
            if (remove) {
                q->lastMsgTime = out->time;
                q->lastMsgPos = out->ptl;
            }
            return TRUE;
        }
        if (!wait) return FALSE;
        ++self->waiting;
        // A wake-up promises nothing about its cause: a post, a sent message or a finished send
        // all notify the same condition variable. The loop therefore checks every source again.
        if (wakeAt == Clock::time_point::max())
            self->cv.wait(lock);
        else
            self->cv.wait_until(lock, wakeAt);
        --self->waiting;
        lock.unlock();
        wm().afterGeometryChange();
        lock.lock();
    }
}

}  // namespace

// A filter on a window also accepts its descendants. Equal handles match without a lookup, so that
// case holds even if the window no longer exists.
bool MsgFilter::windowMatches(HWND target) const {
    if (hwnd == 0 || target == hwnd) return true;
    Window* w = wm().find(target);
    Window* p = wm().find(hwnd);
    return w && p && wm().isDescendant(w, p);
}

// Reads the shared pointer position, so the mutex must be held.
QMSG makeQmsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = currentTimeMs();
    m.ptl = wm().input().pointer;
    return m;
}

// Returns false only when the stack is too short for another procedure; result is then null. A
// null procedure counts as run, also with a null result. Call without the mutex, because the
// procedure may call functions here that lock it.
bool tryCallWindowProc(HWND hwnd, PFNWP proc, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& result) {
    result = nullptr;
    if (!proc) return true;
    ThreadContext& ctx = currentThread();
    if (!stackRoomForProc(ctx.stack)) return false;
    ++ctx.dispatching;
    result = proc(hwnd, msg, mp1, mp2);
    --ctx.dispatching;
    return true;
}

MRESULT callWindowProc(HWND hwnd, PFNWP proc, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MRESULT r;
    if (!tryCallWindowProc(hwnd, proc, msg, mp1, mp2, r)) setError(PMERR_RECURSION_TOO_DEEP);
    return r;
}

// Runs on the receiving thread and completes the sender's wait. The window is looked up again
// because it may have been destroyed, or have another queue, since the message was queued.
void runSentMessage(Lock& lock, ThreadContext& self, const std::shared_ptr<SentMessage>& sm) {
    Window* w = wm().find(sm->hwnd);
    if (!w || !w->queue || w->queue.get() != self.queue.get()) {
        sm->error = PMERR_INVALID_HWND;
        sm->done = true;
        sm->sender->cv.notify_all();
        return;
    }
    // Copied while the mutex is held; w must not be used once it is released.
    PFNWP proc = w->proc;
    lock.unlock();
    ++self.inSend;
    MRESULT r;
    bool ran = tryCallWindowProc(sm->hwnd, proc, sm->msg, sm->mp1, sm->mp2, r);
    --self.inSend;
    lock.lock();
    if (!ran) sm->error = PMERR_RECURSION_TOO_DEEP;
    sm->result = r;
    // done is set under the mutex the sender holds when it tests it, and after result and error,
    // so the sender neither misses the notification nor reads half an answer.
    sm->done = true;
    sm->sender->cv.notify_all();
}

}  // namespace os2::pm

using namespace os2::pm;

extern "C" {

// Calls the procedure directly when the window belongs to the caller or has no queue. Otherwise
// the message is queued for the owner thread and the caller blocks until it is marked done.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto self = currentThreadShared();
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return nullptr;
    auto q = w->queue;
    if (!q || q->thread == self.get()) {
        PFNWP proc = w->proc;
        lock.unlock();
        return callWindowProc(hwnd, proc, msg, mp1, mp2);
    }
    if (!q->alive) {
        lock.unlock();
        setError(PMERR_INVALID_HWND);
        return nullptr;
    }
    // Shared by the queue and this call, so it outlives its removal from the queue.
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->msg = msg;
    sm->mp1 = mp1;
    sm->mp2 = mp2;
    sm->sender = self;
    q->sent.push_back(sm);
    q->wake();
    // Wait, running what other threads send to us meanwhile.
    while (!sm->done) {
        // Without this two threads sending to each other would deadlock: if A sends to B and B's
        // procedure sends back to A, A has to run that message here before B can finish. Posted
        // messages stay queued meanwhile.
        auto mine = self->queue;
        if (mine && mine->alive && !mine->sent.empty()) {
            auto in = mine->sent.front();
            mine->sent.pop_front();
            runSentMessage(lock, *self, in);
            continue;
        }
        self->cv.wait(lock);
    }
    USHORT error = sm->error;
    MRESULT result = sm->result;
    lock.unlock();
    if (error) setError(error);
    return result;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    USHORT error = 0;
    {
        Lock lock(wm().mutex);
        // Without a window the message goes to the caller's own queue with a zero handle, which
        // WinDispatchMsg ignores.
        if (hwnd == 0) {
            if (postToQueue(currentThread().queue, 0, msg, mp1, mp2, error)) return TRUE;
        } else if (Window* w = wm().find(hwnd)) {
            if (postToQueue(w->queue, hwnd, msg, mp1, mp2, error)) return TRUE;
        } else {
            error = PMERR_INVALID_HWND;
        }
    }
    setError(error);
    return FALSE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    USHORT error = 0;
    {
        Lock lock(wm().mutex);
        auto q = wm().findQueue(hmq);
        if (!q) {
            error = PMERR_INVALID_HMQ;
        } else if (postToQueue(q, 0, msg, mp1, mp2, error)) {
            return TRUE;
        }
    }
    setError(error);
    return FALSE;
}

// Handles are collected under the mutex and used after it is released, since sending runs
// procedures. A target destroyed in between just fails its own send or post; the result is still
// TRUE. The parent itself is not a target.
BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf) {
    std::vector<HWND> targets;
    {
        Lock lock(wm().mutex);
        Window* p = findOrFail(lock, hwndParent);
        if (!p) return FALSE;
        auto collect = [&](auto&& self, Window* w) -> void {
            for (Window* ch : w->children) {
                bool frame = (ch->cls->style & CS_FRAME) || ch->cls->name == WC_FRAME;
                if (!(rgf & BMSG_FRAMEONLY) || frame) targets.push_back(ch->hwnd);
                // The descent goes on below windows that BMSG_FRAMEONLY left out, so a frame
                // nested in a plain window is still found.
                if (rgf & BMSG_DESCENDANTS) self(self, ch);
            }
        };
        collect(collect, p);
    }
    for (HWND h : targets) {
        if (rgf & BMSG_SEND)
            WinSendMsg(h, msg, mp1, mp2);
        else
            WinPostMsg(h, msg, mp1, mp2);
    }
    return TRUE;
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last) {
    // FALSE means either an error or WM_QUIT; in the second case the message has been removed and
    // stored in pqmsg.
    if (!retrieve(pqmsg, MsgFilter{hwndFilter, first, last}, true, true)) return FALSE;
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG first, ULONG last, ULONG fl) {
    // Without PM_REMOVE the message stays queued, but messages sent by other threads are run all
    // the same.
    return retrieve(pqmsg, MsgFilter{hwndFilter, first, last}, (fl & PM_REMOVE) != 0, false);
}

BOOL WinWaitMsg(HAB, ULONG first, ULONG last) {
    QMSG dummy;
    return retrieve(&dummy, MsgFilter{0, first, last}, false, true);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg) {
        setError(PMERR_INVALID_PARAMETERS);
        return nullptr;
    }
    if (pqmsg->hwnd == 0) return nullptr;
    auto self = currentThreadShared();
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, pqmsg->hwnd);
    if (!w) return nullptr;
    // A window of another thread gets the message through WinSendMsg, so its procedure runs on its
    // own thread. The mutex is released first because WinSendMsg takes it.
    if (w->queue && w->queue->thread != self.get()) {
        lock.unlock();
        return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    }
    PFNWP proc = w->proc;
    lock.unlock();
    return callWindowProc(pqmsg->hwnd, proc, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL WinInSendMsg(HAB) { return currentThread().inSend > 0; }

ULONG WinQueryQueueStatus(HWND) {
    auto self = currentThreadShared();
    Lock lock(wm().mutex);
    auto q = self->queue;
    if (!q || !q->alive) return 0;
    ULONG s = 0;
    if (!q->posted.empty()) s |= QS_POSTMSG;
    if (!q->sent.empty()) s |= QS_SENDMSG;
    if (!q->needPaint.empty()) s |= QS_PAINT;
    auto now = Clock::now();
    for (const Timer& t : q->timers)
        if (t.due <= now) s |= QS_TIMER;
    if (inputPendingFor(self.get())) s |= QS_MOUSE | QS_KEY;
    // The same bits fill both halves: 0x0008 comes back as 0x00080008.
    return s | (s << 16);
}

ULONG WinQueryMsgTime(HAB) {
    auto self = currentThreadShared();
    Lock lock(wm().mutex);
    return self->queue ? self->queue->lastMsgTime : 0;
}

// A thread without a queue gets the current pointer position instead of that of its last message.
BOOL WinQueryMsgPos(HAB, PPOINTL pptl) {
    if (!pptl) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    auto self = currentThreadShared();
    Lock lock(wm().mutex);
    *pptl = self->queue ? self->queue->lastMsgPos : wm().input().pointer;
    return TRUE;
}

ULONG WinGetCurrentTime(HAB) { return currentTimeMs(); }

}  // extern "C"
