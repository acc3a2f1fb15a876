// The container's geometry without windows: panes, columns, scroll limits
// and thumbs for a table of sizes, column widths and scroll positions, what
// a point hits, and where a dragged thumb or split bar puts the view.
#include "pm/controls/container_layout.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace os2::controls {

namespace {

// Prints the edges in the order left, bottom, right, top, the same order as the RECTL initializers
// in the tables, so a printed result can be compared with its row edge by edge.
std::string text(const RECTL& r) {
    return '{' + std::to_string(r.xLeft) + ',' + std::to_string(r.yBottom) + ',' +
           std::to_string(r.xRight) + ',' + std::to_string(r.yTop) + '}';
}

// RECTL is a plain C struct with no operator==, so the tests compare the four edges here and print
// the actual rectangle through text() when they differ.
bool same(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The two flags take their bands separately: with both, the rows end 40 pels below the top border
// at row height 14. With the headings flag alone or with no flag, the rows reach higher.
constexpr ULONG kTitles = CA_CONTAINERTITLE | CA_DETAILSVIEWTITLES;

// Sizes are in pels with y growing upward, as in PM windows. The 1 pel border lies inside cx and
// cy, so a 300 wide window has its contents at x 1 to 299.
struct Size {
    LONG cx, cy;
    ULONG attr;
    LONG rowHeight;
};

// A borrowed view of a column array. The pointer has to stay valid only until inputOf has copied
// the n columns into the input.
struct Columns {
    const ContainerColumn* cols;
    size_t n;
    // How many of the first columns belong to the left pane. kCnrNoSplit gives a single pane, and
    // splitBar then has no effect.
    size_t leftColumns;
    // The left pane's width, counted from inside the border: 60 puts the pane at x 1 to 61 and the
    // bar at 61 to 66.
    LONG splitBar;
};

// The scroll state asked for, which may be out of range. The layout returns the values it settled
// on, so a requested row 70 of 50 comes back as 46.
struct Position {
    size_t records, topRow;
    LONG scroll0, scroll1;
};

// Builds the layout's input from the three table parts, so that a case can vary one of them and
// share the others. Nothing is clamped here; out-of-range values reach layoutContainer as they
// are.
ContainerLayoutInput inputOf(const Size& s, const Columns& c, const Position& p) {
    ContainerLayoutInput in;
    in.cx = s.cx;
    in.cy = s.cy;
    in.windowAttr = s.attr;
    in.rowHeight = s.rowHeight;
    in.columns.assign(c.cols, c.cols + c.n);
    in.leftColumns = c.leftColumns;
    in.splitBar = c.splitBar;
    in.records = p.records;
    in.topRow = p.topRow;
    in.scroll[0] = p.scroll0;
    in.scroll[1] = p.scroll1;
    return in;
}

// Columns of measured text 80, 20 and 30 pels: 93, 33 and 43 laid out (a
// pad of 6 on each side and the separator). The second set has a fixed width.
const ContainerColumn kMeasured[] = {{80, 0}, {20, 0}, {30, 0}};
// The measured column takes 50 + 13 = 63 pels. The fixed one takes exactly 40, without pad or
// separator, and its measured 999 is ignored. Together they are 103 wide.
const ContainerColumn kOneFixed[] = {{50, 0}, {999, 40}};
const Columns kThree{kMeasured, 3, kCnrNoSplit, 0};
// The left pane gets the 93 pel column in 60 pels of room, so it can scroll by 33. The right
// pane's 33 + 43 = 76 pels fit into its 217.
const Columns kThreeSplit{kMeasured, 3, 1, 60};
const Columns kFixed{kOneFixed, 2, kCnrNoSplit, 0};

// The row area of a 300 x 120 window with title and headings of 14 + 6 pels:
// from y 17 (border and scroll bar) to 79, four whole rows.
TEST(ContainerLayout, PanesScrollLimitsAndThumbs) {
    // The expected values follow from a few sums. With 50 records and 4 whole rows the last top
    // row is 46. The vertical track is 62 less two 16 pel buttons, 30 pels; a proportional thumb
    // would be 30 * 4 / 50 = 2 pels, but it is kept at 10. The left pane's thumb is 28 * 60 / 93 =
    // 18 pels. In the smallest window no whole row fits, yet the last top row is 4 of 5 records,
    // so one row still counts as shown.
    struct Case {
        const char* what;
        Size size;
        Columns columns;
        Position pos;
        int panes;
        LONG rowsVisible;
        size_t topRow, maxTopRow;
        LONG scroll0, maxScroll0, scroll1, maxScroll1;
        RECTL rows0, rows1, vThumb, hThumb0, hThumb1;
    } cases[] = {
        {"one pane, all columns in view, at the top",
         {300, 120, kTitles, 14},
         kThree,
         {50, 0, 0, 0},
         1,
         4,
         0,
         46,
         0,
         0,
         0,
         0,
         {1, 17, 283, 79},
         {},
         {283, 53, 299, 63},
         {17, 1, 17, 17},
         {}},
        {"rows scrolled: the thumb moves (30 - 10) * 10 / 46 pels down",
         {300, 120, kTitles, 14},
         kThree,
         {50, 10, 0, 0},
         1,
         4,
         10,
         46,
         0,
         0,
         0,
         0,
         {1, 17, 283, 79},
         {},
         {283, 49, 299, 59},
         {17, 1, 17, 17},
         {}},
        {"past the last row: kept at the last screenful, the thumb at the bottom",
         {300, 120, kTitles, 14},
         kThree,
         {50, 70, 0, 0},
         1,
         4,
         46,
         46,
         0,
         0,
         0,
         0,
         {1, 17, 283, 79},
         {},
         {283, 33, 299, 43},
         {17, 1, 17, 17},
         {}},
        {"fewer rows than fit: nothing to scroll, no thumb",
         {300, 120, kTitles, 14},
         kThree,
         {3, 2, 0, 0},
         1,
         4,
         0,
         0,
         0,
         0,
         0,
         0,
         {1, 17, 283, 79},
         {},
         {283, 63, 299, 63},
         {17, 1, 17, 17},
         {}},
        {"split at 60: left pane 60 wide shows 60 of 93 pels, right pane all",
         {300, 120, kTitles, 14},
         kThreeSplit,
         {50, 10, 40, 5},
         2,
         4,
         10,
         46,
         33,
         33,
         0,
         0,
         {1, 17, 61, 79},
         {66, 17, 283, 79},
         {283, 49, 299, 59},
         {27, 1, 45, 17},
         {82, 1, 82, 17}},
        {"split bar past the window: held at the vertical bar",
         {300, 120, kTitles, 14},
         {kMeasured, 3, 1, 500},
         {50, 0, 0, 0},
         2,
         4,
         0,
         46,
         0,
         0,
         0,
         76,
         {1, 17, 278, 79},
         {283, 17, 283, 79},
         {283, 53, 299, 63},
         {17, 1, 17, 17},
         {299, 1, 299, 17}},
        {"split column not among the columns: one pane",
         {300, 120, kTitles, 14},
         {kMeasured, 3, kCnrNoSplit, 60},
         {50, 0, 0, 0},
         1,
         4,
         0,
         46,
         0,
         0,
         0,
         0,
         {1, 17, 283, 79},
         {},
         {283, 53, 299, 63},
         {17, 1, 17, 17},
         {}},
        {"no title, a fixed width column, scrolled past its end",
         {100, 100, CA_DETAILSVIEWTITLES, 10},
         kFixed,
         {3, 0, 30, 0},
         1,
         6,
         0,
         0,
         21,
         21,
         0,
         0,
         {1, 17, 83, 83},
         {},
         {83, 67, 99, 67},
         {28, 1, 67, 17},
         {}},
        {"no title, no headings: rows up to the border",
         {100, 100, 0, 10},
         kFixed,
         {200, 0, 0, 0},
         1,
         8,
         0,
         192,
         0,
         21,
         0,
         0,
         {1, 17, 83, 99},
         {},
         {83, 73, 99, 83},
         {17, 1, 56, 17},
         {}},
        {"too small for anything: no rows, no thumb longer than its track",
         {40, 30, kTitles, 14},
         kThree,
         {5, 3, 0, 0},
         1,
         0,
         3,
         4,
         0,
         147,
         0,
         0,
         {1, 17, 23, -11},
         {},
         {23, -27, 39, -27},
         {17, 1, 17, 17},
         {}},
    };
    for (const Case& c : cases) {
        const ContainerLayout l = layoutContainer(inputOf(c.size, c.columns, c.pos));
        // Names the case in each failure below, since the checks share the same lines for every
        // row of the table.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(l.panes, c.panes);
        EXPECT_EQ(l.rowsVisible, c.rowsVisible);
        EXPECT_EQ(l.topRow, c.topRow);
        EXPECT_EQ(l.maxTopRow, c.maxTopRow);
        EXPECT_EQ(l.scroll[0], c.scroll0);
        EXPECT_EQ(l.maxScroll[0], c.maxScroll0);
        EXPECT_EQ(l.scroll[1], c.scroll1);
        EXPECT_EQ(l.maxScroll[1], c.maxScroll1);
        EXPECT_TRUE(same(l.rows[0], c.rows0)) << text(l.rows[0]);
        EXPECT_TRUE(same(l.vThumb, c.vThumb)) << text(l.vThumb);
        EXPECT_TRUE(same(l.hThumb[0], c.hThumb0)) << text(l.hThumb[0]);
        // The second pane's rectangles are compared only when there are two panes; the empty
        // braces in the one-pane cases are fillers and not expectations.
        if (c.panes == 2) {
            EXPECT_TRUE(same(l.rows[1], c.rows1)) << text(l.rows[1]);
            EXPECT_TRUE(same(l.hThumb[1], c.hThumb1)) << text(l.hThumb[1]);
        }
        // the parts of a side stack up without gaps
        EXPECT_EQ(l.heads[0].yBottom, l.rows[0].yTop);
        // These edges must meet in every case, even without headings, where the heading band has
        // no height, and in the tiny window, where the rows' top lies below their bottom.
        EXPECT_EQ(l.vbar.yBottom, l.rows[0].yBottom);
        EXPECT_EQ(l.hbar[0].yTop, l.rows[0].yBottom);
        EXPECT_EQ(l.corner.xLeft, l.vbar.xLeft);
        EXPECT_EQ(l.corner.yTop, l.vbar.yBottom);
    }
}

TEST(ContainerLayout, BandsAndBars) {
    // Asks for scroll positions 40 and 5, which the layout cuts to 33 and 0. The bands and buttons
    // compared here depend on the window and the split, not on those positions.
    const ContainerLayout l =
        layoutContainer(inputOf({300, 120, kTitles, 14}, kThreeSplit, {50, 10, 40, 5}));
    struct Case {
        const char* what;
        RECTL got, want;
    } cases[] = {
        {"title: a row and 6 pels, inside the border", l.title, {1, 99, 299, 119}},
        {"left headings", l.heads[0], {1, 79, 61, 99}},
        {"right headings", l.heads[1], {66, 79, 283, 99}},
        {"split bar: 5 pels, from the bottom border to the title", l.split, {61, 1, 66, 99}},
        {"vertical bar beside the rows", l.vbar, {283, 17, 299, 79}},
        {"its up button", l.vUp, {283, 63, 299, 79}},
        {"its down button", l.vDown, {283, 17, 299, 33}},
        {"left pane's bar", l.hbar[0], {1, 1, 61, 17}},
        {"its left button", l.hLeft[0], {1, 1, 17, 17}},
        {"its right button", l.hRight[0], {45, 1, 61, 17}},
        {"right pane's bar", l.hbar[1], {66, 1, 283, 17}},
        {"the corner", l.corner, {283, 1, 299, 17}},
    };
    for (const Case& c : cases) EXPECT_TRUE(same(c.got, c.want)) << c.what << ": " << text(c.got);
    // Two buttons need 32 pels: the bars here are 60 and 217 wide, while the 40 pel window leaves
    // its bar only 22.
    EXPECT_TRUE(l.hArrows[0] && l.hArrows[1]);
    EXPECT_FALSE(layoutContainer(inputOf({40, 30, kTitles, 14}, kThree, {5, 0, 0, 0})).hArrows[0])
        << "a bar narrower than its two buttons";
}

// Checks where each column lands. A column's x is the pane's left edge plus the widths before it,
// less the pane's scroll: in the split case the first starts at 1 - 33 = -32 and ends at 61, the
// pane's right edge. Coordinates may thus lie outside the pane.
TEST(ContainerLayout, ColumnsSideBySideFromTheScrolledEdge) {
    struct Case {
        const char* what;
        Columns columns;
        Position pos;
        ColumnPlace want[3];
        // Half-open index ranges into the columns, first and one past the last. An empty right
        // pane is {3, 3}, so a loop over it does nothing.
        size_t left[2], right[2];
    } cases[] = {
        {"one pane",
         kThree,
         {5, 0, 0, 0},
         {{0, 1, 94}, {0, 94, 127}, {0, 127, 170}},
         {0, 3},
         {3, 3}},
        {"one pane scrolled: nothing to scroll",
         kThree,
         {5, 0, 25, 0},
         {{0, 1, 94}, {0, 94, 127}, {0, 127, 170}},
         {0, 3},
         {3, 3}},
        {"split, the left pane scrolled by its limit",
         kThreeSplit,
         {5, 0, 40, 0},
         {{0, -32, 61}, {1, 66, 99}, {1, 99, 142}},
         {0, 1},
         {1, 3}},
        {"every column left of the split bar",
         {kMeasured, 3, 3, 200},
         {5, 0, 0, 0},
         {{0, 1, 94}, {0, 94, 127}, {0, 127, 170}},
         {0, 3},
         {3, 3}},
    };
    for (const Case& c : cases) {
        const ContainerLayout l =
            layoutContainer(inputOf({300, 120, kTitles, 14}, c.columns, c.pos));
        SCOPED_TRACE(c.what);
        // An assertion that ends the test, because the loop below indexes l.columns by the size of
        // the expected array.
        ASSERT_EQ(l.columns.size(), std::size(c.want));
        for (size_t i = 0; i < std::size(c.want); ++i) {
            EXPECT_EQ(l.columns[i].pane, c.want[i].pane) << i;
            EXPECT_EQ(l.columns[i].x0, c.want[i].x0) << i;
            EXPECT_EQ(l.columns[i].x1, c.want[i].x1) << i;
        }
        EXPECT_EQ(l.paneColumns[0][0], c.left[0]);
        EXPECT_EQ(l.paneColumns[0][1], c.left[1]);
        EXPECT_EQ(l.paneColumns[1][0], c.right[0]);
        EXPECT_EQ(l.paneColumns[1][1], c.right[1]);
    }
}

TEST(ContainerLayout, WhatAPointHits) {
    using P = ContainerPart;
    const ContainerLayout l =
        layoutContainer(inputOf({300, 120, kTitles, 14}, kThreeSplit, {50, 10, 40, 5}));
    // Three records in room for four rows, which leaves an empty strip below the last one. Row 2
    // covers y 37 to 50, so y 30 hits nothing.
    const ContainerLayout few =
        layoutContainer(inputOf({300, 120, kTitles, 14}, kThree, {3, 0, 0, 0}));
    struct Case {
        // Points at one of the two layouts above, which outlive the table.
        const ContainerLayout* layout;
        LONG x, y;
        P part;
        int pane;
        // The record's index in the whole list, not the row on screen: y 17 is (78 - 17) / 14 = 4
        // rows down from top row 10, so 14. Hits other than rows give 0.
        size_t row;
    } cases[] = {
        {&l, 63, 50, P::Split, 0, 0},
        {&l, 290, 70, P::VUp, 0, 0},
        {&l, 290, 20, P::VDown, 0, 0},
        {&l, 290, 60, P::VPageUp, 0, 0},  // above the thumb (49..58)
        {&l, 290, 40, P::VPageDown, 0, 0},
        {&l, 290, 55, P::VThumb, 0, 0},
        {&l, 10, 5, P::HLeft, 0, 0},
        {&l, 50, 5, P::HRight, 0, 0},
        {&l, 20, 5, P::HPageLeft, 0, 0},  // left of the thumb (27..44)
        {&l, 30, 5, P::HThumb, 0, 0},
        {&l, 100, 5, P::HPageRight, 1, 0},  // nothing to scroll: right of the empty thumb
        {&l, 100, 78, P::Row, 1, 10},       // the first row shown
        {&l, 10, 17, P::Row, 0, 14},        // the part shown of the fifth
        {&l, 100, 90, P::None, 0, 0},       // headings
        {&l, 150, 110, P::None, 0, 0},      // title
        {&l, 290, 10, P::None, 0, 0},       // corner
        {&few, 50, 30, P::None, 0, 0},      // below the last row
        {&few, 50, 50, P::Row, 0, 2},
    };
    for (const Case& c : cases) {
        const ContainerHit h = hitContainer(*c.layout, c.x, c.y);
        EXPECT_EQ(h.part, c.part) << c.x << ',' << c.y;
        EXPECT_EQ(h.pane, c.pane) << c.x << ',' << c.y;
        EXPECT_EQ(h.row, c.row) << c.x << ',' << c.y;
    }
    // The first row shown starts at the top of the row area, and each later one lies 14 pels
    // lower: 79 - 2 * 14 = 51.
    EXPECT_EQ(rowTop(l, 10), 79);
    EXPECT_EQ(rowTop(l, 12), 51);
}

TEST(ContainerLayout, DraggingThumbsAndTheSplitBar) {
    const ContainerLayout l =
        layoutContainer(inputOf({300, 120, kTitles, 14}, kThreeSplit, {50, 10, 40, 5}));
    // the vertical thumb (10 pels) moves 20 pels over rows 0..46
    const struct {
        // The thumb's wanted upper edge. Row 0 is at 63, and going down raises the row: 53 gives
        // (63 - 53) * 46 / 20 = 23. Positions beyond the track stop at its ends.
        LONG top;
        size_t row;
    } rows[] = {{63, 0}, {53, 23}, {43, 46}, {100, 0}, {0, 46}};
    for (const auto& c : rows) EXPECT_EQ(topRowForThumb(l, c.top), c.row) << c.top;
    // the left pane's thumb (18 pels) moves 10 pels over 0..33
    const struct { LONG left, scroll; } cols[] = {{17, 0}, {22, 16}, {27, 33}, {60, 33}, {-5, 0}};
    // The division rounds down: left edge 22 is 5 pels along, 5 * 33 / 10 = 16.5, which becomes
    // 16.
    for (const auto& c : cols) EXPECT_EQ(scrollForThumb(l, 0, c.left), c.scroll) << c.left;
    EXPECT_EQ(scrollForThumb(l, 1, 200), 0) << "nothing to scroll in the right pane";
    // the split bar: 1 pel of border, at most up to the vertical bar
    const struct { LONG left, bar; } splits[] = {{61, 60}, {0, 0}, {278, 277}, {400, 277}};
    // The result is in the units of the splitBar input, so the border pel is taken off: 61 gives
    // 60. The largest is 283 - 5 - 1 = 277, which leaves the right pane no width.
    for (const auto& c : splits) EXPECT_EQ(splitBarAt(l, c.left), c.bar) << c.left;

    const ContainerLayout tiny =
        layoutContainer(inputOf({40, 30, kTitles, 14}, kThree, {5, 3, 0, 0}));
    // With no travel there is nothing to divide by, so the layout's current top row, 3, comes back
    // whatever edge is asked for.
    EXPECT_EQ(topRowForThumb(tiny, 0), 3u) << "no track: the thumb does not move";
}

}  // namespace
}  // namespace os2::controls
