// The dialog manager's view of a dialog window: its state in the frame's
// window words, the procedure the dialog procedure replaced, and the
// keyboard interface (tab stops, groups, Enter, Escape, mnemonics).
#pragma once

#include "pm/controls/dlg_template.h"

#include <os2/os2.h>

namespace os2::controls {

struct DialogState {
    PFNWP baseProc = nullptr;  // the frame procedure behind the dialog procedure
    PVOID createParams = nullptr;
    ULONG result = DID_ERROR;
    bool dismissed = false;
    int modalDepth = 0;
    HWND lastFocus = 0;     // the item that had the focus when the dialog lost it
    HWND initialFocus = 0;  // where WinProcessDlg puts the focus first
};

DialogState* dialogState(HWND hwndDlg);

// WinCreateDlg from a template in memory.
HWND createDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DialogTemplate& t,
                  PVOID pCreateParams);

// Handles a key for the dialog; false when the key means nothing to it.
// Without wrapTab, Tab past the last tab stop (Shift+Tab before the first)
// is left alone too.
bool dialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2, bool wrapTab);

// The dialog item (a direct child of hwndDlg) that holds hwnd, or 0.
HWND dialogItemOf(HWND hwndDlg, HWND hwnd);

// Whether hwnd is a box WinMessageBox shows.
bool isMessageBox(HWND hwnd);

// Moves the focus to item; a radio button of a group passes it on to the
// checked button of its group.
void focusDialogItem(HWND item, bool intoGroup);

}  // namespace os2::controls
