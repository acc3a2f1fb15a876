// System values: what WinQuerySysValue answers and what the window manager
// acts on (double clicks, button swap, frame metrics, alarms).
#pragma once

#include "pm/pm_host.h"

#include <os2/os2def.h>

namespace os2::pm {

// The value of a system value index (the window manager's mutex held).
LONG querySysValueLocked(LONG index);

// The button a press of the physical button means (SV_SWAPBUTTON).
MouseButton logicalButton(MouseButton physical);

}  // namespace os2::pm
