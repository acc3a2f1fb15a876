// Painting a frame: its border, its background, and the icon with its
// title when it is minimized.
#include "pm/controls/frame_state.h"

#include "pm/controls/draw.h"
#include "pm/controls/geometry.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {
namespace {

void paintMinimized(HWND hwnd, const FrameState& s, Painter& p, const RECTL& rc) {
    LONG bg = sysColor(SYSCLR_BACKGROUND);
    p.fill(rc, bg);
    LONG side = std::min<LONG>(32, rc.yTop - rc.yBottom - 18);
    if (s.icon && side > 0) {
        Image img = scaleImage(*s.icon, int(side), int(side));
        drawImage(p, img, rc.xLeft + (rc.xRight - rc.xLeft - side) / 2, rc.yTop - 2 - side, bg);
    } else if (side > 0) {
        RECTL box{rc.xLeft + (rc.xRight - rc.xLeft - side) / 2, rc.yTop - 2 - side, 0, rc.yTop - 2};
        box.xRight = box.xLeft + side;
        p.fill(box, sysColor(SYSCLR_BUTTONMIDDLE));
        p.bevel(box, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 2);
    }
    RECTL textRect{rc.xLeft, rc.yBottom, rc.xRight, rc.yBottom + 16};
    LONG fg = s.active ? sysColor(SYSCLR_HILITEFOREGROUND) : sysColor(SYSCLR_ICONTEXT);
    if (s.active) p.fill(textRect, sysColor(SYSCLR_HILITEBACKGROUND));
    drawTextBlock(p, textRect, windowText(hwnd), DT_CENTER | DT_VCENTER, fg, bg, false);
}

// The four bands between the outer rectangle and the inner one.
void fillBands(Painter& p, const RECTL& rc, const RECTL& in, LONG color) {
    const RECTL edges[4] = {{rc.xLeft, rc.yBottom, rc.xRight, in.yBottom},
                            {rc.xLeft, in.yTop, rc.xRight, rc.yTop},
                            {rc.xLeft, in.yBottom, in.xLeft, in.yTop},
                            {in.xRight, in.yBottom, rc.xRight, in.yTop}};
    for (const RECTL& e : edges) p.fill(e, color);
}

}  // namespace

void paintFrame(HWND hwnd, FrameState& s) {
    PaintScope scope(hwnd, PaintScope::WindowFont);
    if (!scope) return;
    const RECTL& rc = scope.rect();
    Painter& p = scope.painter();
    ULONG style = windowStyle(hwnd);
    if (style & WS_MINIMIZED) {
        paintMinimized(hwnd, s, p, rc);
        return;
    }
    LONG light = sysColor(SYSCLR_BUTTONLIGHT), dark = sysColor(SYSCLR_BUTTONDARK);
    LONG b = frameBorderFor(style);
    RECTL in = inset(rc, b, b);
    p.fill(in,
           presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND));
    if (style & FS_SIZEBORDER) {
        fillBands(p, rc, in, sysColor(s.active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER));
        p.bevel(rc, light, sysColor(SYSCLR_WINDOWFRAME), 1);
        p.bevel(inset(in, -1, -1), dark, light, 1);
    } else if (style & FS_DLGBORDER) {
        fillBands(p, rc, in, sysColor(SYSCLR_BUTTONMIDDLE));
        p.bevel(rc, light, sysColor(SYSCLR_WINDOWFRAME), 1);
        if (b > 1) p.bevel(inset(rc, 1, 1), light, dark, 1);
    } else if (style & FS_BORDER) {
        p.outline(rc, sysColor(SYSCLR_WINDOWFRAME));
    }
}

}  // namespace os2::controls
