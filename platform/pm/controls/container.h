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
std::vector<std::string> containerRowTexts(HWND hwndCnr);

}  // namespace os2::controls
