// Stand-ins for the window manager's host interface while it is not linked yet.
#include "pm/pm_host.h"

namespace os2::pm {

__attribute__((weak)) void injectMouseMove(LONG, LONG) {}
__attribute__((weak)) void injectMouseButton(MouseButton, bool, LONG, LONG) {}
__attribute__((weak)) void injectKey(USHORT, USHORT, USHORT, bool) {}
__attribute__((weak)) void requestCloseAll() {}
__attribute__((weak)) bool isIdle() { return true; }
__attribute__((weak)) std::vector<WindowInfo> windowTree() { return {}; }

}  // namespace os2::pm
