// Date, time, sleeping, beeping and the high-resolution timer.
#include "dos/clock.h"

#include "dos/test_clock_state.h"

#include <os2/bsedos.h>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace os2::dos {

namespace {

std::uint64_t hostMonotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

// How often a wait on the test clock looks at it again, in real time.
constexpr auto kTestClockPoll = std::chrono::milliseconds(1);

// The host clock when the program started; read before main runs.
const std::uint64_t& programStartNanos() {
    static const std::uint64_t start = hostMonotonicNanos();
    return start;
}
[[maybe_unused]] const std::uint64_t& programStartAtLoad = programStartNanos();

// Nanoseconds since the program started. On the test clock its reading is
// the program's time: a test installs it where it wants the count to stand.
std::uint64_t programNanos() {
    TestClockState& test = testClockState();
    if (test.installed.load(std::memory_order_relaxed)) return test.read();
    // The start first: the first call sets it.
    const std::uint64_t start = programStartNanos();
    return hostMonotonicNanos() - start;
}

}  // namespace

std::uint64_t monotonicNanos() {
    TestClockState& test = testClockState();
    if (test.installed.load(std::memory_order_relaxed)) return test.read();
    return hostMonotonicNanos();
}

std::uint64_t bootMillis() {
    TestClockState& test = testClockState();
    if (test.installed.load(std::memory_order_relaxed)) return test.read() / 1000000ull;
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000ull +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000000ull;
}

std::uint64_t timerTicks() {
    unsigned __int128 ns = programNanos();
    return static_cast<std::uint64_t>(ns * kTimerFrequency / 1000000000u);
}

void sleepNanos(std::uint64_t nanos) {
    TestClockState& test = testClockState();
    if (test.installed.load()) {
        std::unique_lock lock(test.mutex);
        if (test.step != 0) {
            // A stepping clock: the sleeper's own time passes at once.
            test.now += nanos;
            return;
        }
        const std::uint64_t deadline = test.now + nanos;
        while (test.installed.load() && test.now < deadline) {
            lock.unlock();
            std::this_thread::sleep_for(kTestClockPoll);
            lock.lock();
        }
        return;
    }
    timespec left{static_cast<time_t>(nanos / 1000000000ull),
                  static_cast<long>(nanos % 1000000000ull)};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
               std::uint64_t deadlineNanos, const std::function<bool()>& ready) {
    TestClockState& test = testClockState();
    if (!test.installed.load()) {
        using namespace std::chrono;
        const steady_clock::time_point deadline{
            duration_cast<steady_clock::duration>(nanoseconds(deadlineNanos))};
        return cv.wait_until(lock, deadline, ready);
    }
    // On the test clock the deadline comes when readings or advance() bring the clock there.
    while (!ready()) {
        {
            std::lock_guard clockLock(test.mutex);
            if (test.now >= deadlineNanos) return false;
        }
        if (!test.installed.load()) return ready();
        cv.wait_for(lock, kTestClockPoll);
    }
    return true;
}

}  // namespace os2::dos

APIRET DosGetDateTime(PDATETIME pdt) {
    if (!pdt) return ERROR_INVALID_PARAMETER;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    if (!localtime_r(&ts.tv_sec, &local)) return ERROR_TS_DATETIME;
    pdt->hours = static_cast<UCHAR>(local.tm_hour);
    pdt->minutes = static_cast<UCHAR>(local.tm_min);
    pdt->seconds = static_cast<UCHAR>(local.tm_sec > 59 ? 59 : local.tm_sec);
    pdt->hundredths = static_cast<UCHAR>(ts.tv_nsec / 10000000);
    pdt->day = static_cast<UCHAR>(local.tm_mday);
    pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
    pdt->year = static_cast<USHORT>(local.tm_year + 1900);
    pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
    pdt->weekday = static_cast<UCHAR>(local.tm_wday);
    return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
    if (msec == 0) {
        sched_yield();
        return NO_ERROR;
    }
    os2::dos::sleepNanos(static_cast<std::uint64_t>(msec) * 1000000ull);
    return NO_ERROR;
}

// There is no speaker to program: a terminal on stderr gets a bell, and the
// call lasts as long as the tone would.
APIRET DosBeep(ULONG frequency, ULONG duration) {
    if (frequency < 0x25 || frequency > 0x7FFF) return ERROR_INVALID_FREQUENCY;
    if (isatty(STDERR_FILENO)) {
        ssize_t ignored = write(STDERR_FILENO, "\a", 1);
        (void)ignored;
    }
    return DosSleep(duration);
}

APIRET DosTmrQueryFreq(PULONG pulFreq) {
    if (!pulFreq) return ERROR_INVALID_PARAMETER;
    *pulFreq = os2::dos::kTimerFrequency;
    return NO_ERROR;
}

// Counted from the program's start, so that the count turned into
// single-precision seconds keeps millisecond steps for hours of a run,
// however long the machine has been up.
APIRET DosTmrQueryTime(PQWORD pqw) {
    if (!pqw) return ERROR_INVALID_PARAMETER;
    std::uint64_t t = os2::dos::timerTicks();
    pqw->ulLo = static_cast<ULONG>(t);
    pqw->ulHi = static_cast<ULONG>(t >> 32);
    return NO_ERROR;
}
