// Text through the glyph cache, with character background, underscore and
// strikeout.
#include "gpi/text.h"

#include <os2/pmgpi.h>

namespace os2::gpi {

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
    const int width = inst.textWidth(text, length, cp);
    if (!ca.valid() || length == 0) return width;
    const Canvas& c = ca.canvas();
    const int base = ca.py(y);  // pixel row of the baseline
    int pen = ca.px(x);
    if (style.backMix != BM_LEAVEALONE) {
        AreaPaint bg;
        bg.fg = style.backColor;
        bg.fgMix = style.backMix;
        fillRect(c, ca.clip(), {pen, base - m.ascent + 1, pen + width, base + m.descent + 1}, bg,
                 ca.touched());
    }
    AreaPaint line;
    line.fg = style.color;
    line.fgMix = style.mix;
    for (size_t i = 0; i < length; ++i) {
        const Glyph& g = inst.glyph(static_cast<unsigned char>(text[i]), cp);
        if (g.width > 0 && g.height > 0)
            drawCoverage(c, ca.clip(), pen + g.left, base - g.top + 1, g.width, g.height,
                         g.coverage.data(), g.width, style.color, style.mix, ca.touched());
        if (long(i) == mnemonic) {
            const int top = base + m.underscorePosition;
            fillRect(c, ca.clip(), {pen, top, pen + g.advance, top + m.underscoreSize}, line,
                     ca.touched());
        }
        pen += g.advance;
    }
    const int x0 = ca.px(x);
    if (style.underscore) {
        const int top = base + m.underscorePosition;
        fillRect(c, ca.clip(), {x0, top, x0 + width, top + m.underscoreSize}, line, ca.touched());
    }
    if (style.strikeout) {
        const int top = base - m.strikeoutPosition - m.strikeoutSize + 1;
        fillRect(c, ca.clip(), {x0, top, x0 + width, top + m.strikeoutSize}, line, ca.touched());
    }
    return width;
}

}  // namespace os2::gpi
