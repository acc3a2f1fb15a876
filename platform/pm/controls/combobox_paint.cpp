// Painting of the combo box and of its dropped-down list: a sunken field
// with the text (and caret) and a raised button with a down arrow; the
// list's rows with the highlighted one in the selection colours, and its
// scroll bar.
#include "pm/controls/combobox.h"

#include "pm/controls/draw.h"
#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {
namespace {

enum class Arrow { Up, Down };

// A small black triangle of four lines, pointing up or down, at the middle of r.
void arrow(Painter& p, const RECTL& r, Arrow a, LONG ink) {
    const LONG cx = (r.xLeft + r.xRight) / 2, cy = (r.yBottom + r.yTop) / 2;
    for (LONG i = 0; i < 4; ++i) {
        if (a == Arrow::Up)
            p.hline(cx - i, cx + i, cy + 2 - i, ink);
        else
            p.hline(cx - i, cx + i, cy - 1 + i, ink);
    }
}

void raised(Painter& p, const RECTL& r, bool pressed, int edge) {
    const LONG light = sysColor(SYSCLR_BUTTONLIGHT), dark = sysColor(SYSCLR_BUTTONDARK);
    p.fill(r, sysColor(SYSCLR_BUTTONMIDDLE));
    p.bevel(r, pressed ? dark : light, pressed ? light : dark, edge);
}

void clip(HPS hps, const RECTL& r) {
    RECTL copy = r;
    GpiIntersectClipRectangle(hps, &copy);
}

void unclip(HPS hps) { GpiSetClipRegion(hps, NULLHANDLE, nullptr); }

LONG baselineIn(Painter& p, const RECTL& r) {
    const TextMetrics m = p.metrics();
    return r.yBottom + (r.yTop - r.yBottom - m.height) / 2 + m.descent;
}

// The entry text scrolled so that the caret stays in the field.
void keepCaretShown(ComboBox& cb, Painter& p, const RECTL& text) {
    const EntryText& e = cb.model.entry;
    const LONG width = std::max<LONG>(1, text.xRight - text.xLeft - 1);
    const LONG caret = p.textWidth(std::string_view(e.text()).substr(0, e.caret()));
    if (caret - cb.scrollX > width) cb.scrollX = caret - width;
    if (caret < cb.scrollX) cb.scrollX = caret;
    const LONG all = p.textWidth(e.text());
    cb.scrollX = std::clamp<LONG>(cb.scrollX, 0, std::max<LONG>(0, all - width));
}

void paintText(ComboBox& cb, Painter& p, const RECTL& text, bool disabled) {
    const EntryText& e = cb.model.entry;
    const std::string& t = e.text();
    const bool list = isDropDownList(cb.hwnd);
    const bool focused = cb.focus && !cb.list;
    const LONG fg = sysColor(disabled ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_WINDOWTEXT);
    const LONG hiliteBg = sysColor(SYSCLR_HILITEBACKGROUND), hiliteFg = sysColor(SYSCLR_HILITEFOREGROUND);
    const LONG base = baselineIn(p, text);
    clip(p.hps(), text);
    if (list) {
        // the selected item, in the selection colours while the box has the focus
        cb.scrollX = 0;
        if (focused && !t.empty()) {
            const RECTL band{text.xLeft - 1, text.yBottom, std::min(text.xRight, text.xLeft + p.textWidth(t) + 2),
                             text.yTop};
            p.fill(band, hiliteBg);
            p.text(text.xLeft, base, t, hiliteFg);
        } else {
            p.text(text.xLeft, base, t, fg);
        }
    } else {
        keepCaretShown(cb, p, text);
        const LONG x0 = text.xLeft - cb.scrollX;
        p.text(x0, base, t, fg);
        if (focused && e.selFirst() < e.selLast()) {
            const std::string_view v(t);
            const LONG a = x0 + p.textWidth(v.substr(0, e.selFirst()));
            const LONG b = x0 + p.textWidth(v.substr(0, e.selLast()));
            p.fill(RECTL{a, text.yBottom + 1, b, text.yTop - 1}, hiliteBg);
            p.text(a, base, v.substr(e.selFirst(), e.selLast() - e.selFirst()), hiliteFg);
        }
        if (focused) {
            const LONG c = x0 + p.textWidth(std::string_view(t).substr(0, e.caret()));
            p.vline(c, text.yBottom + 1, text.yTop - 2, sysColor(SYSCLR_WINDOWTEXT));
        }
    }
    unclip(p.hps());
}

void paintItems(ComboBox& cb, Painter& p, const ComboLayout& l) {
    const ComboModel& m = cb.model;
    const LONG fg = sysColor(SYSCLR_WINDOWTEXT);
    const LONG hiliteBg = sysColor(SYSCLR_HILITEBACKGROUND), hiliteFg = sysColor(SYSCLR_HILITEFOREGROUND);
    clip(p.hps(), l.items);
    for (LONG i = m.top(); i < LONG(m.count()) && i < m.top() + LONG(l.rows); ++i) {
        const RECTL row = comboItemRect(l, m.top(), i);
        const bool hot = i == m.hot();
        if (hot) p.fill(row, hiliteBg);
        p.text(row.xLeft + 2, baselineIn(p, row), m.text(i), hot ? hiliteFg : fg);
        if (i == m.selected() && !hot) p.dottedOutline(row, fg);
    }
    unclip(p.hps());
}

void paintScrollBar(ComboBox& cb, Painter& p, const ComboLayout& l) {
    if (!l.scrolls) return;
    p.fill(l.track, sysColor(SYSCLR_SCROLLBAR));
    p.halftone(l.track, sysColor(SYSCLR_BUTTONLIGHT));
    const LONG ink = sysColor(SYSCLR_WINDOWTEXT);
    raised(p, l.lineUp, false, 1);
    arrow(p, l.lineUp, Arrow::Up, ink);
    raised(p, l.lineDown, false, 1);
    arrow(p, l.lineDown, Arrow::Down, ink);
    const RECTL thumb = comboThumb(l, cb.model.count(), cb.model.top());
    raised(p, thumb, false, 2);
}

}  // namespace

void paintCombo(ComboBox& cb, HPS hps) {
    RECTL rc;
    WinQueryWindowRect(cb.hwnd, &rc);
    selectWindowFont(cb.hwnd, hps);
    Painter p(hps);
    const ComboLayout l = comboLayout(cb);
    const bool disabled = windowStyle(cb.hwnd) & WS_DISABLED;

    // What lies below the field is the dialog's.
    p.fill(RECTL{rc.xLeft, rc.yBottom, rc.xRight, l.field.yBottom},
           presColor(cb.hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND));
    p.bevel(l.field, sysColor(SYSCLR_BUTTONDARK), sysColor(SYSCLR_BUTTONLIGHT), 1);
    const RECTL inner = inset(l.field, 1, 1);
    p.bevel(inner, sysColor(SYSCLR_WINDOWFRAME), sysColor(SYSCLR_BUTTONMIDDLE), 1);
    p.fill(inset(inner, 1, 1), sysColor(disabled ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD));
    paintText(cb, p, l.text, disabled);

    // the button: a down arrow over a bar, pressed while the list is open
    raised(p, l.button, cb.list != 0, 2);
    const LONG ink = sysColor(disabled ? SYSCLR_BUTTONDARK : SYSCLR_WINDOWTEXT);
    RECTL glyph = l.button;
    if (cb.list) {
        glyph.xLeft += 1;
        glyph.xRight += 1;
        glyph.yBottom -= 1;
        glyph.yTop -= 1;
    }
    glyph.yBottom += 2;
    arrow(p, glyph, Arrow::Down, ink);
    const LONG cx = (glyph.xLeft + glyph.xRight) / 2, barY = (glyph.yBottom + glyph.yTop) / 2 - 4;
    p.hline(cx - 3, cx + 3, barY, ink);
}

void paintComboList(ComboBox& cb, HWND hwndList, HPS hps) {
    RECTL rc;
    WinQueryWindowRect(hwndList, &rc);
    selectWindowFont(hwndList, hps);
    Painter p(hps);
    const ComboLayout l = comboLayout(cb);
    p.outline(rc, sysColor(SYSCLR_WINDOWFRAME));
    p.fill(l.items, sysColor(SYSCLR_ENTRYFIELD));
    paintItems(cb, p, l);
    paintScrollBar(cb, p, l);
}

}  // namespace os2::controls
