// Solid and periodic rows. The compiler turns both loops into vector stores
// of the width its target has: 32 bytes for the AVX2 build, 16 for the
// baseline; a row of 8 pixels is one 32-byte store.
#include "gpi/span_fill.h"

#include <algorithm>
#include <cstring>

namespace os2::gpi {

#define KORVEX_WIDE_STORES __attribute__((target_clones("avx2", "default")))

KORVEX_WIDE_STORES
void fillPixels(uint32_t* p, size_t n, uint32_t color) { std::fill_n(p, n, color); }

// Eight pixels, one register wide in the AVX2 build.
typedef uint32_t Pixels8 __attribute__((vector_size(32)));

KORVEX_WIDE_STORES
void fillPeriod(uint32_t* p, size_t n, const uint32_t period[8]) {
    Pixels8 unit;
    std::memcpy(&unit, period, sizeof unit);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(p + i, &unit, sizeof unit);
    for (size_t k = 0; i < n; ++i, ++k) p[i] = period[k];
}

}  // namespace os2::gpi
