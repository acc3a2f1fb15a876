// What the window manager asks of the graphics engine: presentation spaces
// bound to a part of the desktop and clipped to a window's visible region.
#pragma once

#include <os2/os2def.h>

#include <vector>

namespace os2::gpi {

// Clip rectangles and origin are in desktop PM coordinates (origin lower left,
// y upward); xRight/yTop exclusive.
struct WindowTarget {
    HWND hwnd = 0;
    POINTL origin{};          // desktop position of the window's lower-left corner
    std::vector<RECTL> clip;  // the visible region, union of rectangles
};

// A presentation space that draws into the desktop for a window.
HPS createWindowPS(const WindowTarget& target);
// Re-targets an existing window PS (window moved, region changed).
void retargetWindowPS(HPS hps, const WindowTarget& target);
void destroyWindowPS(HPS hps);
HWND windowOfPS(HPS hps);

// Selects a font into the PS from a presentation parameter such as "8.Helv",
// "10.System Proportional" or "10.System VIO". Returns FALSE when unknown.
BOOL setPSFontFromName(HPS hps, PCSZ fontNameSize);

// The system font ("System Proportional" of the dialogs) average character
// box in pixels; dialog units derive from it (x: cx/4, y: cy/8).
SIZEL systemCharBox();

// The device context of a window (WinOpenWindowDC answers with it); created
// on first call, released when the window goes away.
HDC windowDC(HWND hwnd);
void releaseWindowDC(HWND hwnd);

// Where failing Gpi/Dev calls report their error code (the window manager's
// per-thread last error). Until set, errors are only returned.
using ErrorSink = void (*)(ULONG errorCode);
void setErrorSink(ErrorSink sink);

}  // namespace os2::gpi
