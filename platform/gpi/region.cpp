/*
 * Represents an area as a list of rectangles that include their left and bottom edges but not
 * their right and top ones, and keeps them disjoint through each operation. Union and difference
 * both rest on cut, which splits a rectangle around another: add stores only the pieces not yet
 * covered, and subtract replaces each rectangle by what is left of it. Exclusive or is built from
 * these two. Nothing merges neighbours, so the list can grow until simplify trades it for its
 * bounding box.
 */
#include "gpi/region.h"

#include <os2/pmgpi.h>

#include <algorithm>

namespace os2::gpi {

RECTL rectIntersect(const RECTL& a, const RECTL& b) {
    const RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
                  std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    // Rectangles that do not meet would give inverted edges; all such results become the same zero
    // rectangle.
    if (rectEmpty(r)) return {0, 0, 0, 0};
    return r;
}

RECTL rectOffset(const RECTL& r, LONG dx, LONG dy) {
    return {r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

bool rectContains(const RECTL& r, LONG x, LONG y) {
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

namespace {

// Pieces of a that lie outside b (at most four).
void cut(const RECTL& a, const RECTL& b, std::vector<RECTL>& out) {
    const RECTL i = rectIntersect(a, b);
    if (rectEmpty(i)) {
        out.push_back(a);
        return;
    }
    // The strips above and below take the full width of a, and the side pieces only the height of
    // the overlap, so no corner is covered twice. Cutting (3, 3)-(6, 6) out of (0, 0)-(10, 10)
    // leaves areas 40, 30, 9 and 12, which is 100 less 9.
    if (a.yTop > i.yTop) out.push_back({a.xLeft, i.yTop, a.xRight, a.yTop});
    if (i.yBottom > a.yBottom) out.push_back({a.xLeft, a.yBottom, a.xRight, i.yBottom});
    if (i.xLeft > a.xLeft) out.push_back({a.xLeft, i.yBottom, i.xLeft, i.yTop});
    if (a.xRight > i.xRight) out.push_back({i.xRight, i.yBottom, a.xRight, i.yTop});
}

}  // namespace

RECTL Region::bounds() const {
    if (rects_.empty()) return {0, 0, 0, 0};
    RECTL b = rects_.front();
    for (const RECTL& r : rects_) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

// Each existing rectangle is cut out of what remains of r, so overlapping additions keep the list
// disjoint.
void Region::add(const RECTL& r) {
    if (rectEmpty(r)) return;
    std::vector<RECTL> pieces{r};
    std::vector<RECTL> next;
    for (const RECTL& existing : rects_) {
        next.clear();
        for (const RECTL& p : pieces) cut(p, existing, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::unite(const Region& o) {
    for (const RECTL& r : o.rects_) add(r);
}

void Region::intersectWith(const RECTL& r) {
    std::vector<RECTL> out;
    for (const RECTL& a : rects_) {
        const RECTL i = rectIntersect(a, r);
        if (!rectEmpty(i)) out.push_back(i);
    }
    rects_.swap(out);
}

// Keeps the overlap of each pair. As both lists are disjoint, so are the results, but their number
// can reach the product of the two sizes.
void Region::intersectWith(const Region& o) {
    std::vector<RECTL> out;
    for (const RECTL& a : rects_)
        for (const RECTL& b : o.rects_) {
            const RECTL i = rectIntersect(a, b);
            if (!rectEmpty(i)) out.push_back(i);
        }
    rects_.swap(out);
}

void Region::subtract(const RECTL& r) {
    if (rectEmpty(r) || rects_.empty()) return;
    std::vector<RECTL> out;
    out.reserve(rects_.size() + 4);
    for (const RECTL& a : rects_) cut(a, r, out);
    rects_.swap(out);
}

void Region::subtract(const Region& o) {
    for (const RECTL& r : o.rects_) subtract(r);
}

void Region::exclusiveOr(const Region& o) {
    // Works on copies because b must be reduced by the original region, not by one already
    // changed. The two differences share no point, so unite adds b whole.
    Region a = *this;
    a.subtract(o);
    Region b = o;
    b.subtract(*this);
    a.unite(b);
    *this = std::move(a);
}

void Region::offset(LONG dx, LONG dy) {
    for (RECTL& r : rects_) r = rectOffset(r, dx, dy);
}

bool Region::intersects(const RECTL& r) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECTL& e) { return !rectEmpty(rectIntersect(e, r)); });
}

void Region::simplify(std::size_t maxRects) {
    if (rects_.size() <= maxRects) return;
    const RECTL b = bounds();
    // The bounding box also covers the gaps between the rectangles, so the region may grow here
    // but never loses a point.
    rects_.assign(1, b);
}

LONG Region::complexity() const {
    if (rects_.empty()) return RGN_NULL;
    return rects_.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

}  // namespace os2::gpi
