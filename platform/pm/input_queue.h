// The system input queue: mouse and keyboard events from the host wait here
// until the thread owning their target window takes them, one at a time.
#pragma once

#include <os2/pmwin.h>

#include "pm/message_queue.h"

#include <array>
#include <deque>
#include <memory>

namespace os2::pm {

struct RawInput {
    enum class Type { Move, Button, Key, Wheel };
    Type type = Type::Move;
    LONG x = 0, y = 0;  // desktop coordinates
    int button = 0;     // 1..3
    bool down = false;  // Wheel: up (away from the user) when set
    USHORT vk = 0, ch = 0, mods = 0;
    ULONG time = 0;
};

struct InputState {
    std::deque<RawInput> events;
    // The thread that took the last event and has not asked for the next
    // one yet; later events wait for it so focus changes apply in order.
    std::weak_ptr<ThreadContext> owner;
    Clock::time_point ownerSince{};
    // Since when the first event waits for a thread that does not take it.
    Clock::time_point headWaitingSince{};
    bool headWaiting = false;
    POINTL pointer{};
    // double clicks
    int lastButton = 0;
    ULONG lastDownTime = 0;
    POINTL lastDownPt{};
    HWND lastDownHwnd = 0;
    // key state as seen by the message stream, and physically
    std::array<uint8_t, 0x200> keyState{};
    std::array<uint8_t, 0x200> physKeyState{};
    USHORT lastPressedVk = 0;
};

}  // namespace os2::pm
