// Lines, boxes, pels, arcs, and the Win* fills.
#include "gpi/gpi_error.h"
#include "gpi/ps.h"
#include "gpi/shapes.h"

#include <os2/pmgpi.h>

#include <algorithm>
#include <cmath>

namespace os2::gpi {
namespace {

// Draws lines, boxes, single pels, arcs and filled regions with a space's current attributes.
// CanvasAccess supplies the canvas, the clip and the touched area, and its px and py turn the
// space's coordinates into columns and rows. Shapes given by points, such as boxes, include both
// corners, while rectangles and regions leave out their right and top edges, which is why the
// conversions differ by one. Lines start at the current position and move it; boxes and arcs use
// it and leave it in place. Without a canvas the drawing calls still succeed.
void lineTo(PresentationSpace& ps, CanvasAccess& ca, const POINTL& to) {
    if (ca.valid()) {
        drawLine(ca.canvas(), ca.clip(), ca.px(ps.position.x), ca.py(ps.position.y), ca.px(to.x),
                 ca.py(to.y), foreground(ps), foregroundMix(ps), ps.lineStyle, false, ca.touched());
    }
    // The position moves even if nothing could be drawn, so later lines and queries see the same
    // path either way.
    ps.position = to;
}

// The outline of a box without rounding: each pixel once.
void boxOutline(CanvasAccess& ca, LONG x0, LONG y0, LONG x1, LONG y1, uint32_t color, LONG mix) {
    AreaPaint p;
    p.fg = color;
    p.fgMix = mix;
    const Canvas& c = ca.canvas();
    // The left, top and bottom values name pels on the outline, while r is one past the right
    // edge.
    const int l = ca.px(x0), r = ca.px(x1) + 1, top = ca.py(y1), bottom = ca.py(y0);
    fillRect(c, ca.clip(), {l, top, r, top + 1}, p, ca.touched());
    // A box one row high has the same top and bottom. Drawing that row twice would undo itself
    // under a mix such as XOR.
    if (bottom != top) fillRect(c, ca.clip(), {l, bottom, r, bottom + 1}, p, ca.touched());
    // The sides cover just the rows between top and bottom, so the corners are not drawn again.
    // With rows 0 to 9, the sides take rows 1 to 8.
    if (bottom - top > 1) {
        fillRect(c, ca.clip(), {l, top + 1, l + 1, bottom}, p, ca.touched());
        // A box one column wide has a single side.
        if (r - 1 != l) fillRect(c, ca.clip(), {r - 1, top + 1, r, bottom}, p, ca.touched());
    }
}

// Shared by GpiBox and GpiFullArc, which treat DRO_OUTLINEFILL as a fill followed by an outline.
bool validControl(LONG control) {
    return control == DRO_FILL || control == DRO_OUTLINE || control == DRO_OUTLINEFILL;
}

// Serves both WinFillRect and WinInvertRect. Inverting ignores the colour and combines each pixel
// with 0xFFFFFF by XOR, so 0x123456 becomes 0xEDCBA9 and a second call restores it.
bool fillRectWithColor(PresentationSpace& ps, const RECTL& rc, LONG color, bool invert) {
    std::optional<uint32_t> rgb =
        invert ? std::optional<uint32_t>(0xFFFFFF) : ps.colors.resolve(color, false);
    if (!rgb) {
        reportError(err::kInvalidColorAttr);
        return false;
    }
    // Corners are not sorted here: an empty or reversed rectangle draws nothing and counts as
    // success. The colour is checked earlier, so a bad one fails even then.
    if (rc.xRight <= rc.xLeft || rc.yTop <= rc.yBottom) return true;
    CanvasAccess ca(ps);
    if (!ca.valid()) return true;
    AreaPaint a;
    a.fg = *rgb;
    a.fgMix = invert ? FM_XOR : FM_OVERPAINT;
    // The top edge is excluded, so the first row is that of yTop - 1, and the row of yBottom is
    // included by adding one. A rectangle with y from 0 to 10 fills ten rows, those of y 0 to 9.
    const PixelRect r{ca.px(rc.xLeft), ca.py(rc.yTop - 1), ca.px(rc.xRight), ca.py(rc.yBottom) + 1};
    fillRect(ca.canvas(), ca.clip(), r, a, ca.touched());
    return true;
}

}  // namespace
}  // namespace os2::gpi

using namespace os2::gpi;

extern "C" {

BOOL GpiMove(HPS hps, PPOINTL pptl) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        ps.position = *pptl;
        // A line begun after a move starts its dash pattern from the first step; lineTo does not
        // reset it, so joined lines are not forced to start over.
        ps.lineStyle.phase = 0;
        return BOOL(TRUE);
    });
}

// Being the same as GpiMove, this also restarts the dash pattern.
BOOL GpiSetCurrentPosition(HPS hps, PPOINTL pptl) { return GpiMove(hps, pptl); }

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        *pptl = ps.position;
        return BOOL(TRUE);
    });
}

LONG GpiLine(HPS hps, PPOINTL pptl) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        lineTo(ps, ca, *pptl);
        return LONG(GPI_OK);
    });
}

LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptl) {
    if (lCount < 0 || (lCount > 0 && !aptl)) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        // Each point is the end of one line and the start of the next, and the first line starts
        // at the current position, so three points give three lines. A count of 0 draws nothing
        // and succeeds.
        for (LONG i = 0; i < lCount; ++i) lineTo(ps, ca, aptl[i]);
        return LONG(GPI_OK);
    });
}

// The current position and the given point are opposite corners, in any order. The position itself
// does not change.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptl, LONG lHRound, LONG lVRound) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    if (!validControl(lControl)) {
        reportError(err::kInvalidBoxControl);
        return GPI_ERROR;
    }
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        if (!ca.valid()) return LONG(GPI_OK);
        const LONG x0 = std::min(ps.position.x, pptl->x), x1 = std::max(ps.position.x, pptl->x);
        const LONG y0 = std::min(ps.position.y, pptl->y), y1 = std::max(ps.position.y, pptl->y);
        // Rounding needs both a horizontal and a vertical size; if either is 0 the corners are
        // square.
        const bool rounded = lHRound != 0 && lVRound != 0;
        const uint32_t line = foreground(ps);
        const LONG mix = foregroundMix(ps);
        if (!rounded) {
            if (lControl == DRO_FILL || lControl == DRO_OUTLINEFILL) {
                // Both corners belong to the box, so one is added at the right and at the bottom:
                // from (0, 0) to (9, 9) is 10 by 10 pels.
                const PixelRect r{ca.px(x0), ca.py(y1), ca.px(x1) + 1, ca.py(y0) + 1};
                fillRect(ca.canvas(), ca.clip(), r, areaPaint(ps, ca), ca.touched());
            }
            // The outline comes after the fill, which covers the border pels too and would
            // otherwise hide it.
            if (lControl == DRO_OUTLINE || lControl == DRO_OUTLINEFILL)
                boxOutline(ca, x0, y0, x1, y1, line, mix);
        } else {
            // Fill and outline use the same spans, so their edges agree.
            const std::vector<Span> spans = roundedBoxSpans(x0, y0, x1, y1, lHRound, lVRound);
            if (lControl == DRO_FILL || lControl == DRO_OUTLINEFILL)
                fillSpans(ca, spans, areaPaint(ps, ca));
            if (lControl == DRO_OUTLINE || lControl == DRO_OUTLINEFILL)
                outlineSpans(ca, spans, line, mix);
        }
        return LONG(GPI_OK);
    });
}

LONG GpiSetPel(HPS hps, PPOINTL pptl) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        if (ca.valid())
            setPixel(ca.canvas(), ca.clip(), ca.px(pptl->x), ca.py(pptl->y), foreground(ps),
                     foregroundMix(ps), ca.touched());
        return LONG(GPI_OK);
    });
}

LONG GpiQueryPel(HPS hps, PPOINTL pptl) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return CLR_ERROR;
    }
    return withPS(hps, LONG(CLR_ERROR), [&](PresentationSpace& ps) -> LONG {
        CanvasAccess ca(ps);
        if (!ca.valid()) return CLR_NOINDEX;
        const int x = ca.px(pptl->x), y = ca.py(pptl->y);
        // The pixel is read straight from the row, so the coordinates must be inside the canvas.
        // The clip is not consulted: a clipped pel can still be read.
        if (x < 0 || y < 0 || x >= ca.canvas().width || y >= ca.canvas().height) {
            reportError(err::kInvalidCoordinate);
            return CLR_ERROR;
        }
        // The canvas holds colours, not indexes, so the answer is the table entry closest to the
        // pixel.
        return ps.colors.nearestIndex(ca.canvas().row(y)[x]);
    });
}

BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcp) {
    if (!parcp) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        // The values are stored unchecked; GpiFullArc deals with a set that encloses no area.
        ps.arc = *parcp;
        return BOOL(TRUE);
    });
}

BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcp) {
    if (!parcp) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        *parcp = ps.arc;
        return BOOL(TRUE);
    });
}

// Draws the ellipse that the arc parameters describe around the current position, scaled by the
// multiplier.
LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
    if (!validControl(lControl)) {
        reportError(err::kInvalidArcControl);
        return GPI_ERROR;
    }
    if (fxMultiplier < 0) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        if (!ca.valid()) return LONG(GPI_OK);
        // The multiplier has 16 fraction bits, so 0x18000 is 1.5 and an lP of 10 becomes 15.
        const double m = fxMultiplier / 65536.0;
        const ARCPARAMS& a = ps.arc;
        const std::vector<Span> spans =
            ellipseSpans(ps.position.x, ps.position.y, a.lP * m, a.lQ * m, a.lR * m, a.lS * m);
        if (spans.empty()) {
            // Degenerate: a line through the centre.
            const double vx =
                (std::abs(a.lP) + std::abs(a.lS) >= std::abs(a.lR) + std::abs(a.lQ) ? a.lP : a.lR) *
                m;
            // Uses the same test as vx, so both parts come from one vector: (lP, lS) or (lR, lQ),
            // whichever has the larger sum of absolute values, with a tie going to the first. The
            // line runs from the centre minus this vector to the centre plus it.
            const double vy =
                (std::abs(a.lP) + std::abs(a.lS) >= std::abs(a.lR) + std::abs(a.lQ) ? a.lS : a.lQ) *
                m;
            const POINTL c = ps.position;
            // A fresh style is used in place of the space's own, so the current line type does not
            // affect this line. It is drawn whatever the control value, even for a fill.
            LineStyle solid;
            drawLine(ca.canvas(), ca.clip(), ca.px(c.x - LONG(std::lround(vx))),
                     ca.py(c.y - LONG(std::lround(vy))), ca.px(c.x + LONG(std::lround(vx))),
                     ca.py(c.y + LONG(std::lround(vy))), foreground(ps), foregroundMix(ps), solid,
                     false, ca.touched());
            return LONG(GPI_OK);
        }
        if (lControl == DRO_FILL || lControl == DRO_OUTLINEFILL)
            fillSpans(ca, spans, areaPaint(ps, ca));
        if (lControl == DRO_OUTLINE || lControl == DRO_OUTLINEFILL)
            outlineSpans(ca, spans, foreground(ps), foregroundMix(ps));
        return LONG(GPI_OK);
    });
}

LONG GpiPaintRegion(HPS hps, HRGN hrgn) {
    auto rgn = Objects::get().find<Region>(hrgn);
    if (!rgn) {
        reportError(err::kInvalidHrgn);
        return GPI_ERROR;
    }
    // The region is copied before the space is entered, and the painting works from that copy.
    const Region copy = *rgn;
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        CanvasAccess ca(ps);
        if (!ca.valid()) return LONG(GPI_OK);
        const AreaPaint paint = areaPaint(ps, ca);
        for (const RECTL& rc : copy.rects()) {
            // Region rectangles leave out their top and right edges, so the rows are found as in
            // fillRectWithColor.
            const PixelRect r{ca.px(rc.xLeft), ca.py(rc.yTop - 1), ca.px(rc.xRight),
                              ca.py(rc.yBottom) + 1};
            fillRect(ca.canvas(), ca.clip(), r, paint, ca.touched());
        }
        return LONG(GPI_OK);
    });
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
    if (!prcl) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        return BOOL(fillRectWithColor(ps, *prcl, lColor, false));
    });
}

BOOL WinInvertRect(HPS hps, PRECTL prcl) {
    if (!prcl) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        // The 0 is a placeholder; the colour is not looked at when inverting.
        return BOOL(fillRectWithColor(ps, *prcl, 0, true));
    });
}

}  // extern "C"
