// A region: disjoint rectangles (xRight and yTop exclusive).
#pragma once

#include <os2/os2def.h>

#include <vector>

namespace os2::gpi {

class Region {
public:
    Region() = default;
    explicit Region(const RECTL& r) { add(r); }

    static bool empty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
    static RECTL intersect(const RECTL& a, const RECTL& b);

    const std::vector<RECTL>& rects() const { return rects_; }
    bool isEmpty() const { return rects_.empty(); }
    RECTL bounds() const;

    void add(const RECTL& r);  // union with one rectangle
    void unite(const Region& o);
    void intersectWith(const Region& o);
    void intersectWith(const RECTL& r);
    void subtract(const RECTL& r);
    void subtract(const Region& o);
    void exclusiveOr(const Region& o);
    void offset(LONG dx, LONG dy);

    // RGN_NULL, RGN_RECT or RGN_COMPLEX.
    LONG complexity() const;

private:
    std::vector<RECTL> rects_;
};

}  // namespace os2::gpi
