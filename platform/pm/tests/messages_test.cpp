// Send and post across threads.
#include "pm/pm_host.h"
#include "pm_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>

using namespace pmtest;

namespace {

// A thread with its own queue and one window, running WinGetMsg until WM_QUIT.
class LoopThread {
public:
    // Starts the thread and returns once its window exists, so that hwnd() can be used at once.
    // The setup runs on the new thread before the handle is published; a handler it installs is
    // therefore in place before another thread can send to the window through hwnd().
    explicit LoopThread(std::function<void(HWND)> setup = {}) {
        // The thread starts in the body, not in the initializer list: thread_ is declared before
        // the mutex, the condition variable and the handle, which the new thread uses and which
        // must exist by then.
        thread_ = std::thread([this, setup] {
            PmThread pm;
            HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
            if (setup) setup(w);
            {
                std::lock_guard lock(m_);
                hwnd_ = w;
            }
            cv_.notify_all();
            QMSG q;
            while (WinGetMsg(pm.hab, &q, 0, 0, 0)) WinDispatchMsg(pm.hab, &q);
            WinDestroyWindow(w);
        });
        std::unique_lock lock(m_);
        // The condition covers a thread that published its handle before this wait began, as well
        // as a wakeup without cause.
        cv_.wait(lock, [this] { return hwnd_ != 0; });
    }
    // WM_QUIT has to be posted before the join, since it is what ends the WinGetMsg loop. The
    // thread then destroys its window itself, and the join keeps the members alive until it is
    // through with them.
    ~LoopThread() {
        WinPostMsg(hwnd_, WM_QUIT, nullptr, nullptr);
        thread_.join();
    }
    // Needs no lock: the handle is written once, before the constructor returns.
    HWND hwnd() const { return hwnd_; }

private:
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    // 0 until the thread has made its window; the constructor waits for it to change.
    HWND hwnd_ = 0;
};

}  // namespace

// The worker's send must be run by the window's own thread while that thread sits in WinGetMsg,
// and the answer must travel back: 41 goes in and 42 comes out.
TEST(Messages, WorkerSendRunsOnOwnerThreadInsideGetMsg) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    std::thread::id ownerThread = std::this_thread::get_id();
    std::atomic<bool> inSend{false};
    Log::get().setHandler(w, [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_USER) return std::nullopt;
        // Asked inside the procedure, where WinInSendMsg tells a message sent by another thread
        // from a posted one.
        inSend = WinInSendMsg(pm.hab) != FALSE;
        return MRFROMLONG(LONGFROMMP(mp1) + 1);
    });
    MRESULT result = nullptr;
    runWithWatchdog([&] {
        // The worker has no anchor block or queue of its own.
        std::thread worker([&] {
            result = WinSendMsg(w, WM_USER, MPFROMLONG(41), nullptr);
            // Posted after the send has returned, so the loop below cannot end before the sent
            // message was answered.
            WinPostMsg(w, WM_QUIT, nullptr, nullptr);
        });
        QMSG q;
        // Records what WinGetMsg hands out. The handler runs for WM_USER although the message must
        // not appear here.
        std::vector<ULONG> retrieved;
        while (WinGetMsg(pm.hab, &q, 0, 0, 0)) {
            retrieved.push_back(q.msg);
            WinDispatchMsg(pm.hab, &q);
        }
        worker.join();
        EXPECT_EQ(std::count(retrieved.begin(), retrieved.end(), ULONG(WM_USER)), 0)
            << "a sent message is never handed out by WinGetMsg";
    });
    EXPECT_EQ(LONGFROMMR(result), 42u);
    auto calls = Log::get().of(w, WM_USER);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, ownerThread);
    EXPECT_TRUE(inSend);
}

TEST(Messages, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    // Each thread's window, on WM_USER, sends WM_USER+1 to the other's
    // window; both start at the same moment.
    std::atomic<HWND> other[2] = {0, 0};
    // Counted on both window threads, hence atomic.
    std::atomic<int> inner{0};
    auto setup = [&](int self) {
        // The inner functions take self by value, because it is a parameter of the outer one and
        // is gone when they run. The rest is captured by reference and outlives both threads,
        // which are joined when a and b are destroyed.
        return [&, self](HWND w) {
            Log::get().setHandler(
                w, [&, self](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
                    // While this send waits, the other window's thread may be waiting in the same
                    // place for this one. Neither can go on unless a waiting sender also runs the
                    // messages sent to it.
                    if (msg == WM_USER)
                        return WinSendMsg(other[1 - self], WM_USER + 1, nullptr, nullptr);
                    if (msg == WM_USER + 1) {
                        ++inner;
                        return MRFROMLONG(7);
                    }
                    return std::nullopt;
                });
        };
    };
    runWithWatchdog([&] {
        LoopThread a(setup(0)), b(setup(1));
        // Set after both windows exist and before the first WM_USER, as the handlers look up their
        // partner here.
        other[0] = b.hwnd();
        other[1] = a.hwnd();
        // One round may miss the moment when both threads wait at once, so it is tried 50 times.
        // The 7 of the inner send must come back through the outer one.
        for (int round = 0; round < 50; ++round) {
            MRESULT ra = nullptr, rb = nullptr;
            std::thread ta([&] { ra = WinSendMsg(a.hwnd(), WM_USER, nullptr, nullptr); });
            std::thread tb([&] { rb = WinSendMsg(b.hwnd(), WM_USER, nullptr, nullptr); });
            ta.join();
            tb.join();
            ASSERT_EQ(LONGFROMMR(ra), 7u);
            ASSERT_EQ(LONGFROMMR(rb), 7u);
        }
    });
    // 50 rounds with two inner sends each.
    EXPECT_EQ(inner.load(), 100);
}

// Here the senders own queues and windows themselves, unlike the helper threads above, which send
// from outside. Each makes 200 sends while the other does the same.
TEST(Messages, SendersWithQueuesSendingToEachOtherDoNotDeadlock) {
    // The two window threads themselves send to each other, both at once.
    std::atomic<HWND> wa{0}, wb{0};
    std::atomic<int> served{0};
    auto serve = [&](HWND w) {
        Log::get().setHandler(w, [&](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
            if (msg == WM_USER + 2) {
                ++served;
                return MRFROMLONG(1);
            }
            return std::nullopt;
        });
    };
    runWithWatchdog([&] {
        // Counts two stages: 2 when both windows exist and the sending may start, 4 when both
        // threads have finished sending.
        std::atomic<int> ready{0};
        auto body = [&](std::atomic<HWND>& mine, std::atomic<HWND>& theirs) {
            PmThread pm;
            HWND w = makeWindow(HWND_OBJECT, 0, 0, 1, 1, 0);
            serve(w);
            // The handle is stored after the handler is installed, so the other thread cannot send
            // to a window that does not answer yet.
            mine = w;
            ++ready;
            while (ready < 2 || !theirs) std::this_thread::yield();
            for (int i = 0; i < 200; ++i) WinSendMsg(theirs, WM_USER + 2, nullptr, nullptr);
            ++ready;
            // keep serving until the other side is done too
            pm.pumpUntil([&] { return ready >= 4; });
            // Reached when ready is 4; a window destroyed earlier would fail the sends the other
            // thread still has to make.
            WinDestroyWindow(w);
        };
        std::thread t1([&] { body(wa, wb); });
        std::thread t2([&] { body(wb, wa); });
        t1.join();
        t2.join();
    });
    // Two threads with 200 sends each.
    EXPECT_EQ(served.load(), 400);
}

// A posted WM_COMMAND starts a second message loop inside the window procedure. A send from
// another thread must be run by that inner loop, which the answer shows: 1 inside it and 2
// outside.
TEST(Messages, NestedModalLoopKeepsRunningSentMessages) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    // Plain flags are enough, as the handler and the wait below run on the window's thread. The
    // worker reads started, which is atomic for that reason.
    bool inModal = false, modalDone = false;
    std::atomic<bool> started{false};
    Log::get().setHandler(w, [&](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_COMMAND) {
            // A modal loop like a message box's.
            inModal = true;
            // Lets the worker send, now that inModal is set; an earlier send could be answered
            // with 2.
            started = true;
            QMSG q;
            while (!modalDone && WinGetMsg(pm.hab, &q, 0, 0, 0)) WinDispatchMsg(pm.hab, &q);
            inModal = false;
            return MRFROMLONG(0);
        }
        if (msg == WM_USER + 9) {
            // The inner loop tests this before it asks for the next message, so it ends as soon as
            // this message has been dispatched.
            modalDone = true;
            return MRFROMLONG(0);
        }
        if (msg == WM_USER) return MRFROMLONG(inModal ? 1 : 2);
        return std::nullopt;
    });
    MRESULT sent = nullptr;
    runWithWatchdog([&] {
        std::thread worker([&] {
            while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sent = WinSendMsg(w, WM_USER, nullptr, nullptr);
            // Posted after the send has returned, which keeps the inner loop running until the
            // send is answered.
            WinPostMsg(w, WM_USER + 9, nullptr, nullptr);
        });
        WinPostMsg(w, WM_COMMAND, nullptr, nullptr);
        // Both flags are needed: inModal is also false before WM_COMMAND has been dispatched.
        pm.pumpUntil([&] { return modalDone && !inModal; });
        worker.join();
    });
    EXPECT_EQ(LONGFROMMR(sent), 1u) << "the send ran inside the modal loop";
}

TEST(Messages, SendToDestroyedWindowFailsCleanly) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    ASSERT_TRUE(WinDestroyWindow(w));
    // Reading the error clears it, so the code checked next comes from the send.
    WinGetLastError(pm.hab);
    EXPECT_EQ(WinSendMsg(w, WM_USER, nullptr, nullptr), nullptr);
    EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
    EXPECT_FALSE(WinPostMsg(w, WM_USER, nullptr, nullptr));
    EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
}

// The worker is already blocked in its send when the window goes away. It must be released with a
// null result and an error, and the procedure must not see the message.
TEST(Messages, PendingCrossThreadSendFailsWhenTargetDies) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    std::atomic<bool> returned{false};
    USHORT workerError = 0;
    // Starts as 99, so that a null afterwards was surely written by the send.
    MRESULT result = MRFROMLONG(99);
    runWithWatchdog([&] {
        std::thread worker([&] {
            result = WinSendMsg(w, WM_USER, nullptr, nullptr);
            // Read on the worker, since the error belongs to the thread whose call failed.
            workerError = lastError();
            // Set last: when the other thread sees it, the result and the error have been stored.
            returned = true;
        });
        // Wait until the message is queued, then destroy before pumping.
        while (!(WinQueryQueueStatus(HWND_DESKTOP) & QS_SENDMSG))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Destroyed without pumping after QS_SENDMSG showed up, so the message is still waiting in
        // the queue.
        WinDestroyWindow(w);
        pm.pumpUntil([&] { return returned.load(); });
        worker.join();
    });
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(workerError, PMERR_INVALID_HWND);
    EXPECT_EQ(Log::get().count(w, WM_USER), 0u);
}

// WM_QUIT goes to the queue and not to the window. WinGetMsg returns FALSE for it, which ends the
// loop before it is recorded, but still fills in q.
TEST(Messages, PostedMessagesArriveInOrderAndQuitEndsGetMsg) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    for (ULONG i = 0; i < 5; ++i) ASSERT_TRUE(WinPostMsg(w, WM_USER + i, MPFROMLONG(i), nullptr));
    ASSERT_TRUE(WinPostQueueMsg(pm.hmq, WM_QUIT, nullptr, nullptr));
    QMSG q;
    std::vector<ULONG> seen;
    while (WinGetMsg(pm.hab, &q, 0, 0, 0)) seen.push_back(q.msg);
    EXPECT_EQ(seen,
              (std::vector<ULONG>{WM_USER, WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}));
    EXPECT_EQ(q.msg, ULONG(WM_QUIT));
}

// The message WM_USER + 1 is ahead in the queue, yet a range of one value must reach past it to
// WM_USER + 5. PM_NOREMOVE leaves that message for the second peek, which takes it, so the third
// finds none.
TEST(Messages, PeekFiltersByRangeAndKeepsWithNoRemove) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    WinPostMsg(w, WM_USER + 1, nullptr, nullptr);
    WinPostMsg(w, WM_USER + 5, nullptr, nullptr);
    QMSG q;
    ASSERT_TRUE(WinPeekMsg(pm.hab, &q, 0, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 5));
    ASSERT_TRUE(WinPeekMsg(pm.hab, &q, 0, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_FALSE(WinPeekMsg(pm.hab, &q, 0, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    // A range of 0 to 0 lets every message through; what the filtered peeks skipped is still
    // there.
    ASSERT_TRUE(WinPeekMsg(pm.hab, &q, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, ULONG(WM_USER + 1));
}

TEST(Messages, TimerPostsWmTimerUntilStopped) {
    PmThread pm;
    HWND w = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
    ASSERT_EQ(WinStartTimer(pm.hab, w, 3, 5), 3u);
    // Two ticks show that the timer repeats. More may have come by the time this is checked, so
    // the count is a lower bound.
    ASSERT_TRUE(pm.pumpUntil([&] { return Log::get().count(w, WM_TIMER) >= 2; }));
    EXPECT_EQ(SHORT1FROMMP(Log::get().of(w, WM_TIMER)[0].mp1), 3);
    ASSERT_TRUE(WinStopTimer(pm.hab, w, 3));
    // The first stop removed the timer, so its id is no longer known.
    EXPECT_FALSE(WinStopTimer(pm.hab, w, 3));
    EXPECT_EQ(lastError(), PMERR_INVALID_TIMER);
}

// What the automation's wait-workers looks at: a thread the program started
// is at work before it has a queue and while it works with one; it counts as
// waiting in WinGetMsg, and when it has ended.
TEST(Messages, ThreadsWaitingOnlyWhenNoThreadTheProgramStartedWorks) {
    // The test moves the thread on through go: at 0 it has no queue, at 1 it makes one and stays
    // busy, at 2 it enters WinGetMsg. The thread sets phase to 1 once its queue exists.
    struct Worker {
        std::atomic<int> go{0}, phase{0};
        std::atomic<HMQ> queue{0};
    } w;
    // Captures nothing, so that it converts to the plain function pointer _beginthread takes; its
    // state comes in through the argument.
    auto body = [](void* arg) {
        auto& w = *static_cast<Worker*>(arg);
        while (w.go.load() == 0) std::this_thread::yield();  // no queue yet
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        // Stored before phase, so the queue is known to the test once phase is 1.
        w.queue = hmq;
        w.phase = 1;
        while (w.go.load() == 1) std::this_thread::yield();  // at work
        QMSG q;
        while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    };
    TID tid = static_cast<TID>(_beginthread(body, nullptr, 65536, &w));
    ASSERT_GT(tid, 0u);
    EXPECT_FALSE(os2::pm::threadsWaiting());
    w.go = 1;
    while (w.phase.load() == 0) std::this_thread::yield();
    EXPECT_FALSE(os2::pm::threadsWaiting());
    w.go = 2;
    // The thread needs a moment to get from the busy loop into WinGetMsg, so the state is polled,
    // for ten seconds at most.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!os2::pm::threadsWaiting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(os2::pm::threadsWaiting());
    WinPostQueueMsg(w.queue.load(), WM_QUIT, nullptr, nullptr);
    // The thread must have ended before the last check, and w must outlive it, as the thread works
    // on it by pointer.
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_TRUE(os2::pm::threadsWaiting());
}
