// Thread ordinals of this process: 1 is the main thread, threads started by
// DosCreateThread or _beginthread (and foreign threads that ask) get the
// lowest free ordinal from 2 on. An ordinal is free again once its thread
// has ended and has been waited for, or when a new thread needs it.
#pragma once

#include <os2/bsedos.h>

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace os2::dos {

struct ThreadRecord {
    enum class State { Starting, Running, Ended };

    TID ordinal = 0;
    pid_t kernelTid = 0;
    State state = State::Starting;
    bool released = true;      // false while created suspended
    ULONG stackRequested = 0;  // the stack size its creator asked for (0: not created here)
    bool startedHere = false;  // by DosCreateThread or _beginthread, not adopted
    TIB tib{};
    TIB2 tib2{};
};

class ThreadTable {
public:
    static ThreadTable& instance();

    // The calling thread's record; a thread that has none is adopted.
    ThreadRecord& current();

    // A record with a fresh ordinal for a thread about to be created by the
    // calling thread, whose priority it inherits.
    std::shared_ptr<ThreadRecord> reserve(bool suspended);
    // Drops a reservation whose thread could not be created.
    void cancel(TID ordinal);
    // Called on the new thread: records its kernel id and stack, then waits
    // while the thread is suspended.
    void started(const std::shared_ptr<ThreadRecord>& record);
    // Blocks until the new thread has reported its kernel id.
    void awaitStarted(const std::shared_ptr<ThreadRecord>& record);

    APIRET resume(TID ordinal);
    APIRET wait(TID* ordinal, bool block);

    // Kernel thread id of a live thread, if the ordinal names one.
    std::optional<pid_t> kernelTid(TID ordinal);
    // Keeps the priority word of a thread's information block up to date.
    void setPriorityWord(pid_t kernelTid, ULONG word);
    std::vector<std::shared_ptr<ThreadRecord>> liveThreads();

    // Called by the per-thread guard when a thread ends.
    void ended(TID ordinal);

private:
    ThreadTable();
    TID freeOrdinalLocked();
    void bind(const std::shared_ptr<ThreadRecord>& record);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<TID, std::shared_ptr<ThreadRecord>> threads_;
};

}  // namespace os2::dos
