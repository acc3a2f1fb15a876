// Fills, lines, boxes, arcs and clipping through the public calls.
#include "gpi_test_util.h"

#include "gpi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using gpitest::kBlack;
using gpitest::kWhite;
using gpitest::WindowPS;

namespace {

// Each test draws through the public calls into a small window and then reads the desktop pixels
// back, comparing counts and single points with values worked out by hand or by an independent
// formula. Most share a fixture that starts from a black 200 x 150 canvas with white as the
// drawing colour, so counting white pixels measures what was drawn. Several use the XOR mix, where
// a pixel hit twice turns black again and lowers the count. The clipping and dirty-rectangle tests
// make their own windows, and since all windows share one desktop, they first bring its pixels or
// pending changes to a known state.
constexpr LONG kW = 200, kH = 150;

// The clear in SetUp matters because the desktop keeps what earlier tests drew, and the
// whole-window counts would include it. The presentation space itself is new for each test.
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        win.clear(kW, kH, CLR_BLACK);
        GpiSetColor(win, CLR_WHITE);
    }
    WindowPS win{100, 100, kW, kH};
};

// Both corners belong to the box: x from 10 to 49 and y from 20 to 59 are 40 pixels each, 1600 in
// all. This differs from the RECTL calls, whose right and top edges are exclusive.
TEST_F(RasterTest, BoxFillCoversBothCornersExactly) {
    POINTL a{10, 20}, b{49, 59};
    GpiMove(win, &a);
    ASSERT_EQ(GpiBox(win, DRO_FILL, &b, 0, 0), GPI_OK);
    EXPECT_EQ(win.count(kWhite, 0, 0, kW, kH), 40 * 40);
    EXPECT_EQ(win.pel(10, 20), kWhite);
    EXPECT_EQ(win.pel(49, 59), kWhite);
    EXPECT_EQ(win.pel(50, 59), kBlack);
    EXPECT_EQ(win.pel(9, 20), kBlack);
    POINTL pos;
    GpiQueryCurrentPosition(win, &pos);
    EXPECT_EQ(pos.x, 10);  // a box leaves the current position alone
    EXPECT_EQ(pos.y, 20);
}

TEST_F(RasterTest, BoxOutlineDrawsOnlyTheBoundary) {
    POINTL a{10, 10}, b{29, 19};
    GpiMove(win, &a);
    GpiSetMix(win, FM_XOR);  // a pixel drawn twice would vanish
    GpiBox(win, DRO_OUTLINE, &b, 0, 0);
    // The box is 20 wide and 10 high. Two full rows give 40 and the two sides add 8 each without
    // the corners, so 56 pixels; drawing the corners twice under XOR would give fewer.
    EXPECT_EQ(win.count(kWhite, 0, 0, kW, kH), 2 * 20 + 2 * 8);
    EXPECT_EQ(win.pel(10, 10), kWhite);
    EXPECT_EQ(win.pel(29, 19), kWhite);
    EXPECT_EQ(win.pel(15, 15), kBlack);
}

// The last two arguments round the corners. The corner pixels must stay black while the middle of
// an edge is still reached, and the total must be less than the full 60 x 40.
TEST_F(RasterTest, RoundedBoxLeavesCornersOpen) {
    POINTL a{10, 10}, b{69, 49};
    GpiMove(win, &a);
    GpiBox(win, DRO_FILL, &b, 20, 20);
    EXPECT_EQ(win.pel(10, 10), kBlack);
    EXPECT_EQ(win.pel(69, 49), kBlack);
    EXPECT_EQ(win.pel(40, 10), kWhite);
    EXPECT_EQ(win.pel(10, 30), kWhite);
    EXPECT_LT(win.count(kWhite, 0, 0, kW, kH), 60 * 40);
}

// The halftone is a checkerboard: half of the 256 pixels are set, direct neighbours differ and
// diagonal ones agree.
TEST_F(RasterTest, HalftonePatternAlternatesColours) {
    GpiSetBackColor(win, CLR_BLACK);
    GpiSetBackMix(win, BM_OVERPAINT);
    GpiSetPattern(win, PATSYM_HALFTONE);
    POINTL a{0, 0}, b{15, 15};
    GpiMove(win, &a);
    GpiBox(win, DRO_FILL, &b, 0, 0);
    EXPECT_EQ(win.count(kWhite, 0, 0, 16, 16), 128);
    EXPECT_NE(win.pel(0, 0), win.pel(1, 0));
    EXPECT_NE(win.pel(0, 0), win.pel(0, 1));
    EXPECT_EQ(win.pel(0, 0), win.pel(1, 1));
}

// With the background mix off, the gaps of the pattern must keep the black that was there. The 64
// pixels split into 32 red and 32 untouched.
TEST_F(RasterTest, PatternWithLeaveAloneBackgroundKeepsPixels) {
    GpiSetColor(win, CLR_RED);
    GpiSetBackMix(win, BM_LEAVEALONE);
    GpiSetPattern(win, PATSYM_HALFTONE);
    POINTL a{0, 0}, b{7, 7};
    GpiMove(win, &a);
    GpiBox(win, DRO_FILL, &b, 0, 0);
    EXPECT_EQ(win.count(0xFF0000, 0, 0, 8, 8), 32);
    EXPECT_EQ(win.count(kBlack, 0, 0, 8, 8), 32);
}

// The expected count is the longer of the two distances plus one, as both ends are drawn. From
// (150, 140) to (120, 2) the distances are 30 and 138, which gives 139 pixels.
struct LineCase {
    POINTL a, b;
    int pixels;
};

class LineTest : public RasterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, DrawsBothEndpointsAndTheLongerAxisCount) {
    const LineCase c = GetParam();
    // XOR on black shows a pixel drawn once as white and one drawn twice as black, so the count
    // also proves that no pixel is repeated.
    GpiSetMix(win, FM_XOR);
    POINTL a = c.a, b = c.b;
    GpiMove(win, &a);
    ASSERT_EQ(GpiLine(win, &b), GPI_OK);
    EXPECT_EQ(win.pel(c.a.x, c.a.y), kWhite);
    EXPECT_EQ(win.pel(c.b.x, c.b.y), kWhite);
    EXPECT_EQ(win.count(kWhite, 0, 0, kW, kH), c.pixels);
    POINTL pos;
    GpiQueryCurrentPosition(win, &pos);
    EXPECT_EQ(pos.x, c.b.x);
    EXPECT_EQ(pos.y, c.b.y);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineTest,
                         ::testing::Values(LineCase{{5, 5}, {104, 5}, 100},      // horizontal
                                           LineCase{{7, 3}, {7, 142}, 140},      // vertical
                                           LineCase{{10, 10}, {109, 59}, 100},   // shallow
                                           LineCase{{150, 140}, {120, 2}, 139},  // steep, backwards
                                           LineCase{{0, 0}, {49, 49}, 50},       // diagonal
                                           LineCase{{30, 30}, {30, 30}, 1}));    // a point

// Step t of a line with M steps on its longer axis and m on the shorter
// lies floor((2tm + M) / 2M) steps along the shorter one: the pixels of
// every slope and direction, drawn solid (stepped in fixed point) and with
// XOR (stepped by the error term), cut by a clip rectangle on any side.
TEST_F(RasterTest, LinesFollowTheMidpointRuleInEveryDirection) {
    const POINTL centre{100, 75};
    RECTL clip{20, 15, 180, 135};
    // This clip stays in force for the whole test and also limits the clears below. That is
    // enough, because SetUp blackened the area outside it and nothing can draw there afterwards.
    GpiIntersectClipRectangle(win, &clip);
    int lines = 0;
    // The steps give 26 values of dx and 33 of dy. The value dx = 0 is not among them, so vertical
    // lines are left to LineTest.
    for (LONG dx = -90; dx <= 90; dx += 7) {
        for (LONG dy = -80; dy <= 80; dy += 5) {
            // from the centre outward, and from twice as far out (often
            // outside the window, so that the line enters it) back in
            const POINTL ends[2][2] = {{centre, {centre.x + dx, centre.y + dy}},
                                       {{centre.x + 2 * dx, centre.y + 2 * dy}, centre}};
            for (const auto& e : ends) {
                const LONG ddx = e[1].x - e[0].x, ddy = e[1].y - e[0].y;
                const LONG M = std::max(std::labs(ddx), std::labs(ddy));
                const LONG m = std::min(std::labs(ddx), std::labs(ddy));
                const bool xMajor = std::labs(ddx) >= std::labs(ddy);
                // A reference picture computed from the formula alone, indexed y * kW + x, with 1
                // for each pixel the line should set inside the clip.
                std::vector<uint8_t> want(size_t(kW * kH));
                for (LONG t = 0; t <= M; ++t) {
                    // Integer division does the rounding to the nearest step. With M = 15 and m =
                    // 5, t = 1 gives 25 / 30 = 0 and t = 2 gives 35 / 30 = 1. An exact half goes
                    // up: M = 50 and m = 25 at t = 1 gives 100 / 100 = 1.
                    const LONG k = M ? (2 * t * m + M) / (2 * M) : 0;
                    // The sign is applied after rounding, so a half step moves away from the start
                    // in either direction. Rounding the signed value instead would make mirrored
                    // lines differ.
                    const LONG x = e[0].x + (ddx < 0 ? -1 : 1) * (xMajor ? t : k);
                    const LONG y = e[0].y + (ddy < 0 ? -1 : 1) * (xMajor ? k : t);
                    // The check comes before the write because the far ends lie outside the
                    // window, as low as x = -80, where the index would leave the vector.
                    if (x >= clip.xLeft && x < clip.xRight && y >= clip.yBottom && y < clip.yTop)
                        want[size_t(y * kW + x)] = 1;
                }
                // One reference serves both mixes: on a cleared canvas, white over black and white
                // XOR black are the same as long as each pixel is drawn once.
                for (LONG mix : {FM_OVERPAINT, FM_XOR}) {
                    win.clear(kW, kH, CLR_BLACK);
                    GpiSetMix(win, mix);
                    POINTL a = e[0], b = e[1];
                    GpiMove(win, &a);
                    GpiLine(win, &b);
                    for (LONG y = 0; y < kH; ++y)
                        for (LONG x = 0; x < kW; ++x)
                            ASSERT_EQ(win.pel(x, y), want[size_t(y * kW + x)] ? kWhite : kBlack)
                                << "line from " << a.x << "," << a.y << " by " << ddx << "," << ddy
                                << " mix " << mix << " at " << x << "," << y;
                }
                ++lines;
            }
        }
    }
    // Confirms that the loops really covered 1716 lines, each of which was drawn with both mixes.
    EXPECT_EQ(lines, 2 * 26 * 33);
}

// Clipping must not change which pixels the line passes through. A line recomputed from the point
// where it enters the clip would round differently and shift by a pixel in places. The first
// drawing, cut only by the window, serves as the reference.
TEST_F(RasterTest, ClippedLineMatchesTheUnclippedOneInsideTheClip) {
    POINTL a{-40, -25}, b{260, 170};
    GpiMove(win, &a);
    GpiLine(win, &b);
    std::vector<uint32_t> full;
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) full.push_back(win.pel(x, y));

    // Cleared before the clip is narrowed, so the whole of the first line is removed. The move is
    // repeated afterwards because the first line left the current position at its end.
    win.clear(kW, kH);
    RECTL clip{60, 40, 120, 90};
    GpiIntersectClipRectangle(win, &clip);
    GpiMove(win, &a);
    GpiLine(win, &b);
    int inside = 0;
    for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) {
            const bool in =
                x >= clip.xLeft && x < clip.xRight && y >= clip.yBottom && y < clip.yTop;
            const uint32_t want = in ? full[size_t(y * kW + x)] : kBlack;
            ASSERT_EQ(win.pel(x, y), want) << x << "," << y;
            if (in && want == kWhite) ++inside;
        }
    // Makes sure the clip contains enough of the line for the comparison to mean something.
    EXPECT_GT(inside, 20);
}

// A line bounced between two points without a move goes on for ever: the
// phase of its line type stays within the pattern, and the pattern runs on
// across the segments as if they were one.
TEST(LineStyle, PhaseStaysWithinThePatternOverAnyLength) {
    os2::gpi::LineStyle dots;
    dots.bits = 0b001;  // one on, two off
    dots.length = 3;
    dots.advance(2);
    EXPECT_EQ(dots.phase, 2);
    // The phase was 2 and the distance is 2 past a multiple of 3, so the new phase is (2 + 2) mod
    // 3 = 1. The sum needs 64 bits before it is reduced.
    dots.advance(int64_t(3) * 1000000000 + 2);  // past what an int holds
    EXPECT_EQ(dots.phase, 1);
    EXPECT_FALSE(dots.on(dots.phase));
    // The argument of on is a position in the pattern and is reduced by its length; the stored
    // phase is not added to it. Here 1 + 2 = 3 wraps to 0, the one lit step.
    EXPECT_TRUE(dots.on(dots.phase + 2));
    // 2^40 is 1 past a multiple of 3
    EXPECT_FALSE(dots.on(int64_t(1) << 40));
    EXPECT_TRUE(dots.on((int64_t(1) << 40) + 2));
}

// The first segment starts at the current position, so three points make three segments. The black
// pixel on the left side shows that the figure is not closed.
TEST_F(RasterTest, PolyLineConnectsPointsAndEndsAtTheLast) {
    POINTL start{10, 10};
    POINTL pts[3] = {{60, 10}, {60, 40}, {10, 40}};
    GpiMove(win, &start);
    GpiPolyLine(win, 3, pts);
    EXPECT_EQ(win.pel(35, 10), kWhite);
    EXPECT_EQ(win.pel(60, 25), kWhite);
    EXPECT_EQ(win.pel(35, 40), kWhite);
    EXPECT_EQ(win.pel(10, 25), kBlack);
    POINTL pos;
    GpiQueryCurrentPosition(win, &pos);
    EXPECT_EQ(pos.x, 10);
    EXPECT_EQ(pos.y, 40);
}

// The alternate type lights every second pixel, so 100 steps leave exactly 50.
TEST_F(RasterTest, DottedLineTypeLeavesGaps) {
    GpiSetLineType(win, LINETYPE_ALTERNATE);
    POINTL a{0, 5}, b{99, 5};
    GpiMove(win, &a);
    GpiLine(win, &b);
    EXPECT_EQ(win.count(kWhite, 0, 5, 100, 6), 50);
}

TEST_F(RasterTest, FullArcFillsACircleAroundTheCurrentPosition) {
    POINTL c{100, 75};
    GpiMove(win, &c);
    // The arc parameters give the shape and the multiplier its size: 1 times 30 is a radius of 30
    // on both axes.
    ARCPARAMS ap{1, 1, 0, 0};
    GpiSetArcParams(win, &ap);
    ASSERT_EQ(GpiFullArc(win, DRO_FILL, MAKEFIXED(30, 0)), GPI_OK);
    EXPECT_EQ(win.pel(100, 75), kWhite);
    EXPECT_EQ(win.pel(130, 75), kWhite);
    EXPECT_EQ(win.pel(70, 75), kWhite);
    EXPECT_EQ(win.pel(100, 105), kWhite);
    EXPECT_EQ(win.pel(131, 75), kBlack);
    // The point is 22 away on each axis. 22 * 22 * 2 = 968 is more than 30 * 30 = 900, so it lies
    // outside.
    EXPECT_EQ(win.pel(122, 97), kBlack);  // outside the circle, inside its square
    const int area = win.count(kWhite, 0, 0, kW, kH);
    // The exact area is about 2827; the margin allows for the pixels along the edge.
    EXPECT_NEAR(area, 3.14159 * 30 * 30, 150);
}

TEST_F(RasterTest, FullArcOutlineIsAThinRing) {
    POINTL c{100, 75};
    GpiMove(win, &c);
    // With the multiplier 20 the half axes are 40 and 20, which gives the points checked at x =
    // 140 and 60 and at y = 95. XOR again exposes pixels drawn twice.
    ARCPARAMS ap{2, 1, 0, 0};  // an ellipse twice as wide as high
    GpiSetArcParams(win, &ap);
    GpiSetMix(win, FM_XOR);
    GpiFullArc(win, DRO_OUTLINE, MAKEFIXED(20, 0));
    EXPECT_EQ(win.pel(140, 75), kWhite);
    EXPECT_EQ(win.pel(60, 75), kWhite);
    EXPECT_EQ(win.pel(100, 95), kWhite);
    EXPECT_EQ(win.pel(100, 75), kBlack);
    EXPECT_NEAR(win.count(kWhite, 0, 0, kW, kH), 200, 60);  // about the perimeter
}

// A circle outlined with P = Q = radius and a multiplier of 1, in an RGB
// colour: every pel it sets lies within one pel of the circle, and it has
// one at every angle (no gap between two rows).
TEST_F(RasterTest, FullArcOutlineOfEachRadiusIsAClosedRingOfThatRadius) {
    // Switches this presentation space from colour indices to RGB values, so the colours below are
    // written as numbers and not as CLR_ constants. The clear takes its colour the same way.
    ASSERT_TRUE(GpiCreateLogColorTable(win, LCOL_PURECOLOR, LCOLF_RGB, 0, 0, nullptr));
    // The largest radius still fits: around y = 75 it reaches from 6 to 144, and the neighbours
    // looked at below stay within the 150 rows.
    for (LONG radius : {1L, 2L, 21L, 43L, 69L}) {
        SCOPED_TRACE(radius);
        win.clear(kW, kH, 0x000000);
        GpiSetColor(win, 0x00FF00);
        ARCPARAMS ap{radius, radius, 0, 0};
        ASSERT_TRUE(GpiSetArcParams(win, &ap));
        POINTL c{100, 75};
        GpiMove(win, &c);
        ASSERT_EQ(GpiFullArc(win, DRO_OUTLINE, MAKEFIXED(1, 0)), GPI_OK);
        long off = 0, set = 0;
        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) {
                if (win.pel(x, y) != 0x00FF00u) continue;
                set++;
                off += std::abs(std::hypot(double(x - c.x), double(y - c.y)) - radius) > 1.0;
            }
        EXPECT_EQ(off, 0);
        // An upper limit against a ring that is too thick: one and a half times the circumference,
        // plus 4 to give tiny circles some room. Radius 1 allows 9 + 4 = 13 pixels.
        EXPECT_LE(set, long(2 * 3.1416 * radius * 1.5) + 4);
        long gaps = 0;
        // Samples the circle every half degree. At radius 69 that is about 0.6 of a pixel along
        // the ring, so a missing stretch cannot fall between two samples.
        for (int a = 0; a < 720; ++a) {
            const double t = a * 3.14159265358979 / 360;
            const LONG x = c.x + LONG(std::lround(radius * std::cos(t)));
            const LONG y = c.y + LONG(std::lround(radius * std::sin(t)));
            bool near = false;
            // Looks at the 3 x 3 block around the ideal point, the same tolerance of one pixel
            // that the distance check allows.
            for (LONG dy = -1; dy <= 1; ++dy)
                for (LONG dx = -1; dx <= 1; ++dx)
                    near = near || win.pel(x + dx, y + dy) == 0x00FF00u;
            gaps += !near;
        }
        EXPECT_EQ(gaps, 0);
    }
}

// The two ways of reading differ: pel gives the RGB value stored on the desktop, while GpiQueryPel
// translates it back to the colour index.
TEST_F(RasterTest, SetAndQueryPel) {
    POINTL p{3, 4};
    GpiSetColor(win, CLR_RED);
    GpiSetPel(win, &p);
    EXPECT_EQ(win.pel(3, 4), 0xFF0000u);
    EXPECT_EQ(GpiQueryPel(win, &p), CLR_RED);
}

TEST_F(RasterTest, XorMixTwiceRestores) {
    GpiSetMix(win, FM_XOR);
    GpiSetColor(win, CLR_CYAN);
    POINTL a{0, 0}, b{kW - 1, kH - 1};
    GpiMove(win, &a);
    GpiBox(win, DRO_FILL, &b, 0, 0);
    EXPECT_EQ(win.pel(50, 50), 0x00FFFFu);
    // No second move is needed because a box leaves the current position at its first corner. The
    // same XOR then cancels the cyan on all 30000 pixels.
    GpiBox(win, DRO_FILL, &b, 0, 0);
    EXPECT_EQ(win.count(kBlack, 0, 0, kW, kH), kW * kH);
}

TEST(Clipping, SeveralVisibleRectanglesOnly) {
    // Window at (300, 300), 100 x 100, visible in two pieces.
    const std::vector<RECTL> clip{{300, 300, 340, 400}, {370, 350, 400, 400}};
    WindowPS win(300, 300, 100, 100, clip);
    {
        // The clipped window cannot clear its own hidden parts, so an unclipped one over the same
        // place blackens them first.
        WindowPS all(300, 300, 100, 100);
        all.clear(100, 100, CLR_BLACK);
    }
    RECTL r{0, 0, 100, 100};
    WinFillRect(win, &r, CLR_WHITE);
    EXPECT_EQ(win.count(kWhite, 0, 0, 100, 100), 40 * 100 + 30 * 50);
    EXPECT_EQ(win.pel(39, 0), kWhite);
    EXPECT_EQ(win.pel(40, 99), kBlack);
    EXPECT_EQ(win.pel(70, 49), kBlack);
    EXPECT_EQ(win.pel(70, 50), kWhite);
}

TEST(Clipping, RetargetMovesTheWindow) {
    WindowPS win(500, 500, 20, 20);
    win.clear(20, 20, CLR_BLACK);
    os2::gpi::WindowTarget t;
    t.hwnd = 0x1234;
    t.origin = {520, 500};
    t.clip = {{520, 500, 540, 520}};
    // Only the presentation space learns of the move. The helper keeps its old origin, so pel and
    // count still measure from (500, 500), and the new place appears at x = 20 to 40.
    os2::gpi::retargetWindowPS(win, t);
    RECTL r{0, 0, 20, 20};
    WinFillRect(win, &r, CLR_WHITE);
    EXPECT_EQ(win.count(kBlack, 0, 0, 20, 20), 400);  // the old place is untouched
    EXPECT_EQ(win.count(kWhite, 20, 0, 40, 20), 400);
}

TEST(Clipping, ExcludedRectangleIsNotPainted) {
    WindowPS win(600, 100, 50, 50);
    win.clear(50, 50);
    RECTL hole{10, 10, 20, 20};
    // A hole in the middle cannot be described by one rectangle, hence RGN_COMPLEX. The clip box
    // below is still the full 50 x 50, as it encloses the region and ignores the hole.
    EXPECT_EQ(GpiExcludeClipRectangle(win, &hole), RGN_COMPLEX);
    RECTL r{0, 0, 50, 50};
    WinFillRect(win, &r, CLR_WHITE);
    EXPECT_EQ(win.count(kBlack, 0, 0, 50, 50), 100);
    RECTL box;
    EXPECT_EQ(GpiQueryClipBox(win, &box), RGN_COMPLEX);
    EXPECT_EQ(box.xLeft, 0);
    EXPECT_EQ(box.xRight, 50);
}

TEST(Dirty, DrawingMarksOnlyTheChangedPixels) {
    auto& d = os2::gpi::desktop();
    // Discards whatever earlier tests left pending, as the desktop is shared by the whole process.
    d.takeDirty();
    WindowPS win(10, 20, 100, 100);
    RECTL r{5, 6, 15, 26};
    WinFillRect(win, &r, CLR_RED);
    auto dirty = d.takeDirty();
    ASSERT_TRUE(dirty.has_value());
    EXPECT_EQ(dirty->x0, 15);
    EXPECT_EQ(dirty->x1, 25);
    // Window rows count from the bottom and dirty rows from the top. The fill covers rows 20 + 6 =
    // 26 up to 46 from the bottom, so the upper edge is height - 46 and the exclusive lower edge
    // is height - 26.
    EXPECT_EQ(dirty->y1, d.height() - 26);
    EXPECT_EQ(dirty->y0, d.height() - 46);
    // Taking the rectangle also clears it, so a second call finds nothing.
    EXPECT_FALSE(d.takeDirty().has_value());
}

// Drawing inside the rectangle that waits for the presenter tells it
// nothing new; once the presenter has taken it, drawing there counts again,
// and a rectangle reaching outside it always grows it.
TEST(Dirty, DrawingInsideWhatWaitsAddsNothingUntilItIsTaken) {
    auto& d = os2::gpi::desktop();
    d.takeDirty();
    // The counter is never reset here, so the checks compare it with its value at the start.
    const uint64_t g0 = d.generation();
    d.addDirty({100, 100, 200, 200});
    EXPECT_EQ(d.generation(), g0 + 1);
    d.addDirty({120, 130, 180, 190});
    EXPECT_EQ(d.generation(), g0 + 1);
    // This one sticks out on the right, so the pending rectangle grows to x1 = 250 and keeps its
    // rows 100 to 200.
    d.addDirty({150, 150, 250, 160});
    EXPECT_EQ(d.generation(), g0 + 2);
    auto dirty = d.takeDirty();
    ASSERT_TRUE(dirty.has_value());
    EXPECT_EQ(dirty->x0, 100);
    EXPECT_EQ(dirty->x1, 250);
    EXPECT_EQ(dirty->y1, 200);
    // The same rectangle that added nothing before now counts, and the next take returns it alone,
    // without the area already handed over.
    d.addDirty({120, 130, 180, 190});
    EXPECT_EQ(d.generation(), g0 + 3);
    dirty = d.takeDirty();
    ASSERT_TRUE(dirty.has_value());
    EXPECT_EQ(dirty->x0, 120);
    EXPECT_EQ(dirty->y0, 130);
}

TEST(Dirty, DefaultDesktopSize) {
    // With this variable set the desktop may have another size, so the default cannot be checked.
    if (std::getenv("KORVEX_DESKTOP")) GTEST_SKIP();
    EXPECT_EQ(os2::gpi::desktop().width(), 1024);
    EXPECT_EQ(os2::gpi::desktop().height(), 768);
}

}  // namespace
