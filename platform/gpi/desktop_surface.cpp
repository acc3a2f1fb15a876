// The desktop surface and its dirty rectangle.
#include "gpi/desktop_surface.h"

#include "dos/oemhlp.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace os2::gpi {

DesktopSurface::DesktopSurface(int width, int height)
    : width_(width),
      height_(height),
      stride_(width + 16),
      pixels_(size_t(stride_) * size_t(height), 0) {}

namespace {

// A rectangle of the desktop (at most 8192 pixels a side) in one word.
uint64_t pack(const PixelRect& r) {
    return uint64_t(uint16_t(r.x0)) | uint64_t(uint16_t(r.y0)) << 16 |
           uint64_t(uint16_t(r.x1)) << 32 | uint64_t(uint16_t(r.y1)) << 48;
}

bool covers(uint64_t packed, const PixelRect& r) {
    return int(packed & 0xFFFF) <= r.x0 && int((packed >> 16) & 0xFFFF) <= r.y0 &&
           int((packed >> 32) & 0xFFFF) >= r.x1 && int(packed >> 48) >= r.y1;
}

}  // namespace

void DesktopSurface::addDirty(const PixelRect& r) {
    PixelRect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_),
                std::min(r.y1, height_)};
    if (c.empty()) return;
    // Inside what waits for the presenter already: it has been told, and it
    // takes the rectangle before it copies the pixels, which are drawn by now.
    const uint64_t waiting = waiting_.load();
    if (waiting && covers(waiting, c)) return;
    {
        std::lock_guard lock(dirtyMutex_);
        if (dirty_.empty()) {
            dirty_ = c;
        } else {
            dirty_.x0 = std::min(dirty_.x0, c.x0);
            dirty_.y0 = std::min(dirty_.y0, c.y0);
            dirty_.x1 = std::max(dirty_.x1, c.x1);
            dirty_.y1 = std::max(dirty_.y1, c.y1);
        }
        ++generation_;
        waiting_.store(pack(dirty_));
    }
    if (DirtyListener listener = listener_.load()) listener();
}

std::optional<PixelRect> DesktopSurface::takeDirty() {
    std::lock_guard lock(dirtyMutex_);
    if (dirty_.empty()) return std::nullopt;
    PixelRect r = dirty_;
    dirty_ = PixelRect{};
    waiting_.store(0);
    return r;
}

uint64_t DesktopSurface::generation() const {
    std::lock_guard lock(dirtyMutex_);
    return generation_;
}

namespace {

bool sane(int w, int h) { return w >= 320 && h >= 200 && w <= 8192 && h <= 8192; }

std::atomic<int> gDefaultWidth{1024};
std::atomic<int> gDefaultHeight{768};

// "WxH" with sane bounds; anything else gives the default.
void desktopSize(int& w, int& h) {
    w = gDefaultWidth.load();
    h = gDefaultHeight.load();
    const char* s = std::getenv("KORVEX_DESKTOP");
    if (!s) return;
    int cw = 0, ch = 0;
    char tail = 0;
    if (std::sscanf(s, "%dx%d%c", &cw, &ch, &tail) == 2 && sane(cw, ch)) {
        w = cw;
        h = ch;
    }
}

}  // namespace

void setDefaultDesktopSize(int width, int height) {
    if (!sane(width, height)) return;
    gDefaultWidth.store(width);
    gDefaultHeight.store(height);
}

DesktopSurface& desktop() {
    static DesktopSurface* surface = [] {
        int w, h;
        desktopSize(w, h);
        auto* made = new DesktopSurface(w, h);  // lives as long as the process
        // what a card for this mode carries, where the host does not say
        dos::oemhlp::setFrameBufferBytes(std::uint64_t(made->stride()) * 4 * made->height());
        return made;
    }();
    return *surface;
}

}  // namespace os2::gpi
