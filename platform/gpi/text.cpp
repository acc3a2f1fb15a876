// Text through the glyph cache, with character background, underscore and
// strikeout. A cell font on an opaque background is copied cell by cell
// from cells drawn once per colour pair; other text fills its background
// and lays each glyph's coverage runs over it.
#include "gpi/text.h"

#include "gpi/glyph_cells.h"

#include <os2/pmgpi.h>

#include <algorithm>
#include <cstring>

namespace os2::gpi {
namespace {

// Copies the cells of the string, whose box has its top-left pixel at
// (x0, top), into the clip.
void drawCells(CanvasAccess& ca, const FontInstance& inst, unsigned cp, int x0, int top,
               const char* text, size_t length, const TextStyle& style) {
    GlyphCells& cells = GlyphCells::of(inst, cp, style.color, style.backColor);
    const int w = cells.width(), h = cells.height();
    const Canvas& c = ca.canvas();
    // Cutting the box to the canvas first keeps the row and column addresses below inside the
    // pixel memory.
    const PixelRect box = intersect({x0, top, x0 + w * int(length), top + h}, c.bounds());
    if (box.empty()) return;
    for (const PixelRect& cr : ca.clip()) {
        const PixelRect r = intersect(box, cr);
        if (r.empty()) continue;
        // Finds the cells that r touches, so hidden ones cost nothing. With x0 = 10, w = 8 and r
        // from 20 to 30, first is 10 / 8 = 1 and last is 19 / 8 = 2. r lies inside the box, so
        // neither can be negative or pass the end of the text.
        const size_t first = size_t((r.x0 - x0) / w), last = size_t((r.x1 - 1 - x0) / w);
        for (size_t i = first; i <= last; ++i) {
            const uint32_t* cell = cells.cell(static_cast<unsigned char>(text[i]));
            const int cx = x0 + int(i) * w;
            // The columns of this cell that are visible; a clip edge may cut the first and the
            // last cell.
            const int a = std::max(cx, r.x0), b = std::min(cx + w, r.x1);
            // An uncut cell of width 8 is copied with a constant size, which the compiler can turn
            // into a few moves. The other branch starts a - cx pixels into the cell's row.
            if (a == cx && b == cx + w && w == 8) {
                for (int y = r.y0; y < r.y1; ++y)
                    std::memcpy(c.row(y) + cx, cell + size_t(y - top) * 8, 8 * sizeof(uint32_t));
            } else {
                for (int y = r.y0; y < r.y1; ++y)
                    std::memcpy(c.row(y) + a, cell + size_t(y - top) * size_t(w) + size_t(a - cx),
                                size_t(b - a) * sizeof(uint32_t));
            }
        }
        ca.touched().add(r);
    }
}

}  // namespace

// Snapshots the space's current colours, mixes and font selection bits, so drawString needs no
// access to the space for them.
TextStyle textStyleOf(PresentationSpace& ps) {
    TextStyle s;
    s.color = foreground(ps);
    s.mix = foregroundMix(ps);
    s.backColor = background(ps);
    s.backMix = backgroundMix(ps);
    const SelectedFont& f = ps.font();
    s.underscore = f.selection & FATTR_SEL_UNDERSCORE;
    s.strikeout = f.selection & FATTR_SEL_STRIKEOUT;
    return s;
}

int drawString(CanvasAccess& ca, const SelectedFont& font, LONG x, LONG y, const char* text,
               size_t length, const TextStyle& style, long mnemonic) {
    const FontInstance& inst = *font.instance;
    const FontMetricsPx& m = inst.metrics();
    const unsigned cp = font.codePage;
    // Measured before the early return, so the caller gets the advance even when there is nothing
    // to draw on.
    const int width = inst.textWidth(text, length, cp);
    if (!ca.valid() || length == 0) return width;
    const Canvas& c = ca.canvas();
    const int base = ca.py(y);  // pixel row of the baseline
    const int x0 = ca.px(x);
    // The baseline row counts as part of the ascent: with base 100 and ascent 12 the text covers
    // rows 89 to 100, and the descent starts at row 101.
    const int top = base - m.ascent + 1;
    // Copying cells replaces all their pixels, which is right just when both text and background
    // overpaint. Other mixes depend on the pixels already there.
    if (inst.req().style == FaceStyle::Cell && style.mix == FM_OVERPAINT &&
        style.backMix == BM_OVERPAINT) {
        drawCells(ca, inst, cp, x0, top, text, length, style);
    } else {
        // The background goes down in one piece before the first glyph. Filled glyph by glyph, it
        // could wipe out parts of a neighbour that reach over the cell edge.
        if (style.backMix != BM_LEAVEALONE) {
            AreaPaint bg;
            bg.fg = style.backColor;
            bg.fgMix = style.backMix;
            fillRect(c, ca.clip(), {x0, top, x0 + width, base + m.descent + 1}, bg, ca.touched());
        }
        int pen = x0;
        for (size_t i = 0; i < length; ++i) {
            // The cast keeps bytes from 0x80 up from turning into negative character codes where
            // char is signed.
            const Glyph& g = inst.glyph(static_cast<unsigned char>(text[i]), cp);
            if (g.width > 0 && g.height > 0)
                drawCoverage(c, ca.clip(), pen + g.left, base - g.top + 1, g.width, g.height,
                             g.coverage.data(), g.width, g.runs, style.color, style.mix,
                             ca.touched());
            // Glyphs without pixels, such as a blank, skip the drawing but still move the pen.
            pen += g.advance;
        }
    }
    AreaPaint line;
    line.fg = style.color;
    line.fgMix = style.mix;
    // The sign is tested first, because -1 converted to size_t would be a huge index.
    if (mnemonic >= 0 && size_t(mnemonic) < length) {
        // The width of the bytes before the marked one gives its left edge; its own advance gives
        // the length of the line.
        const int pen = x0 + inst.textWidth(text, size_t(mnemonic), cp);
        const int advance = inst.glyph(static_cast<unsigned char>(text[mnemonic]), cp).advance;
        const int under = base + m.underscorePosition;
        fillRect(c, ca.clip(), {pen, under, pen + advance, under + m.underscoreSize}, line,
                 ca.touched());
    }
    if (style.underscore) {
        const int under = base + m.underscorePosition;
        fillRect(c, ca.clip(), {x0, under, x0 + width, under + m.underscoreSize}, line,
                 ca.touched());
    }
    if (style.strikeout) {
        // Rows count downwards, so the strikeout lies above the baseline by subtraction. With base
        // 100, position 5 and size 2 it fills rows 94 and 95.
        const int strike = base - m.strikeoutPosition - m.strikeoutSize + 1;
        fillRect(c, ca.clip(), {x0, strike, x0 + width, strike + m.strikeoutSize}, line,
                 ca.touched());
    }
    return width;
}

}  // namespace os2::gpi
