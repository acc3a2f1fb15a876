// The test clock's state, and the switch between it and the host clock.
#include "dos/test_clock.h"

#include "dos/clock.h"
#include "dos/test_clock_state.h"

#include <cstdlib>

namespace os2::dos {

namespace {

// KORVEX_TEST_CLOCK=<step ns>[,<growth ns>]: a stepping clock for a whole program run.
bool installFromEnvironment(TestClockState& s) {
    const char* env = std::getenv("KORVEX_TEST_CLOCK");
    if (!env || !*env) return false;
    char* end = nullptr;
    unsigned long long step = std::strtoull(env, &end, 10);
    unsigned long long growth = 0;
    if (end && *end == ',') growth = std::strtoull(end + 1, &end, 10);
    if (!end || *end != '\0') return false;
    s.step = step;
    s.growth = growth;
    s.installed.store(true);
    return true;
}

}  // namespace

TestClockState& testClockState() {
    // Never destroyed: the timer thread and workers read it while the process exits.
    static TestClockState* state = new TestClockState;
    static const bool fromEnvironment = installFromEnvironment(*state);
    (void)fromEnvironment;
    return *state;
}

std::uint64_t TestClockState::read() {
    std::lock_guard lock(mutex);
    std::uint64_t reading = now;
    now += step;
    step += growth;
    return reading;
}

}  // namespace os2::dos

namespace os2::dos::test_clock {

void install(std::uint64_t startNanos, std::uint64_t stepNanos, std::uint64_t growthNanos) {
    TestClockState& s = testClockState();
    std::lock_guard lock(s.mutex);
    s.now = startNanos;
    s.step = stepNanos;
    s.growth = growthNanos;
    s.installed.store(true);
}

void uninstall() { testClockState().installed.store(false); }

bool installed() { return testClockState().installed.load(); }

void advance(std::uint64_t nanos) {
    TestClockState& s = testClockState();
    std::lock_guard lock(s.mutex);
    s.now += nanos;
}

void setStep(std::uint64_t stepNanos) {
    TestClockState& s = testClockState();
    std::lock_guard lock(s.mutex);
    s.step = stepNanos;
}

std::uint64_t peek() {
    TestClockState& s = testClockState();
    std::lock_guard lock(s.mutex);
    return s.now;
}

}  // namespace os2::dos::test_clock
