/*
 * Turns a combo box's size, font height, item count and desktop position into rectangles for its
 * field, button and list. layoutCombo places the field before calling placeList, which hangs the
 * list from the field's bottom edge; the thumb and hit functions then work from the finished
 * ComboLayout. Nothing is kept between calls, so layout, count and top must belong together.
 * Values of y grow upwards, so the first row has the highest y.
 */
#include "pm/controls/combobox_layout.h"

#include "pm/controls/geometry.h"

#include <algorithm>

namespace os2::controls {
namespace {

constexpr LONG kFieldBorder = 2;  // the field's sunken edge
constexpr LONG kListBorder = 1;
constexpr LONG kTextPad = 2;

// The list window: as wide as the combo box at least, as many rows as fit up
// to kComboMaxRows, below the field or above the window.
void placeList(const ComboLayoutInput& in, ComboLayout& l) {
    // An empty list still gets one blank row.
    const size_t wanted = std::clamp<size_t>(in.items, 1, kComboMaxRows);
    const LONG frame = 2 * kListBorder;
    const LONG fieldBottom = in.origin.y + l.field.yBottom;
    const LONG windowTop = in.origin.y + in.cy;
    const LONG roomBelow = fieldBottom - in.desktop.yBottom;
    const LONG roomAbove = in.desktop.yTop - windowTop;
    const LONG need = LONG(wanted) * l.itemHeight + frame;
    // Below wins when the whole list fits there or above has no more room. For 8 rows of 16 pels
    // need is 130; with 100 pels below and 50 above, the list hangs below, cut to (100 - 2) / 16 =
    // 6 rows.
    l.below = roomBelow >= need || roomBelow >= roomAbove;
    const LONG room = l.below ? roomBelow : roomAbove;
    const size_t fit = size_t(std::max<LONG>(1, (room - frame) / l.itemHeight));
    l.rows = std::min(wanted, fit);
    l.scrolls = in.items > l.rows;

    const LONG height = LONG(l.rows) * l.itemHeight + frame;
    // The scroll bar adds to the width, so rows and scrolls must be settled first.
    LONG width = in.widestItem + 2 * kTextPad + frame + (l.scrolls ? kComboScrollBar : 0);
    // Capping the width at the desktop's lets the shifts that follow keep both edges on it.
    width = std::min(std::max(width, in.cx), in.desktop.xRight - in.desktop.xLeft);
    LONG x = std::min(in.origin.x, in.desktop.xRight - width);
    x = std::max(x, in.desktop.xLeft);
    const LONG y = l.below ? fieldBottom - height : windowTop;
    l.list = RECTL{x, y, x + width, y + height};

    const LONG right = width - kListBorder - (l.scrolls ? kComboScrollBar : 0);
    l.items = RECTL{kListBorder, kListBorder, right, height - kListBorder};
    if (l.scrolls) {
        const LONG x0 = right, x1 = width - kListBorder, y0 = kListBorder,
                   y1 = height - kListBorder;
        const LONG arrow = std::min(kComboScrollBar, (y1 - y0) / 2);
        l.lineUp = RECTL{x0, y1 - arrow, x1, y1};
        l.lineDown = RECTL{x0, y0, x1, y0 + arrow};
        l.track = RECTL{x0, y0 + arrow, x1, y1 - arrow};
    }
}

}  // namespace

ComboLayout layoutCombo(const ComboLayoutInput& in) {
    ComboLayout l;
    l.itemHeight = in.fontHeight + 2;
    const LONG fieldHeight = std::min(in.cy, in.fontHeight + 2 * kFieldBorder + 2);
    l.field = RECTL{0, in.cy - fieldHeight, in.cx, in.cy};
    const LONG buttonWidth =
        std::min(in.cx / 2, std::max(kComboScrollBar, fieldHeight - 2 * kFieldBorder));
    l.button = RECTL{in.cx - kFieldBorder - buttonWidth, l.field.yBottom + kFieldBorder,
                     in.cx - kFieldBorder, in.cy - kFieldBorder};
    l.text = RECTL{kFieldBorder + kTextPad, l.field.yBottom + kFieldBorder, l.button.xLeft - 1,
                   in.cy - kFieldBorder};
    placeList(in, l);
    return l;
}

RECTL comboItemRect(const ComboLayout& l, LONG top, LONG index) {
    const LONG row = index - top;
    if (row < 0 || row >= LONG(l.rows)) return RECTL{};
    const LONG yTop = l.items.yTop - row * l.itemHeight;
    return RECTL{l.items.xLeft, yTop - l.itemHeight, l.items.xRight, yTop};
}

// The thumb is to the track as the rows shown are to count. With 8 of 20 items on a 100 pel track
// it is 40 long; its 60 pels of travel stand for 12 steps, so top 3 puts it 15 below the track's
// top.
RECTL comboThumb(const ComboLayout& l, size_t count, LONG top) {
    if (!l.scrolls || count <= l.rows) return RECTL{};
    const LONG length = l.track.yTop - l.track.yBottom;
    const LONG thumb = std::clamp<LONG>(LONG((long long)length * LONG(l.rows) / LONG(count)),
                                        kComboMinThumb, length);
    const LONG range = LONG(count - l.rows);
    const LONG offset = LONG((long long)(length - thumb) * std::clamp<LONG>(top, 0, range) / range);
    return RECTL{l.track.xLeft, l.track.yTop - offset - thumb, l.track.xRight,
                 l.track.yTop - offset};
}

// The inverse of comboThumb, rounded to the nearest item: with 60 pels free and 12 steps, a thumb
// 15 below the track's top gives (15 * 12 + 30) / 60 = 3.
LONG comboTopForThumb(const ComboLayout& l, size_t count, LONG thumbTop) {
    if (!l.scrolls || count <= l.rows) return 0;
    const RECTL t = comboThumb(l, count, 0);
    const LONG free = (l.track.yTop - l.track.yBottom) - (t.yTop - t.yBottom);
    if (free <= 0) return 0;
    const LONG range = LONG(count - l.rows);
    const LONG offset = std::clamp<LONG>(l.track.yTop - thumbTop, 0, free);
    return LONG(((long long)offset * range + free / 2) / free);
}

ComboHit comboHitList(const ComboLayout& l, size_t count, LONG top, LONG x, LONG y) {
    if (contains(l.items, x, y)) {
        // Rows count downwards: with yTop 129 and rows of 16, y 128 to 113 is row 0 and y 112 is
        // row 1.
        const LONG index = top + (l.items.yTop - 1 - y) / l.itemHeight;
        if (index < LONG(count)) return {ComboPart::Item, index};
        return {};
    }
    if (!l.scrolls) return {};
    if (contains(l.lineUp, x, y)) return {ComboPart::LineUp, -1};
    if (contains(l.lineDown, x, y)) return {ComboPart::LineDown, -1};
    if (!contains(l.track, x, y)) return {};
    const RECTL t = comboThumb(l, count, top);
    if (y >= t.yTop) return {ComboPart::PageUp, -1};
    if (y < t.yBottom) return {ComboPart::PageDown, -1};
    return {ComboPart::Thumb, -1};
}

}  // namespace os2::controls
