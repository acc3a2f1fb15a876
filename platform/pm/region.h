// The window manager keeps its update and visible areas in graphics regions.
#pragma once

#include "gpi/region.h"

namespace os2::pm {

using gpi::rectContains;
using gpi::rectEmpty;
using gpi::rectIntersect;
using gpi::rectOffset;
using gpi::Region;

}  // namespace os2::pm
