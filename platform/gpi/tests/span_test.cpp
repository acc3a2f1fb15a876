// The raster engine's row primitives (solid and periodic rows, coverage
// runs) against plain loops, and the PATSYM patterns through GpiBox.
#include "gpi/coverage_runs.h"
#include "gpi/span_fill.h"
#include "gpi_test_util.h"

#include <cstdint>
#include <vector>

using gpitest::kBlack;
using gpitest::kWhite;
using gpitest::WindowPS;

namespace {

TEST(SpanFill, SolidAndPeriodicRowsOfEveryLengthAndPlace) {
    // Eight different values, so a row that starts at the wrong phase cannot pass.
    const uint32_t period[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Offsets move the first pixel through different memory alignments, while the lengths run from
    // an empty row to 69 pixels and so leave all remainders of a block of eight.
    for (size_t offset = 0; offset < 9; ++offset) {
        for (size_t n = 0; n < 70; ++n) {
            // The offset pixels in front and two pixels behind keep the marker value, which shows
            // up a write outside the row.
            std::vector<uint32_t> solid(n + offset + 2, 0xDEAD), periodic = solid;
            os2::gpi::fillPixels(solid.data() + offset, n, 0x123456);
            os2::gpi::fillPeriod(periodic.data() + offset, n, period);
            for (size_t i = 0; i < solid.size(); ++i) {
                const bool in = i >= offset && i < offset + n;
                ASSERT_EQ(solid[i], in ? 0x123456u : 0xDEADu) << n << " at " << i;
                // The period starts at the first pixel filled, not at the start of the buffer:
                // with offset 3, pixel 3 takes period[0] and pixel 11 takes it again.
                ASSERT_EQ(periodic[i], in ? period[(i - offset) % 8] : 0xDEADu) << n << " at " << i;
            }
        }
    }
}

TEST(CoverageRuns, FullAndPartialRunsSkipTheUncovered) {
    const uint8_t mask[3][7] = {
        {0, 0, 255, 255, 128, 0, 255},
        {0, 0, 0, 0, 0, 0, 0},
        {7, 7, 255, 7, 0, 255, 255},
    };
    os2::gpi::CoverageRuns r = os2::gpi::CoverageRuns::of(&mask[0][0], 7, 3, 7);
    struct Run {
        int x, length;
        bool full;
    };
    // Neighbouring bytes join while they stay of one kind: 255 is full, other values above zero
    // are partial, and zero ends a run. The first row gives 255 255 at x 2, then 128 at 4, then
    // 255 at 6. The middle row gives none.
    const Run want[] = {{2, 2, true}, {4, 1, false}, {6, 1, true}, {0, 2, false},
                        {2, 1, true}, {3, 1, false}, {5, 2, true}};
    ASSERT_EQ(r.runs.size(), std::size(want));
    for (size_t i = 0; i < r.runs.size(); ++i) {
        EXPECT_EQ(r.runs[i].x, want[i].x) << i;
        EXPECT_EQ(r.runs[i].length, want[i].length) << i;
        EXPECT_EQ(r.runs[i].full, want[i].full) << i;
    }
    // Holds one entry more than there are rows, so row y owns the runs from rowStart[y] up to
    // rowStart[y + 1]. The equal pair 3, 3 marks the empty middle row.
    EXPECT_EQ(r.rowStart, (std::vector<uint32_t>{0, 3, 3, 7}));
}

// Each pattern in white on black over one 8 x 8 cell; bit 7 - x of row y
// from the top is white. A box of 40 x 24 repeats the cell from the
// window's origin, however it is cut.
struct PatternCase {
    LONG symbol;
    int white;  // of the 64 pixels
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {
protected:
    WindowPS win{300, 200, 64, 64};
    // Both corners are part of the box, so (0, 0) to (7, 7) fills exactly one 8 x 8 cell.
    void box(LONG x0, LONG y0, LONG x1, LONG y1) {
        POINTL a{x0, y0}, b{x1, y1};
        GpiMove(win, &a);
        GpiBox(win, DRO_FILL, &b, 0, 0);
    }
};

TEST_P(PatternTest, FillsItsEightByEightCellAndRepeatsIt) {
    const PatternCase c = GetParam();
    // Red is neither pattern colour, so a pixel the box leaves out counts as neither white nor
    // black.
    win.clear(64, 64, CLR_RED);
    GpiSetColor(win, CLR_WHITE);
    GpiSetBackColor(win, CLR_BLACK);
    // Both mixes have to overpaint: the first writes the pattern's set pixels, the second the
    // pixels between them.
    GpiSetMix(win, FM_OVERPAINT);
    GpiSetBackMix(win, BM_OVERPAINT);
    ASSERT_TRUE(GpiSetPattern(win, c.symbol));
    box(0, 0, 7, 7);
    EXPECT_EQ(win.count(kWhite, 0, 0, 8, 8), c.white);
    EXPECT_EQ(win.count(kBlack, 0, 0, 8, 8), 64 - c.white);
    // in two pieces, cut at x = 21 and y = 37
    box(8, 8, 20, 31);
    // The cut falls inside a cell, since 21 % 8 is 5. A pattern that restarted at the box's own
    // corner would show a seam here.
    box(21, 8, 47, 31);
    box(8, 32, 47, 36);
    box(8, 37, 47, 55);
    // Compares each pixel of the four boxes with its place in the first cell; for example (21, 37)
    // must equal (5, 5).
    for (LONG y = 8; y < 56; ++y)
        for (LONG x = 8; x < 48; ++x)
            ASSERT_EQ(win.pel(x, y), win.pel(x % 8, y % 8)) << x << "," << y;
}

// The counts fit together: two columns and two rows of 8 make 16 each and cross in 4 pixels, so
// the hatch has 16 + 16 - 4 = 28. The two diagonals share 8, which gives 24.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(PatternCase{PATSYM_SOLID, 64}, PatternCase{PATSYM_DENSE1, 56},
                      PatternCase{PATSYM_DENSE2, 48}, PatternCase{PATSYM_DENSE3, 40},
                      PatternCase{PATSYM_DENSE4, 32}, PatternCase{PATSYM_DENSE5, 24},
                      PatternCase{PATSYM_DENSE6, 16}, PatternCase{PATSYM_DENSE7, 8},
                      PatternCase{PATSYM_DENSE8, 4}, PatternCase{PATSYM_VERT, 16},
                      PatternCase{PATSYM_HORIZ, 16}, PatternCase{PATSYM_DIAG1, 16},
                      PatternCase{PATSYM_DIAG2, 32}, PatternCase{PATSYM_DIAG3, 16},
                      PatternCase{PATSYM_DIAG4, 32}, PatternCase{PATSYM_NOSHADE, 0},
                      PatternCase{PATSYM_BLANK, 0}, PatternCase{PATSYM_HALFTONE, 32},
                      PatternCase{PATSYM_HATCH, 28}, PatternCase{PATSYM_DIAGHATCH, 24}));

TEST(Patterns, DenserShadesCoverTheLighterOnesAndHatchesJoinTheirLines) {
    WindowPS win{300, 200, 64, 64};
    // Draws one cell and returns its 64 pixels as flags, white being true. Pixel (x, y) is at
    // index y * 8 + x, with y counted from the bottom. It sets the drawing attributes again on
    // each call, so the order of calls does not matter.
    auto cell = [&](LONG symbol) {
        win.clear(8, 8, CLR_BLACK);
        GpiSetColor(win, CLR_WHITE);
        GpiSetBackColor(win, CLR_BLACK);
        GpiSetBackMix(win, BM_OVERPAINT);
        GpiSetPattern(win, symbol);
        POINTL a{0, 0}, b{7, 7};
        GpiMove(win, &a);
        GpiBox(win, DRO_FILL, &b, 0, 0);
        std::vector<bool> on;
        for (LONG y = 0; y < 8; ++y)
            for (LONG x = 0; x < 8; ++x) on.push_back(win.pel(x, y) == kWhite);
        return on;
    };
    // Relies on the shade symbols being consecutive and compares seven neighbouring pairs. A pixel
    // white in the lighter shade must be white in the denser one too, so the shades nest.
    for (LONG s = PATSYM_DENSE1; s < PATSYM_DENSE8; ++s) {
        const std::vector<bool> dense = cell(s), lighter = cell(s + 1);
        for (size_t i = 0; i < 64; ++i) EXPECT_TRUE(dense[i] || !lighter[i]) << s << " " << i;
    }
    const std::vector<bool> vert = cell(PATSYM_VERT), horiz = cell(PATSYM_HORIZ),
                            hatch = cell(PATSYM_HATCH), d1 = cell(PATSYM_DIAG1),
                            d3 = cell(PATSYM_DIAG3), dh = cell(PATSYM_DIAGHATCH),
                            half = cell(PATSYM_HALFTONE);
    // The combined hatches must be the exact union of their two line patterns, pixel by pixel,
    // which the counts alone would not show.
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(hatch[i], vert[i] || horiz[i]) << i;
        EXPECT_EQ(dh[i], d1[i] || d3[i]) << i;
        // the halftone is a checkerboard
        EXPECT_EQ(half[i], ((i % 8) + (i / 8)) % 2 == 0) << i;
    }
    // vertical lines are whole columns, horizontal ones whole rows
    for (size_t x = 0; x < 8; ++x)
        for (size_t y = 1; y < 8; ++y) EXPECT_EQ(vert[y * 8 + x], vert[x]);
    // Comparing with the first pixel of the row is enough to show that the whole row has one
    // value.
    for (size_t y = 0; y < 8; ++y)
        for (size_t x = 1; x < 8; ++x) EXPECT_EQ(horiz[y * 8 + x], horiz[y * 8]);
}

}  // namespace
