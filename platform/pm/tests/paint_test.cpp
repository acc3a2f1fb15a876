// Update regions, WM_PAINT, WinBeginPaint's clip and exposure.
#include "pm/window_target.h"
#include "gpi/desktop_surface.h"
#include "pm_test_util.h"

#include <gtest/gtest.h>

using namespace pmtest;

namespace {

// Adds up the rectangles, counting empty or inverted ones as nothing. An overlap would count
// twice, so the exact sums expected below also need the rectangles to be disjoint.
LONG area(const std::vector<RECTL>& rects) {
    LONG a = 0;
    for (const RECTL& r : rects)
        if (r.xRight > r.xLeft && r.yTop > r.yBottom)
            a += (r.xRight - r.xLeft) * (r.yTop - r.yBottom);
    return a;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 200 misses one starting there.
bool overlaps(const std::vector<RECTL>& rects, const RECTL& b) {
    for (const RECTL& r : rects)
        if (std::max(r.xLeft, b.xLeft) < std::min(r.xRight, b.xRight) &&
            std::max(r.yBottom, b.yBottom) < std::min(r.yTop, b.yTop))
            return true;
    return false;
}

// Window coordinates count y from the bottom while the surface stores its top row first, so y = 0
// is row height - 1. The surface's mutex is held for the read.
uint32_t pixelAt(LONG x, LONG y) {
    auto& s = os2::gpi::desktop();
    std::lock_guard lock(s.mutex());
    return s.pixels()[size_t(s.height() - 1 - y) * size_t(s.stride()) + size_t(x)];
}

}  // namespace

struct PaintCase {
    const char* name;
    // When false, the handler answers WM_PAINT without WinBeginPaint, so the update region stays
    // as it was.
    bool handlerValidates;
};

class PaintOnce : public ::testing::TestWithParam<PaintCase> {};

TEST_P(PaintOnce, OneWmPaintPerInvalidation) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 10, 10, 100, 80);
    bool validates = GetParam().handlerValidates;
    Log::get().setHandler(w, [&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        if (validates) {
            // Beginning the paint is what empties the update region; nothing has to be drawn for
            // that.
            HPS hps = WinBeginPaint(h, 0, nullptr);
            WinEndPaint(hps);
        }
        return MRFROMLONG(0);
    });
    pm.pump();
    size_t before = Log::get().count(w, WM_PAINT);
    EXPECT_EQ(before, 1u) << "a new visible window is painted once";
    RECTL r{5, 5, 20, 20};
    ASSERT_TRUE(WinInvalidateRect(w, &r, FALSE));
    RECTL upd;
    ASSERT_TRUE(WinQueryUpdateRect(w, &upd));
    // An ignoring handler never validated the first paint: the region grows.
    EXPECT_EQ(upd.xLeft, validates ? 5 : 0);
    // The validating window has only the new rectangle, with its top at 20. The ignoring one still
    // has its whole area, 100 by 80, and the new rectangle lies inside it.
    EXPECT_EQ(upd.yTop, validates ? 20 : 80);
    pm.pump();
    pm.pump();
    // Two pumps must bring just one more WM_PAINT, even where the region was never validated: it
    // takes a new invalidation to ask again.
    EXPECT_EQ(Log::get().count(w, WM_PAINT), before + 1);
    EXPECT_EQ(WinQueryUpdateRect(w, nullptr), validates ? FALSE : TRUE);
}

INSTANTIATE_TEST_SUITE_P(Handlers, PaintOnce,
                         ::testing::Values(PaintCase{"validating", true},
                                           PaintCase{"ignoring", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Paint, WmPaintComesAfterPostedMessages) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 10, 10, 50, 50);
    // The window has needed painting since it was created, before this post, yet the posted
    // message comes out first.
    WinPostMsg(w, WM_USER, nullptr, nullptr);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(pm.hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_USER));
    ASSERT_TRUE(WinGetMsg(pm.hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_PAINT));
    EXPECT_EQ(q.hwnd, w);
}

TEST(Paint, BeginPaintClipIsUpdateRegionMinusWindowsAbove) {
    PmThread pm;
    HWND below = makeWindow(HWND_DESKTOP, 100, 100, 200, 200);
    HWND above = makeWindow(HWND_DESKTOP, 200, 200, 200, 200);  // created later: on top
    // Gets the first paints out of the way, so the handler set below sees only the invalidation
    // under test.
    pm.pump();
    std::vector<RECTL> clip;
    RECTL paintRect{};
    Log::get().setHandler(below, [&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        HPS hps = WinBeginPaint(h, 0, &paintRect);
        os2::gpi::WindowTarget t;
        EXPECT_TRUE(os2::pm::queryPSTarget(hps, t));
        clip = t.clip;
        EXPECT_EQ(t.origin.x, 100);
        EXPECT_EQ(t.origin.y, 100);
        WinEndPaint(hps);
        return MRFROMLONG(0);
    });
    RECTL inv{50, 50, 150, 150};  // window coordinates: desktop (150,150)-(250,250)
    WinInvalidateRect(below, &inv, FALSE);
    pm.pump();
    // The paint rectangle is in window coordinates and bounds the whole region. The corner hidden
    // by the window above does not shrink it, although the clip leaves that corner out.
    EXPECT_EQ(paintRect.xLeft, 50);
    EXPECT_EQ(paintRect.yBottom, 50);
    EXPECT_EQ(paintRect.xRight, 150);
    EXPECT_EQ(paintRect.yTop, 150);
    // The invalid square, 100 by 100, loses the 50 by 50 corner from (200,200) to (250,250) that
    // lies under the other window: 10000 - 2500 = 7500.
    EXPECT_EQ(area(clip), 100 * 100 - 50 * 50);
    EXPECT_FALSE(overlaps(clip, RECTL{200, 200, 400, 400})) << "the window above is clipped away";
    EXPECT_FALSE(WinQueryUpdateRect(below, nullptr)) << "WinBeginPaint validated";
    (void)above;
}

TEST(Paint, GetPSClipsChildrenOnlyWithClipChildren) {
    PmThread pm;
    for (ULONG style : {ULONG(WS_VISIBLE), ULONG(WS_VISIBLE | WS_CLIPCHILDREN)}) {
        HWND parent = makeWindow(HWND_DESKTOP, 0, 0, 100, 100, style);
        makeWindow(parent, 0, 0, 50, 100);
        HPS hps = WinGetPS(parent);
        os2::gpi::WindowTarget t;
        ASSERT_TRUE(os2::pm::queryPSTarget(hps, t));
        // The child covers the left half of the parent. With WS_CLIPCHILDREN 50 by 100 is left to
        // draw on, without it the full 100 by 100.
        EXPECT_EQ(area(t.clip), (style & WS_CLIPCHILDREN) ? 50 * 100 : 100 * 100);
        EXPECT_TRUE(WinReleasePS(hps));
        // The first release ended the presentation space, so releasing it again must fail.
        EXPECT_FALSE(WinReleasePS(hps));
        WinDestroyWindow(parent);
    }
}

TEST(Paint, MovingATopLevelWindowRepaintsWhatItUncovered) {
    PmThread pm;
    HWND low = makeWindow(HWND_DESKTOP, 0, 0, 300, 300);
    HWND top = makeWindow(HWND_DESKTOP, 50, 50, 100, 100);
    pm.pump();
    ASSERT_FALSE(WinQueryUpdateRect(low, nullptr));
    // With SWP_MOVE alone the zero width and height are ignored and the window stays 100 by 100.
    // Nothing is pumped before the queries, so the update regions are still there to read.
    ASSERT_TRUE(WinSetWindowPos(top, 0, 500, 400, 0, 0, SWP_MOVE));
    RECTL upd;
    ASSERT_TRUE(WinQueryUpdateRect(low, &upd));
    EXPECT_EQ(upd.xLeft, 50);
    EXPECT_EQ(upd.yBottom, 50);
    EXPECT_EQ(upd.xRight, 150);
    EXPECT_EQ(upd.yTop, 150);
    EXPECT_TRUE(WinQueryUpdateRect(top, nullptr)) << "the moved window redraws itself";
}

TEST(Paint, DesktopIsRepaintedWhereAWindowWas) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 600, 500, 80, 60);
    Log::get().setHandler(w, [&](HWND h, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        RECTL r;
        HPS hps = WinBeginPaint(h, 0, &r);
        WinFillRect(hps, &r, CLR_RED);
        WinEndPaint(hps);
        return MRFROMLONG(0);
    });
    WinInvalidateRect(w, nullptr, FALSE);
    pm.pump();
    // Sampled at a point outside both places the window takes, to serve as the plain desktop
    // colour.
    uint32_t background = pixelAt(1000, 5);
    ASSERT_EQ(pixelAt(620, 520), 0xFF0000u);
    ASSERT_TRUE(WinSetWindowPos(w, 0, 100, 600, 0, 0, SWP_MOVE));
    pm.pump();
    EXPECT_EQ(pixelAt(620, 520), background);
    EXPECT_EQ(pixelAt(120, 620), 0xFF0000u);
    WinShowWindow(w, FALSE);
    // Read without pumping: hiding the window must have repainted the desktop by the time
    // WinShowWindow returns.
    EXPECT_EQ(pixelAt(120, 620), background);
}

TEST(Paint, InvalidateWithChildrenReachesChildren) {
    PmThread pm;
    HWND parent = makeWindow(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = makeWindow(parent, 10, 10, 20, 20);
    pm.pump();
    WinInvalidateRect(parent, nullptr, FALSE);
    // With FALSE the child's region stays empty, although the whole parent, including the part
    // under the child, was invalidated.
    EXPECT_FALSE(WinQueryUpdateRect(child, nullptr));
    WinInvalidateRect(parent, nullptr, TRUE);
    EXPECT_TRUE(WinQueryUpdateRect(child, nullptr));
    pm.pump();
    EXPECT_FALSE(WinQueryUpdateRect(child, nullptr));
}

TEST(Paint, HiddenWindowGetsNoPaint) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 100, 100, 0);
    // Invalidating a hidden window must not bring a paint now, nor a second one later: showing it
    // gives exactly one WM_PAINT.
    WinInvalidateRect(w, nullptr, FALSE);
    pm.pump();
    EXPECT_EQ(Log::get().count(w, WM_PAINT), 0u);
    WinShowWindow(w, TRUE);
    pm.pump();
    EXPECT_EQ(Log::get().count(w, WM_PAINT), 1u);
}
