// A presenter shows the desktop somewhere (or nowhere) and feeds its input
// into the window manager.
#pragma once

#include "host/png_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2::host {

// Where a presenter sends the user's input (the window manager; tests record it).
class InputSink {
public:
    enum class Button { Left = 1, Right = 2, Middle = 3 };
    virtual ~InputSink() = default;
    // Desktop PM coordinates (origin lower left).
    virtual void mouseMove(long x, long y) = 0;
    virtual void mouseButton(Button button, bool down, long x, long y) = 0;
    virtual void key(unsigned short vk, unsigned short ch, unsigned short mods, bool down) = 0;
    // The wheel turned by notches, positive away from the user.
    virtual void mouseWheel(long x, long y, int notches) { (void)x, (void)y, (void)notches; }
    virtual void closeRequested() = 0;
};

// The sink of the running program: os2::pm's input injection.
InputSink& windowManagerInput();

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual bool windowed() const = 0;
    // The desktop changed; called from any thread, never blocks.
    virtual void notifyDirty() = 0;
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
