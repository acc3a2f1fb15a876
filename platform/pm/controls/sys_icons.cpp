/*
 * Computes icon pictures from geometry instead of loading them. A message box style is mapped to
 * an icon kind, and renderSysIcon then asks sample for the colour at 16 points in each pel and
 * averages them, which smooths the edges. All shapes are given as fractions of the icon's side, so
 * one description serves every size. No state is kept between calls.
 */
#include "pm/controls/sys_icons.h"

#include <algorithm>
#include <cmath>

namespace os2::controls {
namespace {

// 5 x 9 glyphs drawn white (or black) into the icon's middle.
const char* const kQuestion[9] = {".###.", "##.##", "...##", "..##.", ".##..",
                                  ".##..", ".....", ".##..", ".##.."};
const char* const kExclaim[9] = {"..#..", ".###.", ".###.", ".###.", "..#..",
                                 "..#..", ".....", "..#..", "..#.."};
const char* const kInfo[9] = {"..#..", "..#..", ".....", ".##..", "..#..",
                              "..#..", "..#..", "..#..", ".###."};

bool glyphAt(const char* const* g, double u, double v) {
    // u, v in [0,1) over the glyph box, v downward.
    int col = int(u * 5), row = int(v * 9);
    if (col < 0 || col >= 5 || row < 0 || row >= 9) return false;
    return g[row][col] == '#';
}

// Colour channels run from 0 to 255, but a is 0 or 1; the default value is a fully transparent
// point.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba colorOf(uint32_t rgb) {
    return Rgba{double((rgb >> 16) & 0xff), double((rgb >> 8) & 0xff), double(rgb & 0xff), 1};
}

// The colour of the icon at (x, y) in [0,1)^2, y downward.
Rgba sample(SysIcon icon, double x, double y) {
    double cx = x - 0.5, cy = y - 0.5;
    double d = std::sqrt(cx * cx + cy * cy);
    switch (icon) {
    case SysIcon::Warning: {
        // Triangle with its apex at the top.
        double top = 0.06, bottom = 0.94;
        if (y < top || y > bottom) return {};
        // Half the triangle's width at this height, growing evenly from 0 at the apex to 0.47 at
        // the base; halfway down, at y = 0.5, it is 0.235.
        double half = (y - top) / (bottom - top) * 0.47;
        if (std::fabs(cx) > half) return {};
        bool edge = std::fabs(cx) > half - 0.07 || y > bottom - 0.07;
        if (edge) return colorOf(0x000000);
        if (glyphAt(kExclaim, (x - 0.36) / 0.28, (y - 0.36) / 0.50)) return colorOf(0x000000);
        return colorOf(0xffd800);
    }
    case SysIcon::Error: {
        if (d > 0.48) return {};
        if (d > 0.43) return colorOf(0x600000);
        // These grow with the distance from the two diagonals, so small values mark the arms of a
        // cross; the limit on d cuts the arms off inside the disc.
        double a = std::fabs(cx - cy), b = std::fabs(cx + cy);
        if ((a < 0.09 || b < 0.09) && d < 0.30) return colorOf(0xffffff);
        return colorOf(0xd01010);
    }
    case SysIcon::Question:
    case SysIcon::Information: {
        if (d > 0.48) return {};
        if (d > 0.43) return colorOf(0x102060);
        const char* const* g = icon == SysIcon::Question ? kQuestion : kInfo;
        if (glyphAt(g, (x - 0.30) / 0.40, (y - 0.20) / 0.60)) return colorOf(0xffffff);
        return colorOf(icon == SysIcon::Question ? 0x1f6fbf : 0x2050c0);
    }
    case SysIcon::None: break;
    }
    return {};
}

}  // namespace

SysIcon iconForMessageBoxStyle(ULONG flStyle) {
    // Only the icon bits are compared, so button and default-button flags in the same style do not
    // matter.
    switch (flStyle & 0x00f0) {
    case MB_ICONQUESTION: return SysIcon::Question;
    case MB_ICONEXCLAMATION: return SysIcon::Warning;
    case MB_ICONASTERISK: return SysIcon::Information;
    case MB_ICONHAND: return SysIcon::Error;
    default: return SysIcon::None;
    }
}

Image renderSysIcon(SysIcon icon, int n) {
    Image img;
    img.width = img.height = n;
    img.argb.assign(size_t(n) * size_t(n), 0);
    const int ss = 4;  // samples per pel and axis
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Rgba sum;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    Rgba c = sample(icon, (x + (sx + 0.5) / ss) / n, (y + (sy + 0.5) / ss) / n);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            // A pel with no covered sample stays fully transparent, and the division by sum.a
            // below is avoided.
            if (sum.a <= 0) continue;
            // Colour is averaged over the covered samples only, so edge pels keep their full
            // colour and just the alpha fades. The result is not premultiplied.
            auto ch = [&](double v) { return uint32_t(std::clamp(v / sum.a + 0.5, 0.0, 255.0)); };
            // With 8 of the 16 samples covered this is 0.5 x 255 + 0.5 = 128.
            uint32_t a = uint32_t(std::clamp(sum.a / (ss * ss) * 255.0 + 0.5, 0.0, 255.0));
            img.argb[size_t(y) * size_t(n) + size_t(x)] =
                a << 24 | ch(sum.r) << 16 | ch(sum.g) << 8 | ch(sum.b);
        }
    }
    return img;
}

}  // namespace os2::controls
