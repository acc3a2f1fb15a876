// A region: disjoint rectangles (xRight and yTop exclusive).
#pragma once

#include <os2/os2def.h>

#include <cstddef>
#include <vector>

namespace os2::gpi {

inline bool rectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
RECTL rectIntersect(const RECTL& a, const RECTL& b);  // all zero when they do not overlap
RECTL rectOffset(const RECTL& r, LONG dx, LONG dy);
bool rectContains(const RECTL& r, LONG x, LONG y);

class Region {
public:
    Region() = default;
    explicit Region(const RECTL& r) { add(r); }

    const std::vector<RECTL>& rects() const { return rects_; }
    bool isEmpty() const { return rects_.empty(); }
    RECTL bounds() const;
    void clear() { rects_.clear(); }

    void add(const RECTL& r);  // union with one rectangle
    void unite(const Region& o);
    void intersectWith(const Region& o);
    void intersectWith(const RECTL& r);
    void subtract(const RECTL& r);
    void subtract(const Region& o);
    void exclusiveOr(const Region& o);
    void offset(LONG dx, LONG dy);
    bool intersects(const RECTL& r) const;

    // Replaces the rectangles by their bounding box when there are too many
    // (for update regions, where covering more is harmless).
    void simplify(std::size_t maxRects);

    // RGN_NULL, RGN_RECT or RGN_COMPLEX.
    LONG complexity() const;

private:
    std::vector<RECTL> rects_;
};

}  // namespace os2::gpi
