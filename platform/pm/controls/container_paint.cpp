// Drawing the container: the title, the headings and rows of each pane with
// the selection and the cursor, the separators, the split bar, the scroll
// bars and the border.
#include "pm/controls/container_state.h"
#include "pm/controls/paint_scope.h"

#include <algorithm>

namespace os2::controls {

namespace {

struct Palette {
    LONG window = 0, text = 0;
    LONG hiliteBg = 0, hiliteFg = 0;
    LONG face = 0, light = 0, dark = 0;
};

Palette paletteNow() {
    // The values are matched to the members of Palette by position, so both lists must keep the
    // same order.
    return {sysColor(SYSCLR_WINDOW),           sysColor(SYSCLR_WINDOWTEXT),
            sysColor(SYSCLR_HILITEBACKGROUND), sysColor(SYSCLR_HILITEFOREGROUND),
            sysColor(SYSCLR_BUTTONMIDDLE),     sysColor(SYSCLR_BUTTONLIGHT),
            sysColor(SYSCLR_BUTTONDARK)};
}

// Right wins over centre when both bits are set, and left is what remains.
ULONG alignFlags(ULONG cfa) {
    if (cfa & CFA_RIGHT) return DT_RIGHT;
    if (cfa & CFA_CENTER) return DT_CENTER;
    return DT_LEFT;
}

void cellText(Painter& p, const std::string& s, const ColumnPlace& col, LONG y0, LONG y1, ULONG cfa,
              LONG rgb) {
    // The last pixel column of x0 to x1 belongs to the separator, hence the extra 1: a column from
    // 10 to 60 gives its text 16 to 53.
    p.textIn(RECTL{col.x0 + kCnrCellPad, y0, col.x1 - 1 - kCnrCellPad, y1}, s,
             alignFlags(cfa) | DT_VCENTER, rgb);
}

void paintTitle(const Container& c, Painter& p, const ContainerLayout& l, const Palette& pal) {
    const ULONG attr = c.model.info().flWindowAttr;
    ULONG align = DT_CENTER;
    if (attr & CA_TITLELEFT)
        align = DT_LEFT;
    else if (attr & CA_TITLERIGHT)
        align = DT_RIGHT;
    const RECTL& t = l.title;
    // The bottom is raised by 2 to keep the text off the separator line, which is drawn on the
    // band's lowest row.
    p.textIn(RECTL{t.xLeft + kCnrCellPad, t.yBottom + 2, t.xRight - kCnrCellPad, t.yTop},
             c.model.title(), align | DT_VCENTER, pal.text);
    if (attr & CA_TITLESEPARATOR) p.hline(t.xLeft, t.xRight - 1, t.yBottom, pal.text);
}

// Draws headings, then rows, then the vertical separators, all inside one clip. The separators
// come last because the fill of a selected row would cover them.
void paintPane(const Container& c, Painter& p, const ContainerLayout& l, int pane,
               const Palette& pal) {
    const RECTL& heads = l.heads[pane];
    const RECTL& rows = l.rows[pane];
    const size_t from = l.paneColumns[pane][0], to = l.paneColumns[pane][1];
    const auto& cols = c.model.columns();
    // Scrolled columns can reach past the pane, into the other one or the split bar, so drawing is
    // limited to it. The left, right and top edges come from heads even when there are no
    // headings, so an empty heading must still have its place.
    p.clipTo(RECTL{heads.xLeft, rows.yBottom, heads.xRight, heads.yTop});

    if (heightOf(heads) > 0) {
        for (size_t i = from; i < to; ++i) {
            const ColumnPlace& col = l.columns[i];
            // A heading is aligned by flTitle, the cells under it by flData, so the two may
            // differ.
            cellText(p, titleOf(cols[i]), col, heads.yBottom + 2, heads.yTop - 1, cols[i]->flTitle,
                     pal.text);
            if (cols[i]->flData & CFA_HORZSEPARATOR)
                p.hline(col.x0, col.x1 - 1, heads.yBottom, pal.text);
        }
    }

    // One more than the whole rows, for the row cut off at the bottom: with topRow 20, 7 visible
    // rows and 100 records, last is 28 and rows 20 to 27 are drawn.
    const size_t last = std::min(l.records, l.topRow + static_cast<size_t>(l.rowsVisible) + 1);
    // The highlight ends with the last column if that comes before the pane's edge. With the row
    // area from 1 to 201, a scroll of 30 and 150 of content, it ends at 121.
    const LONG rowRight = std::min(rows.xRight, rows.xLeft - l.scroll[pane] + l.contentWidth[pane]);
    for (size_t r = l.topRow; r < last; ++r) {
        const MINIRECORDCORE* rec = c.model.recordAt(r);
        // Window coordinates grow upwards, so the bottom of a row is its top minus the height.
        const LONG yTop = rowTop(l, r), yBottom = yTop - l.rowHeight;
        // the selection in the highlight colours while the container has
        // the focus, grey without it
        const bool selected = (rec->flRecordAttr & CRA_SELECTED) != 0;
        const bool hilite = selected && c.hasFocus;
        const LONG fore = hilite ? pal.hiliteFg : pal.text;
        const RECTL row{rows.xLeft, yBottom, rowRight, yTop};
        if (selected) p.fill(row, hilite ? pal.hiliteBg : pal.face);
        for (size_t i = from; i < to; ++i)
            cellText(p, c.model.cellText(rec, cols[i]), l.columns[i], yBottom, yTop,
                     cols[i]->flData, fore);
        // the cursor box shows where the keyboard is
        if (c.hasFocus && (rec->flRecordAttr & CRA_CURSORED)) p.dottedOutline(row, fore);
    }

    // vertical separators through headings and rows, none after the last column
    for (size_t i = from; i + 1 < to; ++i)
        if (cols[i]->flData & CFA_SEPARATOR)
            p.vline(l.columns[i].x1 - 1, rows.yBottom, heads.yTop - 1, pal.text);

    p.unclip();
}

void paintScrollBars(Painter& p, const ContainerLayout& l) {
    for (int pane = 0; pane < l.panes; ++pane) {
        if (widthOf(l.hbar[pane]) <= 0) continue;
        p.scrollTrack(l.hbar[pane]);
        // A bar too short for its buttons and thumb shows the bare track.
        if (!l.hArrows[pane]) continue;
        p.arrowButton(l.hLeft[pane], Direction::Left);
        p.arrowButton(l.hRight[pane], Direction::Right);
        if (!isEmpty(l.hThumb[pane])) p.buttonFace(l.hThumb[pane], 2);
    }
    if (l.panes == 2) p.buttonFace(l.split);
    // The vertical bar is the last thing drawn here, so returning skips nothing else.
    if (heightOf(l.vbar) <= 0) return;
    p.scrollTrack(l.vbar);
    p.arrowButton(l.vUp, Direction::Up);
    p.arrowButton(l.vDown, Direction::Down);
    if (!isEmpty(l.vThumb)) p.buttonFace(l.vThumb, 2);
}

}  // namespace

// The order matters: measuring needs the font selected in this presentation space, and the layout
// uses the row height and text widths found by the two calls before it.
void paintContainer(Container& c, PaintScope& scope) {
    selectFont(c, scope.hps());
    measure(c, scope.hps());
    const ContainerLayout l = layoutOf(c);
    // The layout has kept the scroll positions within their limits. Storing them back means that a
    // position left too large, say after records were removed or the window grew, is corrected in
    // the container too.
    c.topRow = l.topRow;
    c.scroll[0] = l.scroll[0];
    c.scroll[1] = l.scroll[1];

    Painter& p = scope.painter();
    const RECTL& w = scope.rect();
    const Palette pal = paletteNow();
    // The background covers the whole window, so it must come before everything else; the border
    // follows at the end, over whatever reached the edge.
    p.fill(w, pal.window);
    if (heightOf(l.title) > 0) paintTitle(c, p, l, pal);
    for (int pane = 0; pane < l.panes; ++pane) paintPane(c, p, l, pane, pal);
    paintScrollBars(p, l);
    p.fill(l.corner, pal.face);

    // a thin sunken border
    p.vline(w.xLeft, w.yBottom, w.yTop - 1, pal.dark);
    p.hline(w.xLeft, w.xRight - 1, w.yTop - 1, pal.dark);
    p.vline(w.xRight - 1, w.yTop - 1, w.yBottom, pal.light);
    p.hline(w.xRight - 1, w.xLeft, w.yBottom, pal.light);
}

}  // namespace os2::controls
