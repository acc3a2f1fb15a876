// The multi-line entry field (WC_MLE): a text with a caret and a selection,
// scrolled by its bars, the keys and the mouse wheel; MLM_* messages, MLN_*
// notifications to the owner, copying to the host's clipboard. Word wrap is
// not done: lines are as long as the text makes them.
#include "pm/controls/mle.h"

#include "pm/controls/controls.h"
#include "pm/controls/draw.h"
#include "pm/controls/mle_state.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"
#include "pm/host_services.h"

#include <algorithm>
#include <cstring>

namespace os2::controls {

namespace {

// Asks a field for its view (mp1: MleView*); answered on the field's thread.
constexpr ULONG kMleQueryView = 0x01ef;
constexpr ULONG kRepeatTimer = 0x7e01;
constexpr ULONG kRepeatFirstMs = 400;
constexpr ULONG kRepeatMs = 50;
constexpr LONG kCaretRoom = 2;
constexpr size_t kNoLimit = static_cast<size_t>(-1);

ULONG style(const MleState& s) { return WinQueryWindowULong(s.hwnd, QWL_STYLE); }

void notify(const MleState& s, USHORT code) {
    HWND owner = WinQueryWindow(s.hwnd, QW_OWNER);
    if (owner) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(windowId(s.hwnd), code), MPFROMHWND(s.hwnd));
}

void invalidate(const MleState& s) {
    if (s.refreshOff == 0) WinInvalidateRect(s.hwnd, nullptr, FALSE);
}

// ------------------------------------------------------------ font and widths

void measureFont(MleState& s) {
    HPS hps = WinGetPS(s.hwnd);
    if (!hps) return;
    selectMleFont(s, hps);
    FONTMETRICS fm{};
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        s.lineHeight = std::max<LONG>(1, fm.lMaxBaselineExt);
        s.descent = std::max<LONG>(0, fm.lMaxDescender);
    }
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    POINTL at[257] = {};
    if (GpiQueryCharStringPos(hps, 0, 256, bytes, nullptr, at))
        for (int i = 0; i < 256; ++i) s.glyphs.advance[size_t(i)] = at[i + 1].x - at[i].x;
    // Tab stops every eight average characters unless set.
    if (!s.tabStopSet) s.glyphs.tabStop = std::max<LONG>(1, 8 * std::max<LONG>(1, fm.lAveCharWidth));
    releaseMleFont(s, hps);
    WinReleasePS(hps);
    s.metricsKnown = true;
    s.widthsStale = true;
}

void ensureMeasured(MleState& s) {
    if (!s.metricsKnown) measureFont(s);
    if (s.widthsStale) {
        LONG widest = 0;
        for (size_t i = 0; i < s.text.lineCount(); ++i) widest = std::max(widest, lineWidth(s.text.line(i), s.glyphs));
        s.contentWidth = widest + kCaretRoom;
        s.widthsStale = false;
    }
}

MleLayout layoutOf(MleState& s) {
    ensureMeasured(s);
    RECTL r{};
    WinQueryWindowRect(s.hwnd, &r);
    const ULONG st = style(s);
    MleLayoutInput in;
    in.cx = r.xRight - r.xLeft;
    in.cy = r.yTop - r.yBottom;
    in.border = st & MLS_BORDER;
    in.vscroll = st & MLS_VSCROLL;
    in.hscroll = st & MLS_HSCROLL;
    in.barSize = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
    in.lineHeight = s.lineHeight;
    in.lineCount = s.text.lineCount();
    in.contentWidth = s.contentWidth;
    in.topLine = s.topLine;
    in.xOffset = s.xOffset;
    return layoutMle(in);
}

// ------------------------------------------------------------ scrolling

void scrollTo(MleState& s, long long top, LONG x) {
    MleLayout l = layoutOf(s);
    const size_t newTop = static_cast<size_t>(std::clamp<long long>(top, 0, static_cast<long long>(l.maxTopLine)));
    const LONG newX = std::clamp<LONG>(x, 0, l.maxXOffset);
    const bool v = newTop != s.topLine, h = newX != s.xOffset;
    s.topLine = newTop;
    s.xOffset = newX;
    if (v || h) invalidate(s);
    if (v) notify(s, MLN_VSCROLL);
    if (h) notify(s, MLN_HSCROLL);
}

void scrollLines(MleState& s, long long delta) { scrollTo(s, static_cast<long long>(s.topLine) + delta, s.xOffset); }

LONG columnStep(const MleState& s) { return std::max<LONG>(1, s.glyphs.advance['x']); }

// Moves the view so that the caret shows.
void showCursor(MleState& s) {
    MleLayout l = layoutOf(s);
    const size_t line = s.text.lineOf(s.cursor);
    long long top = static_cast<long long>(s.topLine);
    const long long shown = static_cast<long long>(std::max<size_t>(1, l.fullLines));
    if (static_cast<long long>(line) < top) top = static_cast<long long>(line);
    else if (static_cast<long long>(line) >= top + shown) top = static_cast<long long>(line) - shown + 1;
    const LONG cx = xOfOffset(s.text.line(line), s.cursor - s.text.lineStart(line), s.glyphs);
    const LONG textWidth = l.text.xRight - l.text.xLeft;
    LONG x = s.xOffset;
    if (cx < x) x = std::max<LONG>(0, cx - textWidth / 4);
    else if (cx + kCaretRoom > x + textWidth) x = cx + kCaretRoom - textWidth + textWidth / 4;
    scrollTo(s, top, x);
}

// ------------------------------------------------------------ text changes

void setSelection(MleState& s, size_t anchor, size_t cursor, bool keepX = false) {
    const size_t n = s.text.length();
    anchor = std::min(anchor, n);
    cursor = std::min(cursor, n);
    if (anchor == s.anchor && cursor == s.cursor) return;
    s.anchor = anchor;
    s.cursor = cursor;
    if (!keepX) s.wantX = -1;
    invalidate(s);
}

// Replaces [from, to) with bytes (LF form); offsets after the change move
// with it. Returns the bytes that went in; a text limit cuts them.
size_t replaceRange(MleState& s, size_t from, size_t to, std::string_view bytes) {
    const size_t n = s.text.length();
    from = std::min(from, n);
    to = std::clamp(to, from, n);
    size_t room = kNoLimit;
    if (s.textLimit >= 0) {
        const size_t after = n - (to - from);
        room = static_cast<size_t>(s.textLimit) > after ? static_cast<size_t>(s.textLimit) - after : 0;
    }
    if (bytes.size() > room) {
        bytes = bytes.substr(0, room);
        notify(s, MLN_OVERFLOW);
    }
    if (to == from && bytes.empty()) return 0;
    const size_t removed = s.text.erase(from, to - from);
    const size_t added = s.text.insert(from, bytes);
    // An insertion leaves an offset at its place where it is; one after a
    // removed range moves to after what replaced it.
    auto moved = [&](size_t at) {
        if (at > from + removed || (removed > 0 && at == from + removed)) return at - removed + added;
        if (at > from) return from;
        return at;
    };
    s.anchor = moved(s.anchor);
    s.cursor = moved(s.cursor);
    s.wantX = -1;
    s.widthsStale = true;
    s.changed = true;
    const MleLayout l = layoutOf(s);
    s.topLine = std::min(s.topLine, l.maxTopLine);
    s.xOffset = std::min(s.xOffset, l.maxXOffset);
    invalidate(s);
    notify(s, MLN_CHANGE);
    return added;
}

std::string selectedText(const MleState& s) {
    const size_t a = std::min(s.anchor, s.cursor), b = std::max(s.anchor, s.cursor);
    return std::string(s.text.text().substr(a, b - a));
}

bool copySelection(const MleState& s) {
    if (s.anchor == s.cursor) return false;
    pm::hostServices().setClipboardText(exportText(selectedText(s), MLFIE_CFTEXT));
    return true;
}

void clearSelection(MleState& s) {
    replaceRange(s, std::min(s.anchor, s.cursor), std::max(s.anchor, s.cursor), {});
}

void insertTyped(MleState& s, std::string_view bytes) {
    const size_t at = std::min(s.anchor, s.cursor);
    const size_t added = replaceRange(s, at, std::max(s.anchor, s.cursor), bytes);
    setSelection(s, at + added, at + added);
    showCursor(s);
}

// ------------------------------------------------------------ caret movement

void moveCursor(MleState& s, size_t to, bool extend, bool keepX = false) {
    setSelection(s, extend ? s.anchor : to, to, keepX);
    showCursor(s);
}

void moveLines(MleState& s, long long delta, bool extend) {
    const size_t line = s.text.lineOf(s.cursor);
    if (s.wantX < 0) s.wantX = xOfOffset(s.text.line(line), s.cursor - s.text.lineStart(line), s.glyphs);
    const long long last = static_cast<long long>(s.text.lineCount()) - 1;
    const size_t target = static_cast<size_t>(std::clamp<long long>(static_cast<long long>(line) + delta, 0, last));
    const size_t to = s.text.lineStart(target) + offsetAtX(s.text.line(target), s.wantX, s.glyphs);
    moveCursor(s, to, extend, true);
}

size_t pageLines(MleState& s) { return std::max<size_t>(1, layoutOf(s).fullLines); }

bool editKey(MleState& s, USHORT vk, USHORT ch, USHORT fs) {
    const bool ctrl = fs & KC_CTRL;
    const size_t a = std::min(s.anchor, s.cursor), b = std::max(s.anchor, s.cursor);
    switch (vk) {
        case VK_BACKSPACE:
            if (a == b && a > 0) replaceRange(s, a - 1, a, {});
            else clearSelection(s);
            showCursor(s);
            return true;
        case VK_DELETE:
            if (fs & KC_SHIFT) {  // Shift+Delete cuts
                if (copySelection(s)) clearSelection(s);
            } else if (a == b) {
                replaceRange(s, a, a + 1, {});
            } else {
                clearSelection(s);
            }
            showCursor(s);
            return true;
        case VK_NEWLINE:
        case VK_ENTER:
            insertTyped(s, "\n");
            return true;
        case VK_TAB:
            if (style(s) & MLS_IGNORETAB) return false;
            insertTyped(s, "\t");
            return true;
        default:
            break;
    }
    if ((fs & KC_CHAR) && !ctrl && !(fs & KC_ALT) && ch >= 0x20 && ch <= 0xff) {
        const char c = static_cast<char>(ch);
        insertTyped(s, std::string_view(&c, 1));
        return true;
    }
    return false;
}

void paste(MleState& s);

bool key(MleState& s, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    const bool shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL;
    if (fs & KC_ALT) return false;
    const size_t n = s.text.length();
    const size_t line = s.text.lineOf(s.cursor);
    if (ctrl) {
        switch (ch) {
            case 'c': case 'C': copySelection(s); return true;
            case '/': setSelection(s, 0, n); return true;   // select all
            case '\\': setSelection(s, s.cursor, s.cursor); return true;
            case 'x': case 'X':
                if (s.readOnly) return true;
                if (copySelection(s)) clearSelection(s);
                return true;
            case 'v': case 'V':
                if (!s.readOnly) paste(s);
                return true;
            default: break;
        }
    }
    switch (vk) {
        case VK_LEFT:
            moveCursor(s, ctrl ? previousWord(s.text.text(), s.cursor) : (s.cursor > 0 ? s.cursor - 1 : 0), shift);
            return true;
        case VK_RIGHT:
            moveCursor(s, ctrl ? nextWord(s.text.text(), s.cursor) : std::min(n, s.cursor + 1), shift);
            return true;
        case VK_UP:
            if (ctrl) scrollLines(s, -1); else moveLines(s, -1, shift);
            return true;
        case VK_DOWN:
            if (ctrl) scrollLines(s, 1); else moveLines(s, 1, shift);
            return true;
        case VK_HOME:
            moveCursor(s, ctrl ? 0 : s.text.lineStart(line), shift);
            return true;
        case VK_END:
            moveCursor(s, ctrl ? n : s.text.lineEnd(line), shift);
            return true;
        case VK_PAGEUP:
        case VK_PAGEDOWN: {
            const long long page = static_cast<long long>(pageLines(s)) * (vk == VK_PAGEUP ? -1 : 1);
            scrollLines(s, page);
            moveLines(s, page, shift);
            return true;
        }
        case VK_INSERT:
            if (ctrl) { copySelection(s); return true; }
            if (shift && !s.readOnly) { paste(s); return true; }
            return false;
        default:
            break;
    }
    if (s.readOnly) return false;  // Tab, Enter and the rest belong to the dialog
    return editKey(s, vk, ch, fs);
}

void paste(MleState& s) { insertTyped(s, importText(pm::hostServices().clipboardText(), MLFIE_CFTEXT)); }

// ------------------------------------------------------------ mouse

POINTL pointerInWindow(const MleState& s) {
    POINTL p{};
    WinQueryPointerPos(HWND_DESKTOP, &p);
    WinMapWindowPoints(HWND_DESKTOP, s.hwnd, &p, 1);
    return p;
}

size_t offsetAtPoint(MleState& s, const MleLayout& l, LONG x, LONG y) {
    const LONG lh = std::max<LONG>(1, s.lineHeight);
    const long long row = y >= l.text.yTop ? -1 : (l.text.yTop - 1 - y) / lh;
    const long long last = static_cast<long long>(s.text.lineCount()) - 1;
    const size_t line = static_cast<size_t>(std::clamp<long long>(static_cast<long long>(l.topLine) + row, 0, last));
    return s.text.lineStart(line) + offsetAtX(s.text.line(line), x - l.text.xLeft + l.xOffset, s.glyphs);
}

// What an arrow or page part does once.
void step(MleState& s, MlePart part) {
    MleLayout l = layoutOf(s);
    const LONG page = std::max<LONG>(1, l.text.xRight - l.text.xLeft);
    switch (part) {
        case MlePart::LineUp: scrollLines(s, -1); break;
        case MlePart::LineDown: scrollLines(s, 1); break;
        case MlePart::PageUp: scrollLines(s, -static_cast<long long>(std::max<size_t>(1, l.fullLines))); break;
        case MlePart::PageDown: scrollLines(s, static_cast<long long>(std::max<size_t>(1, l.fullLines))); break;
        case MlePart::LineLeft: scrollTo(s, static_cast<long long>(s.topLine), s.xOffset - columnStep(s)); break;
        case MlePart::LineRight: scrollTo(s, static_cast<long long>(s.topLine), s.xOffset + columnStep(s)); break;
        case MlePart::PageLeft: scrollTo(s, static_cast<long long>(s.topLine), s.xOffset - page); break;
        case MlePart::PageRight: scrollTo(s, static_cast<long long>(s.topLine), s.xOffset + page); break;
        default: break;
    }
}

void buttonDown(MleState& s, LONG x, LONG y, USHORT kc, bool dbl) {
    if (WinQueryFocus(HWND_DESKTOP) != s.hwnd) WinSetFocus(HWND_DESKTOP, s.hwnd);
    MleLayout l = layoutOf(s);
    const MlePart part = hitMle(l, x, y);
    switch (part) {
        case MlePart::Text: {
            const size_t at = offsetAtPoint(s, l, x, y);
            if (dbl) {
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
            s.dragGrab = l.vbar.thumb.yTop - y;
            WinSetCapture(HWND_DESKTOP, s.hwnd);
            return;
        case MlePart::HThumb:
            s.drag = part;
            s.dragGrab = x - l.hbar.thumb.xLeft;
            WinSetCapture(HWND_DESKTOP, s.hwnd);
            return;
        case MlePart::None:
            return;
        default:
            step(s, part);
            s.repeating = part;
            WinSetCapture(HWND_DESKTOP, s.hwnd);
            WinStartTimer(0, s.hwnd, kRepeatTimer, kRepeatFirstMs);
            return;
    }
}

void mouseMove(MleState& s, LONG x, LONG y) {
    if (s.drag == MlePart::None) return;
    MleLayout l = layoutOf(s);
    switch (s.drag) {
        case MlePart::Text: {
            const size_t at = offsetAtPoint(s, l, x, y);
            if (at != s.cursor) {
                setSelection(s, s.anchor, at);
                showCursor(s);
            }
            break;
        }
        case MlePart::VThumb: {
            const LONG start = l.vbar.track.yTop - (y + s.dragGrab);
            scrollTo(s, positionFromThumb(l.vbar, true, start, static_cast<LONG>(l.maxTopLine)), s.xOffset);
            break;
        }
        case MlePart::HThumb: {
            const LONG start = x - s.dragGrab - l.hbar.track.xLeft;
            scrollTo(s, static_cast<long long>(s.topLine), positionFromThumb(l.hbar, false, start, l.maxXOffset));
            break;
        }
        default:
            break;
    }
}

void buttonUp(MleState& s) {
    if (s.repeating != MlePart::None) WinStopTimer(0, s.hwnd, kRepeatTimer);
    if (s.drag != MlePart::None || s.repeating != MlePart::None) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    s.drag = MlePart::None;
    s.repeating = MlePart::None;
}

void repeat(MleState& s) {
    if (s.repeating == MlePart::None) {
        WinStopTimer(0, s.hwnd, kRepeatTimer);
        return;
    }
    WinStartTimer(0, s.hwnd, kRepeatTimer, kRepeatMs);
    const POINTL p = pointerInWindow(s);
    // Only while the pointer stays on the part (a page part ends at the thumb).
    if (hitMle(layoutOf(s), p.x, p.y) == s.repeating) step(s, s.repeating);
}

MRESULT scrollMessage(MleState& s, bool vertical, MPARAM mp2) {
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

// ------------------------------------------------------------ messages

size_t iptOrCursor(const MleState& s, MPARAM mp) {
    const LONG ipt = LONGFROMMP(mp);
    return ipt < 0 ? s.cursor : static_cast<size_t>(ipt);
}

MRESULT importMessage(MleState& s, MPARAM mp1, MPARAM mp2) {
    auto* pipt = static_cast<PIPT>(PVOIDFROMMP(mp1));
    if (!pipt || !s.importBuffer) return MRFROMLONG(0);
    const ULONG count = std::min<ULONG>(LONGFROMMP(mp2), s.importSize);
    const std::string bytes = importText(std::string_view(s.importBuffer, count), s.format);
    const size_t at = *pipt < 0 ? s.cursor : std::min<size_t>(static_cast<size_t>(*pipt), s.text.length());
    const size_t added = replaceRange(s, at, at, bytes);
    *pipt = static_cast<IPT>(at + added);
    return MRFROMLONG(count);
}

MRESULT exportMessage(MleState& s, MPARAM mp1, MPARAM mp2) {
    auto* pipt = static_cast<PIPT>(PVOIDFROMMP(mp1));
    auto* pcb = static_cast<PULONG>(PVOIDFROMMP(mp2));
    if (!pipt || !pcb || !s.importBuffer || *pipt < 0) return MRFROMLONG(0);
    // Whole characters only: a line end is exported whole or not at all.
    const std::string_view all = s.text.text();
    size_t at = std::min<size_t>(static_cast<size_t>(*pipt), all.size());
    const ULONG room = std::min(*pcb, s.importSize);
    std::string out;
    while (at < all.size()) {
        const std::string one = exportText(all.substr(at, 1), s.format);
        if (out.size() + one.size() > room) break;
        out += one;
        ++at;
    }
    std::memcpy(s.importBuffer, out.data(), out.size());
    *pipt = static_cast<IPT>(at);
    *pcb -= static_cast<ULONG>(out.size());
    return MRFROMLONG(out.size());
}

MRESULT queryWindowParams(MleState& s, WNDPARAMS* wp) {
    if (!wp) return MRFROMSHORT(FALSE);
    const std::string text = exportText(s.text.text(), s.format);
    if (wp->fsStatus & WPM_TEXT) {
        if (wp->pszText && wp->cchText > 0) {
            const size_t n = std::min<size_t>(text.size(), wp->cchText - 1);
            std::memcpy(wp->pszText, text.data(), n);
            wp->pszText[n] = 0;
            wp->cchText = static_cast<ULONG>(n);
        }
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<ULONG>(text.size());
    }
    if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
    if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
    return MRFROMSHORT(TRUE);
}

void fillView(MleState& s, MleView* v) {
    MleLayout l = layoutOf(s);
    v->text = std::string(s.text.text());
    v->lineCount = s.text.lineCount();
    v->topLine = l.topLine;
    v->fullLines = l.fullLines;
    v->maxTopLine = l.maxTopLine;
    v->xOffset = l.xOffset;
    v->maxXOffset = l.maxXOffset;
    v->anchor = s.anchor;
    v->cursor = s.cursor;
    v->readOnly = s.readOnly;
    v->hasFocus = s.hasFocus;
    HPS hps = WinGetPS(s.hwnd);
    if (!hps) return;
    selectMleFont(s, hps);
    FONTMETRICS fm{};
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        v->fontFace = fm.szFacename;
        v->fontWidth = fm.lAveCharWidth;
        v->fontHeight = fm.lMaxBaselineExt;
    }
    releaseMleFont(s, hps);
    WinReleasePS(hps);
}

MRESULT mleMessage(MleState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case MLM_SETIMPORTEXPORT:
            s.importBuffer = static_cast<char*>(PVOIDFROMMP(mp1));
            s.importSize = LONGFROMMP(mp2);
            return MRFROMLONG(s.importBuffer != nullptr);
        case MLM_QUERYIMPORTEXPORT:
            if (auto* pp = static_cast<PVOID*>(PVOIDFROMMP(mp1))) *pp = s.importBuffer;
            if (auto* pcb = static_cast<PULONG>(PVOIDFROMMP(mp2))) *pcb = s.importSize;
            return MRFROMLONG(TRUE);
        case MLM_IMPORT: return importMessage(s, mp1, mp2);
        case MLM_EXPORT: return exportMessage(s, mp1, mp2);
        case MLM_FORMAT:
            if (LONGFROMMP(mp1) > MLFIE_WINFMT) return MRFROMLONG(FALSE);
            s.format = LONGFROMMP(mp1);
            return MRFROMLONG(TRUE);
        case MLM_DELETE: {
            const size_t from = std::min<size_t>(static_cast<ULONG>(LONGFROMMP(mp1)), s.text.length());
            const size_t count = std::min<size_t>(LONGFROMMP(mp2), s.text.length() - from);
            replaceRange(s, from, from + count, {});
            return MRFROMLONG(count);
        }
        case MLM_INSERT: {
            const char* text = static_cast<const char*>(PVOIDFROMMP(mp1));
            if (!text) return MRFROMLONG(0);
            const size_t a = std::min(s.anchor, s.cursor);
            const size_t added = replaceRange(s, a, std::max(s.anchor, s.cursor), importText(text, s.format));
            setSelection(s, a + added, a + added);
            return MRFROMLONG(added);
        }
        case MLM_QUERYTEXTLENGTH: return MRFROMLONG(s.text.length());
        case MLM_QUERYFORMATTEXTLENGTH: {
            const size_t from = std::min<size_t>(static_cast<ULONG>(LONGFROMMP(mp1)), s.text.length());
            const size_t count = std::min<size_t>(LONGFROMMP(mp2), s.text.length() - from);
            return MRFROMLONG(exportLength(s.text.text().substr(from, count), s.format));
        }
        case MLM_QUERYLINECOUNT: return MRFROMLONG(s.text.lineCount());
        case MLM_CHARFROMLINE: {
            const LONG line = LONGFROMMP(mp1);
            const size_t l = line < 0 ? s.text.lineOf(s.cursor) : static_cast<size_t>(line);
            if (l >= s.text.lineCount()) return MRFROMLONG(-1);
            return MRFROMLONG(s.text.lineStart(l));
        }
        case MLM_LINEFROMCHAR: return MRFROMLONG(s.text.lineOf(iptOrCursor(s, mp1)));
        case MLM_QUERYLINELENGTH: {
            const size_t l = s.text.lineOf(iptOrCursor(s, mp1));
            return MRFROMLONG(s.text.lineEnd(l) - s.text.lineStart(l));
        }
        case MLM_SETSEL:
            setSelection(s, iptOrCursor(s, mp1), iptOrCursor(s, mp2));
            showCursor(s);
            return MRFROMLONG(TRUE);
        case MLM_QUERYSEL:
            switch (SHORT1FROMMP(mp1)) {
                case MLFQS_MINMAXSEL:
                    return MRFROM2SHORT(std::min(s.anchor, s.cursor), std::max(s.anchor, s.cursor));
                case MLFQS_MINSEL: return MRFROMLONG(std::min(s.anchor, s.cursor));
                case MLFQS_MAXSEL: return MRFROMLONG(std::max(s.anchor, s.cursor));
                case MLFQS_ANCHORSEL: return MRFROMLONG(s.anchor);
                case MLFQS_CURSORSEL: return MRFROMLONG(s.cursor);
                default: return MRFROMLONG(-1);
            }
        case MLM_QUERYSELTEXT: {
            char* out = static_cast<char*>(PVOIDFROMMP(mp1));
            const std::string text = exportText(selectedText(s), s.format);
            if (out) {
                std::memcpy(out, text.data(), text.size());
                out[text.size()] = 0;
            }
            return MRFROMLONG(text.size());
        }
        case MLM_QUERYFIRSTCHAR: return MRFROMLONG(s.text.lineStart(layoutOf(s).topLine));
        case MLM_SETFIRSTCHAR:
            scrollTo(s, static_cast<long long>(s.text.lineOf(iptOrCursor(s, mp1))), s.xOffset);
            return MRFROMLONG(TRUE);
        case MLM_SETREADONLY: {
            const bool was = s.readOnly;
            s.readOnly = LONGFROMMP(mp1) != 0;
            return MRFROMLONG(was);
        }
        case MLM_QUERYREADONLY: return MRFROMLONG(s.readOnly);
        case MLM_SETCHANGED: {
            const bool was = s.changed;
            s.changed = LONGFROMMP(mp1) != 0;
            return MRFROMLONG(was);
        }
        case MLM_QUERYCHANGED: return MRFROMLONG(s.changed);
        case MLM_SETTEXTLIMIT: {
            const LONG limit = LONGFROMMP(mp1);
            if (limit >= 0 && static_cast<size_t>(limit) < s.text.length()) return MRFROMLONG(1);
            s.textLimit = limit < 0 ? -1 : limit;
            return MRFROMLONG(0);
        }
        case MLM_QUERYTEXTLIMIT: return MRFROMLONG(s.textLimit);
        case MLM_SETTABSTOP:
            if (LONGFROMMP(mp1) <= 0) return MRFROMLONG(FALSE);
            s.glyphs.tabStop = LONGFROMMP(mp1);
            s.tabStopSet = true;
            s.widthsStale = true;
            invalidate(s);
            return MRFROMLONG(TRUE);
        case MLM_QUERYTABSTOP: ensureMeasured(s); return MRFROMLONG(s.glyphs.tabStop);
        case MLM_SETWRAP: return MRFROMLONG(LONGFROMMP(mp1) ? FALSE : TRUE);  // lines are never wrapped
        case MLM_QUERYWRAP: return MRFROMLONG(FALSE);
        case MLM_SETFONT: {
            const auto* fa = static_cast<const FATTRS*>(PVOIDFROMMP(mp1));
            if (!fa) return MRFROMLONG(FALSE);
            s.font.attrs = *fa;
            s.metricsKnown = false;
            invalidate(s);
            return MRFROMLONG(TRUE);
        }
        case MLM_QUERYFONT: {
            auto* fa = static_cast<FATTRS*>(PVOIDFROMMP(mp1));
            if (!fa) return MRFROMLONG(FALSE);
            if (s.font.attrs) {
                *fa = *s.font.attrs;
                return MRFROMLONG(TRUE);
            }
            // The font by name, as FATTRS.
            HPS hps = WinGetPS(s.hwnd);
            if (!hps) return MRFROMLONG(FALSE);
            FONTMETRICS fm{};
            selectMleFont(s, hps);
            GpiQueryFontMetrics(hps, sizeof fm, &fm);
            releaseMleFont(s, hps);
            WinReleasePS(hps);
            *fa = FATTRS{};
            fa->usRecordLength = sizeof(FATTRS);
            fa->fsSelection = fm.fsSelection;
            fa->lMatch = fm.lMatch;
            std::memcpy(fa->szFacename, fm.szFacename, FACESIZE);
            fa->usCodePage = fm.usCodePage;
            fa->lMaxBaselineExt = fm.lMaxBaselineExt;
            fa->lAveCharWidth = fm.lAveCharWidth;
            return MRFROMLONG(TRUE);
        }
        case MLM_COPY: return MRFROMLONG(copySelection(s) ? exportLength(selectedText(s), MLFIE_CFTEXT) : 0);
        case MLM_CUT: {
            if (s.readOnly || !copySelection(s)) return MRFROMLONG(0);
            const size_t n = std::max(s.anchor, s.cursor) - std::min(s.anchor, s.cursor);
            clearSelection(s);
            return MRFROMLONG(n);
        }
        case MLM_CLEAR: {
            if (s.readOnly) return MRFROMLONG(0);
            const size_t n = std::max(s.anchor, s.cursor) - std::min(s.anchor, s.cursor);
            clearSelection(s);
            return MRFROMLONG(n);
        }
        case MLM_PASTE:
            if (!s.readOnly) paste(s);
            return MRFROMLONG(0);
        case MLM_DISABLEREFRESH: ++s.refreshOff; return MRFROMLONG(TRUE);
        case MLM_ENABLEREFRESH:
            if (s.refreshOff > 0 && --s.refreshOff == 0) invalidate(s);
            return MRFROMLONG(TRUE);
        case MLM_QUERYUNDO:
        case MLM_UNDO:
        case MLM_RESETUNDO:
            return MRFROMLONG(FALSE);  // nothing is kept to undo
        default:
            return MRFROMLONG(0);
    }
}

void create(HWND hwnd, const CREATESTRUCT* cs) {
    auto* s = attachState(hwnd, new MleState);
    s->hwnd = hwnd;
    const ULONG st = cs ? cs->flStyle : WinQueryWindowULong(hwnd, QWL_STYLE);
    s->readOnly = st & MLS_READONLY;
    if (cs && cs->pszText && *cs->pszText) s->text.insert(0, importText(cs->pszText, MLFIE_CFTEXT));
}

void paint(MleState& s) {
    ensureMeasured(s);
    PaintScope scope(s.hwnd);
    if (!scope) return;
    MleLayout l = layoutOf(s);
    s.topLine = l.topLine;
    s.xOffset = l.xOffset;
    paintMle(s, scope.hps(), l, scope.update());
}

MRESULT EXPENTRY mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        create(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    MleState* s = stateOf<MleState>(hwnd);
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_QUERYIMPORTEXPORT) return mleMessage(*s, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            if (s->repeating != MlePart::None) WinStopTimer(0, hwnd, kRepeatTimer);
            destroyState<MleState>(hwnd);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case kMleQueryView:
            if (auto* v = static_cast<MleView*>(PVOIDFROMMP(mp1))) fillView(*s, v);
            return MRFROMLONG(TRUE);
        case WM_PAINT:
            paint(*s);
            return MRFROMLONG(0);
        case WM_SIZE:
            invalidate(*s);
            return MRFROMLONG(0);
        case WM_SETWINDOWPARAMS: {
            const auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
            if (!wp) return MRFROMSHORT(FALSE);
            if (wp->fsStatus & WPM_TEXT) {
                const std::string text = wp->pszText ? std::string(wp->pszText, strnlen(wp->pszText, wp->cchText))
                                                     : std::string();
                replaceRange(*s, 0, s->text.length(), importText(text, s->format));
                setSelection(*s, 0, 0);
                scrollTo(*s, 0, 0);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_QUERYWINDOWPARAMS:
            return queryWindowParams(*s, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_MLE);
        case WM_SETFOCUS:
            s->hasFocus = SHORT1FROMMP(mp2) != 0;
            invalidate(*s);
            notify(*s, s->hasFocus ? MLN_SETFOCUS : MLN_KILLFOCUS);
            return MRFROMLONG(0);
        case WM_ENABLE:
            invalidate(*s);
            return MRFROMLONG(0);
        case WM_PRESPARAMCHANGED:
            if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
                s->font.attrs.reset();  // the newer of the two ways wins
                s->metricsKnown = false;
            }
            invalidate(*s);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            buttonDown(*s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                       SHORT2FROMMP(mp2), msg == WM_BUTTON1DBLCLK);
            return MRFROMLONG(TRUE);
        case WM_MOUSEMOVE:
            mouseMove(*s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_BUTTON1UP:
            buttonUp(*s);
            return MRFROMLONG(TRUE);
        case WM_TIMER:
            if (SHORT1FROMMP(mp1) == kRepeatTimer) {
                repeat(*s);
                return MRFROMLONG(0);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_VSCROLL:
        case WM_HSCROLL:
            return scrollMessage(*s, msg == WM_VSCROLL, mp2);
        case WM_CHAR:
            if (key(*s, mp1, mp2)) return MRFROMLONG(TRUE);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerMleClass() {
    WinRegisterClass(0, WC_MLE, mleProc, CS_SIZEREDRAW | CS_SYNCPAINT, kWindowData);
}

bool queryMleView(HWND hwndMle, MleView* view) {
    if (!view) return false;
    char cls[16] = {};
    if (!WinQueryClassName(hwndMle, sizeof cls, cls) || std::strcmp(cls, WC_MLE) != 0) return false;
    return WinSendMsg(hwndMle, kMleQueryView, MPFROMP(view), nullptr) != nullptr;
}

}  // namespace os2::controls
