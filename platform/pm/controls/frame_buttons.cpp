// The frame's system-menu button (FID_SYSMENU) and its minimize/maximize
// buttons (FID_MINMAX).
#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/frame.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {
namespace {

// Both controls are children of the frame, so the parent is the window that receives their
// commands.
HWND frameOf(HWND hwnd) { return WinQueryWindow(hwnd, QW_PARENT); }

// Posts instead of sending, so the button's window procedure returns before the frame acts on the
// command; SC_CLOSE may take the button away with the frame.
void postSysCommand(HWND frame, USHORT cmd) {
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
}

// ------------------------------------------------------------ system menu

void paintSysMenu(HWND hwnd) {
    PaintScope scope(hwnd);
    if (!scope) return;
    const RECTL& rc = scope.rect();
    Painter& p = scope.painter();
    LONG face = sysColor(SYSCLR_BUTTONMIDDLE);
    p.fill(rc, face);
    p.bevel(rc, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
    LONG w = rc.xRight - rc.xLeft, h = rc.yTop - rc.yBottom;
    if (const Image* icon = frameIcon(frameOf(hwnd))) {
        // The image is a square that leaves 2 pels free on each side of the shorter dimension: a
        // 20 x 20 button gives side 16 at offset 2. The lower bound of 1 keeps the size positive
        // on tiny buttons.
        int side = int(std::max<LONG>(std::min(w, h) - 4, 1));
        Image img = scaleImage(*icon, side, side);
        drawImage(p, img, rc.xLeft + (w - side) / 2, rc.yBottom + (h - side) / 2, face);
    } else {
        // The plain system-menu mark: a short raised bar.
        LONG bw = std::max<LONG>(w / 2, 4), bh = std::max<LONG>(h / 6, 3);
        RECTL bar{rc.xLeft + (w - bw) / 2, rc.yBottom + (h - bh) / 2, 0, 0};
        bar.xRight = bar.xLeft + bw;
        bar.yTop = bar.yBottom + bh;
        p.fill(bar, sysColor(SYSCLR_BUTTONLIGHT));
        p.bevel(bar, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_WINDOWTEXT), 1);
    }
}

// Keeps no state of its own: the frame is looked up for each message, and opening the menu is left
// to openSystemMenu.
MRESULT EXPENTRY sysMenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND frame = frameOf(hwnd);
    switch (msg) {
    case WM_PAINT: paintSysMenu(hwnd); return MRVOID;
    case WM_BUTTON1DOWN: {
        WinSetActiveWindow(HWND_DESKTOP, frame);
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        // A RECTL has the layout of two POINTLs, so both corners are mapped in one call.
        // openSystemMenu expects desktop coordinates.
        WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
        openSystemMenu(frame, r);
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK: postSysCommand(frame, SC_CLOSE); return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// ------------------------------------------------------ min/max buttons

enum class Glyph { Minimize, Maximize, Restore };

// Per-window state, created in WM_CREATE and freed in WM_DESTROY. A press lasts from button down
// to button up, and painting reads it to show the button sunken.
struct MinMaxState {
    ULONG buttons = 0;  // FCF_MINBUTTON | FCF_MAXBUTTON
    // Index into the list slots() returns, -1 when no button is held. With only FCF_MAXBUTTON set,
    // index 0 is the maximize button.
    int pressed = -1;   // index of the button held down
    // Whether the pointer is over the held button; it has meaning only while pressed is not -1.
    bool inside = false;
};

// The buttons from left to right with the command each sends.
struct Slot {
    Glyph glyph;
    USHORT cmd;
};

// Rebuilt from the frame's current style on each call, so painting, hit testing and the command
// sent follow the same order. A minimized frame shows Restore in place of Minimize, a maximized
// one in place of Maximize.
std::vector<Slot> slots(HWND hwnd, const MinMaxState* s) {
    ULONG style = windowStyle(frameOf(hwnd));
    std::vector<Slot> out;
    if (s->buttons & FCF_MINBUTTON) {
        if (style & WS_MINIMIZED)
            out.push_back({Glyph::Restore, SC_RESTORE});
        else
            out.push_back({Glyph::Minimize, SC_MINIMIZE});
    }
    if (s->buttons & FCF_MAXBUTTON) {
        if (style & WS_MAXIMIZED)
            out.push_back({Glyph::Restore, SC_RESTORE});
        else
            out.push_back({Glyph::Maximize, SC_MAXIMIZE});
    }
    return out;
}

// Returns the index of the button at x, or -1 outside the window or when there are no buttons; y
// is left to the caller. The window rectangle starts at 0, so xRight is its width.
int slotAt(HWND hwnd, const MinMaxState* s, LONG x) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    size_t n = slots(hwnd, s).size();
    if (!n || x < 0 || x >= rc.xRight) return -1;
    LONG w = rc.xRight / LONG(n);
    // The last button takes the pels left over by the division, as in paintMinMax. With width 41
    // and two buttons w is 20, and x = 40 gives 2, which is cut to 1.
    return std::min(int(x / std::max<LONG>(w, 1)), int(n) - 1);
}

void drawGlyph(Painter& p, Glyph g, const RECTL& r) {
    LONG black = sysColor(SYSCLR_WINDOWTEXT), light = sysColor(SYSCLR_BUTTONLIGHT);
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    LONG cx = r.xLeft + w / 2, cy = r.yBottom + h / 2;
    switch (g) {
    case Glyph::Minimize: {
        RECTL dot{cx - 2, cy - 2, cx + 2, cy + 2};
        p.fill(dot, light);
        // A negative inset grows the rectangle, so the outline runs around the 4 x 4 dot instead
        // of over it.
        p.outline(inset(dot, -1, -1), black);
        break;
    }
    case Glyph::Maximize: {
        LONG a = std::max<LONG>(std::min(w, h) / 2 - 2, 3);
        RECTL box{cx - a, cy - a, cx + a, cy + a};
        p.fill(box, light);
        p.outline(box, black);
        // A second dark row below the top edge suggests a title bar; yTop is exclusive, so the top
        // row itself is yTop - 1.
        p.hline(box.xLeft, box.xRight - 1, box.yTop - 2, black);
        break;
    }
    case Glyph::Restore: {
        LONG a = std::max<LONG>(std::min(w, h) / 2 - 3, 3);
        // The two boxes are the same size, shifted by 3 pels: with a = 5 the back one spans cx - 3
        // to cx + 6, the front one cx - 6 to cx + 3. The front must be drawn last to cover the
        // overlap.
        RECTL back{cx - a + 2, cy - a + 2, cx + a + 1, cy + a + 1};
        RECTL front{cx - a - 1, cy - a - 1, cx + a - 2, cy + a - 2};
        p.fill(back, light);
        p.outline(back, black);
        p.fill(front, light);
        p.outline(front, black);
        break;
    }
    }
}

void paintMinMax(HWND hwnd, MinMaxState* s) {
    PaintScope scope(hwnd);
    if (!scope) return;
    const RECTL& rc = scope.rect();
    Painter& p = scope.painter();
    std::vector<Slot> sl = slots(hwnd, s);
    // At least 1, so that a window without buttons doesn't divide by zero.
    LONG n = std::max<LONG>(LONG(sl.size()), 1);
    LONG w = (rc.xRight - rc.xLeft) / n;
    LONG light = sysColor(SYSCLR_BUTTONLIGHT), dark = sysColor(SYSCLR_BUTTONDARK);
    p.fill(rc, sysColor(SYSCLR_BUTTONMIDDLE));
    for (size_t i = 0; i < sl.size(); ++i) {
        RECTL b{rc.xLeft + LONG(i) * w, rc.yBottom, rc.xLeft + LONG(i + 1) * w, rc.yTop};
        if (i + 1 == sl.size()) b.xRight = rc.xRight;
        // Dragging off the held button raises it again while the press itself goes on.
        bool down = s->pressed == int(i) && s->inside;
        p.bevel(b, down ? dark : light, down ? light : dark, 1);
        RECTL g = inset(b, 2, 2);
        // Moves the glyph one pel right and down with the sunken bevel; y grows upwards, so down
        // means subtracting.
        if (down) {
            g.xLeft += 1;
            g.xRight += 1;
            g.yBottom -= 1;
            g.yTop -= 1;
        }
        drawGlyph(p, sl[i].glyph, g);
    }
}

// Runs the press as a small state machine: button down records the slot and captures the pointer,
// moves update the sunken look, and button up posts the command only if released over the same
// slot.
MRESULT EXPENTRY minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MinMaxState* s = stateOf<MinMaxState>(hwnd);
    if (msg == WM_CREATE) {
        s = attachState(hwnd, new MinMaxState);
        // The creation data points to the frame's flags; without it buttons stays 0 and nothing is
        // drawn or hit.
        if (auto* buttons = static_cast<const ULONG*>(PVOIDFROMMP(mp1))) s->buttons = *buttons;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    if (msg == WM_DESTROY) {
        destroyState<MinMaxState>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    // Messages can arrive before WM_CREATE has attached the state.
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The casts keep the sign: under capture the pointer can be left of or below the window, and
    // 0xFFFB must read as -5.
    LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
    switch (msg) {
    case WM_PAINT: paintMinMax(hwnd, s); return MRVOID;
    case WM_BUTTON1DOWN:
    // The second press of a double click counts as an ordinary press, so quick clicking loses
    // none.
    case WM_BUTTON1DBLCLK:
        WinSetActiveWindow(HWND_DESKTOP, frameOf(hwnd));
        s->pressed = slotAt(hwnd, s, x);
        s->inside = s->pressed >= 0;
        // Capture brings the moves and the release here even when the pointer has left the window.
        if (s->pressed >= 0) WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        if (s->pressed >= 0) {
            RECTL rc;
            WinQueryWindowRect(hwnd, &rc);
            bool inside = y >= 0 && y < rc.yTop && slotAt(hwnd, s, x) == s->pressed;
            if (inside != s->inside) {
                s->inside = inside;
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
        if (s->pressed >= 0) {
            // The index is copied because pressed is reset before the command is chosen.
            int index = s->pressed;
            RECTL rc;
            WinQueryWindowRect(hwnd, &rc);
            bool inside = y >= 0 && y < rc.yTop && slotAt(hwnd, s, x) == index;
            std::vector<Slot> sl = slots(hwnd, s);
            s->pressed = -1;
            s->inside = false;
            // Capture may have passed to another window meanwhile, so it is released only if still
            // held here.
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            if (inside && size_t(index) < sl.size())
                postSysCommand(frameOf(hwnd), sl[size_t(index)].cmd);
        }
        return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerFrameButtonClasses() {
    // Both classes repaint fully on resizing, since their layout depends on the size. Only the
    // min/max class asks for window data, as it alone keeps state.
    WinRegisterClass(0, kSysMenuClass, sysMenuProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(0, kMinMaxClass, minMaxProc, CS_SIZEREDRAW, kWindowData);
}

}  // namespace os2::controls
