// The DIVE tests' frames beside memcpy of the same V x S bytes (a 1024 x 768
// desktop of 32-bit pels, scan lines of 4160 bytes), bytes per second each.
#include "bench/gfx/dive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// 1024 pels of 4 bytes fill 4096 of a line's 4160 bytes; the remaining 64 are padding. A frame is
// 768 x 4160 = 3194880 bytes.
constexpr ULONG kV = 768, kS = 4160;

// Both vectors are written when they are built, so their memory is already in place before a timed
// loop begins.
struct Buffers {
    std::vector<BYTE> saved = std::vector<BYTE>(size_t(kV) * kS, 0x5A);
    std::vector<BYTE> fb = std::vector<BYTE>(size_t(kV) * kS, 0);
};

void BM_Memcpy(benchmark::State &state)
{
    Buffers b;
    for (auto _ : state) {
        std::memcpy(b.fb.data(), b.saved.data(), b.fb.size());
        // Makes the compiler treat the frame buffer as read, so that it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kV * kS);
}
BENCHMARK(BM_Memcpy);

void BM_ScrollFrame(benchmark::State &state)
{
    Buffers b;
    DIVECOUNT i = 0;
    for (auto _ : state) {
        dive_scroll_frame(b.fb.data(), b.saved.data(), kV, kS, i++);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kV * kS);
}
BENCHMARK(BM_ScrollFrame);

void BM_RotationFrame(benchmark::State &state)
{
    Buffers b;
    double a = 0.0;
    for (auto _ : state) {
        dive_rot_frame(b.fb.data(), b.saved.data(), kV, kS, a);
        // Keeps the angle below a full turn however long the run; about 628 frames make one turn.
        a = std::fmod(a + 0.01, 2 * M_PI);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kV * kS);
}
BENCHMARK(BM_RotationFrame);

void BM_TiltFrame(benchmark::State &state)
{
    Buffers b;
    for (auto _ : state) {
        dive_tilt_frame(b.fb.data(), 1024, kV, 4, kS);
        benchmark::ClobberMemory();
    }
    // Counts whole scan lines, padding included, as BM_Memcpy does, so the two rates can be
    // compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kV * kS);
}
BENCHMARK(BM_TiltFrame);

}  // namespace

BENCHMARK_MAIN();
