// Rectangles and directions of the controls' layouts and painting. The
// controls use the API's RECTL throughout, with xRight and yTop exclusive.
#pragma once

#include <os2/os2def.h>

namespace os2::controls {

// Directions in window coordinates.
enum class Direction { Left, Right, Up, Down };

inline LONG widthOf(const RECTL& r) { return r.xRight - r.xLeft; }
inline LONG heightOf(const RECTL& r) { return r.yTop - r.yBottom; }
inline bool isEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
inline bool contains(const RECTL& r, LONG x, LONG y) {
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// The rectangle r made smaller by dx, dy on each side.
inline RECTL inset(const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight - dx, r.yTop - dy};
}

}  // namespace os2::controls
