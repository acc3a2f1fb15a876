// Lets the graphics engine link without the host module (tests, tools).
// The host's own definition replaces this one.
#include "host/host.h"

namespace os2::host {

__attribute__((weak)) void notifyDirty() {}

}  // namespace os2::host
