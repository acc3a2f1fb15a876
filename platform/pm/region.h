// A region as a list of disjoint rectangles (xRight/yTop exclusive).
#pragma once

#include <os2/os2def.h>

#include <vector>

namespace os2::pm {

inline bool rectEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
RECTL rectIntersect(const RECTL& a, const RECTL& b);
RECTL rectOffset(const RECTL& r, LONG dx, LONG dy);
bool rectContains(const RECTL& r, LONG x, LONG y);

class Region {
public:
    Region() = default;
    explicit Region(const RECTL& r) { add(r); }

    bool empty() const { return rects_.empty(); }
    const std::vector<RECTL>& rects() const { return rects_; }
    RECTL bounds() const;
    void clear() { rects_.clear(); }

    void add(const RECTL& r);
    void add(const Region& other);
    void subtract(const RECTL& r);
    void subtract(const Region& other);
    void intersect(const RECTL& r);
    void intersect(const Region& other);
    void offset(LONG dx, LONG dy);
    bool intersects(const RECTL& r) const;

    // Replaces the rectangles by their bounding box when there are too many
    // (for update regions, where covering more is harmless).
    void simplify(size_t maxRects);

private:
    std::vector<RECTL> rects_;
};

}  // namespace os2::pm
