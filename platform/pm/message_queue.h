// A thread's message queue: posted messages, messages sent to it by other
// threads, timers and the windows that wait for WM_PAINT.
#pragma once

#include "pm/thread_context.h"

#include <chrono>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace os2::pm {

using Clock = std::chrono::steady_clock;

// A message sent from another thread, waiting to run on the owner thread.
struct SentMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr;
    MPARAM mp2 = nullptr;
    MRESULT result = nullptr;
    bool done = false;
    USHORT error = 0;  // set when it could not run
    std::shared_ptr<ThreadContext> sender;
};

struct Timer {
    HWND hwnd = 0;
    ULONG id = 0;
    std::chrono::milliseconds interval{0};
    Clock::time_point due{};
};

struct MessageQueue {
    HMQ hmq = 0;
    ThreadContext* thread = nullptr;  // the owner; the queue dies before it
    int refs = 0;
    bool alive = true;
    std::deque<QMSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    std::set<HWND> needPaint;  // windows with a pending WM_PAINT
    ULONG lastMsgTime = 0;
    POINTL lastMsgPos{};
    bool quitPending = false;

    void wake() { thread->cv.notify_all(); }
};

}  // namespace os2::pm
