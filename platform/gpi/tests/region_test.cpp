// Regions as clip and paint areas, GpiErase, and drawing from bits.
#include "gpi/region.h"
#include "gpi_test_util.h"

using gpitest::kBlack;
using gpitest::kWhite;
using gpitest::WindowPS;

namespace {

// Sums the rectangles one by one, so the result equals the region's true area while they are
// disjoint. An overlap would be counted twice and make the sums below fail.
LONG area(const os2::gpi::Region& r) {
    LONG a = 0;
    for (const RECTL& q : r.rects()) a += (q.xRight - q.xLeft) * (q.yTop - q.yBottom);
    return a;
}

TEST(Region, SetOperationsKeepRectanglesDisjoint) {
    os2::gpi::Region a(RECTL{0, 0, 10, 10});
    // Two 10 x 10 squares share the 5 x 5 block from (5, 5) to (10, 10), so their union covers
    // 175.
    a.add({5, 5, 15, 15});
    EXPECT_EQ(area(a), 100 + 100 - 25);
    // b is 12 x 3 = 36 and meets a in x 8 to 10, y 0 to 3, which is 6. Exclusive-or drops that
    // part from both sides, hence 175 + 36 - 12 = 199.
    os2::gpi::Region b(RECTL{8, 0, 20, 3});
    os2::gpi::Region x = a;
    x.exclusiveOr(b);
    EXPECT_EQ(area(x), 175 + 36 - 2 * 6);
    os2::gpi::Region i = a;
    i.intersectWith(b);
    EXPECT_EQ(area(i), 6);
    // This rectangle covers both squares, so nothing of the union may remain.
    a.subtract(RECTL{0, 0, 15, 15});
    EXPECT_TRUE(a.isEmpty());
}

struct RectCase {
    RECTL a, b;
    RECTL expected;  // intersection
};

TEST(Region, RectangleHelpers) {
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}},   // touching edges share nothing
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}},  // apart
        {{0, 0, 10, 10}, {2, -5, 4, 50}, {2, 0, 4, 10}},
    };
    for (const RectCase& c : cases) {
        // Rectangles that share no area must give all zeros rather than a thin or inverted
        // rectangle. The touching pair would otherwise give x 10 to 10 with y 0 to 10.
        const RECTL i = os2::gpi::rectIntersect(c.a, c.b);
        EXPECT_EQ(i.xLeft, c.expected.xLeft);
        EXPECT_EQ(i.yBottom, c.expected.yBottom);
        EXPECT_EQ(i.xRight, c.expected.xRight);
        EXPECT_EQ(i.yTop, c.expected.yTop);
        EXPECT_EQ(os2::gpi::rectEmpty(i), os2::gpi::rectEmpty(c.expected));
    }
    // Both corners move by the same amounts: x by 10 and y by -2, so the size stays 2 x 2.
    const RECTL moved = os2::gpi::rectOffset({1, 2, 3, 4}, 10, -2);
    EXPECT_EQ(moved.xLeft, 11);
    EXPECT_EQ(moved.yBottom, 0);
    EXPECT_EQ(moved.xRight, 13);
    EXPECT_EQ(moved.yTop, 2);
    // Left and bottom edges belong to a rectangle, right and top edges do not, so x = 0 is inside
    // and x = 10 is outside.
    EXPECT_TRUE(os2::gpi::rectContains({0, 0, 10, 10}, 0, 9));
    EXPECT_FALSE(os2::gpi::rectContains({0, 0, 10, 10}, 10, 5));  // right edge is outside
}

TEST(Region, IntersectsSimplifyAndClear) {
    os2::gpi::Region r(RECTL{0, 0, 10, 10});
    r.add({20, 0, 30, 10});
    // The probe shares x 8 to 10, y 8 to 10 with the first rectangle, which is enough to
    // intersect.
    EXPECT_TRUE(r.intersects({8, 8, 12, 12}));
    EXPECT_FALSE(r.intersects({10, 0, 20, 10}));  // the gap between them
    // The region already has two rectangles, so a limit of two leaves it as it is.
    r.simplify(2);
    EXPECT_EQ(r.rects().size(), 2u);
    // With a limit of one the region grows to the box around both parts: 30 x 10 = 300, although
    // the parts themselves cover 200. The former gap now belongs to it.
    r.simplify(1);
    ASSERT_EQ(r.rects().size(), 1u);
    EXPECT_EQ(area(r), 300);
    EXPECT_TRUE(r.intersects({10, 0, 20, 10}));
    r.clear();
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.complexity(), RGN_NULL);
}

TEST(Region, ClipRegionLimitsDrawingAndPaintRegionFills) {
    WindowPS win(800, 600, 40, 40);
    win.clear(40, 40, CLR_BLACK);
    // The areas are 10 x 10 = 100 and 10 x 20 = 200, all inside the 40 x 40 window.
    RECTL rects[2] = {{0, 0, 10, 10}, {20, 20, 30, 40}};
    HRGN clip = GpiCreateRegion(win, 2, rects);
    ASSERT_NE(clip, 0u);
    // Starts at a value other than zero, so the zero checked below must have been written by the
    // call.
    HRGN old = 1;
    EXPECT_EQ(GpiSetClipRegion(win, clip, &old), RGN_COMPLEX);
    EXPECT_EQ(old, 0u);
    RECTL all{0, 0, 40, 40};
    // The fill asks for all 1600 pixels, but the clip region lets 300 through.
    WinFillRect(win, &all, CLR_WHITE);
    EXPECT_EQ(win.count(kWhite, 0, 0, 40, 40), 100 + 200);
    // Handle zero removes the clip region and hands back the one that was set. The region is then
    // queried, combined and destroyed while it is no longer selected.
    EXPECT_EQ(GpiSetClipRegion(win, 0, &old), RGN_RECT);
    EXPECT_EQ(old, clip);

    // A strip 40 wide and 5 high, so painting it in the current colour gives 200 red pixels. It
    // also shows that the earlier clip is gone.
    RECTL band[1] = {{0, 35, 40, 40}};
    HRGN paint = GpiCreateRegion(win, 1, band);
    GpiSetColor(win, CLR_RED);
    EXPECT_EQ(GpiPaintRegion(win, paint), GPI_OK);
    EXPECT_EQ(win.count(0xFF0000, 0, 0, 40, 40), 200);
    RECTL box;
    // The box encloses both rectangles, x 0 to 30 and y 0 to 40, while the return value still
    // describes the region itself.
    EXPECT_EQ(GpiQueryRegionBox(win, clip, &box), RGN_COMPLEX);
    EXPECT_EQ(box.xRight, 30);
    EXPECT_EQ(box.yTop, 40);
    // The destination is also a source. Just the second rectangle reaches y 35, so x 20 to 30, y
    // 35 to 40 is left, a single rectangle.
    EXPECT_EQ(GpiCombineRegion(win, clip, clip, paint, CRGN_AND), RGN_RECT);
    EXPECT_TRUE(GpiDestroyRegion(win, clip));
    EXPECT_TRUE(GpiDestroyRegion(win, paint));
    // The handle died with the first call, so a second destroy has to fail.
    EXPECT_FALSE(GpiDestroyRegion(win, paint));
}

TEST(Erase, FillsTheVisibleAreaWithTheResetColour) {
    WindowPS win(850, 600, 30, 30);
    win.clear(30, 30, CLR_BLACK);
    EXPECT_TRUE(GpiErase(win));
    EXPECT_EQ(win.count(kWhite, 0, 0, 30, 30), 900);
}

TEST(DrawBits, DrawsA24BitImageScaledAndUnscaled) {
    WindowPS win(900, 600, 40, 40);
    win.clear(40, 40, CLR_BLACK);
    // 2 x 1 pixels: blue then red (scan lines padded to 8 bytes).
    BYTE bits[8] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
    BITMAPINFO2 info{};
    // Sixteen bytes reach up to and including cBitCount, and the initialiser leaves the fields
    // after it zero.
    info.cbFix = 16;
    info.cx = 2;
    info.cy = 1;
    info.cPlanes = 1;
    info.cBitCount = 24;
    POINTL pts[4] = {{0, 0}, {9, 4}, {0, 0}, {2, 1}};  // target corners included
    // The target is 10 x 5 pixels and the source 2 x 1, so each source pixel grows to a 5 x 5
    // block of 25.
    EXPECT_EQ(GpiDrawBits(win, bits, &info, 4, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(win.count(0x0000FF, 0, 0, 5, 5), 25);
    EXPECT_EQ(win.count(0xFF0000, 5, 0, 10, 5), 25);
    EXPECT_EQ(win.pel(10, 0), kBlack);

    BITMAPINFOHEADER2 bih{};
    bih.cbFix = 16;
    bih.cx = 2;
    bih.cy = 1;
    bih.cPlanes = 1;
    bih.cBitCount = 24;
    HBITMAP hbm = GpiCreateBitmap(win, &bih, CBM_INIT, bits, &info);
    ASSERT_NE(hbm, 0u);
    // The target corners are inclusive, so x 20 to 21 on the single row 20 is 2 x 1 pixels, the
    // bitmap's own size.
    POINTL wc[4] = {{20, 20}, {21, 20}, {0, 0}, {2, 1}};
    EXPECT_EQ(GpiWCBitBlt(win, hbm, 4, wc, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
    EXPECT_EQ(win.pel(20, 20), 0x0000FFu);
    EXPECT_EQ(win.pel(21, 20), 0xFF0000u);
    EXPECT_EQ(win.pel(22, 20), kBlack);
    GpiDeleteBitmap(hbm);
}

TEST(Handles, InvalidHandlesFailAndReportTheirError) {
    // Static, so that the lambda can write to it without a capture.
    static ULONG lastError = 0;
    os2::gpi::setErrorSink([](ULONG e) { lastError = e; });
    POINTL p{0, 0};
    EXPECT_FALSE(GpiMove(0x12345, &p));
    EXPECT_EQ(lastError, 0x207Fu);  // PMERR_INVALID_HPS
    EXPECT_EQ(GpiLine(0, &p), GPI_ERROR);
    EXPECT_FALSE(GpiSetColor(0, CLR_RED));
    EXPECT_FALSE(GpiDeleteBitmap(0x777));
    // Detaches the lambda, so errors raised after this test no longer reach it.
    os2::gpi::setErrorSink(nullptr);
}

TEST(Handles, MemoryContextsAssociateOnce) {
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{0, 0};
    HPS a = GpiCreatePS(0, hdc, &size, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(GpiCreatePS(0, hdc, &size, PU_PELS | GPIA_ASSOC), 0u);  // already taken
    HPS b = GpiCreatePS(0, 0, &size, PU_PELS);
    ASSERT_NE(b, 0u);
    // The device still belongs to a, so b has to wait until a lets go of it in the next call.
    EXPECT_FALSE(GpiAssociate(b, hdc));
    EXPECT_TRUE(GpiAssociate(a, 0));
    EXPECT_TRUE(GpiAssociate(b, hdc));
    EXPECT_EQ(GpiQueryDevice(b), hdc);
    // Both spaces go before the device context that b is still associated with.
    EXPECT_TRUE(GpiDestroyPS(a));
    EXPECT_TRUE(GpiDestroyPS(b));
    EXPECT_EQ(DevCloseDC(hdc), DEV_OK);
    WindowPS win(0, 0, 10, 10);
    EXPECT_FALSE(GpiDestroyPS(win));  // window spaces belong to the window manager
}

}  // namespace
