// The message box icons, drawn from shapes: question, warning
// (exclamation), information and error (hand).
#pragma once

#include "pm/controls/image.h"

namespace os2::controls {

enum class SysIcon { None, Question, Warning, Information, Error };

// The icon an MB_ICON* style asks for.
SysIcon iconForMessageBoxStyle(ULONG flStyle);

// An n x n picture of the icon with smooth edges.
Image renderSysIcon(SysIcon icon, int n);

}  // namespace os2::controls
