// The test clock of the FPU kernel tests, started at the host clock's
// reading: the benchmark clocks count from program start, and a test clock
// starting far behind it would turn their readings into huge numbers that
// have lost the small steps the tests count.
#pragma once

#include "platform/dos/test_clock.h"

#include <chrono>
#include <cstdint>

namespace korvex::fputest {

class TestClock : public os2::dos::test_clock::Scope {
public:
    explicit TestClock(std::uint64_t stepNanos = 0) : Scope(hostNanos(), stepNanos)
    {
    }

private:
    static std::uint64_t hostNanos()
    {
        return (std::uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace korvex::fputest
