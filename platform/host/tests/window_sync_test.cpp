// The integrated presenter's plan: which host windows to make, move, raise
// and drop when the shown PM windows change, and the screen mapping.
#include "host/window_sync.h"

#include <gtest/gtest.h>

namespace os2::host {
namespace {

// The literal screen rows expected below depend on this height: 604 is 1024 - 420 and -76 is 1024
// - 1100.
constexpr long kW = 1280;
constexpr long kH = 1024;

// Fields not set here keep their defaults; a case that needs minimized, maximized or a title sets
// it on the returned copy.
ShownWindow win(unsigned long id, DesktopRect r, bool active = false) {
    ShownWindow w;
    w.id = id;
    w.rect = r;
    w.frame = true;
    w.active = active;
    return w;
}

// Each rectangle goes to the screen and its corner comes back, so the two mappings must be
// inverses. The last case hangs over the left and top edges, which checks that negative positions
// are not clamped.
TEST(WindowSync, ScreenMappingCountsRowsFromTheTop) {
    struct Case {
        DesktopRect rect;
        ScreenRect screen;
    } cases[] = {
        {{20, 20, 686, 420}, {20, 604, 666, 400}},
        {{0, 0, kW, kH}, {0, 0, kW, kH}},
        {{-5, 1000, 95, 1100}, {-5, -76, 100, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toScreen(c.rect, kH), c.screen);
        long x = 0, y = 0;
        // Needs the height because the screen corner is the top one: 1024 - 604 - 400 gives back
        // the bottom edge 20.
        toDesktopCorner(c.screen.x, c.screen.y, c.screen.h, kH, x, y);
        EXPECT_EQ(x, c.rect.xLeft);
        EXPECT_EQ(y, c.rect.yBottom);
    }
    // Points name pixels, not edges, so one more is subtracted than for a corner: row 0 becomes
    // 1023 and row 1023 becomes 0.
    long x = 0, y = 0;
    toDesktopPoint(0, 0, kH, x, y);  // the top-left pixel
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, kH - 1);
    toDesktopPoint(30, kH - 1, kH, x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 0);
}

TEST(WindowSync, FullScreenIsAWindowOverTheWholeDesktopThatIsNotAMaximizedFrame) {
    ShownWindow w = win(1, {0, 0, kW, kH});
    EXPECT_TRUE(isFullScreen(w, kW, kH));
    w.maximized = true;
    EXPECT_FALSE(isFullScreen(w, kW, kH));
    // One row short at the top is enough to fail, while the next window, 4 pels over on each side,
    // still covers the desktop.
    EXPECT_FALSE(isFullScreen(win(1, {0, 0, kW, kH - 1}), kW, kH));
    EXPECT_TRUE(isFullScreen(win(1, {-4, -4, kW + 4, kH + 4}), kW, kH));
}

// Window lists run front to back, so box lies over frame, yet frame must be created first: a host
// window made later lands on top.
TEST(WindowSync, NewWindowsAreMadeBackToFrontAndGoneOnesDropped) {
    const auto frame = win(1, {20, 20, 686, 420});
    const auto box = win(2, {530, 461, 749, 563}, true);
    SyncPlan p = planSync({}, {box, frame}, kW, kH);
    ASSERT_EQ(p.create.size(), 2u);
    EXPECT_EQ(p.create[0].id, 1u);
    EXPECT_EQ(p.create[1].id, 2u);
    EXPECT_TRUE(p.raise.empty()) << "made in this order, they stack right";
    ASSERT_TRUE(p.activate);
    EXPECT_EQ(*p.activate, 2u);

    // The box goes and the frame takes over its active state. The surviving window is already in
    // place, so only the destroy and the activation are checked.
    p = planSync({box, frame}, {win(1, frame.rect, true)}, kW, kH);
    EXPECT_EQ(p.destroy, std::vector<unsigned long>{2});
    EXPECT_TRUE(p.create.empty());
    ASSERT_TRUE(p.activate);
    EXPECT_EQ(*p.activate, 1u);

    // An active window that was active before is not activated again; otherwise an unchanged list
    // would never give an empty plan.
    EXPECT_TRUE(planSync({box, frame}, {box, frame}, kW, kH).empty());
}

// Each case compares two states of window 1 alone, so no create, destroy or restack can mix with
// the flags under test.
TEST(WindowSync, ChangesOfOneWindow) {
    const auto before = win(1, {20, 20, 686, 420});
    auto moved = before;
    moved.rect = {120, -30, 786, 370};
    auto minimized = before;
    minimized.minimized = true;
    // This differs from the old rectangle on purpose: the plan must not report geometry for it, or
    // the host window would be moved to the icon's place.
    minimized.rect = {8, 8, 88, 68};  // the icon slot
    auto restoredMoved = moved;
    auto full = win(1, {0, 0, kW, kH});
    auto titled = before;
    titled.title = "Other";
    struct Case {
        const char* what;
        ShownWindow from, to;
        // The flags stand in the order of the values in the table. fullScreen means that the state
        // changed, so it is true both on entering and on leaving.
        bool geometry, minimize, restore, fullScreen, title;
    } cases[] = {
        {"moved", before, moved, true, false, false, false, false},
        {"minimized: keeps its place", before, minimized, false, true, false, false, false},
        {"restored elsewhere", minimized, restoredMoved, true, false, true, false, false},
        {"full screen", before, full, true, false, false, true, false},
        {"back from full screen", full, before, true, false, false, true, false},
        {"retitled", before, titled, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SyncPlan p = planSync({c.from}, {c.to}, kW, kH);
        // Has to stop the test on failure, since the first element is read next.
        ASSERT_EQ(p.change.size(), 1u) << c.what;
        const WindowChange& ch = p.change[0];
        EXPECT_EQ(ch.geometry, c.geometry) << c.what;
        EXPECT_EQ(ch.minimize, c.minimize) << c.what;
        EXPECT_EQ(ch.restore, c.restore) << c.what;
        EXPECT_EQ(ch.fullScreen, c.fullScreen) << c.what;
        EXPECT_EQ(ch.title, c.title) << c.what;
        EXPECT_EQ(ch.now, c.to) << c.what;
    }
}

TEST(WindowSync, ARestackRaisesAllBackToFront) {
    const auto a = win(1, {0, 0, 100, 100});
    const auto b = win(2, {50, 50, 150, 150});
    const auto c = win(3, {90, 90, 190, 190});
    // a went from the back to the front
    SyncPlan p = planSync({c, b, a}, {a, c, b}, kW, kH);
    // The host has 1, 2, 3 from back to front and 2, 3, 1 is wanted. Raising all three in that
    // order gives it, whatever the stacking was.
    EXPECT_EQ(p.raise, (std::vector<unsigned long>{2, 3, 1}));
    // a new window made behind the others needs one too
    p = planSync({c, b}, {c, b, a}, kW, kH);
    // Creation puts window 1 on top, giving 2, 3, 1, so the plan has to raise all three to get it
    // to the back.
    EXPECT_EQ(p.create.size(), 1u);
    EXPECT_EQ(p.raise, (std::vector<unsigned long>{1, 2, 3}));
}

}  // namespace
}  // namespace os2::host
