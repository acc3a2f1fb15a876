// The test clock's shared state (internal to the clock module).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace os2::dos {

struct TestClockState {
    std::atomic<bool> installed{false};
    std::mutex mutex;
    std::uint64_t now = 0;     // the reading, in nanoseconds
    std::uint64_t step = 0;    // added after every reading
    std::uint64_t growth = 0;  // added to the step after every reading

    // The reading, stepping the clock on.
    std::uint64_t read();
};

TestClockState& testClockState();

}  // namespace os2::dos
