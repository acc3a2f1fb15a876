// The raster engine: spans, rectangles, lines, blits and glyphs on a 32-bit
// canvas, clipped to a list of disjoint pixel rectangles. Coordinates here
// are surface pixels (x right, y down); callers hold the canvas lock.
#pragma once

#include "gpi/coverage_runs.h"
#include "gpi/desktop_surface.h"

#include <os2/os2def.h>
#include <os2/pmgpi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace os2::gpi {

struct Canvas {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels

    uint32_t* row(int y) const { return pixels + ptrdiff_t(y) * stride; }
    PixelRect bounds() const { return {0, 0, width, height}; }
};

using ClipList = std::vector<PixelRect>;

inline PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Grows to cover everything drawn by one call.
struct Touched {
    PixelRect box{};
    void add(const PixelRect& r) {
        if (r.empty()) return;
        if (box.empty()) {
            box = r;
            return;
        }
        box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
               std::max(box.y1, r.y1)};
    }
};

// Mix of a source colour onto a destination pixel (FM_* / BM_* values).
inline uint32_t mixPixel(LONG mix, uint32_t s, uint32_t d) {
    uint32_t r;
    switch (mix) {
    case FM_OR: r = s | d; break;
    case FM_XOR: r = s ^ d; break;
    case FM_LEAVEALONE: r = d; break;
    case FM_AND: r = s & d; break;
    case FM_SUBTRACT: r = ~s & d; break;
    case FM_MASKSRCNOT: r = s & ~d; break;
    case FM_ZERO: r = 0; break;
    case FM_NOTMERGESRC: r = ~(s | d); break;
    case FM_NOTXORSRC: r = ~(s ^ d); break;
    case FM_INVERT: r = ~d; break;
    case FM_MERGESRCNOT: r = s | ~d; break;
    case FM_NOTCOPYSRC: r = ~s; break;
    case FM_MERGENOTSRC: r = ~s | d; break;
    case FM_NOTMASKSRC: r = ~(s & d); break;
    case FM_ONE: r = 0xFFFFFF; break;
    default: r = s; break;  // FM_OVERPAINT, FM_DEFAULT
    }
    return r & 0xFFFFFF;
}

// c over d at coverage a (0..255), rounded.
inline uint32_t blendPixel(uint32_t c, uint32_t d, unsigned a) {
    const unsigned ia = 255 - a;
    uint32_t rb = (c & 0xFF00FF) * a + (d & 0xFF00FF) * ia;
    rb = ((rb + 0x800080 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t g = (c & 0xFF00) * a + (d & 0xFF00) * ia;
    g = ((g + 0x8000 + ((g >> 8) & 0xFF00)) >> 8) & 0xFF00;
    return rb | g;
}

// Applies a mix of one colour to n pixels.
void mixSpan(uint32_t* p, int n, uint32_t color, LONG mix);

// What fills an area: a colour pair through an 8 x 8 pattern (bit set =
// foreground). A null pattern is solid foreground.
struct AreaPaint {
    uint32_t fg = 0;
    uint32_t bg = 0xFFFFFF;
    LONG fgMix = 2;
    LONG bgMix = 5;
    const uint8_t* pattern = nullptr;  // 8 rows, bit (7 - x) of row y
    int patternX = 0;                  // pixel that holds pattern bit (0, 0)
    int patternY = 0;
};

void fillRect(const Canvas& c, const ClipList& clip, const PixelRect& r, const AreaPaint& paint,
              Touched& touched);
// One horizontal span [x0, x1) on row y.
void fillSpan(const Canvas& c, const ClipList& clip, int y, int x0, int x1, const AreaPaint& paint,
              Touched& touched);

// A dash pattern for lines: a bit per step, repeated over its length.
struct LineStyle {
    uint32_t bits = 0xFFFFFFFF;
    int length = 32;  // 1 ... 32
    int phase = 0;    // where the next segment starts in the pattern, below length
    bool solid() const { return bits == 0xFFFFFFFF; }
    bool on(int64_t step) const {
        return (bits >> unsigned(uint64_t(step) % unsigned(length))) & 1u;
    }
    // Moves the phase on by the steps of a segment; it stays within the
    // pattern however many segments follow one another.
    void advance(int64_t steps) {
        phase = int((uint64_t(phase) + uint64_t(steps)) % unsigned(length));
    }
};

// Line from (x0, y0) to (x1, y1), both ends included unless skipLast.
// The style's phase advances by the number of steps drawn.
void drawLine(const Canvas& c, const ClipList& clip, int x0, int y0, int x1, int y1, uint32_t color,
              LONG mix, LineStyle& style, bool skipLast, Touched& touched);

void setPixel(const Canvas& c, const ClipList& clip, int x, int y, uint32_t color, LONG mix,
              Touched& touched);

// Block transfer of the rectangle dst from src starting at (sx, sy) with a
// ROP3 code. Handles overlap when src and dst are the same canvas.
struct BlitOptions {
    LONG rop = 0xCC;
    AreaPaint pattern;     // the pattern operand
    int transparency = 0;  // 0, 18 (source transparent), 19 (destination transparent)
    uint32_t transparentColor = 0;
};
void blit(const Canvas& dst, const ClipList& clip, const PixelRect& dr, const Canvas* src, int sx,
          int sy, const BlitOptions& opt, Touched& touched);
// Nearest-neighbour scaled transfer of the source rectangle sr into dr.
void stretchBlit(const Canvas& dst, const ClipList& clip, const PixelRect& dr, const Canvas& src,
                 const PixelRect& sr, bool flipX, bool flipY, const BlitOptions& opt,
                 Touched& touched);

// A coverage mask (0..255) with its top-left corner at (x, y), and its runs.
// An overpaint fills the full runs and blends only the partial ones; other
// mixes apply to the pixels covered by half or more.
void drawCoverage(const Canvas& c, const ClipList& clip, int x, int y, int w, int h,
                  const uint8_t* coverage, int pitch, const CoverageRuns& runs, uint32_t color,
                  LONG mix, Touched& touched);

}  // namespace os2::gpi
