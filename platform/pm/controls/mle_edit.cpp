// What a multi-line entry field does to its text and its view: measuring
// the font and the lines, scrolling, selecting, replacing text, the
// clipboard. Shared by its window procedure, input and messages.
#include "pm/controls/mle_state.h"

#include "pm/controls/draw.h"
#include "pm/controls/window_state.h"
#include "pm/host_services.h"

#include <algorithm>

namespace os2::controls {

namespace {

// Room kept to the right of the widest line, so that a caret at its end can still be scrolled into
// view.
constexpr LONG kCaretRoom = 2;
// The largest size_t, which no byte count exceeds, so the overflow test in replaceRange needs no
// special case for an unlimited field.
constexpr size_t kNoLimit = static_cast<size_t>(-1);

}  // namespace

// The message is sent, so the owner runs before this returns and may query the field. Callers
// therefore bring the state up to date before they report a change.
void notify(const MleState& s, USHORT code) {
    HWND owner = WinQueryWindow(s.hwnd, QW_OWNER);
    if (owner)
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(windowId(s.hwnd), code), MPFROMHWND(s.hwnd));
}

void invalidate(const MleState& s) {
    // While refreshOff is not zero the request is dropped, not remembered.
    if (s.refreshOff == 0) WinInvalidateRect(s.hwnd, nullptr, FALSE);
}

// ------------------------------------------------------------ font and widths

namespace {

void measureFont(MleState& s) {
    HPS hps = WinGetPS(s.hwnd);
    // metricsKnown stays false here, so the next layout tries again.
    if (!hps) return;
    selectMleFont(s, hps);
    FONTMETRICS fm{};
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        s.lineHeight = std::max<LONG>(1, fm.lMaxBaselineExt);
        s.descent = std::max<LONG>(0, fm.lMaxDescender);
    }
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    // 256 characters have 257 positions, the last being the end of the string. A byte's advance is
    // the distance to the next position: for 'A' (65) it is at[66].x - at[65].x.
    POINTL at[257] = {};
    if (GpiQueryCharStringPos(hps, 0, 256, bytes, nullptr, at))
        for (int i = 0; i < 256; ++i) s.glyphs.advance[size_t(i)] = at[i + 1].x - at[i].x;
    // Tab stops every eight average characters unless set.
    if (!s.tabStopSet)
        s.glyphs.tabStop = std::max<LONG>(1, 8 * std::max<LONG>(1, fm.lAveCharWidth));
    releaseMleFont(s, hps);
    WinReleasePS(hps);
    s.metricsKnown = true;
    // Line widths are sums over the old advances, so a new font makes them out of date.
    s.widthsStale = true;
}

}  // namespace

void ensureMeasured(MleState& s) {
    // The font comes first, because measuring it marks the widths as stale. The second step then
    // goes through every line, which is why its result is kept until the text or font changes.
    if (!s.metricsKnown) measureFont(s);
    if (s.widthsStale) {
        LONG widest = 0;
        for (size_t i = 0; i < s.text.lineCount(); ++i)
            widest = std::max(widest, lineWidth(s.text.line(i), s.glyphs));
        s.contentWidth = widest + kCaretRoom;
        s.widthsStale = false;
    }
}

MleLayout layoutOf(MleState& s) {
    ensureMeasured(s);
    RECTL r{};
    WinQueryWindowRect(s.hwnd, &r);
    const ULONG st = windowStyle(s.hwnd);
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
    // The target is signed, so a caller may ask for a line before the start: from topLine 2, a
    // step of -10 gives -8 and ends at 0.
    const size_t newTop =
        static_cast<size_t>(std::clamp<long long>(top, 0, static_cast<long long>(l.maxTopLine)));
    const LONG newX = std::clamp<LONG>(x, 0, l.maxXOffset);
    const bool v = newTop != s.topLine, h = newX != s.xOffset;
    // Both positions are stored before the owner is told, so a query made from its handler sees
    // the new view.
    s.topLine = newTop;
    s.xOffset = newX;
    if (v || h) invalidate(s);
    if (v) notify(s, MLN_VSCROLL);
    if (h) notify(s, MLN_HSCROLL);
}

void scrollLines(MleState& s, long long delta) {
    scrollTo(s, static_cast<long long>(s.topLine) + delta, s.xOffset);
}

LONG columnStep(const MleState& s) { return std::max<LONG>(1, s.glyphs.advance['x']); }

// Moves the view so that the caret shows.
void showCursor(MleState& s) {
    MleLayout l = layoutOf(s);
    const size_t line = s.text.lineOf(s.cursor);
    long long top = static_cast<long long>(s.topLine);
    const long long shown = static_cast<long long>(std::max<size_t>(1, l.fullLines));
    if (static_cast<long long>(line) < top)
        top = static_cast<long long>(line);
    else if (static_cast<long long>(line) >= top + shown)
        top = static_cast<long long>(line) - shown + 1;
    const LONG cx = xOfOffset(s.text.line(line), s.cursor - s.text.lineStart(line), s.glyphs);
    const LONG textWidth = l.text.xRight - l.text.xLeft;
    // Sideways the view jumps a quarter of its width further than needed, so that typing does not
    // scroll at each character. With width 200, offset 0 and the caret at 250, x becomes 250 + 2 -
    // 200 + 50 = 102.
    LONG x = s.xOffset;
    if (cx < x)
        x = std::max<LONG>(0, cx - textWidth / 4);
    else if (cx + kCaretRoom > x + textWidth)
        x = cx + kCaretRoom - textWidth + textWidth / 4;
    scrollTo(s, top, x);
}

// ------------------------------------------------------------ text changes

void setSelection(MleState& s, size_t anchor, size_t cursor, bool keepX) {
    const size_t n = s.text.length();
    anchor = std::min(anchor, n);
    cursor = std::min(cursor, n);
    if (anchor == s.anchor && cursor == s.cursor) return;
    s.anchor = anchor;
    s.cursor = cursor;
    // A negative wantX means no remembered column; moveLines then takes it from the caret.
    // Vertical moves pass keepX to hold on to it.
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
        // The limit applies to the text as it will be after the removal. With limit 10 and 3 of 8
        // bytes replaced, 5 remain and 5 may go in; 7 bytes would be cut to 5 and MLN_OVERFLOW
        // sent.
        const size_t after = n - (to - from);
        room =
            static_cast<size_t>(s.textLimit) > after ? static_cast<size_t>(s.textLimit) - after : 0;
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
        // Replacing 3 bytes at 2 by 1 byte moves offset 7 to 5 and offset 5 to 3, while offset 4,
        // inside the removed range, falls back to 2.
        if (at > from + removed || (removed > 0 && at == from + removed))
            return at - removed + added;
        if (at > from) return from;
        return at;
    };
    s.anchor = moved(s.anchor);
    s.cursor = moved(s.cursor);
    s.wantX = -1;
    s.widthsStale = true;
    s.changed = true;
    // Shorter text can leave the view beyond its end, so the position is limited to the new layout
    // before the owner hears of the change.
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

// False means nothing was selected and the clipboard is untouched; cutting relies on this to
// decide whether to delete.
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
    // The caret goes after what was really inserted, which a text limit may have made shorter than
    // bytes. Typing 3 bytes at 4 with room for 2 puts it at 6.
    const size_t added = replaceRange(s, at, std::max(s.anchor, s.cursor), bytes);
    setSelection(s, at + added, at + added);
    showCursor(s);
}

// Does not look at readOnly; the key handler checks that before calling.
void paste(MleState& s) {
    insertTyped(s, importText(pm::hostServices().clipboardText(), MLFIE_CFTEXT));
}

}  // namespace os2::controls
