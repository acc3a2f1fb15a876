// Wide stores for the raster engine's solid and patterned rows. The loops
// are built twice, for AVX2 and for the baseline instruction set, and the
// loader picks the one the processor runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace os2::gpi {

// p[0 .. n) = color.
void fillPixels(uint32_t* p, size_t n, uint32_t color);

// p[i] = period[i % 8] for i in [0, n): a row of an 8 x 8 pattern.
void fillPeriod(uint32_t* p, size_t n, const uint32_t period[8]);

}  // namespace os2::gpi
