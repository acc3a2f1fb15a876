// A clock that tests drive in place of the host's monotonic clock.
//
// While it is installed every time reading of the Control Program (DosTmrQueryTime,
// QSV_MS_COUNT, the benchmark clocks built on them), every DosSleep and every timed
// wait built on waitUntil() follows it instead of real time. Two modes:
//  - manual (step 0): time stands still until a test calls advance(); sleepers and
//    timed waits end when the clock has been advanced past their deadline;
//  - stepping (step > 0): every reading moves the clock on by `step` nanoseconds, and
//    a sleep or timed wait moves it straight to its deadline and returns, so a
//    measuring loop sees a known, repeatable elapsed time.
// The environment variable KORVEX_TEST_CLOCK=<step in ns> installs a stepping clock
// at start, for end-to-end runs of a whole program.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace os2::dos::test_clock {

// Starts the test clock at `startNanos` (as a monotonic reading) with the given step.
void install(std::uint64_t startNanos = 0, std::uint64_t stepNanos = 0);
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
    explicit Scope(std::uint64_t startNanos = 0, std::uint64_t stepNanos = 0) { install(startNanos, stepNanos); }
    ~Scope() { uninstall(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace os2::dos::test_clock
