// Convex shapes as rows of spans: ellipses and rounded boxes, filled or
// outlined so that every pixel is drawn once.
#pragma once

#include "gpi/ps.h"

#include <vector>

namespace os2::gpi {

// One row, PS coordinates, both ends included; rows follow one another.
struct Span {
    LONG y;
    LONG l;
    LONG r;
};

// The ellipse that the unit circle becomes under x = p*cos + r*sin,
// y = s*cos + q*sin, around (cx, cy).
std::vector<Span> ellipseSpans(LONG cx, LONG cy, double p, double q, double r, double s);
// Box with corners (x0, y0) and (x1, y1) included, corner ellipse axes
// hRound x vRound.
std::vector<Span> roundedBoxSpans(LONG x0, LONG y0, LONG x1, LONG y1, LONG hRound, LONG vRound);

void fillSpans(CanvasAccess& ca, const std::vector<Span>& spans, const AreaPaint& paint);
void outlineSpans(CanvasAccess& ca, const std::vector<Span>& spans, uint32_t color, LONG mix);

}  // namespace os2::gpi
