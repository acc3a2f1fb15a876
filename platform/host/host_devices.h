// Tells the window manager and the graphics engine what the host knows of
// its display, pointer and keyboard, once the presenter is chosen.
#pragma once

#include "host/sdl_presenter.h"

namespace os2::host {

// display: the SDL window's display, or nullptr when headless (the
// platform's own values then stand).
void installDevices(const SdlDisplay* display);

}  // namespace os2::host
