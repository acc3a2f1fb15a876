/*
 * Shows a popup list of commands and posts the chosen one to an owner window. openPopupMenu
 * measures the items, finds a place on the desktop, creates the window, then gives it the focus
 * and the mouse capture, so that menuProc gets the keys as well as clicks outside the menu.
 * Painting and hit testing walk the rows by the same heights, from a MenuState that lives from
 * WM_CREATE to WM_DESTROY. The class must be registered before a menu can be opened.
 */
#include "pm/controls/menu.h"

#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/frame.h"
#include "pm/controls/mnemonic.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>
#include <cctype>

namespace os2::controls {
namespace {

constexpr LONG kPadX = 8;
constexpr LONG kSeparatorHeight = 6;

// Travels as the control data of WinCreateWindow and is read in WM_CREATE, while openPopupMenu is
// still running. The items are moved out through the pointer, so the caller's vector must not be
// relied on afterwards.
struct MenuCreate {
    HWND owner;
    std::vector<MenuItem>* items;
    bool sysCommands;
};

struct MenuState {
    HWND owner = 0;
    std::vector<MenuItem> items;
    bool sysCommands = true;
    int hot = -1;          // highlighted item
    bool entered = false;  // the pointer has been over the menu
    // Zero makes close() leave the focus where it is.
    HWND focusBefore = 0;
    bool closing = false;
    // openPopupMenu overwrites this with the row height it sized the window for; the two must
    // agree or the rows would not fill the window.
    LONG itemHeight = 18;
};

LONG itemHeight(const MenuState* s, size_t i) {
    return s->items[i].separator ? kSeparatorHeight : s->itemHeight;
}

// The item under y (menu coordinates), or -1.
int itemAt(HWND hwnd, const MenuState* s, LONG x, LONG y) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    if (x < 0 || x >= rc.xRight || y < 0 || y >= rc.yTop) return -1;
    // Rows run downwards from 2 below the top edge, as in paint(). With yTop 118 and rows of 18,
    // the first item takes y 98 to 115 and the second 80 to 97.
    LONG top = rc.yTop - 2;
    for (size_t i = 0; i < s->items.size(); ++i) {
        LONG h = itemHeight(s, i);
        if (y < top && y >= top - h) return s->items[i].separator ? -1 : int(i);
        top -= h;
    }
    return -1;
}

// Giving the focus back sends WM_SETFOCUS to this same window, so closing is set first to keep
// that from starting a second close. WM_DESTROY frees s inside WinDestroyWindow: callers must not
// touch s once this returns.
void close(HWND hwnd, MenuState* s) {
    if (s->closing) return;
    s->closing = true;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    HWND focus = s->focusBefore;
    WinShowWindow(hwnd, FALSE);
    // The window that had the focus may have been destroyed while the menu was open.
    if (focus && WinIsWindow(0, focus)) WinSetFocus(HWND_DESKTOP, focus);
    WinDestroyWindow(hwnd);
}

void choose(HWND hwnd, MenuState* s, int index) {
    if (index < 0 || size_t(index) >= s->items.size()) return;
    const MenuItem& item = s->items[size_t(index)];
    if (!item.enabled || item.separator) return;
    // Owner, message and command are copied out before close(), which frees s and with it the item
    // that the reference points to.
    HWND owner = s->owner;
    ULONG msg = s->sysCommands ? WM_SYSCOMMAND : WM_COMMAND;
    USHORT cmd = item.command;
    close(hwnd, s);
    WinPostMsg(owner, msg, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

void setHot(HWND hwnd, MenuState* s, int index) {
    if (index == s->hot) return;
    s->hot = index;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Steps to the next enabled item that is no separator, wrapping at the ends: from the last of 7
// items, step 1 gives (6 + 1 + 7) % 7 = 0. The loop tries at most n places, so a menu with nothing
// to choose leaves the highlight unchanged.
void moveHot(HWND hwnd, MenuState* s, int step) {
    int n = int(s->items.size());
    if (!n) return;
    int i = s->hot;
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (i < 0) i = 0;
        if (!s->items[size_t(i)].separator && s->items[size_t(i)].enabled) {
            setHot(hwnd, s, i);
            return;
        }
    }
}

void paint(HWND hwnd, MenuState* s) {
    PaintScope scope(hwnd, PaintScope::WindowFont);
    if (!scope) return;
    const RECTL& rc = scope.rect();
    Painter& p = scope.painter();
    LONG bg = sysColor(SYSCLR_MENU);
    p.fill(rc, bg);
    p.bevel(rc, sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_WINDOWFRAME), 1);
    p.bevel(inset(rc, 1, 1), sysColor(SYSCLR_BUTTONLIGHT), sysColor(SYSCLR_BUTTONDARK), 1);
    LONG top = rc.yTop - 2;
    for (size_t i = 0; i < s->items.size(); ++i) {
        const MenuItem& item = s->items[i];
        LONG h = itemHeight(s, i);
        RECTL r{rc.xLeft + 2, top - h, rc.xRight - 2, top};
        top -= h;
        if (item.separator) {
            LONG y = r.yBottom + h / 2;
            p.hline(r.xLeft + 2, r.xRight - 3, y, sysColor(SYSCLR_BUTTONDARK));
            p.hline(r.xLeft + 2, r.xRight - 3, y - 1, sysColor(SYSCLR_BUTTONLIGHT));
            continue;
        }
        bool hot = int(i) == s->hot;
        LONG itemBg = hot ? sysColor(SYSCLR_MENUHILITEBGND) : bg;
        LONG fg = hot ? sysColor(SYSCLR_MENUHILITE) : sysColor(SYSCLR_MENUTEXT);
        if (hot) p.fill(r, itemBg);
        std::string label = item.text, keys;
        // Splits "~Move\tAlt+F7" into the label "~Move" at the left and the key text "Alt+F7" at
        // the right of the same rectangle. Without a tab the key text stays empty.
        if (size_t tab = label.find('\t'); tab != std::string::npos) {
            keys = label.substr(tab + 1);
            label.resize(tab);
        }
        RECTL tr{r.xLeft + kPadX, r.yBottom, r.xRight - kPadX, r.yTop};
        drawTextBlock(p, tr, label, DT_LEFT | DT_VCENTER | DT_MNEMONIC, fg, itemBg, !item.enabled);
        if (!keys.empty())
            drawTextBlock(p, tr, keys, DT_RIGHT | DT_VCENTER, fg, itemBg, !item.enabled);
    }
}

MRESULT EXPENTRY menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MenuState* s = stateOf<MenuState>(hwnd);
    if (msg == WM_CREATE) {
        s = attachState(hwnd, new MenuState);
        if (auto* mc = static_cast<MenuCreate*>(PVOIDFROMMP(mp1))) {
            s->owner = mc->owner;
            s->items = std::move(*mc->items);
            s->sysCommands = mc->sysCommands;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    // The state is gone after this, so the branch returns without reaching the code below that
    // uses s.
    if (msg == WM_DESTROY) {
        destroyState<MenuState>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The capture delivers positions left of or below the window, which are negative. Without the
    // cast to SHORT, -5 would read as 65531.
    LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
    switch (msg) {
    case WM_PAINT: paint(hwnd, s); return MRVOID;
    case WM_MOUSEMOVE: {
        int at = itemAt(hwnd, s, x, y);
        if (at >= 0) s->entered = true;
        // Until the pointer has been over an item, moves elsewhere leave a highlight set by the
        // keys alone. Later, leaving the items or resting on a disabled one clears it.
        if (at >= 0 || s->entered)
            setHot(hwnd, s, at >= 0 && s->items[size_t(at)].enabled ? at : -1);
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
        // A negative result also covers separators and the edge, so the bounds are tested again: a
        // press there keeps the menu open, and a press outside closes it.
        if (itemAt(hwnd, s, x, y) < 0) {
            RECTL rc;
            WinQueryWindowRect(hwnd, &rc);
            if (x < 0 || y < 0 || x >= rc.xRight || y >= rc.yTop) close(hwnd, s);
        } else {
            s->entered = true;
        }
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: {
        int at = itemAt(hwnd, s, x, y);
        if (at >= 0) {
            choose(hwnd, s, at);
        } else if (s->entered) {
            close(hwnd, s);
        } else {
            // The release of the press that opened the menu keeps it open.
            s->entered = true;
        }
        return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
        USHORT fs = SHORT1FROMMP(mp1);
        if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
        USHORT vk = SHORT2FROMMP(mp2);
        if (fs & KC_VIRTUALKEY) {
            switch (vk) {
            case VK_UP: moveHot(hwnd, s, -1); return MRFROMLONG(TRUE);
            case VK_DOWN: moveHot(hwnd, s, 1); return MRFROMLONG(TRUE);
            case VK_ENTER:
            case VK_NEWLINE: choose(hwnd, s, s->hot); return MRFROMLONG(TRUE);
            case VK_ESC:
            case VK_ALT:
            case VK_F10: close(hwnd, s); return MRFROMLONG(TRUE);
            default: break;
            }
        }
        if (fs & KC_CHAR) {
            char ch = char(std::tolower(SHORT1FROMMP(mp2) & 0xff));
            for (size_t i = 0; i < s->items.size(); ++i) {
                // Cut at the tab so that a '~' in the key text cannot count as the mnemonic. If
                // two items share a letter the first one is taken; if that one is disabled,
                // choose() does nothing and the key is still used up.
                std::string label = s->items[i].text.substr(0, s->items[i].text.find('\t'));
                if (!s->items[i].separator && mnemonicKey(label) == ch) {
                    choose(hwnd, s, int(i));
                    return MRFROMLONG(TRUE);
                }
            }
        }
        return MRFROMLONG(TRUE);
    }
    case WM_SETFOCUS:
        if (!SHORT1FROMMP(mp2) && !s->closing) {
            // Focus went elsewhere: the menu goes away, leaving focus there.
            s->focusBefore = 0;
            close(hwnd, s);
        }
        return MRVOID;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

HWND openPopupMenu(HWND owner, LONG x, LONG yTop, std::vector<MenuItem> items, bool sysCommands) {
    // Measure with the system font on the desktop.
    LONG width = 0, rowHeight = 18, height = 4;
    // Without a presentation space the defaults stand: rows of 18 and a width made of padding
    // alone.
    if (HPS hps = WinGetPS(HWND_DESKTOP)) {
        Painter p(hps);
        rowHeight = p.metrics().height + 6;
        LONG gap = 4 * p.metrics().avgCharWidth;
        for (const MenuItem& item : items) {
            if (item.separator) continue;
            std::string label = item.text, keys;
            if (size_t tab = label.find('\t'); tab != std::string::npos) {
                keys = label.substr(tab + 1);
                label.resize(tab);
            }
            // Measures the label without its '~' marker, which takes no room on screen, plus a gap
            // before the key text if there is one.
            LONG w = p.textWidth(parseMnemonic(label).shown) +
                     (keys.empty() ? 0 : gap + p.textWidth(keys));
            width = std::max(width, w);
        }
        WinReleasePS(hps);
    }
    // The starting height of 4 is the 2 above and the 2 below the rows. Six items of 18 and one
    // separator make 4 + 108 + 6 = 118.
    for (const MenuItem& item : items) height += item.separator ? kSeparatorHeight : rowHeight;
    width += 2 * kPadX + 4;
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    LONG y = yTop - height;
    // No room below: the menu opens upwards with its bottom edge at yTop. With the desktop bottom
    // at 0, yTop 100 and height 118, y would be -18, so it becomes 100 unless the desktop's top
    // forces it lower.
    if (y < desk.yBottom) y = std::min(yTop, desk.yTop - height);
    if (x + width > desk.xRight) x = desk.xRight - width;
    // Done after the shift to the left, so a menu wider than the desktop keeps its left edge
    // visible.
    x = std::max(x, desk.xLeft);
    y = std::max(y, desk.yBottom);

    MenuCreate mc{owner, &items, sysCommands};
    HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", WS_SAVEBITS | WS_CLIPSIBLINGS, x, y,
                                width, height, owner, HWND_TOP, 0, &mc, nullptr);
    if (!menu) return 0;
    // The window was created without WS_VISIBLE, so the row height is in place before the first
    // paint. The focus must be queried before WinFocusChange below, or the menu would record
    // itself.
    if (MenuState* s = stateOf<MenuState>(menu)) {
        s->itemHeight = rowHeight;
        s->focusBefore = WinQueryFocus(HWND_DESKTOP);
    }
    WinSetWindowPos(menu, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    // The keys go to the menu; its frame stays the active window.
    WinFocusChange(HWND_DESKTOP, menu, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
    // With the capture, presses outside the menu reach menuProc, which closes it on them.
    WinSetCapture(HWND_DESKTOP, menu);
    return menu;
}

// Opens the menu under the given rectangle, with items enabled by the frame's present state. A
// maximized frame gets Restore but not Move, Size or Maximize; Minimize also needs FCF_MINBUTTON.
void openSystemMenu(HWND frame, const RECTL& below) {
    ULONG style = windowStyle(frame);
    ULONG fcf = frameCreateFlags(frame);
    bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
    std::vector<MenuItem> items = {
        {"~Restore\tAlt+F5", SC_RESTORE, minimized || maximized, false},
        {"~Move\tAlt+F7", SC_MOVE, !maximized && frameMovable(frame), false},
        {"~Size\tAlt+F8", SC_SIZE, !minimized && !maximized && (style & FS_SIZEBORDER), false},
        {"Mi~nimize\tAlt+F9", SC_MINIMIZE, !minimized && (fcf & FCF_MINBUTTON), false},
        {"Ma~ximize\tAlt+F10", SC_MAXIMIZE, !maximized && (fcf & FCF_MAXBUTTON), false},
        {"", 0, false, true},
        {"~Close\tAlt+F4", SC_CLOSE, true, false},
    };
    openPopupMenu(frame, below.xLeft, below.yBottom, std::move(items), true);
}

void registerMenuClass() { WinRegisterClass(0, WC_MENU, menuProc, CS_SAVEBITS, kWindowData); }

}  // namespace os2::controls
