// Where the parts of a combo box go: the entry (or selection) field and the
// drop-down button at the top of its window, and the list that drops down
// as a window of its own on the desktop - below the field, or above it when
// the desktop has no room below - with a scroll bar when it cannot show
// every item at once. Pure functions of a small input, tested with tables.
#pragma once

#include <os2/os2def.h>

#include <cstddef>

namespace os2::controls {

inline constexpr size_t kComboMaxRows = 8;   // rows of a list before it scrolls
inline constexpr LONG kComboScrollBar = 14;  // the list's scroll bar, and the button's least width
inline constexpr LONG kComboMinThumb = 6;

struct ComboLayoutInput {
    LONG cx = 0, cy = 0;   // the combo box window
    LONG fontHeight = 14;  // ascent + descent of its font
    size_t items = 0;
    LONG widestItem = 0;  // pels of the widest item's text
    RECTL desktop{};
    POINTL origin{};  // the window's lower-left corner on the desktop
};

struct ComboLayout {
    // combo box window coordinates
    RECTL field{};   // the field with its border
    RECTL text{};    // the text inside it
    RECTL button{};  // the drop-down button
    // the list, when dropped down
    RECTL list{};       // its window, in desktop coordinates
    bool below = true;  // it hangs below the field
    size_t rows = 1;    // items shown at once
    LONG itemHeight = 16;
    // list window coordinates
    RECTL items{};  // where the rows go
    bool scrolls = false;
    RECTL lineUp{}, lineDown{}, track{};  // the scroll bar, empty when it does not scroll
};

ComboLayout layoutCombo(const ComboLayoutInput& in);

// The row of item `index` in the list when `top` is the first shown (list
// window coordinates); empty when it is not shown.
RECTL comboItemRect(const ComboLayout& l, LONG top, LONG index);

// The thumb of the list's scroll bar for `count` items from `top`.
RECTL comboThumb(const ComboLayout& l, size_t count, LONG top);
// The first item shown when the thumb's top edge is at y.
LONG comboTopForThumb(const ComboLayout& l, size_t count, LONG thumbTop);

enum class ComboPart { None, Item, LineUp, LineDown, PageUp, PageDown, Thumb };
struct ComboHit {
    ComboPart part = ComboPart::None;
    LONG index = -1;  // Item: the item under the point
};
// What lies at (x, y) of the list window.
ComboHit comboHitList(const ComboLayout& l, size_t count, LONG top, LONG x, LONG y);

}  // namespace os2::controls
