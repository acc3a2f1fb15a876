// WC_TITLEBAR: the frame's title, active or inactive; dragging it with
// button 1 moves the frame, a double click maximizes or restores it.
#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/frame.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>
#include <string>

namespace os2::controls {
namespace {

// Runs the title bar as a window class whose per-window state object is attached on WM_CREATE,
// freed on WM_DESTROY and fetched from the window words for each message. Painting picks its
// colours by the highlight flag, which the frame's messages set. A drag spans three messages:
// button down stores the pointer's offset from the frame origin and takes the capture, each move
// places the frame from that offset, and button up ends it. Double clicks become system commands
// posted to the parent window, which is taken to be the frame.
struct TitleBarState {
    bool hilite = false;
    bool dragging = false;
    POINTL offset{};  // pointer minus frame origin, desktop coordinates
};

HWND frameOf(HWND hwnd) { return WinQueryWindow(hwnd, QW_PARENT); }

void paint(HWND hwnd, TitleBarState* s) {
    PaintScope scope(hwnd, PaintScope::WindowFont);
    if (!scope) return;
    const RECTL& rc = scope.rect();
    Painter& p = scope.painter();
    LONG bg = s->hilite
                  ? presColor(hwnd, PP_ACTIVECOLOR, PP_ACTIVECOLORINDEX, SYSCLR_ACTIVETITLE)
                  : presColor(hwnd, PP_INACTIVECOLOR, PP_INACTIVECOLORINDEX, SYSCLR_INACTIVETITLE);
    LONG fg = s->hilite ? presColor(hwnd, PP_ACTIVETEXTFGNDCOLOR, PP_ACTIVETEXTFGNDCOLORINDEX,
                                    SYSCLR_ACTIVETITLETEXT)
                        : presColor(hwnd, PP_INACTIVETEXTFGNDCOLOR, PP_INACTIVETEXTFGNDCOLORINDEX,
                                    SYSCLR_INACTIVETITLETEXT);
    p.fill(rc, bg);
    p.bevel(rc, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
    std::string text = windowText(hwnd);
    RECTL tr = inset(rc, 4, 1);
    // Too long for the bar: keep the start and end it with an ellipsis.
    if (p.textWidth(text) > tr.xRight - tr.xLeft) {
        while (!text.empty() && p.textWidth(text + "...") > tr.xRight - tr.xLeft) text.pop_back();
        // The loop measures the text with the dots included, so the result fits once it stops. In
        // a bar too narrow even for the dots, the text shrinks to nothing and the dots are drawn
        // alone.
        text += "...";
    }
    drawTextBlock(p, tr, text, DT_CENTER | DT_VCENTER, fg, bg, false);
}

MRESULT EXPENTRY titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    TitleBarState* s = stateOf<TitleBarState>(hwnd);
    if (msg == WM_CREATE) {
        attachState(hwnd, new TitleBarState);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    if (msg == WM_DESTROY) {
        destroyState<TitleBarState>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    // No state exists before WM_CREATE or after WM_DESTROY, so such messages go to the default
    // procedure and the cases below may use s unchecked.
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HWND frame = frameOf(hwnd);
    switch (msg) {
    case WM_PAINT: paint(hwnd, s); return MRVOID;

    case TBM_SETHILITE: {
        bool on = SHORT1FROMMP(mp1) != 0;
        // Repaints only on a real change; setting the same value again still answers TRUE.
        if (on != s->hilite) {
            s->hilite = on;
            WinInvalidateRect(hwnd, nullptr, FALSE);
        }
        return MRFROMLONG(TRUE);
    }
    case TBM_QUERYHILITE: return MRFROMLONG(s->hilite ? TRUE : FALSE);

    case WM_BUTTON1DOWN: {
        // Activation comes before the test below, so a click on a maximized or fixed frame still
        // activates it although no drag starts.
        WinSetActiveWindow(HWND_DESKTOP, frame);
        ULONG style = windowStyle(frame);
        if ((style & WS_MAXIMIZED) || !frameMovable(frame)) return MRFROMLONG(TRUE);
        POINTL pt = messagePointerPos(hwnd, mp1);
        SWP pos{};
        WinQueryWindowPos(frame, &pos);
        POINTL origin{pos.x, pos.y};
        // The frame's position is relative to its parent, while the pointer is in desktop
        // coordinates; both must share one system before subtracting.
        WinMapWindowPoints(WinQueryWindow(frame, QW_PARENT), HWND_DESKTOP, &origin, 1);
        // With the pointer at (510, 700) and the origin at (400, 300) the offset is (110, 400); a
        // move to (520, 690) then puts the origin at (410, 290).
        s->offset = POINTL{pt.x - origin.x, pt.y - origin.y};
        s->dragging = true;
        // With the capture, moves and the button release keep coming here when the pointer leaves
        // the bar.
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMLONG(TRUE);
    }

    case WM_MOUSEMOVE:
        if (s->dragging) {
            POINTL pt = messagePointerPos(hwnd, mp1);
            POINTL to{pt.x - s->offset.x, pt.y - s->offset.y};
            // Back to the parent's coordinates, which WinSetWindowPos expects.
            WinMapWindowPoints(HWND_DESKTOP, WinQueryWindow(frame, QW_PARENT), &to, 1);
            WinSetWindowPos(frame, 0, to.x, to.y, 0, 0, SWP_MOVE);
            return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_BUTTON1UP:
        if (s->dragging) {
            s->dragging = false;
            // Releases the capture only if this window still holds it, so another window's capture
            // is left alone.
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
            return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_BUTTON1DBLCLK: {
        ULONG style = windowStyle(frame);
        bool canMax = frameCreateFlags(frame) & FCF_MAXBUTTON;
        // Restoring takes precedence and needs no maximize button; a frame in its normal state
        // without FCF_MAXBUTTON ignores the double click.
        if (style & (WS_MAXIMIZED | WS_MINIMIZED))
            WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE),
                       MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        else if (canMax)
            WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE),
                       MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMLONG(TRUE);
    }

    case WM_SETWINDOWPARAMS:
    case WM_PRESPARAMCHANGED: return defaultThenRepaint(hwnd, msg, mp1, mp2);

    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerTitleBarClass() {
    // The state pointer sits at offset 8 of the window words, so the class must reserve
    // kWindowData bytes. CS_SIZEREDRAW repaints the whole bar on a size change, since centring and
    // shortening depend on its width.
    WinRegisterClass(0, WC_TITLEBAR, titleBarProc, CS_SIZEREDRAW, kWindowData);
}

}  // namespace os2::controls
