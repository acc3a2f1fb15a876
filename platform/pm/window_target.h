// What the graphics engine (and tests) may ask of the window manager about
// where a window may draw.
#pragma once

#include "gpi/window_ps.h"

#include <cstdint>

namespace os2::pm {

// The window's origin and visible region in desktop coordinates.
bool queryWindowTarget(HWND hwnd, gpi::WindowTarget& out);

// The target of a presentation space handed out by WinGetPS or WinBeginPaint.
bool queryPSTarget(HPS hps, gpi::WindowTarget& out);

// Grows whenever any window moved, was sized, shown, hidden or restacked.
uint64_t visibleRegionGeneration();

}  // namespace os2::pm
