/*
 * Tests the replaceable clock that stands in for the host's monotonic time. A Scope installs it
 * for the length of a block, and the millisecond count, the high-resolution timer, DosSleep and
 * waitUntil are then expected to follow it. The clock moves by advance(), by a step at each
 * reading, or by steps that grow, so the expected times are exact. Tests with a second thread
 * sleep briefly on the host clock to let that thread reach its wait before the test clock moves.
 */
#include <os2/os2.h>

#include "dos/clock.h"
#include "dos/test_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tc = os2::dos::test_clock;

namespace {

// Joins the two 32-bit halves into one tick count.
std::uint64_t timerReading() {
    QWORD qw{};
    EXPECT_EQ(DosTmrQueryTime(&qw), NO_ERROR);
    return (static_cast<std::uint64_t>(qw.ulHi) << 32) | qw.ulLo;
}

ULONG msCount() {
    ULONG ms = 0;
    EXPECT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms), NO_ERROR);
    return ms;
}

}  // namespace

TEST(TestClock, ManualClockStandsStillUntilAdvanced) {
    tc::Scope clock(5'000'000'000ull);
    EXPECT_EQ(os2::dos::monotonicNanos(), 5'000'000'000ull);
    EXPECT_EQ(os2::dos::monotonicNanos(), 5'000'000'000ull);
    EXPECT_EQ(msCount(), 5000u);
    // On the test clock the timer counts its reading: 5 s of 1193182 Hz.
    EXPECT_EQ(timerReading(), 5ull * os2::dos::kTimerFrequency);
    tc::advance(250'000'000ull);
    EXPECT_EQ(msCount(), 5250u);
    // 5.25 s: 6264205.5 ticks.
    EXPECT_EQ(timerReading(), 5965910ull + 298295ull);
}

TEST(TestClock, SteppingClockMovesOnAtEveryReading) {
    // A reading returns the current time and then moves the clock on by the step, here 1 ms.
    tc::Scope clock(0, 1'000'000ull);
    EXPECT_EQ(msCount(), 0u);
    EXPECT_EQ(msCount(), 1u);
    EXPECT_EQ(msCount(), 2u);
    // A sleep on a stepping clock passes at once and counts in full.
    EXPECT_EQ(DosSleep(1000), NO_ERROR);
    // Three readings left the clock at 3 ms and the sleep added 1000. This reading returns 1003
    // and steps to 1004, which peek() shows without a step of its own.
    EXPECT_EQ(msCount(), 1003u);
    EXPECT_EQ(tc::peek(), 1'004'000'000ull);
}

TEST(TestClock, GrowingStepsMakeLaterStretchesLonger) {
    // steps of 1, 3, 5, 7 ... ms: readings at 0, 1, 4, 9, 16 ... ms
    tc::Scope clock(0, 1'000'000ull, 2'000'000ull);
    const ULONG expected[] = {0, 1, 4, 9, 16, 25};
    for (ULONG ms : expected) EXPECT_EQ(msCount(), ms);
    // null time (readings k, k+1) less the time of readings k+2, k+3: twice the growth
    for (int k = 0; k < 3; ++k) {
        // Reading k is at k x k ms. The first round gets 36, 49, 64 and 81, and 17 - 13 is 4 ms.
        std::uint64_t r0 = os2::dos::monotonicNanos(), r1 = os2::dos::monotonicNanos();
        std::uint64_t r2 = os2::dos::monotonicNanos(), r3 = os2::dos::monotonicNanos();
        EXPECT_EQ((r3 - r2) - (r1 - r0), 4'000'000ull);
    }
    // a new step keeps the growth
    tc::setStep(10'000'000ull);
    std::uint64_t a = tc::peek();
    EXPECT_EQ(os2::dos::monotonicNanos(), a);
    EXPECT_EQ(os2::dos::monotonicNanos(), a + 10'000'000ull);
    // The second step is 10 + 2 ms, so the third reading is 22 ms after the first.
    EXPECT_EQ(os2::dos::monotonicNanos(), a + 22'000'000ull);
}

TEST(TestClock, ASleepOnTheManualClockEndsWhenTheClockIsAdvancedPastIt) {
    tc::Scope clock;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        DosSleep(100);
        woke = true;
    });
    // Host time for the sleeper to enter DosSleep: a deadline taken after the advance would never
    // be reached.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    tc::advance(99'000'000ull);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    // Completes the 100 ms, 99 of which have passed.
    tc::advance(1'000'000ull);
    sleeper.join();
    EXPECT_TRUE(woke);
}

TEST(TestClock, TimedWaitEndsAtItsDeadlineOrWhenReady) {
    tc::Scope clock;
    std::mutex m;
    std::condition_variable cv;
    bool flag = false;
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        std::unique_lock lock(m);
        result = os2::dos::waitUntil(cv, lock, 10'000'000ull, [&] { return flag; }) ? 1 : 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(result, -1);
    tc::advance(10'000'000ull);
    waiter.join();
    EXPECT_EQ(result, 0);

    std::thread waiter2([&] {
        std::unique_lock lock(m);
        // The clock is not advanced again, so only the flag can end this wait with true.
        result = os2::dos::waitUntil(cv, lock, 20'000'000ull, [&] { return flag; }) ? 1 : 0;
    });
    {
        // Setting the flag under the mutex keeps the change from falling between the waiter's
        // check and its sleep.
        std::lock_guard lock(m);
        flag = true;
    }
    cv.notify_all();
    waiter2.join();
    EXPECT_EQ(result, 1);
}

TEST(TestClock, UninstalledTheHostClockIsBack) {
    { tc::Scope clock(1); }
    EXPECT_FALSE(tc::installed());
    // The test clock stood at 1 ns, so a larger reading shows the host clock answering.
    EXPECT_GT(os2::dos::monotonicNanos(), 1000ull);
}
