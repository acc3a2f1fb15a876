// Where the parts of a notebook go: the top page and the back pages, the
// binding, the major and minor tab strips (with scroll arrows when the tabs
// do not fit), the status line, the page buttons and the page window.
//
// The layout is worked out in one canonical frame - major tabs on the right,
// minor tabs along the bottom, binding on the left - and mapped onto the
// style's real edges by transposing and mirroring (Orientation). The status
// line and the page buttons always sit at the bottom of the page.
#pragma once

#include "pm/controls/geometry.h"

#include <os2/os2.h>

#include <cstddef>
#include <vector>

namespace os2::controls {

struct Orientation {
    bool transpose = false;  // canonical u is window y (major tabs at top or bottom)
    bool mirrorX = false;
    bool mirrorY = false;
};

// From the BKS_MAJORTAB* and BKS_BACKPAGES* bits.
Orientation orientationOf(ULONG style);

// Maps canonical coordinates (u, v) of an area cx x cy (window coordinates)
// onto it.
class Mapper {
public:
    Mapper(Orientation o, LONG cx, LONG cy) : o_(o), cx_(cx), cy_(cy) {}
    LONG width() const { return o_.transpose ? cy_ : cx_; }   // canonical extent along u
    LONG height() const { return o_.transpose ? cx_ : cy_; }  // canonical extent along v
    // Rectangles have exclusive right/top edges in both frames.
    RECTL rect(const RECTL& c) const;
    // A pel (u, v) of the canonical frame.
    POINTL pel(LONG u, LONG v) const;

private:
    Orientation o_;
    LONG cx_, cy_;
};

// One row or column of tabs.
struct TabStrip {
    LONG extent = 0;   // of each tab along the strip
    size_t first = 0;  // first tab shown
    size_t count = 0;  // tabs shown
    bool arrows = false;
};

// Fits n tabs of the preferred extent into available pels: all of them at
// the preferred extent, else all of them made smaller down to minimum, else
// as many as fit at the minimum with room for the scroll arrows
// (arrowExtent), starting at first and moved so that tab ensure (npos: no
// such tab) is among them.
TabStrip fitTabStrip(size_t n, LONG preferred, LONG minimum, LONG available, LONG arrowExtent,
                     size_t first, size_t ensure);

struct NotebookMetrics {
    SIZEL majorTab{80, 24};  // BKM_SETDIMENSIONS: width and height of one tab
    SIZEL minorTab{80, 24};
    SIZEL pageButton{16, 16};
    LONG fontHeight = 14;  // ascender + descender of the notebook's font
};

struct NotebookLayoutInput {
    ULONG style = 0;
    LONG cx = 0, cy = 0;
    NotebookMetrics metrics;
    size_t majors = 0;  // major tabs
    size_t minors = 0;  // minor tabs of the section on top
    size_t majorSelected = static_cast<size_t>(-1);
    size_t minorSelected = static_cast<size_t>(-1);
    size_t majorFirst = 0;  // scroll position of the strips
    size_t minorFirst = 0;
    bool ensureSelectedShown = true;  // move the strips to show the selected tabs
};

struct NotebookLayout {
    Orientation orient;
    RECTL page{};               // the top page with its outline
    RECTL pageCanonical{};      // the same in the canonical frame
    std::vector<RECTL> sheets;  // the back pages, farthest first
    RECTL binding{};            // canonical frame: the area of the binding
    RECTL pageWindow{};         // where page windows go (BKM_CALCPAGERECT)
    RECTL status{};             // status line text
    RECTL backButton{}, forwardButton{};

    TabStrip majorStrip, minorStrip;
    std::vector<RECTL> majorTabs;  // of the tabs majorStrip.first ...
    std::vector<RECTL> minorTabs;
    RECTL majorArrowBack{}, majorArrowForward{};  // empty without arrows
    RECTL minorArrowBack{}, minorArrowForward{};
    Direction majorForward = Direction::Down;  // where the later tabs lie
    Direction minorForward = Direction::Right;
    RECTL majorBridge{}, minorBridge{};  // joins the selected tab to the page
};

NotebookLayout layoutNotebook(const NotebookLayoutInput& in);

// Gaps between the notebook window and its page window on each side; the
// same for every size of the window (BKM_CALCPAGERECT both ways).
struct PageInsets {
    LONG left = 0, bottom = 0, right = 0, top = 0;
};
PageInsets pageInsets(ULONG style, const NotebookMetrics& metrics);

}  // namespace os2::controls
