// The host the window manager runs under; the first WinInitialize starts it.
// The first window needs the built-in control classes.
#include "pm/window_manager.h"

#include "pm/host_services.h"
#include "pm/controls/controls.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace os2::pm {

namespace {
// Set by a static initializer of the host; constant-initialized, so it is
// ready before any static initializer runs.
constinit std::atomic<HostServices*> g_host{nullptr};
}  // namespace

void setHostServices(HostServices* host) { g_host.store(host); }

HostServices& hostServices() {
    HostServices* host = g_host.load();
    if (!host) {
        std::fputs("The window manager runs under no host: link os2platform (or a test's "
                   "stand-in host).\n",
                   stderr);
        std::abort();
    }
    return *host;
}

void ensureHostStarted() {
    static std::once_flag once;
    std::call_once(once, [] { hostServices().start(); });
}

void ensureSystemClasses() {
    // Registration runs WinRegisterClass, which may look here again on the
    // same thread; other threads wait until it is done.
    static std::mutex m;
    static std::condition_variable cv;
    static int state = 0;  // 0 not yet, 1 running, 2 done
    static std::thread::id runner;
    {
        std::unique_lock lock(m);
        if (state == 2) return;
        if (state == 1) {
            if (runner == std::this_thread::get_id()) return;
            cv.wait(lock, [] { return state == 2; });
            return;
        }
        state = 1;
        runner = std::this_thread::get_id();
    }
    os2::controls::registerSystemClasses();
    std::lock_guard lock(m);
    state = 2;
    cv.notify_all();
}

}  // namespace os2::pm
