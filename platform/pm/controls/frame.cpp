// WC_FRAME: the frame window, its frame controls and WinCreateStdWindow.
#include "pm/controls/frame.h"

#include "pm/host_services.h"
#include "pm/pm_host.h"
#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"
#include "pm/thread_context.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace os2::controls {
namespace {

enum class Track { None, Border, Move, Size };

struct FrameState {
    ULONG fcf = 0;
    ULONG resId = 0;
    std::optional<Image> icon;
    bool movable = true;
    bool active = false;
    bool flashing = false;
    bool haveRestore = false;
    SWP restore{};
    std::vector<HWND> hiddenWhileMinimized;
    // Moving and sizing with the mouse or the keyboard.
    Track track = Track::None;
    bool keyboardTrack = false;
    HWND focusBeforeTrack = 0;
    HWND focusSave = 0;  // the window inside that had the focus when the frame went inactive
    ULONG edges = 0;     // TF_* of the edges that follow the pointer
    POINTL startPointer{};
    SWP startPos{};
};

std::atomic<HWND> gMainFrame{0};

constexpr LONG kIconCellWidth = 80;
constexpr LONG kIconCellHeight = 60;

FrameState* frameState(HWND hwnd) { return isFrame(hwnd) ? stateOf<FrameState>(hwnd) : nullptr; }

LONG sysValue(LONG sv, LONG fallback) {
    LONG v = WinQuerySysValue(HWND_DESKTOP, sv);
    return v > 0 ? v : fallback;
}

// The frame's FS_* style bits for its creation flags.
ULONG frameStyleFor(ULONG fcf) {
    ULONG fs = 0;
    if (fcf & FCF_SIZEBORDER)
        fs |= FS_SIZEBORDER;
    else if (fcf & FCF_DLGBORDER)
        fs |= FS_DLGBORDER;
    else if (fcf & FCF_BORDER)
        fs |= FS_BORDER;
    if (fcf & FCF_ICON) fs |= FS_ICON;
    if (fcf & FCF_ACCELTABLE) fs |= FS_ACCELTABLE;
    if (fcf & FCF_SHELLPOSITION) fs |= FS_SHELLPOSITION;
    if (fcf & FCF_TASKLIST) fs |= FS_TASKLIST;
    if (fcf & FCF_NOBYTEALIGN) fs |= FS_NOBYTEALIGN;
    if (fcf & FCF_NOMOVEWITHOWNER) fs |= FS_NOMOVEWITHOWNER;
    if (fcf & FCF_SYSMODAL) fs |= FS_SYSMODAL;
    if (fcf & FCF_SCREENALIGN) fs |= FS_SCREENALIGN;
    if (fcf & FCF_MOUSEALIGN) fs |= FS_MOUSEALIGN;
    return fs;
}

LONG borderFor(ULONG style) {
    if (style & FS_SIZEBORDER) return sysValue(SV_CXSIZEBORDER, 4);
    if (style & FS_DLGBORDER) return sysValue(SV_CXDLGFRAME, 3);
    if (style & FS_BORDER) return sysValue(SV_CXBORDER, 1);
    return 0;
}

HWND child(HWND frame, ULONG id) { return WinWindowFromID(frame, id); }

bool hasTitleRow(HWND frame) {
    return child(frame, FID_TITLEBAR) || child(frame, FID_SYSMENU) || child(frame, FID_MINMAX);
}

SWP currentPos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

void place(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    if (!hwnd) return;
    SWP now = currentPos(hwnd);
    if (now.x == x && now.y == y && now.cx == cx && now.cy == cy) return;
    WinSetWindowPos(hwnd, 0, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0),
                    SWP_MOVE | SWP_SIZE);
}

// Puts the frame controls and the client where they belong.
ULONG formatFrame(HWND frame) {
    if (windowStyle(frame) & WS_MINIMIZED) return 0;
    RECTL rc;
    WinQueryWindowRect(frame, &rc);
    FrameMetrics m = frameMetrics(frame);
    RECTL in = inset(rc, m.border, m.border);
    LONG top = in.yTop;
    ULONG count = 0;
    if (hasTitleRow(frame)) {
        LONG h = m.titleBar;
        LONG left = in.xLeft, right = in.xRight;
        if (HWND sys = child(frame, FID_SYSMENU)) {
            place(sys, left, top - h, h, h);
            left += h;
            ++count;
        }
        if (HWND mm = child(frame, FID_MINMAX)) {
            ULONG fcf = frameCreateFlags(frame);
            int buttons = ((fcf & FCF_MINBUTTON) ? 1 : 0) + ((fcf & FCF_MAXBUTTON) ? 1 : 0);
            LONG w = m.button * std::max(buttons, 1);
            place(mm, right - w, top - h, w, h);
            WinInvalidateRect(mm, nullptr, FALSE);  // maximize shows as restore
            right -= w;
            ++count;
        }
        if (HWND tb = child(frame, FID_TITLEBAR)) {
            place(tb, left, top - h, right - left, h);
            ++count;
        }
        top -= h;
    }
    if (HWND menu = child(frame, FID_MENU)) {
        LONG h = sysValue(SV_CYMENU, 20);
        place(menu, in.xLeft, top - h, in.xRight - in.xLeft, h);
        top -= h;
        ++count;
    }
    LONG right = in.xRight, bottom = in.yBottom;
    if (HWND vs = child(frame, FID_VERTSCROLL)) {
        LONG w = sysValue(SV_CXVSCROLL, 16);
        right -= w;
        ++count;
        HWND hs = child(frame, FID_HORZSCROLL);
        LONG hh = hs ? sysValue(SV_CYHSCROLL, 16) : 0;
        place(vs, right, bottom + hh, w, top - bottom - hh);
    }
    if (HWND hs = child(frame, FID_HORZSCROLL)) {
        LONG h = sysValue(SV_CYHSCROLL, 16);
        place(hs, in.xLeft, bottom, right - in.xLeft, h);
        bottom += h;
        ++count;
    }
    if (HWND client = child(frame, FID_CLIENT)) {
        place(client, in.xLeft, bottom, right - in.xLeft, top - bottom);
        ++count;
    }
    return count;
}

void setTitleHilite(HWND frame, bool on) {
    if (HWND tb = child(frame, FID_TITLEBAR)) WinSendMsg(tb, TBM_SETHILITE, MPFROMLONG(on), MPVOID);
}

void tellHostTitle(HWND frame) {
    if (frame == gMainFrame.load()) os2::pm::hostServices().setTitle(windowText(frame).c_str());
}

void tellHostIcon(HWND frame, FrameState* s) {
    if (frame != gMainFrame.load() || !s->icon) return;
    os2::pm::hostServices().setIcon(s->icon->argb.data(), s->icon->width, s->icon->height);
}

// ---------------------------------------------------------------- painting

void paintMinimized(HWND hwnd, FrameState* s, Painter& p, const RECTL& rc) {
    LONG bg = sysColor(SYSCLR_BACKGROUND);
    p.fill(rc, bg);
    LONG side = std::min<LONG>(32, rc.yTop - rc.yBottom - 18);
    if (s->icon && side > 0) {
        Image img = scaleImage(*s->icon, int(side), int(side));
        drawImage(p, img, rc.xLeft + (rc.xRight - rc.xLeft - side) / 2, rc.yTop - 2 - side, bg);
    } else if (side > 0) {
        RECTL box{rc.xLeft + (rc.xRight - rc.xLeft - side) / 2, rc.yTop - 2 - side, 0, rc.yTop - 2};
        box.xRight = box.xLeft + side;
        p.fill(box, sysColor(SYSCLR_BUTTONMIDDLE));
        p.bevel(box, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 2);
    }
    RECTL textRect{rc.xLeft, rc.yBottom, rc.xRight, rc.yBottom + 16};
    LONG fg = s->active ? sysColor(SYSCLR_HILITEFOREGROUND) : sysColor(SYSCLR_ICONTEXT);
    if (s->active) p.fill(textRect, sysColor(SYSCLR_HILITEBACKGROUND));
    drawTextBlock(p, textRect, windowText(hwnd), DT_CENTER | DT_VCENTER, fg, bg, false);
}

void paintFrame(HWND hwnd, FrameState* s) {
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
    LONG b = borderFor(style);
    RECTL in = inset(rc, b, b);
    p.fill(in,
           presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND));
    if (style & FS_SIZEBORDER) {
        LONG band = sysColor(s->active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER);
        RECTL edges[4] = {{rc.xLeft, rc.yBottom, rc.xRight, in.yBottom},
                          {rc.xLeft, in.yTop, rc.xRight, rc.yTop},
                          {rc.xLeft, in.yBottom, in.xLeft, in.yTop},
                          {in.xRight, in.yBottom, rc.xRight, in.yTop}};
        for (const RECTL& e : edges) p.fill(e, band);
        p.bevel(rc, light, sysColor(SYSCLR_WINDOWFRAME), 1);
        p.bevel(inset(in, -1, -1), dark, light, 1);
    } else if (style & FS_DLGBORDER) {
        RECTL edges[4] = {{rc.xLeft, rc.yBottom, rc.xRight, in.yBottom},
                          {rc.xLeft, in.yTop, rc.xRight, rc.yTop},
                          {rc.xLeft, in.yBottom, in.xLeft, in.yTop},
                          {in.xRight, in.yBottom, rc.xRight, in.yTop}};
        for (const RECTL& e : edges) p.fill(e, sysColor(SYSCLR_BUTTONMIDDLE));
        p.bevel(rc, light, sysColor(SYSCLR_WINDOWFRAME), 1);
        if (b > 1) p.bevel(inset(rc, 1, 1), light, dark, 1);
    } else if (style & FS_BORDER) {
        p.outline(rc, sysColor(SYSCLR_WINDOWFRAME));
    }
}

// ------------------------------------------------------ moving and sizing

POINTL minimumTrackSize(HWND frame) {
    FrameMetrics m = frameMetrics(frame);
    LONG cx = 2 * m.border + (hasTitleRow(frame) ? 3 * m.titleBar + 2 * m.button : 16);
    LONG cy = 2 * m.border + (hasTitleRow(frame) ? m.titleBar : 0) + 8;
    return POINTL{cx, cy};
}

// The edges of the sizing border under a point (frame coordinates).
ULONG edgesAt(HWND frame, LONG x, LONG y) {
    if (!(windowStyle(frame) & FS_SIZEBORDER) ||
        (windowStyle(frame) & (WS_MAXIMIZED | WS_MINIMIZED)))
        return 0;
    RECTL rc;
    WinQueryWindowRect(frame, &rc);
    FrameMetrics m = frameMetrics(frame);
    bool onBorder = x < rc.xLeft + m.border || x >= rc.xRight - m.border ||
                    y < rc.yBottom + m.border || y >= rc.yTop - m.border;
    if (!onBorder) return 0;
    // Along each edge the corner zones are as long as the title bar is high.
    LONG corner = std::max<LONG>(m.titleBar, 2 * m.border);
    ULONG edges = 0;
    if (x < rc.xLeft + corner) edges |= TF_LEFT;
    if (x >= rc.xRight - corner) edges |= TF_RIGHT;
    if (y < rc.yBottom + corner) edges |= TF_BOTTOM;
    if (y >= rc.yTop - corner) edges |= TF_TOP;
    // On a long edge away from the corners only that edge moves.
    if (x >= rc.xLeft + m.border && x < rc.xRight - m.border) edges &= ~(TF_LEFT | TF_RIGHT);
    if (y >= rc.yBottom + m.border && y < rc.yTop - m.border) edges &= ~(TF_TOP | TF_BOTTOM);
    return edges;
}

void beginTrack(HWND hwnd, FrameState* s, Track track, ULONG edges, POINTL pointer, bool keyboard) {
    s->track = track;
    s->edges = edges;
    s->startPointer = pointer;
    s->startPos = currentPos(hwnd);
    s->keyboardTrack = keyboard;
    if (keyboard) {
        s->focusBeforeTrack = WinQueryFocus(HWND_DESKTOP);
        WinSetFocus(HWND_DESKTOP, hwnd);
    }
    WinSetCapture(HWND_DESKTOP, hwnd);
}

void followPointer(HWND hwnd, FrameState* s, POINTL pt) {
    LONG dx = pt.x - s->startPointer.x, dy = pt.y - s->startPointer.y;
    SWP o = s->startPos;
    if (s->track == Track::Move) {
        WinSetWindowPos(hwnd, 0, o.x + dx, o.y + dy, 0, 0, SWP_MOVE);
        return;
    }
    LONG x0 = o.x, y0 = o.y, x1 = o.x + o.cx, y1 = o.y + o.cy;
    POINTL minSize = minimumTrackSize(hwnd);
    if (s->edges & TF_LEFT) x0 = std::min(x0 + dx, x1 - minSize.x);
    if (s->edges & TF_RIGHT) x1 = std::max(x1 + dx, x0 + minSize.x);
    if (s->edges & TF_BOTTOM) y0 = std::min(y0 + dy, y1 - minSize.y);
    if (s->edges & TF_TOP) y1 = std::max(y1 + dy, y0 + minSize.y);
    WinSetWindowPos(hwnd, 0, x0, y0, x1 - x0, y1 - y0, SWP_MOVE | SWP_SIZE);
}

void endTrack(HWND hwnd, FrameState* s, bool cancel) {
    if (s->track == Track::None) return;
    if (cancel) {
        SWP o = s->startPos;
        WinSetWindowPos(hwnd, 0, o.x, o.y, o.cx, o.cy, SWP_MOVE | SWP_SIZE);
    }
    bool keyboard = s->keyboardTrack;
    HWND focus = s->focusBeforeTrack;
    s->track = Track::None;
    s->keyboardTrack = false;
    s->focusBeforeTrack = 0;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    if (keyboard && focus && WinIsWindow(0, focus)) WinSetFocus(HWND_DESKTOP, focus);
}

// ------------------------------------------------------- min, max, restore

void saveRestore(HWND hwnd, FrameState* s) {
    s->restore = currentPos(hwnd);
    s->haveRestore = true;
}

// A free place for a minimized frame along the bottom of its parent.
POINTL iconSlot(HWND hwnd) {
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    std::vector<LONG> taken;
    HENUM e = WinBeginEnumWindows(parent);
    while (HWND h = WinGetNextWindow(e)) {
        if (h == hwnd || !(windowStyle(h) & WS_MINIMIZED) || !isFrame(h)) continue;
        taken.push_back(currentPos(h).x);
    }
    WinEndEnumWindows(e);
    for (LONG x = 4;; x += kIconCellWidth + 4)
        if (std::find(taken.begin(), taken.end(), x) == taken.end()) return POINTL{x, 4};
}

void hideForMinimize(HWND hwnd, FrameState* s) {
    s->hiddenWhileMinimized.clear();
    HENUM e = WinBeginEnumWindows(hwnd);
    std::vector<HWND> kids;
    while (HWND h = WinGetNextWindow(e)) kids.push_back(h);
    WinEndEnumWindows(e);
    for (HWND h : kids) {
        if (!(windowStyle(h) & WS_VISIBLE)) continue;
        s->hiddenWhileMinimized.push_back(h);
        WinShowWindow(h, FALSE);
    }
}

void showAfterMinimize(HWND, FrameState* s) {
    for (HWND h : s->hiddenWhileMinimized)
        if (WinIsWindow(0, h)) WinShowWindow(h, TRUE);
    s->hiddenWhileMinimized.clear();
}

// WM_ADJUSTWINDOWPOS of a frame: the rectangle of SWP_MAXIMIZE (borders
// outside the parent), SWP_MINIMIZE (an icon along the bottom) and
// SWP_RESTORE. The window manager sets WS_MAXIMIZED/WS_MINIMIZED after.
void adjustPos(HWND hwnd, FrameState* s, PSWP p) {
    ULONG style = windowStyle(hwnd);
    bool wasMin = style & WS_MINIMIZED, wasMax = style & WS_MAXIMIZED;
    if (p->fl & SWP_MAXIMIZE) {
        if (!wasMin && !wasMax) saveRestore(hwnd, s);
        RECTL pr;
        const HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        WinQueryWindowRect(parent, &pr);
        // The border lies outside the parent, as in PM; a frame of the
        // desktop shown by a host with panels fills the part they leave free.
        LONG b = borderFor(style);
        if (parent == WinQueryDesktopWindow(0, 0) && pm::workArea(pr)) b = 0;
        p->x = pr.xLeft - b;
        p->y = pr.yBottom - b;
        p->cx = pr.xRight - pr.xLeft + 2 * b;
        p->cy = pr.yTop - pr.yBottom + 2 * b;
        p->fl |= SWP_MOVE | SWP_SIZE;
        if (wasMin) showAfterMinimize(hwnd, s);
    } else if (p->fl & SWP_MINIMIZE) {
        if (!wasMin && !wasMax) saveRestore(hwnd, s);
        POINTL slot = iconSlot(hwnd);
        p->x = slot.x;
        p->y = slot.y;
        p->cx = kIconCellWidth;
        p->cy = kIconCellHeight;
        p->fl |= SWP_MOVE | SWP_SIZE;
        if (!wasMin) hideForMinimize(hwnd, s);
    } else if (p->fl & SWP_RESTORE) {
        if ((wasMin || wasMax) && s->haveRestore) {
            p->x = s->restore.x;
            p->y = s->restore.y;
            p->cx = s->restore.cx;
            p->cy = s->restore.cy;
            p->fl |= SWP_MOVE | SWP_SIZE;
        }
        if (wasMin) showAfterMinimize(hwnd, s);
    } else if ((p->fl & SWP_SIZE) && !wasMin && !wasMax) {
        POINTL minSize = minimumTrackSize(hwnd);
        // Zero sizes stay allowed: frames start out empty.
        if (p->cx > 0 && p->cy > 0) {
            p->cx = std::max(p->cx, minSize.x);
            p->cy = std::max(p->cy, minSize.y);
        }
    }
}

void sysCommand(HWND hwnd, FrameState* s, USHORT cmd) {
    ULONG style = windowStyle(hwnd);
    switch (cmd) {
    case SC_CLOSE: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
    case SC_MAXIMIZE:
        if (!(style & WS_MAXIMIZED))
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_SHOW | SWP_ACTIVATE);
        break;
    case SC_MINIMIZE:
        if (!(style & WS_MINIMIZED)) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
        break;
    case SC_RESTORE:
        if (style & (WS_MINIMIZED | WS_MAXIMIZED))
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE);
        break;
    case SC_MOVE:
    case SC_SIZE: {
        if (style & WS_MAXIMIZED) break;
        if (cmd == SC_SIZE && (!(style & FS_SIZEBORDER) || (style & WS_MINIMIZED))) break;
        POINTL pt{};
        WinQueryPointerPos(HWND_DESKTOP, &pt);
        beginTrack(hwnd, s, cmd == SC_MOVE ? Track::Move : Track::Size, TF_RIGHT | TF_BOTTOM, pt,
                   true);
        break;
    }
    case SC_HIDE: WinShowWindow(hwnd, FALSE); break;
    case SC_SYSMENU:
    case SC_APPMENU: {
        HWND sys = child(hwnd, FID_SYSMENU);
        RECTL r{};
        if (sys) {
            WinQueryWindowRect(sys, &r);
            WinMapWindowPoints(sys, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
        } else {
            SWP pos = currentPos(hwnd);
            r = RECTL{pos.x, pos.y + pos.cy, pos.x, pos.y + pos.cy};
        }
        openSystemMenu(hwnd, r);
        break;
    }
    default: break;
    }
}

// Alt+F4 and the other system keys of a frame.
bool systemKey(HWND hwnd, USHORT fs, USHORT vk, USHORT ch) {
    if ((fs & KC_KEYUP) || !(fs & KC_ALT)) return false;
    USHORT cmd = 0;
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_F4: cmd = SC_CLOSE; break;
        case VK_F5: cmd = SC_RESTORE; break;
        case VK_F7: cmd = SC_MOVE; break;
        case VK_F8: cmd = SC_SIZE; break;
        case VK_F9: cmd = SC_MINIMIZE; break;
        case VK_F10: cmd = SC_MAXIMIZE; break;
        case VK_SPACE: cmd = SC_SYSMENU; break;
        default: break;
        }
    }
    if (!cmd && (fs & KC_CHAR) && ch == ' ') cmd = SC_SYSMENU;
    if (!cmd) return false;
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

// Tab and Shift+Tab that no window below used: on to the next (previous)
// tab stop among the client's children, so that the keyboard reaches them.
bool clientTabKey(HWND hwnd, USHORT fs, USHORT vk) {
    if ((fs & (KC_KEYUP | KC_CTRL | KC_ALT)) || !(fs & KC_VIRTUALKEY)) return false;
    if (vk != VK_TAB && vk != VK_BACKTAB) return false;
    HWND client = child(hwnd, FID_CLIENT);
    if (!client) return false;
    const bool back = vk == VK_BACKTAB || (fs & KC_SHIFT);
    HWND next = WinEnumDlgItem(client, WinQueryFocus(HWND_DESKTOP),
                               back ? EDI_PREVTABITEM : EDI_NEXTTABITEM);
    if (!next) return false;
    WinSetFocus(HWND_DESKTOP, next);
    return true;
}

bool keyboardTrackKey(HWND hwnd, FrameState* s, USHORT fs, USHORT vk) {
    if (!s->keyboardTrack || (fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return false;
    POINTL pt{};
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    SWP now = currentPos(hwnd);
    LONG step = (fs & KC_CTRL) ? 1 : 8;
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        LONG dx = vk == VK_LEFT ? -step : vk == VK_RIGHT ? step : 0;
        LONG dy = vk == VK_DOWN ? -step : vk == VK_UP ? step : 0;
        if (s->track == Track::Move)
            WinSetWindowPos(hwnd, 0, now.x + dx, now.y + dy, 0, 0, SWP_MOVE);
        else {
            POINTL minSize = minimumTrackSize(hwnd);
            LONG cx = std::max(now.cx + dx, minSize.x), cy = std::max(now.cy - dy, minSize.y);
            WinSetWindowPos(hwnd, 0, now.x, now.y + now.cy - cy, cx, cy, SWP_MOVE | SWP_SIZE);
        }
        return true;
    }
    case VK_ENTER:
    case VK_NEWLINE: endTrack(hwnd, s, false); return true;
    case VK_ESC: endTrack(hwnd, s, true); return true;
    default: return true;  // other keys are swallowed while tracking
    }
}

// Where the focus goes when the frame becomes active: back where it was
// when the frame lost it, else to the client.
void restoreFocus(HWND hwnd, FrameState* s) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus && focus != hwnd && WinIsChild(focus, hwnd)) return;
    HWND saved = s->focusSave;
    s->focusSave = 0;
    if (saved && WinIsWindow(0, saved) && WinIsChild(saved, hwnd) && WinIsWindowVisible(saved) &&
        WinIsWindowEnabled(saved)) {
        WinSetFocus(HWND_DESKTOP, saved);
        return;
    }
    if (HWND client = child(hwnd, FID_CLIENT)) WinSetFocus(HWND_DESKTOP, client);
}

void saveFocus(HWND hwnd, FrameState* s) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus && focus != hwnd && WinIsWindow(0, focus) && WinIsChild(focus, hwnd))
        s->focusSave = focus;
}

MRESULT EXPENTRY frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    FrameState* s = stateOf<FrameState>(hwnd);
    if (msg == WM_CREATE) {
        s = attachState(hwnd, new FrameState);
        if (auto* fc = static_cast<PFRAMECDATA>(PVOIDFROMMP(mp1))) {
            auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
            WinCreateFrameControls(hwnd, fc, cs ? cs->pszText : nullptr);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    if (msg == WM_DESTROY) {
        HWND expected = hwnd;
        gMainFrame.compare_exchange_strong(expected, 0);
        if (s && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
        destroyState<FrameState>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg) {
    case WM_PAINT: paintFrame(hwnd, s); return MRVOID;

    case WM_ERASEBACKGROUND: return MRFROMLONG(FALSE);

    case WM_ADJUSTWINDOWPOS: {
        auto* p = static_cast<PSWP>(PVOIDFROMMP(mp1));
        if (p) {
            adjustPos(hwnd, s, p);
            // Subclasses of the frame see the final request.
            WinSendMsg(hwnd, WM_ADJUSTFRAMEPOS, mp1, mp2);
        }
        return MRVOID;
    }

    case WM_ADJUSTFRAMEPOS: return MRVOID;

    case WM_SIZE:
        formatFrame(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_FORMATFRAME: return MRFROMLONG(formatFrame(hwnd));

    case WM_UPDATEFRAME:
        formatFrame(hwnd);
        WinInvalidateRect(hwnd, nullptr, TRUE);
        return MRFROMLONG(TRUE);

    case WM_CALCFRAMERECT: {
        auto* r = static_cast<PRECTL>(PVOIDFROMMP(mp1));
        if (!r) return MRFROMLONG(FALSE);
        FrameMetrics m = frameMetrics(hwnd);
        LONG top = hasTitleRow(hwnd) ? m.titleBar : 0;
        if (child(hwnd, FID_MENU)) top += sysValue(SV_CYMENU, 20);
        LONG sign = SHORT1FROMMP(mp2) ? 1 : -1;  // frame -> client shrinks
        r->xLeft += sign * m.border;
        r->xRight -= sign * m.border;
        r->yBottom += sign * m.border;
        r->yTop -= sign * (m.border + top);
        return MRFROMLONG(TRUE);
    }

    case WM_QUERYBORDERSIZE:
        if (auto* pt = static_cast<PPOINTL>(PVOIDFROMMP(mp1))) {
            LONG b = frameMetrics(hwnd).border;
            *pt = POINTL{b, b};
        }
        return MRFROMLONG(TRUE);

    case WM_QUERYFRAMEINFO: return MRFROMLONG(FI_FRAME | FI_ACTIVATEOK);

    case WM_QUERYFRAMECTLCOUNT: {
        ULONG n = 0;
        for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU, FID_VERTSCROLL,
                         FID_HORZSCROLL, FID_CLIENT})
            if (child(hwnd, id)) ++n;
        return MRFROMLONG(n);
    }

    case WM_FLASHWINDOW:
        s->flashing = SHORT1FROMMP(mp1) != 0;
        setTitleHilite(hwnd, s->flashing || s->active);
        return MRFROMLONG(TRUE);

    case WM_ACTIVATE: {
        bool active = SHORT1FROMMP(mp1) != 0;
        s->active = active;
        setTitleHilite(hwnd, active || s->flashing);
        if (windowStyle(hwnd) & WS_MINIMIZED) WinInvalidateRect(hwnd, nullptr, FALSE);
        if (windowStyle(hwnd) & FS_SIZEBORDER) WinInvalidateRect(hwnd, nullptr, FALSE);
        if (active)
            restoreFocus(hwnd, s);
        else
            saveFocus(hwnd, s);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
        if (wp && (wp->fsStatus & WPM_TEXT)) {
            std::string text = windowText(hwnd);
            if (HWND tb = child(hwnd, FID_TITLEBAR)) WinSetWindowText(tb, text.c_str());
            if (windowStyle(hwnd) & WS_MINIMIZED) WinInvalidateRect(hwnd, nullptr, FALSE);
            tellHostTitle(hwnd);
        }
        return r;
    }

    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN: {
        if (s->track != Track::None) {
            endTrack(hwnd, s, false);
            return MRFROMLONG(TRUE);
        }
        if (msg != WM_BUTTON1DOWN) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
        POINTL pt = messagePointerPos(hwnd, mp1);
        if (windowStyle(hwnd) & WS_MINIMIZED) {
            if (s->movable) beginTrack(hwnd, s, Track::Move, 0, pt, false);
            return MRFROMLONG(TRUE);
        }
        ULONG edges = edgesAt(hwnd, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
        if (edges) beginTrack(hwnd, s, Track::Border, edges, pt, false);
        return MRFROMLONG(TRUE);
    }

    case WM_MOUSEMOVE:
        if (s->track != Track::None) {
            followPointer(hwnd, s, messagePointerPos(hwnd, mp1));
            return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_BUTTON1UP:
        if (s->track != Track::None && !s->keyboardTrack) {
            followPointer(hwnd, s, messagePointerPos(hwnd, mp1));
            endTrack(hwnd, s, false);
            return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_BUTTON1DBLCLK:
        if (windowStyle(hwnd) & WS_MINIMIZED) {
            endTrack(hwnd, s, false);
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE),
                       MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            return MRFROMLONG(TRUE);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_CHAR: {
        USHORT fs = SHORT1FROMMP(mp1);
        if (keyboardTrackKey(hwnd, s, fs, SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
        // System keys belong to the top-level frame (a dialog on a page
        // passes them up through its owner).
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if ((parent == HWND_DESKTOP || !parent) &&
            (systemKey(hwnd, fs, SHORT2FROMMP(mp2), SHORT1FROMMP(mp2)) ||
             clientTabKey(hwnd, fs, SHORT2FROMMP(mp2))))
            return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    case WM_SYSCOMMAND: sysCommand(hwnd, s, SHORT1FROMMP(mp1)); return MRVOID;

    case WM_CLOSE:
        // The client decides; without one the default ends the loop.
        if (HWND client = child(hwnd, FID_CLIENT)) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

HWND mainFrame() { return gMainFrame.load(); }

bool isFrame(HWND hwnd) {
    char cls[8] = {};
    if (!hwnd || WinQueryClassName(hwnd, sizeof cls, cls) <= 0) return false;
    return std::string_view(cls) == WC_FRAME;
}

FrameMetrics frameMetrics(HWND frame) {
    FrameMetrics m;
    ULONG style = windowStyle(frame);
    if (!(style & WS_MINIMIZED)) m.border = borderFor(style);
    m.titleBar = sysValue(SV_CYTITLEBAR, 20);
    m.button = sysValue(SV_CXMINMAXBUTTON, m.titleBar);
    return m;
}

ULONG frameCreateFlags(HWND frame) {
    FrameState* s = frameState(frame);
    return s ? s->fcf : 0;
}

const Image* frameIcon(HWND frame) {
    FrameState* s = frameState(frame);
    return s && s->icon ? &*s->icon : nullptr;
}

bool frameMovable(HWND frame) {
    FrameState* s = frameState(frame);
    return !s || s->movable;
}

void setFrameMovable(HWND frame, bool movable) {
    if (FrameState* s = frameState(frame)) s->movable = movable;
}

POINTL messagePointerPos(HWND hwnd, MPARAM mp1) {
    POINTL pt{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

}  // namespace os2::controls

using namespace os2::controls;

extern "C" {

BOOL WinCreateFrameControls(HWND hwndFrame, PFRAMECDATA pfcdata, PCSZ pszTitle) {
    FrameState* s = frameState(hwndFrame);
    if (!s || !pfcdata) {
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    ULONG fcf = pfcdata->flCreateFlags;
    s->fcf |= fcf;
    s->resId = pfcdata->idResources;
    WinSetWindowBits(hwndFrame, QWL_STYLE, frameStyleFor(fcf), frameStyleFor(fcf));
    if ((fcf & FCF_SYSMENU) && !child(hwndFrame, FID_SYSMENU))
        WinCreateWindow(hwndFrame, kSysMenuClass, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                        FID_SYSMENU, nullptr, nullptr);
    if ((fcf & FCF_TITLEBAR) && !child(hwndFrame, FID_TITLEBAR))
        WinCreateWindow(hwndFrame, WC_TITLEBAR, pszTitle ? pszTitle : "", WS_VISIBLE, 0, 0, 0, 0,
                        hwndFrame, HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    if ((fcf & FCF_MINMAX) && !child(hwndFrame, FID_MINMAX)) {
        ULONG buttons = fcf & FCF_MINMAX;
        WinCreateWindow(hwndFrame, kMinMaxClass, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                        FID_MINMAX, &buttons, nullptr);
    }
    if ((fcf & FCF_ICON) && !s->icon) {
        s->icon = loadPointerImage(pfcdata->idResources);
        tellHostIcon(hwndFrame, s);
    }
    formatFrame(hwndFrame);
    return TRUE;
}

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient) {
    if (phwndClient) *phwndClient = 0;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    FRAMECDATA fc{sizeof(FRAMECDATA), fcf, hmod, idResources};
    ULONG style = (flStyle | frameStyleFor(fcf)) & ~ULONG(WS_VISIBLE);
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle ? pszTitle : "", style, 0, 0, 0, 0,
                                 0, HWND_TOP, idResources, &fc, nullptr);
    if (!frame) return 0;

    bool topLevel = hwndParent == HWND_DESKTOP;
    HWND none = 0;
    if (topLevel && (fcf & FCF_TITLEBAR) && gMainFrame.compare_exchange_strong(none, frame)) {
        if (FrameState* s = frameState(frame)) tellHostIcon(frame, s);
        if (pszTitle && *pszTitle) tellHostTitle(frame);
    }

    HWND client = 0;
    if (pszClientClass && *pszClientClass) {
        client = WinCreateWindow(frame, pszClientClass, nullptr, flStyleClient | WS_VISIBLE, 0, 0,
                                 0, 0, frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // The client's refusal is the error the caller sees.
            ERRORID err = os2::pm::currentThread().lastError;
            WinDestroyWindow(frame);
            os2::pm::currentThread().lastError = err;
            return 0;
        }
    }
    formatFrame(frame);
    if (fcf & FCF_SHELLPOSITION) {
        RECTL d;
        WinQueryWindowRect(hwndParent, &d);
        LONG w = (d.xRight - d.xLeft) * 5 / 8, h = (d.yTop - d.yBottom) * 5 / 8;
        WinSetWindowPos(frame, 0, d.xLeft + (d.xRight - d.xLeft) / 8,
                        d.yTop - (d.yTop - d.yBottom) / 8 - h, w, h, SWP_MOVE | SWP_SIZE);
    }
    if (flStyle & WS_VISIBLE)
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    if (phwndClient) *phwndClient = client;
    return frame;
}

BOOL WinFlashWindow(HWND hwndFrame, BOOL fFlash) {
    if (!isFrame(hwndFrame)) {
        os2::pm::setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    return LONGFROMMR(WinSendMsg(hwndFrame, WM_FLASHWINDOW, MPFROMLONG(fFlash), MPVOID)) != 0;
}

}  // extern "C"

namespace os2::controls {

void registerTitleBarClass();
void registerFrameButtonClasses();

void registerFrameClasses() {
    WinRegisterClass(0, WC_FRAME, frameProc, CS_CLIPCHILDREN | CS_FRAME, kFrameWindowData);
    registerTitleBarClass();
    registerFrameButtonClasses();
}

}  // namespace os2::controls
