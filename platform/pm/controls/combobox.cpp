// WC_COMBOBOX: the combo box window's procedure - the list box and entry
// field messages, the keyboard and the mouse on its field.
#include "pm/controls/combobox.h"

#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <cctype>
#include <cstring>
#include <new>

namespace os2::controls {
namespace {

// Runs the combo box window by turning messages into changes of the ComboBox attached to it. After
// creation and destruction, comboProc offers a message to listMessage, then to entryMessage, and
// then to its own cases. Changes of the entry text end in afterEdit, which repaints, stores the
// text with the window manager and notifies the owner. The functions after the anonymous namespace
// find the state, compute the layout, notify the owner and choose items. Font height and widest
// item are cached in the ComboBox, and -1 marks them for measuring again.
void invalidate(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

void refreshList(ComboBox& cb) {
    if (!cb.list) return;
    ComboLayout l = comboLayout(cb);
    // The current top is set again because the number of items or of visible rows may have changed
    // since.
    cb.model.setTop(cb.model.top(), l.rows);
    invalidate(cb.list);
}

// The window manager keeps the text too: WinQueryWindowText and the
// automation driver read it there.
void storeWindowText(ComboBox& cb) {
    const std::string& t = cb.model.entry.text();
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = ULONG(t.size());
    wp.pszText = const_cast<PSZ>(t.c_str());
    // Goes straight to the default procedure. Setting the text through the window's own procedure
    // would arrive at WM_SETWINDOWPARAMS, which calls setEntryText and this function again.
    WinDefWindowProc(cb.hwnd, WM_SETWINDOWPARAMS, &wp, nullptr);
}

// The entry field's text after a change of ours; CBN_EFCHANGE when it changed.
void afterEdit(ComboBox& cb, bool changed) {
    invalidate(cb.hwnd);
    // Caret and selection moves pass false: they need the repaint, but no notification.
    if (!changed) return;
    // Stored before the owner is told, so a handler of CBN_EFCHANGE that asks for the window text
    // gets the new one.
    storeWindowText(cb);
    notifyComboOwner(cb, CBN_EFCHANGE);
}

void setEntryText(ComboBox& cb, std::string_view text) {
    // A copy, since a reference would change along with the entry. The comparison below uses the
    // text the entry really holds, not the argument.
    const std::string before = cb.model.entry.text();
    cb.model.entry.set(text);
    cb.scrollX = 0;
    afterEdit(cb, cb.model.entry.text() != before);
}

// The character under x of the entry text (window coordinates).
size_t caretAt(ComboBox& cb, LONG x) {
    const std::string& t = cb.model.entry.text();
    HPS hps = WinGetPS(cb.hwnd);
    if (!hps) return t.size();
    selectWindowFont(cb.hwnd, hps);
    Painter p(hps);
    // Turns the window coordinate into one relative to the start of the text, including the part
    // scrolled out on the left.
    const LONG at = x - comboLayout(cb).text.xLeft + cb.scrollX;
    // the caret goes before the first character whose middle lies right of x
    size_t pos = 0;
    for (LONG before = 0; pos < t.size(); ++pos) {
        // Measures the whole prefix, not the single character. With characters 8 pels wide and at
        // = 11, the first middle is 4 and the second 12, so the caret goes to position 1.
        const LONG after = p.textWidth(std::string_view(t).substr(0, pos + 1));
        if (at < (before + after) / 2) break;
        before = after;
    }
    WinReleasePS(hps);
    return pos;
}

void mouseDown(ComboBox& cb, LONG x, LONG y) {
    if (windowStyle(cb.hwnd) & WS_DISABLED) return;
    WinSetFocus(HWND_DESKTOP, cb.hwnd);
    const ComboLayout l = comboLayout(cb);
    // The focus is taken even when the click misses the field; nothing else happens then.
    if (!contains(l.field, x, y)) return;
    // A drop-down list has no text to edit, so its whole field works like the button. In the other
    // boxes a click beside the button places the caret.
    if (contains(l.button, x, y) || isDropDownList(cb.hwnd)) {
        if (cb.list)
            closeComboList(cb, false);
        else
            openComboList(cb);
        return;
    }
    cb.model.entry.moveTo(caretAt(cb, x), false);
    invalidate(cb.hwnd);
}

// Keys of the entry field of a CBS_DROPDOWN box; false when it does not use the key.
bool editKey(ComboBox& cb, USHORT fs, USHORT vk, USHORT ch) {
    EntryText& e = cb.model.entry;
    const bool shift = fs & KC_SHIFT;
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_LEFT:
            // The caret is unsigned; without the test, 0 - 1 would wrap to a huge position.
            e.moveTo(e.caret() ? e.caret() - 1 : 0, shift);
            afterEdit(cb, false);
            return true;
        case VK_RIGHT:
            e.moveTo(e.caret() + 1, shift);
            afterEdit(cb, false);
            return true;
        case VK_HOME:
            e.moveTo(0, shift);
            afterEdit(cb, false);
            return true;
        case VK_END:
            e.moveTo(e.text().size(), shift);
            afterEdit(cb, false);
            return true;
        case VK_BACKSPACE: afterEdit(cb, e.eraseBack()); return true;
        case VK_DELETE: afterEdit(cb, e.eraseForward()); return true;
        default: break;
        }
    }
    // Takes single-byte characters from 0x20 up, except 0x7f. Virtual keys not handled above also
    // get here if they carry a character.
    if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && ch >= 0x20 && ch < 0x100 && ch != 0x7f) {
        const bool typed = e.type(char(ch));
        if (!typed) WinAlarm(HWND_DESKTOP, WA_WARNING);  // the text is full
        afterEdit(cb, typed);
        return true;
    }
    return false;
}

// Keys of the closed box; false for the ones that go on to the owner.
bool key(ComboBox& cb, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    // A part whose flag is missing becomes 0, so leftover bits in mp2 can't be taken for a key.
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    const bool alt = fs & KC_ALT, ctrl = fs & KC_CTRL;
    const bool list = isDropDownList(cb.hwnd);
    ComboModel& m = cb.model;
    if ((alt && vk == VK_DOWN) || (!alt && !ctrl && vk == VK_F4)) {
        openComboList(cb);
        return true;
    }
    // Combinations with Alt or Ctrl that don't open the list go on to the owner.
    if (alt || ctrl) return false;
    // One row less than a full list, so consecutive pages share an item.
    const LONG page = LONG(kComboMaxRows) - 1;
    switch (vk) {
    case VK_UP: chooseComboItem(cb, m.step(m.selected(), -1)); return true;
    case VK_DOWN: chooseComboItem(cb, m.step(m.selected(), 1)); return true;
    case VK_PAGEUP: chooseComboItem(cb, m.step(m.selected(), -page)); return true;
    case VK_PAGEDOWN: chooseComboItem(cb, m.step(m.selected(), page)); return true;
    case VK_HOME:
        // In an editable box Home and End belong to the text: the break leads to editKey, which
        // moves the caret.
        if (!list) break;
        chooseComboItem(cb, 0);
        return true;
    case VK_END:
        if (!list) break;
        chooseComboItem(cb, LONG(m.count()) - 1);
        return true;
    default: break;
    }
    if (!list) return editKey(cb, fs, vk, ch);
    // Typing a character in a drop-down list looks for an item with that prefix, starting from the
    // selected one. The key counts as used even when nothing matches. The space is not searched
    // for.
    if (ch > 0x20 && ch < 0x100) {
        const char text[2] = {char(ch), 0};
        const LONG found = m.search(LSS_PREFIX, m.selected(), text);
        if (found != LIT_NONE) chooseComboItem(cb, found);
        return true;
    }
    return false;
}

MRESULT queryItemText(ComboBox& cb, MPARAM mp1, MPARAM mp2) {
    // The inner cast keeps the sign: 0xFFFF becomes -1 and not 65535.
    const LONG index = SHORT(SHORT1FROMMP(mp1));
    const LONG size = SHORT2FROMMP(mp1);
    auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    if (!cb.model.valid(index) || !buffer || size <= 0) {
        // Even on failure the caller gets an empty string, provided there is room for the
        // terminator.
        if (buffer && size > 0) buffer[0] = 0;
        return MRFROMLONG(0);
    }
    const std::string& t = cb.model.text(index);
    // A size of 4 and the text "Orange" give "Ora", a terminator and the result 3.
    const size_t n = std::min(t.size(), size_t(size - 1));
    std::memcpy(buffer, t.data(), n);
    buffer[n] = 0;
    return MRFROMLONG(LONG(n));
}

// The list box messages; false for the others.
bool listMessage(ComboBox& cb, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT& r) {
    ComboModel& m = cb.model;
    // Taken from mp1 for all messages, but meaningful only in the cases that use it;
    // LM_SEARCHSTRING, for one, has its flags in this half.
    const LONG index = SHORT(SHORT1FROMMP(mp1));
    switch (msg) {
    case LM_QUERYITEMCOUNT: r = MRFROMLONG(LONG(m.count())); return true;
    case LM_INSERTITEM: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        if (!text) {
            r = MRFROMLONG(LIT_ERROR);
            return true;
        }
        // Running out of memory is caught here and becomes a return code and a notification, so
        // the exception does not leave the window procedure.
        try {
            r = MRFROMLONG(m.insert(index, text));
        } catch (const std::bad_alloc&) {
            notifyComboOwner(cb, CBN_MEMERROR);
            r = MRFROMLONG(LIT_MEMERROR);
            return true;
        }
        // The new item may be the widest, so the next comboLayout has to measure again.
        cb.widest = -1;
        refreshList(cb);
        return true;
    }
    case LM_DELETEITEM: {
        // Has to be read before the erase, which may change the selection.
        const bool wasSelected = index == m.selected();
        r = MRFROMLONG(m.erase(index));
        cb.widest = -1;
        // A drop-down list shows its selected item, so the field empties with it. An editable box
        // keeps what the user has in the field.
        if (wasSelected && isDropDownList(cb.hwnd)) setEntryText(cb, "");
        refreshList(cb);
        return true;
    }
    case LM_DELETEALL:
        m.clear();
        cb.widest = -1;
        if (isDropDownList(cb.hwnd)) setEntryText(cb, "");
        refreshList(cb);
        r = MRFROMLONG(TRUE);
        return true;
    case LM_SELECTITEM: {
        const bool on = SHORT1FROMMP(mp2) != 0;
        const LONG before = m.selected();
        const bool ok = m.select(index, on);
        r = MRFROMLONG(ok ? TRUE : FALSE);
        if (!ok) return true;
        // The owner hears of the selection only if it changed, and before the entry text follows.
        // Selecting the same item again still puts its text back into the field.
        if (m.selected() != before) notifyComboOwner(cb, CBN_LBSELECT);
        if (m.selected() != LIT_NONE)
            setEntryText(cb, m.text(m.selected()));
        else if (isDropDownList(cb.hwnd))
            setEntryText(cb, "");
        refreshList(cb);
        return true;
    }
    case LM_QUERYSELECTION: r = MRFROMLONG(m.selectionAfter(index)); return true;
    case LM_QUERYITEMTEXT: r = queryItemText(cb, mp1, mp2); return true;
    case LM_QUERYITEMTEXTLENGTH:
        r = MRFROMLONG(m.valid(index) ? LONG(m.text(index).size()) : LIT_ERROR);
        return true;
    case LM_SETITEMTEXT: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        // A null text fails here without reaching the model.
        const bool ok = text && m.setText(index, text);
        if (ok) cb.widest = -1;
        // The field of a drop-down list mirrors the selected item, so it has to take over the new
        // text.
        if (ok && index == m.selected() && isDropDownList(cb.hwnd)) setEntryText(cb, text);
        refreshList(cb);
        r = MRFROMLONG(ok ? TRUE : FALSE);
        return true;
    }
    case LM_SETITEMHANDLE:
        r = MRFROMLONG(m.setHandle(index, LONGFROMMP(mp2)) ? TRUE : FALSE);
        return true;
    case LM_QUERYITEMHANDLE: r = MRFROMLONG(m.handle(index)); return true;
    case LM_SEARCHSTRING: {
        const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        const LONG start = SHORT(SHORT2FROMMP(mp1));
        r = MRFROMLONG(text ? m.search(SHORT1FROMMP(mp1), start, text) : LIT_ERROR);
        return true;
    }
    case LM_SETTOPINDEX:
        m.setTop(index, comboLayout(cb).rows);
        refreshList(cb);
        r = MRFROMLONG(TRUE);
        return true;
    case LM_QUERYTOPINDEX: r = MRFROMLONG(m.count() ? m.top() : LIT_NONE); return true;
    case LM_SETITEMHEIGHT: r = MRFROMLONG(FALSE); return true;  // rows follow the font
    default: return false;
    }
}

// The entry field messages; false for the others.
bool entryMessage(ComboBox& cb, ULONG msg, MPARAM mp1, MRESULT& r) {
    EntryText& e = cb.model.entry;
    switch (msg) {
    case EM_QUERYCHANGED: r = MRFROMLONG(e.takeChanged() ? TRUE : FALSE); return true;
    case EM_QUERYSEL: r = MRFROM2SHORT(e.selFirst(), e.selLast()); return true;
    case EM_SETSEL:
        e.select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        invalidate(cb.hwnd);
        r = MRFROMLONG(TRUE);
        return true;
    case EM_SETTEXTLIMIT: {
        // A copy, because a lower limit may shorten the text; the owner is told only if it did.
        const std::string before = e.text();
        e.setLimit(SHORT1FROMMP(mp1));
        afterEdit(cb, e.text() != before);
        r = MRFROMLONG(TRUE);
        return true;
    }
    case EM_CLEAR:
        // Unhandled for a drop-down list, so the message ends up in the default procedure and the
        // text stays.
        if (isDropDownList(cb.hwnd)) return false;
        afterEdit(cb, e.eraseSelection());
        r = MRFROMLONG(TRUE);
        return true;
    case EM_QUERYREADONLY: r = MRFROMLONG(isDropDownList(cb.hwnd) ? TRUE : FALSE); return true;
    default: return false;
    }
}

MRESULT EXPENTRY comboProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ComboBox* cb = comboOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        cb = attachState(hwnd, new ComboBox);
        cb->hwnd = hwnd;
        // Set directly on the model, so that creating the window sends no CBN_EFCHANGE.
        cb->model.entry.set(windowText(hwnd));
        return r;
    }
    case WM_DESTROY:
        // The list has to be closed while the state still exists, since closeComboList works on
        // it.
        if (cb && cb->list) closeComboList(*cb, false);
        destroyState<ComboBox>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: break;
    }
    if (!cb) return WinDefWindowProc(hwnd, msg, mp1, mp2);

    MRESULT r = MRVOID;
    if (listMessage(*cb, msg, mp1, mp2, r) || entryMessage(*cb, msg, mp1, r)) return r;
    switch (msg) {
    case WM_PAINT: {
        PaintScope scope(hwnd, PaintScope::WindowFont);
        if (scope) paintCombo(*cb, scope);
        return MRVOID;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        mouseDown(*cb, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        if (key(*cb, mp1, mp2)) return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);  // to the owner
    case WM_SETFOCUS: {
        const bool gaining = SHORT1FROMMP(mp2) != 0;
        // With the list open the box still counts as having the focus, even when the message says
        // it is losing it.
        cb->focus = gaining || cb->list != 0;
        // Gaining the focus selects the whole text, so typing replaces it.
        if (gaining && !isDropDownList(hwnd))
            cb->model.entry.select(0, cb->model.entry.text().size());
        invalidate(hwnd);
        return MRVOID;
    }
    case WM_ENABLE:
        if (!SHORT1FROMMP(mp1) && cb->list) closeComboList(*cb, false);
        invalidate(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS: {
        const auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
        // Other parameters leave the entry alone. The length is bounded by cchText, so the text
        // needs no terminator within that count, and a null pointer means empty text.
        if (wp && (wp->fsStatus & WPM_TEXT))
            setEntryText(*cb, wp->pszText
                                  ? std::string_view(wp->pszText, strnlen(wp->pszText, wp->cchText))
                                  : std::string_view());
        // setEntryText stores nothing when the text is unchanged. This call gives the window
        // manager the entry's version in either case.
        storeWindowText(*cb);
        return MRFROMLONG(TRUE);
    }
    case WM_PRESPARAMCHANGED:
        // Reset before refreshList, which computes the layout for an open list and would otherwise
        // use the old font's sizes.
        cb->fontHeight = cb->widest = -1;
        invalidate(hwnd);
        refreshList(*cb);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SIZE:
        // The open list was laid out for the old size, so it is closed, not adjusted.
        if (cb->list) closeComboList(*cb, false);
        invalidate(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case CBM_SHOWLIST:
        if (SHORT1FROMMP(mp1))
            openComboList(*cb);
        else if (cb->list)
            closeComboList(*cb, false);
        return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING: return MRFROMLONG(cb->list ? TRUE : FALSE);
    case CBM_HILITE:
        // Highlighting selects the whole text; turning it off leaves an empty selection at the
        // start.
        cb->model.entry.select(0, SHORT1FROMMP(mp1) ? cb->model.entry.text().size() : 0);
        invalidate(hwnd);
        return MRFROMLONG(TRUE);
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_ENTRYFIELD);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

ComboBox* comboOf(HWND hwndCombo) {
    char cls[8] = {};
    // The class is checked first because the state of another kind of window must not be read as a
    // ComboBox. Names that don't fit come back cut to seven characters.
    if (!hwndCombo || WinQueryClassName(hwndCombo, sizeof cls, cls) <= 0 ||
        std::strcmp(cls, WC_COMBOBOX) != 0)
        return nullptr;
    return stateOf<ComboBox>(hwndCombo);
}

bool isDropDownList(HWND hwndCombo) { return windowStyle(hwndCombo) & CBS_DROPDOWNLIST; }

ComboLayout comboLayout(ComboBox& cb) {
    // One stale value causes both to be measured. The results are kept because measuring goes
    // through all items.
    if (cb.fontHeight < 0 || cb.widest < 0) {
        // These values stay if no presentation space can be had. They aren't negative, so no new
        // attempt is made until something resets them.
        cb.fontHeight = 14;
        cb.widest = 0;
        if (HPS hps = WinGetPS(cb.hwnd)) {
            selectWindowFont(cb.hwnd, hps);
            Painter p(hps);
            cb.fontHeight = p.metrics().height;
            for (size_t i = 0; i < cb.model.count(); ++i)
                cb.widest = std::max(cb.widest, p.textWidth(cb.model.text(LONG(i))));
            WinReleasePS(hps);
        }
    }
    // Size and position are not cached: they are asked for on each call, so the layout fits where
    // the box is now.
    SWP swp{};
    WinQueryWindowPos(cb.hwnd, &swp);
    POINTL origin{0, 0};
    WinMapWindowPoints(cb.hwnd, HWND_DESKTOP, &origin, 1);
    ComboLayoutInput in;
    in.cx = swp.cx;
    in.cy = swp.cy;
    in.fontHeight = cb.fontHeight;
    in.items = cb.model.count();
    in.widestItem = cb.widest;
    WinQueryWindowRect(HWND_DESKTOP, &in.desktop);
    in.origin = origin;
    return layoutCombo(in);
}

void notifyComboOwner(ComboBox& cb, USHORT code) {
    // Sent, not posted, so the owner's handler runs before the caller goes on.
    if (HWND owner = WinQueryWindow(cb.hwnd, QW_OWNER))
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(windowId(cb.hwnd), code), MPFROMHWND(cb.hwnd));
}

void chooseComboItem(ComboBox& cb, LONG index) {
    // Callers pass computed indexes without checking them: End in an empty list, for instance,
    // gives -1.
    if (!cb.model.valid(index)) return;
    const bool changed = cb.model.selected() != index;
    // Selected before the notification, so the owner finds the new selection if it asks.
    // CBN_LBSELECT thus comes before the CBN_EFCHANGE that setEntryText may send.
    cb.model.select(index, true);
    if (changed) notifyComboOwner(cb, CBN_LBSELECT);
    setEntryText(cb, cb.model.text(index));
}

HWND comboListWindow(HWND hwndCombo) {
    ComboBox* cb = comboOf(hwndCombo);
    // Returns 0 both for a closed list and for a window that is no combo box.
    return cb ? cb->list : 0;
}

void registerComboBoxClass() {
    WinRegisterClass(0, WC_COMBOBOX, comboProc, CS_SIZEREDRAW, kWindowData);
    registerComboListClass();
}

}  // namespace os2::controls
