// A clock that tests drive in place of the host's monotonic clock.
//
// While it is installed every time reading of the Control Program (DosTmrQueryTime,
// QSV_MS_COUNT, the benchmark clocks built on them), every DosSleep and every timed
// wait built on waitUntil() follows it instead of real time. Its modes:
//  - manual (step 0): time stands still until a test calls advance(); sleepers and
//    timed waits end when the clock has been advanced past their deadline;
//  - stepping (step > 0): every reading moves the clock on by `step` nanoseconds, so
//    a measuring loop sees a known, repeatable elapsed time; a sleep moves the clock
//    straight to its end and returns, while a timed wait (a timer thread, a
//    semaphore with a timeout) ends when other threads' readings or advance() bring
//    the clock to its deadline;
//  - growing steps (step > 0, growth > 0): as stepping, and the step grows by `growth`
//    after every reading. Two readings in a row then last less than two later ones:
//    a measurement that subtracts its null time (readings k, k+1) from the time of
//    its work (readings k+2, k+3) sees exactly 2 x growth, wherever it starts.
// On the test clock the high-resolution timer counts the clock's reading as the
// program's time. The environment variable KORVEX_TEST_CLOCK=<step in ns>[,<growth in
// ns>] installs a stepping clock at start, for end-to-end runs of a whole program.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace os2::dos::test_clock {

// Starts the test clock at `startNanos` (as a monotonic reading) with the given step
// and growth of the step.
void install(std::uint64_t startNanos = 0, std::uint64_t stepNanos = 0,
             std::uint64_t growthNanos = 0);
// Back to the host clock.
void uninstall();
bool installed();

// Moves the clock on and wakes every sleeper and timed wait whose deadline came.
void advance(std::uint64_t nanos);
// Changes the step of an installed clock.
void setStep(std::uint64_t stepNanos);
// The clock's reading without stepping it.
std::uint64_t peek();

// RAII form for tests.
class Scope {
public:
    explicit Scope(std::uint64_t startNanos = 0, std::uint64_t stepNanos = 0,
                   std::uint64_t growthNanos = 0) {
        install(startNanos, stepNanos, growthNanos);
    }
    ~Scope() { uninstall(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace os2::dos::test_clock
