// Taking windows out of the tree and tearing down queues (mutex held).
#pragma once

#include "pm/window_manager.h"

#include <vector>

namespace os2::pm {

// Removes w and its subtree from the tree and every table that names them,
// invalidates what they uncovered, and frees them. PS handles that must
// still be destroyed (outside the mutex) are appended to orphanedPS.
void removeWindowTree(Window* w, std::vector<HPS>& orphanedPS);

// Marks the queue dead: fails the messages sent to it, drops posted
// messages and timers, removes windows still owned by it.
void killQueue(const std::shared_ptr<MessageQueue>& q, std::vector<HPS>& orphanedPS);

// Inserts w among parent's children: behind is HWND_TOP, HWND_BOTTOM or a sibling.
void insertChild(Window* parent, Window* w, HWND behind);
void detachChild(Window* w);

}  // namespace os2::pm
