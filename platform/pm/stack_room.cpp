/*
 * Asks pthreads for the bounds of the calling thread's stack and tells whether enough of it is
 * left to enter another window procedure.
 */
#include "pm/stack_room.h"

#include <pthread.h>

namespace os2::pm {

StackBounds stackOfThisThread() {
    StackBounds b;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &low, &size) == 0 && low && size) {
        b.low = reinterpret_cast<uintptr_t>(low);
        b.high = b.low + size;
    }
    pthread_attr_destroy(&attr);
    return b;
}

bool stackRoomForProc(const StackBounds& bounds) {
    // The real frame, also where AddressSanitizer keeps locals elsewhere.
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // A frame outside the bounds cannot be measured against them, so the call is allowed.
    if (here <= bounds.low || here >= bounds.high) return true;
    // The stack grows downward, so the distance to the low end is what remains.
    return here - bounds.low >= kProcStackReserve;
}

}  // namespace os2::pm
