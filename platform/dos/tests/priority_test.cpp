/*
 * Checks that DosSetPriority reaches the kernel's scheduling policy and the priority word in the
 * thread's information block. The fixture keeps one worker thread alive, the tests change its
 * class by its OS/2 ordinal, and the thread table translates that ordinal to the kernel's thread
 * ID for reading the policy back. What Linux permits depends on the user's limits, so some tests
 * skip or expect another policy. The last test uses threads of its own to see what a new thread
 * inherits.
 */
#include <os2/os2.h>

#include "dos/thread_table.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<bool> gRelease{false};

// The worker sleeps in steps of 5 ms and does nothing else, so it stays a live target until the
// fixture lets it go.
void waitForRelease(void*) {
    while (!gRelease) DosSleep(5);
}

pid_t kernelTidOf(TID ordinal) {
    // An unknown ordinal gives -1, for which the policy lookup fails, and the result equals no
    // real policy.
    return os2::dos::ThreadTable::instance().kernelTid(ordinal).value_or(-1);
}

// The kernel may report the reset-on-fork flag in the same number, so it is masked off before
// comparing.
int policyOf(pid_t tid) { return sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK; }

// Linux lets an unprivileged thread leave SCHED_IDLE only within RLIMIT_NICE.
bool mayLeaveIdle() {
    struct rlimit lim {};
    getrlimit(RLIMIT_NICE, &lim);
    // The limit is stored as 20 minus the lowest nice value allowed, so 20 is what permits nice 0.
    return geteuid() == 0 || lim.rlim_cur == RLIM_INFINITY || lim.rlim_cur >= 20;
}

class PriorityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting comes before the start: the previous test left the flag true, and a new worker
        // would end at once.
        gRelease = false;
        int tid = _beginthread(waitForRelease, nullptr, 32768, nullptr);
        ASSERT_GT(tid, 1);
        worker_ = static_cast<TID>(tid);
    }
    void TearDown() override {
        // The flag has to be set before the wait, which would otherwise never return.
        gRelease = true;
        DosWaitThread(&worker_, DCWW_WAIT);
    }
    TID worker_ = 0;
};

}  // namespace

TEST_F(PriorityTest, IdleTimeSetsSchedIdleOnThatThreadOnly) {
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, worker_), NO_ERROR);
    EXPECT_EQ(policyOf(kernelTidOf(worker_)), SCHED_IDLE);
    EXPECT_EQ(policyOf(gettid()), SCHED_OTHER);
}

TEST_F(PriorityTest, RegularBringsAnIdleThreadBack) {
    if (!mayLeaveIdle()) GTEST_SKIP() << "RLIMIT_NICE keeps idle threads idle";
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, worker_), NO_ERROR);
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, worker_), NO_ERROR);
    EXPECT_EQ(policyOf(kernelTidOf(worker_)), SCHED_OTHER);
}

TEST_F(PriorityTest, TimeCriticalTakesTheHighestClassAllowed) {
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, 0, worker_), NO_ERROR);
    pid_t tid = kernelTidOf(worker_);
    int policy = policyOf(tid);
    struct rlimit rt {};
    getrlimit(RLIMIT_RTPRIO, &rt);
    // Real-time scheduling needs root or a nonzero RLIMIT_RTPRIO. Without either the call still
    // succeeds and the thread keeps the ordinary policy.
    if (geteuid() == 0 || rt.rlim_cur > 0) {
        EXPECT_EQ(policy, SCHED_RR);
    } else {
        EXPECT_EQ(policy, SCHED_OTHER);
    }
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, worker_), NO_ERROR);
    EXPECT_EQ(policyOf(tid), SCHED_OTHER);
}

TEST_F(PriorityTest, ThePriorityWordFollowsClassAndDelta) {
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 5, worker_), NO_ERROR);
    // PRTYC_NOCHANGE keeps the class and adds the delta to the current level: 5 + 3 = 8.
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, 3, worker_), NO_ERROR);
    ULONG word = 0;
    for (const auto& record : os2::dos::ThreadTable::instance().liveThreads())
        if (record->ordinal == worker_) word = record->tib2.tib2_ulpri;
    // The class sits in the byte above the level, so both are checked in one comparison.
    EXPECT_EQ(word, (static_cast<ULONG>(PRTYC_REGULAR) << 8) | 8u);
    // 8 - 31 would be -23; the level stops at 0.
    ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, -31, worker_), NO_ERROR);
    for (const auto& record : os2::dos::ThreadTable::instance().liveThreads())
        if (record->ordinal == worker_) word = record->tib2.tib2_ulpri;
    EXPECT_EQ(word & 0xFF, 0u);
}

TEST(Priority, ArgumentsAreChecked) {
    struct Case {
        ULONG scope, cls;
        LONG delta;
        ULONG id;
        APIRET rc;
    };
    // Deltas run from -31 to 31, so 32 and -32 are the first values outside. The last row has ID
    // 0, which means the calling thread, and is valid.
    const Case cases[] = {
        {3, PRTYC_REGULAR, 0, 0, ERROR_INVALID_SCOPE},
        {PRTYS_THREAD, 5, 0, 0, ERROR_INVALID_PCLASS},
        {PRTYS_THREAD, PRTYC_REGULAR, 32, 0, ERROR_INVALID_PDELTA},
        {PRTYS_THREAD, PRTYC_REGULAR, -32, 0, ERROR_INVALID_PDELTA},
        {PRTYS_THREAD, PRTYC_REGULAR, 0, 4000, ERROR_INVALID_THREADID},
        {PRTYS_PROCESS, PRTYC_REGULAR, 0, 0x7FFFFFF0u, ERROR_INVALID_PROCID},
        {PRTYS_THREAD, PRTYC_REGULAR, 0, 0, NO_ERROR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosSetPriority(c.scope, c.cls, c.delta, c.id), c.rc)
            << c.scope << " " << c.cls << " " << c.delta;
}

TEST_F(PriorityTest, ProcessScopeReachesEveryThread) {
    if (!mayLeaveIdle()) GTEST_SKIP() << "RLIMIT_NICE keeps idle threads idle";
    ASSERT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_IDLETIME, 0, 0), NO_ERROR);
    EXPECT_EQ(policyOf(gettid()), SCHED_IDLE);
    EXPECT_EQ(policyOf(kernelTidOf(worker_)), SCHED_IDLE);
    // This also restores the test's own thread, which would otherwise stay idle for the tests that
    // follow.
    ASSERT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_REGULAR, 0, 0), NO_ERROR);
    EXPECT_EQ(policyOf(gettid()), SCHED_OTHER);
    EXPECT_EQ(policyOf(kernelTidOf(worker_)), SCHED_OTHER);
}

namespace {

// The starting values match no expected result, so a child that never ran makes the test fail.
struct Inherited {
    int policy = -1;
    ULONG word = 0;
};

// Written by the child and read after both waits have finished, so it needs no lock.
Inherited gInherited;

void childOfIdle(ULONG) {
    PTIB tib = nullptr;
    DosGetInfoBlocks(&tib, nullptr);
    gInherited.policy = policyOf(gettid());
    gInherited.word = tib->tib_ptib2->tib2_ulpri;
}

void idleParent(ULONG) {
    // ID 0 makes only this helper thread idle. The test's thread never has to leave the idle
    // class, so no limit check is needed.
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
    TID child = 0;
    if (DosCreateThread(&child, childOfIdle, 0, CREATE_READY, 32768) == NO_ERROR)
        DosWaitThread(&child, DCWW_WAIT);
}

}  // namespace

TEST(Priority, NewThreadsInheritTheCreatorsClass) {
    TID parent = 0;
    ASSERT_EQ(DosCreateThread(&parent, idleParent, 0, CREATE_READY, 32768), NO_ERROR);
    // The parent waits for its child, so waiting for the parent covers both.
    ASSERT_EQ(DosWaitThread(&parent, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(gInherited.policy, SCHED_IDLE);
    EXPECT_EQ(gInherited.word >> 8, static_cast<ULONG>(PRTYC_IDLETIME));
}
