// The container's font, the column widths measured with it, and the input
// of its layout taken from the window and its data.
#include "pm/controls/container_state.h"

#include "gpi/window_ps.h"

#include <algorithm>

namespace os2::controls {

namespace {

LONG textWidth(HPS hps, const std::string& s) {
    if (s.empty()) return 0;
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, static_cast<LONG>(s.size()), s.c_str(), TXTBOX_COUNT, box)) return 0;
    // The concatenation point is where a following string would start, so its x is the advance
    // width of this one.
    return box[TXTBOX_CONCAT].x;
}

// Columns left of the split bar, or kCnrNoSplit.
size_t leftColumns(const CNRINFO& info, const std::vector<FIELDINFO*>& cols) {
    if (!info.pFieldInfoLast || info.xVertSplitbar <= 0) return kCnrNoSplit;
    auto it = std::find(cols.begin(), cols.end(), info.pFieldInfoLast);
    // An index becomes a count: if pFieldInfoLast is the third column, at index 2, three columns
    // lie to the left. A column no longer in the list gives one pane.
    return it == cols.end() ? kCnrNoSplit : static_cast<size_t>(it - cols.begin()) + 1;
}

}  // namespace

void loadFont(Container& c) {
    char buf[64] = {};
    ULONG found = 0;
    if (WinQueryPresParam(c.hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, 0) > 0 && buf[0])
        c.font = buf;
    else
        c.font = "8.Helv";
    // Makes the next selectFont work out the row height again for the new font.
    c.fontKnown = false;
}

void selectFont(Container& c, HPS hps) {
    // The font belongs to the presentation space, so it is set on each call, while the row height
    // is kept in the container.
    gpi::setPSFontFromName(hps, c.font.c_str());
    if (!c.fontKnown) {
        FONTMETRICS fm{};
        if (GpiQueryFontMetrics(hps, sizeof fm, &fm))
            c.rowHeight = std::max<LONG>(fm.lMaxBaselineExt + 2, 8);
        // Set even if the query failed; the old row height then stays until loadFont runs again.
        c.fontKnown = true;
    }
}

std::string titleOf(const FIELDINFO* fi) {
    return fi->pTitleData ? std::string(static_cast<const char*>(fi->pTitleData)) : std::string();
}

// Appended rows are folded in without measuring the old ones again.
void measure(Container& c, HPS hps) {
    const auto& cols = c.model.columns();
    // Catches a changed number of columns only. Other changes, such as a new heading or new text
    // in a measured row, need remeasure set elsewhere.
    if (c.textWidths.size() != cols.size()) c.remeasure = true;
    if (c.remeasure) {
        c.textWidths.assign(cols.size(), 0);
        for (size_t i = 0; i < cols.size(); ++i) c.textWidths[i] = textWidth(hps, titleOf(cols[i]));
        c.measuredRows = 0;
        c.remeasure = false;
    }
    // With 100 rows measured and 103 present, only rows 100 to 102 are read. Widths can grow here
    // but shrink only through a remeasure.
    for (size_t r = c.measuredRows; r < c.model.recordCount(); ++r) {
        const MINIRECORDCORE* rec = c.model.recordAt(r);
        for (size_t i = 0; i < cols.size(); ++i)
            c.textWidths[i] =
                std::max(c.textWidths[i], textWidth(hps, c.model.cellText(rec, cols[i])));
    }
    c.measuredRows = c.model.recordCount();
}

// Measures outside painting with a presentation space of its own; if none is to be had, the old
// widths stay.
void ensureMeasured(Container& c) {
    HPS hps = WinGetPS(c.hwnd);
    if (!hps) return;
    selectFont(c, hps);
    measure(c, hps);
    WinReleasePS(hps);
}

ContainerLayout layoutOf(const Container& c) {
    ContainerLayoutInput in;
    RECTL wr{};
    WinQueryWindowRect(c.hwnd, &wr);
    in.cx = wr.xRight - wr.xLeft;
    in.cy = wr.yTop - wr.yBottom;
    const CNRINFO info = c.model.info();
    in.windowAttr = info.flWindowAttr;
    in.rowHeight = c.rowHeight;
    const auto& cols = c.model.columns();
    in.columns.resize(cols.size());
    // A column that has not been measured yet counts as 0 wide instead of reading past the end of
    // textWidths.
    for (size_t i = 0; i < cols.size(); ++i)
        in.columns[i] = {i < c.textWidths.size() ? c.textWidths[i] : 0, cols[i]->cxWidth};
    in.leftColumns = leftColumns(info, cols);
    in.splitBar = info.xVertSplitbar;
    in.records = c.model.recordCount();
    // The stored positions go in as they are. The container is const here, so a caller that wants
    // the limited ones must copy them from the result, as paintContainer does.
    in.topRow = c.topRow;
    in.scroll[0] = c.scroll[0];
    in.scroll[1] = c.scroll[1];
    return layoutContainer(in);
}

}  // namespace os2::controls
