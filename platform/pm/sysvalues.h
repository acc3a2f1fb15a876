// System values (mutex held).
#pragma once

#include <os2/os2def.h>

namespace os2::pm {

LONG querySysValueLocked(LONG index);

}  // namespace os2::pm
