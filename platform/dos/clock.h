// Host clocks behind the Control Program's time services. Every reading and every
// timed wait of the platform goes through here, so a test clock can stand in.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace os2::dos {

// The high-resolution timer's rate: the classic 8254 timer input clock, so
// that 32-bit differences of its low word cover an hour.
constexpr std::uint32_t kTimerFrequency = 1193182;

// CLOCK_MONOTONIC, or the test clock.
std::uint64_t monotonicNanos();
// Time since boot (suspend included), in milliseconds.
std::uint64_t bootMillis();
// Timer ticks since the program started (on the test clock: since it was installed).
std::uint64_t timerTicks();

// Sleeps on the platform clock.
void sleepNanos(std::uint64_t nanos);

// Waits on `cv` (with `lock` held) until `ready()` is true or the platform clock
// reaches `deadlineNanos` (a monotonicNanos() value). Returns ready()'s last answer.
// Whoever makes ready() true must notify `cv`.
bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
               std::uint64_t deadlineNanos, const std::function<bool()>& ready);

}  // namespace os2::dos
