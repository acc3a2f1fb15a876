// The container control (WC_CONTAINER), details view. Internal view of its
// geometry for tests and the automation driver.
#pragma once

#include <os2/os2.h>

#include <string>
#include <vector>

namespace os2::controls {

// Rectangle of the row of a record in container window coordinates (the
// visible part of it); false when the record is not inserted or scrolled
// out of view.
bool containerRowRect(HWND hwndCnr, const MINIRECORDCORE* record, RECTL* rect);

// Column widths in pixels as laid out now (display order).
std::vector<LONG> containerColumnWidths(HWND hwndCnr);

// Index of the first row shown; the split bar position (0 without split).
LONG containerTopRow(HWND hwndCnr);
LONG containerSplitBar(HWND hwndCnr);
LONG containerPaneScroll(HWND hwndCnr, bool rightPane);

// The rows' texts as shown, tab-separated per row (for tests and the driver).
// Both calls may come from any thread: the container answers on its own.
std::vector<std::string> containerRowTexts(HWND hwndCnr);

// The title, the columns (title, and whether the cells are numbers) and the
// rows' cells, in display order; from any thread, as containerRowTexts.
struct ContainerTableColumn {
    std::string title;
    bool number = false;
};
struct ContainerTable {
    std::string title;
    std::vector<ContainerTableColumn> columns;
    std::vector<std::vector<std::string>> rows;
};
ContainerTable containerTable(HWND hwndCnr);

// Scrolls the first row with a cell showing cellText (in the column-th
// column, 1-based; 0 any) into view; its rect in the left (or only) pane,
// in container window coordinates. false when no row shows the text.
bool containerShowRow(HWND hwndCnr, const std::string& cellText, size_t column, RECTL* rowRect);

}  // namespace os2::controls
