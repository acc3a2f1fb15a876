// Where a frame's controls and client go, which edges of its sizing border
// lie under a point and how small it may be made: pure functions of the
// frame's rectangle, its metrics and the controls it has.
#pragma once

#include "pm/controls/frame.h"

#include <os2/os2def.h>

namespace os2::controls {

// The frame controls a frame has, and the sizes they take that are not
// frame metrics.
struct FrameParts {
    bool sysMenu = false;
    bool titleBar = false;
    bool minMax = false;
    int buttons = 0;  // FCF_MINBUTTON and FCF_MAXBUTTON among the creation flags
    bool menu = false;
    LONG menuHeight = 0;
    bool vertScroll = false;
    LONG vertScrollWidth = 0;
    bool horzScroll = false;
    LONG horzScrollHeight = 0;
    bool client = false;

    bool titleRow() const { return sysMenu || titleBar || minMax; }
};

// Rectangles in frame coordinates; those of absent parts are left empty.
struct FrameLayout {
    RECTL sysMenu{};
    RECTL minMax{};
    RECTL titleBar{};
    RECTL menu{};
    RECTL vertScroll{};
    RECTL horzScroll{};
    RECTL client{};
};

// The layout of a frame of rectangle rc (frame coordinates).
FrameLayout layoutFrame(const RECTL& rc, const FrameMetrics& m, const FrameParts& parts);

// The TF_* edges of the sizing border of rc under (x, y), 0 when the point
// is inside the border.
ULONG borderEdgesAt(const RECTL& rc, const FrameMetrics& m, LONG x, LONG y);

// The smallest size moving an edge leaves a frame.
POINTL minimumTrackSize(const FrameMetrics& m, bool titleRow);

}  // namespace os2::controls
