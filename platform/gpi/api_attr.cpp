// Attributes of a presentation space: colours, mixes, patterns, line
// types, colour tables, and clipping.
#include "gpi/gpi_error.h"
#include "gpi/pattern.h"
#include "gpi/ps.h"

#include <os2/pmgpi.h>

#include <algorithm>

namespace os2::gpi {
namespace {

// Stores and reports the attributes a presentation space draws with, loads its colour table, and
// builds the regions that clip it. A setter checks its value first and stores it inside withPS, so
// a refused value leaves the previous one in force. Clip calls change the space's own userClip and
// then call invalidateClip, because the pixel clip list got from clipFor depends on it. Region
// handles live in the Objects table; a region set as the clip is copied, so the two go their own
// ways afterwards.
bool validMix(LONG m, bool background) {
    if (m >= FM_DEFAULT && m <= FM_ONE && m != 3) return true;
    return background && (m == BM_SRCTRANSPARENT || m == BM_DESTTRANSPARENT);
}

// Turns a line type into a repeating bit mask and its period. The lists hold run lengths that
// alternate between drawn and skipped steps, drawn first: {8, 3, 1, 3} sets bits 0 to 7 and bit
// 11, giving 0x8FF with a length of 15. The drawn runs must end within 32 steps, or the shift
// leaves the word.
uint32_t lineStyleBits(LONG type, int& length) {
    // One bit per step, from bit 0.
    auto runs = [&](std::initializer_list<int> on_off) {
        uint32_t bits = 0;
        int pos = 0;
        bool on = true;
        for (int n : on_off) {
            for (int i = 0; i < n; ++i, ++pos)
                if (on) bits |= 1u << pos;
            on = !on;
        }
        length = pos;
        return bits;
    };
    // Solid and invisible lines return without calling runs, so the period needs a value
    // beforehand; a mask of all ones or all zeros repeats correctly at 32.
    length = 32;
    switch (type) {
    case LINETYPE_DOT: return runs({1, 2});
    case LINETYPE_SHORTDASH: return runs({4, 4});
    case LINETYPE_DASHDOT: return runs({8, 3, 1, 3});
    case LINETYPE_DOUBLEDOT: return runs({1, 2, 1, 4});
    case LINETYPE_LONGDASH: return runs({12, 4});
    case LINETYPE_DASHDOUBLEDOT: return runs({8, 3, 1, 3, 1, 3});
    case LINETYPE_INVISIBLE: return 0;
    case LINETYPE_ALTERNATE: return runs({1, 1});
    // LINETYPE_DEFAULT and the solid type arrive here and draw each step.
    default: return 0xFFFFFFFF;
    }
}

// Gives the clip calls their return value. A space without a user clip counts as one rectangle,
// since clipping then leaves the whole space open.
LONG clipComplexity(PresentationSpace& ps) {
    if (!ps.userClip) return RGN_RECT;
    return ps.userClip->complexity();
}

// The region a clip call starts from: the user clip, or the whole space.
Region& userClip(PresentationSpace& ps) {
    // An unset clip means no limit, but intersecting or subtracting needs a real region to work
    // on, so one is made on first use and kept in the space.
    if (!ps.userClip) {
        Region r;
        // The bounds stop at 0x3FFFFFFF so that the width, 0x7FFFFFFE, still fits a signed 32-bit
        // number.
        r.add({-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
        ps.userClip = r;
    }
    return *ps.userClip;
}

// Accepts the corners in either order, so that {10, 20, 5, 0} becomes {5, 0, 10, 20}. The region
// calls below rely on this for rectangles that come from the caller.
RECTL normalized(const RECTL& r) {
    return {std::min(r.xLeft, r.xRight), std::min(r.yBottom, r.yTop), std::max(r.xLeft, r.xRight),
            std::max(r.yBottom, r.yTop)};
}

}  // namespace
}  // namespace os2::gpi

using namespace os2::gpi;

extern "C" {

BOOL GpiSetColor(HPS hps, LONG lColor) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // What counts as valid depends on the colour table now loaded, which is why
        // GpiCreateLogColorTable checks the stored colours again.
        if (!ps.colors.valid(lColor)) {
            reportError(err::kInvalidColorAttr);
            return FALSE;
        }
        ps.color = lColor;
        return TRUE;
    });
}

// Returns the value as it was set, so CLR_DEFAULT comes back as CLR_DEFAULT and not as the colour
// it resolves to.
LONG GpiQueryColor(HPS hps) {
    return withPS(hps, LONG(CLR_ERROR), [](PresentationSpace& ps) { return ps.color; });
}

BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        if (!ps.colors.valid(lColor)) {
            reportError(err::kInvalidColorAttr);
            return FALSE;
        }
        ps.backColor = lColor;
        return TRUE;
    });
}

LONG GpiQueryBackColor(HPS hps) {
    return withPS(hps, LONG(CLR_ERROR), [](PresentationSpace& ps) { return ps.backColor; });
}

BOOL GpiSetMix(HPS hps, LONG lMixMode) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // False keeps out the two transparent modes, which are accepted for the background alone.
        if (!validMix(lMixMode, false)) {
            reportError(err::kInvalidMixAttr);
            return FALSE;
        }
        ps.mix = lMixMode;
        return TRUE;
    });
}

LONG GpiQueryMix(HPS hps) {
    return withPS(hps, LONG(FM_ERROR), [](PresentationSpace& ps) { return ps.mix; });
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // BM_SRCTRANSPARENT and BM_DESTTRANSPARENT pass here; they take effect in block transfers,
        // where blitOptions reads backMix.
        if (!validMix(lMixMode, true)) {
            reportError(err::kInvalidMixAttr);
            return FALSE;
        }
        ps.backMix = lMixMode;
        return TRUE;
    });
}

LONG GpiQueryBackMix(HPS hps) {
    return withPS(hps, LONG(BM_ERROR), [](PresentationSpace& ps) { return ps.backMix; });
}

BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        if (!isValidPattern(lPatternSymbol)) {
            reportError(err::kInvalidPatternAttr);
            return FALSE;
        }
        ps.pattern = lPatternSymbol;
        return TRUE;
    });
}

LONG GpiQueryPattern(HPS hps) {
    return withPS(hps, LONG(PATSYM_ERROR), [](PresentationSpace& ps) { return ps.pattern; });
}

BOOL GpiSetLineType(HPS hps, LONG lLineType) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        if (lLineType < LINETYPE_DEFAULT || lLineType > LINETYPE_ALTERNATE) {
            reportError(err::kInvalidLineTypeAttr);
            return FALSE;
        }
        ps.lineType = lLineType;
        // The type is kept for queries and the mask for drawing, so both must change together. The
        // phase goes back to 0 to start the new pattern at its first step.
        ps.lineStyle.bits = lineStyleBits(lLineType, ps.lineStyle.length);
        ps.lineStyle.phase = 0;
        return TRUE;
    });
}

LONG GpiQueryLineType(HPS hps) {
    return withPS(hps, LONG(LINETYPE_ERROR), [](PresentationSpace& ps) { return ps.lineType; });
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // A failed load returns before the stored colours are looked at, so they keep their
        // values.
        if (!ps.colors.load(flOptions, lFormat, lStart, lCount, alTable)) {
            reportError(err::kInvalidColorFormat);
            return FALSE;
        }
        // Attributes that no longer name a colour fall back to the defaults.
        if (!ps.colors.valid(ps.color)) ps.color = CLR_DEFAULT;
        if (!ps.colors.valid(ps.backColor)) ps.backColor = CLR_DEFAULT;
        return TRUE;
    });
}

// The options argument is ignored. An index without a colour in the table is an error and is not
// replaced by a default.
LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex) {
    return withPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
        auto rgb = ps.colors.resolve(lColorIndex);
        if (!rgb) {
            reportError(err::kInvalidColorIndex);
            return GPI_ALTERROR;
        }
        return LONG(*rgb);
    });
}

LONG GpiQueryColorIndex(HPS hps, ULONG, LONG lRgbColor) {
    return withPS(hps, LONG(GPI_ALTERROR), [&](PresentationSpace& ps) -> LONG {
        // The range is tested while the value is still signed; the cast below would turn a
        // negative one into a large colour.
        if (lRgbColor < 0 || lRgbColor > 0xFFFFFF) {
            reportError(err::kInvalidColorAttr);
            return GPI_ALTERROR;
        }
        return ps.colors.nearestIndex(uint32_t(lRgbColor));
    });
}

// ---------------------------------------------------------------- clipping

LONG GpiIntersectClipRectangle(HPS hps, PRECTL prcl) {
    if (!prcl) {
        reportError(err::kParameterOutOfRange);
        return RGN_ERROR;
    }
    return withPS(hps, LONG(RGN_ERROR), [&](PresentationSpace& ps) {
        // With no clip set, the region starts as the whole space, so the first call leaves just
        // the given rectangle.
        userClip(ps).intersectWith(normalized(*prcl));
        ps.invalidateClip();
        return clipComplexity(ps);
    });
}

// Cuts a hole in the clip. Without an earlier clip the result is the whole space less the
// rectangle, which takes more than one rectangle to describe.
LONG GpiExcludeClipRectangle(HPS hps, PRECTL prcl) {
    if (!prcl) {
        reportError(err::kParameterOutOfRange);
        return RGN_ERROR;
    }
    return withPS(hps, LONG(RGN_ERROR), [&](PresentationSpace& ps) {
        userClip(ps).subtract(normalized(*prcl));
        ps.invalidateClip();
        return clipComplexity(ps);
    });
}

// Reports the clip in effect on the canvas, which is found in pixels and turned back into the
// space's coordinates. A space with no canvas gives a zero box and RGN_NULL, not an error.
LONG GpiQueryClipBox(HPS hps, PRECTL prclBound) {
    if (!prclBound) {
        reportError(err::kParameterOutOfRange);
        return RGN_ERROR;
    }
    return withPS(hps, LONG(RGN_ERROR), [&](PresentationSpace& ps) -> LONG {
        CanvasRef ref = canvasOf(ps);
        Region r;
        if (ref.mutex) {
            // Rows count down and y counts up, so top and bottom trade places. With height 100 and
            // origin (10, 20), pixels x 10 to 30 and rows 0 to 50 give x 0 to 20 and y 30 to 80.
            for (const PixelRect& p : ps.clipFor(ref.canvas))
                r.add({LONG(p.x0 - ps.origin.x), LONG(ref.canvas.height - p.y1 - ps.origin.y),
                       LONG(p.x1 - ps.origin.x), LONG(ref.canvas.height - p.y0 - ps.origin.y)});
        }
        if (r.isEmpty()) {
            *prclBound = {0, 0, 0, 0};
            return RGN_NULL;
        }
        *prclBound = r.bounds();
        return r.complexity();
    });
}

// The space is merely checked to exist; the new region is not tied to it. A count of 0 makes an
// empty region and may come with a null array.
HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arcl) {
    if (lCount < 0 || (lCount > 0 && !arcl)) {
        reportError(err::kParameterOutOfRange);
        return RGN_ERROR;
    }
    if (!Objects::get().find<PresentationSpace>(hps)) {
        reportError(err::kInvalidHps);
        return RGN_ERROR;
    }
    auto rgn = std::make_shared<Region>();
    for (LONG i = 0; i < lCount; ++i) rgn->add(normalized(arcl[i]));
    return Objects::get().add(std::move(rgn));
}

BOOL GpiDestroyRegion(HPS, HRGN hrgn) {
    if (!Objects::get().find<Region>(hrgn)) {
        reportError(err::kInvalidHrgn);
        return FALSE;
    }
    Objects::get().remove<Region>(hrgn);
    return TRUE;
}

LONG GpiCombineRegion(HPS, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode) {
    auto dest = Objects::get().find<Region>(hrgnDest);
    auto a = Objects::get().find<Region>(hrgnSrc1);
    // CRGN_COPY has no second operand, so the first one stands in for it and the handle check
    // below does not refuse the call.
    auto b = lMode == CRGN_COPY ? a : Objects::get().find<Region>(hrgnSrc2);
    if (!dest || !a || !b) {
        reportError(err::kInvalidHrgn);
        return RGN_ERROR;
    }
    // The result is built in a copy, so the destination may also be one of the sources, and an
    // unknown mode leaves it unchanged.
    Region r = *a;
    switch (lMode) {
    case CRGN_OR: r.unite(*b); break;
    case CRGN_COPY: break;
    case CRGN_XOR: r.exclusiveOr(*b); break;
    case CRGN_AND: r.intersectWith(*b); break;
    case CRGN_DIFF: r.subtract(*b); break;
    default: reportError(err::kParameterOutOfRange); return RGN_ERROR;
    }
    *dest = std::move(r);
    return dest->complexity();
}

BOOL GpiSetRegion(HPS, HRGN hrgn, LONG lCount, PRECTL arcl) {
    auto rgn = Objects::get().find<Region>(hrgn);
    if (!rgn) {
        reportError(err::kInvalidHrgn);
        return FALSE;
    }
    if (lCount < 0 || (lCount > 0 && !arcl)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    // The new shape replaces the old contents and is assigned when complete.
    Region r;
    for (LONG i = 0; i < lCount; ++i) r.add(normalized(arcl[i]));
    *rgn = std::move(r);
    return TRUE;
}

LONG GpiQueryRegionBox(HPS, HRGN hrgn, PRECTL prclBound) {
    auto rgn = Objects::get().find<Region>(hrgn);
    if (!rgn || !prclBound) {
        reportError(err::kInvalidHrgn);
        return RGN_ERROR;
    }
    *prclBound = rgn->bounds();
    return rgn->complexity();
}

// A zero handle removes the clip. The handle is looked up before the space is touched, so a bad
// one leaves the clip alone.
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, HRGN* phrgnOld) {
    std::shared_ptr<Region> rgn;
    if (hrgn) {
        rgn = Objects::get().find<Region>(hrgn);
        if (!rgn) {
            reportError(err::kInvalidHrgn);
            return RGN_ERROR;
        }
    }
    return withPS(hps, LONG(RGN_ERROR), [&](PresentationSpace& ps) {
        // The handle is remembered so that the next call can give it back as the old one. The clip
        // itself is a copy of the region, and later changes through the handle do not reach it.
        if (phrgnOld) *phrgnOld = ps.clipRegion;
        ps.clipRegion = hrgn;
        if (rgn)
            ps.userClip = *rgn;
        else
            ps.userClip.reset();
        ps.invalidateClip();
        return clipComplexity(ps);
    });
}

}  // extern "C"
