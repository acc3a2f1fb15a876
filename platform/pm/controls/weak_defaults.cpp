// Stand-ins for control modules that are not in this build: they register
// nothing. CMakeLists leaves a stand-in out when its module's file exists.
#include "pm/controls/controls.h"

namespace os2::controls {

#ifndef KORVEX_HAVE_NOTEBOOK
__attribute__((weak)) void registerNotebookClass() {}
#endif

#ifndef KORVEX_HAVE_CONTAINER
__attribute__((weak)) void registerContainerClass() {}
#endif

}  // namespace os2::controls
