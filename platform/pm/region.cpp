/*
 * Does arithmetic on rectangles and on regions kept as lists of them, where an empty list is the
 * empty region. Adding first cuts away what is already covered, so the rectangles of a region
 * never overlap, and subtracting and intersecting keep it that way. Both adding and subtracting
 * rest on one helper that splits a rectangle around another. Right and top edges are exclusive, so
 * neighbours that share an edge do not intersect.
 */
#include "pm/region.h"

#include <algorithm>

namespace os2::pm {

RECTL rectIntersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    // Every empty result becomes all zeros, so no inverted edges reach the callers.
    if (rectEmpty(r)) return RECTL{0, 0, 0, 0};
    return r;
}

RECTL rectOffset(const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

bool rectContains(const RECTL& r, LONG x, LONG y) {
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

namespace {

// Appends the parts of a that lie outside b.
void subtractInto(const RECTL& a, const RECTL& b, std::vector<RECTL>& out) {
    RECTL i = rectIntersect(a, b);
    if (rectEmpty(i)) {
        out.push_back(a);
        return;
    }
    // The bottom and top strips take the full width, the left and right ones only the height of
    // the overlap, so the pieces never overlap. Cutting 3,3 to 6,6 out of 0,0 to 10,10 leaves 0,0
    // to 10,3; 0,6 to 10,10; 0,3 to 3,6 and 6,3 to 10,6.
    if (a.yBottom < i.yBottom) out.push_back(RECTL{a.xLeft, a.yBottom, a.xRight, i.yBottom});
    if (i.yTop < a.yTop) out.push_back(RECTL{a.xLeft, i.yTop, a.xRight, a.yTop});
    if (a.xLeft < i.xLeft) out.push_back(RECTL{a.xLeft, i.yBottom, i.xLeft, i.yTop});
    if (i.xRight < a.xRight) out.push_back(RECTL{i.xRight, i.yBottom, a.xRight, i.yTop});
}

}  // namespace

RECTL Region::bounds() const {
    if (rects_.empty()) return RECTL{0, 0, 0, 0};
    RECTL b = rects_.front();
    for (const RECTL& r : rects_) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

void Region::add(const RECTL& r) {
    if (rectEmpty(r)) return;
    std::vector<RECTL> pieces{r};
    std::vector<RECTL> next;
    for (const RECTL& e : rects_) {
        next.clear();
        for (const RECTL& p : pieces) subtractInto(p, e, next);
        pieces.swap(next);
        // Nothing is left of r, so it was covered already and the region stays unchanged.
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::add(const Region& other) {
    for (const RECTL& r : other.rects_) add(r);
}

void Region::subtract(const RECTL& r) {
    if (rectEmpty(r) || rects_.empty()) return;
    std::vector<RECTL> out;
    out.reserve(rects_.size() + 4);
    for (const RECTL& e : rects_) subtractInto(e, r, out);
    rects_.swap(out);
}

void Region::subtract(const Region& other) {
    for (const RECTL& r : other.rects_) subtract(r);
}

void Region::intersect(const RECTL& r) {
    std::vector<RECTL> out;
    for (const RECTL& e : rects_) {
        RECTL i = rectIntersect(e, r);
        if (!rectEmpty(i)) out.push_back(i);
    }
    rects_.swap(out);
}

void Region::intersect(const Region& other) {
    std::vector<RECTL> out;
    // Each list is free of overlaps, so the pairwise intersections are too.
    for (const RECTL& e : rects_)
        for (const RECTL& f : other.rects_) {
            RECTL i = rectIntersect(e, f);
            if (!rectEmpty(i)) out.push_back(i);
        }
    rects_.swap(out);
}

void Region::offset(LONG dx, LONG dy) {
    for (RECTL& r : rects_) r = rectOffset(r, dx, dy);
}

bool Region::intersects(const RECTL& r) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECTL& e) { return !rectEmpty(rectIntersect(e, r)); });
}

// Too many rectangles are replaced by their bounding box, which may add area: 0,0 to 1,1 and 9,9
// to 10,10 with a limit of 1 become 0,0 to 10,10.
void Region::simplify(size_t maxRects) {
    if (rects_.size() <= maxRects) return;
    RECTL b = bounds();
    rects_.assign(1, b);
}

}  // namespace os2::pm
