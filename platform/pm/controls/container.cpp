// The container control, details view: its window procedure, the CM_*
// messages, and input by mouse and keyboard (selection, scrolling, dragging
// thumbs and the split bar, CN_ENTER and CN_EMPHASIS).
#include "pm/controls/container.h"
#include "pm/host_services.h"

#include "pm/controls/container_state.h"
#include "pm/controls/controls.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>
#include <cstring>

namespace os2::controls {

namespace {

// Sent by containerRowTexts and containerShowRow, so that the container
// answers them on its own thread.
constexpr ULONG kMsgRowTexts = 0x0EF0;  // mp1: std::vector<std::string>*
// showRow fills the RECTL behind mp2 only when a row matches; the answer is nonzero in that case.
constexpr ULONG kMsgShowRow = 0x0EF1;   // mp1: const RowQuery*, mp2: RECTL*
constexpr ULONG kMsgTable = 0x0EF2;     // mp1: ContainerTable*

// Carried by kMsgShowRow. It only points at the caller's string, which stays alive because
// WinSendMsg does not return before showRow has answered.
struct RowQuery {
    const std::string* text;
    size_t column;  // 1-based, 0 any
};

// The cast to SHORT keeps the sign. During a captured drag the pointer can be left of or below the
// window, and 0xFFFB must then read as -5, not 65531.
LONG signedX(MPARAM mp) { return static_cast<SHORT>(SHORT1FROMMP(mp)); }
LONG signedY(MPARAM mp) { return static_cast<SHORT>(SHORT2FROMMP(mp)); }

constexpr LONG kLineStep = 16;  // pels a pane scrolls by an arrow button or key

void invalidate(Container& c) { WinInvalidateRect(c.hwnd, nullptr, FALSE); }

// ------------------------------------------------------------ input

void notify(Container& c, USHORT code, MPARAM mp2) {
    // Without an owner the notification is dropped. With one it is sent, not posted, so callers
    // may pass the address of a structure on their own stack in mp2.
    HWND owner = WinQueryWindow(c.hwnd, QW_OWNER);
    if (!owner) return;
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(c.hwnd, QWS_ID), code), mp2);
}

// Moves topRow by the least that shows the row. With 5 rows visible and topRow 0, row 7 gives
// topRow 3, so rows 3 to 7 show. A window too low for a whole row counts as showing one, which
// keeps the arithmetic valid. Callers repaint.
void scrollRowIntoView(Container& c, size_t row) {
    const ContainerLayout l = layoutOf(c);
    const size_t vis = static_cast<size_t>(std::max<LONG>(1, l.rowsVisible));
    if (row < c.topRow)
        c.topRow = row;
    else if (row >= c.topRow + vis)
        c.topRow = row + 1 - vis;
}

// Makes row the single selected and cursored record: the loop strips both flags from the others
// first. A row past the end is ignored.
void select(Container& c, size_t row) {
    if (row >= c.model.recordCount()) return;
    MINIRECORDCORE* rec = c.model.recordAt(row);
    for (size_t i = 0; i < c.model.recordCount(); ++i) {
        MINIRECORDCORE* r = c.model.recordAt(i);
        if (r != rec && (r->flRecordAttr & (CRA_SELECTED | CRA_CURSORED)))
            r->flRecordAttr &= ~static_cast<ULONG>(CRA_SELECTED | CRA_CURSORED);
    }
    // Must be read before the flag is set below. Selecting the selected row again still scrolls
    // and repaints, but the owner gets no second CN_EMPHASIS.
    const bool changed = (rec->flRecordAttr & CRA_SELECTED) == 0;
    rec->flRecordAttr |= CRA_SELECTED | CRA_CURSORED;
    scrollRowIntoView(c, row);
    invalidate(c);
    if (changed) {
        NOTIFYRECORDEMPHASIS ne{c.hwnd, reinterpret_cast<PRECORDCORE>(rec), CRA_SELECTED};
        notify(c, CN_EMPHASIS, MPFROMP(&ne));
    }
}

// Reports the cursored record, not a row passed in, so a double-click has to run select first and
// the keyboard path checks that a cursor exists.
void enter(Container& c, bool byKey) {
    MINIRECORDCORE* rec = c.model.queryEmphasis(nullptr, CRA_CURSORED);
    NOTIFYRECORDENTER ne{c.hwnd, byKey ? 1u : 0u, reinterpret_cast<PRECORDCORE>(rec)};
    notify(c, CN_ENTER, MPFROMP(&ne));
}

// The cursor is not stored as an index; it is the CRA_CURSORED flag on a record, so it stays with
// its record when rows are inserted or removed around it.
size_t cursorRow(const Container& c) {
    MINIRECORDCORE* rec = c.model.queryEmphasis(nullptr, CRA_CURSORED);
    return rec ? c.model.indexOf(rec) : ContainerModel::npos;
}

// With the focus the container shows its cursor: on the first row in view
// when no row has it yet.
void setFocus(Container& c, bool gaining) {
    c.hasFocus = gaining;
    // Only the cursor flag is set here, not CRA_SELECTED, so gaining the focus selects nothing and
    // sends no CN_EMPHASIS. An empty container fails the topRow test and gets no cursor.
    if (gaining && cursorRow(c) == ContainerModel::npos && c.topRow < c.model.recordCount())
        c.model.recordAt(c.topRow)->flRecordAttr |= CRA_CURSORED;
    invalidate(c);
}

void scrollRows(Container& c, long delta) {
    const ContainerLayout l = layoutOf(c);
    // topRow is unsigned, so the sum is made in signed arithmetic: at row 0 a delta of -1 gives
    // -1, which clamps to 0 instead of wrapping to a huge row.
    const long top =
        std::clamp<long>(static_cast<long>(c.topRow) + delta, 0, static_cast<long>(l.maxTopRow));
    if (static_cast<size_t>(top) != c.topRow) {
        c.topRow = static_cast<size_t>(top);
        invalidate(c);
    }
}

void scrollPane(Container& c, int pane, LONG delta) {
    const ContainerLayout l = layoutOf(c);
    // A request for the right pane does nothing while the view has a single pane.
    if (pane >= l.panes) return;
    // The offset stays within 0 and the pane's maximum. At 30 with a maximum of 40, a step of 16
    // stops at 40, and a further step changes nothing and repaints nothing.
    const LONG s = std::clamp<LONG>(c.scroll[pane] + delta, 0, l.maxScroll[pane]);
    if (s != c.scroll[pane]) {
        c.scroll[pane] = s;
        invalidate(c);
    }
}

// WM_VSCROLL, as the mouse wheel sends it: by rows and pages of rows.
void vscroll(Container& c, USHORT command) {
    ensureMeasured(c);
    // A page is one row less than what is visible, so one row stays in view as a link: 10 visible
    // rows page by 9. It is at least 1, so paging still moves in a very low window.
    const LONG page = std::max<LONG>(1, layoutOf(c).rowsVisible - 1);
    switch (command) {
    case SB_LINEUP: scrollRows(c, -1); break;
    case SB_LINEDOWN: scrollRows(c, 1); break;
    case SB_PAGEUP: scrollRows(c, -page); break;
    case SB_PAGEDOWN: scrollRows(c, page); break;
    default: break;
    }
}

// The capture keeps mouse messages coming when the pointer leaves the window during the drag.
// WM_BUTTON1UP clears c.drag and gives the capture back.
void startDrag(Container& c, ContainerPart part, int pane, LONG grab) {
    c.drag = {part, pane, grab};
    WinSetCapture(HWND_DESKTOP, c.hwnd);
}

// Takes the focus, finds the part under the point and acts once on it. Thumbs and the split bar
// only begin a drag here; mouseMove does the rest. dbl matters for rows alone.
void buttonDown(Container& c, LONG x, LONG y, bool dbl) {
    using P = ContainerPart;
    WinSetFocus(HWND_DESKTOP, c.hwnd);
    // Layout and hit test depend on the measured sizes, so pending measurement is done before
    // either.
    ensureMeasured(c);
    const ContainerLayout l = layoutOf(c);
    const ContainerHit h = hitContainer(l, x, y);
    const LONG page = std::max<LONG>(1, l.rowsVisible - 1);
    switch (h.part) {
    case P::Row:
        select(c, h.row);
        if (dbl) enter(c, false);
        break;
    case P::VUp: scrollRows(c, -1); break;
    case P::VDown: scrollRows(c, 1); break;
    case P::VPageUp: scrollRows(c, -page); break;
    case P::VPageDown: scrollRows(c, page); break;
    case P::HLeft: scrollPane(c, h.pane, -kLineStep); break;
    case P::HRight: scrollPane(c, h.pane, kLineStep); break;
    // Paging sideways moves by the full width of the pane's row area, with no overlap as there is
    // for rows.
    case P::HPageLeft: scrollPane(c, h.pane, -widthOf(l.rows[h.pane])); break;
    case P::HPageRight: scrollPane(c, h.pane, widthOf(l.rows[h.pane])); break;
    // The grab offset keeps the thumb from jumping to the pointer. y grows upward: with the
    // thumb's top at 80 and a press at 75 the grab is 5, and a later move to 60 puts the top at
    // 65.
    case P::VThumb: startDrag(c, h.part, 0, l.vThumb.yTop - y); break;
    case P::HThumb: startDrag(c, h.part, h.pane, x - l.hThumb[h.pane].xLeft); break;
    case P::Split: startDrag(c, h.part, 0, x - l.split.xLeft); break;
    case P::None: break;
    }
}

void mouseMove(Container& c, LONG x, LONG y) {
    const ContainerDrag& d = c.drag;
    // Moves without a drag in progress end here; the branches below rely on a valid part and pane.
    if (d.part == ContainerPart::None) return;
    const ContainerLayout l = layoutOf(c);
    bool moved = false;
    if (d.part == ContainerPart::Split) {
        // Only xVertSplitbar is filled in, and the CMA_XVERTSPLITBAR flag passed to setInfo names
        // just that field; the other members of this structure are zero.
        CNRINFO in{};
        in.xVertSplitbar = splitBarAt(l, x - d.grab);
        moved = in.xVertSplitbar != c.model.info().xVertSplitbar;
        if (moved) c.model.setInfo(in, CMA_XVERTSPLITBAR);
    } else if (d.part == ContainerPart::VThumb) {
        const size_t top = topRowForThumb(l, y + d.grab);
        moved = top != c.topRow;
        c.topRow = top;
    } else {
        // The remaining case is a horizontal thumb, as startDrag is called for the two thumbs and
        // the split bar only. d.pane says whose offset changes.
        const LONG s = scrollForThumb(l, d.pane, x - d.grab);
        moved = s != c.scroll[d.pane];
        c.scroll[d.pane] = s;
    }
    if (moved) invalidate(c);
}

// The selected rows to the clipboard: one line each, the cells as shown,
// separated by tabs.
void copySelected(const Container& c) {
    std::string text;
    for (size_t r = 0; r < c.model.recordCount(); ++r) {
        const MINIRECORDCORE* rec = c.model.recordAt(r);
        if (!(rec->flRecordAttr & CRA_SELECTED)) continue;
        for (size_t i = 0; i < c.model.columns().size(); ++i) {
            if (i) text += '\t';
            text += c.model.cellText(rec, c.model.columns()[i]);
        }
        // Each selected row ends with a line break, the last one too, so a selected row whose
        // cells are all empty still produces text.
        text += "\r\n";
    }
    // With nothing selected the clipboard keeps what it had.
    if (!text.empty()) pm::hostServices().setClipboardText(text);
}

// Returns whether the key was used; on false containerProc passes WM_CHAR on to WinDefWindowProc.
// Key releases count as not used.
bool key(Container& c, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & (KC_KEYUP | KC_ALT)) return false;  // Alt keys are the notebook's and the frame's
    if (flags & KC_CTRL) {
        // The character and virtual key halves of mp2 count only when their flag is set. Otherwise
        // they are taken as 0, which matches neither C nor Insert.
        const USHORT ch = (flags & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
        const USHORT vk = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
        if (ch == 'c' || ch == 'C' || vk == VK_INSERT) {
            copySelected(c);
            return true;
        }
    }
    // A Ctrl combination other than the copy keys also gets here, so Ctrl+Home, for one, acts like
    // Home.
    if (!(flags & KC_VIRTUALKEY)) return false;
    const ContainerLayout l = layoutOf(c);
    const size_t n = c.model.recordCount();
    const size_t cur = cursorRow(c);
    const long page = std::max<LONG>(1, l.rowsVisible - 1);
    // Clamps to the existing rows, so Up on the first row and Down on the last select the same row
    // again, without a new CN_EMPHASIS. In an empty container the key is still used up.
    auto moveTo = [&](long row) {
        if (n == 0) return;
        select(c, static_cast<size_t>(std::clamp<long>(row, 0, static_cast<long>(n) - 1)));
    };
    // -1 stands for no cursor. Down then goes to row 0, and Page Down with 10 visible rows to -1 +
    // 9 = 8; Up and Page Up test for it and go to row 0.
    const long at = cur == ContainerModel::npos ? -1 : static_cast<long>(cur);
    switch (SHORT2FROMMP(mp2)) {
    case VK_UP: moveTo(at < 0 ? 0 : at - 1); return true;
    case VK_DOWN: moveTo(at + 1); return true;
    case VK_PAGEUP: moveTo(at < 0 ? 0 : at - page); return true;
    case VK_PAGEDOWN: moveTo(at + page); return true;
    case VK_HOME: moveTo(0); return true;
    case VK_END: moveTo(static_cast<long>(n) - 1); return true;
    // Turns a cursor that only the focus put there into a selection. Without a cursor the key
    // counts as not used.
    case VK_SPACE:
        if (cur != ContainerModel::npos) select(c, cur);
        return cur != ContainerModel::npos;
    // In a split view the arrows move the right pane; the left one scrolls by its own scroll bar
    // or by message.
    case VK_LEFT: scrollPane(c, l.panes == 2 ? 1 : 0, -kLineStep); return true;
    case VK_RIGHT: scrollPane(c, l.panes == 2 ? 1 : 0, kLineStep); return true;
    case VK_ENTER:
    case VK_NEWLINE:
        if (cur != ContainerModel::npos) enter(c, true);
        return cur != ContainerModel::npos;
    default: return false;
    }
}

// ------------------------------------------------------------ automation

void rowTexts(const Container& c, std::vector<std::string>& out) {
    // Emptied first, so the result has exactly one line per record, in record order, whatever the
    // caller's vector held.
    out.clear();
    for (size_t r = 0; r < c.model.recordCount(); ++r) {
        std::string line;
        for (size_t i = 0; i < c.model.columns().size(); ++i) {
            if (i) line += '\t';
            line += c.model.cellText(c.model.recordAt(r), c.model.columns()[i]);
        }
        out.push_back(std::move(line));
    }
}

// Gives the same cell texts as rowTexts but keeps the cells apart, with the container's title and
// the columns' headings.
void table(const Container& c, ContainerTable& out) {
    out = ContainerTable{};
    out.title = c.model.title();
    const auto& cols = c.model.columns();
    for (const FIELDINFO* fi : cols) {
        // The heading is read as a string only when CFA_BITMAPORICON is clear, since pTitleData is
        // not text otherwise. Such columns, and those without title data, keep an empty title so
        // that columns and cells still line up.
        ContainerTableColumn col;
        if (fi->pTitleData && !(fi->flTitle & CFA_BITMAPORICON))
            col.title = static_cast<const char*>(fi->pTitleData);
        col.number = (fi->flData & CFA_ULONG) != 0;
        out.columns.push_back(std::move(col));
    }
    for (size_t r = 0; r < c.model.recordCount(); ++r) {
        std::vector<std::string> cells;
        for (const FIELDINFO* fi : cols) cells.push_back(c.model.cellText(c.model.recordAt(r), fi));
        out.rows.push_back(std::move(cells));
    }
}

// The first row with a cell exactly equal to the text wins; there is no partial or caseless match.
// Without a match neither the scroll position nor the rectangle changes.
bool showRow(Container& c, const RowQuery& q, RECTL* rect) {
    ensureMeasured(c);
    const auto& cols = c.model.columns();
    for (size_t r = 0; r < c.model.recordCount(); ++r) {
        const MINIRECORDCORE* rec = c.model.recordAt(r);
        bool shows = false;
        // i counts from 0 and q.column from 1, so column 2 tests cols[1] only, while 0 lets every
        // column match.
        for (size_t i = 0; i < cols.size() && !shows; ++i)
            shows =
                (q.column == 0 || q.column == i + 1) && c.model.cellText(rec, cols[i]) == *q.text;
        if (!shows) continue;
        scrollRowIntoView(c, r);
        invalidate(c);
        // Taken after the scroll, because the row's place depends on topRow. The rectangle covers
        // the first pane only, in contrast to containerRowRect.
        const ContainerLayout l = layoutOf(c);
        const LONG yTop = rowTop(l, r);
        *rect = RECTL{l.rows[0].xLeft, yTop - l.rowHeight, l.rows[0].xRight, yTop};
        return true;
    }
    return false;
}

// ------------------------------------------------------------ messages

const MRESULT kNotContainerMessage = reinterpret_cast<MRESULT>(static_cast<intptr_t>(-2));

MRESULT containerMessage(Container& c, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ContainerModel& m = c.model;
    switch (msg) {
    case CM_ALLOCDETAILFIELDINFO: return MRFROMP(m.allocFieldInfo(LONGFROMMP(mp1)));
    case CM_INSERTDETAILFIELDINFO: {
        auto* fii = static_cast<FIELDINFOINSERT*>(PVOIDFROMMP(mp2));
        if (!fii) return MRFROMLONG(0);
        ULONG n = m.insertFieldInfo(static_cast<FIELDINFO*>(PVOIDFROMMP(mp1)), *fii);
        // The columns' sizes are stale whether or not the caller wants a repaint now; the flag
        // defers the measuring to the next ensureMeasured.
        c.remeasure = true;
        if (n && fii->fInvalidateFieldInfo) invalidate(c);
        return MRFROMLONG(n);
    }
    case CM_QUERYDETAILFIELDINFO:
        return MRFROMP(
            m.queryFieldInfo(static_cast<FIELDINFO*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2)));
    case CM_REMOVEDETAILFIELDINFO: {
        // mp2 holds two values: the count in its low half and the CMA_ flags in its high half.
        // CM_REMOVERECORD below is packed the same way.
        const USHORT flags = SHORT2FROMMP(mp2);
        LONG left = m.removeFieldInfo(static_cast<FIELDINFO**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2),
                                      (flags & CMA_FREE) != 0);
        c.remeasure = true;
        if (flags & CMA_INVALIDATE) invalidate(c);
        return MRFROMLONG(static_cast<ULONG>(left));
    }
    case CM_FREEDETAILFIELDINFO:
        return MRFROMLONG(
            m.freeFieldInfo(static_cast<FIELDINFO**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2)));
    case CM_INVALIDATEDETAILFIELDINFO:
        c.remeasure = true;
        invalidate(c);
        return MRFROMLONG(TRUE);
    case CM_SETCNRINFO: {
        auto* info = static_cast<CNRINFO*>(PVOIDFROMMP(mp1));
        if (!info) return MRFROMLONG(FALSE);
        m.setInfo(*info, LONGFROMMP(mp2));
        invalidate(c);
        return MRFROMLONG(TRUE);
    }
    case CM_QUERYCNRINFO: {
        auto* out = static_cast<CNRINFO*>(PVOIDFROMMP(mp1));
        // Never copies more than the caller says it has room for, nor more than the structure
        // holds. The returned count tells how many bytes were written.
        const size_t want = std::min<size_t>(SHORT1FROMMP(mp2), sizeof(CNRINFO));
        if (!out) return MRFROMLONG(0);
        CNRINFO info = m.info();
        std::memcpy(out, &info, want);
        return MRFROMLONG(static_cast<ULONG>(want));
    }
    case CM_ALLOCRECORD: return MRFROMP(m.allocRecords(LONGFROMMP(mp1), LONGFROMMP(mp2)));
    case CM_INSERTRECORD: {
        auto* ri = static_cast<RECORDINSERT*>(PVOIDFROMMP(mp2));
        if (!ri) return MRFROMLONG(0);
        // pRecordOrder is either a record pointer or a small constant, so it is compared by value
        // and not dereferenced here.
        const bool atEnd = reinterpret_cast<uintptr_t>(ri->pRecordOrder) == CMA_END;
        // Rows another thread appends (a benchmark's results as they come) keep
        // the newest row in view while the last one was in view; a list's own
        // refresh, on the window's thread, stays at the top.
        bool follow = false;
        if (atEnd && WinInSendMsg(0)) {
            ensureMeasured(c);
            const ContainerLayout l = layoutOf(c);
            // Judged before the insertion, while the count still describes the old rows. With
            // topRow 5 and 10 visible rows, 15 records mean the last is in view (15 <= 15) and the
            // view follows; with 16 the user has scrolled up and the view stays.
            follow = m.recordCount() <= c.topRow + static_cast<size_t>(std::max<LONG>(0, l.rowsVisible));
        }
        ULONG n = m.insertRecords(static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1)), *ri);
        if (n && !atEnd) c.remeasure = true;  // appended rows are measured incrementally
        if (n && follow) {
            // The new rows must be measured before maxTopRow can be trusted to include them.
            ensureMeasured(c);
            const ContainerLayout l = layoutOf(c);
            if (l.maxTopRow > c.topRow) {
                c.topRow = l.maxTopRow;
                invalidate(c);
            }
        }
        if (n && ri->fInvalidateRecord) invalidate(c);
        return MRFROMLONG(n);
    }
    case CM_REMOVERECORD: {
        const USHORT flags = SHORT2FROMMP(mp2);
        LONG left = m.removeRecords(static_cast<MINIRECORDCORE**>(PVOIDFROMMP(mp1)),
                                    SHORT1FROMMP(mp2), (flags & CMA_FREE) != 0);
        // A negative result leaves the view as it was. Otherwise topRow is pulled back when it
        // points past the end: topRow 9 with 5 records left becomes 4, and 0 when none are left.
        if (left >= 0) {
            c.remeasure = true;
            if (c.topRow >= m.recordCount()) c.topRow = m.recordCount() ? m.recordCount() - 1 : 0;
        }
        if (flags & CMA_INVALIDATE) invalidate(c);
        return MRFROMLONG(static_cast<ULONG>(left));
    }
    case CM_FREERECORD:
        return MRFROMLONG(
            m.freeRecords(static_cast<MINIRECORDCORE**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2)));
    case CM_INVALIDATERECORD:
        c.remeasure = true;
        invalidate(c);
        return MRFROMLONG(TRUE);
    case CM_QUERYRECORD: {
        bool bad = false;
        MINIRECORDCORE* r =
            m.queryRecord(static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2), &bad);
        // -1 reports a bad request, which keeps it apart from NULL, the answer when there is no
        // such record.
        if (bad) return reinterpret_cast<MRESULT>(static_cast<intptr_t>(-1));
        return MRFROMP(r);
    }
    case CM_QUERYRECORDEMPHASIS: {
        auto* start = static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1));
        // CMA_FIRST is a constant in place of a pointer; queryEmphasis takes a null start instead,
        // as cursorRow also passes.
        if (reinterpret_cast<uintptr_t>(start) == CMA_FIRST) start = nullptr;
        return MRFROMP(m.queryEmphasis(start, SHORT1FROMMP(mp2)));
    }
    case CM_SETRECORDEMPHASIS: {
        auto* rec = static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1));
        const bool on = SHORT1FROMMP(mp2) != 0;
        const USHORT attr = SHORT2FROMMP(mp2);
        // The flags are written through the caller's pointer, so a null record or one not in the
        // container is refused first.
        if (!rec || !m.isInserted(rec)) return MRFROMLONG(FALSE);
        if (on && (attr & CRA_SELECTED)) {
            // single selection: one selected record at a time
            for (size_t i = 0; i < m.recordCount(); ++i)
                m.recordAt(i)->flRecordAttr &= ~static_cast<ULONG>(CRA_SELECTED);
        }
        if (on)
            rec->flRecordAttr |= attr;
        else
            rec->flRecordAttr &= ~static_cast<ULONG>(attr);
        // Unlike select, this sends no CN_EMPHASIS and does not scroll to the record.
        invalidate(c);
        return MRFROMLONG(TRUE);
    }
    case CM_HORZSCROLLSPLITWINDOW:
        scrollPane(c, SHORT1FROMMP(mp1) == CMA_RIGHT ? 1 : 0, static_cast<LONG>(LONGFROMMP(mp2)));
        return MRFROMLONG(TRUE);
    case CM_SCROLLWINDOW:
        ensureMeasured(c);
        if (SHORT1FROMMP(mp1) == CMA_VERTICAL)
            scrollRows(c, static_cast<LONG>(LONGFROMMP(mp2)) / std::max<LONG>(1, c.rowHeight));
        else
            scrollPane(c, 0, static_cast<LONG>(LONGFROMMP(mp2)));
        return MRFROMLONG(TRUE);
    // A marker of its own is needed because 0 and -1 are both real answers here.
    default: return kNotContainerMessage;
    }
}

MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        // The state must exist before anything else reaches the container; messages that find none
        // go to WinDefWindowProc below.
        Container* c = attachState(hwnd, new Container);
        c->hwnd = hwnd;
        c->model.setMiniRecords(true);  // records are MINIRECORDCORE with or without the style
        // Loaded at creation so that the first measurement has a font; WM_PRESPARAMCHANGED loads
        // it again when the font changes.
        loadFont(*c);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    Container* c = stateOf<Container>(hwnd);
    if (!c) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // The three private messages lie outside the CM_ range tested below and are answered first.
    // Their pointers are used unchecked, as the wrappers at the end pass addresses of live
    // objects.
    if (msg == kMsgRowTexts) {
        rowTexts(*c, *static_cast<std::vector<std::string>*>(PVOIDFROMMP(mp1)));
        return MRFROMLONG(TRUE);
    }
    if (msg == kMsgTable) {
        table(*c, *static_cast<ContainerTable*>(PVOIDFROMMP(mp1)));
        return MRFROMLONG(TRUE);
    }
    if (msg == kMsgShowRow)
        return MRFROMLONG(showRow(*c, *static_cast<const RowQuery*>(PVOIDFROMMP(mp1)),
                                  static_cast<RECTL*>(PVOIDFROMMP(mp2))));
    if (msg >= CM_ALLOCDETAILFIELDINFO && msg <= CM_QUERYRECORDINFO) {
        MRESULT r = containerMessage(*c, msg, mp1, mp2);
        if (r != kNotContainerMessage) return r;
        // A CM_ message in the range without a case of its own answers 0 and does not go on to
        // WinDefWindowProc.
        return MRFROMLONG(0);
    }
    switch (msg) {
    // The state is gone after destroyState, so this case returns at once and must not touch c
    // again.
    case WM_DESTROY: destroyState<Container>(hwnd); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT: {
        PaintScope scope(hwnd);
        if (scope) paintContainer(*c, scope);
        return MRFROMLONG(0);
    }
    case WM_SIZE: invalidate(*c); return MRFROMLONG(0);
    case WM_PRESPARAMCHANGED:
        // Other presentation parameters skip the reload and measuring.
        if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
            loadFont(*c);
            c->remeasure = true;
            invalidate(*c);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN: buttonDown(*c, signedX(mp1), signedY(mp1), false); return MRFROMLONG(TRUE);
    // Comes in place of a second WM_BUTTON1DOWN, so it runs the same code: quick clicks on a
    // scroll arrow each scroll, and on a row it selects and then enters.
    case WM_BUTTON1DBLCLK:
        buttonDown(*c, signedX(mp1), signedY(mp1), true);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        mouseMove(*c, signedX(mp1), signedY(mp1));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
        // Only a drag takes the capture, so an ordinary click leaves it alone.
        if (c->drag.part != ContainerPart::None) {
            c->drag = {};
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMLONG(TRUE);
    case WM_VSCROLL: vscroll(*c, SHORT2FROMMP(mp2)); return MRFROMLONG(0);
    case WM_CHAR:
        if (key(*c, mp1, mp2)) return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
        // The cursor is placed before the owner hears of the focus, so an owner that asks for the
        // cursored record in CN_SETFOCUS finds it.
        setFocus(*c, SHORT1FROMMP(mp2) != 0);
        notify(*c, SHORT1FROMMP(mp2) ? CN_SETFOCUS : CN_KILLFOCUS, MPFROMHWND(hwnd));
        return MRFROMLONG(0);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerContainerClass() {
    WinRegisterClass(0, WC_CONTAINER, containerProc, CS_CLIPCHILDREN | CS_SYNCPAINT, kWindowData);
}

bool containerRowRect(HWND hwndCnr, const MINIRECORDCORE* record, RECTL* rect) {
    Container* c = stateOf<Container>(hwndCnr);
    if (!c || !rect) return false;
    ensureMeasured(*c);
    const size_t i = c->model.indexOf(record);
    const ContainerLayout l = layoutOf(*c);
    // The comparison with topRow comes first because the subtraction is unsigned. With topRow 10
    // and 5 visible rows, rows 10 to 14 have a rectangle; others give false, and nothing is
    // scrolled.
    if (i == ContainerModel::npos || i < l.topRow ||
        i - l.topRow >= static_cast<size_t>(l.rowsVisible))
        return false;
    const LONG yTop = rowTop(l, i);
    *rect = RECTL{l.rows[0].xLeft, yTop - l.rowHeight, l.rows[l.panes - 1].xRight, yTop};
    return true;
}

std::vector<LONG> containerColumnWidths(HWND hwndCnr) {
    std::vector<LONG> out;
    Container* c = stateOf<Container>(hwndCnr);
    if (!c) return out;
    ensureMeasured(*c);
    // Measured first, since the widths are the distances between the columns' edges in the layout.
    // A window without container state gives an empty list.
    for (const ColumnPlace& col : layoutOf(*c).columns) out.push_back(col.x1 - col.x0);
    return out;
}

LONG containerTopRow(HWND hwndCnr) {
    Container* c = stateOf<Container>(hwndCnr);
    return c ? static_cast<LONG>(c->topRow) : 0;
}

LONG containerSplitBar(HWND hwndCnr) {
    Container* c = stateOf<Container>(hwndCnr);
    // 0 also stands for a view that is not split, even if a split position is stored.
    return c && layoutOf(*c).panes == 2 ? c->model.info().xVertSplitbar : 0;
}

LONG containerPaneScroll(HWND hwndCnr, bool rightPane) {
    Container* c = stateOf<Container>(hwndCnr);
    return c ? c->scroll[rightPane ? 1 : 0] : 0;
}

std::vector<std::string> containerRowTexts(HWND hwndCnr) {
    std::vector<std::string> out;
    // Sending the message makes rowTexts run on the container's own thread; out stays valid
    // because the call waits for the answer.
    if (stateOf<Container>(hwndCnr)) WinSendMsg(hwndCnr, kMsgRowTexts, MPFROMP(&out), nullptr);
    return out;
}

ContainerTable containerTable(HWND hwndCnr) {
    ContainerTable out;
    if (stateOf<Container>(hwndCnr)) WinSendMsg(hwndCnr, kMsgTable, MPFROMP(&out), nullptr);
    return out;
}

// Unlike containerRowRect, this finds the row by its text and scrolls it into view. On false
// *rowRect is untouched.
bool containerShowRow(HWND hwndCnr, const std::string& cellText, size_t column, RECTL* rowRect) {
    if (!rowRect || !stateOf<Container>(hwndCnr)) return false;
    RowQuery q{&cellText, column};
    return WinSendMsg(hwndCnr, kMsgShowRow, MPFROMP(&q), MPFROMP(rowRect)) != nullptr;
}

}  // namespace os2::controls
