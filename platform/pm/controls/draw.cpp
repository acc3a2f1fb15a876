/*
 * Draws the look of the controls and lays out their text in a presentation space, by way of a
 * Painter that switches the space to RGB colours when it is built. Larger shapes are put together
 * from fills and single lines, and a method that changes the pattern or line type sets it back
 * before it returns. Text blocks go through parseMnemonic and breakLines, then line by line
 * through mnemonicText, which draws and underlines. The Painter reads the font's measurements on
 * first need and keeps them, so the font has to be selected into the space before any text is
 * measured.
 */
#include "pm/controls/draw.h"

#include "gpi/window_ps.h"

#include <algorithm>
#include <cstring>

namespace os2::controls {

LONG sysColor(LONG sysclr) { return WinQuerySysColor(HWND_DESKTOP, sysclr, 0); }

LONG presColor(HWND hwnd, ULONG ppRgb, ULONG ppIndex, LONG sysclrDefault) {
    ULONG found = 0;
    LONG value = 0;
    // QPF_ID2COLORINDEX: an index is handed back as RGB.
    if (WinQueryPresParam(hwnd, ppRgb, ppIndex, &found, sizeof value, &value, QPF_ID2COLORINDEX) ==
        sizeof value)
        return value;
    return sysColor(sysclrDefault);
}

void selectWindowFont(HWND hwnd, HPS hps) {
    // Zero-filled, and the query is offered one byte less, so the name stays terminated even when
    // it fills the space.
    char name[FACESIZE + 16] = {};
    if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof name - 1, name, 0) > 0)
        os2::gpi::setPSFontFromName(hps, name);
}

Painter::Painter(HPS hps) : hps_(hps) {
    GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);
    // Leaving the background alone keeps what lies under text, and in halftone() it keeps the pels
    // the pattern does not set.
    GpiSetBackMix(hps_, BM_LEAVEALONE);
    GpiSetMix(hps_, FM_OVERPAINT);
    GpiSetPattern(hps_, PATSYM_SOLID);
}

void Painter::fill(const RECTL& r, LONG rgb) {
    // Empty and inverted rectangles draw nothing, so callers may pass what remains after
    // subtracting borders.
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    RECTL copy = r;
    WinFillRect(hps_, &copy, rgb);
}

void Painter::hline(LONG x0, LONG x1, LONG y, LONG rgb) { line(x0, y, x1, y, rgb); }

void Painter::vline(LONG x, LONG y0, LONG y1, LONG rgb) { line(x, y0, x, y1, rgb); }

void Painter::line(LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {
    GpiSetColor(hps_, rgb);
    POINTL a{x0, y0}, b{x1, y1};
    // GpiLine starts at the current position and includes its end point, which is why the callers
    // pass inclusive ends.
    GpiMove(hps_, &a);
    GpiLine(hps_, &b);
}

void Painter::pel(LONG x, LONG y, LONG rgb) {
    GpiSetColor(hps_, rgb);
    POINTL p{x, y};
    GpiSetPel(hps_, &p);
}

void Painter::outline(const RECTL& r, LONG rgb) { bevel(r, rgb, rgb, 1); }

// Draws nested one-pel rings from the outside in and stops when a ring has no room left. For r =
// {0, 0, 10, 6} the rings span 0..9 by 0..5, 1..8 by 1..4 and 2..7 by 2..3; a fourth would have y1
// = 2 below y0 = 3. The lower-left and upper-right corner pels take the topLeft colour, because
// the bottom line starts one pel in and the right line ends one pel early.
void Painter::bevel(const RECTL& r, LONG topLeft, LONG bottomRight, int width) {
    for (int i = 0; i < width; ++i) {
        LONG x0 = r.xLeft + i, y0 = r.yBottom + i, x1 = r.xRight - 1 - i, y1 = r.yTop - 1 - i;
        if (x1 < x0 || y1 < y0) return;
        hline(x0, x1, y1, topLeft);          // top
        vline(x0, y0, y1, topLeft);          // left
        hline(x0 + 1, x1, y0, bottomRight);  // bottom
        vline(x1, y0, y1 - 1, bottomRight);  // right
    }
}

void Painter::halftone(const RECTL& r, LONG rgb) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    GpiSetColor(hps_, rgb);
    GpiSetPattern(hps_, PATSYM_HALFTONE);
    // GpiBox includes its far corner, so the exclusive edges are brought in by one.
    POINTL a{r.xLeft, r.yBottom}, b{r.xRight - 1, r.yTop - 1};
    GpiMove(hps_, &a);
    GpiBox(hps_, DRO_FILL, &b, 0, 0);
    GpiSetPattern(hps_, PATSYM_SOLID);
}

void Painter::dottedOutline(const RECTL& r, LONG rgb) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    // Every other pel, counted from the lower-left corner on all four edges:
    // four lines of the alternate type, each from its own start.
    GpiSetColor(hps_, rgb);
    GpiSetLineType(hps_, LINETYPE_ALTERNATE);
    const LONG x1 = r.xRight - 1, y1 = r.yTop - 1;
    // Rounds the length down to an even number so that each line ends on a pel that is set: from
    // 10 to x1 = 15 the distance 5 becomes 4, and the line ends at 14.
    const LONG xLast = r.xLeft + (x1 - r.xLeft) / 2 * 2,
               yLast = r.yBottom + (y1 - r.yBottom) / 2 * 2;
    const POINTL edges[4][2] = {{{r.xLeft, r.yBottom}, {xLast, r.yBottom}},
                                {{r.xLeft, y1}, {xLast, y1}},
                                {{r.xLeft, r.yBottom}, {r.xLeft, yLast}},
                                {{x1, r.yBottom}, {x1, yLast}}};
    for (const auto& e : edges) {
        POINTL a = e[0], b = e[1];
        GpiMove(hps_, &a);
        GpiLine(hps_, &b);
    }
    GpiSetLineType(hps_, LINETYPE_DEFAULT);
}

// Successive calls can only narrow the area, and one unclip() drops the whole clip region, not
// just the last rectangle.
void Painter::clipTo(const RECTL& r) {
    RECTL copy = r;
    GpiIntersectClipRectangle(hps_, &copy);
}

void Painter::unclip() { GpiSetClipRegion(hps_, NULLHANDLE, nullptr); }

void Painter::buttonFace(const RECTL& r, int edge) {
    // The fill covers the edge pels too, so the bevel has to come after it.
    fill(r, sysColor(SYSCLR_BUTTONMIDDLE));
    bevel(r, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), edge);
}

void Painter::scrollTrack(const RECTL& r) {
    fill(r, sysColor(SYSCLR_SCROLLBAR));
    halftone(r, sysColor(SYSCLR_BUTTONLIGHT));
}

void Painter::arrowButton(const RECTL& r, Direction d) {
    buttonFace(r);
    // a triangle of four lines, its tip two pels from the middle
    const LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    const LONG ink = sysColor(SYSCLR_WINDOWTEXT);
    // Row i is 2 * i + 1 pels long and lies i pels behind the tip. With the middle at (8, 8), Up
    // starts with one pel at y = 10 and ends with 5..11 at y = 7, since y grows upwards.
    for (LONG i = 0; i < 4; ++i) {
        switch (d) {
        case Direction::Up: hline(cx - i, cx + i, cy + 2 - i, ink); break;
        case Direction::Down: hline(cx - i, cx + i, cy - 2 + i, ink); break;
        case Direction::Left: vline(cx - 2 + i, cy - i, cy + i, ink); break;
        case Direction::Right: vline(cx + 2 - i, cy - i, cy + i, ink); break;
        }
    }
}

// Fills the cache on the first call; a font selected into the space later does not change what
// this Painter returns.
TextMetrics Painter::metrics() {
    if (!haveMetrics_) {
        FONTMETRICS fm{};
        if (GpiQueryFontMetrics(hps_, sizeof fm, &fm)) {
            metrics_.ascent = fm.lMaxAscender;
            metrics_.descent = fm.lMaxDescender;
            metrics_.avgCharWidth = fm.lAveCharWidth;
        }
        // These also serve when the query fails and the fields are still 0, so the height comes
        // out as at least 1.
        if (metrics_.ascent <= 0) metrics_.ascent = 10;
        if (metrics_.descent < 0) metrics_.descent = 0;
        if (metrics_.avgCharWidth <= 0) metrics_.avgCharWidth = 6;
        metrics_.height = metrics_.ascent + metrics_.descent;
        haveMetrics_ = true;
    }
    return metrics_;
}

LONG Painter::textWidth(std::string_view s) {
    if (s.empty()) return 0;
    POINTL box[TXTBOX_COUNT] = {};
    if (!GpiQueryTextBox(hps_, LONG(s.size()), s.data(), TXTBOX_COUNT, box))
        return LONG(s.size()) * metrics().avgCharWidth;
    // The concatenation point is where a following string would start, so this is the advance and
    // not the extent of the ink. If the query fails, the width is estimated: 5 characters at an
    // average of 6 give 30.
    return box[TXTBOX_CONCAT].x;
}

void Painter::text(LONG x, LONG baseline, std::string_view s, LONG rgb) {
    if (s.empty()) return;
    GpiSetColor(hps_, rgb);
    POINTL p{x, baseline};
    GpiCharStringAt(hps_, &p, LONG(s.size()), s.data());
}

void Painter::textIn(const RECTL& r, std::string_view s, ULONG dt, LONG rgb) {
    if (s.empty()) return;
    RECTL copy = r;
    // Only placement flags get through; word breaking and mnemonics are left to drawTextBlock.
    const ULONG place = DT_LEFT | DT_CENTER | DT_RIGHT | DT_TOP | DT_VCENTER | DT_BOTTOM;
    WinDrawText(hps_, LONG(s.size()), s.data(), &copy, rgb, rgb, dt & place);
}

void Painter::mnemonicText(LONG x, LONG baseline, const MnemonicText& m, LONG rgb) {
    text(x, baseline, m.shown, rgb);
    if (m.underline < 0 || size_t(m.underline) >= m.shown.size()) return;
    std::string_view all(m.shown);
    // Measures the text before the character and the text up to its end. With x = 100 and widths
    // of 12 and 18 the underline runs from 112 to 117.
    LONG x0 = x + textWidth(all.substr(0, size_t(m.underline)));
    LONG x1 = x + textWidth(all.substr(0, size_t(m.underline) + 1)) - 1;
    // One or two pels below the baseline, depending on the descent: a descent of 3 gives 2, a
    // descent of 0 still gives 1.
    LONG y = baseline - std::max<LONG>(1, std::min<LONG>(2, metrics().descent - 1));
    if (x1 >= x0) hline(x0, x1, y, rgb);
}

std::vector<std::string> breakLines(Painter& p, std::string_view text, LONG width, bool wordBreak) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test lets start equal the size, so "a\n" gives "a" and an empty line, and empty text
    // gives one empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!wordBreak || p.textWidth(para) <= width) {
            lines.emplace_back(para);
        } else {
            size_t before = lines.size();
            size_t pos = 0;
            while (pos < para.size()) {
                while (pos < para.size() && para[pos] == ' ') ++pos;
                if (pos >= para.size()) break;
                // The longest run of words that fits.
                size_t end = pos, fit = pos;
                while (end < para.size()) {
                    // end stands on the blank after the last word that fitted, so the search
                    // begins one further on. In "one two three" the candidates end at 3, 7 and 13.
                    size_t next = para.find(' ', end + 1);
                    if (next == para.npos) next = para.size();
                    if (p.textWidth(para.substr(pos, next - pos)) > width) break;
                    fit = next;
                    end = next;
                }
                if (fit == pos) {
                    // One word wider than the line: cut it where it overflows.
                    fit = pos + 1;
                    while (fit < para.size() && para[fit] != ' ' &&
                           p.textWidth(para.substr(pos, fit + 1 - pos)) <= width)
                        ++fit;
                }
                lines.emplace_back(para.substr(pos, fit - pos));
                pos = fit;
            }
            // A paragraph of nothing but blanks, too wide for the line, yields no words but still
            // has to take up a line.
            if (lines.size() == before) lines.emplace_back();
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

RECTL drawTextBlock(Painter& p, const RECTL& r, std::string_view text, ULONG dt, LONG fg, LONG bg,
                    bool disabled) {
    TextMetrics tm = p.metrics();
    bool mnemonic = (dt & DT_MNEMONIC) != 0;
    std::vector<std::string> lines;
    std::vector<MnemonicText> shown;
    if (mnemonic) {
        MnemonicText m = parseMnemonic(text);
        lines = breakLines(p, m.shown, r.xRight - r.xLeft, (dt & DT_WORDBREAK) != 0);
        // The underline stays with the line that holds its character.
        size_t offset = 0;
        for (const std::string& l : lines) {
            // breakLines drops blanks and line ends between lines, so each line is looked up again
            // from the end of the one before. If "Save As" with underline 5 breaks into "Save" and
            // "As", the second is found at 5 and its own underline becomes 0.
            size_t at = m.shown.find(l, offset);
            MnemonicText lm{l, -1};
            if (at != std::string::npos) {
                if (m.underline >= int(at) && m.underline < int(at + l.size()))
                    lm.underline = m.underline - int(at);
                offset = at + l.size();
            }
            shown.push_back(lm);
        }
    } else {
        lines = breakLines(p, text, r.xRight - r.xLeft, (dt & DT_WORDBREAK) != 0);
        for (const std::string& l : lines) shown.push_back(MnemonicText{l, -1});
    }
    LONG total = LONG(lines.size()) * tm.height;
    LONG top;
    if (dt & DT_VCENTER)
        top = r.yTop - ((r.yTop - r.yBottom) - total) / 2;
    else if (dt & DT_BOTTOM)
        top = r.yBottom + total;
    else
        top = r.yTop;
    // Starts inside out, with left and right swapped, so that the lines drawn below determine the
    // width.
    RECTL box{r.xRight, top - total, r.xLeft, top};
    LONG y = top;
    for (const MnemonicText& m : shown) {
        LONG w = p.textWidth(m.shown);
        LONG x;
        if (dt & DT_CENTER)
            x = r.xLeft + ((r.xRight - r.xLeft) - w) / 2;
        else if (dt & DT_RIGHT)
            x = r.xRight - w;
        else
            x = r.xLeft;
        p.mnemonicText(x, y - tm.ascent, m, fg);
        box.xLeft = std::min(box.xLeft, x);
        box.xRight = std::max(box.xRight, x + w);
        y -= tm.height;
    }
    if (box.xRight < box.xLeft) box.xRight = box.xLeft;
    // Done after the text, because it overwrites every other pel of it with bg; bg should match
    // what lies behind the text, or the checkerboard shows.
    if (disabled) p.halftone(box, bg);
    return box;
}

}  // namespace os2::controls
