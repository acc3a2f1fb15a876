/*
 * Checks event semaphores and the timers that post them, by return code and by post count. Where
 * time matters, a tc::Scope is set up before the semaphore, so deadlines are measured on a clock
 * that the test moves with tc::advance or, on a stepping clock, by reading it. The timer thread
 * still runs in real time: after moving the clock a test either sleeps briefly, to show that no
 * post came, or blocks in DosWaitEventSem until one does. postCount looks at a semaphore without
 * changing it, so it can be called between any two steps.
 */
#include <os2/os2.h>

#include "dos/test_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tc = os2::dos::test_clock;

namespace {

// The preset 99 makes a query that fails without writing show up as 99 and not as a believable
// count. The failed expectation is recorded, but the calling test goes on.
ULONG postCount(HEV hev) {
    ULONG n = 99;
    EXPECT_EQ(DosQueryEventSem(hev, &n), NO_ERROR);
    return n;
}

// Real time for the timer thread to act on what the test clock says.
void letTheTimerThreadRun() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

// Joins the two halves of the tick count. ulHi is widened before the shift, because shifting a
// 32-bit value by 32 places is undefined. On a stepping clock a call also moves the time on by one
// step.
std::uint64_t timerReading() {
    QWORD qw{};
    EXPECT_EQ(DosTmrQueryTime(&qw), NO_ERROR);
    return (std::uint64_t{qw.ulHi} << 32) | qw.ulLo;
}

}  // namespace

TEST(EventSem, PostResetQuery) {
    HEV hev = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
    EXPECT_NE(hev, 0u);
    EXPECT_EQ(postCount(hev), 0u);
    // Preset again, so that the 0 below proves the reset writes the count even when it returns
    // ERROR_ALREADY_RESET.
    ULONG n = 99;
    EXPECT_EQ(DosResetEventSem(hev, &n), ERROR_ALREADY_RESET);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    // A post to a semaphore that is already posted returns an error code but still counts: one
    // successful post and two of these give 3.
    EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
    EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
    EXPECT_EQ(postCount(hev), 3u);
    // The wait succeeds at once and leaves the semaphore posted; the reset that follows still
    // finds 3 posts and hands that number back.
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosResetEventSem(hev, &n), NO_ERROR);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(postCount(hev), 0u);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(hev), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryEventSem(hev, &n), ERROR_INVALID_HANDLE);

    HEV posted = 0, again = 0;
    // Created in the posted state, which counts as one post.
    ASSERT_EQ(DosCreateEventSem(nullptr, &posted, 0, TRUE), NO_ERROR);
    EXPECT_EQ(postCount(posted), 1u);
    ASSERT_EQ(DosCreateEventSem(nullptr, &again, 0, FALSE), NO_ERROR);
    EXPECT_NE(again, hev);  // handles are not used twice
    EXPECT_EQ(DosCloseEventSem(posted), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(again), NO_ERROR);
    // Refused creations: an attribute value of 0x02, and no place to store the handle.
    EXPECT_EQ(DosCreateEventSem(nullptr, &hev, 0x02, FALSE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateEventSem(nullptr, nullptr, 0, FALSE), ERROR_INVALID_PARAMETER);
}

TEST(EventSem, PostCountStopsAt65535) {
    HEV hev = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
    // The results are ignored because from the second post on they are ERROR_ALREADY_POSTED. The
    // count reaches 65535 here; the next post gets a different error and leaves it there.
    for (int i = 0; i < 65535; ++i) DosPostEventSem(hev);
    EXPECT_EQ(postCount(hev), 65535u);
    EXPECT_EQ(DosPostEventSem(hev), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(postCount(hev), 65535u);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST(EventSem, NamedSemaphoresAreSharedAndOpenedByName) {
    HEV a = 0, b = 0, c = 0;
    ASSERT_EQ(DosCreateEventSem("\\SEM32\\KORVEX\\TEST", &a, 0, FALSE), NO_ERROR);
    // Names are compared without regard to case, so this is the same name as above.
    EXPECT_EQ(DosCreateEventSem("\\sem32\\korvex\\test", &b, 0, FALSE), ERROR_DUPLICATE_NAME);
    EXPECT_EQ(DosCreateEventSem("KORVEX", &b, 0, FALSE), ERROR_INVALID_NAME);
    EXPECT_EQ(DosCreateEventSem("\\SEM32\\", &b, 0, FALSE), ERROR_INVALID_NAME);
    // Opening by name gives back the creator's handle value and adds one open, so a post through b
    // shows up in a.
    ASSERT_EQ(DosOpenEventSem("\\Sem32\\Korvex\\Test", &b), NO_ERROR);
    EXPECT_EQ(b, a);
    EXPECT_EQ(DosOpenEventSem("\\SEM32\\NONE", &c), ERROR_SEM_NOT_FOUND);
    EXPECT_EQ(DosPostEventSem(b), NO_ERROR);
    EXPECT_EQ(postCount(a), 1u);
    // Two opens, two closes.
    EXPECT_EQ(DosCloseEventSem(a), NO_ERROR);
    // One open is left, so the handle still works and the count has survived the first close.
    EXPECT_EQ(postCount(a), 1u);
    EXPECT_EQ(DosCloseEventSem(a), NO_ERROR);
    EXPECT_EQ(DosOpenEventSem("\\SEM32\\KORVEX\\TEST", &c), ERROR_SEM_NOT_FOUND);

    // By handle: shared ones only.
    HEV shared = 0, priv = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &shared, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &priv, 0, FALSE), NO_ERROR);
    // With a null name the handle is passed in through c. The successful open adds to the count,
    // which is why shared is closed twice below and priv once.
    c = shared;
    EXPECT_EQ(DosOpenEventSem(nullptr, &c), NO_ERROR);
    c = priv;
    EXPECT_EQ(DosOpenEventSem(nullptr, &c), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseEventSem(shared), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(shared), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(priv), NO_ERROR);
}

TEST(EventSem, AWaiterWakesOnPostAndBlocksClose) {
    HEV hev = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
    HEV second = hev;
    ASSERT_EQ(DosOpenEventSem(nullptr, &second),
              NO_ERROR);  // a close before the waiter came leaves one open
    // 0xFFFF stands for "still waiting"; it differs from the NO_ERROR expected once the wait ends.
    std::atomic<APIRET> result{0xFFFF};
    std::thread waiter([&] { result = DosWaitEventSem(hev, SEM_INDEFINITE_WAIT); });
    // Finds out when the waiter has really blocked. A close that succeeds takes the opens from 2
    // to 1 and the open puts back the second; once the thread is waiting, the close is refused
    // with the count still at 2. Without the extra open, an early close would destroy the
    // semaphore before the thread reached it.
    while (DosCloseEventSem(hev) == NO_ERROR) {
        ASSERT_EQ(DosOpenEventSem(nullptr, &second), NO_ERROR);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(DosCloseEventSem(hev), ERROR_SEM_BUSY);
    // The refused closes have not woken the waiter.
    EXPECT_EQ(result.load(), 0xFFFFu);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    waiter.join();
    EXPECT_EQ(result.load(), NO_ERROR);
    // The refused closes took nothing away: two opens remain, and the third close finds no
    // semaphore.
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(hev), ERROR_INVALID_HANDLE);
}

TEST(EventSem, TimedWaitsFollowTheTestClock) {
    tc::Scope clock;
    HEV hev = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
    constexpr APIRET kWaiting = 0xFFFF;
    std::atomic<APIRET> result{kWaiting};
    std::thread waiter([&] { result = DosWaitEventSem(hev, 2000); });
    // The waiter reads the clock when it starts (at 0 or later): it cannot time
    // out before the clock is at 2 s. Move the clock in 10 ms steps until it does.
    std::uint64_t endedAt = 0;
    // The limit of 10 s on the test clock bounds the loop to 1000 steps. The result is looked at
    // before the clock moves, so endedAt is a time at which the wait had already ended; it may lie
    // some steps past 2 s, but not before it.
    while (tc::peek() < 10'000'000'000ull) {
        if (result.load() != kWaiting) {
            endedAt = tc::peek();
            break;
        }
        tc::advance(10'000'000ull);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waiter.join();
    EXPECT_EQ(result.load(), ERROR_TIMEOUT);
    EXPECT_GE(endedAt, 2'000'000'000ull);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST(AsyncTimer, EightSecondsOnTheManualClock) {
    tc::Scope clock(1'000'000'000ull);
    HEV hev = 0;
    HTIMER timer = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosAsyncTimer(8000, hev, &timer), NO_ERROR);
    EXPECT_NE(timer, 0u);
    // The deadline is 1 s + 8 s = 9 s. This brings the clock to 8.999 s, one millisecond short,
    // and the next advance lands exactly on it.
    tc::advance(7'999'000'000ull);
    letTheTimerThreadRun();
    EXPECT_EQ(postCount(hev), 0u);
    tc::advance(1'000'000ull);
    // Blocks until the timer thread has posted, so no guess at a real delay is needed.
    EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(postCount(hev), 1u);
    // Fired: the one-shot timer is gone.
    EXPECT_EQ(DosStopTimer(timer), ERROR_TS_HANDLE);
    // The timer reads the clock's 1 s start plus the 8 s window: 9 s of ticks.
    EXPECT_EQ(timerReading(), 9ull * 1193182);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST(AsyncTimer, EightSecondsOnASteppingClockAfterKnownReadings) {
    // Every reading moves the clock on by 1 s. DosAsyncTimer reads it once (at 0,
    // deadline 8 s); seven more readings bring it to 8 s.
    tc::Scope clock(0, 1'000'000'000ull);
    HEV hev = 0;
    HTIMER timer = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosAsyncTimer(8000, hev, &timer), NO_ERROR);
    // The reading in DosAsyncTimer took the clock from 0 to 1 s; six more take it to 7 s, one
    // short of the deadline.
    for (int i = 0; i < 6; ++i) timerReading();
    letTheTimerThreadRun();
    EXPECT_EQ(postCount(hev), 0u);
    // Still 7 s after the timer thread has had time to run, so its own looks at the clock do not
    // count as readings.
    EXPECT_EQ(tc::peek(), 7'000'000'000ull);
    timerReading();
    EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(postCount(hev), 1u);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST(AsyncTimer, StoppedRepeatingAndRefused) {
    tc::Scope clock;
    HEV hev = 0, priv = 0;
    HTIMER once = 0, every = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &priv, 0, FALSE), NO_ERROR);
    // A timer takes a shared semaphore; a private one and a number that is no handle get the same
    // error.
    EXPECT_EQ(DosAsyncTimer(100, priv, &once), ERROR_TS_SEMHANDLE);
    EXPECT_EQ(DosAsyncTimer(100, 0xDEAD, &once), ERROR_TS_SEMHANDLE);
    EXPECT_EQ(DosAsyncTimer(100, hev, nullptr), ERROR_INVALID_PARAMETER);

    ASSERT_EQ(DosAsyncTimer(100, hev, &once), NO_ERROR);
    EXPECT_EQ(DosStopTimer(once), NO_ERROR);
    // Passes the stopped timer's 100 ms deadline; a post here would mean that the stop had not
    // worked.
    tc::advance(200'000'000ull);
    letTheTimerThreadRun();
    EXPECT_EQ(postCount(hev), 0u);

    ASSERT_EQ(DosStartTimer(100, hev, &every), NO_ERROR);
    // One jump from 200 to 550 ms covers three periods, due at 300, 400 and 500 ms. They are
    // posted one by one, not merged into a single post.
    tc::advance(350'000'000ull);
    // Waits up to about 3 s of real time for the third post; the extra sleep afterwards would let
    // a wrong fourth one appear.
    for (int i = 0; i < 100 && postCount(hev) < 3; ++i) letTheTimerThreadRun();
    letTheTimerThreadRun();
    EXPECT_EQ(postCount(hev), 3u);  // at 100, 200 and 300 ms
    EXPECT_EQ(DosStopTimer(every), NO_ERROR);
    tc::advance(1'000'000'000ull);
    letTheTimerThreadRun();
    EXPECT_EQ(postCount(hev), 3u);
    EXPECT_EQ(DosStopTimer(every), ERROR_TS_HANDLE);

    // A semaphore closed before its timer fires is simply not posted; the timer goes.
    ASSERT_EQ(DosAsyncTimer(100, hev, &once), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    tc::advance(200'000'000ull);
    // Real time for the timer thread to find the semaphore gone and drop the timer; the stop below
    // then no longer knows the handle.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(DosStopTimer(once), ERROR_TS_HANDLE);
    EXPECT_EQ(DosCloseEventSem(priv), NO_ERROR);
}
