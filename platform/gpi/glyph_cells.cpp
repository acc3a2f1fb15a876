// The per-thread cells of cell fonts.
#include "gpi/glyph_cells.h"

#include "gpi/raster.h"

#include <algorithm>
#include <array>

namespace os2::gpi {

// Each set holds one combination of font, code page and colours. With four in use, a fifth
// displaces the one used longest ago.
struct CellCache {
    static constexpr size_t kPairs = 4;
    std::array<GlyphCells, kPairs> sets;
    uint64_t clock = 0;
};

namespace {
thread_local CellCache gCells;
}  // namespace

GlyphCells& GlyphCells::of(const FontInstance& font, unsigned codePage, uint32_t fg, uint32_t bg) {
    CellCache& cache = gCells;
    GlyphCells* oldest = &cache.sets[0];
    for (GlyphCells& s : cache.sets) {
        if (s.font_ == &font && s.codePage_ == codePage && s.fg_ == fg && s.bg_ == bg) {
            s.lastUse_ = ++cache.clock;
            return s;
        }
        // Sets not yet used have lastUse_ 0, while the clock stamps from 1 upwards, so they are
        // taken before a filled set is given up.
        if (s.lastUse_ < oldest->lastUse_) oldest = &s;
    }
    oldest->reset(font, codePage, fg, bg);
    oldest->lastUse_ = ++cache.clock;
    return *oldest;
}

void GlyphCells::reset(const FontInstance& font, unsigned codePage, uint32_t fg, uint32_t bg) {
    font_ = &font;
    codePage_ = codePage;
    fg_ = fg;
    bg_ = bg;
    const FontMetricsPx& m = font.metrics();
    width_ = m.avgCharWidth;
    height_ = m.ascent + m.descent;
    // Every cell starts as plain background, so cell() has to write only covered pixels; clearing
    // built_ leaves each glyph to be drawn on first demand.
    pixels_.assign(size_t(width_) * size_t(height_) * 256, bg);
    built_.reset();
}

// The glyph over the background as text drawing would leave it: the
// background filled, then the coverage blended on.
const uint32_t* GlyphCells::cell(unsigned char byte) {
    // Cells lie one after another by byte: with 8 x 16 cells, byte 65 starts at pixel 65 * 128 =
    // 8320.
    uint32_t* out = pixels_.data() + size_t(byte) * size_t(width_) * size_t(height_);
    if (built_[byte]) return out;
    const Glyph& g = font_->glyph(byte, codePage_);
    const int ascent = font_->metrics().ascent;
    for (int gy = 0; gy < g.height; ++gy) {
        // With ascent 12 and top 9 the glyph starts in row 3. Pixels outside the cell are skipped,
        // since they would land in another row or another byte's cell.
        const int y = ascent - g.top + gy;
        if (y < 0 || y >= height_) continue;
        for (int gx = 0; gx < g.width; ++gx) {
            const int x = g.left + gx;
            if (x < 0 || x >= width_) continue;
            const unsigned a = g.coverage[size_t(gy) * size_t(g.width) + size_t(gx)];
            if (a)
                out[size_t(y) * size_t(width_) + size_t(x)] =
                    a == 255 ? fg_ : blendPixel(fg_, bg_, a);
        }
    }
    built_[byte] = true;
    return out;
}

}  // namespace os2::gpi
