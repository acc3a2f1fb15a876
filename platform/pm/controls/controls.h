// Registers the built-in control classes (frame, title bar, buttons, statics,
// notebook, container, message box, ...). Called once by the window manager
// before the first window of the process is created.
#pragma once

namespace os2::controls {

void registerSystemClasses();

// One per control module; registerSystemClasses calls them all.
void registerFrameClasses();    // WC_FRAME, WC_TITLEBAR, the system menu and min/max buttons
void registerButtonClass();     // WC_BUTTON
void registerStaticClass();     // WC_STATIC
void registerMenuClass();       // WC_MENU (the system menu's popup)
void registerNotebookClass();   // WC_NOTEBOOK
void registerContainerClass();  // WC_CONTAINER
void registerComboBoxClass();   // WC_COMBOBOX and its drop-down list
void registerMleClass();        // WC_MLE

}  // namespace os2::controls
