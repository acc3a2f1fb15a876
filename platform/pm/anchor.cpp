// Anchor blocks, message queues and the per-thread last error.
#include "pm/window_lifecycle.h"
#include "pm/window_manager.h"

#include <os2/pmwin.h>

#include <atomic>

#include <unistd.h>

namespace os2::pm {

namespace {

void destroyOrphanedPS(const std::vector<HPS>& list) {
    for (HPS hps : list) gpi::destroyWindowPS(hps);
}

// Owns the thread's context; a thread that ends without tearing down its
// queue loses its windows here, without messages.
struct ThreadHolder {
    std::shared_ptr<ThreadContext> ctx;
    ~ThreadHolder() {
        if (!ctx) return;
        std::vector<HPS> orphaned;
        Lock lock(wm().mutex);
        if (ctx->queue && ctx->queue->alive) killQueue(ctx->queue, orphaned);
        ctx->queue.reset();
        if (ctx->hab) wm().removeThread(ctx->hab);
        // The PS handles are not destroyed here: at process exit the graphics
        // engine may already be gone.
    }
};

thread_local ThreadHolder gHolder;

}  // namespace

std::shared_ptr<ThreadContext> currentThreadShared() {
    if (!gHolder.ctx) {
        static std::atomic<TID> nextTid{1};
        auto ctx = std::make_shared<ThreadContext>();
        ctx->tid = nextTid++;
        ctx->kernelTid = gettid();
        ctx->stack = stackOfThisThread();
        gHolder.ctx = ctx;
    }
    return gHolder.ctx;
}

ThreadContext& currentThread() { return *currentThreadShared(); }

void setError(USHORT code) { currentThread().lastError = MAKEERRORID(SEVERITY_ERROR, code); }

ULONG currentTimeMs() {
    using namespace std::chrono;
    return ULONG(duration_cast<milliseconds>(Clock::now().time_since_epoch()).count());
}

// Destroys a queue the proper way: its windows get WM_DESTROY first.
static void destroyQueue(ThreadContext& ctx) {
    std::vector<HWND> tops;
    {
        Lock lock(wm().mutex);
        auto q = ctx.queue;
        wm().forEachWindow([&](Window* w) {
            if (w->queue == q && w->created && !w->destroying &&
                (!w->parent || w->parent->queue != q))
                tops.push_back(w->hwnd);
        });
    }
    for (HWND h : tops) WinDestroyWindow(h);
    std::vector<HPS> orphaned;
    {
        Lock lock(wm().mutex);
        if (ctx.queue) killQueue(ctx.queue, orphaned);
        ctx.queue.reset();
    }
    destroyOrphanedPS(orphaned);
    wm().afterGeometryChange();
}

}  // namespace os2::pm

using namespace os2::pm;

extern "C" {

HAB WinInitialize(ULONG) {
    // The host first: it may size the desktop to the screen before the window
    // manager makes it.
    ensureHostStarted();
    ThreadContext& ctx = currentThread();
    auto shared = currentThreadShared();
    {
        Lock lock(wm().mutex);
        if (ctx.habRefs++ == 0) {
            ctx.hab = wm().addThread(shared);
        }
    }
    wm().afterGeometryChange();
    return ctx.hab;
}

BOOL WinTerminate(HAB hab) {
    ThreadContext& ctx = currentThread();
    if (hab == 0 || hab != ctx.hab || ctx.habRefs == 0) {
        setError(PMERR_INVALID_HAB);
        return FALSE;
    }
    if (ctx.habRefs > 1) {
        Lock lock(wm().mutex);
        --ctx.habRefs;
        return TRUE;
    }
    if (ctx.queue) destroyQueue(ctx);
    Lock lock(wm().mutex);
    ctx.habRefs = 0;
    wm().removeThread(ctx.hab);
    ctx.hab = 0;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    ThreadContext& ctx = currentThread();
    if (hab == 0 || hab != ctx.hab) {
        setError(PMERR_INVALID_HAB);
        return 0;
    }
    Lock lock(wm().mutex);
    if (ctx.queue) {
        // A second queue on the thread is the first one again; it lives
        // until the last WinDestroyMsgQueue.
        ++ctx.queue->refs;
        return ctx.queue->hmq;
    }
    ctx.queue = wm().newQueue(&ctx);
    return ctx.queue->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    ThreadContext& ctx = currentThread();
    {
        Lock lock(wm().mutex);
        if (!ctx.queue || ctx.queue->hmq != hmq || hmq == 0) {
            bool exists = wm().findQueue(hmq) != nullptr;
            lock.unlock();
            setError(exists ? PMERR_CALL_FROM_WRONG_THREAD : PMERR_INVALID_HMQ);
            return FALSE;
        }
        if (--ctx.queue->refs > 0) return TRUE;
    }
    destroyQueue(ctx);
    return TRUE;
}

ERRORID WinGetLastError(HAB) {
    ThreadContext& ctx = currentThread();
    ERRORID e = ctx.lastError;
    ctx.lastError = 0;
    return e;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return 0;
    if (w->queue && w->queue->alive) return w->queue->thread->hab;
    return currentThread().hab;  // desktop and object windows: the caller's
}

BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
    Lock lock(wm().mutex);
    Window* w = findOrFail(lock, hwnd);
    if (!w) return FALSE;
    if (ppid) *ppid = PID(getpid());
    if (ptid) *ptid = (w->queue && w->queue->alive) ? w->queue->thread->tid : 0;
    return TRUE;
}

}  // extern "C"
