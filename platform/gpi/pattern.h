// The 8 x 8 shading patterns of the PATSYM_* set.
#pragma once

#include <os2/os2def.h>

#include <cstdint>

namespace os2::gpi {

// Eight rows, bit 7 is the leftmost pixel; null for PATSYM_SOLID and
// PATSYM_DEFAULT (solid foreground), and for unknown symbols.
const uint8_t* patternBits(LONG symbol);
bool isValidPattern(LONG symbol);

}  // namespace os2::gpi
