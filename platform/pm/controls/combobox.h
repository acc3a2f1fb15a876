// The combo box control (WC_COMBOBOX) with CBS_DROPDOWN and CBS_DROPDOWNLIST
// (CBS_SIMPLE is shown as CBS_DROPDOWN): an entry field - or, for a drop-down
// list, a field that shows the selected item - with a button, and a list
// that drops down over everything as a window of its own (class
// kComboListClass, owned by the combo box) so that no parent clips it.
//
// Keyboard: Alt+Down or F4 opens the list; Up/Down (and for a drop-down
// list Home/End, PgUp/PgDn and a typed letter) change the selection without
// opening it. In the open list the arrows, PgUp/PgDn, Home/End and letters
// move the highlight, Enter (or Alt+Up, F4) chooses it, Esc closes the list
// unchanged. The mouse: the button (the whole field of a drop-down list)
// opens and closes the list; a click, or a release after a press dragged
// from the button, chooses an item; the scroll bar scrolls; a click outside
// closes the list.
#pragma once

#include "pm/controls/combobox_layout.h"
#include "pm/controls/combobox_model.h"

#include <os2/os2.h>

namespace os2::controls {

inline constexpr const char* kComboListClass = "#2.list";

// What a combo box keeps, in its window words.
struct ComboBox {
    HWND hwnd = 0;
    ComboModel model;
    HWND list = 0;       // the dropped-down list, 0 while closed
    bool focus = false;  // the combo box or its list has the keyboard focus
    bool closing = false;
    LONG fontHeight = -1;  // measured on first use, again when the font changes
    LONG widest = -1;      // pels of the widest item, -1 when not measured
    LONG scrollX = 0;      // pels of the entry text scrolled out on the left
};

// What the list window keeps: its combo box, and the pointer's doings.
struct ComboList {
    HWND combo = 0;
    bool entered = false;   // the pointer has been over an item since the list opened
    bool dragging = false;  // the thumb is being dragged
    LONG grab = 0;          // where on the thumb it was taken, pels below its top
};

ComboBox* comboOf(HWND hwndCombo);
// The layout as the combo box is now (the list's place as it would drop down).
ComboLayout comboLayout(ComboBox& cb);
bool isDropDownList(HWND hwndCombo);

// From combobox_paint.cpp.
class PaintScope;
void paintCombo(ComboBox& cb, PaintScope& scope);
void paintComboList(ComboBox& cb, PaintScope& scope);

// From combobox_list.cpp: the list window's class.
void registerComboListClass();
HWND openComboList(ComboBox& cb);
// Closes the list; with choose its highlighted item becomes the selection
// (CBN_LBSELECT, CBN_ENTER).
void closeComboList(ComboBox& cb, bool choose);

// Makes index the selection as the user does (the entry field shows its
// text; CBN_LBSELECT and CBN_EFCHANGE go to the owner).
void chooseComboItem(ComboBox& cb, LONG index);
void notifyComboOwner(ComboBox& cb, USHORT code);

// For tests and the automation driver: the open list window, or 0.
HWND comboListWindow(HWND hwndCombo);

}  // namespace os2::controls
