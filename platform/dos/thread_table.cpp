/*
 * Keeps one shared record per known thread in a map guarded by a single mutex, and announces state
 * changes through a single condition variable. A creator reserves a record, the new thread binds
 * it to its thread-local guard and reports itself running, and the guard's destructor marks it
 * ended. The record then stays in the map until a wait removes it or a new thread takes over its
 * ordinal. Threads not started here get their record on their first call to current().
 */
#include "dos/thread_table.h"

#include "dos/priority.h"

#include <pthread.h>
#include <unistd.h>

namespace os2::dos {
namespace {

constexpr ULONG kRegularPriorityWord = PRTYC_REGULAR << 8;

// Ends the record when its thread ends (on return, pthread_exit or exit).
struct ThreadGuard {
    std::shared_ptr<ThreadRecord> record;
    ~ThreadGuard() {
        if (record) ThreadTable::instance().ended(record->ordinal);
    }
};

// Shares ownership of the record, so the information block a thread was handed stays valid until
// that thread ends, even if the map has dropped the record.
thread_local ThreadGuard gThreadGuard;

// Must run on the thread the record describes, as it queries the calling thread. If a query fails,
// the stack bounds keep their earlier values.
void fillStack(ThreadRecord& record) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) {
        record.tib.tib_pstack = addr;
        record.tib.tib_pstacklimit = static_cast<char*>(addr) + size;
    }
    pthread_attr_destroy(&attr);
}

void initRecord(ThreadRecord& record, TID ordinal) {
    record.ordinal = ordinal;
    record.tib2.tib2_ultid = ordinal;
    record.tib2.tib2_ulpri = kRegularPriorityWord;
    record.tib2.tib2_version = 20;
    record.tib.tib_ordinal = ordinal;
    record.tib.tib_version = 20;
    // Points into the same record, so a record must stay where it was allocated; a copy would
    // still refer to the original's block.
    record.tib.tib_ptib2 = &record.tib2;
}

}  // namespace

ThreadTable& ThreadTable::instance() {
    // Never destroyed: threads may still end while the process exits.
    static ThreadTable* table = new ThreadTable;
    return *table;
}

ThreadTable::ThreadTable() {
    // Holding the mutex across the fork means the child copies the map between changes, never
    // halfway through one. Parent and child each release their own copy.
    pthread_atfork([] { ThreadTable::instance().mutex_.lock(); },
                   [] { ThreadTable::instance().mutex_.unlock(); },
                   [] {
                       // Only the forking thread lives on in the child.
                       ThreadTable& table = ThreadTable::instance();
                       // Marking the vanished threads as ended frees their ordinals and keeps a
                       // wait in the child from blocking on them forever.
                       for (auto& [ordinal, record] : table.threads_)
                           if (record != gThreadGuard.record)
                               record->state = ThreadRecord::State::Ended;
                       // The surviving thread keeps its ordinal but has a new kernel id in the
                       // child.
                       if (gThreadGuard.record) gThreadGuard.record->kernelTid = gettid();
                       table.mutex_.unlock();
                   });
}

// The caller must hold mutex_ and insert its record before releasing it, or two threads could get
// the same ordinal. With 2 running, 3 ended and 4 running the result is 3, and the new record
// replaces the ended one; with only 2 and 4 present it is 3 as well.
TID ThreadTable::freeOrdinalLocked() {
    TID ordinal = 2;
    for (auto it = threads_.lower_bound(2); it != threads_.end() && it->first == ordinal; ++it) {
        if (it->second->state == ThreadRecord::State::Ended) break;
        ++ordinal;
    }
    return ordinal;
}

void ThreadTable::bind(const std::shared_ptr<ThreadRecord>& record) {
    gThreadGuard.record = record;
}

ThreadRecord& ThreadTable::current() {
    if (gThreadGuard.record) return *gThreadGuard.record;
    auto record = std::make_shared<ThreadRecord>();
    {
        std::lock_guard lock(mutex_);
        // On Linux the main thread is the one whose kernel id equals the process id.
        TID ordinal = gettid() == getpid() ? 1 : freeOrdinalLocked();
        initRecord(*record, ordinal);
        record->tib2.tib2_ulpri = priorityClassOf(gettid()) << 8;
        record->kernelTid = gettid();
        record->state = ThreadRecord::State::Running;
        threads_[ordinal] = record;
    }
    fillStack(*record);
    bind(record);
    return *record;
}

// current() takes mutex_ itself, so it has to be called before the lock below; the mutex is not
// recursive.
std::shared_ptr<ThreadRecord> ThreadTable::reserve(bool suspended) {
    // The main thread owns ordinal 1 even if it never asked for it.
    ULONG inherited = current().tib2.tib2_ulpri;
    auto record = std::make_shared<ThreadRecord>();
    std::lock_guard lock(mutex_);
    TID ordinal = freeOrdinalLocked();
    initRecord(*record, ordinal);
    record->tib2.tib2_ulpri = inherited;
    record->released = !suspended;
    threads_[ordinal] = record;
    return record;
}

void ThreadTable::cancel(TID ordinal) {
    std::lock_guard lock(mutex_);
    threads_.erase(ordinal);
}

// Reporting comes before the wait for release, so the creator gets its ordinal back even for a
// thread created suspended. Such a thread counts as Running while it waits here.
void ThreadTable::started(const std::shared_ptr<ThreadRecord>& record) {
    fillStack(*record);
    bind(record);
    std::unique_lock lock(mutex_);
    record->kernelTid = gettid();
    record->state = ThreadRecord::State::Running;
    changed_.notify_all();
    changed_.wait(lock, [&] { return record->released; });
}

void ThreadTable::awaitStarted(const std::shared_ptr<ThreadRecord>& record) {
    std::unique_lock lock(mutex_);
    // Tests for leaving Starting rather than for Running, because a short thread may already have
    // ended by the time the creator looks.
    changed_.wait(lock, [&] { return record->state != ThreadRecord::State::Starting; });
}

// Resuming a live thread that is not suspended changes nothing and succeeds too.
APIRET ThreadTable::resume(TID ordinal) {
    std::lock_guard lock(mutex_);
    auto it = threads_.find(ordinal);
    if (it == threads_.end() || it->second->state == ThreadRecord::State::Ended)
        return ERROR_INVALID_THREADID;
    it->second->released = true;
    changed_.notify_all();
    return NO_ERROR;
}

APIRET ThreadTable::wait(TID* ordinal, bool block) {
    // The caller needs a bound record for the self checks to work; DosWaitThread calls current()
    // first for that reason.
    const auto& self = gThreadGuard.record;
    std::unique_lock lock(mutex_);
    if (*ordinal == 0) {
        for (;;) {
            bool others = false;
            for (auto it = threads_.begin(); it != threads_.end(); ++it) {
                if (it->second == self) continue;
                if (it->second->state == ThreadRecord::State::Ended) {
                    *ordinal = it->first;
                    threads_.erase(it);
                    return NO_ERROR;
                }
                others = true;
            }
            // With no record but the caller's own there is nothing that could end, so blocking
            // would last forever.
            if (!others) return ERROR_INVALID_THREADID;
            if (!block) return ERROR_THREAD_NOT_TERMINATED;
            changed_.wait(lock);
        }
    }
    auto it = threads_.find(*ordinal);
    if (it == threads_.end() || it->second == self) return ERROR_INVALID_THREADID;
    std::shared_ptr<ThreadRecord> record = it->second;
    if (record->state != ThreadRecord::State::Ended) {
        if (!block) return ERROR_THREAD_NOT_TERMINATED;
        changed_.wait(lock, [&] { return record->state == ThreadRecord::State::Ended; });
    }
    // The lock was released while waiting, so another waiter may have removed the record or a new
    // thread may have taken the ordinal. Only the record waited for is erased, never its
    // successor.
    it = threads_.find(*ordinal);
    if (it != threads_.end() && it->second == record) threads_.erase(it);
    return NO_ERROR;
}

std::optional<pid_t> ThreadTable::kernelTid(TID ordinal) {
    std::lock_guard lock(mutex_);
    auto it = threads_.find(ordinal);
    if (it == threads_.end() || it->second->state == ThreadRecord::State::Ended)
        return std::nullopt;
    return it->second->kernelTid;
}

// Ended records are skipped because the kernel may reuse their thread ids for new threads.
void ThreadTable::setPriorityWord(pid_t kernelTid, ULONG word) {
    std::lock_guard lock(mutex_);
    for (auto& [ordinal, record] : threads_)
        if (record->kernelTid == kernelTid && record->state != ThreadRecord::State::Ended)
            record->tib2.tib2_ulpri = word;
}

// Returns shared pointers, so the records outlive the lock, though a thread listed may end at any
// time afterwards.
std::vector<std::shared_ptr<ThreadRecord>> ThreadTable::liveThreads() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ThreadRecord>> result;
    for (auto& [ordinal, record] : threads_)
        if (record->state != ThreadRecord::State::Ended) result.push_back(record);
    return result;
}

// The ordinal may have passed to another record by now, so only the calling thread's own one is
// marked. All waiters are woken because they wait for different conditions.
void ThreadTable::ended(TID ordinal) {
    std::lock_guard lock(mutex_);
    auto it = threads_.find(ordinal);
    if (it != threads_.end() && it->second == gThreadGuard.record)
        it->second->state = ThreadRecord::State::Ended;
    changed_.notify_all();
}

}  // namespace os2::dos
