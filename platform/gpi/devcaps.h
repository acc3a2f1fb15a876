// The display device's capabilities (DevQueryCaps), answered from the desktop
// surface, the font catalogue, the engine's own abilities and what the host
// tells of the display it shows the desktop on.
#pragma once

#include <os2/os2def.h>

namespace os2::gpi {

// What the host knows of its display. Installed by the host (a lower layer
// never asks the host itself); until then the values stand for a display of
// 96 dots per inch with 24-bit colour.
struct DisplayFacts {
    double dpiX = 96.0;
    double dpiY = 96.0;
    int bitsPerPel = 24;  // colour bits of the host's display
};
void setDisplayFacts(const DisplayFacts& facts);
DisplayFacts displayFacts();

// The pointing device's buttons as the window manager takes them from the
// host (0: no pointing device).
void setPointerButtons(LONG buttons);

// The value of one capability for a device context of type dcType (OD_MEMORY,
// OD_INFO, or 0 for a window's context); 0 for indexes past the last one.
LONG deviceCaps(LONG index, LONG dcType);

}  // namespace os2::gpi
