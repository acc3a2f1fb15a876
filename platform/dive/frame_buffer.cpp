#include "dive/frame_buffer.h"

namespace os2::dive {

FrameBufferHold::FrameBufferHold(gpi::DesktopSurface& surface, const gpi::PixelRect& rect)
    : surface_(surface), rect_(rect) {
    {
        // Taking the lock orders every drawing before the hold ahead of the
        // instance's first access.
        std::lock_guard lock(surface_.mutex());
        surface_.beginDirectAccess();
    }
    refresher_ = std::jthread([this](std::stop_token stop) { refresh(stop); });
}

FrameBufferHold::~FrameBufferHold() {
    refresher_.request_stop();
    wake_.notify_all();
    refresher_.join();
    {
        // ... and every access of the instance ahead of drawing after it.
        std::lock_guard lock(surface_.mutex());
        surface_.endDirectAccess();
    }
    surface_.addDirty(rect_);
}

void FrameBufferHold::refresh(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        surface_.addDirty(rect_);
        wake_.wait_for(lock, stop, kRefresh, [] { return false; });
    }
}

}  // namespace os2::dive
