// Small helpers shared by the graphics tests.
#pragma once

#include "gpi/desktop_surface.h"
#include "gpi/window_ps.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <vector>

namespace gpitest {

// A window PS over a rectangle of the desktop (PM coordinates), clipped to
// the given rectangles (desktop coordinates) or to the whole window.
class WindowPS {
public:
    WindowPS(LONG x, LONG y, LONG cx, LONG cy, std::vector<RECTL> clip = {}) : origin_{x, y} {
        os2::gpi::WindowTarget t;
        t.hwnd = 0x1234;
        t.origin = origin_;
        t.clip = clip.empty() ? std::vector<RECTL>{{x, y, x + cx, y + cy}} : clip;
        hps_ = os2::gpi::createWindowPS(t);
    }
    ~WindowPS() { os2::gpi::destroyWindowPS(hps_); }
    WindowPS(const WindowPS&) = delete;
    WindowPS& operator=(const WindowPS&) = delete;

    HPS hps() const { return hps_; }
    operator HPS() const { return hps_; }

    // The desktop pixel at window point (x, y).
    uint32_t pel(LONG x, LONG y) const {
        auto& d = os2::gpi::desktop();
        const LONG dx = origin_.x + x, dy = origin_.y + y;
        return d.pixels()[size_t(d.height() - 1 - dy) * size_t(d.stride()) + size_t(dx)];
    }

    // Pixels of a colour inside window rectangle [x0, x1) x [y0, y1).
    int count(uint32_t rgb, LONG x0, LONG y0, LONG x1, LONG y1) const {
        int n = 0;
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x)
                if (pel(x, y) == rgb) ++n;
        return n;
    }

    // Pixels inside the rectangle that are not of the colour.
    int countNot(uint32_t rgb, LONG x0, LONG y0, LONG x1, LONG y1) const {
        return (x1 - x0) * (y1 - y0) - count(rgb, x0, y0, x1, y1);
    }

    void clear(LONG cx, LONG cy, LONG color = CLR_BLACK) {
        RECTL r{0, 0, cx, cy};
        WinFillRect(hps_, &r, color);
    }

private:
    POINTL origin_;
    HPS hps_;
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace gpitest
