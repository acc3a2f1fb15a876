// Solid and periodic rows. The compiler turns both loops into vector stores
// of the width its target has: 32 bytes for the AVX2 build, 16 for the
// baseline; a row of 8 pixels is one 32-byte store. The choice is made once,
// from the processor's feature bits (an ifunc would run before the thread
// sanitizer's runtime is up, so the choice is a plain branch).
#include "gpi/span_fill.h"

#include <algorithm>
#include <cstring>

namespace os2::gpi {
namespace {

// Eight pixels, one register wide in the AVX2 build.
typedef uint32_t Pixels8 __attribute__((vector_size(32)));

// The loops once; each build below inlines them for its own target.
[[gnu::always_inline]] inline void fillPixelsBody(uint32_t* p, size_t n, uint32_t color) {
    std::fill_n(p, n, color);
}

[[gnu::always_inline]] inline void fillPeriodBody(uint32_t* p, size_t n, const uint32_t period[8]) {
    Pixels8 unit;
    std::memcpy(&unit, period, sizeof unit);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(p + i, &unit, sizeof unit);
    for (size_t k = 0; i < n; ++i, ++k) p[i] = period[k];
}

// The fills start on a 64-byte line, so that their short store loops do not
// straddle two lines wherever the linker happens to place them.
__attribute__((target("avx2"), aligned(64))) void fillPixelsAvx2(uint32_t* p, size_t n,
                                                                 uint32_t color) {
    fillPixelsBody(p, n, color);
}
__attribute__((target("avx2"))) void fillPeriodAvx2(uint32_t* p, size_t n,
                                                    const uint32_t period[8]) {
    fillPeriodBody(p, n, period);
}
__attribute__((aligned(64))) void fillPixelsBase(uint32_t* p, size_t n, uint32_t color) {
    fillPixelsBody(p, n, color);
}
void fillPeriodBase(uint32_t* p, size_t n, const uint32_t period[8]) {
    fillPeriodBody(p, n, period);
}

bool hasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

}  // namespace

void fillPixels(uint32_t* p, size_t n, uint32_t color) {
    if (hasAvx2())
        fillPixelsAvx2(p, n, color);
    else
        fillPixelsBase(p, n, color);
}

void fillPeriod(uint32_t* p, size_t n, const uint32_t period[8]) {
    if (hasAvx2())
        fillPeriodAvx2(p, n, period);
    else
        fillPeriodBase(p, n, period);
}

}  // namespace os2::gpi
