// The host: shows the desktop and feeds input into the window manager.
#pragma once

namespace os2::host {

// Starts the presenter chosen from the environment on first call
// (KORVEX_PRESENTER=sdl|headless; no DISPLAY -> headless), the automation
// server when KORVEX_AUTOMATION names a socket, and the SIGINT/SIGTERM
// handling. Called by the first WinInitialize; later calls do nothing.
void ensureStarted();

// Tells the presenter that the desktop changed (cheap; never blocks).
void notifyDirty();

// True when the SDL2 window is in use.
bool isWindowed();

}  // namespace os2::host
