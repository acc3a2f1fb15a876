// Host clocks behind the Control Program's time services.
#pragma once

#include <cstdint>

namespace os2::dos {

// The high-resolution timer's rate: the classic 8254 timer input clock, so
// that 32-bit differences of its low word cover an hour.
constexpr std::uint32_t kTimerFrequency = 1193182;

std::uint64_t monotonicNanos();
// Time since boot (suspend included), in milliseconds.
std::uint64_t bootMillis();
// CLOCK_MONOTONIC converted to timer ticks.
std::uint64_t timerTicks();

}  // namespace os2::dos
