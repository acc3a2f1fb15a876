// What the C library does with the same bytes the raster engine's fills and
// block copies touch: memset of the 638 x 458 box's rows and memcpy of the
// 303 x 303 square's rows, on the desktop surface itself, so that the
// ratios printed beside them compare like with like.
#include "gpi/desktop_surface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Where the drawing benchmarks' window lies on the desktop.
constexpr int kLeft = 192, kBottom = 144;

uint32_t *pixel(int x, int yUp)  // desktop coordinates, y upward
{
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    return d.pixels() + size_t(d.height() - 1 - yUp) * size_t(d.stride()) + size_t(x);
}

size_t strideOf()
{
    return size_t(os2::gpi::desktop().stride());
}

// Through pointers the compiler cannot see through, so that the library's
// own routines run, not an inline expansion of a fixed-size call.
void *(*volatile memsetFn)(void *, int, size_t) = std::memset;
void *(*volatile memcpyFn)(void *, const void *, size_t) = std::memcpy;

void BM_MemsetRows638x458(benchmark::State &state)
{
    uint32_t *top = pixel(kLeft + 1, kBottom + 458);
    const size_t stride = strideOf();
    int value = 0;
    for (auto _ : state) {
        for (int y = 0; y < 458; y++)
            memsetFn(top + y * stride, value, 638 * sizeof(uint32_t));
        benchmark::ClobberMemory();
        value ^= 0xFF;
    }
    state.SetItemsProcessed(state.iterations() * 638 * 458);
    state.SetBytesProcessed(state.iterations() * 638 * 458 * 4);
}

void BM_MemcpyRows303(benchmark::State &state)
{
    // from the square at (0, 157) of the window to one right of it, as the
    // transfers do, but without overlap
    uint32_t *src = pixel(kLeft, kBottom + 157 + 302);
    uint32_t *dst = pixel(kLeft + 320, kBottom + 157 + 302);
    const size_t stride = strideOf();
    for (auto _ : state) {
        for (int y = 0; y < 303; y++)
            memcpyFn(dst + y * stride, src + y * stride, 303 * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 303 * 303);
    state.SetBytesProcessed(state.iterations() * 303 * 303 * 4);
}

// The memory page's copy at its largest block: one iteration of the
// copy kernel's work (both halves of 1280 kB) by two memcpy calls.
void BM_MemcpyHalves1280kB(benchmark::State &state)
{
    const size_t size = 1280 * 1024, half = size / 2;
    auto *block = static_cast<unsigned char *>(std::malloc(size));
    std::memset(block, 1, size);
    for (auto _ : state) {
        memcpyFn(block + half, block, half);
        memcpyFn(block, block + half, half);
        benchmark::ClobberMemory();
    }
    std::free(block);
    state.SetBytesProcessed(state.iterations() * int64_t(size));
}

}  // namespace

BENCHMARK(BM_MemsetRows638x458);
BENCHMARK(BM_MemcpyRows303);
BENCHMARK(BM_MemcpyHalves1280kB);
