/*
 * Turns ellipses and rounded boxes into lists of row spans in PS coordinates, then paints such
 * lists through a CanvasAccess. The builders touch no canvas, so either list can go to the fill or
 * the outline painter. The outline painter compares each row with the rows before and after it, so
 * a list must hold adjacent rows in order of y.
 */
#include "gpi/shapes.h"

#include <algorithm>
#include <cmath>

namespace os2::gpi {

std::vector<Span> ellipseSpans(LONG cx, LONG cy, double p, double q, double r, double s) {
    std::vector<Span> spans;
    const double det = p * q - r * s;
    const double ymax = std::sqrt(s * s + q * q);
    const double a = q * q + s * s;
    if (std::fabs(det) < 1e-9 || a < 1e-12) return spans;
    const LONG rows = LONG(std::floor(ymax + 1e-9));
    for (LONG dy = -rows; dy <= rows; ++dy) {
        const double y = double(dy);
        // Solves a*x*x + b*x + c = 0 for the two edges of the row. A circle with p = q = 5 at y =
        // 3 has a = 25, b = 0, c = -400, so x = -4 and 4.
        const double b = -2.0 * y * (q * r + s * p);
        const double c = y * y * (r * r + p * p) - det * det;
        double disc = b * b - 4 * a * c;
        if (disc < 0) {
            // At the tips rounding can push a zero discriminant slightly below zero; such a row is
            // kept as a tangent point.
            if (disc < -1e-6 * (b * b + 1)) continue;
            disc = 0;
        }
        const double root = std::sqrt(disc);
        const double x0 = (-b - root) / (2 * a), x1 = (-b + root) / (2 * a);
        spans.push_back({cy + dy, cx + LONG(std::lround(x0)), cx + LONG(std::lround(x1))});
    }
    return spans;
}

std::vector<Span> roundedBoxSpans(LONG x0, LONG y0, LONG x1, LONG y1, LONG hRound, LONG vRound) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const double rx = std::min(std::abs(hRound) / 2.0, (x1 - x0) / 2.0);
    const double ry = std::min(std::abs(vRound) / 2.0, (y1 - y0) / 2.0);
    std::vector<Span> spans;
    spans.reserve(size_t(y1 - y0 + 1));
    for (LONG y = y0; y <= y1; ++y) {
        double inset = 0;
        if (rx > 0 && ry > 0) {
            double d = 0;
            if (y > y1 - ry)
                d = y - (y1 - ry);
            else if (y < y0 + ry)
                d = (y0 + ry) - y;
            if (d > 0) {
                // With ry = rx = 3 the outermost row has t = 1 and inset 3, the next t = 2/3 and
                // inset 0.76, rounded to 1.
                const double t = std::min(1.0, d / ry);
                inset = rx - rx * std::sqrt(std::max(0.0, 1 - t * t));
            }
        }
        const LONG in = LONG(std::lround(inset));
        spans.push_back({y, x0 + in, x1 - in});
    }
    return spans;
}

void fillSpans(CanvasAccess& ca, const std::vector<Span>& spans, const AreaPaint& paint) {
    for (const Span& s : spans) {
        // Rounding can cross the ends: x 0 to 5 with rx = 2.5 gives l = 3, r = 2 at the tip.
        if (s.r < s.l) continue;
        const int y = ca.py(s.y);
        fillSpan(ca.canvas(), ca.clip(), y, ca.px(s.l), ca.px(s.r) + 1, paint, ca.touched());
    }
}

void outlineSpans(CanvasAccess& ca, const std::vector<Span>& spans, uint32_t color, LONG mix) {
    AreaPaint paint;
    paint.fg = color;
    paint.fgMix = mix;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        if (s.r < s.l) continue;
        LONG leftEnd = s.r, rightStart = s.l;  // whole row by default
        if (i > 0 && i + 1 < spans.size()) {
            const Span& a = spans[i - 1];
            const Span& b = spans[i + 1];
            // The left run reaches to just before the neighbour that starts farther in, which
            // keeps the outline connected: l = 0 beside rows starting at 3 and 0 draws 0 to 2.
            leftEnd = std::min(s.r, std::max(s.l, std::max(a.l, b.l) - 1));
            rightStart = std::max(s.l, std::min(s.r, std::min(a.r, b.r) + 1));
        }
        const int y = ca.py(s.y);
        // Runs that meet are drawn as one, since a pixel painted twice would cancel itself under
        // an XOR mix.
        if (leftEnd + 1 >= rightStart) {
            fillSpan(ca.canvas(), ca.clip(), y, ca.px(s.l), ca.px(s.r) + 1, paint, ca.touched());
        } else {
            fillSpan(ca.canvas(), ca.clip(), y, ca.px(s.l), ca.px(leftEnd) + 1, paint,
                     ca.touched());
            fillSpan(ca.canvas(), ca.clip(), y, ca.px(rightStart), ca.px(s.r) + 1, paint,
                     ca.touched());
        }
    }
}

}  // namespace os2::gpi
