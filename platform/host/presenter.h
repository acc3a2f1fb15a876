// A presenter shows the desktop somewhere (or nowhere) and feeds its input
// into the window manager.
#pragma once

#include "host/png_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os2::host {

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual bool windowed() const = 0;
    // The desktop changed; called from any thread, never blocks.
    virtual void notifyDirty() = 0;
    virtual void setTitle(const std::string& utf8) = 0;
    virtual void setIcon(std::vector<uint32_t> argb, int w, int h) = 0;
    // Waits until the desktop as of now is shown; false on timeout.
    virtual bool waitPresented(int timeoutMs) = 0;
    // What the window shows; nullopt (and *error) without a window.
    virtual std::optional<Image> readWindow(std::string* error) = 0;
    // Stops the presenter; must not hang (called at exit).
    virtual void shutdown() = 0;
};

}  // namespace os2::host
