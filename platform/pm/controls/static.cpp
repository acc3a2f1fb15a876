// WC_STATIC: text, group boxes, bitmaps, icons, filled and framed rectangles.
#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/image.h"
#include "pm/controls/mnemonic.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/sys_icons.h"
#include "pm/controls/window_state.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace os2::controls {
namespace {

// Attached to the window in WM_CREATE and taken down in WM_DESTROY, so what it caches lasts from
// one paint to the next.
struct StaticState {
    HBITMAP bitmap = 0;
    bool ownsBitmap = false;  // loaded from a resource, deleted with the window
    // Set before a load is attempted, so that a resource that fails to load is not looked up again
    // at every paint. WM_SETWINDOWPARAMS clears it unless a bitmap is still held.
    bool triedLoad = false;
    std::optional<Image> icon;
    ULONG handle = 0;  // what SM_SETHANDLE set
};

// The type is a number in the low four style bits, not a set of flags, so it has to be compared
// whole.
ULONG kind(HWND hwnd) { return windowStyle(hwnd) & 0x0f; }

// "#50" names resource 50; 0 when the text is no such name.
ULONG resourceIdFromText(const std::string& text) {
    if (text.size() < 2 || text[0] != '#') return 0;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 10);
    // The number must run to the end of the text and fit 16 bits: "#50" gives 50, while "#50x" and
    // "#70000" both give 0.
    return (end && *end == 0 && v <= 0xffff) ? ULONG(v) : 0;
}

SysIcon sysIconFromId(ULONG id) {
    switch (id) {
    case 11: return SysIcon::Information;
    case 12: return SysIcon::Question;
    case 13: return SysIcon::Error;
    case 14: return SysIcon::Warning;
    default: return SysIcon::None;
    }
}

LONG background(HWND hwnd) {
    return presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
}

LONG foreground(HWND hwnd) {
    return presColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT);
}

// Deletes only a bitmap loaded here; a handle from SM_SETHANDLE is just forgotten and stays with
// whoever set it. Both fields are cleared, so a second call does nothing.
void releaseBitmap(StaticState* s) {
    if (s->bitmap && s->ownsBitmap) GpiDeleteBitmap(s->bitmap);
    s->bitmap = 0;
    s->ownsBitmap = false;
}

void paintBitmap(HWND hwnd, StaticState* s, HPS hps, Painter& p, const RECTL& rc) {
    p.fill(rc, background(hwnd));
    if (!s->bitmap && !s->triedLoad) {
        // Loading waits until the first paint because GpiLoadBitmap needs a presentation space.
        s->triedLoad = true;
        ULONG id = resourceIdFromText(windowText(hwnd));
        if (id) {
            s->bitmap = GpiLoadBitmap(hps, 0, id, 0, 0);
            // An error is folded into 0, so that the rest of the code has a single value for "no
            // bitmap".
            if (s->bitmap == HBM_ERROR) s->bitmap = 0;
            s->ownsBitmap = s->bitmap != 0;
        }
    }
    if (!s->bitmap) return;
    BITMAPINFOHEADER2 bih{};
    bih.cbFix = sizeof bih;
    // The scale below divides by both dimensions, so a bitmap without width or height stops here
    // with only the background drawn.
    if (!GpiQueryBitmapInfoHeader(s->bitmap, &bih) || !bih.cx || !bih.cy) return;
    // Fit inside the control keeping the proportions; never enlarge.
    LONG w = rc.xRight - rc.xLeft, h = rc.yTop - rc.yBottom;
    // A 200 x 100 bitmap in a 100 x 80 control gives min(1, 0.5, 0.8) = 0.5, so it is drawn 100 x
    // 50, with 15 pels free above and below.
    double scale = std::min({1.0, double(w) / bih.cx, double(h) / bih.cy});
    // Rounding could bring a very thin bitmap to nothing: 1000 x 1 at scale 0.1 has a height of
    // 0.6, cut to 0. One pel is the least drawn.
    LONG dw = std::max<LONG>(1, LONG(bih.cx * scale + 0.5));
    LONG dh = std::max<LONG>(1, LONG(bih.cy * scale + 0.5));
    RECTL dst{rc.xLeft + (w - dw) / 2, rc.yBottom + (h - dh) / 2, 0, 0};
    dst.xRight = dst.xLeft + dw;
    dst.yTop = dst.yBottom + dh;
    // With DBM_STRETCH the destination is read as a whole rectangle, two points, which is why the
    // address of a RECTL is passed as a point pointer.
    WinDrawBitmap(hps, s->bitmap, nullptr, reinterpret_cast<PPOINTL>(&dst), 0, 0, DBM_STRETCH);
}

void paintIcon(HWND hwnd, StaticState* s, Painter& p, const RECTL& rc) {
    LONG bg = background(hwnd);
    p.fill(rc, bg);
    LONG w = rc.xRight - rc.xLeft, h = rc.yTop - rc.yBottom;
    ULONG id = resourceIdFromText(windowText(hwnd));
    Image img;
    if (kind(hwnd) == SS_SYSICON) {
        SysIcon icon = sysIconFromId(id);
        if (icon == SysIcon::None) return;
        // The picture is drawn afresh at the size needed, at most 40 pels a side and never larger
        // than the control's shorter side.
        img = renderSysIcon(icon, int(std::min<LONG>({w, h, 40})));
    } else {
        if (!s->icon && !s->triedLoad) {
            s->triedLoad = true;
            s->icon = loadPointerImage(id);
        }
        if (!s->icon) return;
        // Icons only shrink: a 32-pel icon in a 20 x 50 control is scaled to 20 x 20, while in a
        // larger control it keeps its 32 pels and is centred.
        int side = int(std::min<LONG>({w, h, s->icon->width}));
        img = side == s->icon->width ? *s->icon : scaleImage(*s->icon, side, side);
    }
    drawImage(p, img, rc.xLeft + (w - img.width) / 2, rc.yBottom + (h - img.height) / 2, bg);
}

// The group box's own background: its whole rectangle except where other
// controls lie over it (the buttons it surrounds paint themselves).
void fillGroupBackground(HWND hwnd, Painter& p, const RECTL& rc) {
    SWP me{};
    WinQueryWindowPos(hwnd, &me);
    HENUM e = WinBeginEnumWindows(WinQueryWindow(hwnd, QW_PARENT));
    while (HWND h = WinGetNextWindow(e)) {
        if (h == hwnd || !(windowStyle(h) & WS_VISIBLE)) continue;
        SWP o{};
        WinQueryWindowPos(h, &o);
        // Both positions are relative to the same parent, so the difference is the sibling's
        // rectangle in the group box's own coordinates: a sibling at (30, 40) and a box at (10,
        // 10) give (20, 30).
        RECTL r{o.x - me.x, o.y - me.y, o.x - me.x + o.cx, o.y - me.y + o.cy};
        if (r.xRight <= rc.xLeft || r.xLeft >= rc.xRight || r.yTop <= rc.yBottom ||
            r.yBottom >= rc.yTop)
            continue;
        // The exclusion stays in the presentation space after the fill, so the frame and title
        // that paintGroupBox draws next are also kept off these siblings.
        GpiExcludeClipRectangle(p.hps(), &r);
    }
    WinEndEnumWindows(e);
    p.fill(rc, background(hwnd));
}

void paintGroupBox(HWND hwnd, Painter& p, const RECTL& rc, bool disabled) {
    fillGroupBackground(hwnd, p, rc);
    TextMetrics tm = p.metrics();
    std::string text = windowText(hwnd);
    LONG dark = sysColor(SYSCLR_BUTTONDARK), light = sysColor(SYSCLR_BUTTONLIGHT);
    // Puts the upper frame line at about half the title's height. With a height of 14 and yTop at
    // 100 it gives 92, level with the middle of the text.
    LONG top = rc.yTop - tm.height / 2 - 1;
    // Etched frame: a dark line with a light one beside it.
    RECTL outer{rc.xLeft, rc.yBottom, rc.xRight - 1, top + 1};
    // Shifted one pel right and one down from the dark frame, which makes the pair look engraved.
    RECTL inner{rc.xLeft + 1, rc.yBottom - 1, rc.xRight, top};
    p.outline(outer, dark);
    p.bevel(inner, light, light, 1);
    if (text.empty()) return;
    MnemonicText m = parseMnemonic(text);
    LONG x = rc.xLeft + 6;
    LONG w = p.textWidth(m.shown);
    LONG bg = background(hwnd);
    // Wipes the frame line behind the title, with a margin of 2 pels on either side. A long
    // title's gap ends 2 pels before the right edge, so the corner of the frame remains.
    RECTL behind{x - 2, top - tm.height / 2 - 1, std::min(x + w + 2, rc.xRight - 2), rc.yTop};
    p.fill(behind, bg);
    // Text is placed by its baseline, so the ascent is taken off the top edge to make the title
    // touch it.
    p.mnemonicText(x, rc.yTop - tm.ascent, m, foreground(hwnd));
    if (disabled) p.halftone(RECTL{x, rc.yTop - tm.height, x + w, rc.yTop}, bg);
}

void paint(HWND hwnd, StaticState* s) {
    PaintScope scope(hwnd, PaintScope::WindowFont);
    if (!scope) return;
    const RECTL& rc = scope.rect();
    Painter& p = scope.painter();
    ULONG style = windowStyle(hwnd);
    bool disabled = style & WS_DISABLED;
    switch (kind(hwnd)) {
    case SS_TEXT: {
        LONG bg = background(hwnd);
        p.fill(rc, bg);
        // Text flags share the style word with the type and the WS_ bits, so only the flags meant
        // for text drawing are let through.
        ULONG dt = style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK |
                            DT_MNEMONIC | DT_HALFTONE);
        drawTextBlock(p, rc, windowText(hwnd), dt, foreground(hwnd), bg,
                      disabled || (style & DT_HALFTONE));
        break;
    }
    case SS_GROUPBOX: paintGroupBox(hwnd, p, rc, disabled); break;
    case SS_BITMAP: paintBitmap(hwnd, s, scope.hps(), p, rc); break;
    case SS_ICON:
    case SS_SYSICON: paintIcon(hwnd, s, p, rc); break;
    case SS_FGNDRECT: p.fill(rc, foreground(hwnd)); break;
    case SS_HALFTONERECT:
        p.fill(rc, background(hwnd));
        p.halftone(rc, foreground(hwnd));
        break;
    case SS_BKGNDRECT: p.fill(rc, sysColor(SYSCLR_BACKGROUND)); break;
    case SS_FGNDFRAME: p.outline(rc, foreground(hwnd)); break;
    case SS_HALFTONEFRAME: {
        // The halftone call fills a rectangle, so the frame is put together from four strips, each
        // one pel thick.
        RECTL edges[4] = {{rc.xLeft, rc.yBottom, rc.xRight, rc.yBottom + 1},
                          {rc.xLeft, rc.yTop - 1, rc.xRight, rc.yTop},
                          {rc.xLeft, rc.yBottom, rc.xLeft + 1, rc.yTop},
                          {rc.xRight - 1, rc.yBottom, rc.xRight, rc.yTop}};
        for (const RECTL& e : edges) p.halftone(e, foreground(hwnd));
        break;
    }
    case SS_BKGNDFRAME: p.outline(rc, sysColor(SYSCLR_BACKGROUND)); break;
    default: break;
    }
}

MRESULT EXPENTRY staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    StaticState* s = stateOf<StaticState>(hwnd);
    switch (msg) {
    case WM_CREATE:
        attachState(hwnd, new StaticState);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
        // The bitmap has to go first, since its handle is known only from the state that the next
        // call takes away.
        if (s) releaseBitmap(s);
        destroyState<StaticState>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: break;
    }
    // Messages that arrive while no state is attached get default handling, and everything below
    // may use s unchecked.
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_PAINT: paint(hwnd, s); return MRVOID;
    case WM_HITTEST:
        // Clicks go through to what lies below (group boxes around buttons).
        return MRFROMLONG(HT_TRANSPARENT);
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_STATIC);
    case WM_MATCHMNEMONIC: {
        if (kind(hwnd) != SS_TEXT && kind(hwnd) != SS_GROUPBOX) return MRFROMLONG(FALSE);
        // Static text answers to a mnemonic only when DT_MNEMONIC is set; a group box needs no
        // such flag.
        if (kind(hwnd) == SS_TEXT && !(windowStyle(hwnd) & DT_MNEMONIC)) return MRFROMLONG(FALSE);
        return MRFROMLONG(mnemonicMatches(windowText(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    }
    case SM_SETHANDLE: {
        ULONG handle = LONGFROMMP(mp1);
        if (kind(hwnd) == SS_BITMAP) {
            // Releasing also clears ownsBitmap, so the handle stored next counts as the caller's
            // and is not deleted with the window.
            releaseBitmap(s);
            s->bitmap = handle;
            // Keeps the next paint from loading a bitmap by the window text, even when the handle
            // set is 0.
            s->triedLoad = true;
        }
        s->handle = handle;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    }
    case SM_QUERYHANDLE: return MRFROMLONG(kind(hwnd) == SS_BITMAP ? s->bitmap : s->handle);
    case WM_SETWINDOWPARAMS: {
        // The default handling runs first so that the new text is in place before anything is
        // loaded or painted from it.
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        // A new "#id" text names another bitmap or icon.
        if (s->ownsBitmap) releaseBitmap(s);
        // A bitmap set by SM_SETHANDLE outlives the change of text and blocks loading. Without
        // one, the next paint may try the new id.
        if (!s->bitmap) s->triedLoad = false;
        s->icon.reset();
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_ENABLE:
    case WM_PRESPARAMCHANGED: return defaultThenRepaint(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerStaticClass() {
    // CS_HITTEST makes the system ask with WM_HITTEST, which the transparent answer depends on.
    // CS_SIZEREDRAW repaints the whole window on a size change, as centred content and frames move
    // with it.
    WinRegisterClass(0, WC_STATIC, staticProc, CS_SIZEREDRAW | CS_HITTEST, kWindowData);
}

}  // namespace os2::controls
