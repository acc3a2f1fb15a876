/*
 * Works out where the parts of a notebook go for a given window size, style and set of tab
 * metrics. Placement is done in one canonical frame, with major tabs at high u, minor tabs at low
 * v and back pages stepping toward both; the style only selects the transpose and mirrors that
 * carry results into the window. The page comes first, then the two tab strips are fitted beside
 * it, and the status line and buttons are placed last, directly in window coordinates. Nothing is
 * kept between calls: scroll positions arrive in the input and leave, corrected, in the strips.
 */
#include "pm/controls/notebook_layout.h"

#include <algorithm>
#include <utility>

namespace os2::controls {

namespace {

constexpr LONG kMargin = 2;     // around everything
constexpr LONG kSheetStep = 2;  // offset of one back page from the next
constexpr LONG kSheets = 4;     // back pages drawn
constexpr LONG kBand = kSheetStep * kSheets;
constexpr LONG kArrowExtent = 16;     // tab scroll arrows along the strip
constexpr LONG kSpiralOverhang = 10;  // rings left of the page edge
constexpr LONG kSpiralInset = 13;     // rings on the page
constexpr LONG kSolidInset = 9;

// Keeps the left and bottom edges and collapses an inverted rectangle to zero size, so a tiny
// window gives empty areas.
RECTL ordered(RECTL r) {
    if (r.xRight < r.xLeft) r.xRight = r.xLeft;
    if (r.yTop < r.yBottom) r.yTop = r.yBottom;
    return r;
}

// A horizontal difference decides first, and equal points give Down.
Direction directionOf(POINTL from, POINTL to) {
    if (to.x > from.x) return Direction::Right;
    if (to.x < from.x) return Direction::Left;
    return to.y > from.y ? Direction::Up : Direction::Down;
}

// Slot j of a strip [lo, hi) filled from its low or high end.
std::pair<LONG, LONG> slot(LONG lo, LONG hi, bool fromHigh, LONG extent, size_t j) {
    const LONG off = static_cast<LONG>(j) * extent;
    // In [0, 100) with extent 20, slot 1 is [60, 80) from the high end and [20, 40) from the low
    // end.
    if (fromHigh) return {hi - off - extent, hi - off};
    return {lo + off, lo + off + extent};
}

// The arrows take the end opposite the first tab, cut short if the strip is shorter than they are.
std::pair<LONG, LONG> arrowSlot(LONG lo, LONG hi, bool fromHigh) {
    if (fromHigh) return {lo, std::min(hi, lo + kArrowExtent)};
    return {std::max(lo, hi - kArrowExtent), hi};
}

}  // namespace

// The first matching flag wins; with none set, major tabs are right and back pages bottom right.
// Only half of the corner counts: top or bottom for tabs at the sides, left or right for tabs at
// the top or bottom.
Orientation orientationOf(ULONG style) {
    enum Side { R, L, T, B };
    Side majors = R;
    if (style & BKS_MAJORTABRIGHT)
        majors = R;
    else if (style & BKS_MAJORTABLEFT)
        majors = L;
    else if (style & BKS_MAJORTABTOP)
        majors = T;
    else if (style & BKS_MAJORTABBOTTOM)
        majors = B;
    bool bottom = true, right = true;  // the corner of the back pages
    if (style & BKS_BACKPAGESBR) {
    } else if (style & BKS_BACKPAGESBL) {
        right = false;
    } else if (style & BKS_BACKPAGESTR) {
        bottom = false;
    } else if (style & BKS_BACKPAGESTL) {
        bottom = false;
        right = false;
    }
    Orientation o;
    switch (majors) {
    case R: o = {false, false, !bottom}; break;
    case L: o = {false, true, !bottom}; break;
    // Transposing turns canonical right into the window's top, because y grows upward, so bottom
    // tabs need mirrorY and top tabs do not.
    case B: o = {true, right, true}; break;
    case T: o = {true, right, false}; break;
    }
    return o;
}

// Transposes before mirroring, because the mirrors use window extents. Mirroring also exchanges
// the low and high edges: with cx_ 100, [10, 30) becomes [70, 90).
RECTL Mapper::rect(const RECTL& c) const {
    LONG x0 = c.xLeft, x1 = c.xRight, y0 = c.yBottom, y1 = c.yTop;
    if (o_.transpose) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (o_.mirrorX) {
        const LONG a = cx_ - x1, b = cx_ - x0;
        x0 = a;
        x1 = b;
    }
    if (o_.mirrorY) {
        const LONG a = cy_ - y1, b = cy_ - y0;
        y0 = a;
        y1 = b;
    }
    return RECTL{x0, y0, x1, y1};
}

// Maps a single pel rather than an edge, hence the extra 1: with cx_ 100, pel 10 mirrors to 89,
// the last pel inside [70, 90).
POINTL Mapper::pel(LONG u, LONG v) const {
    LONG x = o_.transpose ? v : u;
    LONG y = o_.transpose ? u : v;
    if (o_.mirrorX) x = cx_ - 1 - x;
    if (o_.mirrorY) y = cy_ - 1 - y;
    return POINTL{x, y};
}

TabStrip fitTabStrip(size_t n, LONG preferred, LONG minimum, LONG available, LONG arrowExtent,
                     size_t first, size_t ensure) {
    TabStrip s;
    preferred = std::max<LONG>(1, preferred);
    // preferred must already be at least 1 here, or the clamp bounds would cross.
    minimum = std::clamp<LONG>(minimum, 1, preferred);
    s.extent = preferred;
    if (n == 0) return s;
    const LONG count = static_cast<LONG>(n);
    if (count * preferred <= available) {
        s.count = n;
    } else if (count * minimum <= available) {
        s.extent = available / count;
        s.count = n;
    } else {
        s.arrows = true;
        // With 10 tabs, preferred 30, minimum 20 and 150 available, arrows of 16 leave 134, so 6
        // tabs show at extent 22. At least one tab is kept even when there is no room for it.
        const LONG room = std::max<LONG>(0, available - arrowExtent);
        s.count = static_cast<size_t>(std::clamp<LONG>(room / minimum, 1, count));
        s.extent = std::clamp<LONG>(room / static_cast<LONG>(s.count), minimum, preferred);
    }
    // Pulls a stale scroll position back so that the strip has no empty slots at its end.
    s.first = std::min(first, n - s.count);
    // Scrolls only as far as needed: with 6 shown from 0, ensuring tab 8 makes 3 the first. An
    // index of n or more asks for nothing.
    if (ensure < n) {
        if (ensure < s.first)
            s.first = ensure;
        else if (ensure >= s.first + s.count)
            s.first = ensure + 1 - s.count;
    }
    return s;
}

NotebookLayout layoutNotebook(const NotebookLayoutInput& in) {
    NotebookLayout l;
    l.orient = orientationOf(in.style);
    const Mapper map(l.orient, std::max<LONG>(in.cx, 0), std::max<LONG>(in.cy, 0));
    const LONG W = map.width(), H = map.height();
    const bool t = l.orient.transpose;
    const NotebookMetrics& m = in.metrics;
    const LONG majorPerp = t ? m.majorTab.cy : m.majorTab.cx;
    const LONG majorAlong = t ? m.majorTab.cx : m.majorTab.cy;
    const LONG minorPerp = t ? m.minorTab.cx : m.minorTab.cy;
    const LONG minorAlong = t ? m.minorTab.cy : m.minorTab.cx;
    const bool spiral = (in.style & BKS_SPIRALBIND) != 0;

    // The top page in the canonical frame.
    const LONG pu0 = kMargin + (spiral ? kSpiralOverhang : 0);
    const LONG pu1 = std::max(pu0, W - kMargin - majorPerp - kBand);
    const LONG pv0 = kMargin + minorPerp + kBand;
    const LONG pv1 = std::max(pv0, H - kMargin);
    l.pageCanonical = RECTL{pu0, pv0, pu1, pv1};
    l.page = map.rect(l.pageCanonical);
    // Farthest sheet first, so painting them in order and the page last leaves the nearer ones on
    // top.
    for (LONG k = kSheets; k >= 1; --k) {
        const LONG d = k * kSheetStep;
        l.sheets.push_back(map.rect(RECTL{pu0 + d, pv0 - d, pu1 + d, pv1 - d}));
    }
    const LONG inset = spiral ? kSpiralInset : kSolidInset;
    // Like pageCanonical, this stays in canonical coordinates and must be mapped before use in the
    // window.
    l.binding = spiral ? RECTL{kMargin, pv0, pu0 + inset, pv1} : RECTL{pu0, pv0, pu0 + 6, pv1};

    // Major tabs beside the farthest back page, minor tabs below it.
    const LONG majorU0 = pu1 + kBand;
    const LONG majorLo = pv0 - kBand, majorHi = pv1 - kBand;
    // Finds which way falling v runs in the window. If that is down or right, filling starts at
    // the high end, so the first major tab is at the top or left in every orientation.
    const Direction majorDefault = directionOf(map.pel(majorU0, 1), map.pel(majorU0, 0));
    const bool majorFromHigh = !(majorDefault == Direction::Up || majorDefault == Direction::Left);
    const LONG minorLo = pu0 + inset, minorHi = pu1 + kBand;
    const LONG minorV1 = pv0 - kBand, minorV0 = minorV1 - minorPerp;
    const Direction minorDefault = directionOf(map.pel(0, minorV0), map.pel(1, minorV0));
    const bool minorFromHigh = minorDefault == Direction::Up || minorDefault == Direction::Left;

    // Tabs one above the other may lose height down to the text's; tabs side
    // by side keep their width, which the text needs.
    const LONG majorMin = t ? majorAlong : std::max<LONG>(8, m.fontHeight + 4);
    l.majorStrip =
        fitTabStrip(in.majors, majorAlong, majorMin, majorHi - majorLo, kArrowExtent, in.majorFirst,
                    in.ensureSelectedShown ? in.majorSelected : static_cast<size_t>(-1));
    // Minimum equals preferred, so minor tabs never shrink; they either all fit or get arrows.
    l.minorStrip = fitTabStrip(in.minors, minorAlong, minorAlong, minorHi - minorLo, kArrowExtent,
                               in.minorFirst,
                               in.ensureSelectedShown ? in.minorSelected : static_cast<size_t>(-1));

    for (size_t j = 0; j < l.majorStrip.count; ++j) {
        auto [v0, v1] = slot(majorLo, majorHi, majorFromHigh, l.majorStrip.extent, j);
        l.majorTabs.push_back(map.rect(RECTL{majorU0, v0, majorU0 + majorPerp, v1}));
        // The bridge spans the back pages between the selected tab and the page, overlapping the
        // page by one pel. It is left unset while that tab is scrolled out.
        if (l.majorStrip.first + j == in.majorSelected)
            l.majorBridge = map.rect(RECTL{pu1 - 1, v0, majorU0, v1 - 1});
    }
    if (l.majorStrip.arrows) {
        auto [v0, v1] = arrowSlot(majorLo, majorHi, majorFromHigh);
        const LONG mid = majorU0 + majorPerp / 2;
        // The back arrow is the half nearer the page, the forward arrow the outer half.
        l.majorArrowBack = map.rect(RECTL{majorU0, v0, mid, v1});
        l.majorArrowForward = map.rect(RECTL{mid, v0, majorU0 + majorPerp, v1});
    }
    for (size_t j = 0; j < l.minorStrip.count; ++j) {
        auto [u0, u1] = slot(minorLo, minorHi, minorFromHigh, l.minorStrip.extent, j);
        l.minorTabs.push_back(map.rect(RECTL{u0, minorV0, u1, minorV1}));
        if (l.minorStrip.first + j == in.minorSelected)
            l.minorBridge = map.rect(RECTL{u0, minorV1, u1 - 1, pv0 + 1});
    }
    if (l.minorStrip.arrows) {
        auto [u0, u1] = arrowSlot(minorLo, minorHi, minorFromHigh);
        const LONG mid = minorV0 + minorPerp / 2;
        l.minorArrowBack = map.rect(RECTL{u0, mid, u1, minorV1});
        l.minorArrowForward = map.rect(RECTL{u0, minorV0, u1, mid});
    }
    l.majorForward = t ? Direction::Right : Direction::Down;
    l.minorForward = t ? Direction::Down : Direction::Right;

    // Status line and page buttons along the bottom of the page's inside.
    const RECTL content = ordered(map.rect(ordered(RECTL{pu0 + inset, pv0 + 2, pu1 - 3, pv1 - 3})));
    const LONG bw = std::max<LONG>(0, m.pageButton.cx), bh = std::max<LONG>(0, m.pageButton.cy);
    const LONG statusH = std::max(m.fontHeight + 4, bh + 4);
    const LONG by = content.yBottom + (statusH - bh) / 2;
    l.forwardButton = RECTL{content.xRight - bw, by, content.xRight, by + bh};
    l.backButton = RECTL{l.forwardButton.xLeft - 1 - bw, by, l.forwardButton.xLeft - 1, by + bh};
    // Shrinks to zero width when the buttons use up the content's width.
    l.status = ordered(
        RECTL{content.xLeft, content.yBottom, l.backButton.xLeft - 4, content.yBottom + statusH});
    l.pageWindow =
        ordered(RECTL{content.xLeft, content.yBottom + statusH + 1, content.xRight, content.yTop});
    return l;
}

// Lays out a trial window large enough that no clamp on the page applies, then measures the gaps
// around pageWindow. Tab counts do not affect these gaps.
PageInsets pageInsets(ULONG style, const NotebookMetrics& metrics) {
    NotebookLayoutInput in;
    in.style = style;
    in.cx = in.cy = 4000;
    in.metrics = metrics;
    const NotebookLayout l = layoutNotebook(in);
    return PageInsets{l.pageWindow.xLeft, l.pageWindow.yBottom, in.cx - l.pageWindow.xRight,
                      in.cy - l.pageWindow.yTop};
}

}  // namespace os2::controls
