// The graphics engine's rules without windows: the calibration of the
// iteration count (also on the platform's test clock), the colour cycle,
// the block-transfer path and the text positions.
#include "bench/gfx/gfx.h"

#include "bench/common/tests/page_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using korvex::pagetest::BenchTestClock;
namespace tc = os2::dos::test_clock;

TEST(GfxCalibration, NextCount)
{
    struct Case {
        GFXCOUNT count;
        double seconds;
        GFXCOUNT next;
    };
    const Case cases[] = {
        {100, 0.0, 10000},  // under 0.1 s: x 100, whatever d is
        {100, 0.05, 10000},
        {10000, 0.0999, 1000000},
        {10000, 0.1, 1100000},  // 0.1 s itself is rescaled to 11 s
        {1000000, 0.5, 22000000},
        {1000, 9.99, 1101},                      // 1101.1, truncated
        {3, 7.0, 4},                             // 4.71
        {22000000000LL, 0.01, 2200000000000LL},  // past 32 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(gfx_next_count(c.count, c.seconds), c.next) << c.count << " in " << c.seconds;
}

// A drawing run that lasts what the script says, on the test clock that
// stands still otherwise; it notes the count and the colour interval it
// was given. The "before" step takes time too, which must not count. The
// times are 0 or whole half seconds: the 1193182 Hz timer then counts them
// exactly, and dtime reads them exactly.
struct Script {
    std::vector<double> seconds;
    std::vector<GFXCOUNT> counts;
    std::vector<LONG> intervals;
    int befores = 0;
};
Script *script;

void scriptedRun(HPS, GFXCOUNT count)
{
    const size_t i = script->counts.size();
    script->counts.push_back(count);
    script->intervals.push_back(lGfxColorInterval);
    if (i >= script->seconds.size()) {
        ADD_FAILURE() << "one run too many";
        tc::advance(100000000000ULL);  // ends the loop
        return;
    }
    tc::advance(std::uint64_t(script->seconds[i] * 1e9 + 0.5));
}

void scriptedBefore(HPS, GFXCOUNT)
{
    script->befores++;
    tc::advance(20000000000ULL);  // 20 s outside the timed span
}

TEST(GfxCalibration, RunsOnTheTestClockUntilOneLastsTenSeconds)
{
    struct Case {
        std::vector<double> seconds;   // what each run lasts
        std::vector<GFXCOUNT> counts;  // the counts worked out by hand
        bool before;
    };
    const Case cases[] = {
        // 100 and 10000 take under 0.1 s (x 100); 1000000 take 1.5 s:
        // 11 / 1.5 x 10^6 = 7333333.3; those take 9.5 s: 8491227.7; final at 10 s
        {{0.0, 0.0, 1.5, 9.5, 10.0}, {100, 10000, 1000000, 7333333, 8491227}, false},
        // 9.5 s is not final: 11 / 9.5 x 100 = 115.8; exactly 10 s is
        {{9.5, 10.0}, {100, 115}, true},
        // a long first run is final at once
        {{12.5}, {100}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counts.back());
        BenchTestClock clock(0.0);
        Script s;
        s.seconds = c.seconds;
        script = &s;
        double d = 0.0;
        GFXCOUNT final = gfx_calibrate(0, scriptedRun, c.before ? scriptedBefore : nullptr, &d);
        EXPECT_EQ(s.counts, c.counts);
        EXPECT_EQ(final, c.counts.back());
        EXPECT_EQ(d, c.seconds.back());
        EXPECT_EQ(s.befores, c.before ? int(c.counts.size()) : 0);
        // the colour interval is count / 10 in every run, 10 in the first
        for (size_t i = 0; i < s.counts.size(); i++)
            EXPECT_EQ(s.intervals[i], LONG(s.counts[i] / 10)) << i;
    }
    script = nullptr;
}

TEST(GfxColors, ChangeEveryIntervalPlusOneIterations)
{
    // interval 2: no change after the first two iterations, then blue, and
    // so on every third; the sixth colour is followed by blue again
    const LONG expected[] = {0, 0, CLR_BLUE, 0, 0, CLR_RED,    0, 0, CLR_PINK, 0, 0, CLR_GREEN,
                             0, 0, CLR_CYAN, 0, 0, CLR_YELLOW, 0, 0, CLR_BLUE};
    LONG k = 0, n = 0;
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); i++)
        EXPECT_EQ(gfx_cycle_color(&k, &n, 2), expected[i]) << i;
    EXPECT_EQ(n, 7);
    // after 100 iterations of interval 10 the colour is the ninth change's
    k = n = 0;
    LONG last = 0;
    for (int i = 0; i < 99; i++)
        if (LONG c = gfx_cycle_color(&k, &n, 10))
            last = c;
    EXPECT_EQ(n, 9);
    EXPECT_EQ(last, CLR_PINK);
}

TEST(GfxBlitPath, FourPhasesRoundTheWindow)
{
    struct Case {
        GFXCOUNT index;
        POINTL target, source;
    };
    const Case cases[] = {
        {0, {1, 157}, {0, 157}},                                       // right
        {336, {337, 157}, {336, 157}}, {337, {337, 156}, {337, 157}},  // down
        {493, {337, 0}, {337, 1}},     {494, {336, 0}, {337, 0}},      // left
        {830, {0, 0}, {1, 0}},         {831, {0, 1}, {0, 0}},          // up
        {987, {0, 157}, {0, 156}},     {988, {1, 157}, {0, 157}},      // the second circuit
        {999, {12, 157}, {11, 157}},  // a count of 1000 ends 12 into it
    };
    for (const Case &c : cases) {
        POINTL t, s;
        gfx_blit_path(c.index, &t, &s);
        EXPECT_EQ(t.x, c.target.x) << c.index;
        EXPECT_EQ(t.y, c.target.y) << c.index;
        EXPECT_EQ(s.x, c.source.x) << c.index;
        EXPECT_EQ(s.y, c.source.y) << c.index;
    }
    // one pixel per transfer, and the source always one pixel behind
    POINTL prev, s;
    gfx_blit_path(GFX_CIRCUIT - 1, &prev, &s);
    for (GFXCOUNT i = 0; i < GFX_CIRCUIT; i++) {
        POINTL t;
        gfx_blit_path(i, &t, &s);
        EXPECT_EQ(std::abs(t.x - prev.x) + std::abs(t.y - prev.y), 1) << i;
        EXPECT_EQ(s.x, prev.x) << i;
        EXPECT_EQ(s.y, prev.y) << i;
        // the 303 x 303 block stays inside the 640 x 460 window
        EXPECT_GE(t.x, 0);
        EXPECT_GE(t.y, 0);
        EXPECT_LE(t.x + GFX_BLIT_SIDE, GFX_CX);
        EXPECT_LE(t.y + GFX_BLIT_SIDE, GFX_CY);
        prev = t;
    }
}

TEST(GfxText, StringsWalkDownAndWrap)
{
    // H = 16: lines of 19 pixels from y = 428 - 19 = 409; the offset wraps
    // when it reaches 460 - 48 = 412
    LONG m = 0;
    POINTL p;
    gfx_text_position(0, &m, 16, &p);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 409);
    for (GFXCOUNT i = 1; i < 21; i++)
        gfx_text_position(i, &m, 16, &p);
    EXPECT_EQ(p.x, 23);
    EXPECT_EQ(p.y, 428 - 399);  // offset 21 x 19 = 399
    gfx_text_position(21, &m, 16, &p);
    EXPECT_EQ(p.y, 428 - 6);  // 418 wraps to 6
    EXPECT_EQ(p.x, 24);
    for (GFXCOUNT i = 22; i < 30; i++)
        gfx_text_position(i, &m, 16, &p);
    EXPECT_EQ(p.x, 3);  // string 29 is back at x = 3
    EXPECT_EQ(p.y, 428 - (30 * 19) % 412);
}

}  // namespace
