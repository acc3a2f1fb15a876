// Drawing the notebook: the back pages, the top page, the binding, the
// status line, and the tab and button windows.
#include "pm/controls/draw.h"
#include "pm/controls/notebook_state.h"

#include <algorithm>

namespace os2::controls {

namespace {

// Turns a stored colour into RGB. An unset colour, or an index of 16 or more, yields the fallback;
// a plain RGB value loses its top byte. Index 4, for instance, gives 0x00FF00 from the table.
LONG resolve(const NotebookColor& c, LONG fallback) {
    if (!c.set) return fallback;
    if (!c.isIndex) return c.value & 0x00FFFFFF;
    // Negative indexes are handled before the table, which they would otherwise read out of
    // bounds. White and black are fixed here; the rest are passed on as system colour indexes.
    if (c.value < 0) {
        if (c.value == CLR_WHITE) return 0xFFFFFF;
        if (c.value == CLR_BLACK) return 0x000000;
        return sysColor(c.value);
    }
    static const LONG table[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                   0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                   0x008000, 0x008080, 0x808000, 0xCCCCCC};
    return c.value < 16 ? table[c.value] : fallback;
}

// The two long sides of a bridge: along u for major tabs, along v for minor
// tabs in the canonical frame; in window coordinates that depends on the
// transposition.
void bridgeSides(Painter& p, const RECTL& r, bool horizontal, LONG rgb) {
    // Only the long sides are drawn, so the bridge stays open towards the tab and the page. The
    // right and top edges are exclusive, hence the - 1 for the last pel inside.
    if (isEmpty(r)) return;
    if (horizontal) {
        p.hline(r.xLeft, r.xRight - 1, r.yBottom, rgb);
        p.hline(r.xLeft, r.xRight - 1, r.yTop - 1, rgb);
    } else {
        p.vline(r.xLeft, r.yBottom, r.yTop - 1, rgb);
        p.vline(r.xRight - 1, r.yBottom, r.yTop - 1, rgb);
    }
}

// du and dv shift the line in the canonical frame, before the mapping, so a shifted copy keeps its
// place relative to the wire in every orientation.
void polyline(Painter& p, const Mapper& map, const POINTL* pts, size_t n, LONG du, LONG dv,
              LONG rgb) {
    for (size_t i = 1; i < n; ++i) {
        POINTL a = map.pel(pts[i - 1].x + du, pts[i - 1].y + dv);
        POINTL b = map.pel(pts[i].x + du, pts[i].y + dv);
        p.line(a.x, a.y, b.x, b.y, rgb);
    }
}

void paintSpiral(Painter& p, const Notebook& nb, const Mapper& map, const NotebookPalette& pal) {
    const RECTL& pc = nb.layout.pageCanonical;
    const LONG pu0 = pc.xLeft;
    // Rings sit 12 pels apart from 10 below the top edge down to 6 above the bottom one. A page
    // from 0 to 100 gets them at 90, 78 and so on to 6, eight in all; one less than 16 pels high
    // gets none.
    const LONG top = pc.yTop - 10, bottom = pc.yBottom + 6;
    for (LONG c = top; c >= bottom; c -= 12) {
        // the punched hole in the page
        for (LONG u = pu0 + 7; u < pu0 + 10; ++u)
            for (LONG v = c - 1; v <= c + 1; ++v) {
                POINTL q = map.pel(u, v);
                p.pel(q.x, q.y, pal.outline);
            }
        // the wire: out of the hole, round the edge of the page and behind it
        static const POINTL wire[] = {{8, 2},  {5, 4},  {1, 5},   {-3, 5}, {-6, 4},
                                      {-8, 2}, {-9, 0}, {-8, -2}, {-6, -3}};
        POINTL pts[std::size(wire)];
        for (size_t i = 0; i < std::size(wire); ++i)
            pts[i] = POINTL{pu0 + wire[i].x, c + wire[i].y};
        // Two passes one pel apart make the wire two pels thick, and the third lays a shadow along
        // its other side.
        polyline(p, map, pts, std::size(pts), 0, 0, pal.outline);
        polyline(p, map, pts, std::size(pts), 0, -1, pal.outline);
        polyline(p, map, pts, std::size(pts), 0, 1, pal.shadow);
    }
}

void paintSolidBinding(Painter& p, const Notebook& nb, const Mapper& map,
                       const NotebookPalette& pal) {
    const RECTL band = map.rect(nb.layout.binding);
    p.fill(band, pal.shadow);
    p.outline(band, pal.outline);
}

// Builds a triangle from k + 1 lines, each two pels longer than the last, with the tip at i = 0.
// In a 16 x 16 button k is 4 and the centre (8, 8), so a left arrow runs from a single pel at x =
// 6 to nine pels at x = 10. A positive shift moves it right and down, as y grows upwards.
void arrow(Painter& p, const RECTL& r, Direction d, LONG rgb, LONG shift) {
    const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    const LONG k = std::max<LONG>(2, std::min(w, h) / 4);  // half the base
    const LONG cx = r.xLeft + w / 2 + shift, cy = r.yBottom + h / 2 - shift;
    for (LONG i = 0; i <= k; ++i) {
        switch (d) {
        case Direction::Left: p.vline(cx - k / 2 + i, cy - i, cy + i, rgb); break;
        case Direction::Right: p.vline(cx + k / 2 - i, cy - i, cy + i, rgb); break;
        case Direction::Up: p.hline(cx - i, cx + i, cy + k / 2 - i, rgb); break;
        case Direction::Down: p.hline(cx - i, cx + i, cy - k / 2 + i, rgb); break;
        }
    }
}

Direction opposite(Direction d) {
    switch (d) {
    case Direction::Left: return Direction::Right;
    case Direction::Right: return Direction::Left;
    case Direction::Up: return Direction::Down;
    case Direction::Down: break;
    }
    return Direction::Up;
}

void paintButton(const Notebook& nb, const NotebookPart& part, HWND hwndPart, Painter& p,
                 const NotebookPalette& pal) {
    RECTL r{};
    WinQueryWindowRect(hwndPart, &r);
    // The page buttons point left and right in every style, while the scroll arrows follow the
    // direction in which the layout runs the tabs.
    Direction d = Direction::Right;
    switch (part.kind) {
    case PartKind::PageBack: d = Direction::Left; break;
    case PartKind::PageForward: d = Direction::Right; break;
    case PartKind::MajorScrollBack: d = opposite(nb.layout.majorForward); break;
    case PartKind::MajorScrollForward: d = nb.layout.majorForward; break;
    case PartKind::MinorScrollBack: d = opposite(nb.layout.minorForward); break;
    case PartKind::MinorScrollForward: d = nb.layout.minorForward; break;
    default: break;
    }
    p.fill(r, pal.buttonFace);
    p.outline(r, pal.outline);
    const RECTL in = inset(r, 1, 1);
    // A button disabled while held down is drawn raised again.
    const bool down = part.pressed && part.enabled;
    if (down)
        p.bevel(in, pal.shadow, pal.light, 1);
    else
        p.bevel(in, pal.light, pal.shadow, 1);
    if (part.enabled) {
        arrow(p, r, d, pal.outline, down ? 1 : 0);
    } else {
        // The light copy goes first, one pel right and down, so that the shadow arrow on top
        // leaves only its rim showing and looks engraved.
        arrow(p, r, d, pal.light, 1);
        arrow(p, r, d, pal.shadow, 0);
    }
}

// Corner cut-outs of a tab's outer end, row by row from the corner.
struct Corner {
    const LONG* insets;
    size_t n;
};

// Each entry is the number of pels cut from the outer end in that row: rounded tabs lose 3 in the
// outermost row and 1 in the next two. Without either style bit n is 0 and the corners stay
// square.
Corner cornerOf(ULONG style) {
    static const LONG rounded[] = {3, 1, 1};
    static const LONG polygon[] = {4, 3, 2, 1};
    if (style & BKS_ROUNDEDTABS) return {rounded, std::size(rounded)};
    if (style & BKS_POLYGONTABS) return {polygon, std::size(polygon)};
    return {nullptr, 0};
}

void paintTab(const Notebook& nb, const NotebookPart& part, HWND hwndPart, Painter& p,
              const NotebookPalette& pal) {
    RECTL r{};
    WinQueryWindowRect(hwndPart, &r);
    const NotebookPage* page = nb.model.find(part.pageId);
    const bool major = part.kind == PartKind::MajorTab;
    const bool selected = isSelectedTab(nb, part);
    // The window rectangle starts at 0, so its right and top are the tab's own size. The
    // notebook's orientation is applied to the tab alone, which lets the code below ignore where
    // the tabs really lie.
    const Mapper map(nb.layout.orient, r.xRight, r.yTop);
    // Tab frame (a, b): a from the attached edge (0) to the outer end (D-1),
    // b along the strip; the last row b = L-1 is the gap to the next tab.
    const LONG D = major ? map.width() : map.height();
    const LONG L = major ? map.height() : map.width();
    // Major tabs grow away from the page along u, so a is u itself. Minor tabs hang below the
    // page, with the attached edge at the highest v, so a counts down from D - 1.
    auto at = [&](LONG a, LONG b) { return major ? map.pel(a, b) : map.pel(b, D - 1 - a); };
    const Corner corner = cornerOf(WinQueryWindowULong(nb.hwnd, QWL_STYLE));
    auto insetAt = [&](LONG b) -> LONG {
        // Measures from the nearer end of the visible rows 0 to L - 2, so one table serves both
        // corners. With L = 24, rows 0 and 22 both give 0, and the gap row 23 gives -1 and no
        // inset.
        const LONG fromEnd = std::min(b, L - 2 - b);
        return (fromEnd >= 0 && static_cast<size_t>(fromEnd) < corner.n) ? corner.insets[fromEnd]
                                                                         : 0;
    };
    // The selected tab takes the page's colour so that it and its bridge look like one piece with
    // the page.
    const LONG face = selected ? pal.page : (major ? pal.majorBg : pal.minorBg);
    // The background has to cover the whole window first: the cut corners and the gap row are not
    // painted again.
    p.fill(r, pal.background);
    if (D < 3 || L < 3) return;
    for (LONG b = 0; b < L - 1; ++b) {
        POINTL a0 = at(0, b), a1 = at(D - 1 - insetAt(b), b);
        p.line(a0.x, a0.y, a1.x, a1.y, face);
    }
    // the outline: along one side, round the outer end, back along the other
    POINTL prev = at(0, 0);
    // With rounded corners, D = 80 and L = 24 the line passes a = 76, 78, 78, then 79 for rows 3
    // to 19, then 78, 78, 76. The attached edge at a = 0 is never closed, so the tab stays open to
    // the page.
    for (LONG b = 0; b < L - 1; ++b) {
        POINTL q = at(D - 1 - insetAt(b), b);
        p.line(prev.x, prev.y, q.x, q.y, pal.outline);
        prev = q;
    }
    POINTL end = at(0, L - 2);
    p.line(prev.x, prev.y, end.x, end.y, pal.outline);
    // a light edge inside the outline on the upper (or left) side
    const POINTL lowSide = at(0, 1), highSide = at(0, L - 3);
    // Mirroring can put row 1 at the bottom or on the right, so the side to light is chosen from
    // the mapped pels. Window y grows upwards, so the larger y is the upper side; at equal y the
    // smaller x is the left one.
    const bool lowIsUpper =
        lowSide.y > highSide.y || (lowSide.y == highSide.y && lowSide.x < highSide.x);
    const LONG lb = lowIsUpper ? 1 : L - 3;
    // On a selected tab the light edge starts at the attached edge itself, without a break before
    // the page.
    POINTL l0 = at(selected ? 0 : 1, lb), l1 = at(D - 2 - insetAt(lb), lb);
    p.line(l0.x, l0.y, l1.x, l1.y, pal.light);

    // the interior for the text or bitmap
    POINTL i0 = at(1, 1), i1 = at(D - 3, L - 3);
    // The mapping may swap the two corners, so they are put in order again; both are pels inside
    // the area, and the + 1 makes the right and top exclusive.
    RECTL interior{std::min(i0.x, i1.x), std::min(i0.y, i1.y), std::max(i0.x, i1.x) + 1,
                   std::max(i0.y, i1.y) + 1};
    if (isEmpty(interior) || !page) return;
    // This clip stays in force for the rest of the painting, so the outline and the light edge
    // must already be drawn.
    GpiIntersectClipRectangle(p.hps(), &interior);
    if (page->tabBitmap) {
        RECTL dst = inset(interior, 1, 1);
        // With DBM_STRETCH the destination is read as a whole rectangle, not a point, which is why
        // the RECTL is passed through the cast. A tab with a bitmap shows neither its text nor a
        // focus frame.
        WinDrawBitmap(p.hps(), page->tabBitmap, nullptr, reinterpret_cast<PPOINTL>(&dst), 0, 0,
                      DBM_STRETCH);
        return;
    }
    const ULONG style = WinQueryWindowULong(nb.hwnd, QWL_STYLE);
    ULONG dt = DT_VCENTER | DT_MNEMONIC;
    RECTL textRect = interior;
    if (style & BKS_TABTEXTCENTER) {
        dt |= DT_CENTER;
    } else if (style & BKS_TABTEXTRIGHT) {
        dt |= DT_RIGHT;
        textRect.xRight -= 2;
    } else {
        textRect.xLeft += 2;
    }
    const LONG fg = major ? pal.majorFg : pal.minorFg;
    RECTL box = drawTextBlock(p, textRect, page->tabText, dt, fg, face, false);
    if (showsFocus(nb, part) && !isEmpty(box)) {
        // The frame lies one pel outside the text but is held within the interior, where the clip
        // would otherwise cut sides off.
        RECTL f{std::max(interior.xLeft, box.xLeft - 1),
                std::max(interior.yBottom, box.yBottom - 1),
                std::min(interior.xRight, box.xRight + 1), std::min(interior.yTop, box.yTop + 1)};
        p.dottedOutline(f, fg);
    }
}

}  // namespace

// A colour set in the notebook itself wins; the presColor result is only the fallback handed to
// resolve. The window background and the page text have no such setting and come straight from
// presColor.
NotebookPalette paletteOf(const Notebook& nb) {
    NotebookPalette pal;
    pal.background =
        presColor(nb.hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
    pal.page =
        resolve(nb.pageBg, presColor(nb.hwnd, PP_PAGEBACKGROUNDCOLOR, 0, SYSCLR_PAGEBACKGROUND));
    pal.majorBg =
        resolve(nb.majorBg, presColor(nb.hwnd, PP_MAJORTABBACKGROUNDCOLOR, 0, SYSCLR_BUTTONMIDDLE));
    pal.minorBg =
        resolve(nb.minorBg, presColor(nb.hwnd, PP_MINORTABBACKGROUNDCOLOR, 0, SYSCLR_BUTTONMIDDLE));
    pal.majorFg =
        resolve(nb.majorFg, presColor(nb.hwnd, PP_MAJORTABFOREGROUNDCOLOR, 0, SYSCLR_WINDOWTEXT));
    pal.minorFg =
        resolve(nb.minorFg, presColor(nb.hwnd, PP_MINORTABFOREGROUNDCOLOR, 0, SYSCLR_WINDOWTEXT));
    pal.text = presColor(nb.hwnd, PP_PAGEFOREGROUNDCOLOR, 0, SYSCLR_WINDOWTEXT);
    pal.outline = sysColor(SYSCLR_WINDOWFRAME);
    pal.shadow = sysColor(SYSCLR_BUTTONDARK);
    pal.light = sysColor(SYSCLR_BUTTONLIGHT);
    pal.buttonFace = sysColor(SYSCLR_BUTTONMIDDLE);
    return pal;
}

void paintNotebook(Notebook& nb, HPS hps) {
    Painter p(hps);
    selectWindowFont(nb.hwnd, hps);
    const NotebookPalette pal = paletteOf(nb);
    RECTL win{};
    WinQueryWindowRect(nb.hwnd, &win);
    const NotebookLayout& l = nb.layout;
    const Mapper map(l.orient, win.xRight, win.yTop);
    p.fill(win, pal.background);

    // The order of drawing does the overlapping: the sheets come farthest first, each covering
    // part of the one before, then the top page covers them.
    for (const RECTL& s : l.sheets) {
        p.fill(s, pal.page);
        p.outline(s, pal.outline);
    }
    p.fill(l.page, pal.page);
    p.outline(l.page, pal.outline);

    // the selected tabs run into the page over the back pages
    if (!isEmpty(l.majorBridge)) {
        // The fill wipes out the outlines of the page and sheets under the bridge, so it must
        // follow them. The sides of a major bridge are horizontal unless the frame is transposed,
        // those of a minor bridge the other way round.
        p.fill(l.majorBridge, pal.page);
        bridgeSides(p, l.majorBridge, !l.orient.transpose, pal.outline);
    }
    if (!isEmpty(l.minorBridge)) {
        p.fill(l.minorBridge, pal.page);
        bridgeSides(p, l.minorBridge, l.orient.transpose, pal.outline);
    }

    if (WinQueryWindowULong(nb.hwnd, QWL_STYLE) & BKS_SPIRALBIND)
        paintSpiral(p, nb, map, pal);
    else
        paintSolidBinding(p, nb, map, pal);

    const NotebookPage* top = nb.model.find(nb.model.top());
    if (top && (top->style & BKA_STATUSTEXTON) && !top->statusText.empty() && !isEmpty(l.status)) {
        const ULONG style = WinQueryWindowULong(nb.hwnd, QWL_STYLE);
        ULONG dt = DT_VCENTER;
        if (style & BKS_STATUSTEXTCENTER)
            dt |= DT_CENTER;
        else if (style & BKS_STATUSTEXTRIGHT)
            dt |= DT_RIGHT;
        RECTL clip = l.status;
        // The clip keeps long text inside the status line. It would also cut off anything drawn
        // after it, so the status text comes last.
        GpiIntersectClipRectangle(hps, &clip);
        drawTextBlock(p, l.status, top->statusText, dt, pal.text, pal.page, false);
    }
}

// Font, colours and style bits are taken from the notebook window, not from the part, so a change
// there needs the parts repainted too.
void paintPart(const Notebook& nb, const NotebookPart& part, HWND hwndPart, HPS hps) {
    Painter p(hps);
    selectWindowFont(nb.hwnd, hps);
    const NotebookPalette pal = paletteOf(nb);
    if (part.kind == PartKind::MajorTab || part.kind == PartKind::MinorTab)
        paintTab(nb, part, hwndPart, p, pal);
    else
        paintButton(nb, part, hwndPart, p, pal);
}

}  // namespace os2::controls
