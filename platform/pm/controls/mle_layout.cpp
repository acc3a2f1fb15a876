/*
 * Turns a window size, font metrics and an asked scroll position into rectangles, then answers
 * questions about them. layoutMle clamps the scroll position and has layoutVertical and
 * layoutHorizontal place each bar; hitMle reads the finished layout to name the part under a
 * point. thumbOffset and positionFromThumb convert between thumb and scroll position. Line
 * measuring goes through advanceOf, so widths, offsets and tabs agree. y grows upwards, so a
 * rectangle's top is its larger y. Nothing is kept between calls.
 */
#include "pm/controls/mle_layout.h"

#include "pm/controls/geometry.h"

#include <algorithm>

namespace os2::controls {

namespace {

// x is the position reached so far, measured from the start of the line, because a tab's width
// depends on it. With a stop of 64, a tab at x 70 advances 58 and one at exactly 64 advances a
// full 64.
LONG advanceOf(char c, LONG x, const MleGlyphs& g) {
    if (c == '\t') {
        const LONG tab = std::max<LONG>(1, g.tabStop);
        return (x / tab + 1) * tab - x;
    }
    // char may be signed; without the cast, bytes from 0x80 up would index before the table.
    return g.advance[static_cast<unsigned char>(c)];
}

// Thumb length and start (from the track's start) for a range of `total`
// of which `visible` shows from `pos` on; 0 length when there is no thumb.
struct ThumbSpan {
    LONG start = 0, length = 0;
};

ThumbSpan thumbSpan(LONG track, long long total, long long visible, long long pos,
                    long long maxPos) {
    ThumbSpan t;
    // Refusing a track shorter than kMleMinThumb also keeps the clamp below valid, since its lower
    // bound may not exceed its upper one.
    if (total <= visible || maxPos <= 0 || track < kMleMinThumb) return t;
    // A track of 100 showing 10 of 50 lines gets a thumb of 20; showing 10 of 1000 would give 1,
    // so it is raised to 8.
    t.length =
        static_cast<LONG>(std::clamp<long long>(track * visible / total, kMleMinThumb, track));
    // The thumb travels over what it leaves free of the track, so maxPos puts it flush with the
    // end: 80 pels free at position 20 of 40 gives a start of 40.
    t.start =
        static_cast<LONG>((track - t.length) * std::clamp<long long>(pos, 0, maxPos) / maxPos);
    return t;
}

void layoutVertical(MleScrollBar& b, LONG barSize, long long total, long long visible,
                    long long pos, long long maxPos) {
    const RECTL& r = b.bar;
    // The arrows share a short bar equally: 20 pels with a bar size of 16 gives two arrows of 10
    // and an empty track.
    const LONG arrow = std::min(barSize, heightOf(r) / 2);
    b.less = {r.xLeft, r.yTop - arrow, r.xRight, r.yTop};
    b.more = {r.xLeft, r.yBottom, r.xRight, r.yBottom + arrow};
    b.track = {r.xLeft, r.yBottom + arrow, r.xRight, r.yTop - arrow};
    b.enabled = maxPos > 0;
    const ThumbSpan t = thumbSpan(heightOf(b.track), total, visible, pos, maxPos);
    // Otherwise the thumb stays an empty rectangle, which hitMle and the painting take to mean
    // there is none.
    if (t.length > 0)
        b.thumb = {r.xLeft, b.track.yTop - t.start - t.length, r.xRight, b.track.yTop - t.start};
}

void layoutHorizontal(MleScrollBar& b, LONG barSize, long long total, long long visible,
                      long long pos, long long maxPos) {
    const RECTL& r = b.bar;
    const LONG arrow = std::min(barSize, widthOf(r) / 2);
    b.less = {r.xLeft, r.yBottom, r.xLeft + arrow, r.yTop};
    b.more = {r.xRight - arrow, r.yBottom, r.xRight, r.yTop};
    b.track = {r.xLeft + arrow, r.yBottom, r.xRight - arrow, r.yTop};
    b.enabled = maxPos > 0;
    const ThumbSpan t = thumbSpan(widthOf(b.track), total, visible, pos, maxPos);
    if (t.length > 0)
        b.thumb = {b.track.xLeft + t.start, r.yBottom, b.track.xLeft + t.start + t.length, r.yTop};
}

}  // namespace

LONG lineWidth(std::string_view line, const MleGlyphs& g) {
    LONG x = 0;
    for (char c : line) x += advanceOf(c, x, g);
    return x;
}

LONG xOfOffset(std::string_view line, size_t offset, const MleGlyphs& g) {
    return lineWidth(line.substr(0, std::min(offset, line.size())), g);
}

size_t offsetAtX(std::string_view line, LONG x, const MleGlyphs& g) {
    LONG at = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const LONG w = advanceOf(line[i], at, g);
        // The midpoint of a byte decides its side: for a width of 7 at 0, x up to 3 gives the
        // boundary before it and 4 the one after. A negative x gives 0.
        if (x < at + (w + 1) / 2) return i;
        at += w;
    }
    return line.size();
}

MleLayout layoutMle(const MleLayoutInput& in) {
    MleLayout l;
    l.window = {0, 0, std::max<LONG>(0, in.cx), std::max<LONG>(0, in.cy)};
    RECTL inner = l.window;
    if (in.border)
        inner = {inner.xLeft + kMleBorder, inner.yBottom + kMleBorder, inner.xRight - kMleBorder,
                 inner.yTop - kMleBorder};
    // A window narrower than its two borders would turn the rectangle inside out: cx 3 gives left
    // 2 and right 1, so right is raised to 2.
    inner.xRight = std::max(inner.xRight, inner.xLeft);
    inner.yTop = std::max(inner.yTop, inner.yBottom);
    const LONG bar = std::max<LONG>(0, in.barSize);
    const LONG vw = in.vscroll ? std::min(bar, widthOf(inner)) : 0;
    const LONG hh = in.hscroll ? std::min(bar, heightOf(inner)) : 0;
    // The vertical bar stands on top of the horizontal one, and that one stops short of it, which
    // leaves the corner square free.
    if (in.vscroll) l.vbar.bar = {inner.xRight - vw, inner.yBottom + hh, inner.xRight, inner.yTop};
    if (in.hscroll)
        l.hbar.bar = {inner.xLeft, inner.yBottom, inner.xRight - vw, inner.yBottom + hh};
    if (in.vscroll && in.hscroll)
        l.corner = {inner.xRight - vw, inner.yBottom, inner.xRight, inner.yBottom + hh};

    RECTL text{inner.xLeft + kMleMargin, inner.yBottom + hh + kMleMargin,
               inner.xRight - vw - kMleMargin, inner.yTop - kMleMargin};
    text.xRight = std::max(text.xRight, text.xLeft);
    text.yTop = std::max(text.yTop, text.yBottom);
    l.text = text;

    // At least 1, because the line counts divide by it.
    const LONG lh = std::max<LONG>(1, in.lineHeight);
    // A text height of 100 with lines of 16 holds 6 whole lines and draws 7, the last one cut.
    l.fullLines = static_cast<size_t>(heightOf(text) / lh);
    l.drawnLines = static_cast<size_t>((heightOf(text) + lh - 1) / lh);
    const size_t lines = std::max<size_t>(1, in.lineCount);
    // The last line may rise no higher than the bottom of the view: 20 lines with 6 whole ones
    // give 14. When not even one fits, one is assumed, so the last line can still become the top
    // line.
    l.maxTopLine =
        lines > std::max<size_t>(1, l.fullLines) ? lines - std::max<size_t>(1, l.fullLines) : 0;
    l.topLine = std::min(in.topLine, l.maxTopLine);
    l.maxXOffset = std::max<LONG>(0, in.contentWidth - widthOf(text));
    l.xOffset = std::clamp<LONG>(in.xOffset, 0, l.maxXOffset);

    if (in.vscroll)
        layoutVertical(l.vbar, bar, static_cast<long long>(lines),
                       static_cast<long long>(l.fullLines), static_cast<long long>(l.topLine),
                       static_cast<long long>(l.maxTopLine));
    if (in.hscroll)
        layoutHorizontal(l.hbar, bar, in.contentWidth, widthOf(text), l.xOffset, l.maxXOffset);
    return l;
}

MlePart hitMle(const MleLayout& l, LONG x, LONG y) {
    const MleScrollBar& v = l.vbar;
    if (contains(v.bar, x, y)) {
        if (contains(v.less, x, y)) return MlePart::LineUp;
        if (contains(v.more, x, y)) return MlePart::LineDown;
        if (contains(v.thumb, x, y)) return MlePart::VThumb;
        // y grows upwards, so at or above the thumb's top edge is a page up. Without a thumb, a
        // point on the track hits nothing.
        if (heightOf(v.thumb) > 0) return y >= v.thumb.yTop ? MlePart::PageUp : MlePart::PageDown;
        return MlePart::None;
    }
    const MleScrollBar& h = l.hbar;
    if (contains(h.bar, x, y)) {
        if (contains(h.less, x, y)) return MlePart::LineLeft;
        if (contains(h.more, x, y)) return MlePart::LineRight;
        if (contains(h.thumb, x, y)) return MlePart::HThumb;
        if (widthOf(h.thumb) > 0) return x < h.thumb.xLeft ? MlePart::PageLeft : MlePart::PageRight;
        return MlePart::None;
    }
    // The margin around the text belongs to it.
    const RECTL around{l.text.xLeft - kMleMargin, l.text.yBottom - kMleMargin,
                       l.text.xRight + kMleMargin, l.text.yTop + kMleMargin};
    return contains(around, x, y) ? MlePart::Text : MlePart::None;
}

LONG thumbOffset(const MleScrollBar& bar, bool vertical) {
    return vertical ? bar.track.yTop - bar.thumb.yTop : bar.thumb.xLeft - bar.track.xLeft;
}

LONG positionFromThumb(const MleScrollBar& bar, bool vertical, LONG thumbStart, LONG maxPosition) {
    const LONG track = vertical ? heightOf(bar.track) : widthOf(bar.track);
    const LONG thumb = vertical ? heightOf(bar.thumb) : widthOf(bar.thumb);
    const LONG room = track - thumb;
    if (room <= 0 || maxPosition <= 0 || thumb <= 0) return 0;
    const long long at = std::clamp<LONG>(thumbStart, 0, room);
    // Rounded to the nearest position: with 80 pels of room and a maximum of 40, start 21 is 10.5
    // and gives 11. The product is taken in 64 bits so that a long range can't overflow it.
    return static_cast<LONG>((at * maxPosition + room / 2) / room);
}

}  // namespace os2::controls
