// The keyboard and the mouse in a multi-line entry field: the caret moved
// and the selection made by keys and pointer, the scroll bars' arrows,
// pages and thumbs (held down, they repeat), and WM_VSCROLL/WM_HSCROLL,
// which the mouse wheel sends too.
#include "pm/controls/mle_state.h"

#include "pm/controls/window_state.h"

#include <algorithm>

namespace os2::controls {

namespace {

// The first repeat waits longer, so that a short click on an arrow scrolls once.
constexpr ULONG kRepeatFirstMs = 400;
constexpr ULONG kRepeatMs = 50;

// ------------------------------------------------------------ caret movement

void moveCursor(MleState& s, size_t to, bool extend, bool keepX = false) {
    // Extending keeps the anchor and moves the other end; otherwise both ends meet at the new
    // place and the selection is gone.
    setSelection(s, extend ? s.anchor : to, to, keepX);
    showCursor(s);
}

// Moves by lines while aiming at a remembered pixel position. Going from a long line over a short
// one to another long one therefore returns to the old column, since wantX is kept and not taken
// again from the short line.
void moveLines(MleState& s, long long delta, bool extend) {
    const size_t line = s.text.lineOf(s.cursor);
    if (s.wantX < 0)
        s.wantX = xOfOffset(s.text.line(line), s.cursor - s.text.lineStart(line), s.glyphs);
    // The clamp below needs last to be at least 0, so lineCount() must count one line even for an
    // empty text.
    const long long last = static_cast<long long>(s.text.lineCount()) - 1;
    const size_t target =
        static_cast<size_t>(std::clamp<long long>(static_cast<long long>(line) + delta, 0, last));
    const size_t to = s.text.lineStart(target) + offsetAtX(s.text.line(target), s.wantX, s.glyphs);
    moveCursor(s, to, extend, true);
}

size_t pageLines(MleState& s) { return std::max<size_t>(1, layoutOf(s).fullLines); }

// Handles the keys that change the text; key() calls it only for a field that is not read-only.
// False leaves the key to the default procedure.
bool editKey(MleState& s, USHORT vk, USHORT ch, USHORT fs) {
    const bool ctrl = fs & KC_CTRL;
    const size_t a = std::min(s.anchor, s.cursor), b = std::max(s.anchor, s.cursor);
    switch (vk) {
    case VK_BACKSPACE:
        // With no selection at offset 0 this takes the other branch, where clearing an empty
        // selection changes nothing and sends no notification.
        if (a == b && a > 0)
            replaceRange(s, a - 1, a, {});
        else
            clearSelection(s);
        showCursor(s);
        return true;
    case VK_DELETE:
        if (fs & KC_SHIFT) {  // Shift+Delete cuts
            if (copySelection(s)) clearSelection(s);
        } else if (a == b) {
            // At the end of the text a + 1 is clamped by replaceRange, so the range is empty and
            // nothing happens.
            replaceRange(s, a, a + 1, {});
        } else {
            clearSelection(s);
        }
        showCursor(s);
        return true;
    case VK_NEWLINE:
    case VK_ENTER: insertTyped(s, "\n"); return true;
    case VK_TAB:
        if (windowStyle(s.hwnd) & MLS_IGNORETAB) return false;
        insertTyped(s, "\t");
        return true;
    default: break;
    }
    // Control codes below 0x20 are not typed, and Ctrl and Alt combinations are left for others.
    // The upper bound makes sure the character fits in one byte.
    if ((fs & KC_CHAR) && !ctrl && !(fs & KC_ALT) && ch >= 0x20 && ch <= 0xff) {
        const char c = static_cast<char>(ch);
        insertTyped(s, std::string_view(&c, 1));
        return true;
    }
    return false;
}

bool key(MleState& s, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    // A part whose flag is missing is set to 0, so stale data in the message cannot match a key or
    // a character below.
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    const bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL;
    if (fs & KC_ALT) return false;
    const size_t n = s.text.length();
    const size_t line = s.text.lineOf(s.cursor);
    if (ctrl) {
        switch (ch) {
        case 'c':
        case 'C': copySelection(s); return true;
        // The caret goes to the end but the view stays, since showCursor is not called.
        case '/': setSelection(s, 0, n); return true;  // select all
        case '\\': setSelection(s, s.cursor, s.cursor); return true;
        case 'x':
        case 'X':
            // The key counts as handled even in a read-only field, so it does not travel on to the
            // owner.
            if (s.readOnly) return true;
            if (copySelection(s)) clearSelection(s);
            return true;
        case 'v':
        case 'V':
            if (!s.readOnly) paste(s);
            return true;
        default: break;
        }
    }
    switch (vk) {
    case VK_LEFT:
        moveCursor(s,
                   ctrl ? previousWord(s.text.text(), s.cursor) : (s.cursor > 0 ? s.cursor - 1 : 0),
                   shift);
        return true;
    case VK_RIGHT:
        moveCursor(s, ctrl ? nextWord(s.text.text(), s.cursor) : std::min(n, s.cursor + 1), shift);
        return true;
    case VK_UP:
        if (ctrl)
            scrollLines(s, -1);
        else
            moveLines(s, -1, shift);
        return true;
    case VK_DOWN:
        if (ctrl)
            scrollLines(s, 1);
        else
            moveLines(s, 1, shift);
        return true;
    case VK_HOME: moveCursor(s, ctrl ? 0 : s.text.lineStart(line), shift); return true;
    case VK_END: moveCursor(s, ctrl ? n : s.text.lineEnd(line), shift); return true;
    case VK_PAGEUP:
    case VK_PAGEDOWN: {
        const long long page = static_cast<long long>(pageLines(s)) * (vk == VK_PAGEUP ? -1 : 1);
        scrollLines(s, page);
        moveLines(s, page, shift);
        return true;
    }
    case VK_INSERT:
        if (ctrl) {
            copySelection(s);
            return true;
        }
        if (shift && !s.readOnly) {
            paste(s);
            return true;
        }
        return false;
    default: break;
    }
    if (s.readOnly) return false;  // Tab, Enter and the rest belong to the dialog
    return editKey(s, vk, ch, fs);
}

// ------------------------------------------------------------ mouse

POINTL pointerInWindow(const MleState& s) {
    // A timer message carries no position in the window, so the repeat code asks for the pointer
    // and maps it from the desktop.
    POINTL p{};
    WinQueryPointerPos(HWND_DESKTOP, &p);
    WinMapWindowPoints(HWND_DESKTOP, s.hwnd, &p, 1);
    return p;
}

size_t offsetAtPoint(MleState& s, const MleLayout& l, LONG x, LONG y) {
    const LONG lh = std::max<LONG>(1, s.lineHeight);
    // y grows upwards, so rows are counted down from the top edge: with yTop 100 and lines of 16,
    // y 99 is row 0 and y 83 is row 1. Above the text the row is -1, so a drag there scrolls back
    // one line per mouse move.
    const long long row = y >= l.text.yTop ? -1 : (l.text.yTop - 1 - y) / lh;
    const long long last = static_cast<long long>(s.text.lineCount()) - 1;
    const size_t line = static_cast<size_t>(
        std::clamp<long long>(static_cast<long long>(l.topLine) + row, 0, last));
    return s.text.lineStart(line) +
           offsetAtX(s.text.line(line), x - l.text.xLeft + l.xOffset, s.glyphs);
}

// What an arrow or page part does once.
void step(MleState& s, MlePart part) {
    MleLayout l = layoutOf(s);
    const LONG page = std::max<LONG>(1, l.text.xRight - l.text.xLeft);
    switch (part) {
    case MlePart::LineUp: scrollLines(s, -1); break;
    case MlePart::LineDown: scrollLines(s, 1); break;
    case MlePart::PageUp:
        // The count is made signed before it is negated; an unsigned value would wrap to a huge
        // positive one.
        scrollLines(s, -static_cast<long long>(std::max<size_t>(1, l.fullLines)));
        break;
    case MlePart::PageDown:
        scrollLines(s, static_cast<long long>(std::max<size_t>(1, l.fullLines)));
        break;
    case MlePart::LineLeft:
        scrollTo(s, static_cast<long long>(s.topLine), s.xOffset - columnStep(s));
        break;
    case MlePart::LineRight:
        scrollTo(s, static_cast<long long>(s.topLine), s.xOffset + columnStep(s));
        break;
    case MlePart::PageLeft: scrollTo(s, static_cast<long long>(s.topLine), s.xOffset - page); break;
    case MlePart::PageRight:
        scrollTo(s, static_cast<long long>(s.topLine), s.xOffset + page);
        break;
    default: break;
    }
}

void buttonDown(MleState& s, LONG x, LONG y, USHORT kc, bool dbl) {
    // The focus is taken before the layout and hit test, so the part is found with the state left
    // by the focus change and its notification.
    if (WinQueryFocus(HWND_DESKTOP) != s.hwnd) WinSetFocus(HWND_DESKTOP, s.hwnd);
    MleLayout l = layoutOf(s);
    const MlePart part = hitMle(l, x, y);
    switch (part) {
    case MlePart::Text: {
        const size_t at = offsetAtPoint(s, l, x, y);
        if (dbl) {
            // Selects the word and returns without starting a drag or a capture, so moving the
            // pointer before the release does not alter the selection.
            auto [a, b] = wordAt(s.text.text(), at);
            setSelection(s, a, b);
            return;
        }
        setSelection(s, (kc & KC_SHIFT) ? s.anchor : at, at);
        s.drag = MlePart::Text;
        WinSetCapture(HWND_DESKTOP, s.hwnd);
        return;
    }
    case MlePart::VThumb:
        s.drag = part;
        // Remembers how far below the thumb's top it was gripped, so that the thumb does not jump
        // to the pointer. Gripped at y 72 with its top at 80, the distance is 8; at y 62 the top
        // belongs at 70.
        s.dragGrab = l.vbar.thumb.yTop - y;
        WinSetCapture(HWND_DESKTOP, s.hwnd);
        return;
    case MlePart::HThumb:
        s.drag = part;
        s.dragGrab = x - l.hbar.thumb.xLeft;
        WinSetCapture(HWND_DESKTOP, s.hwnd);
        return;
    case MlePart::None: return;
    default:
        // Arrows and page areas act at once, then repeat from the timer until the button is
        // released.
        step(s, part);
        s.repeating = part;
        WinSetCapture(HWND_DESKTOP, s.hwnd);
        WinStartTimer(0, s.hwnd, kMleRepeatTimer, kRepeatFirstMs);
        return;
    }
}

void mouseMove(MleState& s, LONG x, LONG y) {
    if (s.drag == MlePart::None) return;
    MleLayout l = layoutOf(s);
    switch (s.drag) {
    case MlePart::Text: {
        const size_t at = offsetAtPoint(s, l, x, y);
        // Skips moves within the same character, which would cost a needless scroll check.
        if (at != s.cursor) {
            setSelection(s, s.anchor, at);
            showCursor(s);
        }
        break;
    }
    case MlePart::VThumb: {
        // The distance from the track's top down to the thumb's top. For a track top of 100 and a
        // thumb top of 70 it is 30, which positionFromThumb turns into a line.
        const LONG start = l.vbar.track.yTop - (y + s.dragGrab);
        scrollTo(s, positionFromThumb(l.vbar, true, start, static_cast<LONG>(l.maxTopLine)),
                 s.xOffset);
        break;
    }
    case MlePart::HThumb: {
        const LONG start = x - s.dragGrab - l.hbar.track.xLeft;
        scrollTo(s, static_cast<long long>(s.topLine),
                 positionFromThumb(l.hbar, false, start, l.maxXOffset));
        break;
    }
    default: break;
    }
}

void buttonUp(MleState& s) {
    if (s.repeating != MlePart::None) WinStopTimer(0, s.hwnd, kMleRepeatTimer);
    // The capture is released only if a drag or repeat took it, so a release after a double click
    // leaves it alone. The two fields are cleared last because the tests here read them.
    if (s.drag != MlePart::None || s.repeating != MlePart::None)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    s.drag = MlePart::None;
    s.repeating = MlePart::None;
}

void repeat(MleState& s) {
    // A tick already queued when the button came up can still arrive; it must not scroll.
    if (s.repeating == MlePart::None) {
        WinStopTimer(0, s.hwnd, kMleRepeatTimer);
        return;
    }
    // Starting the same timer again replaces the long first delay by the short one. The timer
    // keeps running while the pointer is off the part, so scrolling resumes when it comes back.
    WinStartTimer(0, s.hwnd, kMleRepeatTimer, kRepeatMs);
    const POINTL p = pointerInWindow(s);
    // Only while the pointer stays on the part (a page part ends at the thumb).
    if (hitMle(layoutOf(s), p.x, p.y) == s.repeating) step(s, s.repeating);
}

MRESULT scrollMessage(MleState& s, bool vertical, MPARAM mp2) {
    // The command is in the high half of mp2 and the slider position in the low half. Lines and
    // pages share step() with the mouse; positions go to scrollTo, which limits them to the valid
    // range.
    const USHORT cmd = SHORT2FROMMP(mp2);
    const USHORT pos = SHORT1FROMMP(mp2);
    if (vertical) {
        switch (cmd) {
        case SB_LINEUP: step(s, MlePart::LineUp); break;
        case SB_LINEDOWN: step(s, MlePart::LineDown); break;
        case SB_PAGEUP: step(s, MlePart::PageUp); break;
        case SB_PAGEDOWN: step(s, MlePart::PageDown); break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION: scrollTo(s, pos, s.xOffset); break;
        default: break;
        }
    } else {
        switch (cmd) {
        case SB_LINELEFT: step(s, MlePart::LineLeft); break;
        case SB_LINERIGHT: step(s, MlePart::LineRight); break;
        case SB_PAGELEFT: step(s, MlePart::PageLeft); break;
        case SB_PAGERIGHT: step(s, MlePart::PageRight); break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION: scrollTo(s, static_cast<long long>(s.topLine), pos); break;
        default: break;
        }
    }
    return MRFROMLONG(0);
}

}  // namespace

// These are the entry points mleProc uses; the code behind them stays private to the unnamed
// namespace above.
bool mleKey(MleState& s, MPARAM mp1, MPARAM mp2) { return key(s, mp1, mp2); }
void mleButtonDown(MleState& s, LONG x, LONG y, USHORT kc, bool dbl) {
    buttonDown(s, x, y, kc, dbl);
}
void mleMouseMove(MleState& s, LONG x, LONG y) { mouseMove(s, x, y); }
void mleButtonUp(MleState& s) { buttonUp(s); }
void mleRepeat(MleState& s) { repeat(s); }
MRESULT mleScroll(MleState& s, bool vertical, MPARAM mp2) {
    return scrollMessage(s, vertical, mp2);
}

}  // namespace os2::controls
