// Character strings, logical fonts and font queries.
#include "gpi/font_catalog.h"
#include "gpi/gpi_error.h"
#include "gpi/ps.h"
#include "gpi/text.h"

#include <os2/pmgpi.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace os2::gpi {
namespace {

// Draws and measures strings in a presentation space's current font, and manages the logical fonts
// it can choose from. GpiCreateLogFont stores a font under an id in ps.logicalFonts, GpiSetCharSet
// selects an id, and drawing and measuring then use whatever ps.font() returns. Calls that alter
// the selection, the character box or the selected logical font end with fontChanged(). Parameters
// are mostly checked before withPS is entered, and a failed check reports an error code and
// returns the call's own error value.
constexpr LONG kMaxLcid = 254;

// Draws at the current position and then moves it right by the width drawn, so successive calls
// continue the same line: from x = 100, a string 48 wide leaves x at 148. Only x changes. A zero
// count is valid even with a null pointer.
LONG charString(PresentationSpace& ps, LONG count, const char* text) {
    if (count < 0 || (count > 0 && !text)) {
        reportError(err::kInvalidLength);
        return GPI_ERROR;
    }
    const SelectedFont font = ps.font();
    // Render missing glyphs before the canvas is locked.
    font.instance->textWidth(text, size_t(count), font.codePage);
    CanvasAccess ca(ps);
    const int w =
        drawString(ca, font, ps.position.x, ps.position.y, text, size_t(count), textStyleOf(ps));
    ps.position.x += w;
    return GPI_OK;
}

bool sameFace(const FONTMETRICS& fm, PCSZ face) {
    // No face name, or an empty one, matches every font; otherwise the comparison ignores case.
    if (!face || !*face) return true;
    return strncasecmp(fm.szFacename, face, FACESIZE) == 0;
}

}  // namespace
}  // namespace os2::gpi

using namespace os2::gpi;

extern "C" {

LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString) {
    return withPS(hps, LONG(GPI_ERROR),
                  [&](PresentationSpace& ps) { return charString(ps, lCount, pchString); });
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptl, LONG lCount, PCCH pchString) {
    if (!pptl) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        // The position is set before charString checks the count, so a rejected string still
        // leaves the space at the new point.
        ps.position = *pptl;
        return charString(ps, lCount, pchString);
    });
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
    if (lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
        (lCount2 > 0 && !aptlPoints)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        const SelectedFont& f = ps.font();
        const FontMetricsPx& m = f.instance->metrics();
        const LONG w = f.instance->textWidth(pchString, size_t(lCount1), f.codePage);
        // Points are relative to the start of the string on the baseline, with y growing upwards:
        // top left, bottom left, top right, bottom right, then where the next string would begin.
        // For width 40, ascent 12 and descent 3 they are (0,12), (0,-3), (40,12), (40,-3) and
        // (40,0). A smaller lCount2 takes only the first ones.
        const POINTL box[TXTBOX_COUNT] = {
            {0, m.ascent}, {0, -m.descent}, {w, m.ascent}, {w, -m.descent}, {w, 0}};
        for (LONG i = 0; i < lCount2; ++i) aptlPoints[i] = box[i];
        return BOOL(TRUE);
    });
}

// Fills lCount + 1 positions, so aptlPositions needs room for one more than the string has bytes.
// Starting at x = 10 with steps of 8 and 6, it returns x = 10, 18 and 24. The space's own position
// is read but not moved.
BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCCH pchString,
                           PLONG alXincrements, PPOINTL aptlPositions) {
    if (lCount < 0 || (lCount > 0 && !pchString) || !aptlPositions ||
        ((flOptions & QCSP_INCREMENTS) && !alXincrements)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        const SelectedFont& f = ps.font();
        POINTL p = ps.position;
        for (LONG i = 0; i < lCount; ++i) {
            aptlPositions[i] = p;
            p.x += (flOptions & QCSP_INCREMENTS)
                       ? alXincrements[i]
                       : f.instance->glyph(static_cast<unsigned char>(pchString[i]), f.codePage)
                             .advance;
        }
        aptlPositions[lCount] = p;
        return BOOL(TRUE);
    });
}

LONG GpiCreateLogFont(HPS hps, PSTR8, LONG lLcid, PFATTRS pfat) {
    if (!pfat) {
        reportError(err::kParameterOutOfRange);
        return GPI_ERROR;
    }
    if (lLcid < 1 || lLcid > kMaxLcid) {
        reportError(err::kInvalidSetId);
        return GPI_ERROR;
    }
    // An id already in use is overwritten. The attributes are matched to a font here, using the
    // character box of this moment, and the result tells whether the match was exact or a
    // substitute.
    return withPS(hps, LONG(GPI_ERROR), [&](PresentationSpace& ps) {
        bool exact = false;
        LogicalFont lf;
        std::memcpy(&lf.attrs, pfat, sizeof(FATTRS));
        lf.font = fontFromAttrs(lf.attrs, &ps.charBox, &exact);
        ps.logicalFonts[lLcid] = lf;
        // Redefining an id that is not selected leaves the current font alone.
        if (ps.charSet == lLcid) ps.fontChanged();
        return exact ? LONG(FONT_MATCH) : LONG(FONT_DEFAULT);
    });
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // LCID_ALL succeeds even when there are no logical fonts, whereas a single unknown id is
        // an error.
        if (lLcid == LCID_ALL) {
            ps.logicalFonts.clear();
        } else if (ps.logicalFonts.erase(lLcid) == 0) {
            reportError(err::kInvalidSetId);
            return FALSE;
        }
        // The selected id must always be the default or exist in logicalFonts, so deleting the
        // selected font falls back to the default.
        if (ps.charSet != LCID_DEFAULT && !ps.logicalFonts.count(ps.charSet)) {
            ps.charSet = LCID_DEFAULT;
        }
        ps.fontChanged();
        return TRUE;
    });
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) -> BOOL {
        // Enforces the same rule as GpiDeleteSetId: only the default or an id already created can
        // be selected.
        if (llcid != LCID_DEFAULT && !ps.logicalFonts.count(llcid)) {
            reportError(err::kInvalidSetId);
            return FALSE;
        }
        ps.charSet = llcid;
        ps.fontChanged();
        return TRUE;
    });
}

LONG GpiQueryCharSet(HPS hps) {
    return withPS(hps, LONG(LCID_ERROR), [](PresentationSpace& ps) { return ps.charSet; });
}

BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox) {
    if (!psizfxBox) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        ps.charBox = *psizfxBox;
        ps.charBoxSet = true;
        ps.fontChanged();
        return BOOL(TRUE);
    });
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize) {
    if (!psizfxSize) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        *psizfxSize = ps.charBox;
        return BOOL(TRUE);
    });
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    if (lMetricsLength < 0 || (lMetricsLength > 0 && !pfmMetrics)) {
        reportError(err::kParameterOutOfRange);
        return FALSE;
    }
    return withPS(hps, BOOL(FALSE), [&](PresentationSpace& ps) {
        FONTMETRICS fm;
        fillFontMetrics(ps.font(), fm);
        // Copies no more than the caller's length, so a shorter buffer receives just the leading
        // fields, and a longer one is left untouched past the structure.
        std::memcpy(pfmMetrics, &fm, std::min<size_t>(size_t(lMetricsLength), sizeof fm));
        return BOOL(TRUE);
    });
}

// On input *plReqFonts is the room in the array; on return it is the number of fonts written. The
// result is how many matches did not fit: with 10 matches and room for 4, it writes 4 and returns
// 6. Asking for 0 therefore just counts them.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics) {
    if (!plReqFonts || *plReqFonts < 0 || lMetricsLength < 0 ||
        (*plReqFonts > 0 && lMetricsLength > 0 && !afmMetrics)) {
        reportError(err::kParameterOutOfRange);
        return GPI_ALTERROR;
    }
    // The space only has to exist; the fonts come from the shared catalogue, not from its logical
    // fonts.
    if (!Objects::get().find<PresentationSpace>(hps)) {
        reportError(err::kInvalidHps);
        return GPI_ALTERROR;
    }
    std::vector<FONTMETRICS> found;
    if (flOptions & QF_PUBLIC) {
        for (const CatalogFont& c : catalog()) {
            SelectedFont f;
            f.face = c.face;
            f.instance = FontInstance::get(c.req);
            f.outline = c.outline;
            f.pointSize = c.pointSize;
            f.match = c.match;
            FONTMETRICS fm;
            fillFontMetrics(f, fm);
            // The face is compared after the metrics are filled, because the name tested is the
            // one in szFacename.
            if (sameFace(fm, pszFacename)) found.push_back(fm);
        }
    }
    const LONG total = LONG(found.size());
    const LONG n = std::min(*plReqFonts, total);
    auto* out = reinterpret_cast<unsigned char*>(afmMetrics);
    // Entries are spaced by the caller's lMetricsLength, but at most one FONTMETRICS is copied
    // into each. A length of 0 copies nothing and still reports the counts.
    const size_t bytes = std::min<size_t>(size_t(lMetricsLength), sizeof(FONTMETRICS));
    for (LONG i = 0; i < n && bytes > 0; ++i)
        std::memcpy(out + size_t(i) * size_t(lMetricsLength), &found[size_t(i)], bytes);
    *plReqFonts = n;
    return total - n;
}

}  // extern "C"
