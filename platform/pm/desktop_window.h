// The desktop window's procedure: it paints the background.
#pragma once

#include <os2/pmwin.h>

namespace os2::pm {

MRESULT desktopWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace os2::pm
