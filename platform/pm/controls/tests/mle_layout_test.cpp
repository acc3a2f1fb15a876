// Where the parts of a multi-line entry field go, which lines show, and the
// x of the bytes of a line: tables of cases worked out by hand.
#include "pm/controls/mle_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace os2::controls {
namespace {

bool same(const RECTL& a, const RECTL& b) {
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

std::string str(const RECTL& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{%d,%d,%d,%d}", r.xLeft, r.yBottom, r.xRight, r.yTop);
    return buf;
}

#define EXPECT_RECT(a, ...) EXPECT_TRUE(same(a, RECTL __VA_ARGS__)) << #a << " is " << str(a)

// A 200 x 100 field, border, both bars of 16, lines of 16: the text area is
// 200 - 2*2 - 16 - 2*2 = 176 wide and 100 - 2*2 - 16 - 2*2 = 76 high, so
// 4 lines show whole and 5 in part.
MleLayoutInput field(size_t lines, LONG widest, size_t top = 0, LONG x = 0) {
    MleLayoutInput in;
    in.cx = 200;
    in.cy = 100;
    in.border = in.vscroll = in.hscroll = true;
    in.barSize = 16;
    in.lineHeight = 16;
    in.lineCount = lines;
    in.contentWidth = widest;
    in.topLine = top;
    in.xOffset = x;
    return in;
}

TEST(MleLayout, BorderBarsAndTextArea) {
    const MleLayout l = layoutMle(field(10, 500));
    EXPECT_RECT(l.text, {4, 20, 180, 96});
    EXPECT_RECT(l.vbar.bar, {182, 18, 198, 98});
    EXPECT_RECT(l.hbar.bar, {2, 2, 182, 18});
    EXPECT_RECT(l.corner, {182, 2, 198, 18});
    EXPECT_RECT(l.vbar.less, {182, 82, 198, 98});
    EXPECT_RECT(l.vbar.more, {182, 18, 198, 34});
    EXPECT_RECT(l.vbar.track, {182, 34, 198, 82});
    EXPECT_RECT(l.hbar.less, {2, 2, 18, 18});
    EXPECT_RECT(l.hbar.more, {166, 2, 182, 18});
    EXPECT_EQ(l.fullLines, 4u);
    EXPECT_EQ(l.drawnLines, 5u);
}

TEST(MleLayout, WithoutBorderOrBarsTheTextFillsTheWindow) {
    MleLayoutInput in = field(1, 0);
    in.border = in.vscroll = in.hscroll = false;
    const MleLayout l = layoutMle(in);
    EXPECT_RECT(l.text, {2, 2, 198, 98});
    EXPECT_RECT(l.vbar.bar, {0, 0, 0, 0});
    EXPECT_RECT(l.corner, {0, 0, 0, 0});
    EXPECT_EQ(l.fullLines, 6u);  // 96 / 16
}

// Scroll positions are clamped so that the last line can sit at the bottom
// and the widest line's end at the right edge, no further.
TEST(MleLayout, ScrollPositionsAndThumbs) {
    const struct {
        size_t lines;
        LONG widest;
        size_t top;
        LONG x;
        size_t wantTop, maxTop;
        LONG wantX, maxX;
        RECTL vthumb, hthumb;
        bool vEnabled, hEnabled;
    } cases[] = {
        // 10 lines, 4 shown: thumb 48 * 4 / 10 = 19 long, at 29 * 0 / 6 from the top;
        // 500 pels of which 176 show: thumb 148 * 176 / 500 = 52 long
        {10, 500, 0, 0, 0, 6, 0, 324, {182, 63, 198, 82}, {18, 2, 70, 18}, true, true},
        // at the end: the thumbs at the ends of their tracks
        {10, 500, 6, 324, 6, 6, 324, 324, {182, 34, 198, 53}, {114, 2, 166, 18}, true, true},
        // asked too far: clamped
        {10, 500, 50, 9999, 6, 6, 324, 324, {182, 34, 198, 53}, {114, 2, 166, 18}, true, true},
        // half way: 29 * 3 / 6 = 14 down
        {10, 176, 3, 40, 3, 6, 0, 0, {182, 49, 198, 68}, {0, 0, 0, 0}, true, false},
        // everything fits: no thumb, nothing to scroll
        {4, 100, 2, 5, 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, false, false},
        // a thousand lines: the thumb keeps its least length
        {1000, 176, 996, 0, 996, 996, 0, 0, {182, 34, 198, 42}, {0, 0, 0, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, top " << c.top << ", x " << c.x);
        const MleLayout l = layoutMle(field(c.lines, c.widest, c.top, c.x));
        EXPECT_EQ(l.topLine, c.wantTop);
        EXPECT_EQ(l.maxTopLine, c.maxTop);
        EXPECT_EQ(l.xOffset, c.wantX);
        EXPECT_EQ(l.maxXOffset, c.maxX);
        EXPECT_TRUE(same(l.vbar.thumb, c.vthumb)) << str(l.vbar.thumb);
        EXPECT_TRUE(same(l.hbar.thumb, c.hthumb)) << str(l.hbar.thumb);
        EXPECT_EQ(l.vbar.enabled, c.vEnabled);
        EXPECT_EQ(l.hbar.enabled, c.hEnabled);
    }
}

TEST(MleLayout, AFieldTooSmallForItsPartsLosesThemNotItsSense) {
    MleLayoutInput in = field(10, 500);
    in.cx = 20;
    in.cy = 30;
    const MleLayout l = layoutMle(in);
    EXPECT_GE(l.text.xRight, l.text.xLeft);
    EXPECT_GE(l.text.yTop, l.text.yBottom);
    EXPECT_EQ(l.fullLines, 0u);
    EXPECT_EQ(l.maxTopLine, 9u);  // one line at a time
}

TEST(MleLayout, HitsOfEveryPart) {
    const MleLayout l = layoutMle(field(10, 500, 3, 100));
    const struct {
        LONG x, y;
        MlePart part;
    } cases[] = {
        {50, 50, MlePart::Text},       {3, 20, MlePart::Text},  // the margin belongs to the text
        {190, 90, MlePart::LineUp},    {190, 20, MlePart::LineDown}, {190, 60, MlePart::VThumb},
        {190, 78, MlePart::PageUp},    {190, 40, MlePart::PageDown}, {10, 10, MlePart::LineLeft},
        {170, 10, MlePart::LineRight}, {20, 10, MlePart::PageLeft},  {150, 10, MlePart::PageRight},
        {0, 50, MlePart::None},        {190, 10, MlePart::None},  // the border and the corner
    };
    // thumbs: vertical 29 * 3 / 6 = 14 down from 82: {182,49,198,68};
    // horizontal 52 long at 96 * 100 / 324 = 29 along the track: {47,2,99,18}
    EXPECT_RECT(l.hbar.thumb, {47, 2, 99, 18});
    for (const auto& c : cases) EXPECT_EQ(hitMle(l, c.x, c.y), c.part) << c.x << "," << c.y;
    EXPECT_EQ(hitMle(l, 65, 10), MlePart::HThumb);
}

TEST(MleLayout, AThumbDraggedStandsForAPosition) {
    const MleLayout l = layoutMle(field(10, 500));
    // 29 pels of room for positions 0..6 (vertical), 96 for 0..324 (horizontal)
    const struct {
        bool vertical;
        LONG start, max, position;
    } cases[] = {
        {true, 0, 6, 0},   {true, 29, 6, 6},      {true, 15, 6, 3},      {true, -20, 6, 0},
        {true, 500, 6, 6}, {false, 48, 324, 162}, {false, 96, 324, 324}, {false, 1, 324, 3},
    };
    for (const auto& c : cases) {
        const MleScrollBar& bar = c.vertical ? l.vbar : l.hbar;
        EXPECT_EQ(positionFromThumb(bar, c.vertical, c.start, c.max), c.position) << c.start;
    }
    EXPECT_EQ(thumbOffset(l.vbar, true), 0);
    EXPECT_EQ(thumbOffset(layoutMle(field(10, 500, 6)).vbar, true), 29);
}

// Eight pels a byte, 'i' four, tabs every 32.
MleGlyphs glyphs() {
    MleGlyphs g;
    g.advance.fill(8);
    g.advance['i'] = 4;
    g.tabStop = 32;
    return g;
}

TEST(MleLineGeometry, WidthsAndOffsets) {
    const MleGlyphs g = glyphs();
    const struct {
        std::string line;
        size_t offset;
        LONG x;
    } cases[] = {
        {"abc", 0, 0},   {"abc", 2, 16},  {"abc", 3, 24},     {"abc", 9, 24},
        {"iii", 2, 8},   {"a\tb", 2, 32}, {"abcd\tx", 5, 64},  // a tab at 32 goes on to 64
        {"\t\t", 2, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xOfOffset(c.line, c.offset, g), c.x) << c.line << " " << c.offset;
    EXPECT_EQ(lineWidth("a\tb", g), 40);
    EXPECT_EQ(lineWidth("", g), 0);
}

TEST(MleLineGeometry, TheBoundaryNearestAPoint) {
    const MleGlyphs g = glyphs();
    const struct {
        std::string line;
        LONG x;
        size_t offset;
    } cases[] = {
        {"abc", -5, 0},  {"abc", 3, 0},   {"abc", 4, 1},   {"abc", 11, 1}, {"abc", 12, 2},
        {"abc", 500, 3}, {"a\tb", 19, 1}, {"a\tb", 20, 2}, {"", 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offsetAtX(c.line, c.x, g), c.offset) << c.line << " " << c.x;
}

}  // namespace
}  // namespace os2::controls
