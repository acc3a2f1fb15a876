// Where the parts of a container's details view go: the title band, the
// headings and rows of one pane or of two beside a split bar, the columns,
// the scroll bars with their buttons and thumbs, and how far each scrolls.
// Pure functions of a small input, so that they are tested without windows.
#pragma once

#include "pm/controls/geometry.h"

#include <os2/os2.h>

#include <cstddef>
#include <vector>

namespace os2::controls {

inline constexpr LONG kCnrScrollBar = 16;  // scroll bar thickness, and the length of its buttons
inline constexpr LONG kCnrSplitWidth = 5;  // split bar thickness
inline constexpr LONG kCnrCellPad = 6;     // text inset on each side of a cell (and its separator)
inline constexpr LONG kCnrMinThumb = 10;
inline constexpr LONG kCnrBandPad = 6;  // title band and headings: a row and this much
inline constexpr size_t kCnrNoSplit = static_cast<size_t>(-1);

struct ContainerColumn {
    LONG textWidth = 0;    // the widest of its heading and its cells
    ULONG fixedWidth = 0;  // FIELDINFO cxWidth; 0: as wide as its text
};

struct ContainerLayoutInput {
    LONG cx = 0, cy = 0;   // window size
    ULONG windowAttr = 0;  // CNRINFO flWindowAttr (CA_CONTAINERTITLE, CA_DETAILSVIEWTITLES)
    LONG rowHeight = 16;
    std::vector<ContainerColumn> columns;  // display order
    size_t leftColumns = kCnrNoSplit;      // columns left of the split bar; kCnrNoSplit: one pane
    LONG splitBar = 0;  // CNRINFO xVertSplitbar, from the inner left edge; <= 0: one pane
    size_t records = 0;
    size_t topRow = 0;        // first row shown
    LONG scroll[2] = {0, 0};  // how far each pane is scrolled to the left, in pels
};

struct ColumnPlace {
    int pane = 0;
    LONG x0 = 0, x1 = 0;  // scrolled, window coordinates; x1 - 1 is the separator's column
};

struct ContainerLayout {
    RECTL window{};           // all of it, border included
    RECTL title{};            // empty without CA_CONTAINERTITLE
    RECTL heads[2]{};         // headings per pane, empty without CA_DETAILSVIEWTITLES
    RECTL rows[2]{};          // row area per pane
    RECTL split{};            // the split bar, empty with one pane
    RECTL vbar{}, hbar[2]{};  // scroll bars (hbar per pane)
    RECTL corner{};           // below the vertical bar
    // Arrow buttons and thumbs. Buttons may overlap on a short bar; a thumb is
    // empty when everything is in view but keeps its place in the track.
    RECTL vUp{}, vDown{}, vThumb{};
    RECTL hLeft[2]{}, hRight[2]{}, hThumb[2]{};
    bool hArrows[2] = {false, false};  // the bar is long enough for its buttons and thumb

    int panes = 1;
    std::vector<ColumnPlace> columns;  // per column of the input
    size_t paneColumns[2][2] = {};     // [pane] = {first, end} column index
    LONG contentWidth[2] = {0, 0};     // all columns of a pane side by side

    LONG rowHeight = 16;
    LONG rowsVisible = 0;  // whole rows in the row area
    size_t records = 0;
    // The scroll positions of the input kept within their limits.
    size_t topRow = 0, maxTopRow = 0;
    LONG scroll[2] = {0, 0}, maxScroll[2] = {0, 0};
};

ContainerLayout layoutContainer(const ContainerLayoutInput& in);

// Top edge of row (a record index) in the row area; rows above the first
// shown lie above it.
LONG rowTop(const ContainerLayout& l, size_t row);

enum class ContainerPart {
    None,
    Row,
    VUp,
    VDown,
    VPageUp,
    VPageDown,
    VThumb,
    HLeft,
    HRight,
    HPageLeft,
    HPageRight,
    HThumb,
    Split
};

struct ContainerHit {
    ContainerPart part = ContainerPart::None;
    int pane = 0;    // 0 left (or only), 1 right
    size_t row = 0;  // for ContainerPart::Row
};

ContainerHit hitContainer(const ContainerLayout& l, LONG x, LONG y);

// Dragging: the top row that puts the vertical thumb's top edge at thumbTop,
// the scroll position that puts a pane's thumb's left edge at thumbLeft;
// the position unchanged when the thumb cannot move.
size_t topRowForThumb(const ContainerLayout& l, LONG thumbTop);
LONG scrollForThumb(const ContainerLayout& l, int pane, LONG thumbLeft);
// The xVertSplitbar that puts the split bar's left edge at splitLeft.
LONG splitBarAt(const ContainerLayout& l, LONG splitLeft);

}  // namespace os2::controls
