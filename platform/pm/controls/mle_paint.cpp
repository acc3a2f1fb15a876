// Painting a multi-line entry field: the sunken border, the lines that show
// (only those, and only their visible bytes, so a long text paints as fast
// as a short one), the selection, the caret and the scroll bars.
#include "pm/controls/draw.h"
#include "pm/controls/mle_state.h"

#include <algorithm>

namespace os2::controls {

namespace {

// The local id the font is created under; selecting and releasing must use the same one.
constexpr LONG kFontId = 1;
constexpr LONG kCaretWidth = 2;

struct Colors {
    LONG text, back, hiliteText, hiliteBack;
};

Colors colorsOf(HWND hwnd) {
    // The disabled state changes the text colour alone; background and highlight are looked up the
    // same way in both states.
    const bool disabled = WinQueryWindowULong(hwnd, QWL_STYLE) & WS_DISABLED;
    Colors c;
    c.text = disabled
                 ? presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                             SYSCLR_MENUDISABLEDTEXT)
                 : presColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
    c.back = presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD);
    c.hiliteText = presColor(hwnd, PP_HILITEFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLORINDEX,
                             SYSCLR_HILITEFOREGROUND);
    c.hiliteBack = presColor(hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                             SYSCLR_HILITEBACKGROUND);
    return c;
}

// Rectangles that merely share an edge do not meet.
bool meets(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// The track is painted over the whole bar first, then the parts on top of it; empty parts are
// skipped, so a short bar may lack a thumb.
void scrollBar(Painter& p, const MleScrollBar& b, bool vertical) {
    if (isEmpty(b.bar)) return;
    p.scrollTrack(b.bar);
    if (!isEmpty(b.less)) p.arrowButton(b.less, vertical ? Direction::Up : Direction::Left);
    if (!isEmpty(b.more)) p.arrowButton(b.more, vertical ? Direction::Down : Direction::Right);
    if (!isEmpty(b.thumb)) p.buttonFace(b.thumb, 2);
}

void border(Painter& p, const RECTL& r) {
    p.bevel(r, sysColor(SYSCLR_BUTTONDARK), sysColor(SYSCLR_BUTTONLIGHT), 1);
    // The second bevel lies one pel inside the first, and together they fill the two pels of
    // kMleBorder.
    p.bevel(inset(r, 1, 1), sysColor(SYSCLR_WINDOWFRAME), sysColor(SYSCLR_BUTTONMIDDLE), 1);
}

// One line from its first visible byte to the last: runs of plain text
// between tabs and selection edges, each drawn once.
void paintLine(Painter& p, const MleState& s, const MleLayout& l, size_t line, LONG yTop,
               const Colors& c) {
    const std::string_view text = s.text.line(line);
    // Selection offsets count from the start of the whole text, so bytes of the line need this
    // added before they are compared.
    const size_t start = s.text.lineStart(line);
    const size_t selFrom = std::min(s.anchor, s.cursor), selTo = std::max(s.anchor, s.cursor);
    // Where the line's x of 0 falls in the window, left of the text area once scrolled. x itself
    // stays relative to the line, so scrolling doesn't shift the tab stops.
    const LONG x0 = l.text.xLeft - l.xOffset;
    const LONG right = l.text.xRight;
    // yTop less the height is the bottom of the line, and the baseline lies the descent above it:
    // top 100, height 16 and descent 4 give 88.
    const LONG baseline = yTop - s.lineHeight + s.descent;
    const MleGlyphs& g = s.glyphs;
    const LONG tab = std::max<LONG>(1, g.tabStop);

    LONG x = 0;
    size_t i = 0;
    // Skip what lies left of the view.
    for (; i < text.size(); ++i) {
        // The same tab rule as in the layout's line measuring. The two have to agree, or the caret
        // and mouse positions would drift from the drawn text.
        const LONG w = text[i] == '\t' ? (x / tab + 1) * tab - x
                                       : g.advance[static_cast<unsigned char>(text[i])];
        // A byte that is partly in view is kept and cut by the clipping.
        if (x0 + x + w > l.text.xLeft) break;
        x += w;
    }
    while (i < text.size() && x0 + x < right) {
        const bool selected = start + i >= selFrom && start + i < selTo;
        size_t j = i;
        LONG w = 0;
        // A run: same selection state, no tab, up to the right edge.
        while (j < text.size() && text[j] != '\t' &&
               (start + j >= selFrom && start + j < selTo) == selected && x0 + x + w < right) {
            w += g.advance[static_cast<unsigned char>(text[j])];
            ++j;
        }
        // The first byte of a run passes every other test of the loop above, so an empty run can
        // only be a tab. Taking it here is what moves the loop on.
        if (j == i) {  // a tab
            w = (x / tab + 1) * tab - x;
            j = i + 1;
        }
        // The highlight goes down before the text, which would otherwise be covered. Unselected
        // runs need no fill, since paintMle has already laid the background.
        if (selected) p.fill({x0 + x, yTop - s.lineHeight, x0 + x + w, yTop}, c.hiliteBack);
        if (text[i] != '\t')
            p.text(x0 + x, baseline, text.substr(i, j - i), selected ? c.hiliteText : c.text);
        x += w;
        i = j;
    }
    // A selected line end shows as a blank's width of selection.
    const size_t end = start + text.size();
    // The last line has no LF to select, so the selection is extended only where the text goes on
    // after the line.
    if (end < s.text.length() && end >= selFrom && end < selTo && x0 + x < right)
        p.fill({x0 + x, yTop - s.lineHeight, x0 + x + g.advance[' '], yTop}, c.hiliteBack);
}

}  // namespace

void selectMleFont(const MleState& s, HPS hps) {
    if (s.font.attrs) {
        FATTRS fa = *s.font.attrs;
        GpiCreateLogFont(hps, nullptr, kFontId, &fa);
        GpiSetCharSet(hps, kFontId);
    } else {
        selectWindowFont(s.hwnd, hps);
    }
}

void releaseMleFont(const MleState& s, HPS hps) {
    if (!s.font.attrs) return;
    // The default set is selected again before the id is deleted, because a font still in use
    // can't be deleted.
    GpiSetCharSet(hps, LCID_DEFAULT);
    GpiDeleteSetId(hps, kFontId);
}

void paintMle(const MleState& s, HPS hps, const MleLayout& l, const RECTL& update) {
    selectMleFont(s, hps);
    Painter p(hps);
    const Colors c = colorsOf(s.hwnd);
    const ULONG style = WinQueryWindowULong(s.hwnd, QWL_STYLE);

    if (style & MLS_BORDER) border(p, l.window);
    scrollBar(p, l.vbar, true);
    scrollBar(p, l.hbar, false);
    if (!isEmpty(l.corner)) p.fill(l.corner, sysColor(SYSCLR_BUTTONMIDDLE));

    // The text area with its margin.
    const RECTL area{l.text.xLeft - kMleMargin, l.text.yBottom - kMleMargin,
                     l.text.xRight + kMleMargin, l.text.yTop + kMleMargin};
    p.fill(area, c.back);
    if (!isEmpty(l.text) && meets(l.text, update)) {
        // Keeps lines that are cut at the bottom, and bytes cut at either side, from running into
        // the margin and the bars.
        p.clipTo(l.text);
        const LONG lh = std::max<LONG>(1, s.lineHeight);
        // Only the lines that meet the update rectangle.
        const LONG fromTop = std::max<LONG>(0, l.text.yTop - update.yTop);
        const LONG toBottom = std::max<LONG>(0, l.text.yTop - update.yBottom);
        const size_t first = static_cast<size_t>(fromTop / lh);
        const size_t last =
            std::min<size_t>(l.drawnLines, static_cast<size_t>((toBottom + lh - 1) / lh));
        for (size_t v = first; v < last && l.topLine + v < s.text.lineCount(); ++v)
            paintLine(p, s, l, l.topLine + v, l.text.yTop - static_cast<LONG>(v) * lh, c);

        if (s.hasFocus && !(style & WS_DISABLED)) {
            const size_t line = s.text.lineOf(s.cursor);
            // Skips a caret that is scrolled out of view, and keeps the unsigned line - l.topLine
            // below from wrapping.
            if (line >= l.topLine && line < l.topLine + l.drawnLines) {
                const LONG x =
                    l.text.xLeft - l.xOffset +
                    xOfOffset(s.text.line(line), s.cursor - s.text.lineStart(line), s.glyphs);
                const LONG yTop = l.text.yTop - static_cast<LONG>(line - l.topLine) * lh;
                // Filled after the lines, so it lies on top of the text and of any selection.
                p.fill({x, yTop - lh, x + kCaretWidth, yTop}, c.text);
            }
        }
        p.unclip();
    }
    // Undoes the selection made at the start, on the same hps.
    releaseMleFont(s, hps);
}

}  // namespace os2::controls
