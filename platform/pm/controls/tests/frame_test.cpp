// Frame windows: frame controls, client sizing, min/max/restore with
// WM_ADJUSTFRAMEPOS, moving and sizing with the mouse, the system menu.
#include "controls_fixture.h"
#include "pm/controls/frame_layout.h"
#include "pm/window_manager.h"

#include <array>

namespace controls_test {
namespace {

// Creates standard frame windows, works them through calls, messages and injected input, and reads
// back positions, styles and child windows. The client and subclass procedures record sizes,
// closes and WM_ADJUSTFRAMEPOS flags in globals, which SetUp empties for each test. Calls and sent
// messages have done their work on return, while injected input needs the queue to run, so those
// tests wait with pumpUntil() for the state they expect. The FrameLayout tests at the end need no
// window: they give plain numbers to the layout functions and compare the results.
constexpr ULONG kMainFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                             FCF_MAXBUTTON | FCF_TASKLIST | FCF_ICON;

std::vector<SIZEL> gClientSizes;
int gClientCloses = 0;
std::vector<ULONG> gAdjustFlags;
// The procedure the frame had before it was subclassed. subclassProc hands every message on to it,
// and the test puts it back at the end.
PFNWP gOldFrameProc = nullptr;

// Only records, then lets the default procedure act. For WM_CLOSE that default posts WM_QUIT,
// which pumpUntil() counts in quits.
MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_SIZE) gClientSizes.push_back(SIZEL{SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
    if (msg == WM_CLOSE) ++gClientCloses;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY subclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The flags are copied before the old procedure runs, since that one receives the same SWP and
    // may change it.
    if (msg == WM_ADJUSTFRAMEPOS) gAdjustFlags.push_back(static_cast<PSWP>(PVOIDFROMMP(mp1))->fl);
    return gOldFrameProc(hwnd, msg, mp1, mp2);
}

class FrameTest : public ControlsTest {
protected:
    void SetUp() override {
        gClientSizes.clear();
        gClientCloses = 0;
        gAdjustFlags.clear();
        WinRegisterClass(pm_.hab, "FrameTestClient", clientProc, CS_CLIPCHILDREN | CS_SIZEREDRAW,
                         0);
    }

    // flags is a parameter by value because the call wants the address of a variable. The frame
    // gets no title text and no WS_VISIBLE, so it stays hidden until a test shows it. keep() has
    // it destroyed at the end of the test.
    HWND create(ULONG flags, HWND* client) {
        return keep(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FrameTestClient", nullptr, 0, 0, 1,
                                       client));
    }

    // A WM_ADJUSTFRAMEPOS with the flag reached the subclass.
    static bool seen(ULONG flag) {
        // Any bit in common counts, so callers pass one flag at a time.
        for (ULONG fl : gAdjustFlags)
            if (fl & flag) return true;
        return false;
    }

    static SWP pos(HWND hwnd) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }
};

TEST_F(FrameTest, StandardFrameHasItsControlsAndStaysHiddenAndUntitled) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(client);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX})
        EXPECT_TRUE(WinWindowFromID(frame, id)) << id;
    EXPECT_FALSE(WinWindowFromID(frame, FID_MENU));
    settle();
    EXPECT_FALSE(WinIsWindowVisible(frame));
    EXPECT_EQ(WinQueryWindowTextLength(WinWindowFromID(frame, FID_TITLEBAR)), 0);
    ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
    // The FCF_ creation flags have to turn up again as FS_ bits in the frame's window style.
    EXPECT_TRUE(style & FS_SIZEBORDER);
    EXPECT_TRUE(style & FS_TASKLIST);
    WinSetWindowText(frame, "KorvEX 1.31");
    char title[32] = {};
    // The text was set on the frame, but is read from the title bar control, which shows it.
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "KorvEX 1.31");
}

TEST_F(FrameTest, ClientGetsTheFrameRectangleLessBordersAndTitle) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    ASSERT_TRUE(frame);
    struct Case {
        LONG cx, cy;
    } cases[] = {{666, 400}, {500, 300}, {800, 420}};
    for (const Case& c : cases) {
        WinSetWindowPos(frame, 0, 20, 20, c.cx, c.cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        // The rectangle starts at (0, 0), not at the frame's place on the desktop, because the
        // client's position is relative to the frame and can then be compared directly.
        RECTL r{0, 0, c.cx, c.cy};
        ASSERT_TRUE(WinCalcFrameRect(frame, &r, TRUE));
        // No pump comes before this: WM_SIZE reaches the client while WinSetWindowPos is still
        // running.
        ASSERT_FALSE(gClientSizes.empty());
        EXPECT_EQ(gClientSizes.back().cx, r.xRight - r.xLeft);
        EXPECT_EQ(gClientSizes.back().cy, r.yTop - r.yBottom);
        SWP cs = pos(client);
        EXPECT_EQ(cs.x, r.xLeft);
        EXPECT_EQ(cs.y, r.yBottom);
        // Back from client to frame.
        ASSERT_TRUE(WinCalcFrameRect(frame, &r, FALSE));
        EXPECT_EQ(r.xRight - r.xLeft, c.cx);
        EXPECT_EQ(r.yTop - r.yBottom, c.cy);
    }
    SWP tb = pos(WinWindowFromID(frame, FID_TITLEBAR));
    SWP cs = pos(client);
    // y counts upwards, so the title bar's lower edge must equal the client's upper one, with no
    // gap or overlap.
    EXPECT_EQ(tb.y, cs.y + cs.cy);  // the title bar sits on top of the client
}

TEST_F(FrameTest, BorderOnlyFrameHasNoTitle) {
    HWND client = 0;
    ULONG flags = FCF_BORDER;
    HWND frame = keep(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FrameTestClient", "KorvEx", 0, 0,
                                         9000, &client));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(WinWindowFromID(frame, FID_TITLEBAR));
    EXPECT_FALSE(WinWindowFromID(frame, FID_SYSMENU));
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    SWP cs = pos(client);
    EXPECT_EQ(cs.x, 1);
    EXPECT_EQ(cs.y, 1);
    // One pel of border on each side: 300 - 2 = 298 and 200 - 2 = 198.
    EXPECT_EQ(cs.cx, 298);
    EXPECT_EQ(cs.cy, 198);
}

TEST_F(FrameTest, SubclassSeesAdjustFramePosOnMaximizeAndRestore) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    ASSERT_TRUE(frame);
    WinSetWindowPos(frame, 0, 30, 40, 500, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    // Subclassed only after the frame is in place, so the flags of that first positioning are not
    // recorded.
    gOldFrameProc = WinSubclassWindow(frame, subclassProc);
    ASSERT_TRUE(gOldFrameProc);
    gAdjustFlags.clear();

    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(seen(SWP_MAXIMIZE));
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    // The client, not the frame, has to reach the desktop's left, right and lower edges, so the
    // borders of a maximized frame lie outside the screen.
    RECTL cr = desktopRect(client);
    EXPECT_EQ(cr.xLeft, 0);
    EXPECT_EQ(cr.xRight, desk.xRight);
    EXPECT_EQ(cr.yBottom, 0);

    gAdjustFlags.clear();
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(seen(SWP_RESTORE));
    // The list was emptied before the restore, so a maximize flag found here would come from the
    // restore itself.
    EXPECT_FALSE(seen(SWP_MAXIMIZE));
    EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MAXIMIZED | WS_MINIMIZED));
    SWP p = pos(frame);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(p.cx, 500);
    EXPECT_EQ(p.cy, 300);

    gAdjustFlags.clear();
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(seen(SWP_MINIMIZE));
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
    // A minimized frame hides its client, and restoring must show it again at the old size.
    EXPECT_FALSE(WinIsWindowVisible(client));
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(WinIsWindowVisible(client));
    EXPECT_EQ(pos(frame).cx, 500);
    // Puts the old procedure back, so that the messages of the frame's destruction no longer pass
    // through the subclass.
    WinSubclassWindow(frame, gOldFrameProc);
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrame) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    settle();
    POINTL c = centre(WinWindowFromID(frame, FID_TITLEBAR));
    press(c.x, c.y);
    os2::pm::injectMouseMove(c.x + 20, c.y - 10);
    // Both moves are measured from the press, not from each other: the frame must end at 100 + 50
    // = 150 and 100 - 30 = 70. Adding up the offsets would give 170 and 60.
    os2::pm::injectMouseMove(c.x + 50, c.y - 30);
    release(c.x + 50, c.y - 30);
    // Waiting for the capture to be released as well makes sure that the drag has ended, not
    // merely reached the right place.
    ASSERT_TRUE(pumpUntil([&] {
        return pos(frame).x == 150 && pos(frame).y == 70 && WinQueryCapture(HWND_DESKTOP) == 0;
    })) << pos(frame).x
        << "," << pos(frame).y;
}

TEST_F(FrameTest, DraggingTheBorderSizesTheFrame) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    settle();
    // The middle of the right border, then the bottom-left corner.
    press(100 + 400 - 2, 250);
    // The press was at x 498, within the border of a frame that ends at 499. Releasing at 538 is
    // 40 further, so the width grows from 400 to 440 and the height stays.
    release(100 + 400 + 38, 250);
    ASSERT_TRUE(pumpUntil([&] { return pos(frame).cx == 440; })) << pos(frame).cx;
    EXPECT_EQ(pos(frame).cy, 300);
    press(101, 101);
    // 10 to the left and 20 down. The opposite corner must stay at (540, 400), so the origin
    // becomes (90, 80) and the size 450 by 320.
    release(91, 81);
    ASSERT_TRUE(pumpUntil([&] { return pos(frame).x == 90 && pos(frame).y == 80; }));
    EXPECT_EQ(pos(frame).cx, 450);
    EXPECT_EQ(pos(frame).cy, 320);
    EXPECT_EQ(gClientSizes.back().cx, pos(client).cx);
}

TEST_F(FrameTest, MaximizeButtonAndTitleDoubleClick) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    settle();
    RECTL mm = desktopRect(WinWindowFromID(frame, FID_MINMAX));
    // The right one of the two buttons maximizes.
    click(mm.xRight - 4, (mm.yBottom + mm.yTop) / 2);
    ASSERT_TRUE(
        pumpUntil([&] { return (WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED) != 0; }));
    // Keeps the click on the button well apart in time from the two clicks that are to make a
    // double click.
    pumpFor(600);
    // Asked for only now, because maximizing has moved and widened the title bar.
    POINTL c = centre(WinWindowFromID(frame, FID_TITLEBAR));
    click(c.x, c.y);
    click(c.x, c.y);
    ASSERT_TRUE(pumpUntil([&] { return !(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED); }));
    EXPECT_EQ(pos(frame).cx, 400);
}

TEST_F(FrameTest, SystemMenuCloseReachesTheClientAndEndsTheLoop) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    settle();
    click(WinWindowFromID(frame, FID_SYSMENU));
    HWND menu = 0;
    // The menu is a window of its own that appears once the click has been processed, so the
    // window tree is searched again on each turn until a visible one is found.
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& w : os2::pm::windowTree())
            if (w.visible && w.className == "#4") menu = w.hwnd;
        return menu != 0;
    }));
    // "Close" is the last line of the menu.
    RECTL mr = desktopRect(menu);
    click((mr.xLeft + mr.xRight) / 2, mr.yBottom + 8);
    // Both counts matter: the client must have received one WM_CLOSE, and its default handling
    // must have ended the loop with one WM_QUIT.
    ASSERT_TRUE(pumpUntil([&] { return gClientCloses == 1 && quits == 1; }));
    EXPECT_FALSE(WinIsWindow(0, menu));
}

TEST_F(FrameTest, FocusComesBackToWhereItWasOnReactivation) {
    HWND clientA = 0, clientB = 0;
    HWND a = create(kMainFlags, &clientA);
    HWND b = create(kMainFlags, &clientB);
    WinSetWindowPos(a, HWND_TOP, 10, 10, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    HWND button = WinCreateWindow(clientA, WC_BUTTON, "Log", WS_VISIBLE, 5, 5, 60, 20, clientA,
                                  HWND_TOP, 2, nullptr, nullptr);
    // Puts the focus on a child of the client, so that giving it merely to clientA on reactivation
    // would not pass.
    WinSetFocus(HWND_DESKTOP, button);
    WinSetWindowPos(b, HWND_TOP, 400, 10, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), clientB);
    WinSetActiveWindow(HWND_DESKTOP, a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
    // The title bar's highlight has to follow activation: on for a, off for b.
    EXPECT_TRUE(
        LONGFROMMR(WinSendMsg(WinWindowFromID(a, FID_TITLEBAR), TBM_QUERYHILITE, MPVOID, MPVOID)));
    EXPECT_FALSE(
        LONGFROMMR(WinSendMsg(WinWindowFromID(b, FID_TITLEBAR), TBM_QUERYHILITE, MPVOID, MPVOID)));
}

TEST_F(FrameTest, AltF4PostsClose) {
    HWND client = 0;
    HWND frame = create(kMainFlags, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 400, 300,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, client);
    key(VK_F4, 0, KC_ALT);
    ASSERT_TRUE(pumpUntil([&] { return gClientCloses == 1; }));
}

TEST_F(FrameTest, TheFirstTitledTopLevelFrameIsTheMainFrameUntilItGoes) {
    // A frame left over from an earlier test would already be the main frame and spoil every check
    // below.
    ASSERT_EQ(os2::pm::wm().mainFrame(), 0u);
    HWND client = 0;
    // "Titled" means having a title bar: this frame has only a border and does not count, while
    // those from kMainFlags count although their title text is empty.
    HWND untitled = create(FCF_BORDER, &client);
    EXPECT_EQ(os2::pm::wm().mainFrame(), 0u);
    HWND first = create(kMainFlags, &client);
    HWND second = create(kMainFlags, &client);
    EXPECT_EQ(os2::pm::wm().mainFrame(), first);
    ULONG flags = kMainFlags;
    // Its parent is second and not the desktop.
    keep(WinCreateStdWindow(second, 0, &flags, nullptr, nullptr, 0, 0, 2, nullptr));
    EXPECT_EQ(os2::pm::wm().mainFrame(), first);  // a frame inside another is not a top level
    WinDestroyWindow(first);
    // The role is not passed on to second, although that frame is still there. The next titled
    // frame to be created takes it.
    EXPECT_EQ(os2::pm::wm().mainFrame(), 0u);
    HWND third = create(kMainFlags, &client);
    EXPECT_EQ(os2::pm::wm().mainFrame(), third);
    WinDestroyWindow(untitled);
    EXPECT_EQ(os2::pm::wm().mainFrame(), third);
}

// ------------------------------------------------------------------ layout

std::array<LONG, 4> corners(const RECTL& r) { return {r.xLeft, r.yBottom, r.xRight, r.yTop}; }

TEST(FrameLayout, PartsStackFromTheTopAndTheClientTakesTheRest) {
    using os2::controls::FrameParts;
    FrameParts all;
    all.sysMenu = all.titleBar = all.minMax = all.menu = true;
    all.vertScroll = all.horzScroll = all.client = true;
    // With buttons 18 wide, the min/max control takes 36: from 160 to 196, just inside the right
    // border of 4. The title bar gets what lies between it and the system menu.
    all.buttons = 2;
    // The title row takes 126 to 146, so a menu 20 high goes to 106 to 126. Both scroll bars and
    // the client share the space below it.
    all.menuHeight = 20;
    all.vertScrollWidth = 16;
    all.horzScrollHeight = 16;
    FrameParts clientOnly;
    clientOnly.client = true;
    FrameParts noButtons;  // a min/max control without either button keeps one button's room
    noButtons.minMax = noButtons.titleBar = true;
    FrameParts vertOnly;
    vertOnly.vertScroll = vertOnly.client = true;
    // Without a horizontal bar the vertical one goes down to the border, to y 2 in the last case;
    // in the first case it stops at 20, above the horizontal bar.
    vertOnly.vertScrollWidth = 16;
    struct Case {
        const char* name;
        RECTL rc;
        os2::controls::FrameMetrics m;
        FrameParts parts;
        // sysMenu, minMax, titleBar, menu, vertScroll, horzScroll, client
        RECTL expected[7];
    } cases[] = {
        {"everything, border 4",
         {0, 0, 200, 150},
         {4, 20, 18},
         all,
         {{4, 126, 24, 146},
          {160, 126, 196, 146},
          {24, 126, 160, 146},
          {4, 106, 196, 126},
          {180, 20, 196, 106},
          {4, 4, 180, 20},
          {4, 20, 180, 106}}},
        {"client in a thin border",
         {0, 0, 100, 50},
         {1, 20, 20},
         clientOnly,
         {{}, {}, {}, {}, {}, {}, {1, 1, 99, 49}}},
        {"min/max without buttons",
         {0, 0, 100, 60},
         {0, 20, 18},
         noButtons,
         {{}, {82, 40, 100, 60}, {0, 40, 82, 60}, {}, {}, {}, {}}},
        {"vertical bar reaches the bottom",
         {0, 0, 100, 60},
         {2, 20, 18},
         vertOnly,
         {{}, {}, {}, {}, {82, 2, 98, 58}, {}, {2, 2, 82, 58}}},
    };
    for (const Case& c : cases) {
        const os2::controls::FrameLayout l = os2::controls::layoutFrame(c.rc, c.m, c.parts);
        // The same order as in expected, so the index in a failure message names the part.
        const RECTL got[7] = {l.sysMenu,    l.minMax,     l.titleBar, l.menu,
                              l.vertScroll, l.horzScroll, l.client};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(corners(got[i]), corners(c.expected[i])) << c.name << ", part " << i;
    }
}

TEST(FrameLayout, EdgesUnderThePointAndTheSmallestSize) {
    const RECTL rc{0, 0, 200, 150};
    // A border of 4, a title bar 20 high and buttons 18 wide. The corner zones are 20 long, which
    // is why 19 and 20 fall on different sides of the limit, as do 130 and 129 at the top of a
    // frame 150 high.
    const os2::controls::FrameMetrics m{4, 20, 18};
    struct Case {
        LONG x, y;
        ULONG edges;
    } cases[] = {
        {100, 75, 0},                 // inside the border
        {1, 75, TF_LEFT},             // left edge
        {199, 75, TF_RIGHT},          // right edge
        {100, 0, TF_BOTTOM},          // bottom edge
        {100, 147, TF_TOP},           // top edge
        {1, 1, TF_LEFT | TF_BOTTOM},  // the corners
        {198, 148, TF_RIGHT | TF_TOP},
        {0, 149, TF_LEFT | TF_TOP},
        {4, 4, 0},  // just inside
        // the corner zones, as long as the title bar is high, along each edge
        {19, 0, TF_LEFT | TF_BOTTOM},
        {20, 0, TF_BOTTOM},
        {0, 19, TF_LEFT | TF_BOTTOM},
        {0, 20, TF_LEFT},
        {180, 149, TF_RIGHT | TF_TOP},
        {199, 130, TF_RIGHT | TF_TOP},
        {199, 129, TF_RIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os2::controls::borderEdgesAt(rc, m, c.x, c.y), c.edges) << c.x << "," << c.y;
    // A frame lower than two corner zones: the nearer of top and bottom.
    const RECTL low{0, 0, 200, 30};
    // At a height of 30 the lower zone covers y 0 to 19 and the upper one 10 to 29. A y of 10 lies
    // in both and is nearer the bottom.
    EXPECT_EQ(os2::controls::borderEdgesAt(low, m, 0, 10), ULONG(TF_LEFT | TF_BOTTOM));
    EXPECT_EQ(os2::controls::borderEdgesAt(low, m, 0, 20), ULONG(TF_LEFT | TF_TOP));
    EXPECT_EQ(os2::controls::borderEdgesAt(low, m, 100, 29), ULONG(TF_TOP));
    // 2 borders + 3 title-bar heights + 2 buttons wide, 2 borders + title bar + 8 high
    const POINTL titled = os2::controls::minimumTrackSize(m, true);
    // 2 * 4 + 3 * 20 + 2 * 18 = 104 wide, and 2 * 4 + 20 + 8 = 36 high.
    EXPECT_EQ(titled.x, 104);
    EXPECT_EQ(titled.y, 36);
    const POINTL bare = os2::controls::minimumTrackSize(m, false);
    EXPECT_EQ(bare.x, 24);
    // Without a title bar its 20 pels drop out of the height: 2 * 4 + 8 = 16.
    EXPECT_EQ(bare.y, 16);
}

}  // namespace
}  // namespace controls_test
