// What the frame window's parts share: its state, the frame metrics and the
// system menu.
#pragma once

#include "pm/controls/image.h"

#include <os2/os2.h>

#include <optional>

namespace os2::controls {

// Class names of the frame's own controls (not part of the public API).
inline constexpr PCSZ kSysMenuClass = "KxSysMenu";
inline constexpr PCSZ kMinMaxClass = "KxMinMax";

struct FrameMetrics {
    LONG border = 0;    // width of the border on each side
    LONG titleBar = 0;  // height of the title-bar row
    LONG button = 0;    // width of one min/max button
};

FrameMetrics frameMetrics(HWND frame);

// The frame's creation flags (FCF_*), 0 for a window that is no frame.
ULONG frameCreateFlags(HWND frame);

// The frame's icon (FCF_ICON), if it has one.
const Image* frameIcon(HWND frame);

// False for frames that must not be dragged (message boxes without MB_MOVEABLE).
bool frameMovable(HWND frame);
void setFrameMovable(HWND frame, bool movable);

// Whether frame is a WC_FRAME window.
bool isFrame(HWND hwnd);

// Opens the system menu of frame below the rectangle (desktop coordinates)
// it was opened from.
void openSystemMenu(HWND frame, const RECTL& below);

// The pointer position of the message being processed, desktop coordinates.
POINTL messagePointerPos(HWND hwnd, MPARAM mp1);

}  // namespace os2::controls
