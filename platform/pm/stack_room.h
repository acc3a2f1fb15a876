// How much stack the calling thread has left. Window procedures are entered
// only with a reserve to spare, so that runaway recursion fails a send
// instead of overflowing the stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os2::pm {

// A thread's stack, [low, high); both 0 when it cannot be known.
struct StackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0;
};

StackBounds stackOfThisThread();

// Left below the frame that enters a window procedure: one more level of
// nesting (0.25 KB for a bare send, 2.6 KB through WinSetWindowPos under
// AddressSanitizer) and the work of the innermost procedure (drawing text,
// formatting), with room to spare. A fixed depth would not do: the smallest
// stack the platform starts (16 KB asked for, plus the 128 KB it adds) and
// the 8 MB main thread differ fiftyfold. The smallest still nests 26 levels
// of windows creating windows under AddressSanitizer; the program nests 9.
inline constexpr size_t kProcStackReserve = 64 * 1024;

// Whether the caller may enter one more window procedure: its frame is on
// the stack described by bounds with at least kProcStackReserve below it.
// On a stack it does not know it does not judge.
bool stackRoomForProc(const StackBounds& bounds);

}  // namespace os2::pm
