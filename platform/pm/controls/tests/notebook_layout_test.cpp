// The notebook's geometry without windows: fitting tabs into a strip, the
// orientation of each style, and the shell's 26 pages on its window.
#include "pm/controls/notebook_layout.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace os2::controls {
namespace {

// Passed as the tab to keep in view when there is none.
constexpr size_t npos = static_cast<size_t>(-1);
constexpr ULONG kShellStyle =
    BKS_BACKPAGESBR | BKS_MAJORTABRIGHT | BKS_ROUNDEDTABS | BKS_SPIRALBIND | BKS_STATUSTEXTCENTER;

// Shared edges count as inside, so a rectangle lies inside itself.
bool inside(const RECTL& in, const RECTL& out) {
    return in.xLeft >= out.xLeft && in.yBottom >= out.yBottom && in.xRight <= out.xRight &&
           in.yTop <= out.yTop;
}

// The right and top edges are not part of a rectangle, so neighbours that share an edge don't
// overlap: 10 to 20 and 20 to 30 are apart.
bool overlap(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// One pel more on each side turns touching into overlapping, which lets overlap() test whether two
// rectangles meet.
RECTL grown(const RECTL& r) { return RECTL{r.xLeft - 1, r.yBottom - 1, r.xRight + 1, r.yTop + 1}; }

// The shell's tab sizes: widest text + 5, font height + 9, buttons 3/4 of that.
NotebookMetrics shellMetrics() {
    NotebookMetrics m;
    m.majorTab = SIZEL{103, 25};
    m.minorTab = SIZEL{92, 25};
    m.pageButton = SIZEL{18, 18};
    m.fontHeight = 13;
    return m;
}

TEST(NotebookLayout, FitTabStrip) {
    // When the tabs fit made smaller, the extent is the space divided by their number, rounded
    // down: 100 / 8 gives 12 and 335 / 19 gives 17. Otherwise the 16 for the arrows comes off
    // first: 116 - 16 leaves room for ten tabs of 10. To show tab 14 the strip then starts at 14 -
    // 10 + 1 = 5, and a start of 30 is pulled back to 20 - 10 = 10.
    struct Case {
        size_t n;
        LONG preferred, minimum, available;
        size_t first, ensure;
        LONG extent;
        size_t wantFirst, count;
        bool arrows;
    } cases[] = {
        {0, 20, 10, 100, 0, npos, 20, 0, 0, false},     // nothing to show
        {4, 20, 10, 100, 0, npos, 20, 0, 4, false},     // all fit as they are
        {8, 20, 10, 100, 0, npos, 12, 0, 8, false},     // all fit made smaller
        {19, 25, 17, 335, 0, 18, 17, 0, 19, false},     // the shell's 19 major tabs
        {20, 20, 10, 116, 0, 0, 10, 0, 10, true},       // arrows, from the start
        {20, 20, 10, 116, 0, 14, 10, 5, 10, true},      // moved to show tab 14
        {20, 20, 10, 116, 9, 3, 10, 3, 10, true},       // moved back to show tab 3
        {20, 20, 10, 116, 30, npos, 10, 10, 10, true},  // scrolled too far
        {5, 30, 30, 100, 0, 4, 30, 3, 2, true},         // minor tabs do not shrink
        {3, 30, 30, 10, 0, 2, 30, 2, 1, true},          // no room: one tab at least
    };
    for (const Case& c : cases) {
        TabStrip s = fitTabStrip(c.n, c.preferred, c.minimum, c.available, 16, c.first, c.ensure);
        EXPECT_EQ(s.count, c.count) << c.n << " in " << c.available;
        EXPECT_EQ(s.first, c.wantFirst) << c.n << " in " << c.available;
        EXPECT_EQ(s.arrows, c.arrows) << c.n << " in " << c.available;
        // With no tab shown the extent has no meaning and is not compared.
        if (c.count) {
            EXPECT_EQ(s.extent, c.extent) << c.n << " in " << c.available;
        }
        if (c.ensure != npos) {
            // A tab asked for must be among those shown, whatever start was passed in.
            EXPECT_GE(c.ensure, s.first);
            EXPECT_LT(c.ensure, s.first + s.count);
        }
    }
}

TEST(NotebookLayout, MapperKeepsRectanglesAndPelsTogether) {
    // The four styles put the major tabs on each side once.
    for (ULONG st : {BKS_MAJORTABRIGHT | BKS_BACKPAGESBR, BKS_MAJORTABLEFT | BKS_BACKPAGESTL,
                     BKS_MAJORTABTOP | BKS_BACKPAGESTR, BKS_MAJORTABBOTTOM | BKS_BACKPAGESBL}) {
        const Mapper m(orientationOf(st), 300, 200);
        const RECTL r = m.rect(RECTL{10, 20, 11, 21});  // one pel
        // A pel and a rectangle's edge map differently where an axis is reversed. With a width of
        // 300, pel 10 becomes 289 but edge 10 becomes 290. Both calls must still name the same
        // square, or lines drawn by pel would sit one off from filled areas.
        const POINTL p = m.pel(10, 20);
        EXPECT_EQ(r.xRight - r.xLeft, 1);
        EXPECT_EQ(r.yTop - r.yBottom, 1);
        EXPECT_EQ(r.xLeft, p.x) << st;
        EXPECT_EQ(r.yBottom, p.y) << st;
        // width() and height() are the mapper's own extents. Whatever the orientation, the full
        // area must cover the 300 by 200 window exactly.
        const RECTL all = m.rect(RECTL{0, 0, m.width(), m.height()});
        EXPECT_EQ(all.xLeft, 0);
        EXPECT_EQ(all.yBottom, 0);
        EXPECT_EQ(all.xRight, 300);
        EXPECT_EQ(all.yTop, 200);
    }
}

enum Side { Right, Left, Top, Bottom };

// A tab may touch the page's edge but must not reach over it.
bool onSide(const RECTL& r, const RECTL& page, Side s) {
    switch (s) {
    case Right: return r.xLeft >= page.xRight;
    case Left: return r.xRight <= page.xLeft;
    case Top: return r.yBottom >= page.yTop;
    case Bottom: return r.yTop <= page.yBottom;
    }
    return false;
}

TEST(NotebookLayout, TabsSitOnTheEdgesTheStyleNames) {
    // The last row gives no tab or back page style at all and must come out as major tabs at the
    // right and minor tabs at the bottom.
    struct Case {
        ULONG style;
        Side majors, minors;
    } cases[] = {
        {BKS_MAJORTABRIGHT | BKS_BACKPAGESBR, Right, Bottom},
        {BKS_MAJORTABRIGHT | BKS_BACKPAGESTR, Right, Top},
        {BKS_MAJORTABLEFT | BKS_BACKPAGESBL, Left, Bottom},
        {BKS_MAJORTABLEFT | BKS_BACKPAGESTL, Left, Top},
        {BKS_MAJORTABTOP | BKS_BACKPAGESTR, Top, Right},
        {BKS_MAJORTABTOP | BKS_BACKPAGESTL, Top, Left},
        {BKS_MAJORTABBOTTOM | BKS_BACKPAGESBR, Bottom, Right},
        {BKS_MAJORTABBOTTOM | BKS_BACKPAGESBL, Bottom, Left},
        {0, Right, Bottom},
    };
    for (const Case& c : cases) {
        NotebookLayoutInput in;
        in.style = c.style | BKS_SPIRALBIND;
        in.cx = 700;
        in.cy = 500;
        in.metrics = shellMetrics();
        in.majors = 4;
        in.minors = 3;
        // The second major tab and the first minor tab are selected, so the bridges below must
        // belong to index 1 and index 0.
        in.majorSelected = 1;
        in.minorSelected = 0;
        const NotebookLayout l = layoutNotebook(in);
        ASSERT_EQ(l.majorTabs.size(), 4u) << c.style;
        ASSERT_EQ(l.minorTabs.size(), 3u) << c.style;
        for (const RECTL& t : l.majorTabs)
            EXPECT_TRUE(onSide(t, l.page, c.majors)) << "style " << c.style;
        for (const RECTL& t : l.minorTabs)
            EXPECT_TRUE(onSide(t, l.page, c.minors)) << "style " << c.style;
        // the first tab comes first when read from the top left
        const bool vertical = c.majors == Right || c.majors == Left;
        // y grows upwards, so the tab read first in a column has the larger yBottom.
        if (vertical)
            EXPECT_GT(l.majorTabs[0].yBottom, l.majorTabs[1].yBottom) << c.style;
        else
            EXPECT_LT(l.majorTabs[0].xLeft, l.majorTabs[1].xLeft) << c.style;
        // the bridge of the selected tab lies between it and the page
        EXPECT_TRUE(overlap(l.majorBridge, l.page)) << c.style;
        // The bridge has to overlap the page and at least touch the selected tab, hence the pel
        // added around it.
        EXPECT_TRUE(overlap(grown(l.majorBridge), l.majorTabs[1])) << c.style;
        EXPECT_TRUE(overlap(l.minorBridge, l.page)) << c.style;
        EXPECT_TRUE(overlap(grown(l.minorBridge), l.minorTabs[0])) << c.style;
        // status line and buttons at the bottom of the page, under the page window
        EXPECT_TRUE(inside(l.pageWindow, l.page)) << c.style;
        EXPECT_TRUE(inside(l.forwardButton, l.page)) << c.style;
        EXPECT_LE(l.forwardButton.yTop, l.pageWindow.yBottom) << c.style;
        // The status line may reach one pel into the page window's bottom row, while the button
        // may not.
        EXPECT_LE(l.status.yTop, l.pageWindow.yBottom + 1) << c.style;
        EXPECT_LE(l.backButton.xRight, l.forwardButton.xLeft) << c.style;
        EXPECT_LE(l.status.xRight, l.backButton.xLeft) << c.style;
    }
}

// The shell: 19 major tabs and at most 3 minor tabs in a section, on the
// client of a 666 x 400 frame and on larger ones.
TEST(NotebookLayout, ShellBookShowsEveryMajorTab) {
    for (SIZEL client : {SIZEL{658, 372}, SIZEL{800, 500}, SIZEL{1016, 740}}) {
        // Each tab is selected in turn, because the selection enters the layout and the tabs must
        // stay clear of each other and of the page with any of them chosen.
        for (size_t sel = 0; sel < 19; ++sel) {
            NotebookLayoutInput in;
            in.style = kShellStyle;
            in.cx = client.cx;
            in.cy = client.cy;
            in.metrics = shellMetrics();
            in.majors = 19;
            in.minors = 3;
            in.majorSelected = sel;
            in.minorSelected = 2;
            const NotebookLayout l = layoutNotebook(in);
            ASSERT_EQ(l.majorTabs.size(), 19u) << client.cx;
            EXPECT_FALSE(l.majorStrip.arrows);
            const RECTL win{0, 0, client.cx, client.cy};
            for (size_t i = 0; i < l.majorTabs.size(); ++i) {
                const RECTL& t = l.majorTabs[i];
                EXPECT_TRUE(inside(t, win)) << i;
                // With the 13-pel font at least 17 must remain, the smallest extent that the strip
                // test above uses for these 19 tabs.
                EXPECT_GE(t.yTop - t.yBottom, in.metrics.fontHeight + 4) << "tab text fits";
                EXPECT_EQ(t.xRight - t.xLeft, 103);
                EXPECT_FALSE(overlap(t, l.page));
                // Comparing only with earlier tabs checks each pair once.
                for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(t, l.majorTabs[j]));
            }
            for (const RECTL& t : l.minorTabs) {
                EXPECT_TRUE(inside(t, win));
                EXPECT_EQ(t.xRight - t.xLeft, 92);
                for (const RECTL& u : l.majorTabs) EXPECT_FALSE(overlap(t, u));
            }
            EXPECT_TRUE(inside(l.pageWindow, l.page));
            EXPECT_GT(l.pageWindow.xRight - l.pageWindow.xLeft, client.cx / 2);
            EXPECT_GT(l.pageWindow.yTop - l.pageWindow.yBottom, client.cy / 2);
        }
    }
}

TEST(NotebookLayout, SmallBookScrollsItsTabsAndKeepsTheSelectedOneShown) {
    for (size_t sel = 0; sel < 19; ++sel) {
        NotebookLayoutInput in;
        in.style = kShellStyle;
        in.cx = 400;
        in.cy = 200;
        in.metrics = shellMetrics();
        in.majors = 19;
        in.minors = 9;
        in.majorSelected = sel;
        // Nine minor tabs and a step of 7 have no common factor, so the choice runs through 0, 7,
        // 5, 3, 1, 8, 6, 4, 2 and reaches each minor tab together with changing major ones.
        in.minorSelected = (sel * 7) % 9;
        const NotebookLayout l = layoutNotebook(in);
        // At 17 pels each, 19 tabs would need 323, more than the height of 200, so arrows have to
        // appear.
        EXPECT_TRUE(l.majorStrip.arrows);
        EXPECT_LT(l.majorStrip.count, 19u);
        // The selected tab must lie in the part of the strip that is shown, from first up to but
        // not including first + count.
        EXPECT_GE(sel, l.majorStrip.first);
        EXPECT_LT(sel, l.majorStrip.first + l.majorStrip.count);
        EXPECT_GE(in.minorSelected, l.minorStrip.first);
        EXPECT_LT(in.minorSelected, l.minorStrip.first + l.minorStrip.count);
        EXPECT_FALSE(isEmpty(l.majorArrowBack));
        EXPECT_FALSE(isEmpty(l.majorArrowForward));
        for (const RECTL& t : l.majorTabs) {
            EXPECT_FALSE(overlap(t, l.majorArrowBack));
            EXPECT_FALSE(overlap(t, l.majorArrowForward));
        }
        for (const RECTL& t : l.minorTabs) EXPECT_FALSE(overlap(t, l.minorArrowForward));
    }
}

TEST(NotebookLayout, PageInsetsMatchTheLayoutAtEverySize) {
    const NotebookMetrics m = shellMetrics();
    for (ULONG st :
         {kShellStyle, ULONG(BKS_MAJORTABTOP | BKS_BACKPAGESTR), ULONG(BKS_MAJORTABLEFT)}) {
        // The insets are worked out from style and metrics alone, once for both sizes. They hold
        // only if the borders around the page window don't depend on the size of the book.
        const PageInsets pi = pageInsets(st, m);
        for (SIZEL s : {SIZEL{658, 372}, SIZEL{900, 700}}) {
            NotebookLayoutInput in;
            in.style = st;
            in.cx = s.cx;
            in.cy = s.cy;
            in.metrics = m;
            const NotebookLayout l = layoutNotebook(in);
            EXPECT_EQ(l.pageWindow.xLeft, pi.left);
            EXPECT_EQ(l.pageWindow.yBottom, pi.bottom);
            // The right and top insets are measured from the far edges of the window, not from its
            // origin.
            EXPECT_EQ(s.cx - l.pageWindow.xRight, pi.right);
            EXPECT_EQ(s.cy - l.pageWindow.yTop, pi.top);
        }
    }
}

TEST(NotebookLayout, TinyWindowGivesNoInvertedRectangles) {
    // A single tab is 103 pels wide, more than any of these windows, so plain subtraction would
    // put right edges left of left ones. Empty rectangles are accepted here, and only inverted
    // ones fail.
    for (LONG size : {0L, 5L, 40L}) {
        NotebookLayoutInput in;
        in.style = kShellStyle;
        in.cx = in.cy = size;
        in.metrics = shellMetrics();
        in.majors = 3;
        in.minors = 2;
        in.majorSelected = 0;
        const NotebookLayout l = layoutNotebook(in);
        for (const RECTL* r : {&l.page, &l.pageWindow, &l.status}) {
            EXPECT_LE(r->xLeft, r->xRight);
            EXPECT_LE(r->yBottom, r->yTop);
        }
    }
}

}  // namespace
}  // namespace os2::controls
