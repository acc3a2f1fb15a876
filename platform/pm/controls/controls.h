// Registers the built-in control classes (frame, title bar, buttons, statics,
// notebook, container, message box, ...). Called once by the window manager
// before the first window of the process is created.
#pragma once

namespace os2::controls {

void registerSystemClasses();

}  // namespace os2::controls
