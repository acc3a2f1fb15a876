// The window manager's drawing helpers: text in a rectangle, borders and
// system colours.
#include "gpi/color.h"
#include "gpi/gpi_error.h"
#include "gpi/ps.h"
#include "gpi/text.h"

#include <os2/pmgpi.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace os2::gpi {
namespace {

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// One line of WinDrawText: what is shown, and how many bytes it used up.
struct TextLine {
    // A copy of the visible text, because removing tildes makes its indices differ from the
    // caller's. For "a~bc" with mnemonics, shown is "abc", mnemonic is 1 and consumed is 4.
    std::string shown;
    long mnemonic = -1;  // index in shown to underline
    // Counts bytes of the caller's text, including tildes, skipped blanks and the line break.
    size_t consumed = 0;
};

// Appends n bytes, resolving tildes when mnemonics are on: a double tilde gives one visible tilde,
// a single one vanishes and marks the character after it. "a~~b~c" becomes "a~bc" with mnemonic 3.
void appendShown(TextLine& line, const char* text, size_t n, bool mnemonics) {
    for (size_t i = 0; i < n; ++i) {
        if (mnemonics && text[i] == '~') {
            if (i + 1 < n && text[i + 1] == '~') {
                line.shown += '~';
                ++i;
                continue;
            }
            // The next character will land at the current size, so that is its index. The first
            // mark wins, and a tilde at the very end marks nothing.
            if (line.mnemonic < 0 && i + 1 < n) line.mnemonic = long(line.shown.size());
            continue;
        }
        line.shown += text[i];
    }
}

// Finds the end of the line, shortens it to whole words if it is too wide, then works out what to
// show and how far the next call should move on.
TextLine takeLine(const char* text, size_t len, ULONG flags, const FontInstance& font, unsigned cp,
                  LONG width) {
    const bool mnemonics = flags & DT_MNEMONIC;
    size_t end = 0;
    while (end < len && !isBreak(text[end])) ++end;
    size_t breakLen = 0;
    // A carriage return followed by a line feed is one break of two bytes; other breaks are one
    // byte, so "\n\n" gives an empty line on the second call.
    if (end < len) breakLen = (text[end] == '\r' && end + 1 < len && text[end + 1] == '\n') ? 2 : 1;

    size_t take = end;
    if ((flags & DT_WORDBREAK) && width >= 0) {
        TextLine whole;
        // Measures the text as it will be shown, since tildes in the source take no width.
        appendShown(whole, text, end, mnemonics);
        if (font.textWidth(whole.shown.data(), whole.shown.size(), cp) > width) {
            // The longest run of whole words that fits; at least one word.
            size_t best = 0;
            // Each round adds one word with the blanks before it and measures again from the start
            // of the line. For "one two three four" in 72 pixels with 8-pixel cells, the ends 3
            // and 7 fit, 13 needs 104, and best stays 7.
            for (size_t i = 0; i < end;) {
                size_t j = i;
                while (j < end && text[j] == ' ') ++j;
                size_t k = j;
                while (k < end && text[k] != ' ') ++k;
                // Just blanks are left, so there is no further word to add.
                if (k == j) break;
                TextLine t;
                appendShown(t, text, k, mnemonics);
                if (font.textWidth(t.shown.data(), t.shown.size(), cp) > width) {
                    // A first word that is too wide is taken anyway. Taking nothing would leave a
                    // caller that loops over the text stuck at the same place.
                    if (best == 0) best = k;
                    break;
                }
                best = k;
                i = k;
            }
            take = best;
        }
    }
    TextLine line;
    appendShown(line, text, take, mnemonics);
    size_t consumed = take;
    if (take < end) {
        while (consumed < end && text[consumed] == ' ')
            ++consumed;  // the next line starts at a word
        // If nothing but blanks followed, the line break belongs to this line too. Left over, it
        // would come back as an empty line.
        if (consumed == end) consumed += breakLen;
    } else {
        consumed += breakLen;
    }
    line.consumed = consumed;
    // Trailing blanks of a broken line are not drawn.
    if (take < end)
        while (!line.shown.empty() && line.shown.back() == ' ') line.shown.pop_back();
    return line;
}

// Averages the three channels in one step. Clearing each channel's lowest bit first keeps the
// shift from pushing it into the channel below. White and black give 0x7F7F7F.
uint32_t halfway(uint32_t a, uint32_t b) {
    return (((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1)) & 0xFFFFFF;
}

// Turns a rectangle whose y grows upwards into pixel rows that grow downwards. The top edge is
// exclusive, so the first row is that of yTop - 1, and adding 1 to the row of yBottom makes the
// end exclusive. Heights are kept: y 10 to 30 gives 20 rows.
PixelRect pixelsOf(const CanvasAccess& ca, const RECTL& r) {
    return {ca.px(r.xLeft), ca.py(r.yTop - 1), ca.px(r.xRight), ca.py(r.yBottom) + 1};
}

// Fills a rectangle in space coordinates and ignores empty or inverted ones, so callers may pass
// edges of zero thickness.
void band(CanvasAccess& ca, LONG x0, LONG y0, LONG x1, LONG y1, const AreaPaint& p) {
    if (x1 <= x0 || y1 <= y0) return;
    fillRect(ca.canvas(), ca.clip(), pixelsOf(ca, {x0, y0, x1, y1}), p, ca.touched());
}

}  // namespace
}  // namespace os2::gpi

using namespace os2::gpi;

extern "C" {

LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd) {
    // A null text is accepted when its length is zero, since then no byte of it is read.
    if (!prcl || (!lpchText && cchText != 0)) {
        reportError(err::kParameterOutOfRange);
        return 0;
    }
    const size_t len = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);
    return withPS(hps, LONG(0), [&](PresentationSpace& ps) -> LONG {
        std::optional<uint32_t> fg, bg;
        // With this flag the space's own colours are used and the two colour arguments are
        // ignored; otherwise the arguments have to resolve to real colours.
        if (flCmd & DT_TEXTATTRS) {
            fg = foreground(ps);
            bg = background(ps);
        } else {
            fg = ps.colors.resolve(clrFore, false);
            bg = ps.colors.resolve(clrBack, true);
        }
        if (!fg || !bg) {
            reportError(err::kInvalidColorAttr);
            return 0;
        }
        const SelectedFont font = ps.font();
        const FontInstance& inst = *font.instance;
        const FontMetricsPx& m = inst.metrics();
        // Works on a copy, because the extent query below writes its result back through prcl.
        const RECTL rc = *prcl;
        const TextLine line =
            takeLine(lpchText, len, flCmd, inst, font.codePage, rc.xRight - rc.xLeft);
        const LONG w = inst.textWidth(line.shown.data(), line.shown.size(), font.codePage);
        // The extra leading affects vertical centring alone; the top and bottom positions and the
        // returned extent do not use lineH.
        const LONG lineH = m.lineHeight() + ((flCmd & DT_EXTERNALLEADING) ? m.externalLeading : 0);
        LONG x = rc.xLeft;
        if (flCmd & DT_CENTER)
            x = rc.xLeft + (rc.xRight - rc.xLeft - w) / 2;
        else if (flCmd & DT_RIGHT)
            x = rc.xRight - w;
        // base is the baseline's y. With top 60, ascent 12 and descent 4 it is 48, and the line
        // reaches from 44 to 60.
        LONG base = rc.yTop - m.ascent;
        if (flCmd & DT_VCENTER)
            base = rc.yBottom + (rc.yTop - rc.yBottom - lineH) / 2 + m.descent;
        else if (flCmd & DT_BOTTOM)
            base = rc.yBottom + m.descent;

        // Answers before the canvas is opened, so measuring draws nothing. The rectangle receives
        // the line's real position, which can reach outside the one passed in.
        if (flCmd & DT_QUERYEXTENT) {
            *prcl = {x, base - m.descent, x + w, base + m.ascent};
            return LONG(line.consumed);
        }
        CanvasAccess ca(ps);
        // Without a canvas the byte count is still returned, so a caller stepping through the text
        // makes progress.
        if (!ca.valid()) return LONG(line.consumed);
        const PixelRect box = pixelsOf(ca, rc);
        if (flCmd & DT_ERASERECT) {
            AreaPaint erase;
            erase.fg = *bg;
            erase.fgMix = FM_OVERPAINT;
            fillRect(ca.canvas(), ca.clip(), box, erase, ca.touched());
        }
        // Text wider or higher than the rectangle is cut at its edges from here on.
        ca.narrow(box);
        TextStyle style;
        style.color = (flCmd & DT_HALFTONE) ? halfway(*fg, *bg) : *fg;
        style.mix = (flCmd & DT_TEXTATTRS) ? foregroundMix(ps) : FM_OVERPAINT;
        // The rectangle was erased above if that was asked for, so the glyphs go straight over
        // what is there.
        style.backMix = BM_LEAVEALONE;
        style.underscore = (flCmd & DT_UNDERSCORE) || (font.selection & FATTR_SEL_UNDERSCORE);
        style.strikeout = (flCmd & DT_STRIKEOUT) || (font.selection & FATTR_SEL_STRIKEOUT);
        drawString(ca, font, x, base, line.shown.data(), line.shown.size(), style, line.mnemonic);
        return LONG(line.consumed);
    });
}

BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd) {
    if (!prcl || cx < 0 || cy < 0) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        std::optional<uint32_t> fg, bg;
        if (flCmd & DB_AREAATTRS) {
            fg = foreground(ps);
            bg = background(ps);
        } else {
            fg = ps.colors.resolve(clrFore, false);
            bg = ps.colors.resolve(clrBack, true);
        }
        if (!fg || !bg) {
            reportError(err::kInvalidColorAttr);
            return FALSE;
        }
        // Sorting a copy of the corners accepts them in either order, leaves the caller's
        // rectangle alone and keeps w and h from being negative.
        RECTL r = *prcl;
        if (r.xRight < r.xLeft) std::swap(r.xLeft, r.xRight);
        if (r.yTop < r.yBottom) std::swap(r.yBottom, r.yTop);
        const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
        // Opposite sides may meet but not cross: a thickness of 30 on a width of 40 becomes 20.
        cx = std::min(cx, w / 2);
        cy = std::min(cy, h / 2);
        CanvasAccess ca(ps);
        if (!ca.valid()) return TRUE;
        LONG mix = FM_OVERPAINT;
        // Picks how the edges combine with the pixels below them. The interior does not follow
        // this choice and overpaints.
        switch (flCmd & DB_ROP) {
        case DB_PATINVERT: mix = FM_XOR; break;
        case DB_DESTINVERT: mix = FM_INVERT; break;
        case DB_AREAMIXMODE: mix = foregroundMix(ps); break;
        default: break;
        }
        if (flCmd & DB_INTERIOR) {
            AreaPaint in;
            in.fg = *bg;
            in.fgMix = FM_OVERPAINT;
            band(ca, r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy, in);
        }
        if (flCmd & (DB_RAISED | DB_DEPRESSED)) {
            AreaPaint light, dark;
            light.fg = systemColor(SYSCLR_BUTTONLIGHT).value_or(0xFFFFFF);
            dark.fg = systemColor(SYSCLR_BUTTONDARK).value_or(0x808080);
            light.fgMix = dark.fgMix = mix;
            if (flCmd & DB_DEPRESSED) std::swap(light, dark);
            // The border is built from one-pixel rings, from the outside in, until the thicker
            // direction is done.
            const LONG rings = std::max(cx, cy);
            for (LONG i = 0; i < rings; ++i) {
                // The thinner direction stops moving in once it is used up. With cx = 1 and cy =
                // 3, ring 0 draws all four sides; rings 1 and 2 draw just top and bottom, moved in
                // by one pixel at the sides.
                const LONG ix = std::min(i, cx), iy = std::min(i, cy);
                const LONG x0 = r.xLeft + ix, x1 = r.xRight - ix, y0 = r.yBottom + iy,
                           y1 = r.yTop - iy;
                if (x1 <= x0 || y1 <= y0) break;
                if (i < cy) {
                    // A strip gives up an end pixel where the other direction is drawn too, so no
                    // pixel of a ring is mixed twice.
                    band(ca, x0, y1 - 1, x1 - (i < cx ? 1 : 0), y1, light);  // top
                    band(ca, x0 + (i < cx ? 1 : 0), y0, x1, y0 + 1, dark);   // bottom
                }
                if (i < cx) {
                    band(ca, x0, y0 + (i < cy ? 1 : 0), x0 + 1, y1 - (i < cy ? 1 : 0),
                         light);  // left
                    band(ca, x1 - 1, y0 + (i < cy ? 1 : 0), x1, y1 - (i < cy ? 1 : 0),
                         dark);  // right
                }
            }
            return TRUE;
        }
        AreaPaint edge;
        edge.fg = *fg;
        edge.fgMix = mix;
        // Top and bottom take the full width and the sides fit between them. Under the XOR and
        // invert mixes a corner painted twice would return to its old colour.
        band(ca, r.xLeft, r.yTop - cy, r.xRight, r.yTop, edge);
        band(ca, r.xLeft, r.yBottom, r.xRight, r.yBottom + cy, edge);
        band(ca, r.xLeft, r.yBottom + cy, r.xLeft + cx, r.yTop - cy, edge);
        band(ca, r.xRight - cx, r.yBottom + cy, r.xRight, r.yTop - cy, edge);
        return TRUE;
    });
}

// The window handle and the last argument are ignored. An unknown index reports an error and
// returns 0, which is also the value of black.
LONG WinQuerySysColor(HWND, LONG clr, LONG) {
    std::optional<uint32_t> c = systemColor(clr);
    if (!c) {
        reportError(err::kParameterOutOfRange);
        return 0;
    }
    return LONG(*c);
}

BOOL WinSetSysColors(HWND, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclr, PLONG pclr) {
    if (flOptions & ~ULONG(SCC_INTERNAL | SCC_DEFAULT)) {
        reportError(err::kInvalidFlag);
        return FALSE;
    }
    if (cclr > 0 && !pclr) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    if (flFormat == ULONG(LCOLF_CONSECRGB)) {
        // Checks the whole range before the first change, so a bad index leaves all colours as
        // they were. The index of entry i is clrFirst + i.
        for (ULONG i = 0; i < cclr; ++i)
            if (!isSystemColorIndex(clrFirst + LONG(i))) {
                reportError(err::kParameterOutOfRange);
                return FALSE;
            }
        for (ULONG i = 0; i < cclr; ++i) setSystemColor(clrFirst + LONG(i), uint32_t(pclr[i]));
        return TRUE;
    }
    if (flFormat == ULONG(LCOLF_INDRGB)) {
        // Entries come in pairs of index and colour, so cclr is twice the number of colours and an
        // odd count is refused. clrFirst plays no part in this format.
        if (cclr % 2) {
            reportError(err::kParameterOutOfRange);
            return FALSE;
        }
        // Validates the indices of all pairs first, again so that a failing call changes nothing.
        for (ULONG i = 0; i < cclr; i += 2)
            if (!isSystemColorIndex(pclr[i])) {
                reportError(err::kParameterOutOfRange);
                return FALSE;
            }
        for (ULONG i = 0; i < cclr; i += 2) setSystemColor(pclr[i], uint32_t(pclr[i + 1]));
        return TRUE;
    }
    reportError(err::kInvalidColorFormat);
    return FALSE;
}

}  // extern "C"
