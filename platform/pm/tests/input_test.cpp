// Mouse and keyboard routing, capture, double clicks, focus and activation.
#include "pm/pm_host.h"
#include "pm_test_util.h"

#include <gtest/gtest.h>

using namespace pmtest;
using os2::pm::MouseButton;

namespace {

// Presses and releases button 1 at one point in desktop coordinates. The tests pump afterwards,
// before they read the log.
void click(LONG x, LONG y) {
    os2::pm::injectMouseButton(MouseButton::Left, true, x, y);
    os2::pm::injectMouseButton(MouseButton::Left, false, x, y);
}

// Pumps until no input, message or paint is left.
void settle(PmThread& pm) {
    // The pump runs first on each pass and isIdle is asked when it returned 0. A pass that did
    // some work does not end the wait, because that work may have led to more messages or paints.
    pm.pumpUntil([&] { return pm.pump() == 0 && os2::pm::isIdle(); });
}

}  // namespace

// The child's corner lies at 100 + 50 = 150 both ways on the desktop, so a click at (160, 170)
// must reach it as (10, 20). The parent lies under the same point and must see no press.
TEST(Input, MouseGoesToTheWindowUnderThePointerInWindowCoordinates) {
    PmThread pm;
    HWND a = makeWindow(HWND_DESKTOP, 100, 100, 200, 200);
    HWND child = makeWindow(a, 50, 50, 50, 50);
    settle(pm);
    // Drops what creating and showing the windows logged, so that the counts below belong to the
    // click.
    Log::get().clear();
    click(160, 170);
    settle(pm);
    auto down = Log::get().of(child, WM_BUTTON1DOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(down[0].mp1), 10);
    EXPECT_EQ(SHORT2FROMMP(down[0].mp1), 20);
    EXPECT_EQ(Log::get().count(child, WM_BUTTON1UP), 1u);
    EXPECT_EQ(Log::get().count(a, WM_BUTTON1DOWN), 0u);
}

// The point (350, 360) lies in b, yet a holds the capture and must get the move and the click.
// Once the capture is given up, the same click reaches b.
TEST(Input, CaptureTakesTheMouseWherever) {
    PmThread pm;
    HWND a = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = makeWindow(HWND_DESKTOP, 300, 300, 100, 100);
    settle(pm);
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, a));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), a);
    Log::get().clear();
    os2::pm::injectMouseMove(350, 360);
    click(350, 360);
    settle(pm);
    ASSERT_EQ(Log::get().count(a, WM_BUTTON1DOWN), 1u);
    // The window a starts at 0, so x stays 350 in its coordinates though the window is only 100
    // wide: captured positions are not clipped to the window. The cast to SHORT reads the half
    // word as signed.
    EXPECT_EQ(SHORT(SHORT1FROMMP(Log::get().of(a, WM_BUTTON1DOWN)[0].mp1)), 350);
    EXPECT_EQ(Log::get().count(a, WM_MOUSEMOVE), 1u);
    EXPECT_EQ(Log::get().count(b, WM_BUTTON1DOWN), 0u);
    // A null window releases the capture.
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, 0));
    click(350, 360);
    settle(pm);
    EXPECT_EQ(Log::get().count(b, WM_BUTTON1DOWN), 1u);
}

// One placement of the second and third clicks after a first click at (50, 50). secondX is read
// when sameWindow is set; otherwise both clicks go to x 150, which is in the other window.
struct DblCase {
    const char* name;
    LONG secondX;
    bool sameWindow;
    bool expectDouble;
};

class DoubleClick : public ::testing::TestWithParam<DblCase> {};

// Clicks once at (50, 50), then twice at the second place. The third click tells whether a double
// click uses up its pair: after a double click it must count as a fresh press, and after a press
// that did not pair it must complete the double click itself.
TEST_P(DoubleClick, SecondPressNearbyIsADoubleClick) {
    PmThread pm;
    ASSERT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_DBLCLKTIME, 60000));  // time is not what is tested
    // The windows lie side by side, a over x 0 to 99 and b from 100 on, so x 150 hits b.
    HWND a = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND b = makeWindow(HWND_DESKTOP, 100, 0, 100, 100);
    settle(pm);
    Log::get().clear();
    const DblCase& c = GetParam();
    click(50, 50);
    click(c.sameWindow ? c.secondX : 150, 50);
    click(c.sameWindow ? c.secondX : 150, 50);
    settle(pm);
    HWND second = c.sameWindow ? a : b;
    // With x 53 the second press is 3 from the first, inside the default distance of 4, so the
    // order is double click, then plain press. With x 70 it is 20 away, so the plain press comes
    // first and the third press, at the same point, is the double click.
    std::vector<ULONG> expect =
        c.expectDouble
            ? std::vector<ULONG>{WM_BUTTON1DBLCLK, WM_BUTTON1UP, WM_BUTTON1DOWN, WM_BUTTON1UP}
            : std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP};
    // Filters the log to the messages from WM_BUTTON1DOWN to WM_BUTTON1DBLCLK; WM_BUTTON1UP lies
    // between them, and moves and activation stay out of the comparison.
    auto seen = Log::get().messages(second, WM_BUTTON1DOWN, WM_BUTTON1DBLCLK);
    // In the same window the log begins with the down and up of the click at (50, 50). The other
    // window never saw that click, so nothing is cut there.
    if (c.sameWindow) seen.erase(seen.begin(), seen.begin() + 2);  // the first click
    EXPECT_EQ(seen, expect);
    // System values belong to the whole process, so the default of 500 is put back for the tests
    // that follow.
    WinSetSysValue(HWND_DESKTOP, SV_DBLCLKTIME, 500);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(DblCase{"same_point", 50, true, true},
                                           DblCase{"within_distance", 53, true, true},
                                           DblCase{"too_far", 70, true, false},
                                           DblCase{"other_window", 150, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The click falls in the child of a, outside b. It must activate the child's top-level window, not
// the child, and move that window above b, while the press itself still goes to the child.
TEST(Input, ClickActivatesAndRaisesTheTopLevelWindow) {
    PmThread pm;
    HWND a = makeWindow(HWND_DESKTOP, 0, 0, 200, 200);
    HWND aChild = makeWindow(a, 10, 10, 50, 50);
    HWND b = makeWindow(HWND_DESKTOP, 100, 100, 200, 200);
    ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, b));
    settle(pm);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    // Activating b by hand has logged messages of its own; without this the exact counts of
    // WM_ACTIVATE below would include them.
    Log::get().clear();
    click(20, 20);
    settle(pm);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), a);
    auto act = Log::get().of(a, WM_ACTIVATE);
    ASSERT_EQ(act.size(), 1u);
    // The low half of mp1 says whether the window gains or loses activation: a gains it and b
    // loses it, one message each.
    EXPECT_EQ(SHORT1FROMMP(act[0].mp1), TRUE);
    ASSERT_EQ(Log::get().count(b, WM_ACTIVATE), 1u);
    EXPECT_EQ(SHORT1FROMMP(Log::get().of(b, WM_ACTIVATE)[0].mp1), FALSE);
    EXPECT_EQ(Log::get().count(aChild, WM_BUTTON1DOWN), 1u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a) << "focus lands in the activated window";
    // b was uncovered where it lay over a: a repaints that part
    EXPECT_GE(Log::get().count(a, WM_PAINT), 1u);
}

// The click at (10, 10) is over the child and the one at (80, 80) over the parent alone. The child
// was not disabled itself; its parent's state is what must stop the press.
TEST(Input, DisabledWindowGetsNoMouse) {
    PmThread pm;
    HWND a = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND child = makeWindow(a, 0, 0, 50, 50);
    settle(pm);
    ASSERT_TRUE(WinEnableWindow(a, FALSE));
    EXPECT_EQ(Log::get().count(a, WM_ENABLE), 1u);
    Log::get().clear();
    click(10, 10);
    click(80, 80);
    settle(pm);
    EXPECT_EQ(Log::get().count(child, WM_BUTTON1DOWN), 0u)
        << "a disabled parent disables the child";
    EXPECT_EQ(Log::get().count(a, WM_BUTTON1DOWN), 0u);
    // The same point works again once the window is enabled, which shows that the disabled state
    // had held the click back and not the position.
    WinEnableWindow(a, TRUE);
    click(80, 80);
    settle(pm);
    EXPECT_EQ(Log::get().count(a, WM_BUTTON1DOWN), 1u);
}

// The control has the other window as parent and as owner. Three key events go in: 'a' down, 'a'
// up and Shift+Tab down, the last as a virtual key without a character.
TEST(Input, KeysGoToTheFocusAndUnhandledOnesToTheOwner) {
    PmThread pm;
    HWND owner = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND ctl = makeWindow(owner, 0, 0, 10, 10, WS_VISIBLE, 5, owner);
    settle(pm);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, ctl));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ctl);
    // The low word of mp2 is 1 when the window gains the focus and 0 when it loses it; back()
    // takes the latest such message.
    EXPECT_EQ(LONGFROMMP(Log::get().of(ctl, WM_SETFOCUS).back().mp2), 1u);
    Log::get().clear();
    os2::pm::injectKey(0, 'a', 0, true);
    os2::pm::injectKey(0, 'a', 0, false);
    os2::pm::injectKey(VK_TAB, 0, KC_SHIFT, true);
    settle(pm);
    auto chars = Log::get().of(ctl, WM_CHAR);
    ASSERT_EQ(chars.size(), 3u);
    // In WM_CHAR the low word of mp1 holds the KC_* flags, the low word of mp2 the character and
    // its high word the virtual key.
    USHORT fs = SHORT1FROMMP(chars[0].mp1);
    EXPECT_TRUE(fs & KC_CHAR);
    EXPECT_FALSE(fs & KC_KEYUP);
    EXPECT_EQ(SHORT1FROMMP(chars[0].mp2), 'a');
    EXPECT_TRUE(SHORT1FROMMP(chars[1].mp1) & KC_KEYUP);
    USHORT tabFs = SHORT1FROMMP(chars[2].mp1);
    EXPECT_TRUE((tabFs & KC_VIRTUALKEY) && (tabFs & KC_SHIFT));
    EXPECT_EQ(SHORT2FROMMP(chars[2].mp2), VK_TAB);
    EXPECT_EQ(Log::get().count(owner, WM_CHAR), 3u) << "WinDefWindowProc hands keys to the owner";
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, owner));
    EXPECT_EQ(LONGFROMMP(Log::get().of(ctl, WM_SETFOCUS).back().mp2), 0u);
}

// The press is injected on the test's thread but must be logged on the thread that created the
// window, since a window's messages run on its own thread.
TEST(Input, KeysAndMouseOfAnotherThreadsWindowRunOnThatThread) {
    PmThread pm;
    std::atomic<HWND> w{0};
    std::atomic<bool> stop{false};
    std::thread::id ownerId;
    runWithWatchdog([&] {
        std::thread owner([&] {
            PmThread mine;
            ownerId = std::this_thread::get_id();
            w = makeWindow(HWND_DESKTOP, 500, 100, 100, 100);
            // The owner keeps pumping until told to stop; if it left earlier, nobody would run the
            // messages for its window.
            mine.pumpUntil([&] { return stop.load(); });
        });
        while (!w) std::this_thread::yield();
        click(550, 150);
        // The release comes after the press, so once it is logged both have been handled and the
        // owner may stop.
        pm.pumpUntil([&] { return Log::get().count(w, WM_BUTTON1UP) == 1; });
        stop = true;
        owner.join();
    });
    auto down = Log::get().of(w, WM_BUTTON1DOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].thread, ownerId);
}

// A close that cannot be posted is not counted: a signal then knows that
// nothing will close.
TEST(Input, RequestCloseAllCountsOnlyTheClosesPosted) {
    PmThread pm;
    EXPECT_EQ(os2::pm::requestCloseAll(), 0);  // no window
    // The class style CS_FRAME makes the window count as a frame for requestCloseAll.
    ASSERT_TRUE(WinRegisterClass(pm.hab, "FrameLike", recordingProc, CS_FRAME, 0));
    HWND frame = WinCreateWindow(HWND_DESKTOP, "FrameLike", "", WS_VISIBLE, 0, 0, 10, 10, 0,
                                 HWND_TOP, 0, nullptr, nullptr);
    // Swallowing WM_CLOSE keeps the frame alive and the queue free of WM_QUIT, so that settle can
    // go on pumping.
    Log::get().setHandler(frame, [](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_CLOSE) return MRFROMLONG(0);
        return std::nullopt;
    });
    makeWindow(HWND_DESKTOP, 0, 0, 10, 10);  // shown, but no frame
    // Posts empty messages until the queue refuses one. The cap of 1 << 20, or 1,048,576, ends the
    // loop on a queue without a limit, and the assertion then reports it.
    int filled = 0;
    while (filled < (1 << 20) && WinPostMsg(frame, WM_NULL, nullptr, nullptr)) ++filled;
    ASSERT_LT(filled, 1 << 20) << "the queue takes any number of messages";
    // The frame is visible, but the full queue refuses the WM_CLOSE, so the count stays 0.
    EXPECT_EQ(os2::pm::requestCloseAll(), 0);
    // Empties the queue. The refused close must not turn up now, and the next request finds room
    // and counts 1.
    settle(pm);
    EXPECT_EQ(Log::get().count(frame, WM_CLOSE), 0u);
    EXPECT_EQ(os2::pm::requestCloseAll(), 1);
    settle(pm);
    EXPECT_EQ(Log::get().count(frame, WM_CLOSE), 1u);
}

// Of the three windows, one is a visible frame, one is visible but no frame, and one is a frame
// but hidden. The first alone meets both conditions, so the count is 1.
TEST(Input, RequestCloseAllPostsCloseToVisibleFrames) {
    PmThread pm;
    ASSERT_TRUE(WinRegisterClass(pm.hab, "FrameLike", recordingProc, CS_FRAME, 0));
    HWND frame = WinCreateWindow(HWND_DESKTOP, "FrameLike", "", WS_VISIBLE, 0, 0, 10, 10, 0,
                                 HWND_TOP, 0, nullptr, nullptr);
    HWND plain = makeWindow(HWND_DESKTOP, 0, 0, 10, 10);
    HWND hiddenFrame = WinCreateWindow(HWND_DESKTOP, "FrameLike", "", 0, 0, 0, 10, 10, 0, HWND_TOP,
                                       0, nullptr, nullptr);
    Log::get().setHandler(frame, [](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_CLOSE) return MRFROMLONG(0);  // no WM_QUIT for the test's queue
        return std::nullopt;
    });
    EXPECT_EQ(os2::pm::requestCloseAll(), 1);
    settle(pm);
    EXPECT_EQ(Log::get().count(frame, WM_CLOSE), 1u);
    EXPECT_EQ(Log::get().count(plain, WM_CLOSE), 0u);
    EXPECT_EQ(Log::get().count(hiddenFrame, WM_CLOSE), 0u);
    auto tree = os2::pm::windowTree();
    // Without this flag a tree that lacks the frame would pass, as the checks in the loop would
    // not run.
    bool found = false;
    for (auto& info : tree)
        if (info.hwnd == frame) {
            found = true;
            EXPECT_EQ(info.className, "FrameLike");
            EXPECT_TRUE(info.visible);
            // Depth 0 is that of a window directly on the desktop.
            EXPECT_EQ(info.depth, 0);
        }
    EXPECT_TRUE(found);
}
