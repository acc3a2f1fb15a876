// Focus and activation helpers used by other parts of the window manager.
#pragma once

#include <os2/pmwin.h>

namespace os2::pm {

// Activates the front-most visible, enabled top-level window other than
// except (0 when none is left).
void activateNext(HWND except);

// Moves the focus out of hwnd's subtree when it is inside it: to the
// nearest ancestor that is not the desktop, else to nothing.
void moveFocusOutOf(HWND hwnd);

}  // namespace os2::pm
