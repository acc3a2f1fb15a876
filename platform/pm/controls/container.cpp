// The container control, details view: a title, column headings, rows of
// text and numbers, an optional split bar with two panes that scroll apart,
// scroll bars, selection by mouse and keyboard, CN_ENTER and CN_EMPHASIS.
#include "container.h"

#include "container_model.h"
#include "controls.h"
#include "draw.h"
#include "gpi/window_ps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace os2::controls {

namespace {

constexpr LONG kScrollBar = 16;   // scroll bar thickness
constexpr LONG kSplitWidth = 5;   // split bar thickness
constexpr LONG kCellPad = 6;      // text inset on each side of a cell (and its separator)
constexpr LONG kMinThumb = 10;

enum class Part { None, Row, VUp, VDown, VPageUp, VPageDown, VThumb,
                  HLeft, HRight, HPageLeft, HPageRight, HThumb, Split };

struct Hit {
    Part part = Part::None;
    int pane = 0;        // 0 left (or only), 1 right
    size_t row = 0;      // for Part::Row
};

struct Rect {
    LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1/y1 exclusive
    bool contains(LONG x, LONG y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    LONG width() const { return x1 - x0; }
    LONG height() const { return y1 - y0; }
    RECTL rectl() const { return RECTL{x0, y0, x1, y1}; }
};

struct Layout {
    Rect title;             // container title band (empty without one)
    Rect heads[2];          // column headings per pane
    Rect rows[2];           // row area per pane
    Rect split;             // split bar (empty without split)
    Rect vbar;              // vertical scroll bar
    Rect hbar[2];           // horizontal scroll bar per pane
    int panes = 1;
    size_t firstRightColumn = 0;  // index of the first column of the right pane
    LONG rowsVisible = 0;
};

struct Drag {
    Part part = Part::None;
    int pane = 0;
    LONG grab = 0;        // pointer offset inside the thumb or split bar
};

struct Container {
    HWND hwnd = 0;
    ContainerModel model;
    LONG rowHeight = 16;
    LONG descender = 3;
    size_t topRow = 0;
    LONG scroll[2] = {0, 0};
    std::vector<LONG> widths;      // per column
    size_t measuredRows = 0;       // rows already folded into widths
    bool remeasure = true;
    std::string font = "8.Helv";
    bool fontKnown = false;
    bool hasFocus = false;
    Drag drag;
};

std::mutex g_mutex;
std::unordered_map<HWND, std::unique_ptr<Container>> g_containers;

Container* find(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    auto it = g_containers.find(hwnd);
    return it == g_containers.end() ? nullptr : it->second.get();
}

LONG signedX(MPARAM mp) { return static_cast<SHORT>(SHORT1FROMMP(mp)); }
LONG signedY(MPARAM mp) { return static_cast<SHORT>(SHORT2FROMMP(mp)); }

// ------------------------------------------------------------ fonts, widths

void loadFont(Container& c) {
    char buf[64] = {};
    ULONG found = 0;
    if (WinQueryPresParam(c.hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, 0) > 0 && buf[0])
        c.font = buf;
    else
        c.font = "8.Helv";
    c.fontKnown = false;
}

void selectFont(Container& c, HPS hps) {
    gpi::setPSFontFromName(hps, c.font.c_str());
    if (!c.fontKnown) {
        FONTMETRICS fm{};
        if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
            c.rowHeight = std::max<LONG>(fm.lMaxBaselineExt + 2, 8);
            c.descender = fm.lMaxDescender;
        }
        c.fontKnown = true;
    }
}

LONG textWidth(HPS hps, const std::string& s) {
    if (s.empty()) return 0;
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, static_cast<LONG>(s.size()), s.c_str(), TXTBOX_COUNT, box)) return 0;
    return box[TXTBOX_CONCAT].x;
}

std::string titleOf(const FIELDINFO* fi) {
    return fi->pTitleData ? std::string(static_cast<const char*>(fi->pTitleData)) : std::string();
}

// Column widths follow the widest heading or cell; appended rows are folded
// in without measuring the old ones again.
void measure(Container& c, HPS hps) {
    const auto& cols = c.model.columns();
    if (c.widths.size() != cols.size()) c.remeasure = true;
    if (c.remeasure) {
        c.widths.assign(cols.size(), 0);
        for (size_t i = 0; i < cols.size(); ++i)
            c.widths[i] = textWidth(hps, titleOf(cols[i]));
        c.measuredRows = 0;
        c.remeasure = false;
    }
    for (size_t r = c.measuredRows; r < c.model.recordCount(); ++r) {
        const MINIRECORDCORE* rec = c.model.recordAt(r);
        for (size_t i = 0; i < cols.size(); ++i)
            c.widths[i] = std::max(c.widths[i], textWidth(hps, c.model.cellText(rec, cols[i])));
    }
    c.measuredRows = c.model.recordCount();
}

LONG columnWidth(const Container& c, size_t i) {
    const FIELDINFO* fi = c.model.columns()[i];
    if (fi->cxWidth) return static_cast<LONG>(fi->cxWidth);
    return (i < c.widths.size() ? c.widths[i] : 0) + 2 * kCellPad + 1;  // + the separator
}

// ------------------------------------------------------------ layout

bool splitActive(const Container& c, size_t* firstRight) {
    CNRINFO info = c.model.info();
    if (!info.pFieldInfoLast || info.xVertSplitbar <= 0) return false;
    const auto& cols = c.model.columns();
    auto it = std::find(cols.begin(), cols.end(), info.pFieldInfoLast);
    if (it == cols.end()) return false;
    *firstRight = static_cast<size_t>(it - cols.begin()) + 1;
    return true;
}

Layout layoutOf(const Container& c) {
    Layout l;
    RECTL wr{};
    WinQueryWindowRect(c.hwnd, &wr);
    const LONG x0 = wr.xLeft + 1, y0 = wr.yBottom + 1, x1 = wr.xRight - 1, y1 = wr.yTop - 1;
    const CNRINFO info = c.model.info();
    LONG top = y1;
    if (info.flWindowAttr & CA_CONTAINERTITLE) {
        l.title = {x0, top - (c.rowHeight + 6), x1, top};
        top = l.title.y0;
    }
    const LONG headH = (info.flWindowAttr & CA_DETAILSVIEWTITLES) ? c.rowHeight + 6 : 0;
    const LONG rowsBottom = y0 + kScrollBar;
    const LONG right = std::max(x0, x1 - kScrollBar);
    l.vbar = {right, rowsBottom, x1, top - headH};
    size_t firstRight = 0;
    LONG splitX = 0;
    if (splitActive(c, &firstRight)) {
        splitX = std::clamp<LONG>(x0 + info.xVertSplitbar, x0, std::max(x0, right - kSplitWidth));
        l.panes = 2;
        l.firstRightColumn = firstRight;
        l.split = {splitX, y0, splitX + kSplitWidth, top};
        l.heads[0] = {x0, top - headH, splitX, top};
        l.rows[0] = {x0, rowsBottom, splitX, top - headH};
        l.hbar[0] = {x0, y0, splitX, rowsBottom};
        l.heads[1] = {splitX + kSplitWidth, top - headH, right, top};
        l.rows[1] = {splitX + kSplitWidth, rowsBottom, right, top - headH};
        l.hbar[1] = {splitX + kSplitWidth, y0, right, rowsBottom};
    } else {
        l.firstRightColumn = c.model.columns().size();
        l.heads[0] = {x0, top - headH, right, top};
        l.rows[0] = {x0, rowsBottom, right, top - headH};
        l.hbar[0] = {x0, y0, right, rowsBottom};
    }
    l.rowsVisible = std::max<LONG>(0, l.rows[0].height() / std::max<LONG>(1, c.rowHeight));
    return l;
}

std::pair<size_t, size_t> paneColumns(const Container& c, const Layout& l, int pane) {
    if (pane == 0) return {0, l.firstRightColumn};
    return {l.firstRightColumn, c.model.columns().size()};
}

LONG paneContentWidth(const Container& c, const Layout& l, int pane) {
    auto [from, to] = paneColumns(c, l, pane);
    LONG w = 0;
    for (size_t i = from; i < to; ++i) w += columnWidth(c, i);
    return w;
}

size_t maxTopRow(const Container& c, const Layout& l) {
    const size_t n = c.model.recordCount();
    const size_t vis = static_cast<size_t>(std::max<LONG>(1, l.rowsVisible));
    return n > vis ? n - vis : 0;
}

LONG maxScroll(const Container& c, const Layout& l, int pane) {
    return std::max<LONG>(0, paneContentWidth(c, l, pane) - l.rows[pane].width());
}

void clampScroll(Container& c, const Layout& l) {
    c.topRow = std::min(c.topRow, maxTopRow(c, l));
    for (int p = 0; p < 2; ++p)
        c.scroll[p] = p < l.panes ? std::clamp<LONG>(c.scroll[p], 0, maxScroll(c, l, p)) : 0;
}

// Thumb of a scroll bar: track between the two arrow buttons.
struct Thumb {
    LONG start = 0, length = 0, track0 = 0, track1 = 0;
};

Thumb thumbOf(LONG track0, LONG track1, LONG total, LONG visible, LONG pos) {
    Thumb t;
    t.track0 = track0;
    t.track1 = track1;
    const LONG len = std::max<LONG>(0, track1 - track0);
    if (total <= visible || total <= 0) {  // all in view: no thumb
        t.start = track0;
        return t;
    }
    t.length = std::clamp<LONG>(static_cast<LONG>(static_cast<long long>(len) * visible / total), kMinThumb, len);
    const LONG range = total - visible;
    t.start = track0 + static_cast<LONG>(static_cast<long long>(len - t.length) * pos / range);
    return t;
}

// The vertical thumb runs top-down: start counts from the top of the track.
Thumb vThumb(const Container& c, const Layout& l) {
    return thumbOf(l.vbar.y0 + kScrollBar, l.vbar.y1 - kScrollBar,
                   static_cast<LONG>(c.model.recordCount()), l.rowsVisible, static_cast<LONG>(c.topRow));
}

Thumb hThumb(const Container& c, const Layout& l, int pane) {
    const Rect& b = l.hbar[pane];
    return thumbOf(b.x0 + kScrollBar, b.x1 - kScrollBar, paneContentWidth(c, l, pane),
                   l.rows[pane].width(), c.scroll[pane]);
}

// ------------------------------------------------------------ painting

// A button face with light and dark edges of the given width.
void bevel(HPS hps, const Rect& r, bool raised, int width = 1) {
    if (r.width() <= 0 || r.height() <= 0) return;
    Painter p(hps);
    const LONG light = sysColor(SYSCLR_BUTTONLIGHT), dark = sysColor(SYSCLR_BUTTONDARK);
    p.fill(r.rectl(), sysColor(SYSCLR_BUTTONMIDDLE));
    p.bevel(r.rectl(), raised ? light : dark, raised ? dark : light, width);
}

// The track of a scroll bar: its colour dithered with white, paler than the
// raised thumb that moves in it.
void track(HPS hps, const Rect& r) {
    Painter p(hps);
    p.fill(r.rectl(), sysColor(SYSCLR_SCROLLBAR));
    p.halftone(r.rectl(), sysColor(SYSCLR_BUTTONLIGHT));
}

enum class Arrow { Up, Down, Left, Right };

void arrowButton(HPS hps, const Rect& r, Arrow a) {
    bevel(hps, r, true);
    const LONG cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    GpiSetColor(hps, SYSCLR_WINDOWTEXT);
    for (LONG i = 0; i < 4; ++i) {
        POINTL p0, p1;
        switch (a) {
        case Arrow::Up: p0 = {cx - i, cy + 2 - i}; p1 = {cx + i, cy + 2 - i}; break;
        case Arrow::Down: p0 = {cx - i, cy - 2 + i}; p1 = {cx + i, cy - 2 + i}; break;
        case Arrow::Left: p0 = {cx - 2 + i, cy - i}; p1 = {cx - 2 + i, cy + i}; break;
        case Arrow::Right: p0 = {cx + 2 - i, cy - i}; p1 = {cx + 2 - i, cy + i}; break;
        }
        GpiMove(hps, &p0);
        GpiLine(hps, &p1);
    }
}

void paintVBar(const Container& c, HPS hps, const Layout& l) {
    const Rect& b = l.vbar;
    if (b.height() <= 0) return;
    track(hps, b);
    arrowButton(hps, {b.x0, b.y1 - kScrollBar, b.x1, b.y1}, Arrow::Up);
    arrowButton(hps, {b.x0, b.y0, b.x1, b.y0 + kScrollBar}, Arrow::Down);
    Thumb t = vThumb(c, l);
    // start counts from the top of the track
    const LONG top = t.track1 - (t.start - t.track0);
    if (t.length > 0) bevel(hps, {b.x0, top - t.length, b.x1, top}, true, 2);
}

void paintHBar(const Container& c, HPS hps, const Layout& l, int pane) {
    const Rect& b = l.hbar[pane];
    if (b.width() <= 0) return;
    track(hps, b);
    if (b.width() < 2 * kScrollBar) return;
    arrowButton(hps, {b.x0, b.y0, b.x0 + kScrollBar, b.y1}, Arrow::Left);
    arrowButton(hps, {b.x1 - kScrollBar, b.y0, b.x1, b.y1}, Arrow::Right);
    Thumb t = hThumb(c, l, pane);
    if (t.length > 0) bevel(hps, {t.start, b.y0, t.start + t.length, b.y1}, true, 2);
}

ULONG alignFlags(ULONG cfa) {
    if (cfa & CFA_RIGHT) return DT_RIGHT;
    if (cfa & CFA_CENTER) return DT_CENTER;
    return DT_LEFT;
}

void drawCellText(HPS hps, const std::string& s, LONG x0, LONG x1, LONG y0, LONG y1, ULONG cfa,
                  LONG fore, LONG back) {
    if (s.empty()) return;
    RECTL r{x0 + kCellPad, y0, x1 - 1 - kCellPad, y1};
    WinDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &r, fore, back,
                alignFlags(cfa) | DT_VCENTER);
}

void line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
    GpiSetColor(hps, color);
    POINTL a{x0, y0}, b{x1, y1};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
}

void paintPane(const Container& c, HPS hps, const Layout& l, int pane) {
    const Rect& heads = l.heads[pane];
    const Rect& rows = l.rows[pane];
    auto [from, to] = paneColumns(c, l, pane);
    const auto& cols = c.model.columns();

    RECTL clip{heads.x0, rows.y0, heads.x1, heads.y1};
    GpiIntersectClipRectangle(hps, &clip);

    // headings
    LONG x = heads.x0 - c.scroll[pane];
    if (heads.height() > 0) {
        for (size_t i = from; i < to; ++i) {
            const LONG w = columnWidth(c, i);
            drawCellText(hps, titleOf(cols[i]), x, x + w, heads.y0 + 2, heads.y1 - 1,
                         cols[i]->flTitle, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW);
            if (cols[i]->flData & CFA_HORZSEPARATOR)
                line(hps, x, heads.y0, x + w - 1, heads.y0, SYSCLR_WINDOWTEXT);
            x += w;
        }
    }

    // rows
    const size_t n = c.model.recordCount();
    const size_t last = std::min(n, c.topRow + static_cast<size_t>(l.rowsVisible) + 1);
    for (size_t r = c.topRow; r < last; ++r) {
        const MINIRECORDCORE* rec = c.model.recordAt(r);
        const LONG yTop = rows.y1 - static_cast<LONG>(r - c.topRow) * c.rowHeight;
        const LONG yBottom = yTop - c.rowHeight;
        // the selection in the highlight colours while the container has
        // the focus, grey without it
        const bool selected = (rec->flRecordAttr & CRA_SELECTED) != 0;
        const bool hilite = selected && c.hasFocus;
        const LONG fore = hilite ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
        const LONG back = hilite ? SYSCLR_HILITEBACKGROUND : selected ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW;
        LONG cx = rows.x0 - c.scroll[pane];
        RECTL row{rows.x0, yBottom, std::min(rows.x1, rows.x0 - c.scroll[pane] + paneContentWidth(c, l, pane)), yTop};
        if (selected) WinFillRect(hps, &row, back);
        for (size_t i = from; i < to; ++i) {
            const LONG w = columnWidth(c, i);
            drawCellText(hps, c.model.cellText(rec, cols[i]), cx, cx + w, yBottom, yTop,
                         cols[i]->flData, fore, back);
            cx += w;
        }
        // the cursor box shows where the keyboard is
        if (c.hasFocus && (rec->flRecordAttr & CRA_CURSORED))
            Painter(hps).dottedOutline(row, sysColor(fore));
    }

    // vertical separators through headings and rows
    x = heads.x0 - c.scroll[pane];
    for (size_t i = from; i < to; ++i) {
        x += columnWidth(c, i);
        const bool lastInPane = i + 1 == to;
        if ((cols[i]->flData & CFA_SEPARATOR) && !lastInPane)
            line(hps, x - 1, rows.y0, x - 1, heads.y1 - 1, SYSCLR_WINDOWTEXT);
    }

    GpiSetClipRegion(hps, NULLHANDLE, nullptr);
}

void paint(Container& c) {
    RECTL update{};
    HPS hps = WinBeginPaint(c.hwnd, NULLHANDLE, &update);
    if (!hps) return;
    selectFont(c, hps);
    measure(c, hps);
    Layout l = layoutOf(c);
    clampScroll(c, l);

    RECTL wr{};
    WinQueryWindowRect(c.hwnd, &wr);
    WinFillRect(hps, &wr, SYSCLR_WINDOW);

    const CNRINFO info = c.model.info();
    if (l.title.height() > 0) {
        ULONG align = DT_CENTER;
        if (info.flWindowAttr & CA_TITLELEFT) align = DT_LEFT;
        else if (info.flWindowAttr & CA_TITLERIGHT) align = DT_RIGHT;
        RECTL tr{l.title.x0 + kCellPad, l.title.y0 + 2, l.title.x1 - kCellPad, l.title.y1};
        const std::string& t = c.model.title();
        WinDrawText(hps, static_cast<LONG>(t.size()), t.c_str(), &tr, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW,
                    align | DT_VCENTER);
        if (info.flWindowAttr & CA_TITLESEPARATOR)
            line(hps, l.title.x0, l.title.y0, l.title.x1 - 1, l.title.y0, SYSCLR_WINDOWTEXT);
    }
    for (int p = 0; p < l.panes; ++p) {
        paintPane(c, hps, l, p);
        paintHBar(c, hps, l, p);
    }
    if (l.panes == 2) bevel(hps, l.split, true);
    paintVBar(c, hps, l);
    // the corner below the vertical bar
    RECTL corner{l.vbar.x0, wr.yBottom + 1, l.vbar.x1, l.vbar.y0};
    WinFillRect(hps, &corner, SYSCLR_BUTTONMIDDLE);

    // a thin sunken border
    line(hps, wr.xLeft, wr.yBottom, wr.xLeft, wr.yTop - 1, SYSCLR_BUTTONDARK);
    line(hps, wr.xLeft, wr.yTop - 1, wr.xRight - 1, wr.yTop - 1, SYSCLR_BUTTONDARK);
    line(hps, wr.xRight - 1, wr.yTop - 1, wr.xRight - 1, wr.yBottom, SYSCLR_BUTTONLIGHT);
    line(hps, wr.xRight - 1, wr.yBottom, wr.xLeft, wr.yBottom, SYSCLR_BUTTONLIGHT);
    WinEndPaint(hps);
}

void invalidate(Container& c) { WinInvalidateRect(c.hwnd, nullptr, FALSE); }

// Widths and row height need a PS when nothing has been painted yet.
void ensureMeasured(Container& c) {
    HPS hps = WinGetPS(c.hwnd);
    if (!hps) return;
    selectFont(c, hps);
    measure(c, hps);
    WinReleasePS(hps);
}

// ------------------------------------------------------------ input

Hit hitTest(Container& c, LONG x, LONG y) {
    ensureMeasured(c);
    Layout l = layoutOf(c);
    Hit h;
    if (l.split.contains(x, y)) return {Part::Split, 0, 0};
    if (l.vbar.contains(x, y)) {
        if (y >= l.vbar.y1 - kScrollBar) return {Part::VUp, 0, 0};
        if (y < l.vbar.y0 + kScrollBar) return {Part::VDown, 0, 0};
        Thumb t = vThumb(c, l);
        const LONG top = t.track1 - (t.start - t.track0);
        if (y >= top) return {Part::VPageUp, 0, 0};
        if (y < top - t.length) return {Part::VPageDown, 0, 0};
        return {Part::VThumb, 0, 0};
    }
    for (int p = 0; p < l.panes; ++p) {
        const Rect& b = l.hbar[p];
        if (b.contains(x, y)) {
            if (x < b.x0 + kScrollBar) return {Part::HLeft, p, 0};
            if (x >= b.x1 - kScrollBar) return {Part::HRight, p, 0};
            Thumb t = hThumb(c, l, p);
            if (x < t.start) return {Part::HPageLeft, p, 0};
            if (x >= t.start + t.length) return {Part::HPageRight, p, 0};
            return {Part::HThumb, p, 0};
        }
        if (l.rows[p].contains(x, y)) {
            const size_t row = c.topRow + static_cast<size_t>((l.rows[p].y1 - 1 - y) / c.rowHeight);
            if (row < c.model.recordCount()) return {Part::Row, p, row};
        }
    }
    return h;
}

void notify(Container& c, USHORT code, MPARAM mp2) {
    HWND owner = WinQueryWindow(c.hwnd, QW_OWNER);
    if (!owner) return;
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(c.hwnd, QWS_ID), code), mp2);
}

void scrollRowIntoView(Container& c, size_t row) {
    Layout l = layoutOf(c);
    const size_t vis = static_cast<size_t>(std::max<LONG>(1, l.rowsVisible));
    if (row < c.topRow) c.topRow = row;
    else if (row >= c.topRow + vis) c.topRow = row + 1 - vis;
}

void select(Container& c, size_t row) {
    if (row >= c.model.recordCount()) return;
    MINIRECORDCORE* rec = c.model.recordAt(row);
    for (size_t i = 0; i < c.model.recordCount(); ++i) {
        MINIRECORDCORE* r = c.model.recordAt(i);
        if (r != rec && (r->flRecordAttr & (CRA_SELECTED | CRA_CURSORED)))
            r->flRecordAttr &= ~static_cast<ULONG>(CRA_SELECTED | CRA_CURSORED);
    }
    const bool changed = (rec->flRecordAttr & CRA_SELECTED) == 0;
    rec->flRecordAttr |= CRA_SELECTED | CRA_CURSORED;
    scrollRowIntoView(c, row);
    invalidate(c);
    if (changed) {
        NOTIFYRECORDEMPHASIS ne{c.hwnd, reinterpret_cast<PRECORDCORE>(rec), CRA_SELECTED};
        notify(c, CN_EMPHASIS, MPFROMP(&ne));
    }
}

void enter(Container& c, bool byKey) {
    MINIRECORDCORE* rec = c.model.queryEmphasis(nullptr, CRA_CURSORED);
    NOTIFYRECORDENTER ne{c.hwnd, byKey ? 1u : 0u, reinterpret_cast<PRECORDCORE>(rec)};
    notify(c, CN_ENTER, MPFROMP(&ne));
}

size_t cursorRow(const Container& c) {
    MINIRECORDCORE* rec = c.model.queryEmphasis(nullptr, CRA_CURSORED);
    return rec ? c.model.indexOf(rec) : ContainerModel::npos;
}

// With the focus the container shows its cursor: on the first row in view
// when no row has it yet.
void setFocus(Container& c, bool gaining) {
    c.hasFocus = gaining;
    if (gaining && cursorRow(c) == ContainerModel::npos && c.topRow < c.model.recordCount())
        c.model.recordAt(c.topRow)->flRecordAttr |= CRA_CURSORED;
    invalidate(c);
}

void scrollRows(Container& c, long delta) {
    Layout l = layoutOf(c);
    long top = static_cast<long>(c.topRow) + delta;
    top = std::clamp<long>(top, 0, static_cast<long>(maxTopRow(c, l)));
    if (static_cast<size_t>(top) != c.topRow) {
        c.topRow = static_cast<size_t>(top);
        invalidate(c);
    }
}

void scrollPane(Container& c, int pane, LONG delta) {
    Layout l = layoutOf(c);
    if (pane >= l.panes) return;
    LONG s = std::clamp<LONG>(c.scroll[pane] + delta, 0, maxScroll(c, l, pane));
    if (s != c.scroll[pane]) {
        c.scroll[pane] = s;
        invalidate(c);
    }
}

void buttonDown(Container& c, LONG x, LONG y, bool dbl) {
    WinSetFocus(HWND_DESKTOP, c.hwnd);
    Hit h = hitTest(c, x, y);
    Layout l = layoutOf(c);
    const LONG page = std::max<LONG>(1, l.rowsVisible - 1);
    switch (h.part) {
    case Part::Row:
        select(c, h.row);
        if (dbl) enter(c, false);
        break;
    case Part::VUp: scrollRows(c, -1); break;
    case Part::VDown: scrollRows(c, 1); break;
    case Part::VPageUp: scrollRows(c, -page); break;
    case Part::VPageDown: scrollRows(c, page); break;
    case Part::HLeft: scrollPane(c, h.pane, -16); break;
    case Part::HRight: scrollPane(c, h.pane, 16); break;
    case Part::HPageLeft: scrollPane(c, h.pane, -l.rows[h.pane].width()); break;
    case Part::HPageRight: scrollPane(c, h.pane, l.rows[h.pane].width()); break;
    case Part::VThumb: {
        Thumb t = vThumb(c, l);
        c.drag = {Part::VThumb, 0, (t.track1 - (t.start - t.track0)) - y};
        WinSetCapture(HWND_DESKTOP, c.hwnd);
        break;
    }
    case Part::HThumb: {
        Thumb t = hThumb(c, l, h.pane);
        c.drag = {Part::HThumb, h.pane, x - t.start};
        WinSetCapture(HWND_DESKTOP, c.hwnd);
        break;
    }
    case Part::Split:
        c.drag = {Part::Split, 0, x - l.split.x0};
        WinSetCapture(HWND_DESKTOP, c.hwnd);
        break;
    case Part::None:
        break;
    }
}

void mouseMove(Container& c, LONG x, LONG y) {
    if (c.drag.part == Part::None) return;
    Layout l = layoutOf(c);
    if (c.drag.part == Part::Split) {
        RECTL wr{};
        WinQueryWindowRect(c.hwnd, &wr);
        CNRINFO in{};
        in.xVertSplitbar = std::clamp<LONG>(x - c.drag.grab - (wr.xLeft + 1), 0,
                                            std::max<LONG>(0, wr.xRight - kScrollBar - kSplitWidth - 2));
        c.model.setInfo(in, CMA_XVERTSPLITBAR);
        invalidate(c);
    } else if (c.drag.part == Part::VThumb) {
        Thumb t = vThumb(c, l);
        const LONG room = (t.track1 - t.track0) - t.length;
        const size_t maxTop = maxTopRow(c, l);
        if (room > 0 && maxTop > 0) {
            const LONG fromTop = std::clamp<LONG>(t.track1 - (y + c.drag.grab), 0, room);
            c.topRow = static_cast<size_t>(static_cast<long long>(fromTop) * static_cast<long long>(maxTop) / room);
            invalidate(c);
        }
    } else if (c.drag.part == Part::HThumb) {
        Thumb t = hThumb(c, l, c.drag.pane);
        const LONG room = (t.track1 - t.track0) - t.length;
        const LONG maxS = maxScroll(c, l, c.drag.pane);
        if (room > 0 && maxS > 0) {
            const LONG pos = std::clamp<LONG>(x - c.drag.grab - t.track0, 0, room);
            c.scroll[c.drag.pane] = static_cast<LONG>(static_cast<long long>(pos) * maxS / room);
            invalidate(c);
        }
    }
}

bool key(Container& c, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & (KC_KEYUP | KC_ALT)) return false;  // Alt keys are the notebook's and the frame's
    if (!(flags & KC_VIRTUALKEY)) return false;
    Layout l = layoutOf(c);
    const size_t n = c.model.recordCount();
    const size_t cur = cursorRow(c);
    const long page = std::max<LONG>(1, l.rowsVisible - 1);
    auto moveTo = [&](long row) {
        if (n == 0) return;
        select(c, static_cast<size_t>(std::clamp<long>(row, 0, static_cast<long>(n) - 1)));
    };
    const long at = cur == ContainerModel::npos ? -1 : static_cast<long>(cur);
    switch (SHORT2FROMMP(mp2)) {
    case VK_UP: moveTo(at < 0 ? 0 : at - 1); return true;
    case VK_DOWN: moveTo(at + 1); return true;
    case VK_PAGEUP: moveTo(at < 0 ? 0 : at - page); return true;
    case VK_PAGEDOWN: moveTo(at + page); return true;
    case VK_HOME: moveTo(0); return true;
    case VK_END: moveTo(static_cast<long>(n) - 1); return true;
    case VK_SPACE:
        if (cur != ContainerModel::npos) select(c, cur);
        return cur != ContainerModel::npos;
    case VK_LEFT: scrollPane(c, l.panes == 2 ? 1 : 0, -16); return true;
    case VK_RIGHT: scrollPane(c, l.panes == 2 ? 1 : 0, 16); return true;
    case VK_ENTER:
    case VK_NEWLINE:
        if (cur != ContainerModel::npos) enter(c, true);
        return cur != ContainerModel::npos;
    default:
        return false;
    }
}

// ------------------------------------------------------------ messages

MRESULT containerMessage(Container& c, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ContainerModel& m = c.model;
    switch (msg) {
    case CM_ALLOCDETAILFIELDINFO:
        return MRFROMP(m.allocFieldInfo(LONGFROMMP(mp1)));
    case CM_INSERTDETAILFIELDINFO: {
        auto* fii = static_cast<FIELDINFOINSERT*>(PVOIDFROMMP(mp2));
        if (!fii) return MRFROMLONG(0);
        ULONG n = m.insertFieldInfo(static_cast<FIELDINFO*>(PVOIDFROMMP(mp1)), *fii);
        c.remeasure = true;
        if (n && fii->fInvalidateFieldInfo) invalidate(c);
        return MRFROMLONG(n);
    }
    case CM_QUERYDETAILFIELDINFO:
        return MRFROMP(m.queryFieldInfo(static_cast<FIELDINFO*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2)));
    case CM_REMOVEDETAILFIELDINFO: {
        const USHORT flags = SHORT2FROMMP(mp2);
        LONG left = m.removeFieldInfo(static_cast<FIELDINFO**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2),
                                      (flags & CMA_FREE) != 0);
        c.remeasure = true;
        if (flags & CMA_INVALIDATE) invalidate(c);
        return MRFROMLONG(static_cast<ULONG>(left));
    }
    case CM_FREEDETAILFIELDINFO:
        return MRFROMLONG(m.freeFieldInfo(static_cast<FIELDINFO**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2)));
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
        const size_t want = std::min<size_t>(SHORT1FROMMP(mp2), sizeof(CNRINFO));
        if (!out) return MRFROMLONG(0);
        CNRINFO info = m.info();
        std::memcpy(out, &info, want);
        return MRFROMLONG(static_cast<ULONG>(want));
    }
    case CM_ALLOCRECORD:
        return MRFROMP(m.allocRecords(LONGFROMMP(mp1), LONGFROMMP(mp2)));
    case CM_INSERTRECORD: {
        auto* ri = static_cast<RECORDINSERT*>(PVOIDFROMMP(mp2));
        if (!ri) return MRFROMLONG(0);
        const bool atEnd = reinterpret_cast<uintptr_t>(ri->pRecordOrder) == CMA_END;
        ULONG n = m.insertRecords(static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1)), *ri);
        if (n && !atEnd) c.remeasure = true;  // appended rows are measured incrementally
        if (n && ri->fInvalidateRecord) invalidate(c);
        return MRFROMLONG(n);
    }
    case CM_REMOVERECORD: {
        const USHORT flags = SHORT2FROMMP(mp2);
        LONG left = m.removeRecords(static_cast<MINIRECORDCORE**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2),
                                    (flags & CMA_FREE) != 0);
        if (left >= 0) {
            c.remeasure = true;
            if (c.topRow >= m.recordCount()) c.topRow = m.recordCount() ? m.recordCount() - 1 : 0;
        }
        if (flags & CMA_INVALIDATE) invalidate(c);
        return MRFROMLONG(static_cast<ULONG>(left));
    }
    case CM_FREERECORD:
        return MRFROMLONG(m.freeRecords(static_cast<MINIRECORDCORE**>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2)));
    case CM_INVALIDATERECORD:
        c.remeasure = true;
        invalidate(c);
        return MRFROMLONG(TRUE);
    case CM_QUERYRECORD: {
        bool bad = false;
        MINIRECORDCORE* r = m.queryRecord(static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1)), SHORT1FROMMP(mp2), &bad);
        if (bad) return reinterpret_cast<MRESULT>(static_cast<intptr_t>(-1));
        return MRFROMP(r);
    }
    case CM_QUERYRECORDEMPHASIS: {
        auto* start = static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1));
        if (reinterpret_cast<uintptr_t>(start) == CMA_FIRST) start = nullptr;
        return MRFROMP(m.queryEmphasis(start, SHORT1FROMMP(mp2)));
    }
    case CM_SETRECORDEMPHASIS: {
        auto* rec = static_cast<MINIRECORDCORE*>(PVOIDFROMMP(mp1));
        const bool on = SHORT1FROMMP(mp2) != 0;
        const USHORT attr = SHORT2FROMMP(mp2);
        if (!rec || !m.isInserted(rec)) return MRFROMLONG(FALSE);
        if (on && (attr & CRA_SELECTED)) {
            // single selection: one selected record at a time
            for (size_t i = 0; i < m.recordCount(); ++i)
                m.recordAt(i)->flRecordAttr &= ~static_cast<ULONG>(CRA_SELECTED);
        }
        if (on) rec->flRecordAttr |= attr; else rec->flRecordAttr &= ~static_cast<ULONG>(attr);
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
    default:
        return reinterpret_cast<MRESULT>(static_cast<intptr_t>(-2));
    }
}

const MRESULT kNotContainerMessage = reinterpret_cast<MRESULT>(static_cast<intptr_t>(-2));

MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        auto c = std::make_unique<Container>();
        c->hwnd = hwnd;
        c->model.setMiniRecords(true);  // records are MINIRECORDCORE with or without the style
        loadFont(*c);
        std::lock_guard lock(g_mutex);
        g_containers[hwnd] = std::move(c);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    Container* c = find(hwnd);
    if (!c) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg >= CM_ALLOCDETAILFIELDINFO && msg <= CM_QUERYRECORDINFO) {
        MRESULT r = containerMessage(*c, msg, mp1, mp2);
        if (r != kNotContainerMessage) return r;
        return MRFROMLONG(0);
    }
    switch (msg) {
    case WM_DESTROY: {
        std::unique_ptr<Container> gone;
        {
            std::lock_guard lock(g_mutex);
            auto it = g_containers.find(hwnd);
            if (it != g_containers.end()) {
                gone = std::move(it->second);
                g_containers.erase(it);
            }
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_PAINT:
        paint(*c);
        return MRFROMLONG(0);
    case WM_SIZE:
        invalidate(*c);
        return MRFROMLONG(0);
    case WM_PRESPARAMCHANGED:
        if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
            loadFont(*c);
            c->remeasure = true;
            invalidate(*c);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
        buttonDown(*c, signedX(mp1), signedY(mp1), false);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
        buttonDown(*c, signedX(mp1), signedY(mp1), true);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        mouseMove(*c, signedX(mp1), signedY(mp1));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
        if (c->drag.part != Part::None) {
            c->drag = {};
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        if (key(*c, mp1, mp2)) return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
        setFocus(*c, SHORT1FROMMP(mp2) != 0);
        notify(*c, SHORT1FROMMP(mp2) ? CN_SETFOCUS : CN_KILLFOCUS, MPFROMHWND(hwnd));
        return MRFROMLONG(0);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerContainerClass() {
    WinRegisterClass(0, WC_CONTAINER, containerProc, CS_CLIPCHILDREN | CS_SYNCPAINT, 0);
}

bool containerRowRect(HWND hwndCnr, const MINIRECORDCORE* record, RECTL* rect) {
    Container* c = find(hwndCnr);
    if (!c || !rect) return false;
    ensureMeasured(*c);
    const size_t i = c->model.indexOf(record);
    if (i == ContainerModel::npos || i < c->topRow) return false;
    Layout l = layoutOf(*c);
    const LONG v = static_cast<LONG>(i - c->topRow);
    if (v >= l.rowsVisible) return false;
    const LONG yTop = l.rows[0].y1 - v * c->rowHeight;
    *rect = RECTL{l.rows[0].x0, yTop - c->rowHeight, l.panes == 2 ? l.rows[1].x1 : l.rows[0].x1, yTop};
    return true;
}

std::vector<LONG> containerColumnWidths(HWND hwndCnr) {
    std::vector<LONG> out;
    Container* c = find(hwndCnr);
    if (!c) return out;
    ensureMeasured(*c);
    for (size_t i = 0; i < c->model.columns().size(); ++i) out.push_back(columnWidth(*c, i));
    return out;
}

LONG containerTopRow(HWND hwndCnr) {
    Container* c = find(hwndCnr);
    return c ? static_cast<LONG>(c->topRow) : 0;
}

LONG containerSplitBar(HWND hwndCnr) {
    Container* c = find(hwndCnr);
    size_t firstRight = 0;
    return c && splitActive(*c, &firstRight) ? c->model.info().xVertSplitbar : 0;
}

LONG containerPaneScroll(HWND hwndCnr, bool rightPane) {
    Container* c = find(hwndCnr);
    return c ? c->scroll[rightPane ? 1 : 0] : 0;
}

std::vector<std::string> containerRowTexts(HWND hwndCnr) {
    std::vector<std::string> out;
    Container* c = find(hwndCnr);
    if (!c) return out;
    for (size_t r = 0; r < c->model.recordCount(); ++r) {
        std::string line;
        for (size_t i = 0; i < c->model.columns().size(); ++i) {
            if (i) line += '\t';
            line += c->model.cellText(c->model.recordAt(r), c->model.columns()[i]);
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace os2::controls
