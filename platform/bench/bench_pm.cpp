// The window manager's hot paths: a message sent to a window of another
// thread and back, and one WM_PAINT cycle of a window.
#include <os2/os2.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Answers WM_USER with its first parameter plus one, so 5 comes back as 6 and the reply depends on
// what was sent.
MRESULT EXPENTRY echoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER)
        return MRFROMLONG(LONGFROMMP(mp1) + 1);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY paintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        // WinBeginPaint validates the update region. Without it the window would stay invalid and
        // WM_PAINT would keep coming. Nothing is drawn, so the cycle itself is what gets measured.
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A thread with a queue and one window that answers WM_USER.
class EchoThread {
public:
    EchoThread()
    {
        // Started in the constructor's body, when the mutex, condition variable and handle
        // declared after thread_ already exist.
        thread_ = std::thread([this] {
            HAB hab = WinInitialize(0);
            HMQ hmq = WinCreateMsgQueue(hab, 0);
            WinRegisterClass(hab, "BenchEcho", echoProc, 0, 0);
            HWND w = WinCreateWindow(HWND_OBJECT, "BenchEcho", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                     nullptr, nullptr);
            {
                std::lock_guard lock(m_);
                hwnd_ = w;
            }
            cv_.notify_all();
            QMSG q;
            // Messages sent from another thread are delivered while this one waits inside
            // WinGetMsg; WM_QUIT makes it return FALSE and ends the loop.
            while (WinGetMsg(hab, &q, 0, 0, 0))
                WinDispatchMsg(hab, &q);
            // A window and its queue belong to the thread that made them, so they are destroyed
            // here and not in the destructor.
            WinDestroyWindow(w);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        });
        std::unique_lock lock(m_);
        // The predicate also covers a handle stored before this wait begins. Once the constructor
        // returns, hwnd_ no longer changes, so hwnd() reads it without the lock.
        cv_.wait(lock, [this] { return hwnd_ != 0; });
    }
    ~EchoThread()
    {
        // The join has to follow the quit message, or it would wait on a loop that never ends.
        WinPostMsg(hwnd_, WM_QUIT, nullptr, nullptr);
        thread_.join();
    }
    HWND hwnd() const
    {
        return hwnd_;
    }

private:
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    HWND hwnd_ = 0;
};

void BM_CrossThreadSendRoundTrip(benchmark::State &state)
{
    EchoThread echo;
    LONG n = 0;
    for (auto _ : state) {
        MRESULT r = WinSendMsg(echo.hwnd(), WM_USER, MPFROMLONG(n), nullptr);
        benchmark::DoNotOptimize(r);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
// Part of the round trip runs on the echo thread, which the CPU time of the calling thread would
// miss, so wall time counts.
BENCHMARK(BM_CrossThreadSendRoundTrip)->UseRealTime();

void BM_PaintCycle(benchmark::State &state)
{
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "BenchPaint", paintProc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "BenchPaint", "", WS_VISIBLE, 100, 100, 640, 460, 0,
                             HWND_TOP, 1, nullptr, nullptr);
    QMSG q;
    // Removes what creating the visible window left in the queue, its first paint included, so
    // that the loop starts with an empty queue.
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab, &q);
    for (auto _ : state) {
        WinInvalidateRect(w, nullptr, FALSE);
        // The invalidation above makes a WM_PAINT available, so this call does not block.
        WinGetMsg(hab, &q, 0, 0, 0);
        WinDispatchMsg(hab, &q);
    }
    state.SetItemsProcessed(state.iterations());
    WinDestroyWindow(w);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
BENCHMARK(BM_PaintCycle);

}  // namespace
