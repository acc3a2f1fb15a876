// The notebook control (WC_NOTEBOOK). What it shows where, for tests and the
// automation driver. All rectangles are in notebook window coordinates.
//
// The tabs, the page buttons and the tab scroll arrows are child windows of
// the notebook (class "#40.part") with these ids and texts: tabs
// kMajorTabWindowId / kMinorTabWindowId with the tab text, "Previous page"
// and "Next page" (kPageBackWindowId / kPageForwardWindowId), and the
// scroll arrows "Previous tabs", "Next tabs", "Previous minor tabs", "Next
// minor tabs", shown only when the tabs do not all fit.
#pragma once

#include "pm/controls/notebook_state.h"

#include <os2/os2.h>

#include <vector>

namespace os2::controls {

// The tab of a page as shown now; false when the page has no tab, is not
// in the section on top (minor tabs) or is scrolled out of view.
bool notebookTabRect(HWND hwndBook, ULONG pageId, RECTL* rect);

// The page-back (forward false) or page-forward button.
bool notebookPageButtonRect(HWND hwndBook, bool forward, RECTL* rect);

// A scroll arrow of the major or minor tab strip; false when hidden.
bool notebookScrollArrowRect(HWND hwndBook, bool major, bool forward, RECTL* rect);

// Page ids of the major (or minor) tabs shown, in order.
std::vector<ULONG> notebookShownTabs(HWND hwndBook, bool major);

// The current layout (a copy), or nothing for a window that is no notebook.
bool notebookLayoutOf(HWND hwndBook, NotebookLayout* layout);

}  // namespace os2::controls
