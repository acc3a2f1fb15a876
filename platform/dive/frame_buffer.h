// One instance's hold on the screen's frame buffer (the desktop surface's
// pixels). While it lasts the instance writes the pixels without the surface's
// lock, and the presenter is told every few milliseconds that the held
// rectangle changed, so that what is written is seen.
#pragma once

#include "gpi/desktop_surface.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace os2::dive {

class FrameBufferHold {
public:
    // rect: surface pixels, not empty, inside the surface.
    FrameBufferHold(gpi::DesktopSurface& surface, const gpi::PixelRect& rect);
    // The whole rectangle is marked changed once more.
    ~FrameBufferHold();
    FrameBufferHold(const FrameBufferHold&) = delete;
    FrameBufferHold& operator=(const FrameBufferHold&) = delete;

    // How often the presenter hears of the rectangle.
    static constexpr auto kRefresh = std::chrono::milliseconds(10);

private:
    void refresh(std::stop_token stop);

    gpi::DesktopSurface& surface_;
    gpi::PixelRect rect_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread refresher_;
};

}  // namespace os2::dive
