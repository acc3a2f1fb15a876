// The desktop: one 32-bit surface in memory that every window, full-screen
// picture and frame-buffer view is a part of. The presenter reads it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace os2::gpi {

// A rectangle in surface pixels, top-down rows: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class DesktopSurface {
public:
    // Pels are 32-bit words 0x00RRGGBB: 24 bits of colour.
    static constexpr int kColorBits = 24;

    DesktopSurface(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // 0x00RRGGBB pixels, row 0 is the top row of the screen.
    uint32_t* pixels() { return pixels_.data(); }
    const uint32_t* pixels() const { return pixels_.data(); }
    // In pixels; rows are padded so that a column does not fall into one
    // cache set (vertical lines stay fast).
    int stride() const { return stride_; }

    // Held while drawing into or reading from the pixels.
    std::mutex& mutex() { return mutex_; }

    // A direct frame-buffer client (DIVE) writes the pixels without the lock
    // while it holds the frame buffer, as a program writes video memory and
    // the display scans it out meanwhile. Called with mutex() held; readers
    // ask directAccess() under it too (see unsynced_reads.h).
    void beginDirectAccess() { ++directAccess_; }
    void endDirectAccess() { --directAccess_; }
    bool directAccess() const { return directAccess_ > 0; }

    // Drawing code records what it changed; the presenter takes it.
    void addDirty(const PixelRect& r);
    std::optional<PixelRect> takeDirty();

    // A counter that grows on every addDirty; lets waiters see change.
    uint64_t generation() const;

    // Called after every addDirty, outside the surface's locks: the presenter
    // installs one to learn of change. Must be cheap and never block.
    using DirtyListener = void (*)();
    void setDirtyListener(DirtyListener listener) { listener_.store(listener); }

private:
    int width_;
    int height_;
    int stride_;
    std::vector<uint32_t> pixels_;
    std::mutex mutex_;
    int directAccess_ = 0;  // under mutex_
    mutable std::mutex dirtyMutex_;
    PixelRect dirty_{};
    std::atomic<uint64_t> waiting_{0};  // dirty_ packed, 0 when taken
    uint64_t generation_ = 0;
    std::atomic<DirtyListener> listener_{nullptr};
};

// The one desktop of the process. Created on first use with the size from
// KORVEX_DESKTOP ("WxH"), else the default size.
DesktopSurface& desktop();

// The default size (1024x768 unless set): the host sets the screen's size
// before the desktop is first used; later calls change nothing.
void setDefaultDesktopSize(int width, int height);

}  // namespace os2::gpi
