// DosAsyncTimer, DosStartTimer and DosStopTimer: one thread keeps the timers
// and posts their semaphores when the platform clock reaches their time.
#include "dos/clock.h"
#include "dos/event_sem.h"
#include "dos/test_clock.h"

#include <os2/bsedos.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using os2::dos::EventSemTable;

class TimerService {
public:
    // Never destroyed, its thread never joined: a worker may still start a
    // timer while the process exits.
    static TimerService& instance() {
        static TimerService* service = new TimerService;
        return *service;
    }

    APIRET start(ULONG ms, HEV sem, bool repeat, HTIMER& timer) {
        if (!EventSemTable::instance().isShared(sem)) return ERROR_TS_SEMHANDLE;
        std::uint64_t interval = std::uint64_t{ms} * 1000000u;
        // A repeating timer of 0 ms would post without end.
        if (repeat && interval == 0) interval = 1000000u;
        std::uint64_t now = os2::dos::monotonicNanos();
        std::lock_guard lock(mutex_);
        timer = next_++;
        timers_.emplace(timer, Timer{now + interval, repeat ? interval : 0, sem});
        changed_ = true;
        wake_.notify_all();
        return NO_ERROR;
    }

    APIRET stop(HTIMER timer) {
        std::lock_guard lock(mutex_);
        if (timers_.erase(timer) == 0) return ERROR_TS_HANDLE;
        changed_ = true;
        wake_.notify_all();
        return NO_ERROR;
    }

private:
    struct Timer {
        std::uint64_t deadline;  // monotonicNanos()
        std::uint64_t period;    // 0 for a one-shot timer
        HEV sem;
    };

    TimerService() {
        // What the thread uses is made first.
        EventSemTable::instance();
        (void)os2::dos::test_clock::installed();
        std::thread([this] { run(); }).detach();
    }

    void run() {
        std::unique_lock lock(mutex_);
        auto interrupted = [this] { return changed_; };
        for (;;) {
            changed_ = false;
            if (timers_.empty()) {
                wake_.wait(lock, interrupted);
                continue;
            }
            auto next = timers_.begin();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.deadline < next->second.deadline) next = it;
            HTIMER id = next->first;
            if (os2::dos::waitUntil(wake_, lock, next->second.deadline, interrupted)) continue;
            auto due = timers_.find(id);
            if (due == timers_.end()) continue;
            HEV sem = due->second.sem;
            if (due->second.period)
                due->second.deadline += due->second.period;
            else
                timers_.erase(due);
            // Posted without the lock: a semaphore gone meanwhile is simply not posted.
            lock.unlock();
            EventSemTable::instance().post(sem);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<HTIMER, Timer> timers_;
    HTIMER next_ = 1;
    bool changed_ = false;
};

}  // namespace

APIRET DosAsyncTimer(ULONG msec, HSEM hsem, PHTIMER phtimer) {
    if (!phtimer) return ERROR_INVALID_PARAMETER;
    return TimerService::instance().start(msec, hsem, false, *phtimer);
}

APIRET DosStartTimer(ULONG msec, HSEM hsem, PHTIMER phtimer) {
    if (!phtimer) return ERROR_INVALID_PARAMETER;
    return TimerService::instance().start(msec, hsem, true, *phtimer);
}

APIRET DosStopTimer(HTIMER htimer) { return TimerService::instance().stop(htimer); }
