// The host: shows the desktop and feeds input into the window manager.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace os2::host {

// Sets this host as the one the window manager runs under. Called when the
// program starts (host_start.cpp), before its first WinInitialize.
void offerToWindowManager();

// Starts the presenter chosen from the environment on first call
// (KORVEX_PRESENTER=integrated|desktop|headless; with a display integrated,
// without one headless), the automation
// server when KORVEX_AUTOMATION names a socket, and the SIGINT/SIGTERM
// handling. Called by the first WinInitialize; later calls do nothing.
void ensureStarted();

// Tells the presenter that the desktop changed (cheap; never blocks).
void notifyDirty();

// True when an SDL2 presenter shows windows.
bool isWindowed();

// The host window's title (the program's top frame calls this), text in
// code page 850; windowTitle() gives it back as UTF-8. Cheap; the presenter
// applies it on its own thread. Without a window it is only kept.
void setWindowTitle(const char* text);
std::string windowTitle();

// The host window's icon: w * h pixels 0xAARRGGBB, rows top down.
void setWindowIcon(const uint32_t* argb, int w, int h);

// The clipboard: text in code page 850 with CR LF line ends, kept here (so
// that the headless presenter has one too) and handed to the SDL window's
// clipboard as UTF-8 with LF line ends.
void setClipboardText(const std::string& text);
std::string clipboardText();
// Code page 850 text with CR LF line ends as UTF-8 with LF line ends.
std::string clipboardUtf8(std::string_view text);

// Saves the desktop as an RGB PNG. The rectangle form takes desktop PM
// coordinates (origin lower left, xRight/yTop exclusive), clipped to the
// desktop. On failure returns false and, when given, fills *error.
bool saveDesktopPng(const std::string& path, std::string* error = nullptr);
bool saveDesktopPng(const std::string& path, long xLeft, long yBottom, long xRight, long yTop,
                    std::string* error = nullptr);

// Saves what the SDL window shows (read back from the renderer after the
// last upload): the desktop window, or with the integrated presenter the main
// frame's window. Fails without a window.
bool saveWindowPng(const std::string& path, std::string* error = nullptr);

// Waits until every change of the desktop made before the call has been
// shown in the window. True at once without a window; false on timeout.
bool waitPresented(int timeoutMs);

}  // namespace os2::host
