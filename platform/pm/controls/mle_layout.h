// Where the parts of a multi-line entry field go: the border, the text area,
// the two scroll bars with their arrows and thumbs; which lines show at a
// scroll position; the x of a byte in a line and the byte at an x. Pure
// functions of small inputs, so they are tested with tables and no windows.
#pragma once

#include <os2/os2def.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace os2::controls {

// The advance of every byte of the font and the tab stop interval, in pels.
struct MleGlyphs {
    std::array<LONG, 256> advance{};
    LONG tabStop = 64;
};

// Width of a line of text; tabs move to the next multiple of the tab stop.
LONG lineWidth(std::string_view line, const MleGlyphs& g);
// x of the left edge of byte `offset` of the line (offset may be its length).
LONG xOfOffset(std::string_view line, size_t offset, const MleGlyphs& g);
// The boundary between bytes nearest to x (0 .. line length).
size_t offsetAtX(std::string_view line, LONG x, const MleGlyphs& g);

struct MleLayoutInput {
    LONG cx = 0, cy = 0;   // window size
    bool border = false;   // MLS_BORDER
    bool vscroll = false;  // MLS_VSCROLL
    bool hscroll = false;  // MLS_HSCROLL
    LONG barSize = 16;     // thickness of a scroll bar (SV_CXVSCROLL)
    LONG lineHeight = 16;
    size_t lineCount = 1;
    LONG contentWidth = 0;  // widest line, pels
    size_t topLine = 0;     // asked scroll position: first line shown
    LONG xOffset = 0;       // and pels scrolled to the left
};

// One scroll bar: the arrow at its start (up or left), the one at its end
// (down or right), the track between them and the thumb on it. Empty
// rectangles where the bar is too short for a part.
struct MleScrollBar {
    RECTL bar{}, less{}, more{}, track{}, thumb{};
    bool enabled = false;  // there is somewhere to scroll to
};

struct MleLayout {
    RECTL window{};
    RECTL text{};    // where lines are drawn (inside border and margin)
    RECTL corner{};  // the square where both bars meet
    MleScrollBar vbar, hbar;
    size_t topLine = 0;  // scroll position, clamped
    LONG xOffset = 0;
    size_t maxTopLine = 0;
    LONG maxXOffset = 0;
    size_t fullLines = 0;   // lines that fit whole
    size_t drawnLines = 0;  // lines that show at least in part
};

inline constexpr LONG kMleBorder = 2;  // the sunken edge of MLS_BORDER
inline constexpr LONG kMleMargin = 2;  // between the edge and the text
inline constexpr LONG kMleMinThumb = 8;

MleLayout layoutMle(const MleLayoutInput& in);

enum class MlePart {
    None,
    Text,
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    VThumb,
    LineLeft,
    LineRight,
    PageLeft,
    PageRight,
    HThumb
};

MlePart hitMle(const MleLayout& l, LONG x, LONG y);

// The scroll position a thumb dragged to start `thumbStart` (pels from the
// track's start: the top for the vertical bar, the left for the other)
// stands for, of a range 0 .. maxPosition.
LONG positionFromThumb(const MleScrollBar& bar, bool vertical, LONG thumbStart, LONG maxPosition);
// Where the thumb starts, pels from the track's start (as above).
LONG thumbOffset(const MleScrollBar& bar, bool vertical);

}  // namespace os2::controls
