// A presenter shows the desktop somewhere (or nowhere) and feeds its input
// into the window manager.
#pragma once

#include "host/png_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2::host {

// A rectangle in desktop PM coordinates: origin lower left, xRight and yTop exclusive.
struct DesktopRect {
    long xLeft = 0, yBottom = 0, xRight = 0, yTop = 0;
    long width() const { return xRight - xLeft; }
    long height() const { return yTop - yBottom; }
    bool operator==(const DesktopRect&) const = default;
};

// A shown top-level PM window, as the integrated presenter gives it a host window.
struct ShownWindow {
    unsigned long id = 0;  // the PM window handle
    DesktopRect rect;
    std::string title;   // UTF-8; empty for windows without a title bar
    bool frame = false;  // a frame (in the task bar), not a popup such as a dropped-down list
    bool minimized = false;
    bool maximized = false;
    bool active = false;
    bool main = false;  // the program's main frame
    DesktopRect titleBar;      // empty without one
    bool movable = true;       // a drag of its title bar moves it
    bool maximizable = false;  // it has a maximize button
    unsigned long owner = 0;   // the shown window it belongs to (a message box's frame)
    bool operator==(const ShownWindow&) const = default;
};

// Where the integrated presenter learns which windows are shown.
class WindowSource {
public:
    virtual ~WindowSource() = default;
    // Front to back.
    virtual std::vector<ShownWindow> shownWindows() = 0;
};

// The window manager's source: pm's top-level windows.
WindowSource& windowManagerWindows();

// Where a presenter sends the user's input (the window manager; tests record it).
class InputSink {
public:
    enum class Button { Left = 1, Right = 2, Middle = 3 };
    // What the user did to a host window with the host's own window management
    // (task bar, window list, keyboard shortcuts of the host).
    enum class WindowCommand { Minimize, Restore, Close };
    virtual ~InputSink() = default;
    // Desktop PM coordinates (origin lower left).
    virtual void mouseMove(long x, long y) = 0;
    virtual void mouseButton(Button button, bool down, long x, long y) = 0;
    virtual void key(unsigned short vk, unsigned short ch, unsigned short mods, bool down) = 0;
    // The wheel turned by notches, positive away from the user.
    virtual void mouseWheel(long x, long y, int notches) { (void)x, (void)y, (void)notches; }
    virtual void closeRequested() = 0;
    // The user brought the host window of a PM window to the front.
    virtual void activateWindow(unsigned long id) = 0;
    // The host moved the window; x, y its new lower-left corner.
    virtual void moveWindow(unsigned long id, long x, long y) = 0;
    virtual void windowCommand(unsigned long id, WindowCommand command) = 0;
};

// The sink of the running program: os2::pm's input injection. The window
// requests run on a thread of their own, so the caller never waits for the
// window's thread.
InputSink& windowManagerInput();

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual bool windowed() const = 0;
    // The desktop changed; called from any thread, never blocks.
    virtual void notifyDirty() = 0;
    // The top-level windows may have changed; any thread, never blocks.
    virtual void notifyWindowsChanged() = 0;
    virtual void setTitle(const std::string& utf8) = 0;
    virtual void setIcon(std::vector<uint32_t> argb, int w, int h) = 0;
    // Puts UTF-8 text on the display's clipboard; returns at once.
    virtual void setClipboard(const std::string& utf8) = 0;
    // Waits until the desktop as of now is shown; false on timeout.
    virtual bool waitPresented(int timeoutMs) = 0;
    // What the window shows; nullopt (and *error) without a window.
    virtual std::optional<Image> readWindow(std::string* error) = 0;
    // Stops the presenter; must not hang (called at exit).
    virtual void shutdown() = 0;
};

}  // namespace os2::host
