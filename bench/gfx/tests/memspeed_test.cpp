// The memory routines: what one iteration does to the block, the
// calibration of the count on the platform's test clock, and the rates of
// the three routines on a clock whose readings are 10 s apart.
#include "bench/gfx/memspeed.h"

#include "bench/common/tests/page_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using korvex::pagetest::BenchTestClock;
namespace tc = os2::dos::test_clock;

std::vector<uint8_t> noise(size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        v[i] = uint8_t(seed >> 16);
    }
    return v;
}

TEST(MemWork, CopyLeavesBothHalvesEqualToTheFirst)
{
    // 5 kB: 2560 bytes each way; odd halves copy their last bytes singly
    for (LONG size : {5120, 5126, 131, 1310720}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> block = noise(size_t(size) + 1, unsigned(size));
        const std::vector<uint8_t> before = block;
        const LONG h = size / 2;
        MemCopy(block.data(), size);
        EXPECT_EQ(memcmp(block.data(), before.data(), size_t(h)), 0);
        EXPECT_EQ(memcmp(block.data() + h, before.data(), size_t(h)), 0);
        // an odd size leaves its last byte, and nothing beyond is touched
        EXPECT_EQ(block[size_t(size)], before[size_t(size)]);
        if (size % 2) {
            EXPECT_EQ(block[size_t(size) - 1], before[size_t(size) - 1]);
        }
    }
}

TEST(MemWork, ReadSumsEveryWordOfTheWholeChunks)
{
    for (LONG size : {5120, 1310720, 128 * 3 + 100}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes = noise(size_t(size), 7u);
        std::vector<ULONG> words(size_t(size) / 4);
        memcpy(words.data(), bytes.data(), words.size() * 4);
        ULONG direct = 0;
        for (size_t i = 0; i < size_t(size / 128) * 32; i++)
            direct += words[i];
        const ULONG before = bluttanbla;
        EXPECT_EQ(MemRead(words.data(), size), direct);
        EXPECT_EQ(bluttanbla, before + direct);
    }
}

TEST(MemWork, WriteLeavesTheChunksZero)
{
    std::vector<uint8_t> bytes = noise(5120 + 64, 9u);
    std::vector<ULONG> words(bytes.size() / 4);
    memcpy(words.data(), bytes.data(), bytes.size());
    MemWrite(words.data(), 5120);
    for (size_t i = 0; i < 1280; i++)
        ASSERT_EQ(words[i], 0u) << i;
    EXPECT_EQ(memcmp(words.data() + 1280, bytes.data() + 5120, 64), 0);
}

TEST(MemCalibration, NextCount)
{
    struct Case {
        MEMCOUNT count;
        double seconds;
        MEMCOUNT next;
    };
    const Case cases[] = {
        {1, 0.0, 100},
        {100, 0.0999, 10000},
        {10000, 0.1, 1200000},  // 12 / 0.1 = 120
        {10000, 1.5, 80000},
        {1000, 9.99, 1201},                // 1201.2
        {100000000, 0.05, 10000000000LL},  // past 32 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(mem_next_count(c.count, c.seconds), c.next) << c.count << " in " << c.seconds;
}

// Iterations of a fixed length on a test clock that stands still otherwise:
// at 35 ms, 1 takes under 0.1 s (x 100), 100 take 3.5 s and 12 / 3.5 x 100
// = 342.9 take 11.97 s; at 0.7 ms, 1 and 100 are short, 10000 take 7 s and
// 17142.9 take 11.9994 s; at 20 s the first run is final.
std::uint64_t nanosPerIteration;
void timedWork(PVOID pv, LONG)
{
    (*static_cast<MEMCOUNT *>(pv))++;
    tc::advance(nanosPerIteration);
}

TEST(MemCalibration, RunsOnTheTestClockUntilOneLastsTenSeconds)
{
    struct Case {
        std::uint64_t nanos;
        MEMCOUNT count;
        MEMCOUNT calls;  // over all runs
        double seconds;
    };
    const Case cases[] = {
        {35000000, 342, 1 + 100 + 342, 11.97},
        {700000, 17142, 1 + 100 + 10000 + 17142, 11.9994},
        {20000000000ULL, 1, 1, 20.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        BenchTestClock clock(0.0);
        nanosPerIteration = c.nanos;
        MEMCOUNT calls = 0;
        double d = 0.0;
        EXPECT_EQ(mem_calibrate(timedWork, &calls, 1024, &d), c.count);
        EXPECT_EQ(calls, c.calls);
        // a reading is exact to a tick of the timer
        EXPECT_NEAR(d, c.seconds, 2.0 / 1193182);
    }
}

TEST(MemSpeed, RatesOfOneTenSecondRun)
{
    // every reading 10 s after the one before: one run of one iteration
    struct Case {
        double (*run)(LONG);
        LONG size;
    };
    const Case cases[] = {{zel_memspeed, 5120}, {zel_memspeedr, 5120}, {zel_memspeedw, 1310720}};
    for (const Case &c : cases) {
        BenchTestClock clock(10.0);
        EXPECT_EQ(c.run(c.size), c.size / 10.0) << c.size;
    }
    // the write routine's sample is a byte of its zeroed block
    EXPECT_EQ(bluttanbla, 0u);
    // blocks smaller than one chunk give no rate
    EXPECT_EQ(zel_memspeedr(100), 0.0);
}

}  // namespace
