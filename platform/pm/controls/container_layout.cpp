/*
 * Computes the rectangles of a details view from window size, columns, record count and scroll
 * positions, and turns points and dragged edges back into parts, rows and positions. Layout runs
 * in a fixed order: bands from the top down, then panes, rows that fit, columns and scroll bars,
 * each step using what the earlier ones stored. The lookup functions only read a finished
 * ContainerLayout, so after a change of scroll position or size a new one is needed. y grows
 * upward, and right and top edges lie just outside their rectangles.
 */
#include "pm/controls/container_layout.h"

#include <algorithm>

namespace os2::controls {

namespace {

LONG laidOutWidth(const ContainerColumn& c) {
    // A fixed width is taken as it is, with no padding or separator added.
    if (c.fixedWidth) return static_cast<LONG>(c.fixedWidth);
    return c.textWidth + 2 * kCnrCellPad + 1;  // + the separator
}

// A thumb in a track of len pels (between the buttons): its offset from the
// track's start (the left or the top end) and its length, 0 when all is in
// view; for pos of total with visible shown.
struct Thumb {
    LONG offset = 0, length = 0;
};

// The length is to the track as visible is to total, and the offset spreads pos over the room
// left. With len 100, total 50, visible 10 and pos 20, the length is 20 (if the minimum allows)
// and the offset 80 * 20 / 40 = 40. At the last position, 40, the thumb touches the end.
Thumb thumbOf(LONG len, LONG total, LONG visible, LONG pos) {
    Thumb t;
    len = std::max<LONG>(0, len);
    // Besides giving an empty thumb when all fits, this keeps the divisor total - visible below
    // above zero.
    if (total <= visible || total <= 0) return t;
    // never longer than the track, however short that is
    t.length =
        std::min(std::max<LONG>(static_cast<LONG>(static_cast<long long>(len) * visible / total),
                                kCnrMinThumb),
                 len);
    t.offset = static_cast<LONG>(static_cast<long long>(len - t.length) * pos / (total - visible));
    return t;
}

// The position for a thumb moved offset pels into its track; room is what
// the thumb can move, limit the largest position.
long long positionAt(LONG offset, LONG room, long long limit) {
    // The inverse of thumbOf's offset, rounded down: offset 40 with room 80 and limit 40 gives 20.
    // room must be above zero, which both callers check. The product is formed in 64 bits so that
    // long lists do not overflow it.
    return static_cast<long long>(std::clamp<LONG>(offset, 0, room)) * limit / room;
}

// The scroll limits and positions, and the columns side by side from each
// pane's scrolled left edge.
void placeColumns(const ContainerLayoutInput& in, ContainerLayout& l) {
    // Counting at least one visible row keeps maxTopRow on a real record: 30 records with 10
    // visible give 20.
    const size_t vis = static_cast<size_t>(std::max<LONG>(1, l.rowsVisible));
    l.maxTopRow = in.records > vis ? in.records - vis : 0;
    // Positions left too large by a resize or removal are limited in the layout only; the input is
    // not changed.
    l.topRow = std::min(in.topRow, l.maxTopRow);
    l.columns.resize(in.columns.size());
    for (int p = 0; p < l.panes; ++p) {
        // The full content width has to be known before the scroll limit, and that limit before
        // the columns can be placed.
        for (size_t i = l.paneColumns[p][0]; i < l.paneColumns[p][1]; ++i)
            l.contentWidth[p] += laidOutWidth(in.columns[i]);
        l.maxScroll[p] = std::max<LONG>(0, l.contentWidth[p] - widthOf(l.rows[p]));
        l.scroll[p] = std::clamp<LONG>(in.scroll[p], 0, l.maxScroll[p]);
        // Starts left of the pane when scrolled, so columns can lie partly or wholly outside it.
        LONG x = l.rows[p].xLeft - l.scroll[p];
        for (size_t i = l.paneColumns[p][0]; i < l.paneColumns[p][1]; ++i) {
            const LONG w = laidOutWidth(in.columns[i]);
            l.columns[i] = {p, x, x + w};
            x += w;
        }
    }
}

// The buttons and thumbs of the scroll bars; the vertical thumb runs from the top.
void placeScrollBars(ContainerLayout& l) {
    const RECTL& vb = l.vbar;
    l.vUp = {vb.xLeft, vb.yTop - kCnrScrollBar, vb.xRight, vb.yTop};
    l.vDown = {vb.xLeft, vb.yBottom, vb.xRight, vb.yBottom + kCnrScrollBar};
    const Thumb vt = thumbOf(l.vUp.yBottom - l.vDown.yTop, static_cast<LONG>(l.records),
                             l.rowsVisible, static_cast<LONG>(l.topRow));
    const LONG thumbTop = l.vUp.yBottom - vt.offset;
    l.vThumb = {vb.xLeft, thumbTop - vt.length, vb.xRight, thumbTop};
    for (int p = 0; p < l.panes; ++p) {
        const RECTL& hb = l.hbar[p];
        // The two arrow buttons count as present only if both fit side by side without
        // overlapping.
        l.hArrows[p] = widthOf(hb) >= 2 * kCnrScrollBar;
        l.hLeft[p] = {hb.xLeft, hb.yBottom, hb.xLeft + kCnrScrollBar, hb.yTop};
        l.hRight[p] = {hb.xRight - kCnrScrollBar, hb.yBottom, hb.xRight, hb.yTop};
        const Thumb ht = thumbOf(l.hRight[p].xLeft - l.hLeft[p].xRight, l.contentWidth[p],
                                 widthOf(l.rows[p]), l.scroll[p]);
        const LONG left = l.hLeft[p].xRight + ht.offset;
        l.hThumb[p] = {left, hb.yBottom, left + ht.length, hb.yTop};
    }
}

}  // namespace

ContainerLayout layoutContainer(const ContainerLayoutInput& in) {
    ContainerLayout l;
    l.rowHeight = in.rowHeight;
    l.records = in.records;
    l.window = {0, 0, in.cx, in.cy};
    const LONG x0 = 1, y0 = 1, x1 = in.cx - 1, y1 = in.cy - 1;  // inside the border
    LONG top = y1;
    // top moves down past each band in turn, so what follows sits directly under the title when
    // there is one.
    if (in.windowAttr & CA_CONTAINERTITLE) {
        l.title = {x0, top - (in.rowHeight + kCnrBandPad), x1, top};
        top = l.title.yBottom;
    }
    const LONG headH = (in.windowAttr & CA_DETAILSVIEWTITLES) ? in.rowHeight + kCnrBandPad : 0;
    const LONG rowsBottom = y0 + kCnrScrollBar;
    // In a very narrow window the right edge stops at the left one, so the panes get no negative
    // width.
    const LONG right = std::max(x0, x1 - kCnrScrollBar);
    l.vbar = {right, rowsBottom, x1, top - headH};
    l.corner = {right, y0, x1, rowsBottom};

    const size_t n = in.columns.size();
    const bool split = in.splitBar > 0 && in.leftColumns <= n;
    LONG edges[2][2] = {{x0, right}, {right, right}};  // left and right edge of each pane
    // Without a split the first pane takes columns 0 to n and the second an empty range.
    l.paneColumns[0][1] = l.paneColumns[1][0] = l.paneColumns[1][1] = n;
    if (split) {
        // The bar's position counts from the inside of the border. The inner max keeps the upper
        // limit from falling below the lower, which std::clamp does not allow.
        const LONG splitX =
            std::clamp<LONG>(x0 + in.splitBar, x0, std::max(x0, right - kCnrSplitWidth));
        l.panes = 2;
        l.split = {splitX, y0, splitX + kCnrSplitWidth, top};
        edges[0][1] = splitX;
        edges[1][0] = splitX + kCnrSplitWidth;
        l.paneColumns[0][1] = l.paneColumns[1][0] = in.leftColumns;
    }
    for (int p = 0; p < l.panes; ++p) {
        l.heads[p] = {edges[p][0], top - headH, edges[p][1], top};
        l.rows[p] = {edges[p][0], rowsBottom, edges[p][1], top - headH};
        l.hbar[p] = {edges[p][0], y0, edges[p][1], rowsBottom};
    }
    // Counts whole rows only: 100 pels with a row height of 16 give 6, and the part of a seventh
    // is left out.
    l.rowsVisible = std::max<LONG>(0, heightOf(l.rows[0]) / std::max<LONG>(1, in.rowHeight));

    placeColumns(in, l);
    placeScrollBars(l);
    return l;
}

// Signed arithmetic lets rows above topRow come out above the pane. With topRow 5 and height 16,
// row 7 starts 32 pels below the pane's top.
LONG rowTop(const ContainerLayout& l, size_t row) {
    return l.rows[0].yTop - (static_cast<LONG>(row) - static_cast<LONG>(l.topRow)) * l.rowHeight;
}

ContainerHit hitContainer(const ContainerLayout& l, LONG x, LONG y) {
    using P = ContainerPart;
    if (contains(l.split, x, y)) return {P::Split, 0, 0};
    if (contains(l.vbar, x, y)) {
        // Tests from both ends inward, so what remains is the thumb. A thumb of length 0 is
        // therefore never hit.
        if (y >= l.vUp.yBottom) return {P::VUp, 0, 0};
        if (y < l.vDown.yTop) return {P::VDown, 0, 0};
        if (y >= l.vThumb.yTop) return {P::VPageUp, 0, 0};
        if (y < l.vThumb.yBottom) return {P::VPageDown, 0, 0};
        return {P::VThumb, 0, 0};
    }
    for (int p = 0; p < l.panes; ++p) {
        if (contains(l.hbar[p], x, y)) {
            if (x < l.hLeft[p].xRight) return {P::HLeft, p, 0};
            if (x >= l.hRight[p].xLeft) return {P::HRight, p, 0};
            if (x < l.hThumb[p].xLeft) return {P::HPageLeft, p, 0};
            if (x >= l.hThumb[p].xRight) return {P::HPageRight, p, 0};
            return {P::HThumb, p, 0};
        }
        if (contains(l.rows[p], x, y)) {
            // Counts down from the topmost pel, yTop - 1: with yTop 100 and height 16, y 84 is
            // still the first row and y 83 the second. A point below the last record hits nothing.
            const size_t row = l.topRow + static_cast<size_t>((l.rows[p].yTop - 1 - y) /
                                                              std::max<LONG>(1, l.rowHeight));
            if (row < l.records) return {P::Row, p, row};
        }
    }
    return {};
}

size_t topRowForThumb(const ContainerLayout& l, LONG thumbTop) {
    const LONG room = (l.vUp.yBottom - l.vDown.yTop) - heightOf(l.vThumb);
    // With nothing to scroll the current position stays, and positionAt is spared a division by
    // zero.
    if (room <= 0 || l.maxTopRow == 0) return l.topRow;
    return static_cast<size_t>(
        positionAt(l.vUp.yBottom - thumbTop, room, static_cast<long long>(l.maxTopRow)));
}

LONG scrollForThumb(const ContainerLayout& l, int pane, LONG thumbLeft) {
    // Room is the track between the arrows less the thumb's own length, the same span thumbOf
    // used.
    const LONG room = (l.hRight[pane].xLeft - l.hLeft[pane].xRight) - widthOf(l.hThumb[pane]);
    if (room <= 0 || l.maxScroll[pane] == 0) return l.scroll[pane];
    return static_cast<LONG>(positionAt(thumbLeft - l.hLeft[pane].xRight, room, l.maxScroll[pane]));
}

LONG splitBarAt(const ContainerLayout& l, LONG splitLeft) {
    const LONG room = widthOf(l.window) - 2 - kCnrScrollBar - kCnrSplitWidth;  // inside the border
    // Subtracting the border pel undoes the offset that layoutContainer adds. A result of 0 makes
    // the next layout show a single pane.
    return std::clamp<LONG>(splitLeft - 1, 0, std::max<LONG>(0, room));
}

}  // namespace os2::controls
