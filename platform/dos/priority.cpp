/*
 * Maps priority classes and levels onto the scheduling policies, nice values and real-time
 * priorities of Linux threads, and reads a class back from a policy. DosSetPriority checks its
 * arguments, turns the scope into kernel thread ids and passes each through changePriority, which
 * works out the new class and level, applies them and then records them as one word, class << 8 |
 * level. The record is needed because the scheduler can give back a class, but not the level from
 * which a later relative change starts. A mutex guards the map of words kept here.
 */
#include "dos/priority.h"

#include <os2/bsedos.h>

#include "dos/errno_map.h"
#include "dos/thread_table.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace os2::dos {
namespace {

constexpr ULONG kMaxLevel = 31;

// Read at the first call and then kept, so that nice values set later by applyPriority do not
// shift the base they are computed from.
int baseNice() {
    static const int base = [] {
        // -1 is a valid nice value, so a failure shows only in errno, which must be cleared before
        // the call.
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
        return errno == 0 ? nice : 0;
    }();
    return base;
}

// Lowest nice value RLIMIT_NICE lets us take.
int lowestNiceAllowed() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NICE, &lim) != 0) return 0;
    if (lim.rlim_cur == RLIM_INFINITY) return -20;
    // The limit counts up while nice counts down: a limit of 25 allows 20 - 25 = -5. A limit of 0
    // gives 20, one past the highest nice value.
    long lowest = 20 - static_cast<long>(lim.rlim_cur);
    return static_cast<int>(std::clamp(lowest, -20L, 20L));
}

void setNiceBestEffort(pid_t tid, int nice) {
    nice = std::clamp(nice, -20, 19);
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0) return;
    int allowed = lowestNiceAllowed();
    // The retry is for a request below the limit: nice -10 where -5 is allowed becomes -5. An
    // allowed value of 20 is no nice value, so the thread then stays as it was.
    if (allowed > nice && allowed <= 19) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), allowed);
}

// Returns errno or 0. The kernel takes only priority 0 for policies that are not real-time.
int setPolicy(pid_t tid, int policy, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(tid, policy, &param) == 0 ? 0 : errno;
}

int leaveRealtimeOrIdle(pid_t tid) {
    int policy = sched_getscheduler(tid);
    if (policy < 0) return errno;
    // The kernel may report the reset-on-fork flag together with the policy, so it is masked off
    // before comparing. SCHED_BATCH also counts as a policy to leave.
    if ((policy & ~SCHED_RESET_ON_FORK) == SCHED_OTHER) return 0;
    return setPolicy(tid, SCHED_OTHER, 0);
}

int applyTimeCritical(pid_t tid, ULONG level) {
    int top = sched_get_priority_max(SCHED_RR);
    // Real-time priorities start at 1, so level 0 becomes 1 and level 31 becomes 32.
    int priority = std::min(static_cast<int>(1 + level), top);
    if (setPolicy(tid, SCHED_RR, priority) == 0) return 0;
    rlimit lim{};
    if (getrlimit(RLIMIT_RTPRIO, &lim) == 0 && lim.rlim_cur > 0) {
        // Infinity is tested first because the cast to int would not give a usable upper bound.
        // With a limit of 10, level 31 asks for 32 and gets 10.
        int allowed = lim.rlim_cur == RLIM_INFINITY
                          ? priority
                          : std::min(priority, static_cast<int>(lim.rlim_cur));
        if (setPolicy(tid, SCHED_RR, allowed) == 0) return 0;
    }
    // Not permitted: the best a normal thread can have.
    leaveRealtimeOrIdle(tid);
    setNiceBestEffort(tid, lowestNiceAllowed());
    return 0;
}

std::vector<pid_t> tasksOf(pid_t pid) {
    std::vector<pid_t> tids;
    // With the error code a missing process gives an empty loop instead of an exception, and the
    // empty result tells DosSetPriority that there is no such process.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        char* end = nullptr;
        std::string name = entry.path().filename().string();
        long tid = std::strtol(name.c_str(), &end, 10);
        if (end && *end == '\0' && tid > 0) tids.push_back(static_cast<pid_t>(tid));
    }
    return tids;
}

// The process and all its descendants.
std::vector<pid_t> processTree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // The command name may itself contain ')', so the last one is searched. From there the
        // parent id is four characters on: ')', blank, state letter, blank.
        auto close = stat.rfind(')');
        if (close == std::string::npos || close + 4 > stat.size()) continue;
        // after ") S " comes the parent id
        pid_t ppid = static_cast<pid_t>(std::strtol(stat.c_str() + close + 4, nullptr, 10));
        children.emplace(ppid, static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> result;
    std::set<pid_t> seen;
    std::deque<pid_t> pending{root};
    while (!pending.empty()) {
        pid_t pid = pending.front();
        pending.pop_front();
        // The stat files are read one after another while processes come and go, so the parent
        // links could form a loop. Each id is expanded once, which makes the walk end.
        if (!seen.insert(pid).second) continue;
        result.push_back(pid);
        auto [first, last] = children.equal_range(pid);
        for (auto it = first; it != last; ++it) pending.push_back(it->second);
    }
    return result;
}

// Priority words of threads whose class we changed in other processes, or
// that are not in our thread table.
std::mutex& wordsMutex() {
    static std::mutex m;
    return m;
}
std::map<pid_t, ULONG>& foreignWords() {
    static std::map<pid_t, ULONG> words;
    return words;
}

// Class and level a relative change starts from. Threads of this process are answered from the
// thread table; others from the map, but only while the recorded class still agrees with the
// scheduling policy. Otherwise the level is unknown and counts as 0.
ULONG priorityWord(pid_t tid) {
    if (tid > 0) {
        for (const auto& record : ThreadTable::instance().liveThreads())
            if (record->kernelTid == tid) return record->tib2.tib2_ulpri;
        std::lock_guard lock(wordsMutex());
        auto it = foreignWords().find(tid);
        if (it != foreignWords().end() && (it->second >> 8) == priorityClassOf(tid))
            return it->second;
    }
    return priorityClassOf(tid) << 8;
}

int changePriority(pid_t tid, ULONG requestedClass, LONG delta) {
    ULONG word = priorityWord(tid);
    ULONG oldClass = word >> 8;
    LONG oldLevel = static_cast<LONG>(word & 0xFF);
    ULONG newClass = requestedClass == PRTYC_NOCHANGE ? oldClass : requestedClass;
    // The delta is relative within a class and absolute on entering another. From class 2 level 5,
    // a delta of 10 gives level 15 if the class stays, but level 10 in class 3. A negative delta
    // on a new class ends at 0.
    LONG level = newClass == oldClass ? oldLevel + delta : delta;
    level = std::clamp<LONG>(level, 0, kMaxLevel);
    int error = applyPriority(tid, newClass, static_cast<ULONG>(level));
    // Recorded only after the change succeeded, so a refused change leaves the old word as the
    // next starting point.
    if (error == 0) {
        ULONG newWord = (newClass << 8) | static_cast<ULONG>(level);
        ThreadTable::instance().setPriorityWord(tid, newWord);
        std::lock_guard lock(wordsMutex());
        foreignWords()[tid] = newWord;
    }
    return error;
}

APIRET changeTasks(const std::vector<pid_t>& tids, ULONG requestedClass, LONG delta) {
    APIRET result = NO_ERROR;
    for (pid_t tid : tids) {
        int error = changePriority(tid, requestedClass, delta);
        // A thread that ended since it was listed is no error. The first real error is kept, and
        // the remaining threads are still changed.
        if (error != 0 && error != ESRCH && result == NO_ERROR)
            result = fromErrno(error, ERROR_ACCESS_DENIED);
    }
    return result;
}

}  // namespace

// A foreground server thread reads back as regular because both classes run under SCHED_OTHER. A
// thread that cannot be queried is reported as regular too.
ULONG priorityClassOf(pid_t kernelTid) {
    int policy = sched_getscheduler(kernelTid);
    if (policy < 0) return PRTYC_REGULAR;
    switch (policy & ~SCHED_RESET_ON_FORK) {
    case SCHED_IDLE: return PRTYC_IDLETIME;
    case SCHED_FIFO:
    case SCHED_RR: return PRTYC_TIMECRITICAL;
    default: return PRTYC_REGULAR;
    }
}

int applyPriority(pid_t kernelTid, ULONG priorityClass, ULONG level) {
    int base = baseNice();
    switch (priorityClass) {
    case PRTYC_IDLETIME: return setPolicy(kernelTid, SCHED_IDLE, 0);
    case PRTYC_REGULAR:
    case PRTYC_FOREGROUNDSERVER: {
        // Nice values have no effect on real-time threads, so the normal policy must be in place
        // before the nice value is set.
        if (int error = leaveRealtimeOrIdle(kernelTid)) return error;
        // Level 31 adds 10 steps and level 15 adds 150 / 31 = 4; with base 0 a foreground server
        // at level 15 asks for nice -14. A nice value that is refused is not reported.
        int boost = static_cast<int>(level * 10 / kMaxLevel) +
                    (priorityClass == PRTYC_FOREGROUNDSERVER ? 10 : 0);
        setNiceBestEffort(kernelTid, base - boost);
        return 0;
    }
    case PRTYC_TIMECRITICAL: return applyTimeCritical(kernelTid, level);
    default: return EINVAL;
    }
}

}  // namespace os2::dos

// With thread scope, id is a thread number of this process, looked up in the thread table; with
// the other scopes it is a Linux process id. In both cases 0 stands for the caller's own.
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG id) {
    using namespace os2::dos;
    if (scope > PRTYS_THREAD) return ERROR_INVALID_SCOPE;
    if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
    if (delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM) return ERROR_INVALID_PDELTA;
    if (scope == PRTYS_THREAD) {
        pid_t tid = 0;
        if (id == 0) {
            tid = ThreadTable::instance().current().kernelTid;
        } else {
            auto known = ThreadTable::instance().kernelTid(id);
            if (!known) return ERROR_INVALID_THREADID;
            tid = *known;
        }
        int error = changePriority(tid, ulClass, delta);
        if (error == ESRCH) return ERROR_INVALID_THREADID;
        return error ? fromErrno(error, ERROR_ACCESS_DENIED) : NO_ERROR;
    }
    pid_t pid = id == 0 ? getpid() : static_cast<pid_t>(id);
    if (pid <= 0) return ERROR_INVALID_PROCID;
    std::vector<pid_t> pids =
        scope == PRTYS_PROCESSTREE ? processTree(pid) : std::vector<pid_t>{pid};
    std::vector<pid_t> tids;
    // Linux keeps scheduling settings per thread, so a process is changed by changing each of its
    // tasks.
    for (pid_t p : pids) {
        auto t = tasksOf(p);
        tids.insert(tids.end(), t.begin(), t.end());
    }
    if (tids.empty()) return ERROR_INVALID_PROCID;
    return changeTasks(tids, ulClass, delta);
}
