// What the host knows of the user's pointing device and keyboard and tells
// the window manager, which answers WinQuerySysValue (and, through the
// graphics engine, DevQueryCaps) from it. Fields left empty keep the window
// manager's own values.
#pragma once

#include <os2/os2def.h>

#include <optional>

namespace os2::pm {

struct HostDevices {
    std::optional<LONG> pointerButtons;    // buttons the window manager gets; 0: no pointing device
    std::optional<LONG> pointerSize;       // pels of the (square) pointer the host shows
    std::optional<LONG> repeatDelayMs;     // a held key repeats after this long,
    std::optional<LONG> repeatIntervalMs;  // then once every this long
};

// Called by the host once it knows its devices; later calls replace all fields.
void setHostDevices(const HostDevices& devices);

}  // namespace os2::pm
