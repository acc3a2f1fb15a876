// Where a frame's controls and client go, worked out from its rectangle.
#include "pm/controls/frame_layout.h"

#include "pm/controls/geometry.h"

#include <os2/os2.h>

#include <algorithm>

namespace os2::controls {

FrameLayout layoutFrame(const RECTL& rc, const FrameMetrics& m, const FrameParts& parts) {
    FrameLayout l;
    const RECTL in = inset(rc, m.border, m.border);
    LONG top = in.yTop;
    if (parts.titleRow()) {
        const LONG h = m.titleBar;
        LONG left = in.xLeft, right = in.xRight;
        if (parts.sysMenu) {
            l.sysMenu = RECTL{left, top - h, left + h, top};
            left += h;
        }
        if (parts.minMax) {
            const LONG w = m.button * std::max(parts.buttons, 1);
            l.minMax = RECTL{right - w, top - h, right, top};
            right -= w;
        }
        if (parts.titleBar) l.titleBar = RECTL{left, top - h, right, top};
        top -= h;
    }
    if (parts.menu) {
        l.menu = RECTL{in.xLeft, top - parts.menuHeight, in.xRight, top};
        top -= parts.menuHeight;
    }
    LONG right = in.xRight, bottom = in.yBottom;
    if (parts.vertScroll) {
        right -= parts.vertScrollWidth;
        const LONG below = parts.horzScroll ? parts.horzScrollHeight : 0;
        l.vertScroll = RECTL{right, bottom + below, right + parts.vertScrollWidth, top};
    }
    if (parts.horzScroll) {
        l.horzScroll = RECTL{in.xLeft, bottom, right, bottom + parts.horzScrollHeight};
        bottom += parts.horzScrollHeight;
    }
    if (parts.client) l.client = RECTL{in.xLeft, bottom, right, top};
    return l;
}

ULONG borderEdgesAt(const RECTL& rc, const FrameMetrics& m, LONG x, LONG y) {
    const bool onBorder = x < rc.xLeft + m.border || x >= rc.xRight - m.border ||
                          y < rc.yBottom + m.border || y >= rc.yTop - m.border;
    if (!onBorder) return 0;
    // Along each edge the corner zones are as long as the title bar is high.
    const LONG corner = std::max<LONG>(m.titleBar, 2 * m.border);
    ULONG edges = 0;
    if (x < rc.xLeft + corner) edges |= TF_LEFT;
    if (x >= rc.xRight - corner) edges |= TF_RIGHT;
    if (y < rc.yBottom + corner) edges |= TF_BOTTOM;
    if (y >= rc.yTop - corner) edges |= TF_TOP;
    // A frame narrower or lower than two corner zones: the nearer edge moves.
    if ((edges & TF_LEFT) && (edges & TF_RIGHT))
        edges &= x - rc.xLeft < rc.xRight - 1 - x ? ~TF_RIGHT : ~TF_LEFT;
    if ((edges & TF_BOTTOM) && (edges & TF_TOP))
        edges &= y - rc.yBottom < rc.yTop - 1 - y ? ~TF_TOP : ~TF_BOTTOM;
    return edges;
}

POINTL minimumTrackSize(const FrameMetrics& m, bool titleRow) {
    const LONG cx = 2 * m.border + (titleRow ? 3 * m.titleBar + 2 * m.button : 16);
    const LONG cy = 2 * m.border + (titleRow ? m.titleBar : 0) + 8;
    return POINTL{cx, cy};
}

}  // namespace os2::controls
