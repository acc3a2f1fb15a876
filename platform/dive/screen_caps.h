// The screen's capabilities as DiveQueryCaps reports them, from the desktop's
// mode: a pure function of the mode, so that its protocol is tested alone.
#pragma once

#include <os2/dive.h>

namespace os2::dive {

struct ScreenMode {
    ULONG width = 0;      // pixels per scan line
    ULONG height = 0;     // scan lines
    ULONG scanBytes = 0;  // bytes per scan line, padding included
};

// The desktop surface's mode (32 bits per pixel).
ScreenMode desktopMode();

// DiveQueryCaps on a mode: DIVE_ERR_INSUFFICIENT_LENGTH (the record filled,
// ulFormatLength the bytes the format list needs) until pFormatData holds
// that many bytes; then the list too, and DIVE_SUCCESS.
ULONG queryCaps(PDIVE_CAPS caps, ULONG buffer, const ScreenMode& mode);

}  // namespace os2::dive
