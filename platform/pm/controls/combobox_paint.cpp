// Painting of the combo box and of its dropped-down list: a sunken field
// with the text (and caret) and a raised button with a down arrow; the
// list's rows with the highlighted one in the selection colours, and its
// scroll bar.
#include "pm/controls/combobox.h"

#include "pm/controls/draw.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {
namespace {

// The drop-down button: raised, or pressed while the list is open, with a
// down-pointing triangle of four lines over a bar.
void dropButton(Painter& p, const RECTL& r, bool pressed, bool disabled) {
    // Pressing only swaps the two edge colours, which turns the raised bevel into a sunken one.
    const LONG light = sysColor(SYSCLR_BUTTONLIGHT), dark = sysColor(SYSCLR_BUTTONDARK);
    p.fill(r, sysColor(SYSCLR_BUTTONMIDDLE));
    p.bevel(r, pressed ? dark : light, pressed ? light : dark, 2);
    const LONG ink = sysColor(disabled ? SYSCLR_BUTTONDARK : SYSCLR_WINDOWTEXT);
    // A pressed button draws its arrow one pel to the right and one pel lower; y grows upward, so
    // the shift is subtracted from cy.
    const LONG shift = pressed ? 1 : 0;
    const LONG cx = (r.xLeft + r.xRight) / 2 + shift, cy = (r.yBottom + r.yTop) / 2 + 1 - shift;
    // The line for i = 0 is the tip at cy - 1, and i = 3 is the widest, from cx - 3 to cx + 3 at
    // cy + 2. The bar then goes at cy - 3, which leaves one empty row under the tip.
    for (LONG i = 0; i < 4; ++i) p.hline(cx - i, cx + i, cy - 1 + i, ink);
    p.hline(cx - 3, cx + 3, cy - 3, ink);
}

// Centres the font's height in r and goes up by the descent, since text is placed by its baseline.
// In a row 20 pels high, a font of height 14 with descent 3 gets its baseline 3 + 3 = 6 pels above
// the bottom.
LONG baselineIn(Painter& p, const RECTL& r) {
    const TextMetrics m = p.metrics();
    return r.yBottom + (r.yTop - r.yBottom - m.height) / 2 + m.descent;
}

// The entry text scrolled so that the caret stays in the field.
void keepCaretShown(ComboBox& cb, Painter& p, const RECTL& text) {
    const EntryText& e = cb.model.entry;
    // One pel is held back so that a caret after the last character still fits; the minimum of 1
    // covers a field with no room.
    const LONG width = std::max<LONG>(1, text.xRight - text.xLeft - 1);
    const LONG caret = p.textWidth(std::string_view(e.text()).substr(0, e.caret()));
    // Scrolls by the least that shows the caret: with width 100, scrollX 0 and the caret at 130,
    // scrollX becomes 30.
    if (caret - cb.scrollX > width) cb.scrollX = caret - width;
    if (caret < cb.scrollX) cb.scrollX = caret;
    const LONG all = p.textWidth(e.text());
    // After a deletion the text may be shorter than the old scroll position assumed, so the limit
    // pulls it back and leaves no needless gap at the right. Text that fits entirely has limit 0.
    cb.scrollX = std::clamp<LONG>(cb.scrollX, 0, std::max<LONG>(0, all - width));
}

// Painting also updates cb.scrollX, so the scroll position is settled here and not when the text
// or caret changes.
void paintText(ComboBox& cb, Painter& p, const RECTL& text, bool disabled) {
    const EntryText& e = cb.model.entry;
    const std::string& t = e.text();
    const bool list = isDropDownList(cb.hwnd);
    // While the list is open the field shows no selection and no caret, even with the focus.
    const bool focused = cb.focus && !cb.list;
    const LONG fg = sysColor(disabled ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_WINDOWTEXT);
    const LONG hiliteBg = sysColor(SYSCLR_HILITEBACKGROUND),
               hiliteFg = sysColor(SYSCLR_HILITEFOREGROUND);
    const LONG base = baselineIn(p, text);
    p.clipTo(text);
    if (list) {
        // the selected item, in the selection colours while the box has the focus
        cb.scrollX = 0;
        if (focused && !t.empty()) {
            const RECTL band{text.xLeft - 1, text.yBottom,
                             std::min(text.xRight, text.xLeft + p.textWidth(t) + 2), text.yTop};
            p.fill(band, hiliteBg);
            p.text(text.xLeft, base, t, hiliteFg);
        } else {
            p.text(text.xLeft, base, t, fg);
        }
    } else {
        keepCaretShown(cb, p, text);
        const LONG x0 = text.xLeft - cb.scrollX;
        // The whole text is drawn first, then the selected part again over its band. Both ends of
        // the band are measured from the start of the text, so the redrawn characters line up with
        // those beneath.
        p.text(x0, base, t, fg);
        if (focused && e.selFirst() < e.selLast()) {
            const std::string_view v(t);
            const LONG a = x0 + p.textWidth(v.substr(0, e.selFirst()));
            const LONG b = x0 + p.textWidth(v.substr(0, e.selLast()));
            p.fill(RECTL{a, text.yBottom + 1, b, text.yTop - 1}, hiliteBg);
            p.text(a, base, v.substr(e.selFirst(), e.selLast() - e.selFirst()), hiliteFg);
        }
        // The caret comes last, or the selection band would cover it.
        if (focused) {
            const LONG c = x0 + p.textWidth(std::string_view(t).substr(0, e.caret()));
            p.vline(c, text.yBottom + 1, text.yTop - 2, sysColor(SYSCLR_WINDOWTEXT));
        }
    }
    p.unclip();
}

void paintItems(ComboBox& cb, Painter& p, const ComboLayout& l) {
    const ComboModel& m = cb.model;
    const LONG fg = sysColor(SYSCLR_WINDOWTEXT);
    const LONG hiliteBg = sysColor(SYSCLR_HILITEBACKGROUND),
               hiliteFg = sysColor(SYSCLR_HILITEFOREGROUND);
    p.clipTo(l.items);
    // Stops at the last item or the last row that fits, whichever comes first: with top 5, 8 rows
    // and 10 items, it draws items 5 to 9.
    for (LONG i = m.top(); i < LONG(m.count()) && i < m.top() + LONG(l.rows); ++i) {
        const RECTL row = comboItemRect(l, m.top(), i);
        const bool hot = i == m.hot();
        if (hot) p.fill(row, hiliteBg);
        p.text(row.xLeft + 2, baselineIn(p, row), m.text(i), hot ? hiliteFg : fg);
        // The selected item keeps a dotted outline once the highlight has moved to another row.
        if (i == m.selected() && !hot) p.dottedOutline(row, fg);
    }
    p.unclip();
}

void paintScrollBar(ComboBox& cb, Painter& p, const ComboLayout& l) {
    if (!l.scrolls) return;
    p.scrollTrack(l.track);
    p.arrowButton(l.lineUp, Direction::Up);
    p.arrowButton(l.lineDown, Direction::Down);
    p.buttonFace(comboThumb(l, cb.model.count(), cb.model.top()), 2);
}

}  // namespace

// Works from the outside in: each fill or bevel covers its whole area, so text and button must
// follow them.
void paintCombo(ComboBox& cb, PaintScope& scope) {
    Painter& p = scope.painter();
    const RECTL& rc = scope.rect();
    const ComboLayout l = comboLayout(cb);
    const bool disabled = windowStyle(cb.hwnd) & WS_DISABLED;

    // What lies below the field is the dialog's.
    p.fill(
        RECTL{rc.xLeft, rc.yBottom, rc.xRight, l.field.yBottom},
        presColor(cb.hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND));
    // Dark before light is the reverse of the raised button's order, which makes the field look
    // sunken.
    p.bevel(l.field, sysColor(SYSCLR_BUTTONDARK), sysColor(SYSCLR_BUTTONLIGHT), 1);
    const RECTL inner = inset(l.field, 1, 1);
    p.bevel(inner, sysColor(SYSCLR_WINDOWFRAME), sysColor(SYSCLR_BUTTONMIDDLE), 1);
    p.fill(inset(inner, 1, 1), sysColor(disabled ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD));
    paintText(cb, p, l.text, disabled);
    dropButton(p, l.button, cb.list != 0, disabled);
}

void paintComboList(ComboBox& cb, PaintScope& scope) {
    Painter& p = scope.painter();
    const ComboLayout l = comboLayout(cb);
    p.outline(scope.rect(), sysColor(SYSCLR_WINDOWFRAME));
    // paintItems fills only the highlighted row, so the background of the others has to be in
    // place first.
    p.fill(l.items, sysColor(SYSCLR_ENTRYFIELD));
    paintItems(cb, p, l);
    paintScrollBar(cb, p, l);
}

}  // namespace os2::controls
