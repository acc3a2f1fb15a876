/*
 * Checks thread creation, waiting, exit and the information blocks with real threads inside the
 * test process. Thread bodies report through atomics or a probe struct, which a test reads once
 * DosWaitThread has returned. The thread table is shared by the whole process, so tests wait for
 * the threads they create before the next test counts ordinals.
 */
#include <os2/os2.h>

#include "dos/thread_table.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

std::atomic<int> gRuns{0};
std::atomic<ULONG> gSeenOrdinal{0};

// Folds ordinal and parameter into one number, so a single check covers both: thread 2 started
// with 1000 stores 1002.
void recordOrdinal(ULONG param) {
    PTIB tib = nullptr;
    DosGetInfoBlocks(&tib, nullptr);
    gSeenOrdinal = tib->tib_ptib2->tib2_ultid + param;
    ++gRuns;
}

struct StackProbe {
    size_t stackSize = 0;
    size_t below = 0;  // bytes between this frame and the stack's low end
};

void probeStack(void* arg) {
    auto* probe = static_cast<StackProbe*>(arg);
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    char here = 0;
    probe->stackSize = size;
    // The stack grows down, so the distance from this local to the low end is the room still left
    // for the thread's own calls.
    probe->below = static_cast<size_t>(&here - static_cast<char*>(low));
    // Use the promised room for real.
    volatile char big[32768];
    std::memset(const_cast<char*>(big), 1, sizeof big);
    ++gRuns;
}

void sleeper(ULONG ms) { DosSleep(ms); }

// Runs until gRelease is set: alive for as long as the test needs it, on a
// machine however busy.
std::atomic<bool> gRelease{false};
void waitForRelease(ULONG) {
    while (!gRelease.load()) DosSleep(1);
}

}  // namespace

// Benchmark workers ask for the process block at the same moment.
TEST(InfoBlocks, ThreadsAskingAtOnceAllSeeTheProcess) {
    // Workers only count mismatches; the main thread does the one check after joining them.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                PPIB pib = nullptr;
                DosGetInfoBlocks(nullptr, &pib);
                if (pib->pib_ulpid != static_cast<ULONG>(getpid()) ||
                    pib->pib_ulppid != static_cast<ULONG>(getppid()))
                    ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(InfoBlocks, AForkedChildSeesItsOwnIds) {
    PPIB pib = nullptr;
    // Asking before the fork matters: the child then inherits an already filled block holding its
    // parent's ids, and passes only if that copy is refilled.
    ASSERT_EQ(DosGetInfoBlocks(nullptr, &pib), NO_ERROR);
    const ULONG parent = pib->pib_ulpid;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PPIB own = nullptr;
        DosGetInfoBlocks(nullptr, &own);
        // _exit skips the exit handlers inherited from the test program; the exit code alone
        // carries the verdict to the parent.
        _exit(own->pib_ulpid == static_cast<ULONG>(getpid()) && own->pib_ulppid == parent ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The refill in the child touches the child's copy of memory, so the parent's block must still
    // show the parent's id.
    EXPECT_EQ(pib->pib_ulpid, static_cast<ULONG>(getpid()));
}

TEST(InfoBlocks, MainThreadIsOneAndProcessIdIsReal) {
    PTIB tib = nullptr;
    PPIB pib = nullptr;
    ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), NO_ERROR);
    ASSERT_NE(tib, nullptr);
    ASSERT_NE(pib, nullptr);
    EXPECT_EQ(tib->tib_ptib2->tib2_ultid, 1u);
    EXPECT_EQ(tib->tib_ordinal, 1u);
    EXPECT_EQ(pib->pib_ulpid, static_cast<ULONG>(getpid()));
    EXPECT_EQ(pib->pib_ulppid, static_cast<ULONG>(getppid()));
    // The command block starts with the program name.
    EXPECT_NE(std::strstr(pib->pib_pchcmd, "dos_threads_test"), nullptr);
    char here = 0;
    // tib_pstack is the low end and tib_pstacklimit lies one past the high end, so a local of this
    // thread falls between them.
    EXPECT_GE(&here, static_cast<char*>(tib->tib_pstack));
    EXPECT_LT(&here, static_cast<char*>(tib->tib_pstacklimit));
    EXPECT_EQ(tib->tib_ptib2->tib2_ulpri >> 8, static_cast<ULONG>(PRTYC_REGULAR));
}

TEST(Threads, OrdinalsCountFromTwoAndAreReusedAfterWaiting) {
    TID a = 0, b = 0;
    // Both threads must stay alive until the ordinals are checked. Had the first one ended early,
    // the second would be given ordinal 2 again instead of 3.
    gRelease = false;
    ASSERT_EQ(DosCreateThread(&a, waitForRelease, 0, CREATE_READY, 32768), NO_ERROR);
    ASSERT_EQ(DosCreateThread(&b, waitForRelease, 0, CREATE_READY, 32768), NO_ERROR);
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 3u);
    gRelease = true;
    EXPECT_EQ(DosWaitThread(&a, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(DosWaitThread(&b, DCWW_WAIT), NO_ERROR);
    TID c = 0;
    ASSERT_EQ(DosCreateThread(&c, recordOrdinal, 0, CREATE_READY, 8192), NO_ERROR);
    // Both records were removed by the waits, so the search for a free ordinal starts over at 2.
    EXPECT_EQ(c, 2u);
    EXPECT_EQ(DosWaitThread(&c, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(gSeenOrdinal.load(), 2u);
}

TEST(Threads, BeginThreadHonoursTheStackSize) {
    for (unsigned size : {32768u, 64000u, 1u << 20}) {
        StackProbe probe;
        int before = gRuns;
        int tid = _beginthread(probeStack, nullptr, size, &probe);
        // Failure is -1 and new threads count from 2, so a valid result is above 1.
        ASSERT_GT(tid, 1);
        TID t = static_cast<TID>(tid);
        ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), NO_ERROR);
        EXPECT_EQ(gRuns, before + 1);
        EXPECT_GE(probe.stackSize, size);
        // A stack of exactly the requested size would fail here, since thread data and the start
        // routine's frames take some of it; the reserve added at creation covers them.
        EXPECT_GE(probe.below, size) << "room under the thread's first frame";
    }
}

TEST(Threads, ParameterReachesTheThread) {
    TID t = 0;
    ASSERT_EQ(DosCreateThread(&t, recordOrdinal, 1000, CREATE_READY, 16384), NO_ERROR);
    ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(gSeenOrdinal.load(), 1000u + t);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
    int before = gRuns;
    TID t = 0;
    ASSERT_EQ(DosCreateThread(&t, recordOrdinal, 0, CREATE_SUSPENDED, 16384), NO_ERROR);
    // Gives a thread that wrongly ignores the suspension time to run and raise gRuns.
    DosSleep(50);
    EXPECT_EQ(gRuns, before);
    TID probe = t;
    // A suspended thread has already reported itself as running, so a wait that does not block
    // finds it alive.
    EXPECT_EQ(DosWaitThread(&probe, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
    EXPECT_EQ(DosResumeThread(t), NO_ERROR);
    ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(gRuns, before + 1);
}

TEST(Threads, WaitingValidatesTheThread) {
    TID none = 999;
    EXPECT_EQ(DosWaitThread(&none, DCWW_WAIT), ERROR_INVALID_THREADID);
    // Thread 1 is the caller here; waiting for itself could never finish, so it is refused like an
    // unknown ordinal.
    TID self = 1;
    EXPECT_EQ(DosWaitThread(&self, DCWW_WAIT), ERROR_INVALID_THREADID);
    TID t = 0;
    EXPECT_EQ(DosCreateThread(&t, nullptr, 0, 0, 4096), ERROR_INVALID_PARAMETER);
}

TEST(Threads, WaitForAnyReturnsTheEndedThread) {
    TID t = 0;
    ASSERT_EQ(DosCreateThread(&t, sleeper, 10, CREATE_READY, 16384), NO_ERROR);
    // Zero asks for whichever thread ends first, and the call writes that ordinal back. The
    // caller's own record is passed over.
    TID any = 0;
    ASSERT_EQ(DosWaitThread(&any, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(any, t);
}

TEST(Threads, ThreadExitEndsOnlyThatThread) {
    TID t = 0;
    // DosExit leaves through pthread_exit here, so the thread body never returns; the wait
    // succeeds because the per-thread guard still marks the record as ended.
    ASSERT_EQ(DosCreateThread(
                  &t, [](ULONG) { DosExit(EXIT_THREAD, 0); }, 0, CREATE_READY, 16384),
              NO_ERROR);
    EXPECT_EQ(DosWaitThread(&t, DCWW_WAIT), NO_ERROR);
}

TEST(Threads, ForeignThreadsGetAnOrdinalToo) {
    ULONG ordinal = 0;
    std::thread foreign([&] {
        PTIB tib = nullptr;
        DosGetInfoBlocks(&tib, nullptr);
        ordinal = tib->tib_ptib2->tib2_ultid;
    });
    foreign.join();
    // Only a lower bound is certain, as the ordinal depends on which others are taken at that
    // moment.
    EXPECT_GE(ordinal, 2u);
}

TEST(ProcessExit, ThreadExitOnThreadOneEndsTheProcess) {
    // EXPECT_EXIT runs the call in a child process, so the test program itself survives.
    EXPECT_EXIT(DosExit(EXIT_THREAD, 3), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(DosExit(EXIT_PROCESS, 4), ::testing::ExitedWithCode(4), "");
}
