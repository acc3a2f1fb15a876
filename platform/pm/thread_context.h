// What the window manager keeps per thread: anchor block, message queue,
// last error, and the condition variable the thread sleeps on.
#pragma once

#include <os2/pmwin.h>

#include "pm/stack_room.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <memory>

namespace os2::pm {

struct MessageQueue;

struct ThreadContext {
    std::condition_variable cv;  // waited on with the window-manager mutex
    HAB hab = 0;
    int habRefs = 0;
    std::shared_ptr<MessageQueue> queue;
    ERRORID lastError = 0;
    std::atomic<int> inSend{0};       // running a message sent by another thread
    std::atomic<int> waiting{0};      // blocked in WinGetMsg / WinWaitMsg
    std::atomic<int> dispatching{0};  // inside a window procedure
    TID tid = 0;                      // ordinal of the thread within the process
    pid_t kernelTid = 0;              // the kernel's id of the thread
    StackBounds stack;                // of the thread the context belongs to
};

// The calling thread's context, created on first use.
ThreadContext& currentThread();
std::shared_ptr<ThreadContext> currentThreadShared();

// Sets the calling thread's last error (severity error) and returns FALSE/0.
void setError(USHORT code);

}  // namespace os2::pm
