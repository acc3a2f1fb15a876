// Small helpers for the window-manager tests: a recording window class,
// per-window handlers, message pumps and a deadlock watchdog.
#pragma once

#include <os2/os2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pmtest {

// Records each message that reaches a test window in one process-wide log and lets a test answer
// chosen messages itself. A PmThread must exist first, because it creates the queue and registers
// the class that makeWindow uses; after that a test sends or pumps messages and queries the log by
// window and message number. The log and its handlers outlive a single test, so tests clear the
// entries just before the step they measure.
struct Entry {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    std::thread::id thread;
};

using Handler = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;

class Log {
public:
    static Log& get() {
        static Log log;
        return log;
    }
    void add(const Entry& e) {
        std::lock_guard lock(m_);
        entries_.push_back(e);
    }
    std::vector<Entry> of(HWND hwnd, ULONG msg) {
        std::lock_guard lock(m_);
        std::vector<Entry> out;
        for (auto& e : entries_)
            if (e.hwnd == hwnd && e.msg == msg) out.push_back(e);
        return out;
    }
    size_t count(HWND hwnd, ULONG msg) { return of(hwnd, msg).size(); }
    std::vector<ULONG> messages(HWND hwnd, ULONG first, ULONG last) {
        std::lock_guard lock(m_);
        std::vector<ULONG> out;
        for (auto& e : entries_)
            if (e.hwnd == hwnd && e.msg >= first && e.msg <= last) out.push_back(e.msg);
        return out;
    }
    // Handlers stay installed; only the recorded entries go.
    void clear() {
        std::lock_guard lock(m_);
        entries_.clear();
    }
    void setHandler(HWND hwnd, Handler h) {
        std::lock_guard lock(m_);
        handlers_[hwnd] = std::move(h);
    }
    // Returns a copy, so the lock is free again before the handler runs. A handler that sends a
    // message re-enters recordingProc, which locks the same non-recursive mutex.
    Handler handler(HWND hwnd) {
        std::lock_guard lock(m_);
        auto it = handlers_.find(hwnd);
        return it == handlers_.end() ? Handler() : it->second;
    }

private:
    std::mutex m_;
    std::vector<Entry> entries_;
    std::map<HWND, Handler> handlers_;
};

inline MRESULT EXPENTRY recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Logged before the handler runs. Only the raw parameters are kept, so a pointer in mp1 or mp2
    // may be stale when a test reads the entry.
    Log::get().add(Entry{hwnd, msg, mp1, mp2, std::this_thread::get_id()});
    // A handler that returns nullopt leaves the message to WinDefWindowProc, even if it has
    // changed a structure behind mp1.
    if (Handler h = Log::get().handler(hwnd))
        if (auto r = h(hwnd, msg, mp1, mp2)) return *r;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline constexpr const char* kClass = "PmTestWindow";

// Anchor block, queue and the test class for the calling thread.
class PmThread {
public:
    PmThread() {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, kClass, recordingProc, 0, 16);
    }
    ~PmThread() {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    PmThread(const PmThread&) = delete;
    PmThread& operator=(const PmThread&) = delete;

    // Dispatches what is there; returns how many messages ran.
    int pump() {
        QMSG q;
        int n = 0;
        // Messages posted while dispatching are run by the same call, which ends only when a peek
        // finds nothing.
        while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
            WinDispatchMsg(hab, &q);
            ++n;
        }
        return n;
    }
    // Pumps until pred holds (false after a generous time).
    bool pumpUntil(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            // The limit is checked between pumps only, so one message that blocks is a matter for
            // runWithWatchdog.
            if (std::chrono::steady_clock::now() > end) return false;
            if (!pump()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    HAB hab = 0;
    HMQ hmq = 0;
};

inline HWND makeWindow(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE,
                       ULONG id = 0, HWND owner = 0) {
    return WinCreateWindow(parent, kClass, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr,
                           nullptr);
}

// Ends the process when f has not returned in time: a deadlock.
inline void runWithWatchdog(const std::function<void()>& f, int seconds = 20) {
    std::mutex m;
    bool done = false;
    std::thread dog([&] {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(m);
                if (done) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::fprintf(stderr, "deadlock: the test did not finish\n");
        // A stuck thread cannot be unwound, so the process ends without destructors or exit
        // handlers.
        std::_Exit(2);
    });
    f();
    {
        std::lock_guard lock(m);
        done = true;
    }
    // The watchdog uses m and done by reference, so it must end before they do.
    dog.join();
}

// ERRORIDERROR keeps the low 16 bits and drops the severity. Reading the error also resets it.
inline USHORT lastError() { return ERRORIDERROR(WinGetLastError(0)); }

}  // namespace pmtest
