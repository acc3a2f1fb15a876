// The built-in classes, registered once through the public WinRegisterClass.
#include "pm/controls/controls.h"

namespace os2::controls {

void registerSystemClasses() {
    registerFrameClasses();
    registerButtonClass();
    registerStaticClass();
    registerMenuClass();
    registerNotebookClass();
    registerContainerClass();
    registerComboBoxClass();
    registerMleClass();
}

}  // namespace os2::controls
