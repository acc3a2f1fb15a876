// The items of a dialog as the dialog manager sees them: the children in
// z-order (template order), tab stops and WS_GROUP groups.
#pragma once

#include <os2/os2.h>

#include <vector>

namespace os2::controls {

// Children of parent from the top of the z-order down; frame controls
// (FID_* ids) are left out.
std::vector<HWND> dialogItems(HWND parent);

// The items of the WS_GROUP group that item belongs to, in order.
std::vector<HWND> groupOf(HWND item);

// Visible and enabled: the item can take the focus.
bool canFocus(HWND item);

// The WM_QUERYDLGCODE answer of a window.
ULONG dialogCode(HWND item);

// Auto radio buttons checked by moving the cursor onto them.
bool isAutoRadio(HWND item);

}  // namespace os2::controls
