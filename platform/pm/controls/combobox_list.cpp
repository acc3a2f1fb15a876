// The list of a combo box while it is dropped down: a window on the desktop,
// owned by its combo box, that holds the keyboard focus and the pointer
// until an item is chosen or the list is closed.
#include "pm/controls/combobox.h"

#include "pm/controls/geometry.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <cstring>

namespace os2::controls {
namespace {

// Passed through WinCreateWindow to WM_CREATE, which ties the new list to its combo box.
struct ListCreate {
    HWND combo;
};

ComboBox* ownerBox(ComboList* s) { return s ? comboOf(s->combo) : nullptr; }

void invalidate(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// setTop clamps the move, so at either end top stays as it was and neither a repaint nor
// CBN_LBSCROLL follows.
void scrollBy(ComboBox& cb, LONG delta) {
    const ComboLayout l = comboLayout(cb);
    const LONG before = cb.model.top();
    cb.model.setTop(before + delta, l.rows);
    if (cb.model.top() == before) return;
    invalidate(cb.list);
    notifyComboOwner(cb, CBN_LBSCROLL);
}

void setHot(ComboBox& cb, LONG index, bool show) {
    if (!cb.model.valid(index)) return;
    const LONG before = cb.model.top();
    // The pointer passes show as false, since the item under it is in view, and moves within one
    // item end here without a repaint. Keys pass true and go on even for the same item, which may
    // have been scrolled away.
    if (index == cb.model.hot() && !show) return;
    cb.model.setHot(index);
    if (show) cb.model.showItem(index, comboLayout(cb).rows);
    invalidate(cb.list);
    if (cb.model.top() != before) notifyComboOwner(cb, CBN_LBSCROLL);
}

// Nothing may be highlighted while the list is open, for instance after the highlighted item was
// erased; movement then starts from the selection.
LONG hotOrSelected(const ComboModel& m) { return m.hot() != LIT_NONE ? m.hot() : m.selected(); }

LONG stepped(const ComboModel& m, LONG by) { return m.step(hotOrSelected(m), by); }

// Keys of the open list: everything but Tab stays here.
MRESULT key(ComboBox& cb, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    const bool alt = fs & KC_ALT;
    // One row less than a full page, so that pages overlap: 8 rows move by 7. The page keys raise
    // it to at least 1, or a one-row list would not move.
    const LONG page = LONG(comboLayout(cb).rows) - 1;
    ComboModel& m = cb.model;
    switch (vk) {
    case VK_UP:
        if (alt)
            closeComboList(cb, true);
        else
            setHot(cb, stepped(m, -1), true);
        return MRFROMLONG(TRUE);
    case VK_DOWN:
        if (alt)
            closeComboList(cb, true);
        else
            setHot(cb, stepped(m, 1), true);
        return MRFROMLONG(TRUE);
    case VK_PAGEUP: setHot(cb, stepped(m, -std::max<LONG>(page, 1)), true); return MRFROMLONG(TRUE);
    case VK_PAGEDOWN:
        setHot(cb, stepped(m, std::max<LONG>(page, 1)), true);
        return MRFROMLONG(TRUE);
    case VK_HOME: setHot(cb, 0, true); return MRFROMLONG(TRUE);
    case VK_END: setHot(cb, LONG(m.count()) - 1, true); return MRFROMLONG(TRUE);
    case VK_ENTER:
    case VK_NEWLINE:
    case VK_F4: closeComboList(cb, true); return MRFROMLONG(TRUE);
    case VK_ESC: closeComboList(cb, false); return MRFROMLONG(TRUE);
    case VK_TAB:
    case VK_BACKTAB: {
        // the list closes and the dialog moves on
        HWND combo = cb.hwnd;
        // Closing first hands the focus back to the combo box, which then gets the Tab as its own
        // key.
        closeComboList(cb, false);
        return WinSendMsg(combo, WM_CHAR, mp1, mp2);
    }
    default: break;
    }
    // The search starts after the highlighted item, so typing a letter again walks through the
    // items that begin with it and goes round. Without a match it gives LIT_NONE, which setHot
    // ignores.
    if (ch > 0x20 && ch < 0x100 && !alt && !(fs & KC_CTRL)) {
        const char text[2] = {char(ch), 0};
        setHot(cb, m.search(LSS_PREFIX, hotOrSelected(m), text), true);
    }
    return MRFROMLONG(TRUE);
}

void buttonDown(ComboBox& cb, ComboList& s, HWND hwndList, LONG x, LONG y) {
    RECTL rc;
    WinQueryWindowRect(hwndList, &rc);
    if (!contains(rc, x, y)) {
        closeComboList(cb, false);
        return;
    }
    const ComboLayout l = comboLayout(cb);
    const ComboHit hit = comboHitList(l, cb.model.count(), cb.model.top(), x, y);
    const LONG page = std::max<LONG>(LONG(l.rows) - 1, 1);
    switch (hit.part) {
    case ComboPart::Item:
        s.entered = true;
        setHot(cb, hit.index, false);
        break;
    case ComboPart::LineUp: scrollBy(cb, -1); break;
    case ComboPart::LineDown: scrollBy(cb, 1); break;
    case ComboPart::PageUp: scrollBy(cb, -page); break;
    case ComboPart::PageDown: scrollBy(cb, page); break;
    case ComboPart::Thumb:
        s.dragging = true;
        // Keeps the thumb from jumping to the pointer. Taken at y 105 with its top at 115, grab is
        // 10; at y 90 mouseMove then asks for a thumb top of 100.
        s.grab = comboThumb(l, cb.model.count(), cb.model.top()).yTop - y;
        break;
    case ComboPart::None: break;
    }
}

void mouseMove(ComboBox& cb, ComboList& s, LONG x, LONG y) {
    const ComboLayout l = comboLayout(cb);
    if (s.dragging) {
        scrollBy(cb, comboTopForThumb(l, cb.model.count(), y + s.grab) - cb.model.top());
        return;
    }
    const ComboHit hit = comboHitList(l, cb.model.count(), cb.model.top(), x, y);
    if (hit.part != ComboPart::Item) return;
    s.entered = true;
    setHot(cb, hit.index, false);
}

void buttonUp(ComboBox& cb, ComboList& s, HWND hwndList, LONG x, LONG y) {
    // Tested before the hit, or letting go of the thumb with the pointer over an item would choose
    // that item.
    if (s.dragging) {
        s.dragging = false;
        return;
    }
    const ComboLayout l = comboLayout(cb);
    const ComboHit hit = comboHitList(l, cb.model.count(), cb.model.top(), x, y);
    if (hit.part == ComboPart::Item) {
        cb.model.setHot(hit.index);
        // Closing destroys the list window and, through WM_DESTROY, its state, so s must not be
        // used afterwards.
        closeComboList(cb, true);
        return;
    }
    RECTL rc;
    WinQueryWindowRect(hwndList, &rc);
    const bool outside = !contains(rc, x, y);
    // A press dragged over the items and let go elsewhere closes the list;
    // the release of the press that opened it does not.
    if (outside && s.entered) closeComboList(cb, false);
}

MRESULT EXPENTRY listProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ComboList* s = stateOf<ComboList>(hwnd);
    switch (msg) {
    case WM_CREATE:
        s = attachState(hwnd, new ComboList);
        if (auto* lc = static_cast<ListCreate*>(PVOIDFROMMP(mp1))) s->combo = lc->combo;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY: destroyState<ComboList>(hwnd); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: break;
    }
    ComboBox* cb = ownerBox(s);
    // cb->list is set only after WinCreateWindow returns and cleared before WinDestroyWindow, so
    // other messages sent during creation and destruction get the default handling.
    if (!cb || cb->list != hwnd) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The casts keep the sign, because a captured pointer can be left of or below the list: 0xFFF6
    // is -10.
    const LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
    switch (msg) {
    case WM_PAINT: {
        PaintScope scope(hwnd, PaintScope::WindowFont);
        if (scope) paintComboList(*cb, scope);
        return MRVOID;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: buttonDown(*cb, *s, hwnd, x, y); return MRFROMLONG(TRUE);
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN: closeComboList(*cb, false); return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE: mouseMove(*cb, *s, x, y); return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: buttonUp(*cb, *s, hwnd, x, y); return MRFROMLONG(TRUE);
    case WM_CHAR: return key(*cb, mp1, mp2);
    case WM_SETFOCUS:
        if (!SHORT1FROMMP(mp2)) closeComboList(*cb, false);  // the focus went elsewhere
        return MRVOID;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

HWND openComboList(ComboBox& cb) {
    if (cb.list || (windowStyle(cb.hwnd) & WS_DISABLED)) return cb.list;
    notifyComboOwner(cb, CBN_SHOWLIST);
    // Taken after the owner was told of CBN_SHOWLIST, so the layout goes by the items as they are
    // after that call.
    const ComboLayout l = comboLayout(cb);
    cb.model.setHot(cb.model.selected());
    cb.model.showItem(cb.model.selected(), l.rows);

    ListCreate lc{cb.hwnd};
    // Created hidden, so that the font and cb.list are in place before it is shown; listProc does
    // not paint the list while cb.list is 0.
    HWND list = WinCreateWindow(HWND_DESKTOP, kComboListClass, "", WS_SAVEBITS | WS_CLIPSIBLINGS,
                                l.list.xLeft, l.list.yBottom, l.list.xRight - l.list.xLeft,
                                l.list.yTop - l.list.yBottom, cb.hwnd, HWND_TOP, 0, &lc, nullptr);
    if (!list) return 0;
    // the list is no child of the combo box: it gets the font itself
    char font[FACESIZE + 16] = {};
    // The buffer is offered less its last byte, which stays zero and ends the string for strlen.
    if (WinQueryPresParam(cb.hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof font - 1, font, 0) > 0)
        WinSetPresParam(list, PP_FONTNAMESIZE, ULONG(std::strlen(font) + 1), font);
    cb.list = list;
    WinSetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    // The keys go to the list; the frame stays the active window.
    WinFocusChange(HWND_DESKTOP, list, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
    // The capture brings presses outside the list to buttonDown, which closes it.
    WinSetCapture(HWND_DESKTOP, list);
    WinInvalidateRect(cb.hwnd, nullptr, FALSE);
    return list;
}

void closeComboList(ComboBox& cb, bool choose) {
    if (!cb.list || cb.closing) return;
    // Moving the focus away sends the list WM_SETFOCUS, whose handler calls this function again;
    // the flag makes that inner call return at once, so the window is destroyed only once.
    cb.closing = true;
    const HWND list = cb.list;
    // Saved here because the model's highlight is cleared before the choice is made.
    const LONG hot = cb.model.hot();
    if (WinQueryCapture(HWND_DESKTOP) == list) WinSetCapture(HWND_DESKTOP, 0);
    if (WinQueryFocus(HWND_DESKTOP) == list)
        WinFocusChange(HWND_DESKTOP, cb.hwnd, FC_NOSETACTIVE | FC_NOLOSEACTIVE);
    cb.list = 0;
    WinDestroyWindow(list);
    cb.model.setHot(LIT_NONE);
    cb.focus = WinQueryFocus(HWND_DESKTOP) == cb.hwnd;
    cb.closing = false;
    WinInvalidateRect(cb.hwnd, nullptr, FALSE);
    // The choice comes last, so the list is already gone when the owner hears of it. With nothing
    // highlighted hot is LIT_NONE and the list just closes.
    if (choose && cb.model.valid(hot)) {
        chooseComboItem(cb, hot);
        notifyComboOwner(cb, CBN_ENTER);
    }
}

void registerComboListClass() {
    // Must have run before openComboList can create its window.
    WinRegisterClass(0, kComboListClass, listProc, CS_SAVEBITS, kWindowData);
}

}  // namespace os2::controls
